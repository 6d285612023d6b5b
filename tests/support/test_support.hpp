#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Makes file permission checks of this thread those of an ordinary user for the object's
// lifetime, so tests about unreadable files hold when the suite runs as root (as CI does).
// Opens `folder` to that user first. No effect when not root.
class UnprivilegedFileAccess {
 public:
  explicit UnprivilegedFileAccess(const std::filesystem::path& folder);
  ~UnprivilegedFileAccess();
  UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
  UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

 private:
  bool switched_ = false;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
std::vector<std::string> ListFolder(const std::filesystem::path& folder);  // names, sorted
// What lies in a temporary folder besides Zavotrel's own empty "zavotrel-<uid>" folder: the
// names beside it, and "zavotrel-<uid>/name" for what is in it; sorted.
std::vector<std::string> LeftInTemp(const std::filesystem::path& temp);
// The bytes of UTF-8 `text` in `codePage`, made by iconv; throws when iconv cannot.
std::string EncodeUtf8As(std::string_view text, const char* codePage);

// The last line of an ErrorReport: the request to send a screenshot to the support address this
// build was configured with (ZAVOTREL_SUPPORT_ADDRESS), worded for an e-mail address or a page.
std::string SupportRequest();

// One cell as openpyxl reads it.
struct ReadCell {
  std::string sheet;
  std::string coordinate;
  std::string type;    // openpyxl data type: n, s, b, d
  std::string value;   // JSON text of the value
  std::string format;  // number format code
  bool operator==(const ReadCell&) const = default;
};
std::vector<ReadCell> ReadWithOpenpyxl(const std::string& xlsxPath);
// Runs one of the Python tools with the given arguments; returns its exit status.
int RunPythonTool(const std::string& script, const std::vector<std::string>& args);

}  // namespace zavotrel::testing
