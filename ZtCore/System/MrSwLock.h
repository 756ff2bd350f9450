// MrSwLock.h: recursive multi-reader single-writer lock with a reader or writer preference.
#ifndef ZT_SYSTEM_MRSWLOCK_H
#define ZT_SYSTEM_MRSWLOCK_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <vector>

/// One holder of a CMrSwLock: its thread (0 when empty) and how often it holds the lock.
class ZTRUNTIME_EXPORT CMrSwLockerNode {
 public:
  CMrSwLockerNode() : m_thread(0), m_count(0) {}
  CMrSwLockerNode(pthread_t thread, RK_UINT16 count) : m_thread(thread), m_count(count) {}
  bool operator<(const CMrSwLockerNode& other) const {
    return static_cast<unsigned long>(m_thread) < static_cast<unsigned long>(other.m_thread);
  }

  pthread_t m_thread;
  RK_UINT16 m_count;
};

/// Lets many threads read together while one thread at a time writes. Both
/// kinds are recursive per thread; a writer's read requests count as further
/// write levels. Mode 2 serves waiting readers first, any other mode waiting
/// writers. There is no upgrade: a reader that asks for the write lock waits
/// until every read lock, its own included, is gone. When the lock is free
/// but woken waiters have not run yet, new requests queue behind them.
/// Results are 16-bit counts.
class ZTRUNTIME_EXPORT CMrSwLock {
 public:
  typedef int MODE;
  enum { PREFER_WRITERS = 1, PREFER_READERS = 2 };

  CMrSwLock(MODE mode, unsigned short readers);
  ~CMrSwLock();

  CMrSwLock(const CMrSwLock&) = delete;
  CMrSwLock& operator=(const CMrSwLock&) = delete;

  /// Reader threads after the call plus waiting readers; 0 for a writer.
  int LockRead();
  /// Reader threads before the call plus waiting readers; 0 for a writer.
  int UnlockRead();
  /// 1 plus the writers still waiting.
  int LockWrite();
  /// The writers waiting when called.
  int UnlockWrite();
  /// Some thread, the caller or another, holds the write lock.
  bool OwnWriteLock() const;
  /// The caller holds the write lock or a read lock.
  bool OwnReadLock() const;
  /// The caller holds a read lock.
  bool OwnReadOnlyLock() const;
  void GetWriterCounts(int* writing, unsigned short* waitingWriters) const;
  void GetReaderCounts(unsigned short* readers, unsigned short* waitingReaders) const;
  MODE GetPreferenceMode() const;
  MODE SetPreferenceMode(MODE mode);

 private:
  bool IsFree() const;
  bool WaitersPending() const;
  bool CallerWrites() const;
  std::vector<CMrSwLockerNode>::iterator FindReader(pthread_t thread);
  std::vector<CMrSwLockerNode>::const_iterator FindReader(pthread_t thread) const;

  MODE m_mode;
  mutable pthread_mutex_t m_mutex;
  pthread_cond_t m_readers;
  pthread_cond_t m_writers;
  RK_UINT16 m_waitingReaders;
  RK_UINT16 m_waitingWriters;
  CMrSwLockerNode m_writer;
  std::vector<CMrSwLockerNode> m_readerList;
};

/// A CMrSwLock behind virtual operations, so that a class can be its own lock
/// by deriving from it. Room for 10 readers.
class ZTRUNTIME_EXPORT CMrSwLockImpl {
 public:
  explicit CMrSwLockImpl(CMrSwLock::MODE mode) : m_lock(mode, 10) {}
  virtual ~CMrSwLockImpl() {}
  virtual int LockWrite() { return m_lock.LockWrite(); }
  virtual int UnlockWrite() { return m_lock.UnlockWrite(); }
  virtual bool OwnWriteLock() const { return m_lock.OwnWriteLock(); }
  virtual int LockRead() { return m_lock.LockRead(); }
  virtual int UnlockRead() { return m_lock.UnlockRead(); }
  virtual bool OwnReadLock() const { return m_lock.OwnReadLock(); }
  virtual bool OwnReadOnlyLock() const { return m_lock.OwnReadOnlyLock(); }

 private:
  CMrSwLock m_lock;
};

#endif
