// RkControlBase.cpp: base of components with create, start, stop and free states.
#include "System/RkControlBase.h"

#include "Source/ThreadJoin.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtMutex.h"

#include <climits>
#include <cstdio>
#include <new>

namespace {
const char* const kSrc = "Source/RkControlBase";

// Throw points of the control's failures; peers and support tools know them.
const unsigned kLineCreate = 82;
const unsigned kLineStart = 382;
const unsigned kLineStop = 421;

// What a start or stop thread is given: its object and its place in the
// order of spawns, so that it joins only threads spawned before it (two
// threads that joined each other would wait forever).
struct ThreadArg {
  CRkControlBase* self;
  unsigned long seq;
};

void JoinHandle(unsigned long* handle) {
  ZtThread::JoinOrDetach(static_cast<pthread_t>(*handle));
  delete handle;
}

// The thread's own place in the order of spawns; callers' threads join every
// pending thread.
thread_local unsigned long t_spawnSeq = ULONG_MAX;

// Start and Stop: nothing happens while the state is at or moving to
// `target`. An asynchronous request that got its thread leaves the work to
// it; otherwise the work runs here, where in asynchronous mode a failure goes
// to the exception hook instead of the caller.
template <typename Spawn, typename Run, typename OnException>
void Request(pthread_mutex_t& stateMutex, std::atomic<int>& state, int moving, int target,
             const std::atomic<int>& asyncFlag, Spawn spawn, Run run, OnException onException) {
  pthread_mutex_lock(&stateMutex);
  const int current = state.load();
  if (current == moving || current == target) {
    pthread_mutex_unlock(&stateMutex);
    return;
  }
  state.store(moving);
  const bool async = asyncFlag.load() != 0;
  if (async && spawn() != 0) {
    pthread_mutex_unlock(&stateMutex);
    return;
  }
  pthread_mutex_unlock(&stateMutex);
  if (!async) {
    run();
    return;
  }
  try {
    run();
  } catch (CRkException& e) {
    onException(e);
  }
}

// What a start or stop thread does first: takes its object and its place in
// the order of spawns out of `object`, which it owns.
CRkControlBase* TakeThreadArg(void* object) {
  ThreadArg* arg = static_cast<ThreadArg*>(object);
  if (arg == nullptr) return nullptr;
  CRkControlBase* self = arg->self;
  t_spawnSeq = arg->seq;
  delete arg;
  return self;
}
}  // namespace

CRkControlBase::CRkControlBase()
    : m_created(0),
      m_pStartThread(nullptr),
      m_pStopThread(nullptr),
      m_startAsync(0),
      m_stopAsync(0),
      m_state(STATE_STOPPED),
      m_startSeq(0),
      m_stopSeq(0),
      m_spawnCount(0) {
  ZtMutex::InitRecursive(m_stateMutex);
  ZtMutex::InitRecursive(m_createMutex);
}

CRkControlBase::~CRkControlBase() {
  // Runs the base's own hooks only: subclasses stop and free themselves in
  // their own destructors.
  try {
    DoStop(0);
  } catch (...) {
  }
  try {
    Free();
  } catch (...) {
  }
  pthread_mutex_destroy(&m_stateMutex);
  pthread_mutex_destroy(&m_createMutex);
}

bool CRkControlBase::IsActive(int throwWhenInactive) { return m_state.load() == STATE_ACTIVE; }

void CRkControlBase::CreateAux() {}
void CRkControlBase::FreeAux() {}
int CRkControlBase::StartAux() { return 1; }
int CRkControlBase::StopAux() { return 1; }
void CRkControlBase::OnStartException(CRkException& e) {}
void CRkControlBase::OnStopException(CRkException& e) {}

void CRkControlBase::Create() {
  CZtMutexAutoLock lock(&m_createMutex);
  if (m_created.load() != 0) return;
  try {
    CreateAux();
  } catch (CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineCreate, kSrc);
  }
  m_created.store(1);
}

void CRkControlBase::Free() {
  // The stop thread is joined before the creation mutex is taken: the lock
  // order is state mutex, then creation mutex, and the handle sits under the
  // state mutex.
  JoinPending(m_pStopThread, m_stopSeq);
  CZtMutexAutoLock lock(&m_createMutex);
  if (m_created.load() != 0) {
    FreeAux();
    m_created.store(0);
  }
}

