// RecursiveWait.h: waiting on a condition bound to a recursive mutex that the caller may hold more than once.
#ifndef MPF_SDK_SOURCE_RECURSIVEWAIT_H
#define MPF_SDK_SOURCE_RECURSIVEWAIT_H

#include <ace/Condition_Recursive_Thread_Mutex.h>
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/Time_Value.h>

#if !defined(__GLIBC__) || !defined(ACE_HAS_RECURSIVE_MUTEXES)
#error "RecursiveWait.h reads the nesting level of a glibc recursive mutex"
#endif

namespace MPF_SDK {
namespace Internal {

/// Waits on `condition` (bound to `mutex`) with every nesting level of `mutex` given up,
/// and takes them all back before returning. ACE's condition over a recursive mutex
/// hands pthread_cond_wait the mutex as it stands, which on Linux gives up one level
/// only: a waiter that holds the lock twice would keep it, and whoever should wake it
/// could never take it. The extra levels are dropped while the mutex stays owned, so no
/// wake-up can slip in between. The caller holds `mutex`.
inline int WaitReleasingAllLevels(ACE_Condition<ACE_Recursive_Thread_Mutex>& condition,
                                  ACE_Recursive_Thread_Mutex& mutex, const ACE_Time_Value* until = nullptr) {
  // glibc counts the owner's nesting of a recursive mutex in __count.
  const unsigned levels = mutex.lock().__data.__count;
  for (unsigned i = 1; i < levels; ++i) mutex.release();
  const int result = condition.wait(until);
  for (unsigned i = 1; i < levels; ++i) mutex.acquire();
  return result;
}

}  // namespace Internal
}  // namespace MPF_SDK

#endif
