// DeviceAgent.cpp: a remote device built from its description, its embedded devices and its service agents.
#include "System/DeviceAgent.h"

#include "Source/ClientSupport.h"
#include "Source/SearchAgent.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/XMLObjectList.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"

#include <pthread.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/DeviceAgent";

// Whether "http://" starts the location at its first or second character.
bool IsUrl(const char* location) {
  const char* found = std::strstr(location, "http://");
  return found != nullptr && found - location <= 1;
}

}  // namespace

DeviceAgent::DeviceAgent() : m_cp(nullptr), m_active(0), m_found(0), m_searchEnded(0) {}

DeviceAgent::~DeviceAgent() {
  try {
    Free();
  } catch (...) {
  }
}

E_RESULT DeviceAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IDiscovery::Guid())) {
    *out = static_cast<IDiscovery*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

// ---- creation ----------------------------------------------------------------

void DeviceAgent::Create(const char* udn, const char* location, ZentorrControlPoint* cp) {
  try {
    CreateSafe(udn, location, cp);
  } catch (const CRkException&) {
    Free();
    throw;
  }
}

void DeviceAgent::Create(const char* udn, unsigned int timeout, ZentorrControlPoint* cp) {
  ZtMutex::InitRecursive(m_searchLock);
  pthread_cond_init(&m_searchCond, nullptr);
  try {
    CreateSafe(udn, timeout, cp);
  } catch (...) {
    pthread_cond_destroy(&m_searchCond);
    pthread_mutex_destroy(&m_searchLock);
    throw;
  }
  pthread_cond_destroy(&m_searchCond);
  pthread_mutex_destroy(&m_searchLock);
}

void DeviceAgent::CreateSafe(const char* udn, const char* location, ZentorrControlPoint* cp) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn == nullptr) RkThrowInvalidArg("udn", "DeviceAgent::Create", __LINE__, kSrc);
    if (location == nullptr) RkThrowInvalidArg("url", "DeviceAgent::Create", __LINE__, kSrc);
    if (cp != nullptr) SetControlPoint(cp);
    if (m_cp == nullptr) RkThrowInvalidArg("controlPtr", "DeviceAgent::Create", __LINE__, kSrc);
    m_udn = udn;
    if (IsUrl(location)) {
      // The URL base is the location's directory; the description's own
      // "URLBase" is not consulted.
      const std::string url = location;
      const size_t slash = url.rfind('/');
      m_urlBase = slash != std::string::npos ? url.substr(0, slash) : url;
      m_cp->GetXMLDocument(location, m_description);
    } else {
      m_description.CreateFromString(location);
    }
    if (m_description.GetDeviceByUDN(udn, m_device) == 0) {
      RkThrow<0x130075D3>(ZT_RESULT::kMissing, kMsgXml, __LINE__, kSrc, udn);
    }
    const std::string deviceType = m_description.GetDeviceType(m_device);
    std::string kind;
    if (ZentorrURN::ParseURN(deviceType.c_str(), m_namespace, kind, m_type, m_version) != ZT_RESULT::kOk) {
      RkThrow<0x1300791F>(ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, deviceType.c_str());
    }
    m_friendlyName = m_description.GetFriendlyName(m_device);
  });
}

void DeviceAgent::CreateSafe(const char* udn, unsigned int timeout, ZentorrControlPoint* cp) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn == nullptr) RkThrowInvalidArg("udn", "DeviceAgent::Create", __LINE__, kSrc);
    if (cp != nullptr) SetControlPoint(cp);
    if (m_cp == nullptr) RkThrowInvalidArg("controlPtr", "DeviceAgent::Create", __LINE__, kSrc);
    std::string location;
    SearchForDevice(udn, timeout, location);
    Create(udn, location.c_str(), nullptr);
  });
}

