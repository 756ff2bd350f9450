// k2_pipe.cpp: the scoped lock, the command pipe and the exact descriptor transfers.
#include "Toolkit/k2_pipe.h"

#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstring>

k2_auto_lock::k2_auto_lock(pthread_mutex_t* m) : locked_mutex(m) { pthread_mutex_lock(locked_mutex); }

k2_auto_lock::~k2_auto_lock() { pthread_mutex_unlock(locked_mutex); }

k2_command_pipe::k2_command_pipe() : lock(), read_fd(-1), write_fd(-1) {
  pthread_mutex_init(&lock, nullptr);
  int fds[2];
  if (pipe(fds) == 0) {
    read_fd = fds[0];
    write_fd = fds[1];
  }
}

k2_command_pipe::~k2_command_pipe() {
  if (read_fd >= 0) close(read_fd);
  if (write_fd >= 0) close(write_fd);
  pthread_mutex_destroy(&lock);
}

int k2_command_pipe::send_command(uint32_t cmd) {
  return static_cast<int>(::write(write_fd, &cmd, sizeof cmd));
}

int k2_command_pipe::send_command(const uint32_t* cmds, uint32_t n) {
  if (cmds == nullptr) return -1;
  return static_cast<int>(::write(write_fd, cmds, size_t{n} * sizeof *cmds));
}

int k2_command_pipe::recv_command(uint32_t* cmds, uint32_t n) {
  if (cmds == nullptr) return -1;
  return static_cast<int>(::read(read_fd, cmds, size_t{n} * sizeof *cmds));
}

bool k2_command_pipe::peek_ms(int ms) {
  if (read_fd < 0) return false;
  // poll, not select: a descriptor set overflows from descriptor 1024 on.
  pollfd p{read_fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool k2_command_pipe::peek_command(bool wait) { return peek_ms(wait ? -1 : 0); }

bool k2_command_pipe::peek_command(uint32_t sec, uint32_t usec) {
  const timeval limit{static_cast<time_t>(sec), static_cast<suseconds_t>(usec)};
  return peek_command(&limit);
}

bool k2_command_pipe::peek_command(const timeval* limit) {
  if (limit == nullptr) return peek_ms(-1);
  if (limit->tv_sec < 0 || limit->tv_usec < 0) return false;
  // Rounded up, so that a limit below a millisecond still waits.
  const long long ms = static_cast<long long>(limit->tv_sec) * 1000 + (limit->tv_usec + 999) / 1000;
  return peek_ms(ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
}

bool k2_command_pipe::peek_command(timeval limit) { return peek_command(&limit); }

int k2_stream::read(int fd, void* buf, int len) {
  if (fd == 0 || buf == nullptr || len <= 0) return -1;
  auto* at = static_cast<char*>(buf);
  while (len > 0) {
    const ssize_t n = ::read(fd, at, static_cast<size_t>(len));
    if (n <= 0) return -1;  // end of file, a failure or an interruption
    at += n;
    len -= static_cast<int>(n);
  }
  return 0;
}

int k2_stream::write(int fd, const void* buf, int len) {
  if (fd == 0 || buf == nullptr || len <= 0) return -1;
  const auto* at = static_cast<const char*>(buf);
  while (len > 0) {
    const ssize_t n = ::write(fd, at, static_cast<size_t>(len));
    if (n <= 0) return -1;
    at += n;
    len -= static_cast<int>(n);
  }
  return 0;
}
