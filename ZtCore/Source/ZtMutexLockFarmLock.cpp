// ZtMutexLockFarmLock.cpp: one lock of a lock farm's pool.
#include "System/ZtMutexLockFarmLock.h"

size_t ZtLockFarmThreadSeq() {
  static std::atomic<size_t> next{0};
  thread_local const size_t seq = next.fetch_add(1, std::memory_order_relaxed);
  return seq;
}

CZtMutexLockFarmLock::CZtMutexLockFarmLock() : m_pid(0), m_ownerLocks(0), m_waiters(0) {
  pthread_mutex_init(&m_lock, nullptr);
}

CZtMutexLockFarmLock::~CZtMutexLockFarmLock() { pthread_mutex_destroy(&m_lock); }
