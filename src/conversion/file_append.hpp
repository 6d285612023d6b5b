#pragma once
#include <string>

namespace zavotrel::conversion {

// Every byte still to be read from `in` to `out`, through a buffer; throws std::runtime_error
// "Cannot read <from>: …" or "Cannot write <to>: …" with the system's reason.
void CopyAll(int in, int out, const std::string& from, const std::string& to);

// Appends the file at `from` to the end of the file at `to`; throws std::runtime_error with the
// system's reason.
void AppendFile(const std::string& from, const std::string& to);

}  // namespace zavotrel::conversion
