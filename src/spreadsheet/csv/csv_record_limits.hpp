#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "spreadsheet/csv/csv_record_scanner.hpp"
#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {

// What a record of delimited text must keep to fit a sheet: at most 16,384 fields, none longer
// than 32,767 characters. The reader and the joiner check it the same way and say the same.
class CsvRecordLimits {
 public:
  // `text` is the whole decoded text, so that messages give the line counted from its top.
  CsvRecordLimits(std::string_view text, const std::string& nameForErrors) : text_(text), name_(nameForErrors) {}

  // For text read piece by piece: `text` is what is held now, `linesBefore` the lines that went
  // before it.
  void Rebase(std::string_view text, uint64_t linesBefore) {
    text_ = text;
    linesBefore_ = linesBefore;
  }

  void BeginRecord(const char* start) {
    recordStart_ = start;
    fields_ = 0;
  }
  // Throws SpreadsheetError "<name>, line N: …" when the field passes a limit.
  void CheckField(std::string_view field, const CsvFieldShape& shape) {
    if (++fields_ > kMaxColumns || field.size() > kMaxCellChars) CheckCloser(field, shape);
  }
  // The field's number in its record, from 1, once checked.
  uint32_t FieldNumber() const { return fields_; }

 private:
  void CheckCloser(std::string_view field, const CsvFieldShape& shape) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::string_view text_;
  uint64_t linesBefore_ = 0;
  const std::string& name_;
  const char* recordStart_ = nullptr;
  uint32_t fields_ = 0;
};

// The physical line (from 1) at a byte offset; CR LF, LF and a lone CR each end a line.
uint64_t LineNumberAt(std::string_view text, std::size_t offset);

}  // namespace zavotrel::spreadsheet
