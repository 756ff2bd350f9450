// DiagMapLock.cpp: the state store's map lock.
#include "DiagMapLock.h"

std::size_t DiagMapLock::HomeCounter() {
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t home = next.fetch_add(1, std::memory_order_relaxed) % kCounters;
  return home;
}

bool DiagMapLock::Owned() const {
  return pthread_equal(m_owner.load(std::memory_order_relaxed), pthread_self()) != 0;
}

bool DiagMapLock::NoReaders() const {
  for (const Counter& counter : m_counters)
    if (counter.readers.load(std::memory_order_seq_cst) != 0) return false;
  return true;
}

bool DiagMapLock::LockShared() {
  if (Owned()) {
    ++m_depth;
    return false;
  }
  std::atomic<long>& readers = m_counters[HomeCounter()].readers;
  for (;;) {
    // Counted in first, then the writer flag read: a writer sets its flag
    // first, then reads the counters, so one of the two sees the other.
    readers.fetch_add(1, std::memory_order_seq_cst);
    if (!m_writer.load(std::memory_order_seq_cst)) return true;
    readers.fetch_sub(1, std::memory_order_seq_cst);
    std::unique_lock<std::mutex> held(m_mutex);
    // The writer may be waiting for this reader's count to go.
    m_changed.notify_all();
    m_changed.wait(held, [this] { return !m_writer.load(std::memory_order_seq_cst); });
  }
}

void DiagMapLock::UnlockShared(bool shared) {
  if (!shared) {
    Unlock();
    return;
  }
  m_counters[HomeCounter()].readers.fetch_sub(1, std::memory_order_seq_cst);
  if (m_writer.load(std::memory_order_seq_cst)) {
    const std::lock_guard<std::mutex> held(m_mutex);
    m_changed.notify_all();
  }
}

void DiagMapLock::Lock() {
  if (Owned()) {
    ++m_depth;
    return;
  }
  std::unique_lock<std::mutex> held(m_mutex);
  m_changed.wait(held, [this] { return !m_writer.load(std::memory_order_seq_cst); });
  m_writer.store(true, std::memory_order_seq_cst);
  m_changed.wait(held, [this] { return NoReaders(); });
  m_owner.store(pthread_self(), std::memory_order_relaxed);
  m_depth = 1;
}

void DiagMapLock::Unlock() {
  if (!Owned() || --m_depth > 0) return;
  m_owner.store(0, std::memory_order_relaxed);
  const std::lock_guard<std::mutex> held(m_mutex);
  m_writer.store(false, std::memory_order_seq_cst);
  m_changed.notify_all();
}
