#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zavotrel::spreadsheet {

// A quick hash of a cell text for lookup tables: FNV-1a over 8-byte words, mixed at the end.
inline uint64_t HashText(std::string_view text) {
  uint64_t h = 1469598103934665603ull ^ text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 29;
  }
  for (; i < text.size(); ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
  h ^= h >> 32;
  return h * 0x9E3779B97F4A7C15ull;
}

}  // namespace zavotrel::spreadsheet
