#pragma once
#include <string>

namespace zavotrel::conversion {

// Appends the file at `from` to the end of the file at `to`; throws std::runtime_error with the
// system's reason.
void AppendFile(const std::string& from, const std::string& to);

}  // namespace zavotrel::conversion
