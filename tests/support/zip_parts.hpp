#pragma once
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

namespace zavotrel::testing {

// A package built by hand, part by part, so each case shows exactly the XML it is about.
struct ZipPart {
  std::string name;
  std::string data;
};

// level: -1 zlib's default, 0 stored, 9 best.
inline void WriteZip(const std::string& path, const std::vector<ZipPart>& parts, int level = -1) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const ZipPart& part : parts) {
    zip_source_t* source = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             level < 0 ? 0 : static_cast<zip_uint32_t>(level));
  }
  ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace zavotrel::testing
