// RkWatchdogStrober.cpp: software watchdog on an event timer.
#include "System/RkWatchdogStrober.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtMutex.h"
#include "System/ZtResult.h"

#include <new>
#include <vector>

namespace {
const char* const kSrc = "Source/RkWatchdogStrober";
const char* const kCatalogue = "System/MsgSystemGen";
// Throw points of a context list out of memory; peers and support tools know them.
const unsigned kLineAddContext = 449;
const unsigned kLineCopyContexts = 950;

const unsigned int kTickPriority = 0xFFFFFFFFu;

// Holding one more context, or a copy of each, ran out of memory.
[[noreturn]] void ThrowNoContextMemory(unsigned line) {
  RkThrow<0x23007533>(ZT_RESULT::kStdException, kCatalogue, line, kSrc, "64", "CONTEXTS::value_type");
}
}  // namespace

namespace RK_WATCHDOG_STROBER {
CRkContext::CRkContext() : m_enabled(0), m_expireSecs(0), m_autoStrobeSecs(0) { ClearStats(); }

void CRkContext::ClearStats() {
  m_lastTouch = -1;
  m_lastElapsed = -1;
  m_minElapsed = -1;
  m_maxElapsed = -1;
  m_avgElapsed = -1;
}
}  // namespace RK_WATCHDOG_STROBER

using RK_WATCHDOG_STROBER::CRkContext;

const CRkGuid CRkWatchdogStrober::WDS_INVALID;
const CRkGuid CRkWatchdogStrober::WDS_STROBER(0x091a11b6u, 0x685c, 0x451f, 0xab2ba1cc0e292b35ull);

CRkWatchdogStrober::CRkWatchdogStrober() : m_callback(nullptr), m_callbackContext(nullptr), m_avgWeight(3) {}

CRkWatchdogStrober::~CRkWatchdogStrober() {
  Stop();
  UnregAllContexts();
}

bool CRkWatchdogStrober::IsReserved(const CRkGuid& id) const {
  return id.IsEqual(WDS_INVALID) != 0 || id.IsEqual(WDS_STROBER) != 0;
}

CRkContext* CRkWatchdogStrober::FindContext(const CRkGuid& id, bool enabledOnly) {
  auto it = m_contexts.find(id);
  if (it == m_contexts.end() || (enabledOnly && it->second.m_enabled == 0)) return nullptr;
  return &it->second;
}

bool CRkWatchdogStrober::Start(long period, CALLBACK callback, void* context) {
  if (callback == nullptr) return false;
  CZtMutexAutoLock lock(EtGetLock());
  m_callback = callback;
  m_callbackContext = context;
  EtDefine(WDS_STROBER, &CRkWatchdogStrober::OnEventStrober, period, kTickPriority, this);
  EtStart(1);
  if (!EtIsStarted()) return false;
  // Starting restarts every context's clock.
  const long now = EtCurTime(1);
  for (auto& entry : m_contexts) {
    entry.second.m_lastTouch = now;
    EtSetFireTime(entry.first, now + entry.second.m_expireSecs);
  }
  return true;
}

void CRkWatchdogStrober::Stop() { EtStop(); }

bool CRkWatchdogStrober::RegContext(const CRkGuid& id, long expireSecs, int enabled) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  if (m_contexts.count(id) != 0) return false;
  CRkContext context;
  context.m_id = id;
  context.m_enabled = enabled;
  context.m_expireSecs = expireSecs;
  const long now = EtCurTime(1);
  context.m_lastTouch = now;
  try {
    m_contexts.insert(CONTEXTS::value_type(id, context));
    EtDefine(id, &CRkWatchdogStrober::OnEventStrober, 0, 0, this);
  } catch (std::bad_alloc&) {
    m_contexts.erase(id);
    ThrowNoContextMemory(kLineAddContext);
  }
  if (EtIsStarted() && enabled != 0) EtSetFireTime(id, now + expireSecs);
  return true;
}

bool CRkWatchdogStrober::UnregContext(const CRkGuid& id) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  if (FindContext(id, false) == nullptr) return false;
  EtDelete(id);
  m_contexts.erase(id);
  return true;
}

void CRkWatchdogStrober::UnregAllContexts() {
  CZtMutexAutoLock lock(EtGetLock());
  for (const auto& entry : m_contexts) EtDelete(entry.first);
  m_contexts.clear();
}

bool CRkWatchdogStrober::Enable(const CRkGuid& id, long expireSecs) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  CRkContext* context = FindContext(id, false);
  if (!EtIsStarted() || context == nullptr) return false;
  if (expireSecs > 0) {
    context->m_expireSecs = expireSecs;
    context->ClearStats();
  }
  const long now = EtCurTime(1);
  context->m_lastTouch = now;
  EtSetFireTime(id, now + context->m_expireSecs);
  context->m_enabled = 1;
  return true;
}

bool CRkWatchdogStrober::Disable(const CRkGuid& id) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  CRkContext* context = FindContext(id, false);
  if (context == nullptr) return false;
  context->m_enabled = 0;
  return true;
}

bool CRkWatchdogStrober::Strobe(const CRkGuid& id) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  CRkContext* watched = FindContext(id, true);
  if (watched == nullptr) return false;
  CRkContext& context = *watched;
  const long now = EtCurTime(1);
  const long elapsed = now - context.m_lastTouch;
  if (elapsed < 0) return true;
  if (context.m_maxElapsed < 0) {
    context.m_minElapsed = elapsed;
    context.m_maxElapsed = elapsed;
    context.m_avgElapsed = elapsed;
  } else {
    if (elapsed < context.m_minElapsed) context.m_minElapsed = elapsed;
    if (elapsed > context.m_maxElapsed) context.m_maxElapsed = elapsed;
    // The running average is kept in 32-bit unsigned arithmetic.
    const RK_UINT32 weight = m_avgWeight;
    const RK_UINT32 sum =
        static_cast<RK_UINT32>(elapsed) + weight * static_cast<RK_UINT32>(context.m_avgElapsed);
    context.m_avgElapsed = static_cast<long>(sum / (weight + 1));
  }
  context.m_lastElapsed = elapsed;
  context.m_autoStrobeSecs = 0;
  context.m_lastTouch = now;
  return true;
}

