#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// Office Open XML writes characters that XML cannot carry (control characters, lone surrogates)
// as _xHHHH_, a UTF-16 code unit in hex; _x005F_ escapes the underscore that would otherwise
// start such an escape. Appends `text` to `out` with the escapes turned back into characters
// (UTF-8; a surrogate that is not part of a pair becomes U+FFFD).
void AppendOoxmlUnescaped(std::string_view text, std::string& out);
// True when `text` may hold an escape, so that the copy can be skipped otherwise.
bool MayHoldOoxmlEscape(std::string_view text);

}  // namespace zavotrel::spreadsheet
