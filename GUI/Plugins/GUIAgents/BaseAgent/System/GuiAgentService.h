// GuiAgentService.h: a GUI agent's service agent of the device it is bound to, for the operator's session.
#ifndef ZT_GUIAGENTBASE_GUIAGENTSERVICE_H
#define ZT_GUIAGENTBASE_GUIAGENTSERVICE_H

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/GuiBaseAg.h"
#include "System/Preferences.h"
#include "System/ServiceAgent.h"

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

}  // namespace ZtGuiAgentBase

#endif
