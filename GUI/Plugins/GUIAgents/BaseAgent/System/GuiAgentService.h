// GuiAgentService.h: a GUI agent's service agent of the device it is bound to, for the operator's session.
#ifndef ZT_GUIAGENTBASE_GUIAGENTSERVICE_H
#define ZT_GUIAGENTBASE_GUIAGENTSERVICE_H

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/GuiBaseAg.h"
#include "System/Preferences.h"
#include "System/RkGuid.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"

#include <QByteArray>
#include <QString>

namespace ZtGuiAgentBase {

/// Binds `agent` to `device` and gives that device's service agent of `type` with the session's
/// user id set on it (one reference for the caller), or null when no device agent or no such
/// service is had. What binding or the lookup raises is the caller's.
inline ServiceAgent* BindServiceAgent(CGuiBaseAg* agent, COnlineDeviceObj* device, const QString& type) {
  agent->SetDevice(device);
  agent->SetAgent();
  DeviceAgent* deviceAgent = agent->GetDeviceAgentPtr();
  if (deviceAgent == nullptr) return nullptr;
  const QByteArray serviceType = type.toLatin1();
  ServiceAgent* service = deviceAgent->GetServiceAgent(serviceType.constData());
  if (service == nullptr) return nullptr;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  service->SetUserID(user.constData());
  return service;
}

/// A new value of `T` from the framework loader, one reference for the caller; null when none.
template <class T>
T* NewLoaderValue() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &object, 1);
  return static_cast<T*>(object);
}

/// `agent` as the service agent class `T` it is, checked through its interface `iid` first (under
/// the type check the caller links `T`'s plug-in for its type information). A service agent
/// without that interface is released and gives null.
template <class T>
T* AsServiceAgentOf(ServiceAgent* agent, const CRkGuid& iid) {
  if (agent == nullptr) return nullptr;
  INTERFACE_ZT part = nullptr;
  if (agent->QueryInterface(iid, &part) < 0) {
    agent->Release(-1);
    return nullptr;
  }
  return static_cast<T*>(agent);
}

}  // namespace ZtGuiAgentBase

#endif
