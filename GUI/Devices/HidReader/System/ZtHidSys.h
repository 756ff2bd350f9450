// ZtHidSys.h: the one door through which the HID reader library reaches input nodes, pipes, pauses
// and the clock: the system calls on a console, a simulated bus in the tests.
#ifndef ZT_HID_ZTHIDSYS_H
#define ZT_HID_ZTHIDSYS_H

#include "ZtHidExport.h"

#include <poll.h>
#include <sys/types.h>

#include <memory>
#include <string>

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

/// The environment variable that names the simulated console panel's directory.
inline constexpr const char* kZtHidNodesVariable = "VARNO_HID_NODES";

/// The calls new readers and write contexts use; the real ones unless replaced. When
/// VARNO_HID_NODES names a directory, the console panel's nodes are that directory's FIFOs
/// (ZtHidMakeSimulatedNodes).
ZTHID_EXPORT ZtHidSys& ZtHidSystem();
/// The calls of `real`, except that /dev/varno/<name> opens the FIFO <dir>/<name>: <name> one plain
/// name, the FIFO not reached through a link. Such a node answers the device-information request
/// with the console's vendor and its unit's product, drops the lamp and brightness reports and
/// refuses writes.
ZTHID_EXPORT std::unique_ptr<ZtHidSys> ZtHidMakeSimulatedNodes(const std::string& dir, ZtHidSys& real);
/// Replaces them for the readers and contexts made afterwards; null brings the real calls back.
ZTHID_EXPORT void ZtHidSetSystem(ZtHidSys* sys);

#endif
