// GuiUpnpCfgAg.cpp: the framework settings of the installation and a device's synced flag.
#include "GuiUpnpCfgAg.h"

#include "ControlPtPlugin.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/IVarnoConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ServiceAgent.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "ZtFactory.h"

#include <QApplication>
#include <QDebug>

#include <string>

namespace {

constexpr int kZentorrConfigId = 870;
constexpr int kVarnoConfigId = 880;
constexpr const char* kConfigFile = "Private/Config.xml";

// The types factory through the framework factory plug-in (one reference for the caller), or null.
ZentorrFactory* TypesFactory() {
  GenericPluginParams params(STR_FACTORY_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return nullptr;
  CZtAutoRef<IZtPlugin> held(plugin, 0);
  return AsZtFactory(plugin)->GetZentorrFactory();
}

template <class T>
T* Create(ZentorrFactory* factory, int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(objectId, &object);
  return static_cast<T*>(object);
}

QByteArray UserId() { return CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1(); }

// The configuration part of a VarnoConfiguration service agent, or null.
IVarnoConfigurationAgent* VarnoPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IVarnoConfigurationAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IVarnoConfigurationAgent*>(part);
}

void ShowSetFailure() {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, MSG_ERROR_SET_UPNP_CONFIGURATION_0);
  std::string words;
  if (text != nullptr) {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
    text->Release(-1);
  }
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QStringLiteral("Ostrel"));
}

}  // namespace

bool CGuiUpnpCfgAg::GetConfig(RK_UINT32& nUpnpStartInterval, RK_UINT32& nUpnpRenewInterval,
                              QString& strNTP_IP) {
  try {
    CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
    if (factory.IsEmpty()) return false;
    CZtAutoRef<ZentorrConfig> file(Create<ZentorrConfig>(factory.Raw(), kZentorrConfigId), 0);
    CZtAutoRef<VarnoConfig> record(Create<VarnoConfig>(factory.Raw(), kVarnoConfigId), 0);
    if (file.IsEmpty() || record.IsEmpty()) return false;
    // The reader answers 0 for a missing file or section: no record then, and no fault either (a
    // console's first start asks before its device has written the section).
    if (file->GetConfiguration("Varno", record.Raw(), kConfigFile) == 0) return false;
    nUpnpStartInterval = record->GetStartupInterval();
    nUpnpRenewInterval = record->GetRenewInterval();
    strNTP_IP = QString::fromLatin1(record->GetNtpAddress().c_str());
    return true;
  } catch (const CRkException& e) {
    qDebug("Error getting upnp configuration");
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CGuiUpnpCfgAg::SetConfig(RK_UINT32 nUpnpStartInterval, RK_UINT32 nUpnpRenewInterval, QString strNTP_IP) {
  GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return false;
  CZtAutoRef<IZtPlugin> cp(plugin, 0);
  ZentorrControlPoint* point = AsControlPoint(plugin);
  if (point == nullptr) return false;
  try {
    // An agent of no device: its actions go to the whole installation.
    const QByteArray type = GetUpnpService().toLatin1();
    CZtAutoRef<ServiceAgent> agent(point->GetServiceAgent(type.constData()), 0);
    if (agent.IsEmpty()) return true;
    CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
    if (factory.IsEmpty()) return false;
    CZtAutoRef<VarnoConfig> record(Create<VarnoConfig>(factory.Raw(), kVarnoConfigId), 0);
    IVarnoConfigurationAgent* varno = VarnoPart(agent.Raw());
    if (record.IsEmpty() || varno == nullptr) return false;
    const QByteArray user = UserId();
    agent->SetUserID(user.constData());
    record->SetRenewInterval(nUpnpRenewInterval);
    // With the flag 0 the record raises a value below 60 to 60.
    record->SetStartupInterval(nUpnpStartInterval, 0);
    const QByteArray ntp = strNTP_IP.toLatin1();
    record->SetNtpAddress(ntp.constData());
    varno->SetSystemConfiguration("", record.Raw());
    return true;
  } catch (const CRkException& e) {
    qDebug("Error setting varno configuration");
    CMsgLogger::Instance()->LogException(e, 1);
    QApplication::restoreOverrideCursor();
    ShowSetFailure();
    return false;
  }
}

bool CGuiUpnpCfgAg::DeviceIsSynced(const QString& strDeviceUdn, const QString& strDeviceLocation) {
  if (strDeviceUdn.isEmpty() || strDeviceLocation.isEmpty()) return false;
  try {
    SetVarnoBaseAgent(strDeviceUdn, strDeviceLocation);
    if (m_pDeviceAgent == nullptr) return false;
    const QByteArray type = GetUpnpService().toLatin1();
    CZtAutoRef<ServiceAgent> agent(m_pDeviceAgent->GetServiceAgent(type.constData()), 0);
    IVarnoConfigurationAgent* varno = VarnoPart(agent.Raw());
    if (varno == nullptr) return false;
    CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
    if (factory.IsEmpty()) return false;
    CZtAutoRef<VarnoConfig> record(Create<VarnoConfig>(factory.Raw(), kVarnoConfigId), 0);
    if (record.IsEmpty()) return false;
    const QByteArray user = UserId();
    agent->SetUserID(user.constData());
    varno->GetConfigurationSync(record.Raw());
    return record->IsSynced() != 0;
  } catch (const CRkException& e) {
    qDebug("Error Get Device Synced Flag");
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CGuiUpnpCfgAg::SetDeviceSync(const QString& strDeviceUdn, const QString& strDeviceLocation,
                                  RK_BOOL bSynced) {
  if (strDeviceUdn.isEmpty() || strDeviceLocation.isEmpty()) return;
  try {
    SetVarnoBaseAgent(strDeviceUdn, strDeviceLocation);
    if (m_pDeviceAgent == nullptr) return;
    const QByteArray type = GetUpnpService().toLatin1();
    CZtAutoRef<ServiceAgent> agent(m_pDeviceAgent->GetServiceAgent(type.constData()), 0);
    IVarnoConfigurationAgent* varno = VarnoPart(agent.Raw());
    if (varno == nullptr) return;
    CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
    if (factory.IsEmpty()) return;
    CZtAutoRef<VarnoConfig> record(Create<VarnoConfig>(factory.Raw(), kVarnoConfigId), 0);
    if (record.IsEmpty()) return;
    const QByteArray user = UserId();
    agent->SetUserID(user.constData());
    varno->GetConfigurationSync(record.Raw());
    record->SetSynced(bSynced);
    varno->SetConfigurationSync("", record.Raw());
  } catch (const CRkException& e) {
    qDebug("Error Setting Device Synced Flag");
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
