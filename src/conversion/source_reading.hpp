#pragma once
#include <string>

#include "host/host.hpp"

namespace zavotrel::conversion {

// Opens an input for reading without waiting: a named pipe with no writer yet would otherwise
// block the open itself, where nothing (not even Ctrl+C) could end the wait. Throws
// std::runtime_error naming the path when it cannot be opened or is not a file or a pipe (a
// folder, a device such as /dev/zero that would never end, a socket).
int OpenSourceForReading(const std::string& path);

// The whole content of `fd`, opened by OpenSourceForReading. A regular file is read in one go;
// a pipe or device is waited on in short slices with the Host's yield between them, so that the
// window stays alive and a stop request ends the wait. Throws std::runtime_error naming the path.
std::string ReadSourceBytes(host::Host& host, int fd, const std::string& path);

}  // namespace zavotrel::conversion
