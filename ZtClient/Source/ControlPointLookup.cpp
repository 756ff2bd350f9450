// ControlPointLookup.cpp: device agents by UDN and location or search, synchronously and on worker threads.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/DeviceAgent.h"
#include "System/IDeviceAgentAsync.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutex.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

using namespace ZtClientDetail;

namespace {

// Resolves devices and services into agents bound to this control point. Each look-up first tries
// the system-device cache, and on no usable hit creates and starts a new agent, whose reference
// passes to the caller. The asynchronous forms check their arguments on the caller's thread, pack
// them into a counted SearchInfo and start a worker. That worker runs the same synchronous
// look-ups and reports the agent or the exception to the sink. Service agents skip the cache: they
// are loaded by type and then tied to the control point.
constexpr const char* kSrc = "Source/ZentorrControlPoint";
// An offline system device is looked for at most once in this many seconds.
constexpr RK_UINT32 kSystemDeviceRetrySeconds = 180;

DeviceAgent* NewDeviceAgent() {
  DeviceAgent* agent = new (std::nothrow) DeviceAgent();
  if (agent == nullptr) RkThrowAllocFailed(sizeof(DeviceAgent), "DeviceAgent", __LINE__, kSrc);
  return agent;
}

// Creates and starts a new agent; `create` runs one of its Create forms.
template <class F>
DeviceAgent* MakeDeviceAgent(F&& create) {
  DeviceAgent* agent = NewDeviceAgent();
  try {
    create(*agent);
    agent->Start();
  } catch (const CRkException&) {
    // Nobody else has been given the agent yet, so its reference must be dropped here or a failed
    // Create or Start would leak it.
    agent->Release(-1);
    throw;
  } catch (...) {
    agent->Release(-1);
    RkThrowUnexpected(__LINE__, kSrc);
  }
  return agent;
}

}  // namespace

// Has three outcomes: a live cached agent, null when the caller should look the device up itself,
// or an exception when a known but offline device was looked for too recently.
DeviceAgent* ZentorrControlPoint::CachedSystemDevice(const char* arg) {
  if (arg == nullptr) return nullptr;
  // The records' addresses never change; they are read under the map lock
  // and then examined one at a time under their own lock, never both held.
  std::vector<SYSDEVICE_INFO*> records;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    for (auto it = m_sysCache.First(); it != m_sysCache.Last(); ++it) records.push_back(it->second);
  }
  for (SYSDEVICE_INFO* record : records) {
    CZtMutexAutoLock lock(&record->lock);
    // The argument may be a device type or a UDN. A record whose UDN is still empty can match by
    // type only, so an empty argument does not hit it.
    if (record->deviceType != arg && (record->udn.empty() || record->udn != arg)) continue;
    if (record->alive != 0 && record->deviceAgent != nullptr) {
      // Counted while the record's lock is held, so the caller owns a reference just as it does
      // for a newly created agent.
      record->deviceAgent->AddRef(1);
      return static_cast<DeviceAgent*>(record->deviceAgent);
    }
    const RK_UINT32 now = static_cast<RK_UINT32>(Now());
    // With a last look-up at second 1000, a call at 1180 is refused (180 <= 180), while one at
    // 1181 goes ahead.
    if (now - record->lastLookup <= kSystemDeviceRetrySeconds) {
      lock.Unlock();
      RkThrow<0x13007927>(ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, arg);
    }
    // Stamped before the look-up runs, so a failed attempt also starts the waiting time, and a
    // second thread arriving meanwhile is refused instead of searching in parallel.
    record->lastLookup = now;
    return nullptr;
  }
  return nullptr;
}

// A cached agent is returned whatever `location` says; the location counts only when a new agent
// is created.
DeviceAgent* ZentorrControlPoint::GetDeviceAgent(const char* udn, const char* location) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> DeviceAgent* {
    if (DeviceAgent* cached = CachedSystemDevice(udn)) return cached;
    return MakeDeviceAgent([&](DeviceAgent& agent) { agent.Create(udn, location, this); });
  });
}

DeviceAgent* ZentorrControlPoint::GetDeviceAgent(const char* udn, unsigned int timeout) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> DeviceAgent* {
    if (DeviceAgent* cached = CachedSystemDevice(udn)) return cached;
    return MakeDeviceAgent([&](DeviceAgent& agent) { agent.Create(udn, timeout, this); });
  });
}

