// DVRRelayArrayTab.h: the recorder's relay-output page: the outputs of the local recorder's relay
// arrays beside the panel that edits one output's pulse configuration, which goes to the array
// through the relay configuration agent. Outputs keep no registry values of their own but their
// name. GUI thread, except the device notices.
#ifndef ZT_ADMINVIEW_DVRRELAYARRAYTAB_H
#define ZT_ADMINVIEW_DVRRELAYARRAYTAB_H

#include "DVRDeviceBaseTab.h"

#include "System/ZtUIBase.h"

#include <QObject>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class CDVRRelayArrayTab;

/// The panel of one relay output.
class CDVRRelayArrayCtrls : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strSoftwareRelay;

  CDVRRelayArrayCtrls();
  ~CDVRRelayArrayCtrls() override;
  CDVRRelayArrayCtrls(const CDVRRelayArrayCtrls&) = delete;
  CDVRRelayArrayCtrls& operator=(const CDVRRelayArrayCtrls&) = delete;

  void InitRelayArrayPage(QWidget* page, QObject* tab, QPushButton* applyBtn);
  /// Fills the panel for `output` of `array`; whether the user may see the array's settings.
  bool InitRelayArrayCtrls(COnlineDeviceObj* array, COnlineDeviceObj* output);
  void InitRelayArrayControls(COnlineDeviceObj* output);
  bool SaveRelayArrayDeviceProperties(COnlineDeviceObj* array, COnlineDeviceObj* output, int index);
  bool SaveDeviceConfiguration(COnlineDeviceObj* array, COnlineDeviceObj* output, int index);

  QGroupBox* GroupBox() const { return m_pRelayArrayGB; }

 private:
  CDVRRelayArrayTab* Tab() const;
  template <class T>
  T* Child(QWidget* page, const char* name);

  QObject* m_pDVRAlarmRelayTab = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  QGroupBox* m_pRelayArrayGB = nullptr;
  QLabel* m_pRARelayOutputLabel = nullptr;
  QComboBox* m_pRARelayMode = nullptr;
  QSpinBox* m_pRARelayPeriod = nullptr;
  QSpinBox* m_pRARelayCycles = nullptr;
  QSpinBox* m_pRARelayPulses = nullptr;
  QString m_strSoftwareRelayTr;
};

class CDVRRelayArrayTab : public CDVRDeviceBaseTab {
  Q_OBJECT

 public:
  static const char* const m_strRelayTabUI;
  static const char* const m_strRelayTab;
  static const char* const m_strDeviceListView;
  static const char* const m_strDeviceNameEdit;
  static constexpr int kSelectionDelayMs = 250;

  CDVRRelayArrayTab();
  ~CDVRRelayArrayTab() override;
  CDVRRelayArrayTab(const CDVRRelayArrayTab&) = delete;
  CDVRRelayArrayTab& operator=(const CDVRRelayArrayTab&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool InitControls(CDVRDeviceViewItem* row, bool bSave) override;
  void InitDeviceTab() override;
  using CDVRDeviceBaseTab::UpdateDeviceInTreeView;
  void UpdateDeviceInTreeView(COnlineDeviceObj* device) override;
  bool SaveDeviceProperties() override;
  using CDVRDeviceBaseTab::UpdateAllDeviceStates;
  void UpdateAllDeviceStates() override;
  virtual QString GetTabName();

  /// Builds the page into `tabWidget`; the page, or null when its form does not load.
  QWidget* InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn);
  /// The output at the current index of the current array, or null.
  COnlineDeviceObj* GetCurrentArrayItem();
  int GetCurrentIndex() const { return m_nCurIndex; }
  void EnableControls(bool enable);
  bool SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* output, int index);
  bool CheckToSaveDeviceProperties(bool bReload);
  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);

  CDVRRelayArrayCtrls* GetRelayArrayCtrls() { return &m_RelayArrayCtrls; }
  QLineEdit* GetNameEdit() const { return m_pDeviceNameEdit; }
  QTimer* GetSelectionTimer() const { return m_AttrTimer; }

 public slots:
  void TimeUpInitControls();

 private:
  void DisableApply();

  int m_nCurIndex = 0;
  CDVRRelayArrayCtrls m_RelayArrayCtrls;
  QLineEdit* m_pDeviceNameEdit = nullptr;
};

#endif
