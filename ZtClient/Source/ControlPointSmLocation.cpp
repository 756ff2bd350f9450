// ControlPointSmLocation.cpp: locating the system manager (configured address, environment, locator),
// registry look-ups in place of searches, and document downloads.
#include "System/ZentorrControlPoint.h"

#include "Source/AliveWorkers.h"
#include "Source/ClientSupport.h"
#include "Source/LocatorSync.h"
#include "Source/SecuritySupport.h"
#include "System/DeviceAgent.h"
#include "System/DmdAttr.h"
#include "System/DmdQueryStr.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IDmLocatorServiceAgent.h"
#include "System/RkThrow.h"
#include "System/SecurityConfig.h"
#include "System/ServiceAgent.h"
#include "System/SocketUtil.h"
#include "System/XMLDocument.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <new>
#include <random>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kSmNotFound = "SM_NOT_FOUND";
constexpr const char* kBasicDeviceType = "urn:schemas-upnp-org:device:Basic:1";
constexpr const char* kDescUrlAttribute = "SYS_UpnpDevDescUrl";
// The key server's port taken with a system manager heard on the network.
constexpr const char* kSearchedKeyPort = "60000";
// Seconds a located system manager counts as alive without an announcement.
constexpr long kLocatedSeconds = 3600;
// Seconds between two attempts of the locator road, and the longest wait before a retry of a
// configured system manager.
constexpr long kLocatorSpacing = 60;
constexpr long kConfiguredRetry = 60;
// The wait before the first retry of a configured system manager. A key server that is busy with
// a site's devices starting together drops the connections beyond its bound for one address: a
// device left a minute unregistered sends nothing of its own meanwhile, its alarms included.
constexpr long kConfiguredFirstRetry = 2;
constexpr int kObjectIdDvcQuery = 900;
constexpr int kObjectIdPageReq = 660;

// 0 to `bound` - 1: spreads the retries of devices refused together, which would otherwise come
// back together. One generator per thread, as the timer and the starting thread both retry.
long RandomBelow(long bound) {
  static thread_local std::minstd_rand generator(std::random_device{}());
  return bound <= 0 ? 0 : static_cast<long>(generator() % static_cast<unsigned long>(bound));
}

// "http://" address ":" (port + 1) "/SystemManagerDevice.xml". The port is
// widened first: 65535 gives 65536, which no one serves, rather than 0.
// Serialises the locator roads of the process.
std::mutex g_locatorRoad;

std::string SmDescriptionUrl(const std::string& address, unsigned short port) {
  return "http://" + address + ":" + std::to_string(static_cast<int>(port) + 1) + "/SystemManagerDevice.xml";
}

// Whether the console registers with the system manager it has found: when it holds no
// registration, or when the installer's fingerprint of the system manager's key names another key
// than the registration's (the installation set up anew). Without a fingerprint a stored
// registration stands, and its key stays the one a registration must bring.
bool RegistrationWanted(ZentorrSecurity& security) {
  if (security.IsRegistered() == 0) return true;
  const std::string fingerprint = ZtOS::GetEnvVariable(kEnvSmKeyFingerprint, nullptr);
  if (fingerprint.empty()) return false;
  std::string held;
  ZentorrFactory* factory = security.GetFactory();
  CZtAutoRef<ZentorrFactory> heldFactory(factory, 0);
  ValueRef<ExportedPublicKey> key(
      CreateValueObject<ExportedPublicKey>(factory, SECURITY_SUPPORT::kPublicKeyId));
  SecurityConfig* config = security.GetConfig();
  if (config != nullptr) {
    if (config->GetServerPublicKey(key.Get()) != 0) held = ZentorrSecurity::Fingerprint(key.Get());
    config->Release(-1);
  }
  if (held == fingerprint) return false;
  ZtOS::ZtWriteLog(
      5, "The stored registration is with the key %s, not %s the installation names: registering again",
      held.c_str(), fingerprint.c_str());
  return true;
}

}  // namespace

