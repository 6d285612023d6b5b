#pragma once
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::cli {

// Where failures of scanning a folder given on the command line are reported.
inline constexpr const char* kFolderInputLocation = "Zavotrel2021/08/31.Cli.BuildInputList";

// The input file list from the command line's inputs, in the order given: a folder brings every
// file with `extension` in it and below it, by the same scan as the window's folder import;
// anything else is taken as a file (one that cannot be read is reported by the run).
std::vector<std::string> BuildInputList(const std::vector<std::string>& inputs, const std::string& extension,
                                        host::Host& host);

}  // namespace zavotrel::cli
