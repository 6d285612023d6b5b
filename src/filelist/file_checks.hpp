#pragma once
#include <string>

namespace zavotrel::filelist {

// True for a regular file (a link to one counts) that the program may open for reading.
// Folders, devices, pipes, sockets and missing paths give false. Never throws.
bool FileCanBeOpened(const std::string& path) noexcept;
// The same test for `name` in the open folder `folderFd`: it reaches files whose whole path is
// longer than the system lets a path be.
bool FileCanBeOpenedIn(int folderFd, const std::string& name) noexcept;

// True for a regular file (a link to one counts), by a look at its attributes only: the file is
// not opened, so one that cannot be read still counts. Never throws.
bool IsRegularFile(const std::string& path) noexcept;

// Why the regular file at path cannot be opened for reading (the system's words), or an empty
// text when it can. Never throws.
std::string WhyFileCannotBeOpened(const std::string& path);

// True when the path can be examined at all (its modification time can be read). An empty path
// gives false. Never throws.
bool PathExists(const std::string& path) noexcept;

}  // namespace zavotrel::filelist
