#pragma once
#include <string>
#include <vector>

namespace zavotrel::cli {

// The input file list from the command line's inputs, in the order given: a folder brings every
// file with `extension` in it and below it, anything else is taken as a file (one that cannot be
// read is reported by the run).
std::vector<std::string> BuildInputList(const std::vector<std::string>& inputs, const std::string& extension);

}  // namespace zavotrel::cli
