// The names the inputs' sheets take in one workbook: free of the characters sheets refuse, and
// told apart from every name taken before them as spreadsheet programs tell names apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/sheet_names.hpp"

namespace zavotrel::conversion {
namespace {

TEST(SheetNames, ANameTakenInAnyLetterCaseGetsTheNextNumber) {
  const struct {
    std::vector<std::string> bases, names;
  } cases[] = {
      {{"data", "DATA", "Data"}, {"data", "DATA (2)", "Data (3)"}},
      {{"Äpfel", "äpfel", "ÄPFEL"}, {"Äpfel", "äpfel (2)", "ÄPFEL (3)"}},
      {{"Übersicht", "ÜBERSICHT"}, {"Übersicht", "ÜBERSICHT (2)"}},
      {{"Łódź", "łÓDŹ"}, {"Łódź", "łÓDŹ (2)"}},
      {{"Ελλάδα", "ΕΛΛΆΔΑ"}, {"Ελλάδα", "ΕΛΛΆΔΑ (2)"}},
      {{"Москва", "МОСКВА", "москва"}, {"Москва", "МОСКВА (2)", "москва (3)"}},
      // Letters that only look alike are other names.
      {{"Apfel", "Аpfel"}, {"Apfel", "Аpfel"}},  // Latin A, Cyrillic А
      {{"Äpfel", "Apfel"}, {"Äpfel", "Apfel"}},
      // A numbered name is itself taken, in any case.
      {{"ä", "Ä", "ä (2)"}, {"ä", "Ä (2)", "ä (2) (2)"}},
  };
  for (const auto& c : cases) {
    SheetNames names;
    std::vector<std::string> got;
    for (const auto& base : c.bases) got.push_back(names.Take(base));
    EXPECT_EQ(got, c.names) << c.bases.front();
  }
}

}  // namespace
}  // namespace zavotrel::conversion
