// RkDiagStates.cpp: the per-device store of diagnostic states: take-outs, put-backs and reports,
// deletion and iteration under the lock farm.
#include "System/RkDiagStates.h"

#include "DiagMapLock.h"
#include "DiagStoreCommon.h"
#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkDiagStatesIter.h"
#include "System/RkDiagnostic.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

namespace {

const char kSrc[] = "Source/RkDiagStates";

const char* OrEmpty(const char* context) { return context != nullptr ? context : ""; }

// A scoped hold of one lock of the farm. A lock that cannot be lent (the
// pool could not grow) is a failure, never a silent run without the lock.
class Held {
 public:
  Held(CZtMutexLockFarm<unsigned int>& farm, unsigned int& handle, unsigned line)
      : m_lock(&farm, &handle, 1) {
    if (!m_lock.HaveLock())
      RkThrowAllocFailed(sizeof(CZtMutexLockFarmLock), "CZtMutexLockFarmLock", line, kSrc);
  }
  /// Gives the lock back before the end of the scope.
  void Release() { m_lock.Unlock(); }

 private:
  CZtMutexLfAutoLock<unsigned int> m_lock;
};

// A scoped hold of the map lock, shared or exclusive.
class MapHeld {
 public:
  MapHeld(DiagMapLock& lock, bool exclusive) : m_lock(lock), m_held(false), m_shared(false) {
    Take(exclusive);
  }
  ~MapHeld() { Release(); }
  MapHeld(const MapHeld&) = delete;
  MapHeld& operator=(const MapHeld&) = delete;
  /// Gives a shared hold back and takes the lock exclusive; whatever was
  /// looked up under the shared hold must be looked up again.
  void MakeExclusive() {
    Release();
    Take(true);
  }
  /// Gives the lock back before the end of the scope.
  void Release() {
    if (!m_held) return;
    m_held = false;
    m_lock.UnlockShared(m_shared);
  }

 private:
  void Take(bool exclusive) {
    if (exclusive) {
      m_lock.Lock();
      m_shared = false;
    } else {
      m_shared = m_lock.LockShared();
    }
    m_held = true;
  }

  DiagMapLock& m_lock;
  bool m_held;
  bool m_shared;
};

}  // namespace

// One GUID comparison per step of a lookup: the same order as the node's
// operator<, which asks the GUIDs twice.
bool CRkDiagStates::NodeLess::operator()(const CRkDiagStateNode* a, const Key& b) const {
  const RK_INT16 byGuid = a->m_guid.Compare(b.guid);
  if (byGuid != 0) return byGuid < 0;
  return a->m_context.compare(0, std::string::npos, b.context, b.length) < 0;
}

bool CRkDiagStates::NodeLess::operator()(const Key& a, const CRkDiagStateNode* b) const {
  const RK_INT16 byGuid = a.guid.Compare(b->m_guid);
  if (byGuid != 0) return byGuid < 0;
  return b->m_context.compare(0, std::string::npos, a.context, a.length) > 0;
}

CRkDiagStates::CRkDiagStates() : m_pMapLock(new DiagMapLock()), m_reporterLock(0), m_pReporter(nullptr) {}

CRkDiagStates::~CRkDiagStates() {
  for (NodeMap::value_type& entry : m_nodes) {
    try {
      Validate(*entry.first);
    } catch (const CRkException& e) {
      ZtOS::ZtWriteLog(3, e);
    }
  }
  m_nodes.clear();
}

void CRkDiagStates::RegCallback(IRkDiagReporter* reporter) {
  Held lock(m_farm, m_reporterLock, __LINE__);
  m_pReporter = reporter;
}

void CRkDiagStates::UnregCallback() {
  Held lock(m_farm, m_reporterLock, __LINE__);
  m_pReporter = nullptr;
}

int CRkDiagStates::Exists(const CRkGuid& guid, const char* context) const {
  MapHeld lock(*m_pMapLock, false);
  // The class of the stored object is fixed for its life: asking it needs
  // no wait for a taker of the node.
  const CRkDiagStateNode* node = Find(guid, OrEmpty(context));
  return node != nullptr && !node->m_pCurrent->IsInstantaneous() ? 1 : 0;
}

int CRkDiagStates::Exists(int id, const char* context) const {
  const CRkGuid guid = RkDiagObjIdToGuidMap(id);
  return guid.IsEmpty() ? 0 : Exists(guid, context);
}

void CRkDiagStates::Delete(const CRkGuid& guid, const char* context) {
  MapHeld lock(*m_pMapLock, true);
  CRkDiagStateNode* node = Find(guid, OrEmpty(context));
  if (node == nullptr) return;
  // Waits for a taker on another thread to put the state back; with the map
  // lock held nobody can take it out again meanwhile.
  m_farm.Lock(node->m_lock, 1);
  m_farm.Unlock(node->m_lock);
  // Still lent: the calling thread holds the state itself.
  if (m_farm.Read(node->m_lock) != 0) return;
  Validate(*node);
  m_nodes.erase(node);
}

