#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zavotrel::cli {

// How the command line cuts each file in one-to-many mode: an entry of the window's split list
// (0 to 12) and the answers its questions get.
struct SplitChoice {
  int16_t option = -1;             // -1: no split, the intermediate is removed uncut
  std::optional<int32_t> rows;     // answers "Split at every x number of rows:" and "Enter no of rows:"
  std::optional<int32_t> columns;  // answers "Split at every x number of columns:" and "Enter no of columns:"
};

// "columns=N", "rows=N", "cells" or "blocks=RxC" with N, R, C from 1 to 2,147,483,647, as the
// entry that does it: sizes the list has an entry for pick that entry (columns=2 is entry 1),
// any other size picks the entry that asks and answers its question (columns=7 is entry 3
// answered with 7). Gives the reason when the text is not such a split.
std::variant<SplitChoice, std::string> ParseSplitSpec(std::string_view spec);

// A whole size from 1 to 2,147,483,647 in plain decimal digits; nothing otherwise.
std::optional<int32_t> ParseSize(std::string_view text);

// Whether entry `option` asks for rows (entries 7 and 12) or for columns (3 and 12).
bool AsksForRows(int16_t option);
bool AsksForColumns(int16_t option);

// The usage error for a split whose questions no one could answer (standard input is not a
// terminal and the answers were not given); empty when every question has its answer or can be
// asked.
std::string UnansweredQuestions(const SplitChoice& choice, bool interactive);

}  // namespace zavotrel::cli
