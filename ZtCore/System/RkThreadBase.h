// RkThreadBase.h: base of objects that own one worker thread woken by signals or deadlines.
#ifndef ZT_SYSTEM_RKTHREADBASE_H
#define ZT_SYSTEM_RKTHREADBASE_H

#include "ZtRuntimeExport.h"

#include <pthread.h>
#include <time.h>

/// An object that owns at most one worker thread. The worker sleeps on the
/// object's condition variable, wakes on `TbSignal` or on the deadline chosen
/// by `TbGetWaitTime`, runs `TbOnSignal`, and ends when a stop is requested.
/// The worker holds the object's recursive mutex whenever it is not waiting,
/// so every hook runs under it.
///
/// A subclass must stop its worker (`TbStop`) in its own destructor: the base
/// destructor stops it only as a last resort, when the subclass's hooks are
/// already gone. A failed thread creation makes `TbStart` answer false.
class ZTRUNTIME_EXPORT CRkThreadBase {
 public:
  CRkThreadBase();
  virtual ~CRkThreadBase();

  CRkThreadBase(const CRkThreadBase&) = delete;
  CRkThreadBase& operator=(const CRkThreadBase&) = delete;

  /// Starts the worker; true when one runs afterwards (also when one already ran).
  virtual bool TbStart();
  /// Wakes a waiting worker; false when no worker runs.
  virtual bool TbSignal();
  virtual bool TbIsRunning() const;
  /// Requests a stop and joins the worker. Not to be called on the worker.
  virtual void TbStop();

 protected:
  /// Non-zero asks for a wait until the absolute real-time deadline written
  /// into `deadline`; zero asks for a wait without deadline.
  virtual int TbGetWaitTime(timespec& deadline);
  /// Runs on the worker before its loop; zero ends the worker at once.
  virtual int TbOnStart(unsigned long* handle);
  /// Runs on the worker after each wake-up that was not a stop; `timedOut`
  /// is 1 for the deadline, 0 for a signal. Zero ends the loop.
  virtual int TbOnSignal(unsigned long* handle, int timedOut) = 0;
  /// Runs on the worker after its loop.
  virtual void TbOnStop();
  /// Takes the handle out of the object and wakes the worker; the old handle.
  virtual unsigned long* TbStopSignal();
  /// Joins the worker of `handle`, frees it and nulls the caller's pointer.
  virtual void TbStopWait(unsigned long*& handle);
  /// A stop poll for long handlers: waits at most 5 ms, then true when a
  /// stop was requested.
  virtual bool TbThreadHaveStopSignal(unsigned long* handle);
  /// One wait of the worker: 1 deadline passed, 2 woken, 3 stop.
  virtual int TbThreadWaitForSignal(unsigned long* handle);

  static void* TbThread(void* object);

  pthread_mutex_t m_mutex;
  pthread_cond_t m_cond;
  unsigned long* m_pThread;
};

#endif