void CRkDiagStates::Delete(int id, const char* context) {
  const CRkGuid guid = RkDiagObjIdToGuidMap(id);
  if (!guid.IsEmpty()) Delete(guid, context);
}

CRkDiagStatesIter* CRkDiagStates::GetIter() {
  m_pMapLock->Lock();
  position at = m_nodes.end();
  CRkDiagnostic* first = nullptr;
  try {
    first = IterFirst(at);
  } catch (...) {
    IterUnlock(at);
    throw;
  }
  if (first == nullptr) {
    m_pMapLock->Unlock();
    return nullptr;
  }
  // The new iterator takes the map lock over for its life.
  CRkDiagStatesIter* iter = new (std::nothrow) CRkDiagStatesIter(this, at, first);
  if (iter == nullptr) {
    IterUnlock(at);
    char size[24];
    std::snprintf(size, sizeof size, "%zu", sizeof(CRkDiagStatesIter));
    RkThrow<0x1300753B>(ZT_RESULT::kAllocFailed, RK_DIAG_STORE::kCatalogue, __LINE__, kSrc,
                        static_cast<const char*>(size));
  }
  return iter;
}

void CRkDiagStates::GetForCfg(const CRkGuid& guid, const char* context, CRkDiagStateCore& core) {
  TakeOut(CRkDiagStateCore::CONFIGURE, guid, context, core);
}

void CRkDiagStates::GetForUpdate(const CRkGuid& guid, const char* context, CRkDiagStateCore& core) {
  TakeOut(CRkDiagStateCore::UPDATE, guid, context, core);
}

int CRkDiagStates::GetForPeek(const CRkGuid& guid, const char* context, CRkDiagStateCore& core) {
  return TakeOut(CRkDiagStateCore::PEEK, guid, context, core);
}

void CRkDiagStates::PutBack(CRkDiagStateCore& core) {
  // A core of another store goes back to that store, whose farm lent its
  // node's lock.
  if (core.store != nullptr && core.store != this) {
    core.store->PutBack(core);
    return;
  }
  const int mode = core.mode;
  const CRkDiagStateNode* node = core.node;
  try {
    PutBackAux(core);
  } catch (...) {
    PutBackCleanup(core);
    char modeText[16];
    std::snprintf(modeText, sizeof modeText, "%d", mode);
    const std::string guidText = (node != nullptr ? node->m_guid : CRkGuid()).ToStr();
    RK_DIAG_STORE::RethrowAs<0x23007536>(__LINE__, kSrc, static_cast<const char*>(modeText),
                                         guidText.c_str());
  }
  PutBackCleanup(core);
}

CRkDiagnostic* CRkDiagStates::IterFirst(position& at) {
  if (at != m_nodes.end()) at->first->m_pScratch->Clear();
  at = m_nodes.end();
  return IterFindNext(at);
}

CRkDiagnostic* CRkDiagStates::IterNext(position& at) {
  if (at == m_nodes.end()) return nullptr;
  at->first->m_pScratch->Clear();
  return IterFindNext(at);
}

void CRkDiagStates::IterUnlock(position& at) {
  if (at != m_nodes.end()) at->first->m_pScratch->Clear();
  at = m_nodes.end();
  m_pMapLock->Unlock();
}

CRkDiagStateNode* CRkDiagStates::Lookup(const CRkGuid& guid, const char* context, int create) {
  try {
    CRkDiagStateNode* node = Find(guid, context);
    if (node != nullptr || create == 0) return node;
    return Create(guid, context);
  } catch (...) {
    RK_DIAG_STORE::RethrowAs<0x03007535>(__LINE__, kSrc);
  }
}

CRkDiagStateNode* CRkDiagStates::Find(const CRkGuid& guid, const char* context) const {
  const NodeLess::Key key = {guid, context, std::strlen(context)};
  const NodeMap::const_iterator found = m_nodes.find(key);
  return found != m_nodes.end() ? found->first : nullptr;
}

CRkDiagStateNode* CRkDiagStates::Create(const CRkGuid& guid, const char* context) {
  CZtAutoRef<CRkDiagStateNode> node;
  try {
    node = new CRkDiagStateNode();
    node->Init(guid, context);
  } catch (...) {
    char size[24];
    std::snprintf(size, sizeof size, "%zu", sizeof(CRkDiagStateNode));
    const std::string guidText = guid.ToStr();
    RK_DIAG_STORE::RethrowAs<0x23007533>(__LINE__, kSrc, static_cast<const char*>(size), guidText.c_str());
  }
  CRkDiagStateNode* raw = node.Raw();
  m_nodes.insert(NodeMap::value_type(raw, node));
  return raw;
}

