// AdminDevicesTab.h: the administration's devices tab as the property pages it hosts reach it.
#ifndef ZT_GUIENGINE_ADMINDEVICESTAB_H
#define ZT_GUIENGINE_ADMINDEVICESTAB_H

/// GUI thread.
class CAdminDevicesTab {
 public:
  CAdminDevicesTab() = default;
  virtual ~CAdminDevicesTab() = default;
  CAdminDevicesTab(const CAdminDevicesTab&) = delete;
  CAdminDevicesTab& operator=(const CAdminDevicesTab&) = delete;
  /// When the tab has a current device, refreshes its Apply button for the pending change.
  virtual void CfgChanged() = 0;
};

#endif
