#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace zavotrel::filelist {

inline constexpr std::string_view kScrambleKey = "brindlex";

// Adds the key's byte codes, cycling through the key, to the text's bytes (UTF-8 for a text),
// wrapping sums above 255 by 255, not 256: codes 1-255 stay in 1-255. yield runs once per byte,
// when given. An empty key leaves the text as it is.
std::string ScrambleText(std::string_view text, std::string_view key, const std::function<void()>& yield = {});

// The reverse: subtracts, and a result of 0 or less gains 255. Undoes ScrambleText for any text
// of bytes 1-255; any other input still gives bytes, never a failure.
std::string UnscrambleText(std::string_view text, std::string_view key, const std::function<void()>& yield = {});

}  // namespace zavotrel::filelist
