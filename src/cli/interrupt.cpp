#include "cli/interrupt.hpp"

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "conversion/temporary_file.hpp"

namespace zavotrel::cli {
namespace {

volatile std::sig_atomic_t g_pendingSignal = 0;

void OnSignal(int signal) {
  if (g_pendingSignal != 0) {
    // Asked twice: no waiting for the next yield.
    conversion::RemoveLiveTemporaryFilesForSignal();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_pendingSignal = signal;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Reads and writes carry on: the run stops at its next yield, not inside a system call.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool InterruptRequested() { return g_pendingSignal != 0; }

void EndForInterrupt() {
  const int signal = g_pendingSignal != 0 ? g_pendingSignal : SIGINT;
  conversion::RemoveLiveTemporaryFilesForSignal();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace zavotrel::cli
