// SignalHandling.cpp: the worker on which the process's signals are delivered.
#include "System/SignalHandling.h"

#include <signal.h>

std::atomic<int> CSignalHandling::m_count(0);

CSignalHandling::CSignalHandling() { ++m_count; }

CSignalHandling::~CSignalHandling() {
  TbStop();
  --m_count;
}

int CSignalHandling::TbOnStart(unsigned long* handle) {
  sigset_t set;
  sigfillset(&set);
  // The real-time signals stay blocked for the threads that wait on them;
  // SIGRTMIN depends on the C library and is read at run time.
  for (int sig = SIGRTMIN; sig <= SIGRTMIN + 10; ++sig) sigdelset(&set, sig);
  return pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0 ? 1 : 0;
}

int CSignalHandling::TbOnSignal(unsigned long* handle, int timedOut) { return 1; }
