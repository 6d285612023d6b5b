/*
 * Shortens a path longer than 223 bytes to its first 60 bytes and last 160, joined by an ellipsis,
 * with each cut moved to a UTF-8 sequence boundary.
 */
#include "filelist/shortened_path.hpp"

namespace zavotrel::filelist {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ShortenedPath(const std::string& path) {
  constexpr std::size_t kHead = 60, kTail = 160;
  // At 223 bytes or fewer, cutting would save little once the three-byte ellipsis is added.
  if (path.size() <= kHead + kTail + 3) return path;
  std::size_t head = kHead, tail = path.size() - kTail;
  // Cut between UTF-8 sequences, never inside one.
  while (head > 0 && IsContinuationByte(path[head])) --head;
  while (tail < path.size() && IsContinuationByte(path[tail])) ++tail;
  return path.substr(0, head) + "\u2026" + path.substr(tail);
}

}  // namespace zavotrel::filelist