namespace {

// The checks both asynchronous forms make before anything starts.
void CheckSink(IZentorr* sink, unsigned line) {
  if (sink == nullptr) RkThrowInvalidArg("asyncPtr", "ZentorrControlPoint::GetDeviceAgent", line, kSrc);
  void* face = nullptr;
  if (sink->QueryInterface(IDeviceAgentAsync::kInterfaceId, &face) != ZT_RESULT::kOk) {
    ThrowNoInterface("IDeviceAgentAsync", "asyncPtr", line, kSrc);
  }
}

ZentorrControlPoint::SearchInfo* NewSearchInfo(ZentorrControlPoint* cp, IZentorr* sink, const char* udn) {
  ZentorrControlPoint::SearchInfo* info = new (std::nothrow) ZentorrControlPoint::SearchInfo();
  if (info == nullptr)
    RkThrowAllocFailed(sizeof(ZentorrControlPoint::SearchInfo), "SearchInfo", __LINE__, kSrc);
  CZtAutoRef<ZentorrControlPoint::SearchInfo> held(info, 0);
  info->client.RawPtrAssign(sink, 1);
  info->controlPoint.RawPtrAssign(cp, 1);
  // A UDN or location the record can't hold fails here, before any thread.
  info->discovery.SetDeviceUDN(udn);
  // Detaches the record from its holder so that the reference goes to the caller; until here a
  // throwing setter frees it.
  held.Raw() = nullptr;
  return info;
}

}  // namespace

void ZentorrControlPoint::GetDeviceAgent(const char* udn, const char* location, IZentorr* sink) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn == nullptr) RkThrowInvalidArg("udn", "ZentorrControlPoint::GetDeviceAgent", __LINE__, kSrc);
    if (location == nullptr) RkThrowInvalidArg("url", "ZentorrControlPoint::GetDeviceAgent", __LINE__, kSrc);
    CheckSink(sink, __LINE__);
    SearchInfo* info = NewSearchInfo(this, sink, udn);
    // The record has left its holder by now, so a location it refuses must release it by hand.
    try {
      info->discovery.SetLocation(location);
    } catch (...) {
      info->Release(-1);
      throw;
    }
    StartRequestThread(info, &ZentorrControlPoint::GetDeviceAgentThreadEntry, "GetDeviceAgentThread");
  });
}

void ZentorrControlPoint::GetDeviceAgent(const char* udn, IZentorr* sink, unsigned int timeout) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn == nullptr) RkThrowInvalidArg("udn", "ZentorrControlPoint::GetDeviceAgent", __LINE__, kSrc);
    CheckSink(sink, __LINE__);
    SearchInfo* info = NewSearchInfo(this, sink, udn);
    // The location stays empty, which is what makes the worker choose the look-up with a time-out.
    info->timeout = timeout;
    StartRequestThread(info, &ZentorrControlPoint::GetDeviceAgentThreadEntry, "GetDeviceAgentThread");
  });
}

void* ZentorrControlPoint::GetDeviceAgentThreadEntry(void* argument) {
  SearchInfo* info = static_cast<SearchInfo*>(argument);
  if (info == nullptr) return nullptr;
  // Keeps the control point alive for the whole look-up. The record is released last, as the sink
  // and the control point are both reached through it.
  CZtAutoRef<ZentorrControlPoint> cp(info->controlPoint.Raw(), 1);
  try {
    if (!cp.IsEmpty()) cp->GetDeviceAgentThread(info);
  } catch (...) {
  }
  cp.Clear();
  info->Release(-1);
  return nullptr;
}

void ZentorrControlPoint::GetDeviceAgentThread(SearchInfo* info) {
  CZtAutoRef<IZentorr> sink(info->client.Raw(), 1);
  void* face = nullptr;
  if (sink.IsEmpty() || sink->QueryInterface(IDeviceAgentAsync::kInterfaceId, &face) != ZT_RESULT::kOk)
    return;
  IDeviceAgentAsync* async = static_cast<IDeviceAgentAsync*>(face);
  const std::string udn = info->discovery.GetDeviceUDN();
  const std::string location = info->discovery.GetLocation();
  CZtAutoRef<DeviceAgent> agent;
  // Every failure of the look-up reaches the sink; nothing leaves the thread.
  try {
    // The inner block turns foreign exceptions into framework ones, so that the outer handler has
    // a single type to hand to the sink.
    try {
      // An empty location, not just the form without one, leads to the search by UDN.
      agent = location.empty() ? GetDeviceAgent(udn.c_str(), info->timeout)
                               : GetDeviceAgent(udn.c_str(), location.c_str());
    } catch (const CRkException&) {
      throw;
    } catch (const std::exception&) {
      RkThrowStdException(__LINE__, kSrc);
    } catch (...) {
      RkThrowUnexpected(__LINE__, kSrc);
    }
  } catch (CRkException& e) {
    try {
      async->OnGetDeviceAgentError(udn.c_str(), e);
    } catch (...) {
    }
    return;
  }
  try {
    // The agent is lent: the local reference ends with this function, so a sink that keeps the
    // agent needs one of its own.
    async->OnGetDeviceAgentAsync(udn.c_str(), agent.Raw());
  } catch (...) {
  }
}

ServiceAgent* ZentorrControlPoint::GetServiceAgent(const char* serviceType) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> ServiceAgent* {
    ServiceAgent* agent = ZentorrLoader::LoadServiceAgent(nullptr, serviceType);
    if (agent == nullptr) return nullptr;
    try {
      // The loaded agent is not yet the caller's, so a failure to attach it releases it before the
      // exception goes on.
      agent->SetControlPoint(this);
    } catch (...) {
      agent->Release(-1);
      throw;
    }
    return agent;
  });
}
