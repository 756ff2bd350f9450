// ControlPointSmLocation.cpp: the system manager's pre-assigned address, the locator wait and document
// downloads.
//
// Locating the system manager (configuration by address, the locator's
// announcements, registry look-ups) is not built yet: a configured address
// is kept but configures nothing, and registry look-ups are refused.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/XMLDocument.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <ctime>
#include <string>

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kSmNotFound = "SM_NOT_FOUND";
}  // namespace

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

int ZentorrControlPoint::SetSmConfiguration() { return 0; }

int ZentorrControlPoint::IsAnSmRunning(unsigned int seconds) {
  SetPreassignedSmIpAddr(kSmNotFound);
  return 0;
}

void ZentorrControlPoint::OnSmConnectEntry(unsigned int id, void* context) {
  if (context != nullptr) static_cast<ZentorrControlPoint*>(context)->SetSmConfiguration();
}

void ZentorrControlPoint::AnnounceLocator(UpnpDiscovery& discovery) {}

void ZentorrControlPoint::WaitForDmLocator(unsigned int seconds) {
  // One timed wait without a predicate: the locator's announcement or the
  // end of the system-device search ends it early.
  CZtMutexAutoLock lock(&m_locatorLock);
  timespec deadline = {};
  deadline.tv_sec = static_cast<time_t>(Now() + static_cast<long>(seconds));
  pthread_cond_timedwait(&m_locatorCond, &m_locatorLock, &deadline);
}

void ZentorrControlPoint::QueryRegistryForURL(const char* udn, IZentorr* callback) {
  ThrowUnavailable("ZentorrControlPoint::QueryRegistryForURL", __LINE__, kSrc);
}

void ZentorrControlPoint::QueryRegistryForSysURL(const char* deviceType, IZentorr* callback) {
  ThrowUnavailable("ZentorrControlPoint::QueryRegistryForSysURL", __LINE__, kSrc);
}

void ZentorrControlPoint::GetXMLDocument(const char* url, XMLDocument& document) {
  IXML_Document* dom = nullptr;
  const int result = UpnpDownloadXmlDoc(url, &dom);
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

void ZentorrControlPoint::GetFileFromURL(const char* url, unsigned char** data, int* length, int timeout) {
  if (data != nullptr) *data = nullptr;
  if (length != nullptr) *length = 0;
  ThrowUnavailable("ZentorrControlPoint::GetFileFromURL", __LINE__, kSrc);
}

int ZentorrControlPoint::GetFileFromURL(const char* url, FILE* file, int timeout) {
  ThrowUnavailable("ZentorrControlPoint::GetFileFromURL", __LINE__, kSrc);
}
