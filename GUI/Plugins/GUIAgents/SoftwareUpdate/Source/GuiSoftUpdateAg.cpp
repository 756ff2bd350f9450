// GuiSoftUpdateAg.cpp: a device's software version through its base device's SoftwareUpdate service.
#include "GuiSoftUpdateAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/ISoftwareUpdateAgent.h"
#include "System/ModuleCatalog.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

namespace {

constexpr int kModuleCatalogId = 480;

ISoftwareUpdateAgent* UpdatePart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(ISoftwareUpdateAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<ISoftwareUpdateAgent*>(part);
}

}  // namespace

bool CGuiSoftUpdateAg::GetVersionNum(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser) {
  if (pDevice == nullptr) return false;
  CZtAutoRef<ServiceAgent> agent;
  try {
    SetDevice(pDevice);
    SetVarnoBaseAgent();
    if (m_pDeviceAgent == nullptr) return false;
    const QByteArray serviceType = GetSoftwareUpdateService().toLatin1();
    agent = m_pDeviceAgent->GetServiceAgent(serviceType.constData());
    ISoftwareUpdateAgent* update = UpdatePart(agent.Raw());
    if (update == nullptr) return false;
    const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
    agent->SetUserID(user.constData());
    update->GetModulesSync(pModuleCat);
    return true;
  } catch (const CRkException& e) {
    qDebug("CGuiSoftUpdateAg::GetVersionNum Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    if (bWarnUser) DisplayMessageLog(pDevice);
    return false;
  }
}

bool CGuiSoftUpdateAg::GetVersionNumStr(COnlineDeviceObj* pDevice, QString& strVersionNum, bool bWarnUser) {
  if (pDevice == nullptr) return false;
  try {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(kModuleCatalogId, &object, 1);
    CZtAutoRef<ModuleCatalog> catalog(static_cast<ModuleCatalog*>(object), 0);
    if (!GetVersionNum(pDevice, catalog.Raw(), bWarnUser)) return false;
    strVersionNum = QString::fromLatin1(catalog->GetPackageVersion().c_str());
    return true;
  } catch (const CRkException& e) {
    qDebug("CGuiSoftUpdateAg::GetVersionNumStr Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
