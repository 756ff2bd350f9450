// MrSwLock.cpp: recursive multi-reader single-writer lock.
#include "System/MrSwLock.h"

#include <algorithm>

namespace {
// Lets several threads read together or one thread write alone, with nested locking counted per
// thread. One mutex guards the writer node, the sorted reader list and the two waiting counts.
// Threads that cannot enter sleep on a condition variable for readers or one for writers; the
// unlock methods pick whom to wake from the mode, and a woken thread tests the state again before
// it enters. Guard holds the mutex for a scope and can give it up early.
class Guard {
 public:
  explicit Guard(pthread_mutex_t* mutex) : m_mutex(mutex) { pthread_mutex_lock(m_mutex); }
  ~Guard() { Release(); }
  void Release() {
    if (m_mutex != nullptr) pthread_mutex_unlock(m_mutex);
    m_mutex = nullptr;
  }

 private:
  pthread_mutex_t* m_mutex;
};
}  // namespace

// `readers` only reserves space; more threads than that may read at once.
CMrSwLock::CMrSwLock(MODE mode, unsigned short readers)
    : m_mode(mode), m_waitingReaders(0), m_waitingWriters(0) {
  pthread_mutex_init(&m_mutex, nullptr);
  pthread_cond_init(&m_readers, nullptr);
  pthread_cond_init(&m_writers, nullptr);
  m_readerList.reserve(readers);
}

CMrSwLock::~CMrSwLock() {
  pthread_cond_destroy(&m_readers);
  pthread_cond_destroy(&m_writers);
  pthread_mutex_destroy(&m_mutex);
}

bool CMrSwLock::IsFree() const { return m_writer.m_thread == 0 && m_readerList.empty(); }

// True when the lock is free but queued threads have not yet run after their wake-up. Newcomers
// then queue as well instead of slipping in at once.
bool CMrSwLock::WaitersPending() const { return IsFree() && (m_waitingReaders > 0 || m_waitingWriters > 0); }

bool CMrSwLock::CallerWrites() const {
  return m_writer.m_thread != 0 && pthread_equal(m_writer.m_thread, pthread_self());
}

std::vector<CMrSwLockerNode>::iterator CMrSwLock::FindReader(pthread_t thread) {
  const CMrSwLockerNode key(thread, 0);
  auto it = std::lower_bound(m_readerList.begin(), m_readerList.end(), key);
  return (it != m_readerList.end() && pthread_equal(it->m_thread, thread)) ? it : m_readerList.end();
}

std::vector<CMrSwLockerNode>::const_iterator CMrSwLock::FindReader(pthread_t thread) const {
  return const_cast<CMrSwLock*>(this)->FindReader(thread);
}

int CMrSwLock::LockRead() {
  Guard guard(&m_mutex);
  if (CallerWrites()) {
    // The mutex is given up first because it is not made recursive and LockWrite takes it again.
    // The caller stays the writer in between, since no other thread can clear m_writer.
    guard.Release();
    LockWrite();
    return 0;
  }
  const pthread_t self = pthread_self();
  auto mine = FindReader(self);
  bool wait;
  // A thread that already reads goes straight in even with writers queued: those writers wait for
  // its entry to go, so waiting here would deadlock.
  if (mine != m_readerList.end())
    wait = false;
  else if (WaitersPending())
    wait = true;
  else if (m_mode != PREFER_READERS)
    wait = m_writer.m_thread != 0 || m_waitingWriters > 0;
  else {
    wait = m_writer.m_thread != 0;
    if (!wait && m_waitingReaders > 0) pthread_cond_broadcast(&m_readers);
  }
  if (wait) {
    ++m_waitingReaders;
    do {
      pthread_cond_wait(&m_readers, &m_mutex);
    } while (m_writer.m_thread != 0);
    --m_waitingReaders;
    // The list may have changed while the wait released the mutex, so the old iterator cannot be
    // used.
    mine = FindReader(self);
  }
  if (mine != m_readerList.end()) {
    ++mine->m_count;
  } else {
    const CMrSwLockerNode node(self, 1);
    // Inserting at the upper bound keeps the list sorted, which the binary search in FindReader
    // depends on.
    m_readerList.insert(std::upper_bound(m_readerList.begin(), m_readerList.end(), node), node);
  }
  // Counts threads, not nested locks: two readers, one of them holding twice, and one waiting
  // thread give 3.
  return static_cast<RK_UINT16>(m_readerList.size() + m_waitingReaders);
}

