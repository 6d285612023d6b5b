#pragma once
#include <string>
#include <vector>

namespace zavotrel::conversion {

// Puts what a run wrote into `folders` on the disk: each file system once (syncfs), then each
// folder itself, so that the names the workbooks were renamed to survive a power loss too. Once
// per run rather than once per workbook: a split writes thousands of pieces a second, and a
// flush of each would cost more than writing it. Throws std::runtime_error naming the folder
// when the flush reports a write that did not reach the disk.
void FlushToDisk(const std::vector<std::string>& folders);

}  // namespace zavotrel::conversion
