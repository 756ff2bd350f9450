// Wrapper.h: the event loop of the RTSP/RTP layer: one poll thread with delayed tasks, socket handlers and a
// lock.
#ifndef RTSPAUX_WRAPPER_H
#define RTSPAUX_WRAPPER_H

#include "rtspauxExport.h"

#include <cstdint>

namespace RTSPAUX {

class Wrapper;

typedef void TaskFunc(void* clientData);
typedef void* TaskToken;
/// Called on the loop thread when the socket is readable (mask 1).
typedef void BackgroundHandlerProc(void* clientData, int mask);

enum { SOCKET_READABLE = 1 };

/// Delayed tasks and socket handlers of one loop. Every call must be made on the loop
/// thread or under an AutoResume of the loop's Wrapper.
class RTSPAUX_EXPORT TaskScheduler {
 public:
  explicit TaskScheduler(Wrapper& loop) : m_loop(loop) {}
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  /// Runs `proc(clientData)` once on the loop thread, `microseconds` from now (negative
  /// is taken as 0). The token cancels it until it has run.
  TaskToken scheduleDelayedTask(int64_t microseconds, TaskFunc* proc, void* clientData);
  /// Cancels the task if it has not run yet and clears the token; a null token is a no-op.
  void unscheduleDelayedTask(TaskToken& token);
  /// Calls `handler` whenever the socket is readable; replaces an earlier handler.
  void setBackgroundHandling(int socketNum, int conditionSet, BackgroundHandlerProc* handler,
                             void* clientData);
  void disableBackgroundHandling(int socketNum);

 private:
  Wrapper& m_loop;
};

/// What the live555-shaped objects are built on: the scheduler of one loop.
class RTSPAUX_EXPORT UsageEnvironment {
 public:
  explicit UsageEnvironment(Wrapper& loop) : m_scheduler(loop) {}
  UsageEnvironment(const UsageEnvironment&) = delete;
  UsageEnvironment& operator=(const UsageEnvironment&) = delete;
  TaskScheduler& taskScheduler() { return m_scheduler; }

 private:
  TaskScheduler m_scheduler;
};

/// Owns one event loop and its thread. The loop holds its recursive lock while it runs
/// handlers and tasks and gives it up only while it waits in poll, so an AutoResume on
/// another thread gets the lock between two rounds and the loop's objects stand still
/// while it is held. Start and Stop may each be called more than once.
class RTSPAUX_EXPORT Wrapper {
 public:
  /// The argument is kept for the callers' sake; it selects nothing.
  explicit Wrapper(unsigned int flags = 0);
  virtual ~Wrapper();
  Wrapper(const Wrapper&) = delete;
  Wrapper& operator=(const Wrapper&) = delete;

  /// Starts the loop thread. False when the thread or the wake-up descriptor cannot be made.
  bool Start();
  /// Ends the loop thread and waits for it. Tasks not yet run stay unrun. Must not be
  /// called on the loop thread.
  void Stop();
  UsageEnvironment& Envir();
  /// True on the loop's own thread.
  bool OnLoopThread() const;

  // Kept out of the library's interface: nested in an exported class, it would be exported too.
  struct __attribute__((visibility("hidden"))) Impl;

 private:
  friend class TaskScheduler;
  friend class AutoResume;
  Impl* m_impl;
};

/// While it lives, the calling thread holds the loop's lock: the loop runs no handler and
/// no task, and the live555-shaped objects of that loop may be touched. Re-entrant, and
/// free to use on the loop thread itself. A change of socket handlers made under it takes
/// effect when it ends.
class RTSPAUX_EXPORT AutoResume {
 public:
  explicit AutoResume(Wrapper* wrapper);
  ~AutoResume();
  AutoResume(const AutoResume&) = delete;
  AutoResume& operator=(const AutoResume&) = delete;

 private:
  Wrapper* m_wrapper;
};

}  // namespace RTSPAUX

#endif
