#include "spreadsheet/model/text_store.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "spreadsheet/model/text_hash.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr std::size_t kMaxBlockSize = std::size_t{1} << 22;

}  // namespace

TextStore::TextStore() = default;
TextStore::~TextStore() = default;

char* TextStore::Reserve(std::size_t length, Entry& entry) {
  if (entries_.size() >= UINT32_MAX) throw std::length_error("too many texts in one sheet");
  if (length > kMaxBlockSize / 4) {
    // A long text gets a block of its own; the shared block keeps filling.
    blocks_.push_back(std::unique_ptr<char[]>(new char[length]));
    entry = {static_cast<uint32_t>(blocks_.size() - 1), 0, static_cast<uint32_t>(length)};
    return blocks_.back().get();
  }
  if (blocks_.empty() || blockCapacity_ - blockUsed_ < length) {
    // Blocks grow from small to large so that a store holding a few texts stays small; a new
    // block always holds the text that asked for it.
    blockCapacity_ = std::min(kMaxBlockSize, std::max<std::size_t>({4096, blockCapacity_ * 2, length}));
    blocks_.push_back(std::unique_ptr<char[]>(new char[blockCapacity_]));
    currentBlock_ = static_cast<uint32_t>(blocks_.size() - 1);
    blockUsed_ = 0;
  }
  entry = {currentBlock_, static_cast<uint32_t>(blockUsed_), static_cast<uint32_t>(length)};
  blockUsed_ += length;
  return blocks_[currentBlock_].get() + entry.offset;
}

uint32_t TextStore::Add(std::string_view text) {
  Entry entry{};
  char* dest = Reserve(text.size(), entry);
  if (!text.empty()) std::memcpy(dest, text.data(), text.size());
  entries_.push_back(entry);
  return static_cast<uint32_t>(entries_.size() - 1);
}

void TextStore::GrowIndex() {
  std::vector<Slot> old = std::move(index_);
  index_.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, 0});
  const std::size_t mask = index_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entryPlusOne == 0) continue;
    std::size_t i = slot.hash & mask;
    while (index_[i].entryPlusOne != 0) i = (i + 1) & mask;
    index_[i] = slot;
  }
}

uint32_t TextStore::Intern(std::string_view text) {
  // Kept at most half full: linear probing stays short.
  if ((interned_ + 1) * 2 > index_.size()) GrowIndex();
  const std::size_t mask = index_.size() - 1;
  const uint32_t hash = static_cast<uint32_t>(HashText(text) >> 32);
  std::size_t i = hash & mask;
  while (index_[i].entryPlusOne != 0) {
    if (index_[i].hash == hash && Get(index_[i].entryPlusOne - 1) == text) return index_[i].entryPlusOne - 1;
    i = (i + 1) & mask;
  }
  const uint32_t added = Add(text);
  index_[i] = Slot{added + 1, hash};
  ++interned_;
  return added;
}

}  // namespace zavotrel::spreadsheet
