#pragma once
#include <optional>
#include <string>

#include "filelist/input_file_list.hpp"

namespace zavotrel::filelist {

// Drag-to-reorder: the dragged entry and the one under the pointer exchange their texts, unless
// the texts are equal (a path never moves past its twin). True when they were exchanged.
bool ExchangeEntryTexts(std::string& dragged, std::string& target);

// Double-click or Delete: removes the selected entry (1-based) unless the window is busy, the
// list is empty or nothing valid is selected. True when an entry was removed.
bool RemoveSelectedUnlessBusy(InputFileList& list, std::optional<int> selected, bool busy);

// "Clear List": empties the list unless the window is busy. True when it was cleared.
bool ClearUnlessBusy(InputFileList& list, bool busy);

}  // namespace zavotrel::filelist
