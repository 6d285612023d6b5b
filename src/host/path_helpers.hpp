#pragma once
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace zavotrel::host {

// Small path and file helpers shared by the conversion, the split procedures and the list.
// The separator is "/".

// The text after the last "/"; the whole text when there is none.
std::string FileNameOf(std::string_view path);
// The text up to and including the last "/"; empty when there is none.
std::string FolderOf(std::string_view path);
// The text before the last dot; the name itself when it is empty, has no dot, or its last dot
// is its first character (".csv" stays ".csv").
std::string BaseNameOf(std::string_view name);
// Joins doubled separators left by gluing a folder and a name: each pair found left to right
// becomes one, in a single pass ("///" gives "//"). A path that starts with "/" keeps exactly
// one leading "/".
std::string CollapseBackslashes(std::string_view path);

// True only for a folder (symbolic links followed); false for a file, a missing path, an empty
// text or any error.
bool FolderExists(const std::string& path);

// Yields once, then removes the file, read-only or not. Never reports and never removes a folder.
void DeleteFileQuietly(Host& host, const std::string& path);

}  // namespace zavotrel::host
