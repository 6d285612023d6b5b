#pragma once
#include <cstdint>
#include <string>

namespace zavotrel::conversion {

// Every byte still to be read from `in` to `out`, through a buffer; throws std::runtime_error
// "Cannot read <from>: …" or "Cannot write <to>: …" with the system's reason.
void CopyAll(int in, int out, const std::string& from, const std::string& to);

// Appends the file at `from` to the end of the file at `to`, but for the `skipLength` bytes from
// `skipAt` on; throws std::runtime_error with the system's reason.
void AppendFile(const std::string& from, const std::string& to, uint64_t skipAt = 0, uint64_t skipLength = 0);

}  // namespace zavotrel::conversion
