#pragma once
#include <string>

namespace zavotrel::filelist {

// File attribute bits as the folder scan compares them. On Linux they are derived: hidden is a
// name starting with ".", read-only is "owner cannot write", archive is every regular file,
// reparse point is a symbolic link, and system is never set.
inline constexpr int kAttributeReadOnly = 1;
inline constexpr int kAttributeHidden = 2;
inline constexpr int kAttributeSystem = 4;
inline constexpr int kAttributeDirectory = 16;
inline constexpr int kAttributeArchive = 32;
inline constexpr int kAttributeReparsePoint = 1024;

// Whole values the scan skips: a hidden file that is nothing else (34), and a hidden system
// folder with or without the reparse bit (22, 1046; these never occur here since system is
// never set, so hidden folders are entered).
inline constexpr int kSkippedFileAttributes = kAttributeHidden | kAttributeArchive;
inline constexpr int kSkippedFolderAttributes = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
inline constexpr int kSkippedLinkedFolderAttributes = kSkippedFolderAttributes | kAttributeReparsePoint;

// The sum of the attribute bits of path (a trailing "/" is allowed). A symbolic link is followed
// for the type and permission bits; a dangling one has only its reparse and name bits.
// Throws std::system_error when the path cannot be examined.
int FileAttributes(const std::string& path);

// The last name of a path, ignoring trailing "/": "/a/b/" gives "b", "/" gives "".
std::string LastName(const std::string& path);

// "/" (or only slashes) is the one root; it is always entered by the scan.
bool IsDriveRoot(const std::string& path);

}  // namespace zavotrel::filelist
