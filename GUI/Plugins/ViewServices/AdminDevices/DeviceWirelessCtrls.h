// DeviceWirelessCtrls.h: the devices tab's panel of a wireless device: its mode and, when the
// device offers the wireless service, the group of its configuration button. Nothing is edited.
#ifndef ZT_ADMINDEVICES_DEVICEWIRELESSCTRLS_H
#define ZT_ADMINDEVICES_DEVICEWIRELESSCTRLS_H

#include "DevicePanel.h"

class QGroupBox;
class QLabel;

class CDeviceWirelessCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceWirelessCtrls() { InitWirelessPtrs(); }

  void InitWirelessPtrs();
  void InitWirelessPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitWirelessCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  void EnableWirelessControls(bool bEnabled);
  /// Nothing to save: true, so that the save chain goes on.
  bool SaveWirelessDeviceProperties(COnlineDeviceObj* /*pDevice*/, bool /*bSaveAlways*/) { return true; }

  static const QString m_strWirelessCfgBox;
  static const QString m_strWirelessGB;
  static const QString m_strWirelessBtn;
  static const QString m_strModeLabel;
  static const QString m_strModeGroupBox;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  /// The button has no action.
  void WirelessConfigSlot() {}

 private:
  QGroupBox* m_pWirelessCfgBox = nullptr;
  QGroupBox* m_pWirelessGB = nullptr;
  QPushButton* m_pWirelessBtn = nullptr;
  QLabel* m_pModeLabel = nullptr;
  QGroupBox* m_pModeGroupBox = nullptr;
};

#endif
