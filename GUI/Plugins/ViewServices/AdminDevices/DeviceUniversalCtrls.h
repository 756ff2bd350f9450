// DeviceUniversalCtrls.h: the devices tab's panel of a universal device input: when the device
// offers the universal service, the group of its configuration button. Nothing is edited.
#ifndef ZT_ADMINDEVICES_DEVICEUNIVERSALCTRLS_H
#define ZT_ADMINDEVICES_DEVICEUNIVERSALCTRLS_H

#include "DevicePanel.h"

class QGroupBox;

class CDeviceUniversalCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceUniversalCtrls() { InitUniversalPtrs(); }

  void InitUniversalPtrs();
  void InitUniversalPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitUniversalCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  void EnableUniversalControls(bool bEnabled);
  /// Nothing to save: true, so that the save chain goes on.
  bool SaveUniversalDeviceProperties(COnlineDeviceObj* /*pDevice*/, bool /*bSaveAlways*/) { return true; }

  static const QString m_strUniversalCfgBox;
  static const QString m_strUniversalGB;
  static const QString m_strUniversalBtn;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  /// The button has no action.
  void UniversalConfigSlot() {}

 private:
  QGroupBox* m_pUniversalCfgBox = nullptr;
  QGroupBox* m_pUniversalGB = nullptr;
  QPushButton* m_pUniversalBtn = nullptr;
};

#endif
