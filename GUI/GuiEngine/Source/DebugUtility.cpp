// DebugUtility.cpp: the backtrace on crash signals.
#include "System/DebugUtility.h"

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Async-signal-safe: write(2) and backtrace_symbols_fd only.
void OnCrash(int sig) {
  static const char head[] = "GuiEngine: crash signal, backtrace:\n";
  (void)!write(STDERR_FILENO, head, sizeof(head) - 1);
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  // The default action ends the process as the signal would have.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

CDebugUtility* CDebugUtility::Instance() {
  static CDebugUtility* utility =
      new CDebugUtility();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return utility;
}

void CDebugUtility::installSignalHandler(int on) {
  if (on == 0) return;
  // Loads the unwinder now: backtrace() may allocate on its first call, which a handler must not.
  void* warm[1];
  backtrace(warm, 1);
  struct sigaction action {};
  action.sa_handler = &OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &action, nullptr);
}
