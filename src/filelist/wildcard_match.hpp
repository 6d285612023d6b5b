#pragma once
#include <string_view>

namespace zavotrel::filelist {

// Directory-search wildcard matching of one file name: "*" any run of characters, "?" one
// character, letters compared without regard to case. As on the platform the program came
// from, a pattern ending in ".*" also matches names without that dot, so "*.*" matches every
// name and "a.*" matches "a". A "/" in the pattern never matches (names hold none).
bool WildcardMatches(std::string_view pattern, std::string_view name);

}  // namespace zavotrel::filelist
