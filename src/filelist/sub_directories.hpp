#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::filelist {

// The folder scan reports its failures under this location, its own historic project name.
inline constexpr const char* kSubDirectoriesLocation = "Tamsquill2021/08/31.AddFolder.GetSubDirectories2016";

// Linux's own limits stand in for the old 260-character ones: a folder path (with its trailing
// "/") must be shorter than PATH_MAX to be entered, a folder name shorter than NAME_MAX + 1.
inline constexpr std::size_t kFolderPathLimit = 4096;
inline constexpr std::size_t kFolderNameLimit = 256;

// Extends folders (each ending in "/") in place with every folder below them, level by level:
// all subfolders of all given folders, then all of theirs, and so on; under one parent in
// natural order of their names ("sub2" before "sub10"), never the directory's own order. Without
// recurse only the first level is added.
//
// A subfolder whose path would be longer than the system allows is reported (its files cannot be
// reached by path), not entered. A given folder that cannot be read (permission denied, or gone) is removed from folders: the
// first entry with exactly its text. Hidden folders are entered. Links to folders are followed,
// but a folder already on the path being walked (same device and inode) is not entered again, so
// link loops end. Names with control characters or "?" are not entered. Other failures are shown
// as ErrorReports through the host, and the scan goes on. Yields through the host once per
// folder examined, per subfolder name read and per folder appended.
void GetSubDirectories2016(std::vector<std::string>& folders, bool recurse, host::Host& host);

// What the report says of a folder that cannot be read: its files are left out.
std::string UnreadableFolderMessage(const std::string& folder, const std::string& why);

// What the report says of a folder too deep to be entered.
std::string TooDeepFolderMessage(const std::string& folder);

}  // namespace zavotrel::filelist