namespace NS_ZENTORR_CONTROL_POINT {

/// Listens, for `IsAnSmRunning`, for the announcement of a system manager's
/// locator and keeps its host with the key server's usual port.
class SmSearch : public Zentorr<DynamicRef<MultiLock>>, public IDiscovery {
 public:
  explicit SmSearch(ZentorrControlPoint* cp) : m_cp(cp) {
    pthread_mutex_init(&m_lock, nullptr);
    pthread_cond_init(&m_cond, nullptr);
  }
  ~SmSearch() override {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_lock);
  }
  SmSearch(const SmSearch&) = delete;
  SmSearch& operator=(const SmSearch&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEqual(IDiscovery::Guid())) {
      *out = static_cast<IDiscovery*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnAlive(UpnpDiscovery& discovery) override {
    if (discovery.GetADType() != UPNP::AD_SERVICE || discovery.GetURN() != kLocatorServiceType) return;
    if (m_cp != nullptr) {
      std::string host;
      std::string port;
      std::string path;
      SocketUtil::ParseURL(discovery.GetLocation(), host, port, path);
      m_cp->SetPreassignedSmIpAddr((host + ":" + kSearchedKeyPort).c_str());
    }
    CZtMutexAutoLock lock(&m_lock);
    pthread_cond_signal(&m_cond);
  }
  void OnByeBye(UpnpDiscovery&) override {}
  void OnSearchResponse(UpnpDiscovery&) override {}
  void OnSearchComplete() override {}
  pthread_mutex_t* GetLock() { return &m_lock; }
  pthread_cond_t* GetCondVar() { return &m_cond; }

 private:
  ZentorrControlPoint* m_cp;
  pthread_mutex_t m_lock;
  pthread_cond_t m_cond;
};

}  // namespace NS_ZENTORR_CONTROL_POINT

void ZentorrControlPoint::SetPreassignedSmIpAddr(const char* address) {
  CZtMutexAutoLock lock(&m_preassignedLock);
  m_preassignedSmIpAddr = address != nullptr ? address : "";
}

int ZentorrControlPoint::LookForPreconfiguredSM() {
  {
    CZtMutexAutoLock lock(&m_preassignedLock);
    if (m_preassignedSmIpAddr.empty()) m_preassignedSmIpAddr = ZtOS::GetEnvVariable(kEnvSmNetConfig, nullptr);
  }
  return SetSmConfiguration();
}

int ZentorrControlPoint::SetSmConfiguration() {
  std::string preassigned;
  {
    CZtMutexAutoLock lock(&m_preassignedLock);
    preassigned = m_preassignedSmIpAddr;
  }
  std::string address;
  unsigned short port = 0;
  SocketUtil::ParseIPAddr(preassigned, address, port);
  // A host name or "SM_NOT_FOUND" configures nothing, and nothing retries.
  if (address.empty()) return 0;
  try {
    SYSDEVICE_INFO* record = nullptr;
    {
      CZtMutexAutoLock lock(m_sysCache.GetLock());
      if (!m_sysCache.HasKey(kSystemManagerType, record) || record == nullptr) return 0;
    }
    {
      CZtMutexAutoLock lock(&record->lock);
      // Configured: never expires, and the locator leaves it alone.
      record->expiry = -1;
      if (RegistrationWanted(security)) RegisterPublicKey(address.c_str(), port, nullptr, nullptr);
      record->udn = security.GetKeyServerUdn();
      record->location = SmDescriptionUrl(address, port);
    }
    OnSysDeviceAlive(this, record);
    m_eventTimer.EtSetFireTime(1, 0);
    m_smConfigFailures.store(0);
    return 1;
  } catch (...) {
    const long span = ConfiguredRetrySpan(m_smConfigFailures.fetch_add(1) + 1);
    m_eventTimer.EtSetFireTime(3, Now() + span - RandomBelow(span / 2 + 1));
    ZtOS::ZtWriteLog(3, "Unable to complete configuration of SM based on environment variable");
  }
  return 0;
}

long ZentorrControlPoint::ConfiguredRetrySpan(int failures) {
  long span = kConfiguredFirstRetry;
  for (int i = 1; i < failures && span < kConfiguredRetry; ++i) span *= 2;
  return span < kConfiguredRetry ? span : kConfiguredRetry;
}

