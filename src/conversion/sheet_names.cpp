#include "conversion/sheet_names.hpp"

#include <algorithm>
#include <cstring>

#include "spreadsheet/text/case_fold.hpp"

namespace zavotrel::conversion {
namespace {

constexpr std::size_t kMaxSheetNameUnits = 31;

// Spreadsheets count a name's characters in UTF-16 units.
std::size_t Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

// `name` cut to at most `units` UTF-16 units, never inside a character.
std::string CutTo(const std::string& name, std::size_t units) {
  std::size_t used = 0, end = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t length = 1;
    if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (used + Units(lead) > units) break;
    used += Units(lead);
    i = std::min(name.size(), i + length);
    end = i;
  }
  return name.substr(0, end);
}

// Spreadsheet programs hold "Ä" and "ä" for one name, as they do "A" and "a".
std::string Folded(const std::string& name) { return spreadsheet::FoldedCase(name); }

}  // namespace

std::string SheetNames::Take(std::string_view base) {
  std::string clean(base);
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("[]:*?/\\", c) != nullptr) c = '_';
  if (clean.empty()) clean = "Sheet";
  clean = CutTo(clean, kMaxSheetNameUnits);
  // Only the apostrophes at the ends are refused; a cut may bring one to the end.
  if (clean.front() == '\'') clean.front() = '_';
  if (clean.back() == '\'') clean.back() = '_';

  std::string name = clean;
  for (int k = 2; std::find(taken_.begin(), taken_.end(), Folded(name)) != taken_.end(); ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    std::string stem = CutTo(clean, kMaxSheetNameUnits - suffix.size());
    if (!stem.empty() && stem.back() == '\'') stem.back() = '_';
    name = stem + suffix;
  }
  taken_.push_back(Folded(name));
  return name;
}

}  // namespace zavotrel::conversion
