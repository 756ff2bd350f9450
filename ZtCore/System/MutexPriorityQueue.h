// MutexPriorityQueue.h: a priority queue that carries the recursive mutex its sharers lock.
#ifndef ZT_SYSTEM_MUTEXPRIORITYQUEUE_H
#define ZT_SYSTEM_MUTEXPRIORITYQUEUE_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/ZtMutex.h"

#include <pthread.h>

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <queue>

/// A heap with the greatest element by `Less` on top and a recursive mutex
/// of its own, which the operations do NOT take: sharers hold GetLock()
/// around an Empty() test and the Top or Pop after it. The order of equal
/// elements is the heap's. Top and Pop on an empty queue throw -7
/// (0x23007530); storage failures are thrown as CRkException (-21 for a
/// std::exception, -6 for anything else).
template <class T, class Less = std::less<T>>
class MutexPriorityQueue {
 public:
  MutexPriorityQueue() { ZtMutex::InitRecursive(m); }
  MutexPriorityQueue(const MutexPriorityQueue&) = delete;
  MutexPriorityQueue& operator=(const MutexPriorityQueue&) = delete;
  virtual ~MutexPriorityQueue() { pthread_mutex_destroy(&m); }

  virtual RK_BOOL Empty() { return queue.empty() ? 1 : 0; }

  /// Removes the greatest element and returns a copy of it.
  virtual T Pop() {
    if (queue.empty())
      RkThrowInvalidArg("queue", "MutexPriorityQueue::Pop", __LINE__, "System/MutexPriorityQueue");
    return RkGuardForeign("System/MutexPriorityQueue", kLinePopStd, kLinePopOther, [&] {
      T value = queue.top();
      queue.pop();
      return value;
    });
  }

  virtual void Push(T value) {
    RkGuardForeign("System/MutexPriorityQueue", kLinePushStd, kLinePushOther, [&] { queue.push(value); });
  }

  virtual size_t Size() { return queue.size(); }

  /// The greatest element.
  virtual T& Top() {
    if (queue.empty())
      RkThrowInvalidArg("queue", "MutexPriorityQueue::Top", __LINE__, "System/MutexPriorityQueue");
    // priority_queue only hands out a read-only top; the element stays
    // where it is, so the heap order holds as long as the caller keeps
    // its key unchanged.
    return const_cast<T&>(queue.top());
  }

  virtual void Lock() { pthread_mutex_lock(&m); }
  virtual void Unlock() { pthread_mutex_unlock(&m); }
  virtual pthread_mutex_t* GetLock() { return &m; }

 protected:
  pthread_mutex_t m;
  std::priority_queue<T, std::deque<T>, Less> queue;

 private:
  // Throw points of the failures above; peers and support tools know them.
  static constexpr unsigned kLinePopStd = 162;
  static constexpr unsigned kLinePopOther = 166;
  static constexpr unsigned kLinePushStd = 181;
  static constexpr unsigned kLinePushOther = 185;
};

#endif