void DeviceAgent::SearchForDevice(const char* target, unsigned int timeout, std::string& location) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtAutoRef<SearchAgent> search(new SearchAgent(static_cast<IDiscovery*>(this)), 0);
    m_found = 0;
    m_searchEnded = 0;
    m_foundLocation.clear();
    const unsigned int wait = timeout + 2;
    timespec deadline = {};
    deadline.tv_sec = static_cast<time_t>(Now() + static_cast<long>(wait));
    {
      // Held from before the search is sent: a response during the send is
      // recorded once the wait below lets the lock go.
      CZtMutexAutoLock lock(&m_searchLock);
      try {
        m_cp->SendSearch(target, static_cast<int>(wait), search.Raw(), 1900);
        while (m_found == 0 && m_searchEnded == 0) {
          if (pthread_cond_timedwait(&m_searchCond, &m_searchLock, &deadline) != 0) break;
        }
      } catch (...) {
        lock.Unlock();
        search->Detach();
        throw;
      }
    }
    // A late response of this search must not reach this agent any more.
    search->Detach();
    if (m_found == 0) RkThrow<0x13007925>(ZT_RESULT::kUpnpFailed, kMsgUpnp, __LINE__, kSrc, target);
    location = m_foundLocation;
  });
}

void DeviceAgent::OnAlive(UpnpDiscovery& discovery) {}
void DeviceAgent::OnByeBye(UpnpDiscovery& discovery) {}

void DeviceAgent::OnSearchResponse(UpnpDiscovery& discovery) {
  CZtMutexAutoLock lock(&m_searchLock);
  if (m_found == 0) {
    // Only the first response counts.
    m_foundLocation = discovery.GetLocation();
    m_found = 1;
  }
  pthread_cond_signal(&m_searchCond);
}

void DeviceAgent::OnSearchComplete() {
  CZtMutexAutoLock lock(&m_searchLock);
  m_searchEnded = 1;
  pthread_cond_signal(&m_searchCond);
}

// ---- lifecycle -------------------------------------------------------------------

void DeviceAgent::SetActive(int active) { m_active = active != 0 ? 1 : 0; }
int DeviceAgent::IsActive() { return m_active; }

void DeviceAgent::Start() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (m_active == 0) SetActive(1);
  });
}

void DeviceAgent::Stop() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (m_active == 0) return;
    StopServiceAgents();
    SetActive(0);
  });
}

void DeviceAgent::Free() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (m_active != 0) Stop();
    m_device.Free();
    m_description.Free();
    FreeServiceAgents();
    ZentorrControlPoint* cp = m_cp;
    m_cp = nullptr;
    if (cp != nullptr) cp->Release(-1);
  });
}

namespace {

// The cached agents, each held for the caller. They are worked on after the
// cache's lock is let go: an agent's completions hold its lock and may look
// agents up in this cache.
std::vector<CZtAutoRef<ServiceAgent>> HoldAll(MutexMap<std::string, ServiceAgent*>& agents, bool empty) {
  std::vector<CZtAutoRef<ServiceAgent>> held;
  CZtMutexAutoLock lock(agents.GetLock());
  for (auto it = agents.First(); it != agents.Last(); ++it) {
    // Emptying hands the cache's own reference over.
    if (it->second != nullptr) held.emplace_back(it->second, empty ? 0 : 1);
  }
  if (empty) agents.Clear();
  return held;
}

}  // namespace

void DeviceAgent::StopServiceAgents() {
  for (CZtAutoRef<ServiceAgent>& agent : HoldAll(m_serviceAgents, false)) agent->Stop();
}

void DeviceAgent::FreeServiceAgents() {
  // Clients may keep an agent after this device agent has gone.
  for (CZtAutoRef<ServiceAgent>& agent : HoldAll(m_serviceAgents, true)) agent->DetachOwner();
}

// ---- accessors ----------------------------------------------------------------------

void DeviceAgent::SetControlPoint(ZentorrControlPoint* cp) {
  if (cp == nullptr) RkThrowInvalidArg("controlPtr", "DeviceAgent::SetControlPoint", __LINE__, kSrc);
  cp->AddRef(1);
  ZentorrControlPoint* previous = m_cp;
  m_cp = cp;
  if (previous != nullptr) previous->Release(-1);
}

ZentorrControlPoint* DeviceAgent::GetControlPoint() {
  if (m_cp == nullptr) return nullptr;
  m_cp->AddRef(1);
  return m_cp;
}

