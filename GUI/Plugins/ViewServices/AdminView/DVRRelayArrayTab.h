// DVRRelayArrayTab.h: the recorder's relay-output page: the outputs of the local recorder's relay
// arrays beside the panel that edits one output's pulse configuration, which goes to the array
// through the relay configuration agent. Outputs keep no registry values of their own but their
// name. GUI thread, except the device notices.
#ifndef ZT_ADMINVIEW_DVRRELAYARRAYTAB_H
#define ZT_ADMINVIEW_DVRRELAYARRAYTAB_H

#include "DVRArrayTabBase.h"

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

class CDVRRelayArrayTab : public CDVRArrayTabBase {
  Q_OBJECT

 public:
  static const char* const m_strRelayTabUI;
  static const char* const m_strRelayTab;
  static const char* const m_strDeviceListView;
  static const char* const m_strDeviceNameEdit;

  CDVRRelayArrayTab();
  ~CDVRRelayArrayTab() override;
  CDVRRelayArrayTab(const CDVRRelayArrayTab&) = delete;
  CDVRRelayArrayTab& operator=(const CDVRRelayArrayTab&) = delete;

  bool SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* output, int index) override;

  CDVRRelayArrayCtrls* GetRelayArrayCtrls() { return &m_RelayArrayCtrls; }

 protected:
  QList<std::shared_ptr<COnlineDeviceObj>> ArrayElements(COnlineDeviceObj* array) const override;
  QGroupBox* PanelBox() const override { return m_RelayArrayCtrls.GroupBox(); }
  void InitPanelPage() override;
  bool InitPanel(COnlineDeviceObj* array, COnlineDeviceObj* output) override;

 private:
  CDVRRelayArrayCtrls m_RelayArrayCtrls;
};

#endif
