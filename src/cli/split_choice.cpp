/*
 * Turns --split text into an entry of the window's split list plus the sizes that entry would
 * otherwise ask for. It also checks, before a run, that an asking entry has its answers when
 * nobody can type them. Columns use entries 0 to 3 and rows 4 to 7; entries 3, 7 and 12 are the
 * ones that ask.
 */
#include "cli/split_choice.hpp"

#include <charconv>
#include <limits>

namespace zavotrel::cli {
namespace {

constexpr int16_t kFirstColumnEntry = 0;  // every 1, 2, 3, x columns: entries 0 to 3
constexpr int16_t kFirstRowEntry = 4;     // every 1, 2, 3, x rows: entries 4 to 7
constexpr int16_t kAskedColumnsEntry = 3;
constexpr int16_t kAskedRowsEntry = 7;
constexpr int16_t kEachCellEntry = 8;
constexpr int16_t kAskedBlockEntry = 12;

const char* const kSizeRange = "a whole number from 1 to 2147483647";

// Entries 0 to 2 and 4 to 6 cut by 1, 2 or 3; any other step goes to the entry that asks.
SplitChoice Lines(int16_t firstEntry, int32_t step, bool rows) {
  SplitChoice choice;
  // Steps 1 to 3 map directly: rows=2 gives entry 4 + 2 - 1 = 5. rows=7 instead gives entry 7 with
  // rows set to 7.
  if (step <= 3) {
    choice.option = static_cast<int16_t>(firstEntry + step - 1);
  } else {
    choice.option = static_cast<int16_t>(firstEntry + 3);
    (rows ? choice.rows : choice.columns) = step;
  }
  return choice;
}

}  // namespace

std::optional<int32_t> ParseSize(std::string_view text) {
  // The digits-only test refuses signs, spaces and "+5" before from_chars runs. from_chars then
  // fails on anything past 2147483647, and value < 1 refuses "0".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::variant<SplitChoice, std::string> ParseSplitSpec(std::string_view spec) {
  // Without '=', kind is the whole text and value stays empty. hasValue tells "rows" apart from
  // "rows="; the latter then fails ParseSize on the empty value.
  const auto equals = spec.find('=');
  const std::string_view kind = spec.substr(0, equals);
  const std::string_view value = equals == std::string_view::npos ? std::string_view() : spec.substr(equals + 1);
  const bool hasValue = equals != std::string_view::npos;

  if (kind == "cells" && !hasValue) return SplitChoice{kEachCellEntry, std::nullopt, std::nullopt};
  if ((kind == "columns" || kind == "rows") && hasValue) {
    const auto step = ParseSize(value);
    if (!step) return std::string(kind) + "=N needs N to be " + kSizeRange;
    return kind == "rows" ? Lines(kFirstRowEntry, *step, true) : Lines(kFirstColumnEntry, *step, false);
  }
  if (kind == "blocks" && hasValue) {
    const auto by = value.find('x');
    // Only the first 'x' separates the sizes, so "3x" and "x4" leave an empty side. "2x3x4" puts
    // "3x4" on the columns side, and ParseSize refuses both.
    const auto rows = by == std::string_view::npos ? std::nullopt : ParseSize(value.substr(0, by));
    const auto columns = by == std::string_view::npos ? std::nullopt : ParseSize(value.substr(by + 1));
    if (!rows || !columns) return std::string("blocks=RxC needs R rows and C columns, each ") + kSizeRange;
    // The list's fixed blocks: 1 × 2, 2 × 1, 2 × 2.
    if (*rows == 1 && *columns == 2) return SplitChoice{9, std::nullopt, std::nullopt};
    if (*rows == 2 && *columns == 1) return SplitChoice{10, std::nullopt, std::nullopt};
    if (*rows == 2 && *columns == 2) return SplitChoice{11, std::nullopt, std::nullopt};
    // Any other pair, such as 3x5, picks the asking entry 12 with both answers already filled in.
    return SplitChoice{kAskedBlockEntry, rows, columns};
  }
  return std::string("expected columns=N, rows=N, cells or blocks=RxC, not \"") + std::string(spec) + "\"";
}

bool AsksForRows(int16_t option) { return option == kAskedRowsEntry || option == kAskedBlockEntry; }
bool AsksForColumns(int16_t option) { return option == kAskedColumnsEntry || option == kAskedBlockEntry; }

std::string UnansweredQuestions(const SplitChoice& choice, bool interactive) {
  // On a terminal every missing answer can still be asked, so nothing is refused.
  if (interactive) return {};
  const bool rowsMissing = AsksForRows(choice.option) && !choice.rows;
  const bool columnsMissing = AsksForColumns(choice.option) && !choice.columns;
  if (!rowsMissing && !columnsMissing) return {};
  const std::string flags = rowsMissing && columnsMissing ? "--rows and --cols" : rowsMissing ? "--rows" : "--cols";
  return "--split-option " + std::to_string(choice.option) + " asks for the " +
         (rowsMissing && columnsMissing ? "rows and columns" : rowsMissing ? "rows" : "columns") +
         ", and standard input is not a terminal to answer on: give " + flags + ".";
}

}  // namespace zavotrel::cli
