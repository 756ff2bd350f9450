// ClientThreads.h: the threads a control point starts for its callers' requests, ended and joined at its
// stop.
#ifndef ZT_ZTCLIENT_SOURCE_CLIENTTHREADS_H
#define ZT_ZTCLIENT_SOURCE_CLIENTTHREADS_H

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace ZtClientDetail {

/// The search answers and asynchronous device-agent look-ups of one control
/// point, each on a thread of its own. They call into agents and the system
/// manager, so none may still run once the stop has returned (the process may
/// then go on to its static destructors): `Close` refuses new ones, cancels
/// the downloads of those under way and joins them.
class ClientThreads {
 public:
  struct State;

  /// Open: takes threads.
  ClientThreads();
  /// Closes without waiting; only threads still running then (the one that
  /// runs this, or one stuck past a stop's wait) are left to end by themselves.
  ~ClientThreads();
  ClientThreads(const ClientThreads&) = delete;
  ClientThreads& operator=(const ClientThreads&) = delete;

  /// Takes threads again after a close; threads left by it keep their own state.
  void Open();
  /// Runs `entry(argument)` on a new thread: 0, ECANCELED while closed, or
  /// pthread_create's error. The entry does not run unless this answers 0.
  int Start(void* (*entry)(void*), void* argument);
  /// Refuses new threads, cancels the downloads of those running and waits
  /// up to `wait` for them, calling `wake` (with no lock held) every 100 ms
  /// meanwhile to end what they wait for; then joins them. The calling thread,
  /// when it is one of them, is not waited for. A thread still running after
  /// `wait` is left to end by itself and written to the log; `wait` is there
  /// for a handler that waits on the stopping thread, never reached otherwise.
  void Close(std::chrono::milliseconds wait, const std::function<void()>& wake);

 private:
  std::shared_ptr<State> Current() const;

  // Guards the pointer alone: a start opens a new state while other threads
  // start look-ups.
  mutable std::mutex m_lock;
  std::shared_ptr<State> m_state;
};

}  // namespace ZtClientDetail

#endif
