#include "automation/csv_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "automation/automation_error.hpp"
#include "automation/cell_typing.hpp"
#include "automation/csv_dialect.hpp"
#include "automation/limits.hpp"
#include "automation/ooxml_text.hpp"
#include "automation/text_decoding.hpp"

namespace zavotrel::automation {
namespace {

[[noreturn]] void ThrowCannotRead(const std::string& path, int error) {
  throw AutomationError(path + ": cannot read the file: " + std::generic_category().message(error));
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

// 16384 -> "16,384", for messages.
std::string WithThousands(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Physical line (1-based) at a byte offset; CR LF, LF and a lone CR each end a line.
uint64_t LineNumberAt(std::string_view text, std::size_t offset) {
  uint64_t line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Splits decoded text into records and fields and fills the workbook, row by row.
class CsvSplitter {
 public:
  CsvSplitter(std::string_view text, char separator, const std::string& path, WorkbookData& book)
      : text_(text), separator_(separator), path_(path), book_(book) {
    stops_[static_cast<unsigned char>(separator)] = true;
    stops_['\n'] = true;
    stops_['\r'] = true;
    cells_.reserve(256);
  }

  void Run() {
    const char* p = text_.data();
    const char* const end = p + text_.size();
    uint64_t record = 0;
    while (p < end) {
      rowStart_ = p;
      rowSheet_ = nullptr;
      cells_.clear();
      uint32_t column = 0;
      for (;;) {
        if (++column > kMaxColumns) Fail("the row has more than " + WithThousands(kMaxColumns) + " fields");
        p = p < end && *p == '"' ? TakeQuotedField(p, end, column, record) : TakeField(p, end, column, record);
        if (p < end && *p == separator_) {
          ++p;
          continue;
        }
        break;
      }
      // At a line end or the end of the text.
      if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      if (!cells_.empty())
        rowSheet_->SetRow(static_cast<uint32_t>(record % kMaxRows) + 1, std::vector<Cell>(cells_.begin(), cells_.end()));
      ++record;
    }
    if (book_.sheets.empty()) book_.AddSheet();
  }

 private:
  bool IsStop(char c) const { return stops_[static_cast<unsigned char>(c)]; }

  const char* TakeField(const char* p, const char* end, uint32_t column, uint64_t record) {
    const char* start = p;
    while (p < end && !IsStop(*p)) ++p;
    if (p != start) AddCell(std::string_view(start, static_cast<std::size_t>(p - start)), column, record, false);
    return p;
  }

  // `p` is at the opening quote. The field's text is a slice of the buffer unless it holds
  // doubled quotes or text after the closing quote; then it is put together in `joined_`.
  // Line breaks inside the quotes stay as written.
  const char* TakeQuotedField(const char* p, const char* end, uint32_t column, uint64_t record) {
    const char* part = ++p;
    bool joined = false;
    auto join = [&](const char* from, const char* to) {
      if (!joined) joined_.clear();
      joined = true;
      joined_.append(from, to);
    };
    for (;;) {
      const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
      if (quote == nullptr) {
        // Never closed: the rest of the text is this field's.
        if (joined) join(part, end);
        const std::string_view field =
            joined ? std::string_view(joined_) : std::string_view(part, static_cast<std::size_t>(end - part));
        if (!field.empty()) AddCell(field, column, record, true);
        return end;
      }
      if (quote + 1 < end && quote[1] == '"') {
        join(part, quote + 1);
        p = part = quote + 2;
        continue;
      }
      // Closed. Anything up to the next separator still belongs to the field: "ab"c is abc.
      const char* after = quote + 1;
      p = after;
      while (p < end && !IsStop(*p)) ++p;
      if (joined || p != after) {
        join(part, quote);
        join(after, p);
      }
      const std::string_view field =
          joined ? std::string_view(joined_) : std::string_view(part, static_cast<std::size_t>(quote - part));
      if (!field.empty()) AddCell(field, column, record, false);
      return p;
    }
  }

  void AddCell(std::string_view field, uint32_t column, uint64_t record, bool unterminatedQuote) {
    if (field.size() > kMaxCellChars && Utf16Length(field) > kMaxCellChars) {
      Fail("a field is longer than " + WithThousands(kMaxCellChars) + " characters" +
           (unterminatedQuote ? " (its opening quote is never closed)" : ""));
    }
    if (rowSheet_ == nullptr) {
      rowSheet_ = &SheetFor(record);
      rowTexts_ = &rowSheet_->Texts();
    }
    if (const auto typed = TypeField(field)) {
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

  [[noreturn]] void Fail(const std::string& what) const {
    const auto offset = static_cast<std::size_t>(rowStart_ - text_.data());
    throw AutomationError(path_ + ", line " + std::to_string(LineNumberAt(text_, offset)) + ": " + what);
  }

  std::string_view text_;
  char separator_;
  const std::string& path_;
  WorkbookData& book_;
  std::array<bool, 256> stops_{};
  std::vector<Cell> cells_;  // the current row, reused
  std::string joined_;       // a quoted field put together, reused
  const char* rowStart_ = nullptr;
  SheetData* rowSheet_ = nullptr;  // where the current row goes, once it has a cell
  TextStore* rowTexts_ = nullptr;
};

}  // namespace

WorkbookData ReadCsvWorkbook(const std::string& path) {
  std::string text = ReadWholeFile(path);
  DecodeTextToUtf8InPlace(text, path);
  WorkbookData book;
  CsvSplitter(text, SniffSeparator(text), path, book).Run();
  return book;
}

}  // namespace zavotrel::automation
