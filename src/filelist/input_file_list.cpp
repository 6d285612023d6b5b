/*
 * Implements MemoryFileList's checked removal and a membership test that works on any
 * InputFileList through its 1-based Entry calls.
 */
#include "filelist/input_file_list.hpp"

#include <stdexcept>

namespace zavotrel::filelist {

void MemoryFileList::Remove(int position) {
  // Valid positions run from 1 to Count(), and the vector index is position - 1.
  if (position < 1 || position > Count()) throw std::out_of_range("no list entry " + std::to_string(position));
  entries_.erase(entries_.begin() + (position - 1));
}

bool ListContainsPath(const InputFileList& list, const std::string& path) {
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    if (list.Entry(i) == path) return true;
  }
  return false;
}

}  // namespace zavotrel::filelist
