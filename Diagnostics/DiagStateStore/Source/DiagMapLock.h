// DiagMapLock.h: the state store's map lock: shared by look-ups, exclusive for changes and listings.
#ifndef DIAGSTORE_SOURCE_DIAGMAPLOCK_H
#define DIAGSTORE_SOURCE_DIAGMAPLOCK_H

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

/// Look-ups of the node map take it shared, so that threads taking out their
/// own states don't queue behind each other; creating and deleting nodes and
/// listing take it exclusive. The exclusive holder may take it again, shared
/// or exclusive (a listing thread takes states out meanwhile); a shared
/// holder never asks again while it holds it. A waiting exclusive request
/// keeps new shared ones out, so that a stream of take-outs can't starve a
/// deletion. Each reader counts itself in on a counter of its own cache line
/// (one of several, chosen by thread), so that readers on different threads
/// don't write one shared line.
class DiagMapLock {
 public:
  DiagMapLock() = default;
  DiagMapLock(const DiagMapLock&) = delete;
  DiagMapLock& operator=(const DiagMapLock&) = delete;

  /// True when a shared level was taken; false when the caller holds the
  /// lock exclusive and went in as one more exclusive level.
  bool LockShared();
  /// Gives back what LockShared took (its result in `shared`).
  void UnlockShared(bool shared);
  /// Exclusive; recursive for its holder.
  void Lock();
  /// One exclusive level; a caller that doesn't hold the lock changes
  /// nothing.
  void Unlock();

 private:
  static constexpr std::size_t kCounters = 16;
  struct alignas(64) Counter {
    std::atomic<long> readers{0};
  };

  static std::size_t HomeCounter();
  bool Owned() const;
  bool NoReaders() const;

  Counter m_counters[kCounters];
  std::atomic<bool> m_writer{false};
  std::atomic<pthread_t> m_owner{0};
  unsigned m_depth = 0;  // the exclusive holder's alone
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

#endif
