// ZtMutexLockFarmLock.cpp: one lock of a lock farm's pool.
#include "System/ZtMutexLockFarmLock.h"

CZtMutexLockFarmLock::CZtMutexLockFarmLock() : m_pid(0), m_ownerLocks(0), m_waiters(0) {
  pthread_mutex_init(&m_lock, nullptr);
}

CZtMutexLockFarmLock::~CZtMutexLockFarmLock() { pthread_mutex_destroy(&m_lock); }

void CZtMutexLockFarmLock::Lock() {
  pthread_mutex_lock(&m_lock);
  m_pid.store(pthread_self());
}

bool CZtMutexLockFarmLock::TryLock() {
  if (pthread_mutex_trylock(&m_lock) != 0) return false;
  m_pid.store(pthread_self());
  return true;
}

void CZtMutexLockFarmLock::Unlock() {
  m_pid.store(0);
  pthread_mutex_unlock(&m_lock);
}

bool CZtMutexLockFarmLock::IsOwner() const { return pthread_equal(m_pid.load(), pthread_self()) != 0; }

RK_UINT16 CZtMutexLockFarmLock::Delta(RK_UINT16& count, short delta) {
  int value = static_cast<int>(count) + delta;
  if (value < 0) value = 0;
  count = static_cast<RK_UINT16>(value);
  return count;
}

RK_UINT16 CZtMutexLockFarmLock::DeltaOwnerLocks(short delta) { return Delta(m_ownerLocks, delta); }

RK_UINT16 CZtMutexLockFarmLock::DeltaWaiters(short delta) { return Delta(m_waiters, delta); }