bool CRkWatchdogStrober::AutoStrobe(const CRkGuid& id, long seconds) {
  if (IsReserved(id)) return false;
  CZtMutexAutoLock lock(EtGetLock());
  CRkContext* context = FindContext(id, true);
  if (context == nullptr) return false;
  Strobe(id);
  context->m_autoStrobeSecs = seconds;
  return true;
}

bool CRkWatchdogStrober::IsContextId(const CRkGuid& id) {
  CZtMutexAutoLock lock(EtGetLock());
  return m_contexts.count(id) != 0;
}

bool CRkWatchdogStrober::ClearStats(const CRkGuid& id) {
  CZtMutexAutoLock lock(EtGetLock());
  // The last touch time is kept: forgetting it would make the next expiry
  // check report a context that checked in on time.
  auto clear = [](CRkContext& context) {
    const long lastTouch = context.m_lastTouch;
    context.ClearStats();
    context.m_lastTouch = lastTouch;
  };
  if (id.IsEqual(WDS_INVALID) != 0) {
    for (auto& entry : m_contexts) clear(entry.second);
    return true;
  }
  CRkContext* context = FindContext(id, false);
  if (context == nullptr) return false;
  clear(*context);
  return true;
}

bool CRkWatchdogStrober::CheckStats(const CRkGuid& id) {
  std::vector<CRkContext> copies;
  CALLBACK callback;
  void* callbackContext;
  {
    CZtMutexAutoLock lock(EtGetLock());
    if (m_callback == nullptr) return false;
    callback = m_callback;
    callbackContext = m_callbackContext;
    if (id.IsEqual(WDS_INVALID) != 0) {
      try {
        copies.reserve(m_contexts.size());
        for (const auto& entry : m_contexts) copies.push_back(entry.second);
      } catch (std::bad_alloc&) {
        ThrowNoContextMemory(kLineCopyContexts);
      }
    } else {
      CRkContext* context = FindContext(id, false);
      if (context == nullptr) return false;
      copies.push_back(*context);
    }
  }
  for (CRkContext& copy : copies) SafeCallback(callback, callbackContext, &copy, 1);
  return true;
}

void CRkWatchdogStrober::SetAvgWeight(unsigned int weight) {
  if (weight < 2) return;
  CZtMutexAutoLock lock(EtGetLock());
  m_avgWeight = weight;
}

int CRkWatchdogStrober::SafeCallback(CALLBACK callback, void* context, CRkContext* watched, int isStats) {
  try {
    return callback(context, watched, isStats);
  } catch (CRkException& e) {
    WdsException(context, watched, &e);
  } catch (...) {
    WdsException(context, watched, nullptr);
  }
  return 0;
}

void CRkWatchdogStrober::EtException(const CRkGuid& id, void* context, CRkException* e) {
  CRkContext copy;
  CRkContext* watched = nullptr;
  {
    CZtMutexAutoLock lock(EtGetLock());
    if (CRkContext* context = FindContext(id, false)) {
      copy = *context;
      watched = &copy;
    }
  }
  WdsException(context, watched, e);
}

void CRkWatchdogStrober::WdsException(void* context, CRkContext* watched, CRkException* e) {}

void CRkWatchdogStrober::OnEventStrober(const CRkGuid& id, void* strober) {
  static_cast<CRkWatchdogStrober*>(strober)->OnEventStroberAux(id);
}

void CRkWatchdogStrober::StopTicks() { EtDisable(WDS_STROBER); }

void CRkWatchdogStrober::OnEventStroberAux(const CRkGuid& id) {
  CZtMutexAutoLock lock(EtGetLock());
  CALLBACK callback = m_callback;
  void* callbackContext = m_callbackContext;
  if (id.IsEqual(WDS_STROBER) != 0) {
    lock.Unlock();
    if (SafeCallback(callback, callbackContext, nullptr, 0) == 0) StopTicks();
    return;
  }
  // Once the ticks have stopped, expiries are no longer reported.
  if (EtGetFireTime(WDS_STROBER) == 0) return;
  CRkContext* watched = FindContext(id, true);
  if (watched == nullptr) return;
  CRkContext& context = *watched;
  const long now = EtCurTime(1);
  if (now < context.m_lastTouch + context.m_expireSecs) {
    // Checked in meanwhile: the item moves on instead of each check-in moving it.
    EtSetFireTime(id, context.m_lastTouch + context.m_expireSecs);
    return;
  }
  if (context.m_autoStrobeSecs > 0) {
    if (now < context.m_lastTouch + context.m_autoStrobeSecs) {
      context.m_autoStrobeSecs = context.m_lastTouch + context.m_autoStrobeSecs - now;
      context.m_lastTouch = now;
      EtSetFireTime(id, now + context.m_expireSecs);
      return;
    }
    context.m_autoStrobeSecs = 0;
  }
  CRkContext copy = context;
  lock.Unlock();
  if (SafeCallback(callback, callbackContext, &copy, 0) == 0) {
    StopTicks();
    return;
  }
  lock.Lock(EtGetLock());
  if (CRkContext* after = FindContext(id, false)) EtSetFireTime(id, EtCurTime(1) + after->m_expireSecs);
}
