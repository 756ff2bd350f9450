// OssPort.cpp: the system calls through which the audio device reaches the OSS device nodes.
#include "OssPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace VARNO_SINK_DSP {

int OssPort::Open(const char* path, int flags) { return ::open(path, flags | O_CLOEXEC); }

int OssPort::Ioctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }

ssize_t OssPort::Write(int fd, const void* data, size_t length) { return ::write(fd, data, length); }

int OssPort::Poll(pollfd* fds, nfds_t count, int milliseconds) { return ::poll(fds, count, milliseconds); }

int OssPort::Close(int fd) { return ::close(fd); }

OssPort& OssPort::System() {
  static OssPort port;
  return port;
}

}  // namespace VARNO_SINK_DSP
