// DeviceSystemLoggerCtrls.h: the devices tab's panel of the system log: its level, its pruning by
// period and by record count, and its maximum log and query sizes, sent through the system log
// agent, each change written to the system log once the log took it.
#ifndef ZT_ADMINDEVICES_DEVICESYSTEMLOGGERCTRLS_H
#define ZT_ADMINDEVICES_DEVICESYSTEMLOGGERCTRLS_H

#include "DevicePanel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

/// The level combo's index is the log level; a pruning switched off is stored as 0.
class CDeviceSystemLoggerCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  /// What a switched-off pruning proposes when it is switched on again.
  static constexpr int kDefaultPrunePeriod = 7;
  static constexpr int kDefaultPruneRecord = 1000;
  /// The largest record count and sizes the operator may enter.
  static constexpr int kMaxEntry = 100000000;

  CDeviceSystemLoggerCtrls() { InitSystemLoggerPtrs(); }

  void InitSystemLoggerPtrs();
  void InitSystemLoggerPage(QPushButton* pApplyBtn, QWidget* pPrevWidget);
  /// True when the configuration box is shown.
  bool InitSystemLoggerCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  /// False when the log did not take the settings; the object then keeps the values it had and
  /// nothing is written to the system log.
  bool SaveSystemLoggerDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  void EnableSystemLoggerControls(bool bEnabled);

  static const QString m_strSysLogCfgBox;
  static const QString m_strSysLogLogLevel;
  static const QString m_strSysLogPrunePeriodCB;
  static const QString m_strSysLogPrunePeriod;
  static const QString m_strSysLogNotUsedGB;
  static const QString m_strSysLogPruneRecordCB;
  static const QString m_strSysLogPruneRecord;
  static const QString m_strSysLogMaxLog;
  static const QString m_strSysLogMaxQue;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void PrunePeriodCB();
  void PruneRecordCB();

 private:
  QGroupBox* m_pSysLogCfgBox = nullptr;
  QComboBox* m_pSysLogLogLevel = nullptr;
  QCheckBox* m_pSysLogPrunePeriodCB = nullptr;
  QSpinBox* m_pSysLogPrunePeriod = nullptr;
  QSpinBox* m_pSysLogMaxLog = nullptr;
  QSpinBox* m_pSysLogMaxQue = nullptr;
  QSpinBox* m_pSysLogPruneRecord = nullptr;
  QCheckBox* m_pSysLogPruneRecordCB = nullptr;
};

#endif
