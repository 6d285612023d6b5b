#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// A formula cell keeps its formula (as a workbook writes it, without "=") and the value last
// calculated for it, if its writer stored one, in one entry of the sheet's text store: formula
// cells are few, so the common cells stay 16 bytes.
enum class StoredValue : char { None = '-', Number = 'n', Text = 's', Boolean = 'b', Error = 'e' };

struct FormulaParts {
  StoredValue kind = StoredValue::None;
  std::string_view value;    // a number as written, "1"/"0", the text, or the error
  std::string_view formula;
};

std::string EncodeFormula(StoredValue kind, std::string_view value, std::string_view formula);
FormulaParts DecodeFormula(std::string_view stored);

// `formula` as copy and paste in a spreadsheet program moves it `rows` down and `columns`
// right: relative references (A1, A$1, sheet-qualified, ranges, whole columns and rows) shift,
// absolute parts ($A$1) stay, a reference pushed off the sheet becomes #REF!, and text in
// quotes is left alone.
std::string ShiftFormula(std::string_view formula, int64_t rows, int64_t columns);

}  // namespace zavotrel::spreadsheet
