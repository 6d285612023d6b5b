/*
 * Writes each fuzz input into one temporary file that is created on the first call and rewritten
 * in place for every later input, so the suffix only counts on that first call. The returned
 * reference stays valid because path lives for the whole process, and RemoveInputFile unlinks the
 * file at exit.
 */
#include "fuzz_input_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zavotrel::fuzz {
namespace {

std::string path;
int descriptor = -1;

void RemoveInputFile() {
  if (!path.empty()) unlink(path.c_str());
}

}  // namespace

const std::string& WriteInputFile(const uint8_t* data, std::size_t size, const char* suffix) {
  if (descriptor < 0) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/zavotrel-fuzz-XXXXXX" + suffix;
    descriptor = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
    if (descriptor < 0) {
      std::perror("mkstemps");
      std::abort();
    }
    path = pattern;
    std::atexit(RemoveInputFile);
  }
  // Truncating first matters: without it, a shorter input would leave the previous input's tail in
  // the file after pwrite.
  if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) {
    std::perror("writing the fuzz input");
    std::abort();
  }
  return path;
}

}  // namespace zavotrel::fuzz