int ZentorrControlPoint::IsAnSmRunning(unsigned int seconds) {
  SetPreassignedSmIpAddr(kSmNotFound);
  NS_ZENTORR_CONTROL_POINT::SmSearch* search = new (std::nothrow) NS_ZENTORR_CONTROL_POINT::SmSearch(this);
  if (search == nullptr) return 0;
  CZtAutoRef<NS_ZENTORR_CONTROL_POINT::SmSearch> held(search, 0);
  RegisterInterface(IDiscovery::Guid(), search);
  {
    CZtMutexAutoLock lock(search->GetLock());
    timespec deadline = {};
    deadline.tv_sec = static_cast<time_t>(Now() + static_cast<long>(seconds));
    pthread_cond_timedwait(search->GetCondVar(), search->GetLock(), &deadline);
  }
  // Under the registered-interface lock: no call into the search is under
  // way once this returns.
  UnregisterInterface(IDiscovery::Guid(), search);
  CZtMutexAutoLock lock(&m_preassignedLock);
  return m_preassignedSmIpAddr != kSmNotFound ? 1 : 0;
}

void ZentorrControlPoint::OnSmConnectEntry(unsigned int id, void* context) {
  if (context != nullptr) static_cast<ZentorrControlPoint*>(context)->SetSmConfiguration();
}

void ZentorrControlPoint::AnnounceLocator(UpnpDiscovery& discovery) {
  SYSDEVICE_INFO* record = nullptr;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    if (!m_sysCache.HasKey(kSystemManagerType, record) || record == nullptr) return;
    // At most one attempt a minute, failed or not.
    const long now = Now();
    if (now - static_cast<long>(m_lastLocatorTime) <= kLocatorSpacing) return;
    m_lastLocatorTime = static_cast<int>(now);
  }
  TakeAnnouncement(record, true, discovery.GetDeviceUDN(), discovery.GetLocation());
}

void ZentorrControlPoint::RunLocatorRoad(const std::string& udn, const std::string& location) {
  SYSDEVICE_INFO* record = &sysDeviceInfo[0];
  // One road at a time: a second one waits, then finds the system manager
  // alive. The record's own lock is not held across the network, since the
  // device-agent look-up takes the system cache's lock, which comes first.
  std::lock_guard<std::mutex> road(g_locatorRoad);
  {
    CZtMutexAutoLock lock(&record->lock);
    if (record->alive != 0 || record->expiry == -1) return;
  }
  CZtAutoRef<DeviceAgent> locator(GetDeviceAgent(udn.c_str(), location.c_str()), 0);
  CZtAutoRef<DeviceAgent> basic(locator->GetDeviceAgent(kBasicDeviceType), 0);
  CZtAutoRef<ServiceAgent> service(basic->GetServiceAgent(kLocatorServiceType), 0);
  void* face = nullptr;
  if (service.IsEmpty() ||
      service->QueryInterface(IDmLocatorServiceAgent::kInterfaceId, &face) != ZT_RESULT::kOk ||
      face == nullptr)
    ThrowNoInterface("700", "servicePtr", __LINE__, kSrc);
  ZentorrFactory* factory = GetFactory();
  CZtAutoRef<ZentorrFactory> heldFactory(factory, 0);
  ValueRef<ExportedPublicKey> key(
      CreateValueObject<ExportedPublicKey>(factory, SECURITY_SUPPORT::kPublicKeyId));
  std::string address;
  unsigned short port = 0;
  static_cast<IDmLocatorServiceAgent*>(face)->GetLocationSync(address, &port, key.Get());
  if (RegistrationWanted(security)) {
    const std::string basicUdn = basic->GetDeviceUDN();
    RegisterPublicKey(address.c_str(), port, basicUdn.c_str(), key.Get());
  }
  {
    AliveChange change;
    if (!change.Open()) return;
    CZtMutexAutoLock lock(&record->lock);
    // A system manager configured meanwhile wins.
    if (record->alive != 0 || record->expiry == -1) return;
    record->udn = security.GetKeyServerUdn();
    record->location = SmDescriptionUrl(address, port);
    record->expiry = static_cast<RK_INT32>(Now() + kLocatedSeconds);
  }
  OnSysDeviceAlive(this, record);
  m_eventTimer.EtSetFireTime(1, 0);
  CZtMutexAutoLock lock(&m_locator->lock);
  pthread_cond_signal(&m_locator->cond);
}

