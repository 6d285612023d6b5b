#pragma once
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::filelist {

// Where the scan's own failures are reported when the window's folder import runs it.
inline constexpr const char* kFolderImportLocation = "Zavotrel2021/08/31.Form1.PushButton4_Click";

// Paths of every file in folder and in all folders below it (level by level, see
// GetSubDirectories2016) whose name matches "*." + extension, ready to append to the input list
// in order. "*" takes every file; letter case does not matter. Names starting with "~" (office
// lock and backup files) and plain hidden files (attribute value 34) are left out; a read-only
// hidden file is kept. Within a folder, files come in natural order of their names. Failures are
// shown as ErrorReports under location and the scan goes on; so is every matching file that
// cannot be read or whose path is longer than the system allows, and every folder that cannot be
// read or is too deep to be entered.
// The window's folder import, its folder drop and the command line all use this.
std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& extension,
                                            host::Host& host,
                                            const std::string& location = kFolderImportLocation);

// What the report says of a file in a scanned folder that cannot be read.
std::string UnreadableFileMessage(const std::string& path, const std::string& why);

// What the report says of a file whose path is too long to open.
std::string TooLongPathMessage(const std::string& path);

}  // namespace zavotrel::filelist
