// ZtMutexLockFarmLock.cpp: one lock of a lock farm's pool.
#include "System/ZtMutexLockFarmLock.h"

CZtMutexLockFarmLock::CZtMutexLockFarmLock() : m_pid(0), m_ownerLocks(0), m_waiters(0) {
  pthread_mutex_init(&m_lock, nullptr);
}

CZtMutexLockFarmLock::~CZtMutexLockFarmLock() { pthread_mutex_destroy(&m_lock); }
