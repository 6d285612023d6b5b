/*
 * Converts a workbook into CSV files. WorkbookToCsv streams its rows into a CsvSheetWriter, whose
 * OnSheets first builds a Plan that maps each sheet to an output path: one chosen sheet, all
 * sheets in one file, or one file per sheet. Each row's displayed or raw texts then go out as a
 * record through a CsvWriter into an AtomicFile, which Close commits and reports to the RunRecord.
 * When streaming throws RowsOutOfOrder, a second writer sharing the same Plan reads the whole
 * workbook and replays it, skipping sheets whose own file is already complete.
 */
#include "conversion/workbook_to_csv.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "conversion/convert_one_file.hpp"
#include "host/path_helpers.hpp"
#include "spreadsheet/csv/csv_writer.hpp"
#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/model/range_address.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "spreadsheet/xlsx/write/atomic_file.hpp"

namespace zavotrel::conversion {
namespace {

using spreadsheet::Cell;
using spreadsheet::SheetData;

// SheetNameForFile cuts a longer name to this many bytes, then backs up so no UTF-8 sequence is
// split.
constexpr std::size_t kMaxSheetNameBytes = 200;
// Rows between two yields: often enough for Stop to answer at once, rarely enough to cost nothing.
constexpr uint32_t kRowsPerYield = 4096;

// A failure to write, kept apart from the reader's failures, which name the workbook as unreadable.
struct WriteFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Only ASCII letters are folded, so the bytes of a multi-byte UTF-8 letter must match exactly.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The sheet `wanted` names: its name exactly, else its name in any letter case, else its number.
std::optional<std::size_t> FindSheet(const std::vector<std::string>& names, const std::string& wanted) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == wanted) return i;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameIgnoringAsciiCase(names[i], wanted)) return i;
  // Exact and case-blind names are tried first, so a sheet literally named "2" wins over the
  // second sheet. With sheets {"Data","Sums"}, "2" gives index 1, while "0" and "3" give nullopt.
  // At most six digits keeps stoul in range.
  if (!wanted.empty() && wanted.size() <= 6 && wanted.find_first_not_of("0123456789") == std::string::npos) {
    const std::size_t number = std::stoul(wanted);
    if (number >= 1 && number <= names.size()) return number - 1;
  }
  return std::nullopt;
}

// Which sheets go to which files; made once per workbook, so that a second reading of it takes
// the same names.
struct Plan {
  // Set by the first OnSheets; a second reading then returns early, so names are not claimed from
  // the RunRecord twice.
  bool made = false;
  std::vector<std::string> sheetNames;
  std::vector<std::string> outputs;  // by sheet; empty for a sheet not written
  // Set only for per-sheet files; a joined or single-sheet file has no entry marked done, so a
  // second reading writes it again.
  std::vector<bool> done;            // by sheet: its own file is complete
  bool oneFile = false;
};

class CsvSheetWriter : public spreadsheet::WorkbookRowListener {
 public:
  // Options are copied once here; the decimal-comma choice picks the display text used for every
  // cell.
  CsvSheetWriter(host::Host& host, const std::string& input, RunRecord& record, Plan& plan)
      : host_(host), input_(input), record_(record), plan_(plan), options_(host.CsvOutput()) {
    decimalComma_ = host.NumberConventionChoice().decimal == spreadsheet::DecimalChoice::Comma;
    dialect_ = {.separator = options_.separator, .crlf = options_.crlf, .encoding = options_.encoding};
  }

