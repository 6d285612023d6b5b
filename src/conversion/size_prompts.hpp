#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace zavotrel::conversion {

// The questions that ask the user for a split size.
inline constexpr std::string_view kRowStepPrompt = "Split at every x number of rows:";
inline constexpr std::string_view kColumnStepPrompt = "Split at every x number of columns:";
inline constexpr std::string_view kStepDefault = "3";
inline constexpr std::string_view kBlockRowsPrompt = "Enter no of rows:";
inline constexpr std::string_view kBlockRowsTitle = "Input No Of Rows";
inline constexpr std::string_view kBlockColumnsPrompt = "Enter no of columns:";
inline constexpr std::string_view kBlockColumnsTitle = "Input No Of Columns";
inline constexpr std::string_view kBlockDefault = "1";

// The number an answer starts with, read the way the plain text-to-number conversion of the
// original platform reads it: blanks, tabs and line feeds anywhere are skipped, then the longest
// leading sign, digits, decimal point (always ".") and exponent that form a number are taken.
// Text that starts with no number, an empty text and a cancelled box (nothing) read as 0. A
// number too large for a double reads as an infinity.
double ReadLeadingNumber(std::optional<std::string_view> answer);

// The size a number gives: rounded to the nearest whole number, halves to the even neighbour
// (2.5 gives 2, 3.5 gives 4); nothing unless that is from 1 to 2,147,483,647.
std::optional<int32_t> WholeSizeFrom(double number);

// Why `answer` gives no size, in a sentence for the question asked again; nothing when it gives
// one.
std::optional<std::string> SizeRefusal(std::string_view answer);

// Asks with an input box until the answer gives a size (see WholeSizeFrom); each question after
// the first says first why the answer before was refused. Cancelling the box declines: nothing,
// and no further question. An input box that cannot be shown throws, and the
// question ends with it.
std::optional<int32_t> AskSize(host::Host& host, host::SizeAxis axis, std::string_view prompt, std::string_view title,
                               std::string_view defaultAnswer);

}  // namespace zavotrel::conversion
