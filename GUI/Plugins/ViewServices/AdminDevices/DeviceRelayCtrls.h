// DeviceRelayCtrls.h: the devices tab's panel of a single relay output: its mode, period, cycles
// and pulses, sent through the relay configuration agent, and its physical output.
#ifndef ZT_ADMINDEVICES_DEVICERELAYCTRLS_H
#define ZT_ADMINDEVICES_DEVICERELAYCTRLS_H

#include "DevicePanel.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

/// The mode combo's index is the relay mode; the spin boxes' values pass unchanged.
class CDeviceRelayCtrls : public CDevicePanel {
 public:
  CDeviceRelayCtrls() { InitRelayPtrs(); }

  void InitRelayPtrs();
  void InitRelayPage(QPushButton* pApplyBtn);
  /// True when the configuration box is shown.
  bool InitRelayCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  /// False only when the relay did not take its settings; the object then keeps the values it
  /// had, so that what it shows is what the relay holds.
  bool SaveRelayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);

  static const QString m_strRelayCfgBox;
  static const QString m_strRelayOutputLabel;
  static const QString m_strRelayMode;
  static const QString m_strRelayPeriod;
  static const QString m_strRelayCycles;
  static const QString m_strRelayPulses;

 private:
  QGroupBox* m_pRelayCfgBox = nullptr;
  QLabel* m_pRelayOutputLabel = nullptr;
  QSpinBox* m_pRelayCycles = nullptr;
  QSpinBox* m_pRelayPeriod = nullptr;
  QSpinBox* m_pRelayPulses = nullptr;
  QComboBox* m_pRelayMode = nullptr;
};

#endif
