// ControlPointDiscovery.cpp: discovery agents, SSDP searches and the control point's own discovery reactions.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "Source/ClientThreads.h"
#include "Source/LocatorSync.h"
#include "System/RkThrow.h"
#include "System/ZtMutex.h"

#include "UpnpSdk.h"

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace ZtClientDetail;

namespace {
// Keeps the discovery agents and the running SSDP searches, and feeds announcements into the
// control point's own tracking of system devices and the locator. A network search is entered in
// `searchAgents` under a number that goes through the SDK as its cookie, and its entry carries one
// reference on the client. Answers handled on request threads carry a SearchInfo reference
// instead.
constexpr const char* kSrc = "Source/ZentorrControlPoint";
}  // namespace

void ZentorrControlPoint::AddDiscoveryAgent(IDiscovery* agent) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtMutexAutoLock lock(m_discoveryAgents.GetLock());
    m_discoveryAgents.Push(agent);
  });
}

void ZentorrControlPoint::RemoveDiscoveryAgent(IDiscovery* agent) {
  CZtMutexAutoLock lock(m_discoveryAgents.GetLock());
  m_discoveryAgents.Remove(agent);
}

void ZentorrControlPoint::ClearDiscoveryAgents() {
  CZtMutexAutoLock lock(m_discoveryAgents.GetLock());
  m_discoveryAgents.Clear();
}

void ZentorrControlPoint::ClearSearchAgents() {
  // Clients are gathered under the map's lock but called after it is released, so a completion
  // handler never runs with that lock held.
  std::vector<IZentorr*> ending;
  {
    CZtMutexAutoLock lock(searchAgents.GetLock());
    for (auto it = searchAgents.First(); it != searchAgents.Last(); ++it) {
      if (it->second != nullptr) ending.push_back(it->second);
    }
    searchAgents.Clear();
  }
  // No answer reaches a search once its entry is gone: each ends now, as the
  // SDK ends one whose time is up, rather than leave its waiter (a device
  // agent's look-up) waiting out its own time for nothing.
  CZtMutexAutoLock locatorLock(&m_locator->lock);
  for (IZentorr* client : ending) {
    // Caught per client, so one that throws doesn't keep the others from being ended and released.
    try {
      void* face = nullptr;
      if (client->QueryInterface(IDiscovery::kInterfaceId, &face) == ZT_RESULT::kOk && face != nullptr)
        static_cast<IDiscovery*>(face)->OnSearchComplete();
    } catch (...) {
    }
    // Gives back the reference SendSearch took, even when the client has no IDiscovery or threw.
    client->Release(-1);
  }
}

void ZentorrControlPoint::SendSearch(const char* target, int mx, IZentorr* client, unsigned short port) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (client == nullptr) RkThrowInvalidArg("clientPtr", "ZentorrControlPoint::SendSearch", __LINE__, kSrc);
    void* face = nullptr;
    if (client->QueryInterface(IDiscovery::kInterfaceId, &face) != ZT_RESULT::kOk) {
      ThrowNoInterface("IDiscovery", "clientPtr", __LINE__, kSrc);
    }
    // While the system manager is online its registry knows every device's
    // description URL: a search for one UDN is answered from there.
    SYSDEVICE_INFO* record = nullptr;
    if (target != nullptr && std::strstr(target, "uuid:") != nullptr &&
        IsSysDeviceAlive(kSystemManagerType, &record) != 0) {
      // Takes no entry and no reference here. "uuid:" counts anywhere in the target, while
      // "ssdp:all" goes on to the network.
      QueryRegistryForURL(target, client);
      return;
    }
    // Taken before the entry is visible, since another thread may remove and release it as soon as
    // the lock is free.
    client->AddRef(1);
    unsigned int id = 0;
    {
      CZtMutexAutoLock lock(searchAgents.GetLock());
      // 0 would be a null cookie, which the callback ignores.
      if (++searchId == 0) ++searchId;
      // Copied under the lock, because another search may advance `searchId` right after.
      id = searchId;
      try {
        searchAgents.SetKeyValue(id, client);
      } catch (...) {
        client->Release(-1);
        throw;
      }
    }
    // The number travels rather than the client's pointer, so an answer that comes after the entry
    // is gone has no stale pointer to follow.
    const int result = UpnpSearchAsync(m_clientHandle, mx, target,
                                       reinterpret_cast<void*>(static_cast<uintptr_t>(id)), port);
    if (result != UPNP_E_SUCCESS) {
      // Nothing will ever end this search: its entry and reference go now.
      IZentorr* held = nullptr;
      {
        CZtMutexAutoLock lock(searchAgents.GetLock());
        // ClearSearchAgents may have taken the entry meanwhile and released its reference; only an
        // entry still found here is released.
        if (searchAgents.HasKey(id, held)) searchAgents.RemoveKey(id);
      }
      if (held != nullptr) held->Release(-1);
      ThrowUpnpFailure("UpnpSearchAsync", result, __LINE__, kSrc);
    }
  });
}

