// ZtEventTimerCore.h: the one timer-thread core behind CRkEventTimer and CZtEventTimer.
#ifndef ZT_SYSTEM_ZTEVENTTIMERCORE_H
#define ZT_SYSTEM_ZTEVENTTIMERCORE_H

#include "System/RkException.h"
#include "System/RkGuid.h"
#include "System/ZtMutex.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <vector>

// Item ids are GUIDs in one timer and integers in the other; these overloads
// let the one core treat both alike. The empty GUID and 0 stand for "none".
inline bool ZtEtIdIsEmpty(const CRkGuid& id) { return id.IsEmpty() != 0; }
inline bool ZtEtIdIsEmpty(unsigned int id) { return id == 0; }
inline bool ZtEtIdEqual(const CRkGuid& a, const CRkGuid& b) { return a.IsEqual(b) != 0; }
inline bool ZtEtIdEqual(unsigned int a, unsigned int b) { return a == b; }

/// One timer item: id, priority, interval and fire time in seconds (fire
/// time 0: not armed; interval 0: one-shot), callback and the caller's context.
template <class IdT, class IdArgT, class TimeT>
class CZtEtItem {
 public:
  typedef IdT ID;
  typedef IdArgT ID_ARG;
  typedef TimeT TIME;
  typedef void (*CALLBACK)(IdArgT, void*);

  CZtEtItem()
      : m_id(), m_priority(0), m_interval(0), m_fireTime(0), m_callback(nullptr), m_context(nullptr) {}

  bool EtHasId(IdArgT id) const { return ZtEtIdEqual(m_id, id); }

  /// Firing order: higher priority first, then the longer interval.
  bool operator<(const CZtEtItem& other) const {
    if (m_priority != other.m_priority) return m_priority > other.m_priority;
    return m_interval > other.m_interval;
  }

  IdT m_id;
  unsigned int m_priority;
  TimeT m_interval;
  TimeT m_fireTime;
  CALLBACK m_callback;
  void* m_context;
};

/// A timer thread with a list of items kept in firing order. Due items fire
/// one after another on the timer thread, without the timer's lock; a
/// periodic item re-arms from the scan that fired it (missed periods are not
/// caught up). Time is whole seconds of `EtCurTime`; `EtCurTime` and
/// `EtEventNextWait` are hooks, so a subclass can run the timer on a clock of
/// its own. A subclass that overrides a hook stops the timer in its own
/// destructor. A callback that throws is reported to `EtException` and the
/// thread goes on; `EtStart` answers false when the thread can't be created.
template <class Item>
class CZtEventTimerCore {
 public:
  typedef typename Item::ID ID;
  typedef typename Item::ID_ARG ID_ARG;
  typedef typename Item::TIME TIME;
  typedef typename Item::CALLBACK CALLBACK;

  CZtEventTimerCore() : m_stopped(1), m_thread(0) {
    ZtMutex::InitRecursive(m_mutex);
    pthread_cond_init(&m_cond, nullptr);
  }

  virtual ~CZtEventTimerCore() {
    EtStop();
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
  }

  CZtEventTimerCore(const CZtEventTimerCore&) = delete;
  CZtEventTimerCore& operator=(const CZtEventTimerCore&) = delete;

  /// Starts the timer thread; with `armAll` every unarmed periodic item is
  /// armed one interval from now. True when started (also when it already was).
  virtual bool EtStart(int armAll) {
    CZtMutexAutoLock lock(&m_mutex);
    if (m_stopped.load() == 0) return true;
    m_stopped.store(0);
    if (armAll != 0) {
      const TIME now = EtCurTime(1);
      for (Item& item : m_items)
        if (item.m_fireTime == 0 && item.m_interval != 0) item.m_fireTime = now + item.m_interval;
    }
    std::sort(m_items.begin(), m_items.end());
    if (!EtCreateThread(m_thread)) {
      m_stopped.store(1);
      m_thread = 0;
      return false;
    }
    return true;
  }

  /// Stops and joins the timer thread; the items stay.
  virtual void EtStop() {
    pthread_mutex_lock(&m_mutex);
    const unsigned long thread = EtStopLockedSendSignal();
    pthread_mutex_unlock(&m_mutex);
    if (thread != 0) EtStopUnlockedWait(thread);
  }

  virtual void EtSetHandler(ID_ARG id, CALLBACK callback) {
    if (ZtEtIdIsEmpty(id)) return;
    CZtMutexAutoLock lock(&m_mutex);
    if (Item* item = Find(id)) item->m_callback = callback;
  }

  bool EtIsStarted() const { return m_stopped.load() == 0; }

