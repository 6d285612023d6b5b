// The joiner against the reader: every source joined alone reads back (with the joined text's
// separator) exactly as the reader reads the source itself, a source fails in the joiner exactly
// when the reader refuses it, and a join of two sources is the two single joins one after the
// other. The input is cut in two at its first byte's value.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "automation/automation_error.hpp"
#include "automation/csv_reader.hpp"
#include "engine/host.hpp"
#include "engine/text_joining.hpp"

namespace {

using namespace zavotrel;

// Every override returns a fixed empty, zero, negative or false answer and shows nothing, so what
// the joiner does depends only on the files it is given.
class SilentHost : public engine::Host {
 public:
  int32_t ListCount() override { return 0; }
  std::string ListEntry(int32_t) override { return {}; }
  engine::ConversionMode Mode() override { return engine::ConversionMode::None; }
  int16_t SplitOption() override { return -1; }
  std::string OutputFolder() override { return {}; }
  void SetProgressValue(double) override {}
  void SetProgressCaption(const std::string&) override {}
  void Repaint() override {}
  void SetPointer(engine::MousePointer) override {}
  engine::MousePointer Pointer() override { return engine::MousePointer::Arrow; }
  void Yield() override {}
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowErrorReport(const std::string&, const std::string&) override {}
};

// Stays empty until the first PathOf call creates the private folder; every later call and
// RemoveFolder reuse it.
std::string g_folder;

// Runs at exit: unlinks the five files the target may leave, then the folder, which rmdir only
// removes once it is empty; failures are not checked.
void RemoveFolder() {
  for (const char* name : {"a.csv", "b.csv", "a.txt", "b.txt", "ab.txt"}) ::unlink((g_folder + "/" + name).c_str());
  ::rmdir(g_folder.c_str());
}

std::string PathOf(const char* name) {
  // The folder is made once per process, so each input's files overwrite the previous input's
  // files at the same paths.
  if (g_folder.empty()) {
    const char* temp = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, so pattern names the created folder
    // afterwards; an unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/zavotrel-join-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    g_folder = pattern;
    std::atexit(RemoveFolder);
  }
  return g_folder + "/" + name;
}

void Write(const std::string& path, const uint8_t* data, std::size_t size) {
  // trunc drops a previous input's longer content; binary mode keeps bytes such as CR exactly as
  // given.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The workbook as text, every cell with its type, value and format.
std::optional<std::string> Grid(const std::string& path, std::optional<char> separator) {
  try {
    // Text with a given separator is the joiner's: its typing markers are honoured.
    const auto book = automation::ReadCsvWorkbook(
        path, separator, separator ? automation::TypingMarkers::Honoured : automation::TypingMarkers::Ignored);
    std::string grid;
    for (const auto& sheet : book.sheets) {
      grid += "sheet\n";
      // Rows count from 1, and a row without cells still gets its own line, so blank rows take
      // part in the comparison.
      for (uint32_t r = 1; r <= sheet->RowCount(); ++r) {
        grid += std::to_string(r) + ":";
        for (const auto& cell : sheet->Row(r)) {
          grid += " " + std::to_string(cell.column) + "/" + std::to_string(static_cast<int>(cell.type)) + "/" +
                  std::to_string(cell.format) + "=";
          // Text cells compare by their text, other cells by std::to_string of the number, which
          // prints six decimal places.
          grid += cell.type == automation::CellType::Text ? std::string(sheet->TextOf(cell)) : std::to_string(cell.number);
        }
        grid += "\n";
      }
    }
    return grid;
  } catch (const automation::AutomationError&) {
    // A refusal by the reader becomes nullopt, which the caller weighs against the joiner's false
    // result.
    return std::nullopt;
  }
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "joiner and reader disagree: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // cut is one past the last byte of the first source: data[0] counts the bytes after it, clamped
  // to what exists. Example: size 10 and data[0] 3 give cut 4, so a.csv gets bytes 1 to 3 and
  // b.csv bytes 4 to 9; data[0] 200 gives cut 10 and an empty b.csv; empty input gives cut 0 and
  // two empty files.
  const std::size_t cut = size == 0 ? 0 : std::min<std::size_t>(data[0], size - 1) + 1;
  const std::string a = PathOf("a.csv"), b = PathOf("b.csv");
  const std::string aJoined = PathOf("a.txt"), bJoined = PathOf("b.txt"), both = PathOf("ab.txt");
  Write(a, data + (size ? 1 : 0), cut - (size ? 1 : 0));
  Write(b, data + cut, size - cut);
  SilentHost host;
  // Each single join writes a fresh output of its own; the calls below send 1 and then 2 to one
  // shared output.
  const bool aOk = engine::JoinFilesFSO(host, a, aJoined, 1);
  const bool bOk = engine::JoinFilesFSO(host, b, bJoined, 1);
  const auto aAlone = Grid(a, std::nullopt);
  const auto bAlone = Grid(b, std::nullopt);
  // The joiner's false must match exactly the reader's refusal, in both directions.
  Check(aOk == aAlone.has_value(), "first source refused by one of them only");
  Check(bOk == bAlone.has_value(), "second source refused by one of them only");
  // The joined text is read with the joiner's separator and its typing markers honoured, and must
  // give the same cells as the source read with the reader's own detection.
  if (aOk) Check(Grid(aJoined, engine::kJoinedTextSeparator) == aAlone, "first source's cells");
  if (bOk) Check(Grid(bJoined, engine::kJoinedTextSeparator) == bAlone, "second source's cells");
  engine::JoinFilesFSO(host, a, both, 1);
  engine::JoinFilesFSO(host, b, both, 2);
  // A refused source adds nothing, so its share of the stacked text is the empty string.
  Check(Read(both) == (aOk ? Read(aJoined) : "") + (bOk ? Read(bJoined) : ""), "the join is not the two stacked");
  return 0;
}
