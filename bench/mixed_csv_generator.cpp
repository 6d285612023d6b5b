/*
 * Writes a synthetic CSV whose columns cycle through ten kinds of field: ids, names, quoted text
 * with doubled quotes and line breaks, amounts, dates, zero-padded codes, booleans, mostly empty
 * notes, percentages and currency. Every value comes from a splitmix64 generator seeded from the
 * shape, so one seed always gives the same bytes. The decimalComma flag switches the separator to
 * ';', decimals to ',' and dates to day first. Rows go into a string buffer that is written out in
 * chunks of about 1 MiB.
 */
#include "mixed_csv_generator.hpp"

#include <array>
#include <string>
#include <string_view>

namespace zavotrel::bench {
namespace {

// splitmix64: tiny, fast and the same on every platform and library, unlike the std
// distributions, so a seed always gives the same file.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A modulo of the 64-bit value; n must not be 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  // Chance(30) holds when the draw is one of 0 to 29.
  bool Chance(uint32_t percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

constexpr std::array<std::string_view, 16> kFirstNames = {
    "John", "Mary", "Ahmed", "Li", "Sofia", "Lukas", "Emma", "Noah",
    "Zoë", "José", "Priya", "Olga", "Kenji", "Fatima", "Liam", "Ana"};
constexpr std::array<std::string_view, 16> kLastNames = {
    "Smith", "Garcia", "Müller", "Chen", "Rossi", "Novak", "Kowalski", "Silva",
    "Brown", "Dubois", "Jensen", "Tanaka", "Okafor", "Ivanova", "Khan", "Moreau"};
constexpr std::array<std::string_view, 8> kNicknames = {"JJ", "Doc", "Ace", "Red", "Kit", "Max", "Bo", "Sam"};
constexpr std::array<std::string_view, 6> kNotes = {"urgent", "review", "ok", "call back", "paid", "hold"};
constexpr std::array<std::string_view, 10> kHeaders = {"id",   "name", "comment", "amount", "date",
                                                        "code", "active", "note", "rate", "price"};

void AppendNumber(std::string& out, uint64_t value) { out += std::to_string(value); }

void AppendPadded(std::string& out, uint64_t value, int width) {
  std::string digits = std::to_string(value);
  // Values wider than width are not cut: 12345 padded to 3 stays "12345".
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Whole units and two decimals: 1234.56, 12.50, 0.05; with the decimal comma 1.234,56.
void AppendCents(std::string& out, uint64_t cents, bool decimalComma) {
  const uint64_t units = cents / 100;
  // 123456 cents gives "1.234,56" with the decimal comma and "1234.56" without; below 1000 units
  // no group separator is written.
  if (decimalComma && units >= 1000) {
    AppendNumber(out, units / 1000);
    out += '.';
    AppendPadded(out, units % 1000, 3);
  } else {
    AppendNumber(out, units);
  }
  out += decimalComma ? ',' : '.';
  AppendPadded(out, cents % 100, 2);
}

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm): 2020-01-05, or 05.01.2020.
void AppendDate(std::string& out, int64_t days, bool dayFirst) {
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2);
  // The same comma flag that picks ';' and ',' also picks the day-first form.
  if (dayFirst) {
    AppendPadded(out, day, 2);
    out += '.';
    AppendPadded(out, month, 2);
    out += '.';
    AppendPadded(out, year, 4);
    return;
  }
  AppendPadded(out, year, 4);
  out += '-';
  AppendPadded(out, month, 2);
  out += '-';
  AppendPadded(out, day, 2);
}

void AppendField(std::string& out, uint32_t kind, uint64_t record, Random& random, bool comma) {
  switch (kind) {
    case 0:  // id
      AppendNumber(out, record);
      break;
    case 1:  // name
      out += kFirstNames[random.Below(kFirstNames.size())];
      out += ' ';
      out += kLastNames[random.Below(kLastNames.size())];
      break;
    // Doubling a quote inside a quoted field escapes it, and the whole field stays inside one pair
    // of quotes.
    case 2: {  // quoted text: "Smith, John ""JJ""", now and then across two lines
      out += '"';
      out += kLastNames[random.Below(kLastNames.size())];
      out += ", ";
      out += kFirstNames[random.Below(kFirstNames.size())];
      if (random.Chance(50)) {
        out += " \"\"";
        out += kNicknames[random.Below(kNicknames.size())];
        out += "\"\"";
      }
      // In 2% of these fields the record spans two physical lines.
      if (random.Chance(2)) out += "\nsee next line";
      out += '"';
      break;
    }
    case 3:  // decimal, mostly small
      AppendCents(out, random.Chance(70) ? random.Below(10000) : random.Below(1000000), comma);
      break;
    case 4:  // date in 2020 to 2025
      // Adds up to 6 * 365 = 2190 days to the starting day.
      AppendDate(out, 18262 + random.Below(6 * 365), comma);
      break;
    case 5:  // code with at least one leading zero: 00123, 04711
      // Below(10000) has at most four digits, so padding to five always leaves a leading zero: 123
      // becomes "00123".
      AppendPadded(out, random.Below(10000), 5);
      break;
    case 6:
      out += random.Chance(50) ? "TRUE" : "FALSE";
      break;
    case 7:  // mostly empty
      if (random.Chance(30)) out += kNotes[random.Below(kNotes.size())];
      break;
    case 8:  // percentage: 7% or 12.5%
      AppendNumber(out, random.Below(100));
      if (random.Chance(40)) {
        out += comma ? ',' : '.';
        AppendNumber(out, 1 + random.Below(9));
      }
      out += '%';
      break;
    case 9:  // currency: $12.50, or 12,50 €
      if (!comma) out += '$';
      AppendCents(out, random.Below(100000), comma);
      if (comma) out += " \xE2\x82\xAC";
      break;
  }
}

}  // namespace

bool WriteMixedCsv(const MixedCsvShape& shape, std::FILE* out) {
  Random random(shape.seed);
  std::string buffer;
  buffer.reserve(1 << 20);
  auto flush = [&] {
    const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    buffer.clear();
    return ok;
  };
  // Record 0 is the header line, so shape.rows counts it; data ids start at 1.
  for (uint64_t record = 0; record < shape.rows; ++record) {
    for (uint32_t column = 0; column < shape.columns; ++column) {
      if (column > 0) buffer += shape.decimalComma ? ';' : ',';
      // Column 12 has kind 2, so its values are quoted text.
      const uint32_t kind = column % kHeaders.size();
      if (record == 0) {
        buffer += kHeaders[kind];
        // Headers repeat with a number once the ten kinds are used up: column 10 is "id2" and
        // column 12 "comment2".
        if (column >= kHeaders.size()) AppendNumber(buffer, column / kHeaders.size() + 1);
      } else {
        AppendField(buffer, kind, record, random, shape.decimalComma);
      }
    }
    buffer += "\r\n";
    // Flushes once the buffer nears its reserved 1 MiB, keeping writes large; a failed write stops
    // at once.
    if (buffer.size() >= (1 << 20) - 4096 && !flush()) return false;
  }
  // Also writes the last partial buffer, and fails if stdio cannot pass its data on.
  return flush() && std::fflush(out) == 0;
}

}  // namespace zavotrel::bench