  /// Defines or redefines an item; an existing item keeps its fire time.
  void EtDefine(ID_ARG id, CALLBACK callback, TIME interval, unsigned int priority, void* context) {
    CZtMutexAutoLock lock(&m_mutex);
    Item* item = Find(id);
    // A new item, and one whose priority or interval changes, may belong
    // elsewhere in the firing order; a stopped timer sorts when it starts.
    bool moves = true;
    if (item == nullptr) {
      m_items.push_back(Item());
      item = &m_items.back();
      item->m_id = id;
    } else {
      moves = item->m_priority != priority || item->m_interval != interval;
    }
    item->m_priority = priority;
    item->m_interval = interval;
    item->m_callback = callback;
    item->m_context = context;
    if (m_stopped.load() != 0) return;
    if (interval != 0 && item->m_fireTime == 0) {
      item->m_fireTime = EtCurTime(1) + interval;
      pthread_cond_signal(&m_cond);
    }
    if (moves) std::sort(m_items.begin(), m_items.end());
  }

  void EtSetUserData(ID_ARG id, void* context) {
    CZtMutexAutoLock lock(&m_mutex);
    if (Item* item = Find(id)) item->m_context = context;
  }

  /// Replaces the interval; the fire time stays and the thread is not woken.
  void EtSetInterval(ID_ARG id, TIME interval) {
    CZtMutexAutoLock lock(&m_mutex);
    Item* item = Find(id);
    if (item == nullptr || item->m_interval == interval) return;
    item->m_interval = interval;
    // The interval is the second key of the firing order.
    std::sort(m_items.begin(), m_items.end());
  }

  void EtSetPriority(ID_ARG id, unsigned int priority) {
    CZtMutexAutoLock lock(&m_mutex);
    Item* item = Find(id);
    if (item == nullptr || item->m_priority == priority) return;
    item->m_priority = priority;
    std::sort(m_items.begin(), m_items.end());
    pthread_cond_signal(&m_cond);
  }

  void EtStartInterval(ID_ARG id) { EtStartIntervalAux(id, 0, nullptr); }
  void EtStartInterval(ID_ARG id, void* context) { EtStartIntervalAux(id, 1, context); }
  /// Arms a periodic item one interval from now; a one-shot item is left alone.
  void EtStartIntervalAux(ID_ARG id, int replaceContext, void* context) {
    CZtMutexAutoLock lock(&m_mutex);
    Item* item = Find(id);
    if (item == nullptr || item->m_interval == 0) return;
    const TIME fire = EtCurTime(1) + item->m_interval;
    if (replaceContext != 0) item->m_context = context;
    if (fire != item->m_fireTime) {
      item->m_fireTime = fire;
      pthread_cond_signal(&m_cond);
    }
  }

  void EtSetFireTime(ID_ARG id, TIME time) { EtSetFireTimeAux(id, time, 0, nullptr); }
  void EtSetFireTime(ID_ARG id, TIME time, void* context) { EtSetFireTimeAux(id, time, 1, context); }
  /// Arms an item at the absolute `time`, or now when it is 0.
  void EtSetFireTimeAux(ID_ARG id, TIME time, int replaceContext, void* context) {
    CZtMutexAutoLock lock(&m_mutex);
    Item* item = Find(id);
    if (item == nullptr) return;
    const TIME fire = time != 0 ? time : EtCurTime(1);
    if (replaceContext != 0) item->m_context = context;
    if (fire != item->m_fireTime) {
      item->m_fireTime = fire;
      pthread_cond_signal(&m_cond);
    }
  }

  void EtDisable(ID_ARG id) {
    CZtMutexAutoLock lock(&m_mutex);
    if (Item* item = Find(id)) item->m_fireTime = 0;
  }

  void EtDelete(ID_ARG id) {
    CZtMutexAutoLock lock(&m_mutex);
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
      if (it->EtHasId(id)) {
        m_items.erase(it);
        return;
      }
  }

  bool EtIsDefined(ID_ARG id, TIME* fireTime) const {
    CZtMutexAutoLock lock(&m_mutex);
    const Item* item = Find(id);
    if (fireTime != nullptr) *fireTime = item != nullptr ? item->m_fireTime : 0;
    return item != nullptr;
  }

  void* EtGetUserData(ID_ARG id) const { return Get(id, &Item::m_context, static_cast<void*>(nullptr)); }
  unsigned int EtGetPriority(ID_ARG id) const { return Get(id, &Item::m_priority, 0u); }
  TIME EtGetInterval(ID_ARG id) const { return Get(id, &Item::m_interval, TIME(0)); }
  TIME EtGetFireTime(ID_ARG id) const { return Get(id, &Item::m_fireTime, TIME(0)); }

  pthread_mutex_t* EtGetLock() const { return &m_mutex; }

