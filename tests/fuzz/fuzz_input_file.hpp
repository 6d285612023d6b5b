#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zavotrel::fuzz {

// The readers take a path, so each input is written to one private temporary file, reused for
// every run of the process and removed at its end.
const std::string& WriteInputFile(const uint8_t* data, std::size_t size, const char* suffix);

}  // namespace zavotrel::fuzz
