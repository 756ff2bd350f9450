// SystemManagerWrapper.cpp: the public class, which forwards to its private implementation and lets no
// exception out; the address rules, the endpoints and the SOAP header.
#include "SystemManager/SystemManagerWrapper.h"

#include "ApiCommon/Trace.h"
#include "SoapCall.h"
#include "SystemManagerWrapperPrivate.h"

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>

namespace SMWRAPPER {

namespace {
std::atomic<bool> g_failPrivate{false};
std::atomic<bool> g_failDiscovery{false};
}  // namespace

void FailNextCreation(bool privatePart, bool discovery) {
  g_failPrivate = privatePart;
  g_failDiscovery = discovery;
}

bool TakeCreationFailure(bool privatePart) {
  return (privatePart ? g_failPrivate : g_failDiscovery).exchange(false);
}

bool ParsePort(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *port = value;
  return true;
}

}  // namespace SMWRAPPER

namespace VarnoAPI {

namespace {
constexpr const char* kDefaultPort = "60001";
}  // namespace

SystemManagerWrapperPrivate::SystemManagerWrapperPrivate() {
  if (!SMWRAPPER::TakeCreationFailure(false)) m_pDiscovery = new (std::nothrow) MulticastDiscovery;
}

SystemManagerWrapperPrivate::~SystemManagerWrapperPrivate() { delete m_pDiscovery; }

void SystemManagerWrapperPrivate::SetTimeouts(int connectSeconds, int sendReceiveSeconds) {
  if (connectSeconds >= 1) m_connectTimeout = connectSeconds;
  if (sendReceiveSeconds >= 1) m_sendReceiveTimeout = sendReceiveSeconds;
}

void SystemManagerWrapperPrivate::SetCallSeconds(int seconds) {
  if (seconds >= 1) m_callSeconds = seconds;
}

void SystemManagerWrapperPrivate::SetPageLimits(unsigned long pages, unsigned long devices,
                                                unsigned long devicesPerPage) {
  if (pages > 0) m_pageLimits.pages = pages;
  if (devices > 0) m_pageLimits.items = devices;
  if (devicesPerPage > 0) m_pageLimits.itemsPerPage = devicesPerPage;
}

void SystemManagerWrapperPrivate::InitContext(struct soap* context) const {
  context->connect_timeout = m_connectTimeout;
  context->send_timeout = m_sendReceiveTimeout;
  context->recv_timeout = m_sendReceiveTimeout;
  // Each receive is bounded by the time-out above; this bounds them all.
  context->transfer_timeout = m_callSeconds;
}

std::string SystemManagerWrapperPrivate::ServiceUrl(const char* service) const {
  return "http://" + m_strSMAddress + ":" + (m_strSMPort.empty() ? kDefaultPort : m_strSMPort) + "/control/" +
         service + "-1";
}

void SystemManagerWrapperPrivate::InitSoapHeader(struct soap* context, int loginId) {
  const std::string id = std::to_string(loginId);
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(context, sizeof(SOAP_ENV__Header)));
  if (header == nullptr) return;
  std::memset(static_cast<void*>(header), 0, sizeof *header);
  context->header = header;
  auto* text = static_cast<char*>(soap_malloc(context, id.size() + 1));
  if (text == nullptr) return;
  std::memcpy(text, id.c_str(), id.size() + 1);
  header->userID = text;
  header->frameworkHeader = false;
}

void SystemManagerWrapperPrivate::SetSMAddress(const char* address, int port) {
  if (address == nullptr || port == 0 || port > 65535) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Invalid ip address and port\n");
    return;
  }
  m_strSMAddress = address;
  if (port >= 1) m_strSMPort = std::to_string(port);
}

int SystemManagerWrapperPrivate::GetSMAddress(xstring* address, int* port) {
  if (address == nullptr || port == nullptr) return 0;
  if (!BufferToXString(&m_strSMAddress, address)) return 0;
  int value = 0;
  if (SMWRAPPER::ParsePort(m_strSMPort, &value)) *port = value;
  return 1;
}

// The public class: every operation is guarded, and a missing private part
// answers the failure value.

SystemManagerWrapper::SystemManagerWrapper() : m_pPrivate(nullptr) {
  try {
    if (!SMWRAPPER::TakeCreationFailure(true)) m_pPrivate = new (std::nothrow) SystemManagerWrapperPrivate;
  } catch (...) {
    m_pPrivate = nullptr;
  }
}

SystemManagerWrapper::~SystemManagerWrapper() {
  try {
    delete m_pPrivate;
  } catch (...) {
  }
  m_pPrivate = nullptr;
}

void SystemManagerWrapper::SetSMAddress(const char* address, int port) {
  if (m_pPrivate == nullptr) return;
  try {
    m_pPrivate->SetSMAddress(address, port);
  } catch (...) {
  }
}

int SystemManagerWrapper::GetSMAddress(xstring* address, int* port) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetSMAddress(address, port);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::AutoDiscoverSM(int seconds) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->AutoDiscoverSM(seconds);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::UserLogin(const char* user, const char* password) {
  if (m_pPrivate == nullptr) return -1;
  try {
    return m_pPrivate->UserLogin(user, password);
  } catch (...) {
    return -1;
  }
}

void SystemManagerWrapper::UserLogout(int loginId) {
  if (m_pPrivate == nullptr) return;
  try {
    m_pPrivate->UserLogout(loginId);
  } catch (...) {
  }
}

void SystemManagerWrapper::SetPageLimits(int pages, int devices, int devicesPerPage) {
  if (m_pPrivate == nullptr) return;
  m_pPrivate->SetPageLimits(pages > 0 ? static_cast<unsigned long>(pages) : 0,
                            devices > 0 ? static_cast<unsigned long>(devices) : 0,
                            devicesPerPage > 0 ? static_cast<unsigned long>(devicesPerPage) : 0);
}

int SystemManagerWrapper::GetDevices(int loginId, int* sequence, const char* deviceType,
                                     IDeviceStorage* storage) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetDevices(loginId, sequence, deviceType, storage);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetServiceInfo(int loginId, int pageRequest, const char* deviceUdn,
                                         AttributeValueInfoList* list) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetServiceInfo(loginId, pageRequest, deviceUdn, list);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetServiceInfoSync(int loginId, int pageRequest, const char* deviceUdn,
                                             IDeviceStorage* storage) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetServiceInfoSync(loginId, pageRequest, deviceUdn, storage);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetServiceID(int loginId, const char* deviceUdn, const char* text,
                                       xstring* serviceId) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetServiceID(loginId, deviceUdn, text, serviceId);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetDeviceAttributeValue(int loginId, const char* deviceUdn, const char* attribute,
                                                  xstring* value) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetDeviceAttributeValue(loginId, deviceUdn, attribute, value);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetDeviceServiceAttribute(int loginId, const char* deviceUdn, const char* serviceId,
                                                    const char* attribute, xstring* value) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetDeviceServiceAttribute(loginId, deviceUdn, serviceId, attribute, value);
  } catch (...) {
    return 0;
  }
}

int SystemManagerWrapper::GetSystemAttribute(int loginId, const char* key, xstring* value) {
  if (m_pPrivate == nullptr) return 0;
  try {
    return m_pPrivate->GetSystemAttribute(loginId, key, value);
  } catch (...) {
    return 0;
  }
}

}  // namespace VarnoAPI