int CMrSwLock::UnlockRead() {
  Guard guard(&m_mutex);
  if (CallerWrites()) {
    guard.Release();
    UnlockWrite();
    return 0;
  }
  const int result = static_cast<RK_UINT16>(m_readerList.size() + m_waitingReaders);
  auto mine = FindReader(pthread_self());
  if (mine != m_readerList.end()) {
    if (--mine->m_count > 0) return result;
    m_readerList.erase(mine);
  }
  // With PREFER_READERS, waiting readers are woken even while others still read; otherwise they
  // are held back as long as a writer waits.
  if (m_mode == PREFER_READERS) {
    if (m_waitingReaders > 0)
      pthread_cond_broadcast(&m_readers);
    else if (m_readerList.empty() && m_waitingWriters > 0)
      pthread_cond_signal(&m_writers);
  } else if (m_readerList.empty()) {
    if (m_waitingWriters > 0)
      pthread_cond_signal(&m_writers);
    else if (m_waitingReaders > 0)
      pthread_cond_broadcast(&m_readers);
  } else if (m_waitingWriters == 0 && m_waitingReaders > 0) {
    pthread_cond_broadcast(&m_readers);
  }
  return result;
}

int CMrSwLock::LockWrite() {
  Guard guard(&m_mutex);
  const pthread_t self = pthread_self();
  bool wait;
  if (CallerWrites())
    wait = false;
  else if (WaitersPending())
    wait = true;
  else if (m_mode != PREFER_READERS)
    wait = m_writer.m_thread != 0 || m_waitingWriters > 0 || !m_readerList.empty();
  else {
    wait = !(IsFree() && m_waitingReaders == 0 && m_waitingWriters == 0);
    if (wait && m_writer.m_thread == 0 && m_waitingReaders > 0) pthread_cond_broadcast(&m_readers);
  }
  if (wait) {
    ++m_waitingWriters;
    do {
      pthread_cond_wait(&m_writers, &m_mutex);
    } while (m_writer.m_thread != 0 || !m_readerList.empty());
    --m_waitingWriters;
  }
  if (CallerWrites()) {
    ++m_writer.m_count;
  } else {
    m_writer.m_thread = self;
    m_writer.m_count = 1;
  }
  return 1 + m_waitingWriters;
}

int CMrSwLock::UnlockWrite() {
  Guard guard(&m_mutex);
  const int result = m_waitingWriters;
  // Only the owner counts down, and the last level resets the node to thread 0, meaning no writer.
  // An inner unlock therefore wakes nobody.
  if (CallerWrites() && --m_writer.m_count == 0) m_writer = CMrSwLockerNode();
  if (m_writer.m_thread == 0) {
    if (m_mode == PREFER_READERS) {
      if (m_waitingReaders > 0)
        pthread_cond_broadcast(&m_readers);
      else if (m_waitingWriters > 0)
        pthread_cond_signal(&m_writers);
    } else {
      if (m_waitingWriters > 0)
        pthread_cond_signal(&m_writers);
      else if (m_waitingReaders > 0)
        pthread_cond_broadcast(&m_readers);
    }
  }
  return result;
}

bool CMrSwLock::OwnWriteLock() const {
  Guard guard(&m_mutex);
  return m_writer.m_thread != 0;
}

bool CMrSwLock::OwnReadLock() const {
  Guard guard(&m_mutex);
  return CallerWrites() || FindReader(pthread_self()) != m_readerList.end();
}

bool CMrSwLock::OwnReadOnlyLock() const {
  Guard guard(&m_mutex);
  return FindReader(pthread_self()) != m_readerList.end();
}

void CMrSwLock::GetWriterCounts(int* writing, unsigned short* waitingWriters) const {
  Guard guard(&m_mutex);
  if (writing != nullptr) *writing = m_writer.m_thread != 0 ? 1 : 0;
  if (waitingWriters != nullptr) *waitingWriters = m_waitingWriters;
}

void CMrSwLock::GetReaderCounts(unsigned short* readers, unsigned short* waitingReaders) const {
  Guard guard(&m_mutex);
  if (readers != nullptr) *readers = static_cast<unsigned short>(m_readerList.size());
  if (waitingReaders != nullptr) *waitingReaders = m_waitingReaders;
}

CMrSwLock::MODE CMrSwLock::GetPreferenceMode() const {
  Guard guard(&m_mutex);
  return m_mode;
}

// Wakes nobody: waiting threads stay asleep, and the new mode counts from the next lock or unlock.
CMrSwLock::MODE CMrSwLock::SetPreferenceMode(MODE mode) {
  Guard guard(&m_mutex);
  const MODE previous = m_mode;
  m_mode = mode;
  return previous;
}
