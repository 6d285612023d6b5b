#pragma once
#include <string_view>

namespace zavotrel::filelist {

// True when a name holds a character the folder scan will not enter: a control character
// (below 32 or 127 to 159) or "?". Malformed UTF-8 counts as odd. Letters of any script pass;
// an empty name is not odd.
bool NameHasOddCharacters(std::string_view name);

// True when a path holds a control character or malformed UTF-8 ("?" is allowed in a path).
bool PathHasControlCharacters(std::string_view path);

}  // namespace zavotrel::filelist
