#include "spreadsheet/csv/csv_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "spreadsheet/csv/column_texts.hpp"
#include "spreadsheet/csv/csv_dialect.hpp"
#include "spreadsheet/csv/csv_record_limits.hpp"
#include "spreadsheet/csv/csv_record_scanner.hpp"
#include "spreadsheet/csv/number_convention_sniffing.hpp"
#include "spreadsheet/csv/text_decoding.hpp"
#include "spreadsheet/csv/typing_marker.hpp"
#include "spreadsheet/csv/typing_pipeline.hpp"
#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/ooxml_text.hpp"

namespace zavotrel::spreadsheet {
namespace {

[[noreturn]] void ThrowCannotRead(const std::string& path, int error) {
  throw InputFileError(path + ": cannot read the file: " + std::generic_category().message(error),
                       kUnreadableFileAdvice);
}

// How much is read at a time; the text held is at most about twice the longest record plus this.
constexpr std::size_t kPieceBytes = 1 << 20;

// A file read piece by piece; standard input and other pipes included.
class PieceReader {
 public:
  explicit PieceReader(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) ThrowCannotRead(path, errno);
    buffer_.reset(new char[kPieceBytes]);
  }
  ~PieceReader() { ::close(fd_); }
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // The next piece; empty at the end of the file.
  std::string_view Next() {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.get(), kPieceBytes);
      if (got >= 0) return {buffer_.get(), static_cast<std::size_t>(got)};
      if (errno != EINTR) ThrowCannotRead(path_, errno);
    }
  }

 private:
  const std::string& path_;
  int fd_;
  std::unique_ptr<char[]> buffer_;
};

// The line ends in `text` before `offset`, as LineNumberAt counts them, without looking at
// every byte on its own: LF by a counting loop the compiler vectorises, CR only where there is one.
uint64_t LineEndsBefore(std::string_view text, std::size_t offset) {
  uint64_t ends = static_cast<uint64_t>(std::count(text.data(), text.data() + offset, '\n'));
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\r', offset - (p - text.data()))));) {
    const std::size_t at = static_cast<std::size_t>(p - text.data());
    if (at + 1 >= text.size() || text[at + 1] != '\n') ++ends;
    if (++p == text.data() + offset) break;
  }
  return ends;
}

// Fills the workbook from the records of decoded text, row by row, typing every field. The
// scanner's fields are gathered into batches that are typed apart from the scanning (on another
// core when there is one) and then placed in their rows, in the order of the text.
class WorkbookFiller {
 public:
  WorkbookFiller(const std::string& path, WorkbookData& book, bool honourMarkers)
      : limits_({}, path), book_(book), markers_(honourMarkers), pipeline_([this](FieldBatch& batch) { Place(batch); }) {
    rowCells_.reserve(256);
  }

  // How numbers and dates are typed from here on.
  void SetConvention(NumberConvention convention) { pipeline_.Filling().convention = convention; }
  // The columns whose fields stay text as read, with the text number format.
  void SetTextColumns(const std::vector<uint32_t>& columns) {
    if (columns.empty()) return;
    keepAsText_.assign(columns.back() + std::size_t{1}, false);
    for (uint32_t column : columns) keepAsText_[column] = true;
    pipeline_.Filling().textFormat = InternFormat("@");
  }

  // Continuation sheets start with a copy of the first record, and take one record fewer.
  void RepeatHeader() { repeatHeader_ = true; }

  // The text the records now come from, and the lines before it.
  void Rebase(std::string_view text, uint64_t linesBefore) { limits_.Rebase(text, linesBefore); }

  // A record begun again, after the end of the text held cut it short, starts afresh.
  bool BeginRecord(const char* start) {
    limits_.BeginRecord(start);
    pipeline_.Filling().DropOpenRecord();
    firstField_ = true;
    markerLine_ = false;
    return true;
  }

  void Field(std::string_view field, const CsvFieldShape& shape) {
    if (firstField_) {
      firstField_ = false;
      if (markers_ && !shape.quoted && !field.empty() && field[0] == kTypingMarkerLead) {
        if (const auto convention = ReadTypingMarker(field)) {
          // The records before the marker are typed as before it.
          if (!pipeline_.Filling().Empty()) pipeline_.Submit();
          pipeline_.Filling().convention = *convention;
          markerLine_ = true;
          return;
        }
      }
    }
    if (markerLine_) return;
    limits_.CheckField(field, shape);
    if (field.empty()) return;
    const uint32_t column = limits_.FieldNumber();
    pipeline_.Filling().Add(field, column, column < keepAsText_.size() && keepAsText_[column]);
  }

