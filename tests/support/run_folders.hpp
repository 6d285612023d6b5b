#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_environment.hpp"
#include "support/test_support.hpp"

namespace zavotrel::testing {

// The fixture of tests that run conversions: a fresh folder with in/ for the inputs, out/ for
// the workbooks and temp/ as TEMP, where the run's private files go; at the end none of those
// may be left, however the run went.
class RunFolders : public ::testing::Test {
 protected:
  RunFolders() {
    for (const char* folder : {"in", "out", "temp"}) std::filesystem::create_directory(dir_.Path() / folder);
  }
  void TearDown() override { EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty()); }

  // Writes an input file (and the folders it needs) under in/.
  std::string Input(const std::string& name, const std::string& text) {
    const std::string path = dir_.File("in/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, text);
    return path;
  }
  std::string Out(const std::string& name) const { return dir_.File("out/" + name); }
  std::vector<std::string> Written() const { return ListFolder(dir_.Path() / "out"); }

  TempDir dir_;

 private:
  ScopedEnvironment temp_{"TEMP", dir_.File("temp")};
};

}  // namespace zavotrel::testing