void ZentorrControlPoint::WaitForDmLocator(unsigned int seconds) {
  // One timed wait without a predicate: the locator's announcement or the
  // end of the system-device search ends it early.
  CZtMutexAutoLock lock(&m_locator->lock);
  timespec deadline = {};
  deadline.tv_sec = static_cast<time_t>(Now() + static_cast<long>(seconds));
  pthread_cond_timedwait(&m_locator->cond, &m_locator->lock, &deadline);
}

namespace {

ZentorrControlPoint::SearchInfo* NewSearchAnswer(ZentorrControlPoint* cp, IZentorr* callback) {
  ZentorrControlPoint::SearchInfo* info = new (std::nothrow) ZentorrControlPoint::SearchInfo();
  if (info == nullptr) {
    RkThrowAllocFailed(sizeof(ZentorrControlPoint::SearchInfo), "SearchInfo", __LINE__, kSrc);
  }
  info->client.RawPtrAssign(callback, 1);
  info->controlPoint.RawPtrAssign(cp, 1);
  return info;
}

}  // namespace

void ZentorrControlPoint::QueryRegistryForURL(const char* udn, IZentorr* callback) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn == nullptr) RkThrowInvalidArg("udn", "ZentorrControlPoint::QueryRegistryForURL", __LINE__, kSrc);
    CZtAutoRef<DeviceAgent> device;
    CZtAutoRef<ServiceAgent> service;
    void* face = nullptr;
    ReachRegistry(device, service, &face);
    IDmDeviceRegistryServiceAgent* registry = static_cast<IDmDeviceRegistryServiceAgent*>(face);
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID;
    registry->GetDeviceStateSync(udn, &state);
    std::string url;
    int found = 0;
    if (state == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE)
      registry->GetDeviceAttributeValueSync(udn, kDescUrlAttribute, &url, &found);
    SearchInfo* info = NewSearchAnswer(this, callback);
    try {
      info->discovery.SetADType(UPNP::AD_NONE);
      info->discovery.SetDeviceUDN(udn);
      info->discovery.SetLocation(url.c_str());
      info->response = found;
    } catch (...) {
      info->Release(-1);
      throw;
    }
    StartSearchResponseThread(info);
  });
}

void ZentorrControlPoint::QueryRegistryForSysURL(const char* deviceType, IZentorr* callback) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (deviceType == nullptr)
      RkThrowInvalidArg("deviceType", "ZentorrControlPoint::QueryRegistryForSysURL", __LINE__, kSrc);
    CZtAutoRef<DeviceAgent> device;
    CZtAutoRef<ServiceAgent> service;
    void* face = nullptr;
    ReachRegistry(device, service, &face);
    IDmDeviceRegistryServiceAgent* registry = static_cast<IDmDeviceRegistryServiceAgent*>(face);
    ZentorrFactory* factory = GetFactory();
    CZtAutoRef<ZentorrFactory> heldFactory(factory, 0);
    ValueRef<CDmdUpnpDvcQuery> query(CreateValueObject<CDmdUpnpDvcQuery>(factory, kObjectIdDvcQuery));
    ValueRef<CZtObjListPageReq> pageReq(CreateValueObject<CZtObjListPageReq>(factory, kObjectIdPageReq));
    query->AddUpnpState(DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE);
    query->GetAttrQueryStrs().Push(nullptr)->SetValue(kDescUrlAttribute);
    query->GetDvcTypeQueryStrs().Push(nullptr)->SetValue(deviceType);
    CZtAutoRef<CDmdUpnpDvcInfoPage> page(new CDmdUpnpDvcInfoPage(), 0);
    unsigned int count = 0;
    registry->GetDevicesSync(query.Get(), pageReq.Get(), &count, page.Raw());
    std::string udn;
    std::string location;
    int found = 0;
    // The last device of the page is announced; no further page is asked for.
    if (CDmdUpnpDvcInfo* last = page->Pop()) {
      ValueRef<CDmdUpnpDvcInfo> item(last);
      udn = item->GetUdn();
      if (item->GetAttrs().Empty() == 0) {
        location = item->GetAttrs()[0]->GetValue();
        found = 1;
      }
    }
    std::string nameSpace;
    std::string kind;
    std::string type;
    std::string version;
    ZentorrURN::ParseURN(deviceType, nameSpace, kind, type, version);
    SearchInfo* info = NewSearchAnswer(this, callback);
    try {
      info->discovery.SetADType(UPNP::AD_DEVICE);
      info->discovery.SetNamespace(nameSpace.c_str());
      info->discovery.SetType(type.c_str());
      info->discovery.SetVersion(version.c_str());
      info->discovery.SetDeviceUDN(udn.c_str());
      info->discovery.SetLocation(location.c_str());
      info->discovery.SetExpiration(static_cast<unsigned short>(kLocatedSeconds));
      info->response = found;
    } catch (...) {
      info->Release(-1);
      throw;
    }
    StartSearchResponseThread(info);
  });
}

