#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace zavotrel::testing {

// How a run of zavotrel-cli ended.
struct CliEnded {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// A test that runs the built zavotrel-cli as a process, without a terminal, in folders of its
// own: inputs in in/, workbooks in out/, TEMP pointing at temp/.
class CliProcessTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the command line with standard input from `stdinFile` (/dev/null when empty) and its
  // output and errors into files of the test's folder; with a file-size limit (ulimit -f) of
  // `fileSizeLimit` bytes when it is not 0.
  pid_t Start(const std::vector<std::string>& args, const std::string& stdinFile = "", rlim_t fileSizeLimit = 0);
  CliEnded Wait(pid_t pid);
  CliEnded Run(const std::vector<std::string>& args, const std::string& stdinFile = "") {
    return Wait(Start(args, stdinFile));
  }

  // Writes in/<name>, making the folders on the way.
  std::string Input(const std::string& name, const std::string& text);
  // A named pipe in/<name> whose writer the test holds open until it ends: a run that reads it
  // waits for more text until it is stopped, so an interrupt is certain to find it running.
  std::string EndlessInput(const std::string& name);
  std::string Out(const std::string& name = "") const { return dir_.File("out/" + name); }

  void TearDown() override;

  TempDir dir_;

 private:
  std::vector<int> heldPipes_;
};

}  // namespace zavotrel::testing
