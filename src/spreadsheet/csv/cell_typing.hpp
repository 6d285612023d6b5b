#pragma once
#include <optional>
#include <string_view>

#include "spreadsheet/csv/number_convention.hpp"
#include "spreadsheet/model/cell.hpp"

namespace zavotrel::spreadsheet {

// What a field of text becomes when it is not kept as text.
struct TypedValue {
  CellType type;  // Number or Boolean
  double number;  // for Boolean: 0 or 1
  FormatId format;
};

// Types one CSV field (or a text given as a cell's value). The field becomes a number, date,
// time, percentage, currency or truth value only when the cell would show the field's own text
// again (blanks around it aside, and the case of TRUE/FALSE); otherwise the result is empty and
// the field stays text, unchanged. Never yields a formula. The convention says how the field's
// file writes numbers and dates; a number keeps the same format code under either, so that a
// spreadsheet in the file's own locale shows it as written.
std::optional<TypedValue> TypeField(std::string_view field, NumberConvention convention = {});

}  // namespace zavotrel::spreadsheet
