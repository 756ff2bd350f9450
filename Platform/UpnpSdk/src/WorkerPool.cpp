// WorkerPool.cpp: the bounded worker threads and the timer thread of the SDK layer.
#include "WorkerPool.h"

#include "Limits.h"

#include <algorithm>

namespace upnpsdk {

/// One thread of the pool; `woken` (under its own lock) tells it to look at
/// the queue.
struct WorkerPool::Worker {
  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  bool woken = false;

  void Wake() {
    // Notified under the lock: once the worker sees `woken` it may run out its idle time, end and
    // be reaped by the next thread started, so nothing of it may be touched after the unlock.
    std::lock_guard<std::mutex> g(lock);
    woken = true;
    wake.notify_one();
  }
  /// True when woken within `ms` (forever when negative).
  bool WaitWoken(int ms) {
    std::unique_lock<std::mutex> g(lock);
    if (ms < 0) {
      wake.wait(g, [this] { return woken; });
    } else if (!wake.wait_for(g, std::chrono::milliseconds(ms), [this] { return woken; })) {
      return false;
    }
    woken = false;
    return true;
  }
};

WorkerPool::WorkerPool() = default;
WorkerPool::~WorkerPool() = default;

void WorkerPool::Start(int minThreads, int maxThreads, int jobsPerThread, int idleMs) {
  std::lock_guard<std::mutex> g(m_lock);
  m_min = std::max(1, minThreads);
  m_max = std::max(m_min, maxThreads);
  m_perThread = std::max(1, jobsPerThread);
  m_idleMs = std::max(100, idleMs);
  m_maxQueue = std::max<size_t>(limits::kMinJobQueue,
                                static_cast<size_t>(m_max) * m_perThread * limits::kJobQueueFactor);
  m_stopping = false;
  for (int i = 0; i < m_min; ++i) StartThread();
}

// Under m_lock. The new thread counts as woken until it looks at the queue.
void WorkerPool::StartThread() {
  // Reap threads that ended on idle time so the list stays short.
  for (Worker* done : m_finished) {
    auto it = std::find_if(m_workers.begin(), m_workers.end(),
                           [done](const std::unique_ptr<Worker>& w) { return w.get() == done; });
    if (it != m_workers.end()) {
      (*it)->thread.join();
      m_workers.erase(it);
    }
  }
  m_finished.clear();
  ++m_threads;
  ++m_waking;
  m_workers.push_back(std::make_unique<Worker>());
  Worker* w = m_workers.back().get();
  w->thread = std::thread(&WorkerPool::Run, this, w);
}

// Under m_lock: the idle thread to wake for the queued jobs, unless one is
// on its way already (it wakes the next when it finds more jobs waiting).
WorkerPool::Worker* WorkerPool::TakeIdle() {
  if (m_waking > 0 || m_idle.empty()) return nullptr;
  Worker* w = m_idle.back();
  m_idle.pop_back();
  ++m_waking;
  return w;
}

bool WorkerPool::Submit(std::function<void()> job, bool mustRun) {
  Worker* idle = nullptr;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_stopping || m_threads == 0) return false;
    if (!mustRun && m_jobs.size() >= m_maxQueue) return false;
    m_jobs.push_back(std::move(job));
    idle = TakeIdle();
    // A new thread when the waiting jobs outnumber the idle threads (and
    // those on their way): a job must never wait behind workers that a slow
    // peer holds.
    if (!idle && m_threads < m_max && m_jobs.size() > m_idle.size() + static_cast<size_t>(m_waking)) {
      StartThread();
    }
  }
  // Outside the pool's lock, so the thread woken does not wait for it at once.
  if (idle) idle->Wake();
  return true;
}

void WorkerPool::Run(Worker* self) {
  std::unique_lock<std::mutex> g(m_lock);
  --m_waking;
  for (;;) {
    if (!m_jobs.empty()) {
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      Worker* next = m_jobs.empty() ? nullptr : TakeIdle();
      g.unlock();
      if (next) next->Wake();
      job();
      job = nullptr;  // its captures go before the lock is taken again
      g.lock();
      continue;
    }
    if (m_stopping) break;
    m_idle.push_back(self);
    g.unlock();
    bool woken = self->WaitWoken(m_idleMs);
    g.lock();
    if (!woken) {
      auto it = std::find(m_idle.begin(), m_idle.end(), self);
      if (it != m_idle.end()) {
        m_idle.erase(it);
        if (m_threads > m_min) {
          // The thread cannot join itself; the next thread started or Stop does.
          m_finished.push_back(self);
          break;
        }
        continue;
      }
      // Taken for a job (or by Stop) just as its idle time ran out: the
      // wake-up is on its way.
      g.unlock();
      self->WaitWoken(-1);
      g.lock();
    }
    --m_waking;
  }
  --m_threads;
  m_done.notify_all();
}

void WorkerPool::Stop() {
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::unique_lock<std::mutex> g(m_lock);
    m_stopping = true;
    std::vector<Worker*> idle;
    idle.swap(m_idle);
    m_waking += static_cast<int>(idle.size());
    g.unlock();
    for (Worker* w : idle) w->Wake();
    g.lock();
    m_done.wait(g, [this] { return m_threads == 0; });
    workers.swap(m_workers);
    m_finished.clear();
    m_waking = 0;
  }
  for (auto& w : workers) {
    if (w->thread.joinable()) w->thread.join();
  }
}

void TimerQueue::Start(WorkerPool* pool) {
  m_pool = pool;
  m_stopping = false;
  m_thread = std::thread(&TimerQueue::Run, this);
}

void TimerQueue::Stop() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_stopping = true;
    m_timers.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

uint64_t TimerQueue::Schedule(int64_t delayMs, std::function<void()> job) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_stopping) return 0;
  uint64_t id = m_nextId++;
  m_timers.emplace(Clock::now() + std::chrono::milliseconds(std::max<int64_t>(0, delayMs)),
                   std::make_pair(id, std::move(job)));
  m_wake.notify_all();
  return id;
}

void TimerQueue::Cancel(uint64_t id) {
  if (id == 0) return;
  std::lock_guard<std::mutex> g(m_lock);
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->second.first == id) {
      m_timers.erase(it);
      return;
    }
  }
}

void TimerQueue::Run() {
  std::unique_lock<std::mutex> g(m_lock);
  while (!m_stopping) {
    if (m_timers.empty()) {
      m_wake.wait(g);
      continue;
    }
    auto first = m_timers.begin();
    if (first->first > Clock::now()) {
      // A copy: the timer may be cancelled (its node freed) while we wait.
      const Clock::time_point when = first->first;
      m_wake.wait_until(g, when);
      continue;
    }
    auto job = std::move(first->second.second);
    m_timers.erase(first);
    g.unlock();
    m_pool->Submit(std::move(job), true);
    g.lock();
  }
}

}  // namespace upnpsdk
