#pragma once
#include <zip.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace zavotrel::testing {

// One part of a written package, read with libzip; empty optional when the part is missing.
inline std::optional<std::string> ReadPart(const std::string& xlsxPath, const std::string& part) {
  int error = 0;
  zip_t* archive = zip_open(xlsxPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) throw std::runtime_error("libzip cannot open " + xlsxPath);
  std::optional<std::string> bytes;
  zip_stat_t stat;
  if (zip_stat(archive, part.c_str(), 0, &stat) == 0) {
    bytes.emplace(stat.size, '\0');
    zip_file_t* file = zip_fopen(archive, part.c_str(), 0);
    const zip_int64_t read = file ? zip_fread(file, bytes->data(), bytes->size()) : -1;
    if (file) zip_fclose(file);
    if (read != static_cast<zip_int64_t>(stat.size)) bytes.reset();
  }
  zip_discard(archive);
  return bytes;
}

}  // namespace zavotrel::testing
