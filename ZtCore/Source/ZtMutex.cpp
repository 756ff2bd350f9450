// ZtMutex.cpp: the POSIX mutex wrapper and the scoped mutex lock.
#include "System/ZtMutex.h"

ZtMutex::ZtMutex(RK_BOOL recursive) {
  if (recursive)
    InitRecursive(mutex);
  else
    mutex = PTHREAD_MUTEX_INITIALIZER;
}

void ZtMutex::InitRecursive(pthread_mutex_t& raw) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&raw, &attr);
  pthread_mutexattr_destroy(&attr);
}

ZtMutex::~ZtMutex() { pthread_mutex_destroy(&mutex); }

CZtMutexAutoLock::CZtMutexAutoLock() : m_pLock(nullptr) {}

CZtMutexAutoLock::CZtMutexAutoLock(pthread_mutex_t* mutex, RK_BOOL block) : m_pLock(nullptr) {
  Lock(mutex, block);
}

CZtMutexAutoLock::CZtMutexAutoLock(ZtMutex* mutex, RK_BOOL block) : m_pLock(nullptr) { Lock(mutex, block); }

CZtMutexAutoLock::~CZtMutexAutoLock() { Unlock(); }

RK_BOOL CZtMutexAutoLock::Lock(pthread_mutex_t* mutex, RK_BOOL block) {
  Unlock();
  if (mutex == nullptr) return 0;
  const int rc = block ? pthread_mutex_lock(mutex) : pthread_mutex_trylock(mutex);
  if (rc != 0) return 0;
  m_pLock = mutex;
  return 1;
}

RK_BOOL CZtMutexAutoLock::Lock(ZtMutex* mutex, RK_BOOL block) {
  return Lock(mutex != nullptr ? &mutex->Raw() : nullptr, block);
}

int CZtMutexAutoLock::Unlock() {
  if (m_pLock == nullptr) return 0;
  pthread_mutex_t* held = m_pLock;
  m_pLock = nullptr;
  return pthread_mutex_unlock(held);
}