void CRkControlBase::Start() {
  Request(
      m_stateMutex, m_state, STATE_STARTING, STATE_ACTIVE, m_startAsync,
      [this] { return ThreadStartAsync(); }, [this] { DoStart(); },
      [this](CRkException& e) { OnStartException(e); });
}

void CRkControlBase::Stop() {
  Request(
      m_stateMutex, m_state, STATE_STOPPING, STATE_STOPPED, m_stopAsync, [this] { return ThreadStopAsync(); },
      [this] { DoStop(1); }, [this](CRkException& e) { OnStopException(e); });
}

void CRkControlBase::JoinPending(unsigned long*& field, const unsigned long& fieldSeq) {
  pthread_mutex_lock(&m_stateMutex);
  unsigned long* handle = nullptr;
  if (field != nullptr && fieldSeq < t_spawnSeq) {
    handle = field;
    field = nullptr;
  }
  pthread_mutex_unlock(&m_stateMutex);
  // Joined outside the state mutex: the pending thread takes it first.
  if (handle != nullptr) JoinHandle(handle);
}

void CRkControlBase::DoStart() {
  JoinPending(m_pStopThread, m_stopSeq);
  CZtMutexAutoLock lock(&m_stateMutex);
  if (m_state.load() == STATE_ACTIVE) return;
  try {
    if (m_created.load() == 0) Create();
    if (m_state.load() != STATE_ACTIVE) {
      if (StartAux() < 0) {
        m_state.store(STATE_STOPPING);
        StopAux();
        m_state.store(STATE_STOPPED);
        RkThrowUnexpected(kLineStart, kSrc);
      }
      m_state.store(STATE_ACTIVE);
    }
  } catch (CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineStart, kSrc);
  }
}

void CRkControlBase::DoStop(int passOn) {
  try {
    JoinPending(m_pStartThread, m_startSeq);
    CZtMutexAutoLock lock(&m_stateMutex);
    if (m_state.load() == STATE_STOPPED) return;
    try {
      StopAux();
      m_state.store(STATE_STOPPED);
    } catch (CRkException&) {
      throw;
    } catch (...) {
      RkThrowUnexpected(kLineStop, kSrc);
    }
  } catch (...) {
    if (passOn != 0) throw;
  }
}

int CRkControlBase::ThreadAsync(unsigned long*& field, unsigned long& fieldSeq, void* (*entry)(void*),
                                const char* failText) {
  CZtMutexAutoLock lock(&m_stateMutex);
  // A thread of the same direction still waiting to be joined keeps its
  // place; the work then runs on the caller's thread.
  if (field != nullptr) return 0;
  unsigned long* handle = new (std::nothrow) unsigned long(0);
  const unsigned long seq = ++m_spawnCount;
  // The new thread owns `arg` and may free it before pthread_create returns.
  ThreadArg* arg = new (std::nothrow) ThreadArg{this, seq};
  if (handle == nullptr || arg == nullptr ||
      pthread_create(reinterpret_cast<pthread_t*>(handle), nullptr, entry, arg) != 0) {
    std::fputs(failText, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    delete handle;
    delete arg;
    return 0;
  }
  field = handle;
  fieldSeq = seq;
  return 1;
}

int CRkControlBase::ThreadStartAsync() {
  return ThreadAsync(m_pStartThread, m_startSeq, &CRkControlBase::StartThreadEntry,
                     "Error Spawning Start Thread in EncSafeClass");
}

int CRkControlBase::ThreadStopAsync() {
  return ThreadAsync(m_pStopThread, m_stopSeq, &CRkControlBase::StopThreadEntry,
                     "Error Spawning Stop Thread in EncSafeClass");
}

void* CRkControlBase::StartThreadEntry(void* object) {
  CRkControlBase* self = TakeThreadArg(object);
  if (self == nullptr) return nullptr;
  try {
    self->DoStart();
  } catch (CRkException& e) {
    self->OnStartException(e);
  }
  return nullptr;
}

void* CRkControlBase::StopThreadEntry(void* object) {
  CRkControlBase* self = TakeThreadArg(object);
  if (self == nullptr) return nullptr;
  try {
    self->DoStop(1);
  } catch (CRkException& e) {
    self->OnStopException(e);
  }
  return nullptr;
}
