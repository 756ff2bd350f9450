// DeviceAlarmCtrls.h: the devices tab's panel of a single alarm input: its severity, enable value,
// polarity, dwell time and supervision, sent through the alarm configuration agent, and its comment,
// alarm number and cameras, written as device attributes.
#ifndef ZT_ADMINDEVICES_DEVICEALARMCTRLS_H
#define ZT_ADMINDEVICES_DEVICEALARMCTRLS_H

#include "DevicePanel.h"
#include "System/DeviceAssocReceiver.h"

#include <QStringList>

class COnlineAlarmDeviceObj;
class IZtPlugin;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTextEdit;
class QTimeEdit;

/// Combo indexes are the severity and polarity values. The enable box shows the inverse of the
/// device's enable value. Supervision -1 means the input has neither supervision, polarity nor
/// dwell time: their widgets are hidden and the save leaves the object's values as they are.
class CDeviceAlarmCtrls : public CDevicePanel, public IDeviceAssocReceiver {
  Q_OBJECT

 public:
  CDeviceAlarmCtrls() { InitAlarmPtrs(); }

  void InitAlarmPtrs();
  void InitAlarmPage(QPushButton* pApplyBtn, QWidget* pPrevWidget);
  /// True when the configuration box is shown.
  bool InitAlarmCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  void InitAlarmAttributes(bool bHidden, bool bEnabled);
  void EnableAlarmControls(bool bEnabled);
  /// False when an attribute write failed or the alarm did not take its configuration; each
  /// failure has been shown or logged.
  bool SaveAlarmDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  virtual void SetNewCameraAssoc(QStringList list);
  /// The association dialog's cameras for the alarm.
  void SetNewAssoc(QStringList udns) override { SetNewCameraAssoc(udns); }
  /// The number box's value; -1 without one.
  int GetAlarmNumber() const;

  static const QString m_strAlarmAttrBox;
  static const QString m_strAlarmCfgBox;
  static const QString m_strAlarmInputLabel;
  static const QString m_strAlarmEnabledCB;
  static const QString m_strAlarmSeverityCombo;
  static const QString m_strAlarmPolarityCombo;
  static const QString m_strAlarmDwellTimeSpin;
  static const QString m_strAlarmFollowCheck;
  static const QString m_strAlarmSupervisedCB;
  static const QString m_strAlarmInfoTextEdit;
  static const QString m_strAlarmNumber;
  static const QString m_strDwellTimeText;
  static const QString m_strPolarityText;
  static const QString m_strDwellTimeGB;
  static const QString m_strPolarityGB;
  static const QString m_strCameraAssocTx;
  static const QString m_strCamerasAssocTx;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void AlarmSeverityComboSlot(int index);
  void AlarmPolaritySlot(int index);
  void AlarmFollowSlot(bool checked);

 private:
  void SetCameraListBox();
  bool SaveAttributes(COnlineAlarmDeviceObj* alarm, IZtPlugin* dm);
  bool SaveConfiguration(COnlineAlarmDeviceObj* alarm, IZtPlugin* dm);
  COnlineAlarmDeviceObj* CurrentAlarm() const;

  QGroupBox* m_pAlarmAttrBox = nullptr;
  QGroupBox* m_pAlarmAttrBox2 = nullptr;
  QGroupBox* m_pAlarmCfgBox = nullptr;
  QLabel* m_pAlarmInputLabel = nullptr;
  QCheckBox* m_pAlarmEnabledCB = nullptr;
  QComboBox* m_pAlarmSeverityCombo = nullptr;
  QComboBox* m_pAlarmPolarityCombo = nullptr;
  QSpinBox* m_pAlarmDwellTimeSpin = nullptr;
  QCheckBox* m_pAlarmFollowCheck = nullptr;
  QCheckBox* m_pAlarmSupervisedCB = nullptr;
  QTextEdit* m_pAlarmInfoTextEdit = nullptr;
  QSpinBox* m_pAlarmNumber = nullptr;
  QLabel* m_pDwellTimeText = nullptr;
  QLabel* m_pPolarityText = nullptr;
  QGroupBox* m_pDwellTimeGB = nullptr;
  QGroupBox* m_pPolarityGB = nullptr;
  QLabel* m_pCameraAssocTx = nullptr;
  QLabel* m_pCamerasAssocTx = nullptr;
  QStringList m_CameraAssocList;
  bool m_bInitCameraAssoc = true;
  // The page binds no pre- or post-alarm editor; the save's handling of them stays for a form
  // that has them.
  QGroupBox* m_pPreAlarmGB = nullptr;
  QTimeEdit* m_pPreAlarmEdit = nullptr;
  QTimeEdit* m_pPostAlarmEdit = nullptr;
};

#endif