  /// One scan: fires (re-arms or disarms) the first due item in firing
  /// order and answers 0 with its id, callback and context; otherwise the
  /// seconds until the nearest armed item with its id, or 0 and no id.
  TIME EtNext(ID& id, CALLBACK& callback, void*& context) {
    CZtMutexAutoLock lock(&m_mutex);
    const TIME now = EtCurTime(1);
    TIME best = 0;
    for (Item& item : m_items) {
      if (item.m_fireTime == 0) continue;
      if (item.m_fireTime <= now) {
        item.m_fireTime = item.m_interval != 0 ? now + item.m_interval : 0;
        id = item.m_id;
        callback = item.m_callback;
        context = item.m_context;
        return 0;
      }
      const TIME remaining = item.m_fireTime - now;
      if (best == 0 || remaining < best) {
        best = remaining;
        id = item.m_id;
      }
    }
    return best;
  }

  void EtThread() {
    pthread_mutex_lock(&m_mutex);
    CALLBACK callback = nullptr;
    void* context = nullptr;
    while (m_stopped.load() == 0) {
      ID id = ID();
      const TIME wait = EtNext(id, callback, context);
      if (ZtEtIdIsEmpty(id) || wait != 0) {
        // The stop flag is looked at after every wait, not only after
        // a wake-up: a stop whose signal coincides with the deadline
        // would otherwise leave the thread asleep for a day.
        EtEventNextWait(wait);
        continue;
      }
      if (callback == nullptr) continue;
      pthread_mutex_unlock(&m_mutex);
      Fire(callback, id, context);
      pthread_mutex_lock(&m_mutex);
    }
    pthread_mutex_unlock(&m_mutex);
  }

  static void* EtThreadEntryPoint(void* timer) {
    int old = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &old);
    static_cast<CZtEventTimerCore*>(timer)->EtThread();
    return nullptr;
  }

  // Hooks: the clock, the wait and the thread handling, for subclasses to replace.

  /// Waits until `EtCurTime(0)` plus `seconds` (0: `EtInfiniteWaitTime()`);
  /// true when the wait ended without a signal.
  virtual bool EtEventNextWait(TIME seconds) {
    timespec deadline = {};
    deadline.tv_sec = static_cast<time_t>(EtCurTime(0) + (seconds != 0 ? seconds : EtInfiniteWaitTime()));
    return EtCondWait(&deadline);
  }

  virtual void EtException(ID_ARG id, void* context, CRkException* e) {}
  virtual TIME EtCurTime(int forFireTimes) const { return static_cast<TIME>(time(nullptr)); }
  virtual TIME EtInfiniteWaitTime() const { return 86400; }

  virtual bool EtCreateThread(unsigned long& thread) {
    static_assert(std::is_same<pthread_t, unsigned long>::value, "thread ids are unsigned long");
    return pthread_create(reinterpret_cast<pthread_t*>(&thread), nullptr,
                          &CZtEventTimerCore::EtThreadEntryPoint, this) == 0;
  }

  /// Called with the lock held: marks the timer stopped, wakes the thread
  /// and hands its id out (0 when it was stopped already).
  virtual unsigned long EtStopLockedSendSignal() {
    if (m_stopped.load() != 0) return 0;
    m_stopped.store(1);
    pthread_cond_signal(&m_cond);
    const unsigned long thread = m_thread;
    m_thread = 0;
    return thread;
  }

  virtual void EtStopUnlockedWait(unsigned long thread) {
    // A callback that stops its own timer can't join itself.
    if (pthread_equal(static_cast<pthread_t>(thread), pthread_self()))
      pthread_detach(static_cast<pthread_t>(thread));
    else
      pthread_join(static_cast<pthread_t>(thread), nullptr);
  }

 protected:
  /// One wait on the timer's condition variable, with the timer's lock held
  /// once by the caller; a null deadline waits without limit. True when the
  /// wait ended without a signal (deadline or error). For wait hooks.
  bool EtCondWait(const timespec* deadline) {
    const int result = deadline != nullptr ? pthread_cond_timedwait(&m_cond, &m_mutex, deadline)
                                           : pthread_cond_wait(&m_cond, &m_mutex);
    return result != 0;
  }

 private:
  Item* Find(ID_ARG id) {
    for (Item& item : m_items)
      if (item.EtHasId(id)) return &item;
    return nullptr;
  }
  const Item* Find(ID_ARG id) const { return const_cast<CZtEventTimerCore*>(this)->Find(id); }

  template <class F>
  F Get(ID_ARG id, F Item::*field, F none) const {
    CZtMutexAutoLock lock(&m_mutex);
    const Item* item = Find(id);
    return item != nullptr ? item->*field : none;
  }

  void Fire(CALLBACK callback, ID_ARG id, void* context) {
    try {
      callback(id, context);
    } catch (CRkException& e) {
      Report(id, context, &e);
    } catch (...) {
      Report(id, context, nullptr);
    }
  }

  void Report(ID_ARG id, void* context, CRkException* e) {
    // A throwing exception hook must not end the timer thread either.
    try {
      EtException(id, context, e);
    } catch (...) {
    }
  }

  mutable pthread_mutex_t m_mutex;
  pthread_cond_t m_cond;
  std::atomic<int> m_stopped;
  unsigned long m_thread;
  std::vector<Item> m_items;
};

#endif
