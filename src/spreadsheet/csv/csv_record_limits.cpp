/*
 * Does the slow part of the record checks, run only when CheckField's quick test flags a field,
 * and builds the message thrown when a limit is passed. CheckCloser tests the field count again
 * and measures the field's length with Utf16Length, since a field over the limit in bytes may
 * still fit; Fail turns the record's start into a line number counted from the top of the file by
 * adding the lines before the text held.
 */
#include "spreadsheet/csv/csv_record_limits.hpp"

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

// 16384 -> "16,384", for messages.
std::string WithThousands(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that starts a group of three counted from the right: for
    // "16384" (5 digits), i = 2 leaves 3, giving "16,384".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

void CsvRecordLimits::CheckCloser(std::string_view field, const CsvFieldShape& shape) const {
  if (fields_ > kMaxColumns) Fail("the row has more than " + WithThousands(kMaxColumns) + " fields");
  // The byte size is tested first, so Utf16Length runs only on fields long enough to be over.
  if (field.size() > kMaxCellChars && Utf16Length(field) > kMaxCellChars) {
    Fail("a field is longer than " + WithThousands(kMaxCellChars) + " characters" +
         (shape.unterminated ? " (its opening quote is never closed)" : ""));
  }
}

void CsvRecordLimits::Fail(const std::string& what) const {
  const auto offset = static_cast<std::size_t>(recordStart_ - text_.data());
  throw InputFileError(name_ + ", line " + std::to_string(linesBefore_ + LineNumberAt(text_, offset)) + ": " + what,
                       kTooLargeForSheetAdvice);
}

uint64_t LineNumberAt(std::string_view text, std::size_t offset) {
  uint64_t line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    // A CR followed by an LF counts once, at the LF; a CR as the last byte held counts as a line
    // end.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

}  // namespace zavotrel::spreadsheet