int CRkDiagStates::TakeOut(int mode, const CRkGuid& guid, const char* context, CRkDiagStateCore& core) {
  PutBack(core);
  const char* name = OrEmpty(context);
  // A node that exists is found under the shared lock; only a missing one
  // takes the map for itself, and is looked for again there.
  MapHeld map(*m_pMapLock, false);
  CRkDiagStateNode* node = Lookup(guid, name, 0);
  if (node == nullptr) {
    if (mode == CRkDiagStateCore::PEEK) return 0;
    map.MakeExclusive();
    node = Lookup(guid, name, 1);
  }
  // Waits for another taker while the map lock is held: map, then node, is
  // the store's lock order.
  LockOrThrow(node->m_lock, __LINE__);
  if (mode == CRkDiagStateCore::PEEK && node->m_pCurrent->IsInstantaneous()) {
    m_farm.Unlock(node->m_lock);
    return 0;
  }
  core.mode = mode;
  core.store = this;
  core.node = node;
  core.diag = mode == CRkDiagStateCore::CONFIGURE ? node->m_pCurrent : node->m_pScratch;
  // The node's lock alone keeps others off the node from here: taking it
  // out, deleting it and iterating past it all wait for that lock. So the
  // map is free for other threads while the copy is made.
  map.Release();
  // From here a failure leaves the core filled: the holder puts it back.
  if (mode != CRkDiagStateCore::CONFIGURE) node->m_pScratch->Assign(*node->m_pCurrent);
  Validate(*node);
  return 1;
}

void CRkDiagStates::PutBackAux(CRkDiagStateCore& core) {
  if (core.node == nullptr) return;
  switch (core.mode) {
    case CRkDiagStateCore::CONFIGURE:
      PutBackCfg(core);
      break;
    case CRkDiagStateCore::UPDATE:
      PutBackUpdate(core);
      break;
    case CRkDiagStateCore::PEEK:
      PutBackPeek(core);
      break;
    default:
      break;
  }
}

void CRkDiagStates::PutBackCfg(CRkDiagStateCore& core) { Validate(*core.node); }

void CRkDiagStates::PutBackUpdate(CRkDiagStateCore& core) {
  CRkDiagStateNode& node = *core.node;
  // The stored, previous state judges the new one before it takes it over.
  const int needed = node.m_pCurrent->ReportNeeded(*node.m_pScratch);
  node.m_pCurrent->Assign(*node.m_pScratch);
  if (needed) {
    Held lock(m_farm, m_reporterLock, __LINE__);
    if (m_pReporter != nullptr) m_pReporter->DrSendReport(node.m_pScratch);
    node.m_pCurrent->OnReported();
  }
  node.m_pScratch->Clear();
  Validate(node);
}

void CRkDiagStates::PutBackPeek(CRkDiagStateCore& core) {
  core.node->m_pScratch->Clear();
  Validate(*core.node);
}

void CRkDiagStates::PutBackCleanup(CRkDiagStateCore& core) {
  // Unlock ignores a handle of 0 and a lock the thread does not hold.
  if (core.node != nullptr) m_farm.Unlock(core.node->m_lock);
  core.mode = CRkDiagStateCore::EMPTY;
  core.store = nullptr;
  core.node = nullptr;
  core.diag = nullptr;
}

CRkDiagnostic* CRkDiagStates::IterFindNext(position& at) {
  at = at == m_nodes.end() ? m_nodes.begin() : std::next(at);
  for (; at != m_nodes.end(); ++at) {
    CRkDiagStateNode& node = *at->first;
    // Waits until a taker has put the state back; the handle is not read
    // first, since another thread may write it at any time.
    m_farm.Lock(node.m_lock, 1);
    m_farm.Unlock(node.m_lock);
    if (node.m_pCurrent->IsInstantaneous()) continue;
    node.m_pScratch->Assign(*node.m_pCurrent);
    Validate(node);
    return node.m_pScratch;
  }
  return nullptr;
}

void CRkDiagStates::Validate(CRkDiagStateNode& node) const {
  for (CRkDiagnostic* state : {node.m_pCurrent, node.m_pScratch}) {
    if (state == nullptr) continue;
    // Touching the count reaches the object's memory first: a released
    // object shows up here instead of deeper in a report.
    state->AddRef(0);
    const CRkGuid guid = state->ObjGuid();
    if (!guid.IsEqual(node.m_guid)) RK_DIAG_STORE::ThrowClassMismatch(guid, node.m_guid, __LINE__, kSrc);
  }
}

void CRkDiagStates::LockOrThrow(unsigned int& handle, unsigned line) const {
  if (!m_farm.Lock(handle, 1))
    RkThrowAllocFailed(sizeof(CZtMutexLockFarmLock), "CZtMutexLockFarmLock", line, kSrc);
}