  bool EndRecord() {
    if (markerLine_) {  // not data: it takes no row
      markerLine_ = false;
      return true;
    }
    FieldBatch& batch = pipeline_.Filling();
    batch.recordEnds.push_back(static_cast<uint32_t>(batch.fields.size()));
    if (batch.Full()) pipeline_.Submit();
    return true;
  }

  void Finish() {
    pipeline_.Finish();
    if (book_.sheets.empty()) book_.AddSheet();
  }

 private:
  // Puts a typed batch's records in their rows; their texts go to the sheet's store.
  void Place(FieldBatch& batch) {
    uint32_t field = 0;
    for (const uint32_t end : batch.recordEnds) {
      if (field < end) {
        const auto [index, row] = SpotOf(record_);
        SheetData& sheet = SheetFor(index);
        if (&sheet != textsSheet_) {
          textsSheet_ = &sheet;
          texts_.Reset(sheet.Texts());
        }
        rowCells_.assign(batch.cells.begin() + field, batch.cells.begin() + end);
        for (Cell& cell : rowCells_) {
          if (cell.type == CellType::Text) cell.text = texts_.Store(batch.FieldText(cell.text), cell.column);
        }
        sheet.SetRow(row, rowCells_);
        if (record_ == 0 && repeatHeader_) KeepHeader(sheet);
        field = end;
      }
      ++record_;
    }
  }

  // The sheet (from 0) and row a record lands on: every kMaxRows records start the next sheet;
  // with a repeated header, the first sheet is full as ever and the next ones start at row 2.
  struct Spot {
    uint64_t index;
    uint32_t row;
  };
  Spot SpotOf(uint64_t record) const {
    if (!repeatHeader_ || record < kMaxRows) return {record / kMaxRows, static_cast<uint32_t>(record % kMaxRows) + 1};
    const uint64_t after = record - kMaxRows;
    return {1 + after / (kMaxRows - 1), static_cast<uint32_t>(after % (kMaxRows - 1)) + 2};
  }

  // Sheets come into being with their first cell, so blank lines at the end make no empty sheet.
  SheetData& SheetFor(uint64_t index) {
    while (book_.sheets.size() <= index) {
      SheetData& added = book_.AddSheet();
      if (!header_.empty()) {
        // The header's texts live in the first sheet's store; each sheet has its own.
        std::vector<Cell> cells = header_;
        std::size_t text = 0;
        for (Cell& cell : cells) {
          if (cell.type == CellType::Text) cell.text = added.Texts().Add(headerTexts_[text++]);
        }
        added.SetRow(1, cells);
      }
    }
    return *book_.sheets[index];
  }

  void KeepHeader(const SheetData& sheet) {
    header_ = rowCells_;
    for (const Cell& cell : header_) {
      if (cell.type == CellType::Text) headerTexts_.emplace_back(sheet.SharedTexts()->Get(cell.text));
    }
  }

  CsvRecordLimits limits_;
  WorkbookData& book_;
  bool markers_;
  bool firstField_ = false;
  bool markerLine_ = false;  // the current record is a typing marker
  std::vector<bool> keepAsText_;  // by column
  bool repeatHeader_ = false;
  std::vector<Cell> header_;  // the first record, to repeat; its texts apart
  std::vector<std::string> headerTexts_;
  // Placing: the records placed so far, and the row being placed.
  uint64_t record_ = 0;
  std::vector<Cell> rowCells_;
  ColumnTexts texts_;
  const SheetData* textsSheet_ = nullptr;  // the sheet whose store texts_ fills
  TypingPipeline pipeline_;  // last: its helper stops before the rest goes
};

// The fields of the first record that is data (a typing marker line is not), as the reader
// splits them.
class FirstRecord {
 public:
  bool BeginRecord(const char*) {
    fields.clear();
    return true;
  }
  void Field(std::string_view field, const CsvFieldShape& shape) {
    if (fields.empty() && !shape.quoted && !field.empty() && field[0] == kTypingMarkerLead && ReadTypingMarker(field))
      marker_ = true;
    fields.emplace_back(field);
  }
  bool EndRecord() {
    const bool wasMarker = marker_;
    marker_ = false;
    if (wasMarker) fields.clear();
    return wasMarker;
  }
  std::vector<std::string> fields;

