// AliveWorkers.h: the few threads that run a control point's alive steps off the SDK's callback threads.
#ifndef ZT_ZTCLIENT_SOURCE_ALIVEWORKERS_H
#define ZT_ZTCLIENT_SOURCE_ALIVEWORKERS_H

#include "Source/AliveQueue.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

class IZentorr;

namespace ZtClientDetail {

/// Workers, at most one per system-device kind.
constexpr size_t kAliveWorkers = 4;
/// Announcements waiting for a worker; further ones are dropped until the
/// queue drains (the devices announce themselves again).
constexpr size_t kAliveQueueCapacity = 64;
/// A worker's description download: dead peers hold it this long at most.
constexpr int kAliveConnectSeconds = 5;
constexpr int kAliveFetchSeconds = 10;

/// The bounds of the description downloads made on this thread (null, or 0
/// seconds: the caller's own). The workers set them for their whole life.
struct FetchBounds {
  int connectSeconds = 0;
  int seconds = 0;
  int (*cancelled)(void* cookie) = nullptr;
  void* cookie = nullptr;
};
const FetchBounds* ThreadFetchBounds();
/// Sets them for the calling thread's life (a thread of the control point's own).
void SetThreadFetchBounds(const FetchBounds* bounds);

/// Runs the jobs of an AliveQueue on up to kAliveWorkers threads, started as
/// jobs come. Between `Open` and `Close` the owner's reference count is held
/// up by the owner itself (a started control point holds itself); each job
/// adds one reference for its run.
class AliveWorkers {
 public:
  using Run = std::function<void(const AliveJob&)>;
  struct State;

  AliveWorkers() = default;
  ~AliveWorkers();
  AliveWorkers(const AliveWorkers&) = delete;
  AliveWorkers& operator=(const AliveWorkers&) = delete;

  /// Takes jobs for `owner` from now on; `run` runs each.
  void Open(IZentorr* owner, Run run);
  /// Queues `job`; false when it is dropped (full or closed).
  bool Post(AliveJob job);
  /// Refuses jobs, drops the waiting ones, cancels the downloads under way
  /// and waits up to `wait` for the workers to end; a worker still busy then
  /// (in a call that can't be cancelled) ends by itself, and its step changes
  /// nothing any more. Returns once no step is changing a record.
  void Close(std::chrono::milliseconds wait);

  /// Inside a job: whether the step may still change its record (false once
  /// closed); a true answer holds `Close` until `EndChange`. Outside a job
  /// (a caller's own thread): always true.
  static bool BeginChange();
  static void EndChange();

 private:
  static void Worker(std::shared_ptr<State> state);
  std::shared_ptr<State> m_state;
};

/// Holds a record open for change for a scope (see BeginChange).
class AliveChange {
 public:
  AliveChange() : m_open(AliveWorkers::BeginChange()) {}
  ~AliveChange() {
    if (m_open) AliveWorkers::EndChange();
  }
  AliveChange(const AliveChange&) = delete;
  AliveChange& operator=(const AliveChange&) = delete;
  bool Open() const { return m_open; }

 private:
  bool m_open;
};

}  // namespace ZtClientDetail

#endif