void DeviceAgent::SetURLBase(const char* urlBase) {
  if (urlBase == nullptr) RkThrowInvalidArg("urlBase", "DeviceAgent::SetURLBase", __LINE__, kSrc);
  m_urlBase = urlBase;
}

std::string DeviceAgent::GetDeviceUDN() { return m_udn; }
std::string DeviceAgent::GetNamespace() { return m_namespace; }
std::string DeviceAgent::GetType() { return m_type; }
std::string DeviceAgent::GetVersion() { return m_version; }
std::string DeviceAgent::GetURLBase() { return m_urlBase; }
std::string DeviceAgent::GetFriendlyName() { return m_friendlyName; }

std::string DeviceAgent::GetURN() {
  return ZentorrURN::MakeURN(m_namespace.c_str(), "device", m_type.c_str(), m_version.c_str());
}

std::string DeviceAgent::GetSerialNumber() {
  if (m_description.IsEmpty()) return std::string();
  return m_description.GetSerialNumber();
}

// ---- look-ups ---------------------------------------------------------------------------

DeviceAgent* DeviceAgent::GetDeviceAgent(const char* udnOrType) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> DeviceAgent* {
    if (udnOrType == nullptr) RkThrowInvalidArg("udn", "DeviceAgent::GetDeviceAgent", __LINE__, kSrc);
    std::string udn = udnOrType;
    if (std::strstr(udnOrType, "urn:") != nullptr) {
      // A device type: the first device of the whole document, root first.
      XMLObjectList devices;
      m_description.GetElementsByName("device", devices);
      bool matched = false;
      for (unsigned i = 0; i < devices.GetLength() && !matched; ++i) {
        XMLElement device;
        devices.GetItem(i, device);
        if (m_description.GetDeviceType(device) == udnOrType) {
          udn = m_description.GetDeviceUDN(device);
          matched = true;
        }
      }
      if (!matched) RkThrow<0x13007927>(ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, udnOrType);
    }
    // No cache: every agent gets its own copy of the description.
    std::string text;
    text << m_description;
    CZtAutoRef<DeviceAgent> agent(new DeviceAgent(), 0);
    agent->SetURLBase(m_urlBase.c_str());
    agent->Create(udn.c_str(), text.c_str(), m_cp);
    agent->Start();
    DeviceAgent* out = agent.Raw();
    agent.Raw() = nullptr;
    return out;
  });
}

ServiceAgent* DeviceAgent::CreateServiceAgent(const char* serviceType, ServiceAgent** out) {
  if (out != nullptr) *out = nullptr;
  ServiceAgent* agent = ZentorrLoader::LoadServiceAgent(this, serviceType);
  if (out != nullptr) *out = agent;
  return agent;
}

bool DeviceAgent::IsServiceNotOffered(const CRkException& e) {
  if (e.GetEResult() != ZT_RESULT::kBadUrn || e.GetNext() != nullptr) return false;
  const CRkText* text = e.GetText();
  if (const auto* formatted = dynamic_cast<const CRkTextFm*>(text)) text = formatted->Get(0);
  const auto* message = dynamic_cast<const CRkTextMf*>(text);
  return message != nullptr && message->GetMsgId() == 0x13007920 && message->GetMfi() != nullptr &&
         std::string(message->GetMfi()) == kMsgUpnp;
}

