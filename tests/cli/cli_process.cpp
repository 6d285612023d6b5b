/*
 * Runs the built command line as a child process for the tests. Start forks, points standard
 * input, output and errors at files in the test's folder, can cap the file size, and execs the
 * program with TEMP replaced. Wait reaps the child and reads both output files back. SetUp makes
 * the in, out and temp folders that Input, EndlessInput and the TEMP entry rely on, and TearDown
 * closes the pipe ends that EndlessInput held open. Each Start truncates the shared stdout and
 * stderr files, so each child's Wait must come before the next Start.
 */
#include "cli/cli_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

extern char** environ;

namespace zavotrel::testing {

void CliProcessTest::SetUp() {
  for (const char* folder : {"in", "out", "temp"}) std::filesystem::create_directory(dir_.Path() / folder);
}

pid_t CliProcessTest::Start(const std::vector<std::string>& args, const std::string& stdinFile, rlim_t fileSizeLimit) {
  std::vector<std::string> env;
  // Every inherited TEMP entry is dropped, so the one added next is the only TEMP the child sees.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("TEMP=", 0) != 0) env.emplace_back(*e);
  env.push_back("TEMP=" + dir_.File("temp"));
  // These char pointers borrow from args and env, so both vectors must stay alive until execve.
  // Both lists end with the null that execve requires.
  std::vector<char*> argv{const_cast<char*>(ZAVOTREL_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string in = stdinFile.empty() ? "/dev/null" : stdinFile;
  const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(in.c_str(), O_RDONLY), 0);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    // A limit of 0 means no limit. Otherwise the soft and hard limits are set to the same byte
    // count, so the child cannot raise it.
    if (fileSizeLimit != 0) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // As a shell leaves it: the signal's default action, which ends the process.
      ::signal(SIGXFSZ, SIG_DFL);
    }
    ::execve(ZAVOTREL_CLI, argv.data(), envp.data());
    ::_exit(127);
  }
  EXPECT_GT(child, 0);
  return child;
}

CliEnded CliProcessTest::Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A run ended by a signal reports 128 plus its number: SIGINT (2) gives 130, as a shell shows
  // it. A normal exit reports its own status.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(dir_.File("stdout")),
          ReadFile(dir_.File("stderr"))};
}

void CliProcessTest::TearDown() {
  for (int fd : heldPipes_) ::close(fd);
}

std::string CliProcessTest::EndlessInput(const std::string& name) {
  const std::string path = dir_.File("in/" + name);
  // EXPECT only records a failure and goes on, so a failed mkfifo still returns the path and the
  // run then meets a missing input.
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Read and write: the open does not wait for a reader, and the pipe never reports its end.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  heldPipes_.push_back(fd);
  return path;
}

std::string CliProcessTest::Input(const std::string& name, const std::string& text) {
  const std::string path = dir_.File("in/" + name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFile(path, text);
  return path;
}

}  // namespace zavotrel::testing
