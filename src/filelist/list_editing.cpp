#include "filelist/list_editing.hpp"

#include <utility>

namespace zavotrel::filelist {

bool ExchangeEntryTexts(std::string& dragged, std::string& target) {
  if (dragged == target) return false;
  std::swap(dragged, target);
  return true;
}

bool RemoveSelectedUnlessBusy(InputFileList& list, std::optional<int> selected, bool busy) {
  // A conversion reads the list while it runs; it may grow then, but never shrink.
  if (busy || !selected || *selected < 1 || *selected > list.Count()) return false;
  list.Remove(*selected);
  return true;
}

bool ClearUnlessBusy(InputFileList& list, bool busy) {
  if (busy) return false;
  list.Clear();
  return true;
}

}  // namespace zavotrel::filelist