namespace {

// The SDK's bounds of one download: `maxBytes` of body, `timeout` seconds
// (or those of the alive workers on their threads), cancelled with the
// thread's owner when it is one of the control point's own.
UpnpHttpGetBounds GetBounds(size_t maxBytes, int timeout) {
  UpnpHttpGetBounds bounds = {};
  bounds.maxBytes = maxBytes;
  bounds.seconds = timeout;
  if (const FetchBounds* worker = ThreadFetchBounds()) {
    if (worker->connectSeconds != 0) bounds.connectSeconds = worker->connectSeconds;
    if (worker->seconds != 0) bounds.seconds = worker->seconds;
    bounds.cancelled = worker->cancelled;
    bounds.cookie = worker->cookie;
  }
  return bounds;
}

// The SDK's own time-out of a description download.
constexpr int kDocumentSeconds = 30;

}  // namespace

void ZentorrControlPoint::GetXMLDocument(const char* url, XMLDocument& document) {
  GetXMLDocument(url, document, kDefaultMaxDocumentBytes);
}

void ZentorrControlPoint::GetXMLDocument(const char* url, XMLDocument& document, size_t maxBytes) {
  IXML_Document* dom = nullptr;
  const UpnpHttpGetBounds bounds = GetBounds(maxBytes, kDocumentSeconds);
  const int result = UpnpDownloadXmlDocEx(url, &dom, &bounds);
  if (result != UPNP_E_SUCCESS) {
    ZtOS::ZtWriteLog(3, "Unable to download the XML document found at URL \"%s\"",
                     url != nullptr ? url : "NULL");
    if (dom != nullptr) ixmlDocument_free(dom);
    ThrowUpnpFailure("UpnpDownloadXmlDoc", result, __LINE__, kSrc);
  }
  try {
    document.SetDOMObject(reinterpret_cast<IXML_Node*>(dom));
  } catch (...) {
    ixmlDocument_free(dom);
    throw;
  }
  document.SetAllocated(1);
}

std::string ZentorrControlPoint::GetXMLDocument(const char* url) {
  XMLDocument document;
  GetXMLDocument(url, document);
  std::string text;
  text << document;
  document.Free();
  return text;
}

namespace {

// Closes an open download on every way out.
struct HttpGet {
  HttpGet() : handle(nullptr) {}
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;
  ~HttpGet() {
    if (handle != nullptr) UpnpCloseHttpGet(handle);
  }
  /// Gives the handle back and answers the SDK's result.
  int Close() {
    void* open = handle;
    handle = nullptr;
    return UpnpCloseHttpGet(open);
  }
  void* handle;
};

// Opens `url`: the body's length, or -19 for an SDK failure or a status
// other than 200.
int OpenGet(const char* url, HttpGet& get, int timeout, size_t maxBytes) {
  char* contentType = nullptr;
  int contentLength = 0;
  int status = 0;
  const UpnpHttpGetBounds bounds = GetBounds(maxBytes, timeout);
  // The content type belongs to the open request.
  const int result = UpnpOpenHttpGetEx(url, &get.handle, &contentType, &contentLength, &status, &bounds);
  if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpOpenHttpGet", result, __LINE__, kSrc);
  if (status != 200) {
    ZtOS::ZtWriteLog(6, "Unable to get file %s, received http status %d", url, status);
    ThrowUpnpFailure("UpnpOpenHttpGet", -108, __LINE__, kSrc);
  }
  return contentLength;
}

}  // namespace

