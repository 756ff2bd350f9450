// k2_pipe.h: a scoped mutex lock, a command pipe between threads, and exact reads and writes on a descriptor.
#ifndef TOOLKIT_K2_PIPE_H
#define TOOLKIT_K2_PIPE_H

#include <pthread.h>
#include <sys/time.h>

#include <cstdint>

#include "ToolkitExport.h"

/// Holds a mutex (not owned) from construction to the end of the scope.
class TOOLKIT_EXPORT k2_auto_lock {
 public:
  explicit k2_auto_lock(pthread_mutex_t* m);
  ~k2_auto_lock();
  k2_auto_lock(const k2_auto_lock&) = delete;
  k2_auto_lock& operator=(const k2_auto_lock&) = delete;

 private:
  pthread_mutex_t* locked_mutex;
};

/// An anonymous pipe carrying 32-bit command words, in the machine's byte
/// order, from writer threads to one reader. Sends and receives are single
/// system calls and answer their result (a short read is possible); peeking
/// waits for a command without reading it. When the pipe cannot be made,
/// every call fails.
class TOOLKIT_EXPORT k2_command_pipe {
 public:
  k2_command_pipe();
  virtual ~k2_command_pipe();
  k2_command_pipe(const k2_command_pipe&) = delete;
  k2_command_pipe& operator=(const k2_command_pipe&) = delete;

  int send_command(uint32_t cmd);
  int send_command(const uint32_t* cmds, uint32_t n);
  int recv_command(uint32_t* cmds, uint32_t n);
  /// Waits without limit (`wait`) or not at all; true when a command can be read.
  bool peek_command(bool wait);
  bool peek_command(uint32_t sec, uint32_t usec);
  /// A null limit waits without limit.
  bool peek_command(const timeval* limit);
  bool peek_command(timeval limit);

 private:
  bool peek_ms(int ms);

  pthread_mutex_t lock;
  int read_fd;
  int write_fd;
};

/// Exact transfers on a descriptor: 0 when every byte moved, -1 otherwise
/// (end of file, a failure, an interruption by a signal, descriptor 0, no
/// buffer or no length).
class TOOLKIT_EXPORT k2_stream {
 public:
  static int read(int fd, void* buf, int len);
  static int write(int fd, const void* buf, int len);
};

#endif
