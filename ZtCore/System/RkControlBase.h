// RkControlBase.h: base of reference-counted components with create, start, stop and free states.
#ifndef ZT_SYSTEM_RKCONTROLBASE_H
#define ZT_SYSTEM_RKCONTROLBASE_H

#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <atomic>

class CRkException;

/// A counted framework object with a create, start, stop and free life.
/// Subclasses fill in `CreateAux`, `StartAux`, `StopAux` and `FreeAux`; the
/// base keeps the state (0 starting, 1 active, 2 stopping, 3 stopped), turns
/// foreign exceptions into CRkException (-6) and can run the start or the
/// stop on a thread of its own. Failures of a synchronous start or stop reach
/// the caller; in asynchronous mode they go to `OnStartException` and
/// `OnStopException`. A subclass stops and frees itself in its own
/// destructor; the base destructor only runs the base's own hooks.
class ZTRUNTIME_EXPORT CRkControlBase : public Zentorr<DynamicRef<MultiLock>> {
 public:
  enum { STATE_STARTING = 0, STATE_ACTIVE = 1, STATE_STOPPING = 2, STATE_STOPPED = 3 };

  CRkControlBase();
  ~CRkControlBase() override;

  CRkControlBase(const CRkControlBase&) = delete;
  CRkControlBase& operator=(const CRkControlBase&) = delete;

  virtual bool IsActive(int throwWhenInactive);

  void Create();
  void Start();
  void Stop();
  void Free();

  int IsCreated() const { return m_created.load(); }
  int GetState() const { return m_state.load(); }
  void SetStartAsync(int async) { m_startAsync.store(async); }
  void SetStopAsync(int async) { m_stopAsync.store(async); }

 protected:
  virtual void CreateAux();
  virtual void FreeAux();
  virtual int StartAux();
  virtual int StopAux();
  virtual void OnStartException(CRkException& e);
  virtual void OnStopException(CRkException& e);

  void DoStart();
  void DoStop(int passOn);
  int ThreadStartAsync();
  int ThreadStopAsync();
  static void* StartThreadEntry(void* object);
  static void* StopThreadEntry(void* object);

 private:
  /// Takes a pending thread's handle out under the state mutex and joins
  /// it outside, so that the pending thread can take the mutex first.
  void JoinPending(unsigned long*& field, const unsigned long& fieldSeq);
  int ThreadAsync(unsigned long*& field, unsigned long& fieldSeq, void* (*entry)(void*),
                  const char* failText);

  std::atomic<int> m_created;
  unsigned long* m_pStartThread;
  unsigned long* m_pStopThread;
  std::atomic<int> m_startAsync;
  std::atomic<int> m_stopAsync;
  std::atomic<int> m_state;
  pthread_mutex_t m_stateMutex;
  pthread_mutex_t m_createMutex;
  // Order of the pending threads' spawns (see JoinPending).
  unsigned long m_startSeq;
  unsigned long m_stopSeq;
  unsigned long m_spawnCount;
};

#endif
