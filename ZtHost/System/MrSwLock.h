// MrSwLock.h: a lock for many readers or one writer, waiting writers first.
#ifndef ZT_ZTHOST_MRSWLOCK_H
#define ZT_ZTHOST_MRSWLOCK_H

#include <pthread.h>

/// Mode 1 prefers writers: a waiting writer holds off new readers. The
/// reader capacity is a sizing hint. Not recursive.
class CMrSwLock {
 public:
  explicit CMrSwLock(int mode = 1, unsigned /*readerCapacity*/ = 10) {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    if (mode == 1) pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&m_lock, &attr);
    pthread_rwlockattr_destroy(&attr);
  }
  ~CMrSwLock() { pthread_rwlock_destroy(&m_lock); }
  CMrSwLock(const CMrSwLock&) = delete;
  CMrSwLock& operator=(const CMrSwLock&) = delete;

  void ReadLock() { pthread_rwlock_rdlock(&m_lock); }
  void ReadUnlock() { pthread_rwlock_unlock(&m_lock); }
  void WriteLock() { pthread_rwlock_wrlock(&m_lock); }
  void WriteUnlock() { pthread_rwlock_unlock(&m_lock); }

 private:
  pthread_rwlock_t m_lock;
};

#endif
