/*
 * Scrambles and unscrambles text byte by byte with a repeating key, calling yield before each
 * byte.
 */
#include "filelist/scramble.hpp"

namespace zavotrel::filelist {
namespace {

template <typename Combine>
std::string ApplyKey(std::string_view text, std::string_view key, const std::function<void()>& yield, Combine combine) {
  // An empty key leaves the text unchanged.
  if (key.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t p = 0;
  for (char c : text) {
    if (yield) yield();
    const int code = static_cast<unsigned char>(c);
    const int keyCode = static_cast<unsigned char>(key[p]);
    // The key position wraps, so a 3-byte key is applied as 0, 1, 2, 0, 1, 2.
    p = p + 1 == key.size() ? 0 : p + 1;
    result += static_cast<char>(combine(code, keyCode));
  }
  return result;
}

}  // namespace

std::string ScrambleText(std::string_view text, std::string_view key, const std::function<void()>& yield) {
  return ApplyKey(text, key, yield, [](int code, int keyCode) {
    const int v = code + keyCode;
    // A sum above 255 wraps by subtracting 255: byte 200 with key byte 100 gives 300, which is
    // stored as 45.
    return v > 255 ? v - 255 : v;
  });
}

std::string UnscrambleText(std::string_view text, std::string_view key, const std::function<void()>& yield) {
  return ApplyKey(text, key, yield, [](int code, int keyCode) {
    const int v = code - keyCode;
    // The reverse step: 45 minus 100 is -55, and adding 255 gives 200 again.
    return v <= 0 ? v + 255 : v;
  });
}

}  // namespace zavotrel::filelist
