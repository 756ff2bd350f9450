// RkThreadBase.cpp: base of objects that own one worker thread.
#include "System/RkThreadBase.h"

#include "Source/ThreadJoin.h"
#include "System/ZtMutex.h"

#include <errno.h>

#include <new>

CRkThreadBase::CRkThreadBase() : m_pThread(nullptr) {
  ZtMutex::InitRecursive(m_mutex);
  pthread_cond_init(&m_cond, nullptr);
}

CRkThreadBase::~CRkThreadBase() {
  // Last resort only: by now the subclass's hooks are gone, so subclasses
  // stop their workers in their own destructors.
  TbStop();
  pthread_mutex_destroy(&m_mutex);
  pthread_cond_destroy(&m_cond);
}

bool CRkThreadBase::TbStart() {
  pthread_mutex_lock(&m_mutex);
  bool result = true;
  if (m_pThread == nullptr) {
    // The mutex is held while the thread is created, so the worker's first
    // step waits until the handle is stored.
    unsigned long* handle = new (std::nothrow) unsigned long(0);
    if (handle == nullptr) {
      result = false;
    } else {
      m_pThread = handle;
      if (pthread_create(reinterpret_cast<pthread_t*>(handle), nullptr, &CRkThreadBase::TbThread, this) !=
          0) {
        m_pThread = nullptr;
        delete handle;
        result = false;
      }
    }
  }
  pthread_mutex_unlock(&m_mutex);
  return result;
}

bool CRkThreadBase::TbSignal() {
  pthread_mutex_lock(&m_mutex);
  const bool running = m_pThread != nullptr;
  if (running) pthread_cond_signal(&m_cond);
  pthread_mutex_unlock(&m_mutex);
  return running;
}

bool CRkThreadBase::TbIsRunning() const {
  pthread_mutex_t* mutex = const_cast<pthread_mutex_t*>(&m_mutex);
  pthread_mutex_lock(mutex);
  const bool running = m_pThread != nullptr;
  pthread_mutex_unlock(mutex);
  return running;
}

void CRkThreadBase::TbStop() {
  unsigned long* handle = TbStopSignal();
  if (handle != nullptr) TbStopWait(handle);
}

int CRkThreadBase::TbGetWaitTime(timespec& deadline) { return 0; }

int CRkThreadBase::TbOnStart(unsigned long* handle) { return 1; }

void CRkThreadBase::TbOnStop() {}

unsigned long* CRkThreadBase::TbStopSignal() {
  pthread_mutex_lock(&m_mutex);
  unsigned long* handle = m_pThread;
  m_pThread = nullptr;
  if (handle != nullptr) pthread_cond_signal(&m_cond);
  pthread_mutex_unlock(&m_mutex);
  return handle;
}

void CRkThreadBase::TbStopWait(unsigned long*& handle) {
  if (handle == nullptr) return;
  ZtThread::JoinOrDetach(static_cast<pthread_t>(*handle));
  delete handle;
  handle = nullptr;
}

bool CRkThreadBase::TbThreadHaveStopSignal(unsigned long* handle) {
  timespec deadline = {};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_nsec += 5 * 1000 * 1000;
  if (deadline.tv_nsec >= 1000 * 1000 * 1000) {
    deadline.tv_nsec -= 1000 * 1000 * 1000;
    ++deadline.tv_sec;
  }
  // Runs on the worker, which holds the mutex once: the wait releases it
  // so that a stop request can get in.
  pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
  return m_pThread != handle;
}

int CRkThreadBase::TbThreadWaitForSignal(unsigned long* handle) {
  // A stop requested while the handler ran (a handler that polled with
  // TbThreadHaveStopSignal lets it in) has already signalled: waiting now
  // would miss it for good.
  if (handle == nullptr || m_pThread != handle) return 3;
  int result;
  do {
    timespec deadline = {};
    if (TbGetWaitTime(deadline) != 0)
      result = pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
    else
      result = pthread_cond_wait(&m_cond, &m_mutex);
  } while (result == EINTR);
  if (m_pThread != handle) return 3;
  return result == ETIMEDOUT ? 1 : 2;
}

void* CRkThreadBase::TbThread(void* object) {
  CRkThreadBase* self = static_cast<CRkThreadBase*>(object);
  // Held for the worker's whole life except inside its condition waits.
  pthread_mutex_lock(&self->m_mutex);
  unsigned long* handle = self->m_pThread;
  if (handle == nullptr || self->TbOnStart(handle) == 0) {
    pthread_mutex_unlock(&self->m_mutex);
    return nullptr;
  }
  for (;;) {
    const int wait = self->TbThreadWaitForSignal(handle);
    if (wait == 3) break;
    if (self->TbOnSignal(handle, wait == 1 ? 1 : 0) == 0) break;
  }
  self->TbOnStop();
  pthread_mutex_unlock(&self->m_mutex);
  return nullptr;
}
