// WorkerPool.h: the bounded worker threads and the timer thread of the SDK layer.
#ifndef ZT_PLATFORM_UPNPSDK_WORKERPOOL_H
#define ZT_PLATFORM_UPNPSDK_WORKERPOOL_H

#include "Deadline.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace upnpsdk {

/// A bounded set of worker threads that run jobs in submission order. A
/// thread starts whenever queued jobs outnumber idle threads (up to the
/// maximum); the queue holds at most maximum x jobs-per-thread x
/// limits::kJobQueueFactor jobs.
///
/// Idle threads wait each on their own, and one is woken at a time: the
/// thread that went idle last, which wakes the next if it finds more jobs
/// waiting. Waking every idle thread on one shared condition (and having
/// them all take the pool's lock on the way out), each time from the
/// submitting thread, cost more than the requests themselves once a few
/// dozen clients kept the server busy. Busy threads take the queued jobs
/// without sleeping in between.
class WorkerPool {
 public:
  WorkerPool();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Start(int minThreads, int maxThreads, int jobsPerThread, int idleMs);
  /// Runs the queued jobs, then joins every thread.
  void Stop();
  /// Queues a job; false when the queue is full or the pool stopped.
  /// `mustRun` jobs (timers, completions the SDK promised) pass the limit.
  bool Submit(std::function<void()> job, bool mustRun = false);

 private:
  struct Worker;
  void Run(Worker* self);
  void StartThread();
  Worker* TakeIdle();
  std::mutex m_lock;
  std::condition_variable m_done;
  std::deque<std::function<void()>> m_jobs;
  /// Threads waiting for a job, the one that went idle last at the back.
  std::vector<Worker*> m_idle;
  /// Threads woken (or started) that have not looked at the queue yet.
  int m_waking = 0;
  int m_threads = 0;
  int m_min = 2, m_max = 60, m_perThread = 2, m_idleMs = 5000;
  size_t m_maxQueue = 1000;
  bool m_stopping = false;
  std::vector<std::unique_ptr<Worker>> m_workers;
  std::vector<Worker*> m_finished;  // ended on idle time, to be joined
};

/// One thread that hands due timers to the worker pool.
class TimerQueue {
 public:
  void Start(WorkerPool* pool);
  void Stop();
  /// Runs `job` on the pool after `delayMs`; returns an id for Cancel.
  uint64_t Schedule(int64_t delayMs, std::function<void()> job);
  void Cancel(uint64_t id);

 private:
  void Run();
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::multimap<Clock::time_point, std::pair<uint64_t, std::function<void()>>> m_timers;
  uint64_t m_nextId = 1;
  bool m_stopping = false;
  WorkerPool* m_pool = nullptr;
  std::thread m_thread;
};

}  // namespace upnpsdk

#endif
