// DeviceWirelessCtrls.cpp: the wireless panel's page and its fill from the device object.
#include "DeviceWirelessCtrls.h"

#include "AdminDevicesTab.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

const QString CDeviceWirelessCtrls::m_strWirelessCfgBox = QStringLiteral("wirelessCfgBox");
const QString CDeviceWirelessCtrls::m_strWirelessGB = QStringLiteral("wirelessGroupBox");
const QString CDeviceWirelessCtrls::m_strWirelessBtn = QStringLiteral("wirelessPushButton");
const QString CDeviceWirelessCtrls::m_strModeLabel = QStringLiteral("wirelessModeLabel");
const QString CDeviceWirelessCtrls::m_strModeGroupBox = QStringLiteral("wirelessModeGroupBox");

namespace {

constexpr const char* kWirelessClass = "COnlineWirelessDeviceObj";

COnlineWirelessDeviceObj* AsWireless(COnlineDeviceObj* device) {
  return static_cast<COnlineWirelessDeviceObj*>(device);
}

bool OffersService(const COnlineDeviceObj* device, const char* shortName) {
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) || type.isEmpty())
    return false;
  return device->GetServices().contains(type);
}

}  // namespace

void CDeviceWirelessCtrls::InitWirelessPtrs() {
  m_pWirelessCfgBox = nullptr;
  m_pWirelessGB = nullptr;
  m_pWirelessBtn = nullptr;
  m_pModeLabel = nullptr;
  m_pModeGroupBox = nullptr;
}

void CDeviceWirelessCtrls::InitWirelessPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  Bind(m_pWirelessCfgBox, m_strWirelessCfgBox);
  Bind(m_pWirelessGB, m_strWirelessGB);
  if (BindFirst(m_pWirelessBtn, m_strWirelessBtn))
    connect(m_pWirelessBtn, SIGNAL(clicked()), this, SLOT(WirelessConfigSlot()));
  Bind(m_pModeLabel, m_strModeLabel);
  Bind(m_pModeGroupBox, m_strModeGroupBox);
}

bool CDeviceWirelessCtrls::InitWirelessCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  const QString token = DeviceToken("Wireless#WirelessConfiguration#GetPresentationURL");
  if (!tab->SetPermGroupBox(m_pWirelessCfgBox, pCurDevice, token, token)) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, m_pWirelessCfgBox != nullptr && m_pWirelessCfgBox->isEnabled());
  const bool wireless = pCurDevice != nullptr &&
                        pCurDevice->GetClassName() == QLatin1String(kWirelessClass) &&
                        IsDeviceTypeOf(pCurDevice, kWirelessClass);
  COnlineWirelessDeviceObj* device = wireless ? AsWireless(pCurDevice) : nullptr;
  if (device == nullptr || !(device->IsDeviceCfgLoaded() || device->LoadDeviceCfg())) {
    if (m_pWirelessCfgBox != nullptr) m_pWirelessCfgBox->setEnabled(false);
    return true;
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const QString mode = device->GetWirelessMode();
  if (m_pModeLabel != nullptr) m_pModeLabel->setText(mode);
  if (m_pModeGroupBox != nullptr) m_pModeGroupBox->setVisible(!mode.isEmpty());
  if (m_pWirelessGB != nullptr) m_pWirelessGB->setVisible(OffersService(device, "Wireless"));
  QApplication::restoreOverrideCursor();
  return true;
}

void CDeviceWirelessCtrls::EnableWirelessControls(bool bEnabled) {
  if (m_pWirelessGB != nullptr) m_pWirelessGB->setEnabled(bEnabled);
}
