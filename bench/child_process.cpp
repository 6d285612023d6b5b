/*
 * Runs a program as a forked child whose standard output and error share one pipe, then takes wall
 * time, CPU time and peak memory for that child alone from wait4. The captured text is searched
 * afterwards by OutputText and OutputValue, so a measured program reports its own figures as
 * "key=value" lines it prints.
 */
#include "child_process.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace zavotrel::bench {

ChildRun RunChild(const std::vector<std::string>& argv) {
  ChildRun run;
  std::vector<char*> args;
  // execv wants a null-terminated array of char pointers; the strings stay owned by argv for the
  // whole call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    run.output = "pipe failed";
    return run;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    run.output = "fork failed";
    return run;
  }
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // execv only returns on failure; exit code 127 marks that, so a program that itself exits with
    // 127 also counts as not started.
    execv(args[0], args.data());
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 once the child exits, and draining the pipe
  // before waiting keeps a child with more output than the pipe holds from blocking.
  close(pipeEnds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got > 0) {
      run.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);

  int status = 0;
  struct rusage usage {};
  // Retried on EINTR; usage is filled for this child only.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec / 1e6;
  run.peakRssKb = usage.ru_maxrss;
  if (!run.started) run.output += "could not start " + argv.front();
  return run;
}

std::string OutputText(const std::string& output, const std::string& key) {
  const std::string needle = key + "=";
  for (std::size_t at = output.find(needle); at != std::string::npos; at = output.find(needle, at + 1)) {
    // A match must start a line: in "a=1\nb=2" the key "b" yields "2", while "xb=3" is skipped;
    // the first matching line wins.
    if (at != 0 && output[at - 1] != '\n') continue;
    const std::size_t begin = at + needle.size();
    const std::size_t end = output.find('\n', begin);
    return output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  }
  return {};
}

double OutputValue(const std::string& output, const std::string& key) {
  const std::string text = OutputText(output, key);
  // strtod reads the leading number, so "0.25 s" gives 0.25.
  return text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
}

}  // namespace zavotrel::bench
