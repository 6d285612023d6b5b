// Formula cells: their formula and stored value in one store entry, and formulas moved as copy
// and paste in a spreadsheet program moves them.
#include <gtest/gtest.h>

#include <string>

#include "spreadsheet/model/formula_cell.hpp"

namespace zavotrel::spreadsheet {
namespace {

TEST(FormulaCell, FormulaAndStoredValueComeBackApart) {
  for (const StoredValue kind : {StoredValue::None, StoredValue::Number, StoredValue::Text, StoredValue::Boolean, StoredValue::Error}) {
    const std::string stored = EncodeFormula(kind, "12.5", "SUM(A1:A2)&\"a\"\"b\"");
    const FormulaParts parts = DecodeFormula(stored);
    EXPECT_EQ(parts.kind, kind);
    EXPECT_EQ(parts.value, "12.5");
    EXPECT_EQ(parts.formula, "SUM(A1:A2)&\"a\"\"b\"");
  }
}

TEST(FormulaCell, ReferencesMoveAsCopyAndPasteMovesThem) {
  const struct {
    const char* formula;
    int64_t rows, columns;
    const char* moved;
  } cases[] = {
      {"A1+B2", 2, 1, "B3+C4"},
      {"$A$1+$A1+A$1", 2, 1, "$A$1+$A3+B$1"},
      {"SUM(A1:B10)/COUNT($C$1:C3)", 1, 0, "SUM(A2:B11)/COUNT($C$1:C4)"},
      {"A5-A1", -3, 0, "A2-#REF!"},                       // pushed off the top
      {"SUM(A1:A5)", -1, 0, "SUM(#REF!)"},                // a range loses all when one end goes
      {"XFD1+1", 0, 1, "#REF!+1"},                        // off the right edge
      {"Sheet2!B2*'My Sheet'!$C3", 1, 1, "Sheet2!C3*'My Sheet'!$C4"},
      {"Sheet2!A1", -1, 0, "Sheet2!#REF!"},
      {"SUM(A:A)+SUM(1:2)+SUM($B:C)", 1, 1, "SUM(B:B)+SUM(2:3)+SUM($B:D)"},
      // Text, quoted sheet names, functions, names and numbers are no references.
      {"\"A1\"&'B2 x'!A1", 1, 0, "\"A1\"&'B2 x'!A2"},
      {"LOG10(A1)+ATAN2(1,2)+Q1!A1", 1, 0, "LOG10(A2)+ATAN2(1,2)+Q1!A2"},
      {"Sales2024*1.5E+3+A1B", 1, 0, "Sales2024*1.5E+3+A1B"},
      {"_xlfn.XLOOKUP(A1,Table1[[#This Row],[Col2]],B1)", 1, 0, "_xlfn.XLOOKUP(A2,Table1[[#This Row],[Col2]],B2)"},
      {"TRUE+IF(A1>0,\"it's\",\"\")", 0, 2, "TRUE+IF(C1>0,\"it's\",\"\")"},
      {"a1*2", 1, 0, "A2*2"},
      {"A1048576+A1", 1, 0, "#REF!+A2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftFormula(c.formula, c.rows, c.columns), c.moved) << c.formula;
}

}  // namespace
}  // namespace zavotrel::spreadsheet
