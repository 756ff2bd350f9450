// DVRAlarmArrayTab.h: the recorder's alarm-input page: the inputs of the local recorder's alarm
// arrays beside the panel that edits one input. An input's descriptive values are attributes of its
// array in the device registry ("<name>_<index>"); its hardware configuration goes to the array
// through the alarm configuration agent. GUI thread, except the device notices.
#ifndef ZT_ADMINVIEW_DVRALARMARRAYTAB_H
#define ZT_ADMINVIEW_DVRALARMARRAYTAB_H

#include "DVRArrayTabBase.h"
#include "DVRCameraAssocDlg.h"

#include "System/ZtUIBase.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimeEdit;
class QWidget;
class CDVRAlarmArrayTab;

/// The panel of one alarm input.
class CDVRAlarmArrayCtrls : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strSoftwareAlarm;

  CDVRAlarmArrayCtrls();
  ~CDVRAlarmArrayCtrls() override;
  CDVRAlarmArrayCtrls(const CDVRAlarmArrayCtrls&) = delete;
  CDVRAlarmArrayCtrls& operator=(const CDVRAlarmArrayCtrls&) = delete;

  void InitAlarmArrayPtrs();
  void InitAlarmArrayPage(QWidget* page, QObject* tab, QPushButton* applyBtn);
  /// Fills the panel for `input` of `array`; whether the user may see the array's settings.
  bool InitAlarmArrayCtrls(COnlineDeviceObj* array, COnlineDeviceObj* input);
  void InitAlarmArrayControls(COnlineDeviceObj* input);
  void SetCameraListBox(COnlineDeviceObj* input);
  void SetCameraListBox(QStringList cameras);
  bool SaveAlarmArrayDeviceProperties(COnlineDeviceObj* array, COnlineDeviceObj* input, int index);
  void SaveDeviceAttributes(COnlineDeviceObj* array, COnlineDeviceObj* input, int index);
  bool SaveDeviceConfiguration(COnlineDeviceObj* array, COnlineDeviceObj* input, int index);

  QGroupBox* GroupBox() const { return m_pAlarmArrayGB; }
  QStringList CameraAssocList() const { return m_strCameraAssocList; }
  CDVRCameraAssocDlg* AssocDialog() { return &m_pCameraAssocDlg; }

 public slots:
  void AlarmArrayFollowSlot(bool checked);
  void PrePostAlarmHandler();
  void CameraAssociationBtnSlot();

 private:
  CDVRAlarmArrayTab* Tab() const;
  template <class T>
  T* Child(const char* name);

  QObject* m_pDVRAlarmRelayTab = nullptr;
  QWidget* m_pParentDlg = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  CDVRCameraAssocDlg m_pCameraAssocDlg;
  QStringList m_strCameraAssocList;
  QGroupBox* m_pAlarmArrayGB = nullptr;
  QLabel* m_pAAlarmInputLabel = nullptr;
  QCheckBox* m_pAAlarmEnabledCB = nullptr;
  QComboBox* m_pAASeverityCombo = nullptr;
  QComboBox* m_pAAPolarityCombo = nullptr;
  QLabel* m_pAADwellTimeText = nullptr;
  QLabel* m_pAAPolarityText = nullptr;
  QGroupBox* m_pAADwellTimeGB = nullptr;
  QGroupBox* m_pAAPolarityGB = nullptr;
  QSpinBox* m_pAADwellTimeSpin = nullptr;
  QCheckBox* m_pAAFollowCheck = nullptr;
  QCheckBox* m_pAASupervisedAlarmChkBox = nullptr;
  QTextEdit* m_pAAlarmInfoTextEdit = nullptr;
  QLabel* m_pCameraAssocTx = nullptr;
  QWidget* m_pCamerasAssocTx = nullptr;
  QPushButton* m_pCameraAssocBtn = nullptr;
  QSpinBox* m_pAAlarmNumber = nullptr;
  QString m_strSoftwareAlarmTr;
  QTimeEdit* m_pPreAlarmEdit = nullptr;
  QTimeEdit* m_pPostAlarmEdit = nullptr;
};

class CDVRAlarmArrayTab : public CDVRArrayTabBase {
  Q_OBJECT

 public:
  static const char* const m_strAlarmTabUI;
  static const char* const m_strAlarmTab;
  static const char* const m_strDeviceListView;
  static const char* const m_strDeviceNameEdit;
  /// The rights the dialog asks before it builds the page.
  static QStringList PageRights();

  CDVRAlarmArrayTab();
  ~CDVRAlarmArrayTab() override;
  CDVRAlarmArrayTab(const CDVRAlarmArrayTab&) = delete;
  CDVRAlarmArrayTab& operator=(const CDVRAlarmArrayTab&) = delete;

  bool SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* input, int index) override;

  CDVRAlarmArrayCtrls* GetAlarmArrayCtrls() { return &m_AlarmArrayCtrls; }

 protected:
  QList<std::shared_ptr<COnlineDeviceObj>> ArrayElements(COnlineDeviceObj* array) const override;
  QGroupBox* PanelBox() const override { return m_AlarmArrayCtrls.GroupBox(); }
  void InitPanelPage() override;
  bool InitPanel(COnlineDeviceObj* array, COnlineDeviceObj* input) override;

 private:
  CDVRAlarmArrayCtrls m_AlarmArrayCtrls;
};

#endif
