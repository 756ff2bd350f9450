// OssPort.h: the system calls through which the audio device reaches the OSS device nodes.
#ifndef SINKDSP_OSSPORT_H
#define SINKDSP_OSSPORT_H

#include <poll.h>
#include <sys/types.h>

namespace VARNO_SINK_DSP {

/// open, ioctl, write, poll and close as the audio device uses them, with errno set as the
/// system sets it. The default port makes the real calls; tests put in a port of their own.
class OssPort {
 public:
  virtual ~OssPort() = default;
  virtual int Open(const char* path, int flags);
  virtual int Ioctl(int fd, unsigned long request, void* arg);
  virtual ssize_t Write(int fd, const void* data, size_t length);
  virtual int Poll(pollfd* fds, nfds_t count, int milliseconds);
  virtual int Close(int fd);

  /// The port of the real system calls.
  static OssPort& System();
};

}  // namespace VARNO_SINK_DSP

#endif