ServiceAgent* DeviceAgent::GetServiceAgent(const char* urnArg) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> ServiceAgent* {
    if (urnArg == nullptr) RkThrowInvalidArg("urn", "DeviceAgent::GetServiceAgent", __LINE__, kSrc);
    std::string urn = urnArg;
    std::string suffix;
    const size_t hash = urn.rfind('#');
    if (hash != std::string::npos) {
      suffix = urn.substr(hash + 1);
      urn.resize(hash);
    }
    std::string nameSpace, kind, type, version;
    ZentorrURN::ParseURN(urn.c_str(), nameSpace, kind, type, version);

    CZtMutexAutoLock lock(m_serviceAgents.GetLock());
    ServiceAgent* cached = nullptr;
    if (kind == "service") {
      // By type alone: neither version nor namespace is compared.
      for (auto it = m_serviceAgents.First(); it != m_serviceAgents.Last(); ++it) {
        if (it->second != nullptr && it->second->GetType() == type) {
          cached = it->second;
          break;
        }
      }
    } else if (kind == "serviceId") {
      m_serviceAgents.HasKey(urn, cached);
    }
    if (cached != nullptr) {
      cached->AddRef(1);
      cached->SetEventSuffix(suffix.c_str());
      return cached;
    }

    XMLObjectList services;
    m_description.GetServiceList(m_device, services);
    XMLElement service;
    bool matched = false;
    const size_t lastColon = urn.rfind(':');
    for (unsigned i = 0; i < services.GetLength() && !matched; ++i) {
      XMLElement candidate;
      services.GetItem(i, candidate);
      const std::string offered = m_description.GetServiceType(candidate);
      if (kind == "service" && !version.empty()) {
        matched = offered.size() > lastColon && offered.compare(0, lastColon, urn, 0, lastColon) == 0 &&
                  ZentorrURN::VersionIsSupported(offered.substr(lastColon + 1), version);
      } else if (kind == "service") {
        matched = offered.compare(0, urn.size(), urn) == 0;
      } else {
        matched = m_description.GetServiceID(candidate) == urn;
      }
      if (matched) service = candidate;
    }
    if (!matched) RkThrow<0x13007920>(ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, urn.c_str());

    // The agent is loaded for the device's own service type: it binds to the
    // lower of that version and its own.
    const std::string serviceType = m_description.GetServiceType(service);
    ServiceAgent* loaded = nullptr;
    try {
      CreateServiceAgent(serviceType.c_str(), &loaded);
    } catch (const CRkException& e) {
      // The loader refuses a type that can't name a library: for the
      // caller that is a service this device does not offer.
      if (e.GetEResult() == ZT_RESULT::kBadUrn) {
        RkThrowWithCause<0x13007920>(e, ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, urn.c_str());
      }
      throw;
    }
    if (loaded == nullptr) RkThrow<0x13007920>(ZT_RESULT::kBadUrn, kMsgUpnp, __LINE__, kSrc, urn.c_str());
    CZtAutoRef<ServiceAgent> agent(loaded, 0);
    if (kind == "service" && !version.empty() &&
        !ZentorrURN::VersionIsSupported(agent->GetVersion(), version)) {
      RkThrow<0x13007920>(ZT_RESULT::kVersionMismatch, kMsgUpnp, __LINE__, kSrc, urn.c_str());
    }
    const std::string serviceId = m_description.GetServiceID(service);
    // The URLs are plain concatenations, slashes as they come.
    agent->SetDeviceUDN(m_udn.c_str());
    agent->SetServiceID(serviceId.c_str());
    agent->SetControlURL((m_urlBase + m_description.GetControlURL(service)).c_str());
    agent->SetEventURL((m_urlBase + m_description.GetEventURL(service)).c_str());
    agent->SetEventSuffix(suffix.c_str());
    agent->SetControlPoint(m_cp);
    agent->Start();
    ServiceAgent* previous = nullptr;
    if (m_serviceAgents.HasKey(serviceId, previous) && previous != nullptr && previous != agent.Raw()) {
      previous->DetachOwner();
      previous->Release(-1);
    }
    m_serviceAgents.SetKeyValue(serviceId, agent.Raw());
    ServiceAgent* out = agent.Raw();
    agent.Raw() = nullptr;
    out->AddRef(1);
    return out;
  });
}

int DeviceAgent::GetServiceIds(const char* serviceType, StringList* list) {
  if (serviceType == nullptr || list == nullptr) return 0;
  try {
    XMLObjectList services;
    m_description.GetServiceList(m_device, services);
    for (unsigned i = 0; i < services.GetLength(); ++i) {
      XMLElement service;
      services.GetItem(i, service);
      if (m_description.GetServiceType(service) == serviceType) {
        list->Push(m_description.GetServiceID(service).c_str());
      }
    }
    // Texts already in the list count too: it is not emptied first.
    return list->GetLength() > 0 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int DeviceAgent::GetServiceURIs(std::string serviceType, StringList* list) {
  if (list == nullptr) return 0;
  return m_description.GetServiceURIs(m_device, serviceType, static_cast<std::vector<std::string>*>(list));
}