  void OnSheets(const std::vector<std::string>& names) override {
    if (plan_.made) return;
    if (names.empty()) throw std::runtime_error("The workbook " + input_ + " has no worksheet to write.");
    plan_.sheetNames = names;
    plan_.outputs.assign(names.size(), std::string());
    plan_.done.assign(names.size(), false);
    const std::string folder = host_.OutputFolder();
    const std::string base = host::BaseNameOf(host::FileNameOf(input_));
    const auto whole = [&] { return host::CollapseBackslashes(folder + "/" + base + ".csv"); };
    // With sheets "A" and "B" of report.xlsx and neither a chosen sheet nor joining, the outputs
    // are report-A.csv and report-B.csv, as ClaimName grants them. With a chosen sheet, only its
    // slot gets a path and the others stay empty.
    if (!options_.sheet.empty()) {
      const auto found = FindSheet(names, options_.sheet);
      if (!found) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
        throw std::runtime_error("The workbook " + input_ + " has no sheet \"" + options_.sheet + "\"; its sheets are " +
                                 list + ".");
      }
      plan_.oneFile = true;
      plan_.outputs[*found] = record_.ClaimName(input_, whole());
    } else if (options_.joinSheets || names.size() == 1) {
      plan_.oneFile = true;
      const std::string path = record_.ClaimName(input_, whole());
      for (std::string& output : plan_.outputs) output = path;
    } else {
      for (std::size_t i = 0; i < names.size(); ++i)
        plan_.outputs[i] = record_.ClaimName(
            input_, host::CollapseBackslashes(folder + "/" + base + "-" + SheetNameForFile(names[i]) + ".csv"));
    }
    plan_.made = true;
  }

  // In one-file mode the file opened for the first planned sheet stays open, so later sheets
  // append to it.
  bool BeginSheet(std::size_t index) override {
    // A sheet whose file a first reading completed is not written again by the second.
    if (index >= plan_.outputs.size() || plan_.outputs[index].empty() || plan_.done[index]) return false;
    sheet_ = index;
    lastRow_ = 0;
    blankRows_ = 0;
    if (!file_) Open(plan_.outputs[index]);
    return true;
  }

  // For example, lastRow_ 3 and row 6 add 2 blank rows, for rows 4 and 5. Blank rows are only
  // written out before a row that shows something, which drops trailing empty lines.
  void OnRow(uint32_t row, std::span<const Cell> cells, const SheetData& texts) override {
    if (++rowsSinceYield_ >= kRowsPerYield) {
      rowsSinceYield_ = 0;
      host_.Yield();
    }
    // Rows without cells between two rows are empty lines; empty lines at the end are left out.
    blankRows_ += row - lastRow_ - 1;
    lastRow_ = row;
    // texts_ is indexed by position among the row's cells, not by column. It is reused across rows
    // to keep the strings' capacity.
    if (texts_.size() < cells.size()) texts_.resize(cells.size());
    std::size_t shown = 0;  // cells up to the last that shows anything
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string& text = texts_[i];
      if (options_.rawValues)
        spreadsheet::RawValueTextInto(text, texts, cells[i]);
      else if (decimalComma_)
        spreadsheet::DisplayTextWithDecimalCommaInto(text, texts, cells[i]);
      else
        spreadsheet::DisplayTextInto(text, texts, cells[i]);
      if (!text.empty()) shown = i + 1;
    }
    // A row whose cells all show empty text counts as a blank line, like a row with no cells.
    if (shown == 0) {
      ++blankRows_;
      return;
    }
    for (; blankRows_ > 0; --blankRows_) writer_->WriteEmptyRecord();
    // Sized to the last shown cell's column, with gaps left empty. Shown cells in columns 2 and 5
    // give five fields, with fields 1, 3 and 4 empty.
    fields_.assign(cells[shown - 1].column, std::string_view());
    for (std::size_t i = 0; i < shown; ++i) fields_[cells[i].column - 1] = texts_[i];
    // WriteRecord returns the index of the field the encoding refused, or npos. Index plus one
    // names the column in the message.
    if (const std::size_t refused = writer_->WriteRecord(fields_); refused != std::string_view::npos) {
      throw WriteFailure("Cannot write " + file_->Destination() + ": the cell " + plan_.sheetNames[sheet_] + "!" +
                         spreadsheet::ColumnName(static_cast<uint32_t>(refused + 1)) + std::to_string(row) +
                         " of " + input_ + " holds a character that " + writer_->EncodingName() + " cannot hold.");
    }
  }

  void OnFormulaWithoutValue(uint32_t row, uint32_t column) override {
    // Every formula is counted, but only the first location is kept for the note.
    if (formulas_++ == 0) firstFormula_ = plan_.sheetNames[sheet_] + "!" + spreadsheet::ColumnName(column) + std::to_string(row);
  }

  // In one-file mode, closing waits for Finish, so sheets share one file.
  void EndSheet() override {
    if (!plan_.oneFile) Close();
  }

  // After the last sheet: the joined file is complete too, and the note on formulas is made.
  void Finish() {
    Close();
    if (formulas_ > 0)
      record_.AddNote(input_ + ": " + std::to_string(formulas_) + (formulas_ == 1 ? " formula has" : " formulas have") +
                      " no stored value and went out as formula text, the first at " + firstFormula_ + ".");
  }

 private:
  void Open(const std::string& path) {
    try {
      file_ = std::make_unique<spreadsheet::AtomicFile>(path);
      writer_ = std::make_unique<spreadsheet::CsvWriter>(file_->Descriptor(), dialect_);
    } catch (const std::exception& error) {
      throw WriteFailure(error.what());
    }
  }

  // Returns at once when no file is open, which lets Finish follow EndSheet. The writer is flushed
  // and dropped before Commit. On failure the file is released uncommitted and neither done nor
  // Saved is recorded.
  void Close() {
    if (!file_) return;
    const std::string path = file_->Destination();
    try {
      writer_->Flush();
      writer_.reset();
      file_->Commit();
    } catch (const std::exception& error) {
      file_.reset();
      throw WriteFailure("Cannot write " + path + ": " + error.what());
    }
    file_.reset();
    if (!plan_.oneFile) plan_.done[sheet_] = true;
    record_.Saved(path, path, 1);
  }

  host::Host& host_;
  const std::string& input_;
  RunRecord& record_;
  Plan& plan_;
  host::CsvOutputOptions options_;
  spreadsheet::CsvOutputDialect dialect_;
  bool decimalComma_ = false;

  std::unique_ptr<spreadsheet::AtomicFile> file_;
  std::unique_ptr<spreadsheet::CsvWriter> writer_;
  std::size_t sheet_ = 0;
  uint32_t lastRow_ = 0;
  uint32_t blankRows_ = 0;
  uint32_t rowsSinceYield_ = 0;
  std::vector<std::string> texts_;
  std::vector<std::string_view> fields_;
  uint64_t formulas_ = 0;
  std::string firstFormula_;
};

