// WorkerPool.cpp: the bounded worker threads and the timer thread of the SDK layer.
#include "WorkerPool.h"

#include "Limits.h"

#include <algorithm>

namespace upnpsdk {

void WorkerPool::Start(int minThreads, int maxThreads, int jobsPerThread, int idleMs) {
  std::lock_guard<std::mutex> g(m_lock);
  m_min = std::max(1, minThreads);
  m_max = std::max(m_min, maxThreads);
  m_perThread = std::max(1, jobsPerThread);
  m_idleMs = std::max(100, idleMs);
  m_maxQueue = std::max<size_t>(limits::kMinJobQueue,
                                static_cast<size_t>(m_max) * m_perThread * limits::kJobQueueFactor);
  m_stopping = false;
  for (int i = 0; i < m_min; ++i) {
    ++m_threads;
    m_handles.emplace_back(&WorkerPool::Worker, this);
  }
}

bool WorkerPool::Submit(std::function<void()> job, bool mustRun) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_stopping || m_threads == 0) return false;
  if (!mustRun && m_jobs.size() >= m_maxQueue) return false;
  m_jobs.push_back(std::move(job));
  // A new thread when the waiting jobs outnumber the idle threads: a job
  // must never wait behind workers that a slow peer holds.
  if (m_threads < m_max && m_jobs.size() > static_cast<size_t>(m_idle)) {
    // Reap threads that ended on idle time so the handle list stays short.
    for (auto id : m_finished) {
      auto it = std::find_if(m_handles.begin(), m_handles.end(),
                             [id](const std::thread& t) { return t.get_id() == id; });
      if (it != m_handles.end()) {
        it->join();
        m_handles.erase(it);
      }
    }
    m_finished.clear();
    ++m_threads;
    m_handles.emplace_back(&WorkerPool::Worker, this);
  }
  m_wake.notify_one();
  return true;
}

void WorkerPool::Worker() {
  std::unique_lock<std::mutex> g(m_lock);
  for (;;) {
    if (m_jobs.empty()) {
      if (m_stopping) break;
      ++m_idle;
      bool woke = m_wake.wait_for(g, std::chrono::milliseconds(m_idleMs),
                                  [this] { return !m_jobs.empty() || m_stopping; });
      --m_idle;
      if (!woke && m_threads > m_min) {
        // The thread itself cannot join; the next Submit or Stop does.
        m_finished.push_back(std::this_thread::get_id());
        break;
      }
      continue;
    }
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    g.unlock();
    job();
    g.lock();
  }
  --m_threads;
  m_done.notify_all();
}

void WorkerPool::Stop() {
  std::vector<std::thread> handles;
  {
    std::unique_lock<std::mutex> g(m_lock);
    m_stopping = true;
    m_wake.notify_all();
    m_done.wait(g, [this] { return m_threads == 0; });
    handles.swap(m_handles);
    m_finished.clear();
  }
  for (auto& t : handles) {
    if (t.joinable()) t.join();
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
