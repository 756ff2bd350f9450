// RkServiceBase.cpp: the base of the service objects a device's service manager keeps and drives.
#include "System/RkServiceBase.h"

#include "HostSupport.h"
#include "System/ServiceManager.h"
#include "System/ZentorrURN.h"

using namespace zthost;

CRkServiceBase::CRkServiceBase(ServiceManager* manager, const char* serviceType)
    : m_manager(manager), m_serviceTypeUrn(serviceType != nullptr ? serviceType : "") {
  std::string domain, kind, version;
  if (ZentorrURN::ParseURN(m_serviceTypeUrn.c_str(), domain, kind, m_typeName, version) < 0) {
    m_typeName = m_serviceTypeUrn;
  }
  if (m_manager != nullptr) {
    m_serviceId = m_manager->GetServiceId(m_serviceTypeUrn.c_str(), nullptr);
    m_manager->RegisterServiceBase(m_serviceId.c_str(), this);
  }
}

CRkServiceBase::~CRkServiceBase() {
  try {
    if (m_manager != nullptr) m_manager->UnregisterServiceBase(m_serviceId.c_str());
    CRkControlBase::Stop();
    CRkControlBase::Free();
  } catch (...) {
  }
}

bool CRkServiceBase::IsActive(int throwIfInactive) {
  const bool active = CRkControlBase::IsActive(0);
  if (!active && throwIfInactive != 0) {
    RkThrow<0x13007932>(-1, kMsgUpnp, __LINE__, "Source/RkServiceBase", m_typeName.c_str());
  }
  return active;
}

void CRkServiceBase::EventSubscription(UpnpEventNotification& /*notification*/) {}
