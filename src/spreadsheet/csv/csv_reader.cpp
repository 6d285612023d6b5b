#include "spreadsheet/csv/csv_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/csv/csv_dialect.hpp"
#include "spreadsheet/csv/csv_record_limits.hpp"
#include "spreadsheet/csv/csv_record_scanner.hpp"
#include "spreadsheet/csv/text_decoding.hpp"
#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/ooxml_text.hpp"

namespace zavotrel::spreadsheet {
namespace {

[[noreturn]] void ThrowCannotRead(const std::string& path, int error) {
  throw SpreadsheetError(path + ": cannot read the file: " + std::generic_category().message(error));
}

// The whole file in one buffer: one read for the size the file has now, then whatever it grew by.
std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowCannotRead(path, errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowCannotRead(path, errno);
  std::string bytes;
  bytes.resize(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
  std::size_t used = 0;
  char spill[64 * 1024];
  for (;;) {
    const bool intoBuffer = used < bytes.size();
    const ssize_t got = intoBuffer ? ::read(fd, bytes.data() + used, bytes.size() - used)
                                   : ::read(fd, spill, sizeof spill);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowCannotRead(path, errno);
    }
    if (got == 0) break;
    if (intoBuffer) {
      used += static_cast<std::size_t>(got);
    } else {
      bytes.append(spill, static_cast<std::size_t>(got));
      used = bytes.size();
    }
  }
  bytes.resize(used);
  return bytes;
}

// Fills the workbook from the records of decoded text, row by row, typing every field.
class WorkbookFiller {
 public:
  WorkbookFiller(std::string_view text, const std::string& path, WorkbookData& book, const std::vector<uint32_t>& textColumns)
      : limits_(text, path), book_(book) {
    cells_.reserve(256);
    if (!textColumns.empty()) {
      keepAsText_.assign(textColumns.back() + std::size_t{1}, false);
      for (uint32_t column : textColumns) keepAsText_[column] = true;
      textFormat_ = InternFormat("@");
    }
  }

  bool BeginRecord(const char* start) {
    limits_.BeginRecord(start);
    rowSheet_ = nullptr;
    cells_.clear();
    return true;
  }

  void Field(std::string_view field, const CsvFieldShape& shape) {
    limits_.CheckField(field, shape);
    if (!field.empty()) AddCell(field, limits_.FieldNumber());
  }

  bool EndRecord() {
    if (!cells_.empty())
      rowSheet_->SetRow(static_cast<uint32_t>(record_ % kMaxRows) + 1, std::vector<Cell>(cells_.begin(), cells_.end()));
    ++record_;
    return true;
  }

  void Finish() {
    if (book_.sheets.empty()) book_.AddSheet();
  }

 private:
  void AddCell(std::string_view field, uint32_t column) {
    if (rowSheet_ == nullptr) {
      rowSheet_ = &SheetFor(record_);
      rowTexts_ = &rowSheet_->Texts();
    }
    if (column < keepAsText_.size() && keepAsText_[column]) {
      cells_.push_back(Cell::MakeText(column, rowTexts_->Intern(field), textFormat_));
    } else if (const auto typed = TypeField(field)) {
      Cell cell = typed->type == CellType::Boolean ? Cell::MakeBoolean(column, typed->number != 0)
                                                   : Cell::MakeNumber(column, typed->number);
      cell.format = typed->format;
      cells_.push_back(cell);
    } else {
      cells_.push_back(Cell::MakeText(column, rowTexts_->Intern(field)));
    }
  }

  // The sheet a record lands on: every kMaxRows records start the next sheet. Sheets come into
  // being with their first cell, so blank lines at the end make no empty sheet.
  SheetData& SheetFor(uint64_t record) {
    const uint64_t index = record / kMaxRows;
    while (book_.sheets.size() <= index) book_.AddSheet();
    return *book_.sheets[index];
  }

  CsvRecordLimits limits_;
  WorkbookData& book_;
  std::vector<Cell> cells_;  // the current row, reused
  uint64_t record_ = 0;
  SheetData* rowSheet_ = nullptr;  // where the current row goes, once it has a cell
  TextStore* rowTexts_ = nullptr;
  std::vector<bool> keepAsText_;  // by column
  FormatId textFormat_ = kGeneralFormat;
};

// The fields of the first record, as the reader splits them.
class FirstRecord {
 public:
  bool BeginRecord(const char*) { return true; }
  void Field(std::string_view field, const CsvFieldShape&) { fields.emplace_back(field); }
  bool EndRecord() { return false; }
  std::vector<std::string> fields;
};

std::vector<uint32_t> TextColumnPositions(const CsvDialect& dialect, const TextColumns& columns,
                                          const std::string& path) {
  if (columns.headers.empty()) return columns.positions;
  FirstRecord header;
  ScanCsvRecords(dialect.data, dialect.separator, header);
  try {
    return ResolveTextColumns(columns, header.fields);
  } catch (const std::invalid_argument& error) {
    throw SpreadsheetError(path + ": " + error.what());
  }
}

// Line numbers in messages count from the top of the file, a "sep=" line included.
WorkbookData ReadDelimitedText(std::string_view text, const CsvDialect& dialect, const std::string& path,
                               const TextColumns& textColumns) {
  WorkbookData book;
  WorkbookFiller filler(text, path, book, TextColumnPositions(dialect, textColumns, path));
  ScanCsvRecords(dialect.data, dialect.separator, filler);
  filler.Finish();
  return book;
}

}  // namespace

WorkbookData ReadCsvWorkbook(const std::string& path, const TextColumns& textColumns) {
  std::string text = ReadWholeFile(path);
  DecodeTextToUtf8InPlace(text, path);
  return ReadDelimitedText(text, DecideDialect(text), path, textColumns);
}

WorkbookData ReadUtf8DelimitedWorkbook(const std::string& path, char separator, const TextColumns& textColumns) {
  const std::string text = ReadWholeFile(path);
  return ReadDelimitedText(text, CsvDialect{separator, text}, path, textColumns);
}

std::vector<std::string> ReadCsvHeader(const std::string& path) {
  std::string text = ReadWholeFile(path);
  DecodeTextToUtf8InPlace(text, path);
  const CsvDialect dialect = DecideDialect(text);
  FirstRecord header;
  ScanCsvRecords(dialect.data, dialect.separator, header);
  return header.fields;
}

}  // namespace zavotrel::spreadsheet
