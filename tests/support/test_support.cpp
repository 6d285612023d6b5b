/*
 * Gives the tests their file-system, process and text helpers: a temporary folder that cleans up
 * even when tests took permissions away, a per-thread switch of root to an ordinary file-system
 * user, whole-file reads and writes, sorted listings and the check of what a run left in TEMP.
 * Workbooks are read back through a Python tool run by the shell, and text is re-encoded through
 * iconv.
 */
#include "support/test_support.hpp"

#include <iconv.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zavotrel::testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp fills in the six X characters in place and creates the folder, which is why the
  // pattern sits in a writable string.
  std::string pattern = (fs::temp_directory_path() / "zavotrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Every step below takes this error_code, so the destructor never throws; whatever cannot be
  // removed is left behind quietly.
  std::error_code ec;
  // Tests may take permissions away; give them back so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Symlinks are skipped so permissions change only inside the folder; owner_all on each folder
    // lets remove_all list and delete its contents.
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

UnprivilegedFileAccess::UnprivilegedFileAccess(const fs::path& folder) {
  if (::geteuid() != 0) return;
  std::error_code ec;
  fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ec);
  // The file-system user id is per thread, and leaving 0 drops root's permission overrides.
  constexpr uid_t kNobody = 65534;
  ::setfsgid(kNobody);  // else the root group's (empty) group bits would apply to root's folders
  ::setfsuid(kNobody);
  // setfsuid answers the previous id, so a second call with the same id reports the id now in
  // force; it equals kNobody only when the switch took, and only then does the destructor switch
  // back.
  switched_ = static_cast<uid_t>(::setfsuid(kNobody)) == kNobody;
}

UnprivilegedFileAccess::~UnprivilegedFileAccess() {
  if (!switched_) return;
  ::setfsuid(0);
  ::setfsgid(0);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ListFolder(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> LeftInTemp(const fs::path& temp) {
  // For effective uid 1000 the folder allowed to remain is "zavotrel-1000"; its contents are
  // listed as "zavotrel-1000/<name>" instead of the folder itself.
  const std::string own = "zavotrel-" + std::to_string(::geteuid());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp)) {
    const std::string name = entry.path().filename().string();
    if (name == own && entry.is_directory() && !entry.is_symlink()) {
      for (const std::string& inner : ListFolder(entry.path())) names.push_back(own + "/" + inner);
    } else {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    // With no tab left, tab - start is huge and substr takes the rest, so "a<TAB>b" gives two
    // parts and a line without a tab gives one.
    parts.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

}  // namespace

std::vector<ReadCell> ReadWithOpenpyxl(const std::string& xlsxPath) {
  const std::string command = std::string(ZAVOTREL_PYTHON3) + " " + ShellQuote(std::string(ZAVOTREL_TOOLS_DIR) + "/dump_xlsx.py") +
                              " " + ShellQuote(xlsxPath) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start openpyxl");
  std::string output;
  std::array<char, 65536> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  if (pclose(pipe) != 0) throw std::runtime_error("openpyxl could not read " + xlsxPath + ":\n" + output);
  std::vector<ReadCell> cells;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    auto parts = SplitTabs(line);
    if (parts.size() != 5) throw std::runtime_error("unexpected openpyxl output: " + line);
    cells.push_back({parts[0], parts[1], parts[2], parts[3], parts[4]});
  }
  return cells;
}

int RunPythonTool(const std::string& script, const std::vector<std::string>& args) {
  std::string command = std::string(ZAVOTREL_PYTHON3) + " " + ShellQuote(std::string(ZAVOTREL_TOOLS_DIR) + "/" + script);
  for (const auto& arg : args) command += " " + ShellQuote(arg);
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string EncodeUtf8As(std::string_view text, const char* codePage) {
  const iconv_t cd = iconv_open(codePage, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv lacks ") + codePage);
  // Four output bytes per input byte is the room given; the result is then cut to what iconv
  // wrote, e.g. 12 reserved and 10 left gives 2.
  std::string bytes(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* out = bytes.data();
  std::size_t inLeft = text.size(), outLeft = bytes.size();
  const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  // iconv answers -1 for input it cannot convert or that does not fit, so partial output is never
  // returned.
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("not all of it is in ") + codePage);
  bytes.resize(bytes.size() - outLeft);
  return bytes;
}

std::string SupportRequest() {
  const std::string address = ZAVOTREL_SUPPORT_ADDRESS;
  // Any '@' without "://" is taken as an e-mail address; anything else as a page.
  const bool email = address.find('@') != std::string::npos && address.find("://") == std::string::npos;
  return (email ? "Please email screenshot of this message to " : "Please report this message with a screenshot at ") +
         address;
}

}  // namespace zavotrel::testing
