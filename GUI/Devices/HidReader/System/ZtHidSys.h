// ZtHidSys.h: the one door through which the HID reader library reaches input nodes, pipes, pauses
// and the clock: the system calls on a console, a simulated bus in the tests.
#ifndef ZT_HID_ZTHIDSYS_H
#define ZT_HID_ZTHIDSYS_H

#include "ZtHidExport.h"

#include <poll.h>
#include <sys/types.h>

/// Each call behaves as its system call (-1 with errno on failure).
class ZtHidSys {
 public:
  virtual ~ZtHidSys() = default;
  virtual int Open(const char* path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buf, size_t size) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t size) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
  virtual int Pipe(int fds[2]) = 0;
  virtual void SleepUs(long us) = 0;
  /// Milliseconds of a monotonic clock.
  virtual long long NowMs() = 0;
};

/// The calls new readers and write contexts use; the real ones unless replaced.
ZTHID_EXPORT ZtHidSys& ZtHidSystem();
/// Replaces them for the readers and contexts made afterwards; null brings the real calls back.
ZTHID_EXPORT void ZtHidSetSystem(ZtHidSys* sys);

#endif
