#pragma once
#include <stdexcept>
#include <string>

namespace zavotrel::spreadsheet {

// Every failure of an engine operation; the text is shown to the user as the error's description,
// so it says what went wrong in plain words and names the file where there is one.
class SpreadsheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zavotrel::spreadsheet
