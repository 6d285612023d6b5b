#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zavotrel::spreadsheet {

// Append-only storage for the texts of cells. Cells refer to a text by its 32-bit index; the
// bytes live in large blocks so that a million short texts cost a million small records and a
// few allocations. Stores are shared between sheets (a paste adopts the source's store), so a
// text, once added, never moves or changes.
class TextStore {
 public:
  TextStore();
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // Adds a text and returns its index.
  uint32_t Add(std::string_view text);
  // Returns the index of an equal text added through Intern before, or adds it.
  uint32_t Intern(std::string_view text);

  std::string_view Get(uint32_t index) const {
    const Entry& e = entries_[index];
    return {blocks_[e.block].get() + e.offset, e.length};
  }
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t block;
    uint32_t offset;
    uint32_t length;
  };
  char* Reserve(std::size_t length, Entry& entry);
  void GrowIndex();

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0;
  std::size_t blockCapacity_ = 0;
  uint32_t currentBlock_ = 0;
  std::vector<Entry> entries_;
  // Open-addressing table used by Intern only; a slot keeps the text's hash beside its entry so
  // that most mismatches are rejected without reading the text.
  struct Slot {
    uint32_t entryPlusOne;  // 0 = free
    uint32_t hash;
  };
  std::vector<Slot> index_;
  std::size_t interned_ = 0;
};

}  // namespace zavotrel::spreadsheet