// A workbook whose rows cannot stream is read whole and written from its sheets.
void WriteFromWholeWorkbook(CsvSheetWriter& writer, const std::string& input) {
  // Empty rows are skipped here; OnRow's gap count still turns them into empty lines.
  const spreadsheet::WorkbookData book = spreadsheet::ReadXlsxWorkbook(input);
  std::vector<std::string> names;
  for (const auto& sheet : book.sheets) names.push_back(sheet->Name());
  writer.OnSheets(names);
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    if (!writer.BeginSheet(i)) continue;
    const SheetData& sheet = *book.sheets[i];
    for (uint32_t row = 1; row <= sheet.RowCount(); ++row)
      if (const auto cells = sheet.Row(row); !cells.empty()) writer.OnRow(row, cells, sheet);
    writer.EndSheet();
  }
  writer.Finish();
}

}  // namespace

// '/' and control bytes become '_'. Continuation bytes match 10xxxxxx, so the cut moves left to a
// lead byte. An empty result, "." or ".." becomes "_", keeping the name inside the output folder.
std::string SheetNameForFile(std::string_view sheetName) {
  std::string name;
  for (const char c : sheetName) name.push_back(c == '/' || static_cast<unsigned char>(c) < 0x20 ? '_' : c);
  if (name.size() > kMaxSheetNameBytes) {
    std::size_t cut = kMaxSheetNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  if (name.empty() || name == "." || name == "..") name = "_";
  return name;
}

void WorkbookToCsv(host::Host& host, const std::string& input, RunRecord& record) {
  if (!spreadsheet::LooksLikeZipPackage(input))
    throw std::runtime_error("\"" + input + "\" is not a workbook; only workbooks are converted to CSV.");
  // Declared outside the try so the fallback writer reuses the sheet names and done marks of the
  // streaming attempt.
  Plan plan;
  try {
    CsvSheetWriter writer(host, input, record, plan);
    spreadsheet::StreamXlsxWorkbook(input, writer);
    writer.Finish();
  } catch (const spreadsheet::RowsOutOfOrder&) {
    CsvSheetWriter writer(host, input, record, plan);
    WriteFromWholeWorkbook(writer, input);
  }
}

void WorkbookToCsvListEntry(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record) {
  // The steps use statement numbers n, n+2 through n+10. The conversion runs only if reading the
  // list entry did not fail.
  const int n = firstStatement;
  std::string input;
  trap.Run(n, [&] { host.SetPointer(host::MousePointer::Hourglass); });
  const bool haveInput = trap.Run(n + 2, [&] { input = host.ListEntry(index); });
  trap.Run(n + 4, [&] { host.SetProgressValue(ProgressPercent(index, host.ListCount())); });
  trap.Run(n + 6, [&] { host.SetProgressCaption("Processing: " + host::FileNameOf(input)); });
  trap.Run(n + 8, [&] { host.Yield(); });
  if (haveInput) trap.Run(n + 10, [&] { WorkbookToCsv(host, input, record); });
}

}  // namespace zavotrel::conversion