void ZentorrControlPoint::StartSearchResponseThread(SearchInfo* info) {
  StartRequestThread(info, &ZentorrControlPoint::SearchResponseThread, "SearchResponseThread");
}

// Takes over the caller's reference on `info`: the thread's entry releases it, or this method does
// when no thread starts, as after a close. The caller must not release it after the throw.
void ZentorrControlPoint::StartRequestThread(SearchInfo* info, void* (*entry)(void*), const char* what) {
  const int error = m_threads->Start(entry, info);
  if (error != 0) {
    if (info != nullptr) info->Release(-1);
    ThrowNoThread(what, error, __LINE__, kSrc);
  }
}

void* ZentorrControlPoint::SearchResponseThread(void* argument) {
  SearchInfo* info = static_cast<SearchInfo*>(argument);
  if (info == nullptr) return nullptr;
  // An exception leaving a thread's entry would end the process, and the release of `info` below
  // has to run in any case.
  try {
    CZtAutoRef<IZentorr> client(info->client.Raw(), 1);
    void* face = nullptr;
    if (!client.IsEmpty() && client->QueryInterface(IDiscovery::kInterfaceId, &face) == ZT_RESULT::kOk) {
      IDiscovery* discovery = static_cast<IDiscovery*>(face);
      if (info->response != 0) discovery->OnSearchResponse(info->discovery);
      // Sent without a response too, so that a search that found nothing still ends for its
      // client.
      discovery->OnSearchComplete();
    }
  } catch (...) {
  }
  info->Release(-1);
  return nullptr;
}

// Treats an answer to a search like an announcement, so both take the same path through OnAlive.
void ZentorrControlPoint::OnSearchResponse(UpnpDiscovery& discovery) {
  const UPNP::_AD_TYPE kind = discovery.GetADType();
  if (kind == UPNP::AD_DEVICE || kind == UPNP::AD_SERVICE) OnAlive(discovery);
}

void ZentorrControlPoint::OnSearchComplete() {
  // With the lock held, the signal can't fall between a waiter's check and its wait under the same
  // lock.
  CZtMutexAutoLock lock(&m_locator->lock);
  pthread_cond_signal(&m_locator->cond);
}

// Device announcements go to the system device tracking, and of the services only the locator type
// is followed. Exceptions stop here, so one bad announcement doesn't disturb the caller.
void ZentorrControlPoint::OnAlive(UpnpDiscovery& discovery) {
  try {
    if (discovery.GetADType() == UPNP::AD_DEVICE) {
      AnnounceSystemDevice(discovery);
    } else if (discovery.GetADType() == UPNP::AD_SERVICE && discovery.GetURN() == kLocatorServiceType) {
      AnnounceLocator(discovery);
    }
  } catch (const CRkException& e) {
    LogCacheFailure("OnAlive", e);
  } catch (...) {
  }
}

void ZentorrControlPoint::OnByeBye(UpnpDiscovery& discovery) {
  try {
    // Only a device's withdrawal is followed; one for the locator service changes nothing here.
    if (discovery.GetADType() == UPNP::AD_DEVICE) WithdrawSystemDevice(discovery);
  } catch (const CRkException& e) {
    LogCacheFailure("OnByeBye", e);
  } catch (...) {
  }
}
