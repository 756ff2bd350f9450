// DevicePanel.cpp: the panels' shared part and the fill of the panels whose pages come later.
#include "DevicePanel.h"

#include "AdminDevicesTab.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

// Asks the session store for a device's kind by its type, and fills a stub panel by stages:
// without a tab, configuration or viewing right it answers false, otherwise it opens the attribute
// area and answers true.
bool IsDeviceTypeOf(const COnlineDeviceObj* device, const char* className) {
  return CDataStore::Instance()->IsDeviceOfClass(QLatin1String(className), device->GetDeviceType());
}

QObject* CDevicePanel::TabObject() const { return m_pAdminDeviceTab; }

bool CDeviceStubCtrls::InitStubCtrls(COnlineDeviceObj* pDevice, bool bInitCfg, const char* setToken,
                                     const char* viewToken) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  // Starts as no right to edit; PermissionState gets its address and the attribute area follows
  // the result.
  bool enabled = false;
  if (!tab->PermissionState(pDevice, DeviceToken(setToken), DeviceToken(viewToken), &enabled)) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, enabled);
  return true;
}
