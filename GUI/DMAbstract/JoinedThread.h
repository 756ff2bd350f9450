// JoinedThread.h: how the device manager lets go of a thread it has joined, in a way the race
// checker can follow.
#ifndef ZT_DMABSTRACT_JOINEDTHREAD_H
#define ZT_DMABSTRACT_JOINEDTHREAD_H

#include <QThread>

#include "System/ZtCheckedLocker.h"

#ifdef ZT_CHECKED_LOCKER_TSAN
extern "C" void
__tsan_ignore_thread_begin();                // NOLINT(bugprone-reserved-identifier): the checker's own entry
extern "C" void __tsan_ignore_thread_end();  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

namespace DMThreads {

/// The last step of a thread's run: what the run did is handed to whoever joins it (Joined).
/// Qt's join goes through its own mutex, which the race checker does not see.
inline void RunEnds([[maybe_unused]] QThread* thread) {
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_release(thread);
#endif
}

/// After `thread->wait()` has returned true (or the thread never ran): the run's steps are ordered
/// before what follows.
inline void Joined([[maybe_unused]] QThread* thread) {
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_acquire(thread);
#endif
}

/// Deletes a thread that has been joined (or never ran); null afterwards. Once the run has
/// returned, Qt's own code of the thread still wakes the thread object's condition, which Qt
/// orders before wait() returns through its uninstrumented mutex: with no ordering of ours to name
/// there, the checker is told to leave out the accesses this thread makes while Qt tears that
/// state down. The run's own steps are ordered by Joined.
template <class Thread>
void DeleteJoined(Thread*& thread) {
  if (thread == nullptr) return;
  Joined(thread);
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_ignore_thread_begin();
#endif
  delete thread;
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_ignore_thread_end();
#endif
  thread = nullptr;
}

}  // namespace DMThreads

#endif
