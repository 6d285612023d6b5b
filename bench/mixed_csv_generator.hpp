#pragma once
#include <cstdint>
#include <cstdio>

namespace zavotrel::bench {

// How the generated table looks.
struct MixedCsvShape {
  uint64_t rows = 100000;  // records, the header included
  uint32_t columns = 10;   // wider tables repeat the ten column kinds
  uint64_t seed = 1;
  // As a program set to a European locale writes it: semicolons, 1.234,56, 05.01.2020, 12,5%,
  // 12,50 €. The same values as without it.
  bool decimalComma = false;
};

// Writes a CSV of mixed columns, the kinds a real export holds: increasing ids, names, quoted
// text with separators, doubled quotes and (in a small share of rows) a line break, decimals,
// ISO dates, codes with leading zeros, TRUE/FALSE, a sparse column of empty fields, percentages
// and currency, in either number convention. Records end with CR LF. The same shape and seed always give the same bytes.
// Returns false when writing fails.
bool WriteMixedCsv(const MixedCsvShape& shape, std::FILE* out);

}  // namespace zavotrel::bench
