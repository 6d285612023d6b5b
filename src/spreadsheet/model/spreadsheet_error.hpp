#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace zavotrel::spreadsheet {

// Every failure of an engine operation; the text is shown to the user as the error's description,
// so it says what went wrong in plain words and names the file where there is one.
class SpreadsheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Something wrong with a file the user gave (missing, unreadable, not text, too wide for a
// sheet), not with the program: it is told to the user as such, with what to do about it,
// never as a fault to report.
class InputFileError : public SpreadsheetError {
 public:
  InputFileError(const std::string& what, std::string advice)
      : SpreadsheetError(what), advice_(std::move(advice)) {}
  // What the user can do about it, in a sentence or two.
  const std::string& Advice() const { return advice_; }

 private:
  std::string advice_;
};

// The advice of the common cases, one wording each.
inline constexpr const char* kUnreadableFileAdvice =
    "Check that the file is still there and that you may read it, then convert it again.";
inline constexpr const char* kNotTextAdvice =
    "Only text files (CSV) are converted: remove this one from the list, or export it as CSV first.";
inline constexpr const char* kTooLargeForSheetAdvice =
    "A sheet takes at most 16,384 fields in a row and 32,767 characters in a field: check the file's "
    "separator and quotes (a quote left open swallows the lines after it), or cut the row into smaller ones.";
inline constexpr const char* kDamagedWorkbookAdvice =
    "Open it in a spreadsheet application and save it again, or convert the CSV it was made from.";

}  // namespace zavotrel::spreadsheet
