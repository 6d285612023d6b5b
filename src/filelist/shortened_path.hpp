#pragma once
#include <string>

namespace zavotrel::filelist {

// A path too long to open is also too long to read in a message: its start and its end (the
// name) say where it is, joined by "…".
std::string ShortenedPath(const std::string& path);

}  // namespace zavotrel::filelist