void ZentorrControlPoint::GetFileFromURL(const char* url, unsigned char** data, int* length, int timeout) {
  GetFileFromURL(url, data, length, timeout, kDefaultMaxDocumentBytes);
}

void ZentorrControlPoint::GetFileFromURL(const char* url, unsigned char** data, int* length, int timeout,
                                         size_t maxBytes) {
  if (data != nullptr) *data = nullptr;
  if (length != nullptr) *length = 0;
  if (url == nullptr || data == nullptr || length == nullptr)
    RkThrowInvalidArg("url", "ZentorrControlPoint::GetFileFromURL", __LINE__, kSrc);
  unsigned char* buffer = nullptr;
  try {
    HttpGet get;
    const int contentLength = OpenGet(url, get, timeout, maxBytes);
    if (contentLength < 0 || contentLength == INT_MAX) {
      const std::string size = std::to_string(static_cast<long>(contentLength) + 1);
      RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, kMsgGen, __LINE__, kSrc, size.c_str(), "RK_UINT8[]");
    }
    const size_t size = static_cast<size_t>(contentLength) + 1;
    buffer = new (std::nothrow) unsigned char[size]();
    if (buffer == nullptr) {
      const std::string text = std::to_string(size);
      RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, kMsgGen, __LINE__, kSrc, text.c_str(), "RK_UINT8[]");
    }
    size_t read = static_cast<size_t>(contentLength);
    if (read != 0) {
      const int result = UpnpReadHttpGet(get.handle, reinterpret_cast<char*>(buffer), &read, timeout);
      if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpReadHttpGet", result, __LINE__, kSrc);
      // Fewer bytes than announced means the body ended early.
      if (read != static_cast<size_t>(contentLength))
        ThrowUpnpFailure("UpnpReadHttpGet", -113, __LINE__, kSrc);
    }
    const int closed = get.Close();
    if (closed != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpCloseHttpGet", closed, __LINE__, kSrc);
    buffer[read] = 0;
    *data = buffer;
    *length = static_cast<int>(read);
  } catch (const CRkException& e) {
    delete[] buffer;
    *data = nullptr;
    *length = 0;
    ZtOS::ZtWriteLog(3, e);
    throw;
  } catch (...) {
    delete[] buffer;
    *data = nullptr;
    *length = 0;
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

int ZentorrControlPoint::GetFileFromURL(const char* url, FILE* file, int timeout) {
  return GetFileFromURL(url, file, timeout, kDefaultMaxDocumentBytes);
}

int ZentorrControlPoint::GetFileFromURL(const char* url, FILE* file, int timeout, size_t maxBytes) {
  if (url == nullptr || file == nullptr)
    RkThrowInvalidArg("url", "ZentorrControlPoint::GetFileFromURL", __LINE__, kSrc);
  try {
    HttpGet get;
    OpenGet(url, get, timeout, maxBytes);
    // The SDK writes to a named file; an open FILE is fed chunk by chunk.
    char chunk[8192];
    for (;;) {
      size_t read = sizeof(chunk);
      const int result = UpnpReadHttpGet(get.handle, chunk, &read, timeout);
      if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpWriteToFileHttpGet", result, __LINE__, kSrc);
      if (read != 0 && std::fwrite(chunk, 1, read, file) != read)
        ThrowUpnpFailure("UpnpWriteToFileHttpGet", -1, __LINE__, kSrc);
      if (read < sizeof(chunk)) break;
    }
    const int closed = get.Close();
    if (closed != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpCloseHttpGet", closed, __LINE__, kSrc);
    return 0;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    throw;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}
