#include "spreadsheet/model/formula_cell.hpp"

#include <optional>

#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {

std::string EncodeFormula(StoredValue kind, std::string_view value, std::string_view formula) {
  std::string stored;
  stored.reserve(2 + value.size() + formula.size());
  stored += static_cast<char>(kind);
  stored.append(value);
  stored += '\0';
  stored.append(formula);
  return stored;
}

FormulaParts DecodeFormula(std::string_view stored) {
  FormulaParts parts;
  if (stored.empty()) return parts;
  parts.kind = static_cast<StoredValue>(stored[0]);
  const std::size_t end = stored.find('\0', 1);
  if (end == std::string_view::npos) return parts;
  parts.value = stored.substr(1, end - 1);
  parts.formula = stored.substr(end + 1);
  return parts;
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters that continue a name, a number or a function: a reference never borders on them.
bool IsNameChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}

// One side of a reference: a column, a row, or both, each perhaps with "$".
struct RefPart {
  bool hasColumn = false, columnFixed = false;
  int64_t column = 0;
  bool hasRow = false, rowFixed = false;
  int64_t row = 0;
};

// Reads "$A$1", "A1", "$A" or "1"-style parts at `at`; the length read, or 0.
std::size_t ReadPart(std::string_view text, std::size_t at, RefPart& part) {
  std::size_t p = at;
  part = {};
  bool dollar = p < text.size() && text[p] == '$';
  std::size_t q = p + (dollar ? 1 : 0);
  std::size_t letters = 0;
  int64_t column = 0;
  while (q + letters < text.size() && IsLetter(text[q + letters]) && letters < 4) {
    column = column * 26 + ((text[q + letters] | 0x20) - 'a' + 1);
    ++letters;
  }
  if (letters > 0 && letters <= 3 && !(q + letters < text.size() && IsLetter(text[q + letters]))) {
    part.hasColumn = true;
    part.columnFixed = dollar;
    part.column = column;
    p = q + letters;
    dollar = p < text.size() && text[p] == '$';
    q = p + (dollar ? 1 : 0);
  } else if (letters > 0) {
    return 0;
  }
  std::size_t digits = 0;
  int64_t row = 0;
  while (q + digits < text.size() && IsDigit(text[q + digits]) && digits < 8) {
    row = row * 10 + (text[q + digits] - '0');
    ++digits;
  }
  if (digits > 0) {
    part.hasRow = true;
    part.rowFixed = dollar;
    part.row = row;
    p = q + digits;
  } else if (dollar && part.hasColumn) {
    return 0;  // "A$" and nothing after it
  }
  if (!part.hasColumn && !part.hasRow) return 0;
  if (part.hasColumn && part.column > kMaxColumns) return 0;
  if (part.hasRow && (part.row < 1 || part.row > kMaxRows)) return 0;
  return p - at;
}

// The part moved; false when it leaves the sheet.
bool Move(RefPart& part, int64_t rows, int64_t columns) {
  if (part.hasColumn && !part.columnFixed) part.column += columns;
  if (part.hasRow && !part.rowFixed) part.row += rows;
  return (!part.hasColumn || (part.column >= 1 && part.column <= kMaxColumns)) &&
         (!part.hasRow || (part.row >= 1 && part.row <= kMaxRows));
}

void Append(std::string& out, const RefPart& part) {
  if (part.hasColumn) {
    if (part.columnFixed) out += '$';
    std::string letters;
    for (int64_t c = part.column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    out += letters;
  }
  if (part.hasRow) {
    if (part.rowFixed) out += '$';
    out += std::to_string(part.row);
  }
}

}  // namespace

std::string ShiftFormula(std::string_view formula, int64_t rows, int64_t columns) {
  std::string out;
  out.reserve(formula.size() + 8);
  for (std::size_t i = 0; i < formula.size();) {
    const char c = formula[i];
    // Text in quotes, and quoted sheet names, are copied as they are ("" and '' stay inside).
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      for (; j < formula.size(); ++j) {
        if (formula[j] != c) continue;
        if (j + 1 < formula.size() && formula[j + 1] == c) {
          ++j;
          continue;
        }
        break;
      }
      j = std::min(j + 1, formula.size());
      out.append(formula.substr(i, j - i));
      i = j;
      continue;
    }
    // Structured references to tables ("Table1[[#This Row],[Q2]]") hold names, not cells.
    if (c == '[') {
      std::size_t j = i, depth = 0;
      for (; j < formula.size(); ++j) {
        if (formula[j] == '[') ++depth;
        if (formula[j] == ']' && --depth == 0) break;
      }
      j = std::min(j + 1, formula.size());
      out.append(formula.substr(i, j - i));
      i = j;
      continue;
    }
    // A reference starts where no name or number goes on from before it.
    const bool boundary = i == 0 || (!IsNameChar(formula[i - 1]) && formula[i - 1] != '$');
    RefPart first;
    const std::size_t firstLength = boundary ? ReadPart(formula, i, first) : 0;
    if (firstLength == 0) {
      // A name, function or number is copied whole, so that its tail is not read as a reference.
      std::size_t j = i + 1;
      if (IsNameChar(c)) {
        while (j < formula.size() && IsNameChar(formula[j])) ++j;
      }
      out.append(formula.substr(i, j - i));
      i = j;
      continue;
    }
    std::size_t end = i + firstLength;
    std::optional<RefPart> second;
    if (end < formula.size() && formula[end] == ':') {
      RefPart other;
      const std::size_t otherLength = ReadPart(formula, end + 1, other);
      if (otherLength > 0 && other.hasColumn == first.hasColumn && other.hasRow == first.hasRow) {
        second = other;
        end += 1 + otherLength;
      }
    }
    // A lone column ("A") or row ("1") is no reference, and neither is one followed by a name
    // character or "(" (LOG10(…), A1B, a sheet name such as "Q1!").
    const bool whole = first.hasColumn != first.hasRow;
    const bool followed = end < formula.size() && (IsNameChar(formula[end]) || formula[end] == '(' || formula[end] == '!');
    if ((whole && !second) || followed) {
      std::size_t j = i;
      while (j < formula.size() && (IsNameChar(formula[j]) || formula[j] == '$')) ++j;
      if (j == i) j = i + 1;
      out.append(formula.substr(i, j - i));
      i = j;
      continue;
    }
    bool inside = Move(first, rows, columns);
    if (second) inside = Move(*second, rows, columns) && inside;
    if (!inside) {
      out += "#REF!";
    } else {
      Append(out, first);
      if (second) {
        out += ':';
        Append(out, *second);
      }
    }
    i = end;
  }
  return out;
}

}  // namespace zavotrel::spreadsheet
