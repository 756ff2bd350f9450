// DeviceUniversalCtrls.cpp: the universal panel's page and its fill from the device object.
#include "DeviceUniversalCtrls.h"

#include "AdminDevicesTab.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>

const QString CDeviceUniversalCtrls::m_strUniversalCfgBox = QStringLiteral("universalCfgBox");
const QString CDeviceUniversalCtrls::m_strUniversalGB = QStringLiteral("universalbox");
const QString CDeviceUniversalCtrls::m_strUniversalBtn = QStringLiteral("universalPushButton");

namespace {

constexpr const char* kUniversalClass = "COnlineUniversalDeviceObj";

COnlineUniversalDeviceObj* AsUniversal(COnlineDeviceObj* device) {
  return static_cast<COnlineUniversalDeviceObj*>(device);
}

}  // namespace

void CDeviceUniversalCtrls::InitUniversalPtrs() {
  m_pUniversalCfgBox = nullptr;
  m_pUniversalGB = nullptr;
  m_pUniversalBtn = nullptr;
}

void CDeviceUniversalCtrls::InitUniversalPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  Bind(m_pUniversalCfgBox, m_strUniversalCfgBox);
  Bind(m_pUniversalGB, m_strUniversalGB);
  if (BindFirst(m_pUniversalBtn, m_strUniversalBtn))
    connect(m_pUniversalBtn, SIGNAL(clicked()), this, SLOT(UniversalConfigSlot()));
}

bool CDeviceUniversalCtrls::InitUniversalCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  const QString token = DeviceToken("UniversalDeviceInput#UniversalDeviceConfiguration#GetURL");
  if (!tab->SetPermGroupBox(m_pUniversalCfgBox, pCurDevice, token, token)) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, m_pUniversalCfgBox != nullptr && m_pUniversalCfgBox->isEnabled());
  const bool universal = pCurDevice != nullptr &&
                         pCurDevice->GetClassName() == QLatin1String(kUniversalClass) &&
                         IsDeviceTypeOf(pCurDevice, kUniversalClass);
  COnlineUniversalDeviceObj* device = universal ? AsUniversal(pCurDevice) : nullptr;
  if (device == nullptr || !(device->IsDeviceCfgLoaded() || device->LoadDeviceCfg())) {
    if (m_pUniversalCfgBox != nullptr) m_pUniversalCfgBox->setEnabled(false);
    return true;
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QString type;
  const bool offered = CDataStore::Instance()->GetServiceInfo(QStringLiteral("Universal"), &type, nullptr) &&
                       !type.isEmpty() && device->GetServices().contains(type);
  if (m_pUniversalGB != nullptr) m_pUniversalGB->setVisible(offered);
  QApplication::restoreOverrideCursor();
  return true;
}

void CDeviceUniversalCtrls::EnableUniversalControls(bool bEnabled) {
  if (m_pUniversalGB != nullptr) m_pUniversalGB->setEnabled(bEnabled);
}
