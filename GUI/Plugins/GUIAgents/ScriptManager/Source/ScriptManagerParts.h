// ScriptManagerParts.h: helpers the script-manager agent's sources share.
#ifndef ZT_GUIAGENTS_SCRIPTMANAGERPARTS_H
#define ZT_GUIAGENTS_SCRIPTMANAGERPARTS_H

#include "GuiScriptManagerAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiAgentHelpers.h"
#include "System/Preferences.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"

#include <string>

namespace scriptmanager {

/// A new value of the class `id` from the loader (one reference for the caller).
template <class T>
T* NewValue(int id) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(id, &object, 1);
  return static_cast<T*>(object);
}

// A plug-in of the factory with its reference, released at the end of the scope.
class Plugin {
 public:
  explicit Plugin(const char* name) : m_plugin(CFactory::Instance()->GetPlugin(name)) {}
  ~Plugin() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  IZtPlugin* Get() const { return m_plugin; }

 private:
  IZtPlugin* m_plugin;
};

// The device manager "DMAbstract", held for a scope; its calls cross into its own module.
using ZtGuiAgentBase::DeviceManager;

/// The service agent of `type` on `device`, with the operator's user id (one reference for the
/// caller); null without either. May throw CRkException.
inline ServiceAgent* OperatorService(DeviceAgent* device, const QString& type) {
  if (device == nullptr) return nullptr;
  const QByteArray typeText = type.toLatin1();
  ServiceAgent* service = device->GetServiceAgent(typeText.constData());
  if (service == nullptr) return nullptr;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  service->SetUserID(user.constData());
  return service;
}

inline std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// Clears the agent's device agent when the operation ends, on every path.
class AgentScope {
 public:
  explicit AgentScope(CGuiBaseAg& agent) : m_agent(agent) {}
  ~AgentScope() { m_agent.ClearAgent(); }
  AgentScope(const AgentScope&) = delete;
  AgentScope& operator=(const AgentScope&) = delete;

 private:
  CGuiBaseAg& m_agent;
};

}  // namespace scriptmanager

#endif