 private:
  bool marker_ = false;
};

std::vector<uint32_t> TextColumnPositions(std::string_view data, char separator, const TextColumns& columns,
                                          const std::string& path) {
  if (columns.headers.empty()) return columns.positions;
  FirstRecord header;
  ScanCsvRecords(data, separator, header);
  try {
    return ResolveTextColumns(columns, header.fields);
  } catch (const std::invalid_argument& error) {
    throw SpreadsheetError(path + ": " + error.what());
  }
}

// Reads, decodes and scans the file piece by piece: only whole records are taken from the text
// held, the rest waits for the next piece. A record that outgrows what is held makes the next
// read as large as all that is held, so a long record is scanned again only a few times. A
// record is refused as soon as it passes a limit, before the rest of it is read. Line numbers in
// messages count from the top of the file, a "sep=" line included.
// Text that is decoded has its separator and number convention decided from its start; text of a
// known form (the joiner's) is read with the separator given and its typing markers honoured.
WorkbookData ReadDelimitedFile(const std::string& path, bool decode, char separator, const TextColumns& textColumns,
                               bool repeatHeader = false) {
  PieceReader reader(path);
  StreamingTextDecoder decoder(path);
  WorkbookData book;
  WorkbookFiller filler(path, book, !decode);
  if (repeatHeader) filler.RepeatHeader();
  std::optional<CsvRecordScanner<WorkbookFiller>> scanner;
  std::string text;         // decoded, from the first record not taken yet
  std::size_t dataStart = 0;  // where the records start in `text`: after a "sep=" line
  uint64_t linesBefore = 0;
  for (bool end = false; !end;) {
    const std::size_t wanted = std::max(kPieceBytes, text.size());
    for (std::size_t fresh = 0; fresh < wanted && !end;) {
      const std::string_view piece = reader.Next();
      end = piece.empty();
      if (!decode) {
        text.append(piece);
      } else if (end) {
        decoder.Finish(text);
      } else {
        decoder.Decode(piece, text);
      }
      fresh += piece.size();
    }
    if (!scanner) {
      // The separator and the convention are sniffed from the start of the text, as from a whole
      // file, and header texts are found in its first record.
      if (decode && !end && text.size() < kSeparatorSampleBytes) continue;
      const CsvDialect dialect = decode ? DecideDialect(text) : CsvDialect{separator, text};
      if (decode) filler.SetConvention(DecideNumberConvention(dialect.data, dialect.separator, ConventionChoice{}));
      filler.SetTextColumns(TextColumnPositions(dialect.data, dialect.separator, textColumns, path));
      dataStart = static_cast<std::size_t>(dialect.data.data() - text.data());
      scanner.emplace(dialect.separator, filler);
    }
    filler.Rebase(text, linesBefore);
    const std::size_t taken = dataStart + scanner->Scan(std::string_view(text).substr(dataStart), end);
    if (end) break;
    linesBefore += LineEndsBefore(text, taken);
    text.erase(0, taken);
    dataStart = 0;
  }
  filler.Finish();
  return book;
}

}  // namespace

WorkbookData ReadCsvWorkbook(const std::string& path, const TextColumns& textColumns) {
  return ReadDelimitedFile(path, true, ',', textColumns);
}

WorkbookData ReadUtf8DelimitedWorkbook(const std::string& path, char separator, const TextColumns& textColumns,
                                       bool repeatHeader) {
  return ReadDelimitedFile(path, false, separator, textColumns, repeatHeader);
}

std::vector<std::string> ReadCsvHeader(const std::string& path, const std::string& encoding, char separator) {
  PieceReader reader(path);
  StreamingTextDecoder decoder(path, encoding);
  std::string text;
  // The first record is in the first pieces; a header longer than that is cut where they end.
  for (std::size_t read = 0; read < kPieceBytes;) {
    const std::string_view piece = reader.Next();
    if (piece.empty()) {
      decoder.Finish(text);
      break;
    }
    decoder.Decode(piece, text);
    read += piece.size();
  }
  const CsvDialect dialect = DecideDialect(text, separator);
  FirstRecord header;
  ScanCsvRecords(dialect.data, dialect.separator, header);
  return header.fields;
}

}  // namespace zavotrel::spreadsheet
