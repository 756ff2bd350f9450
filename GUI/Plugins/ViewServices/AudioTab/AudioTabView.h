// AudioTabView.h: the audio tab "VSrvAudioTab": one page, loaded once and moved to the tab widget of
// each request, with the audio agents' controls and the camera's audio switch.
#ifndef ZT_AUDIOTAB_AUDIOTABVIEW_H
#define ZT_AUDIOTAB_AUDIOTABVIEW_H

#include "System/VSrvAudioTab.h"
#include "System/ZtPluginAs.h"

#include <QPointer>
#include <QString>

class COnlineCameraDeviceObj;
class IGuiAudioAgPanel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;

class CAudioTabView;
using CAudioTabViewBase = ZtProcessWidePlugin<CAudioTabView, CVSrvAudioTab, ZtTearDown::AtZero>;

class CAudioTabView : public CAudioTabViewBase {
  Q_OBJECT

 public:
  static const char* const m_strAudioTabDlgUI;
  static const char* const m_strVSrvAudioTabName;
  static const char* const m_strVSrvAudioTabLabel;
  static const char* const m_strAudioServiceCB;
  static const char* const m_strEnableAudioLabel;
  static const char* const m_strAudioGroupBox;
  static const char* const kAudioRight;

  CAudioTabView() = default;
  ~CAudioTabView() override;
  CAudioTabView(const CAudioTabView&) = delete;
  CAudioTabView& operator=(const CAudioTabView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvAudioTab"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  RK_BOOL ApplyChanges() override;
  void CancelChanges() override;
  bool AddTab(COnlineDeviceObj* pOnlineDeviceObj, QTabWidget* pTabWidget,
              IAdminDevicesTab* pAdminDevicesTab) override;
  void CreateAgents() override;
  void CreateAudioTab() override;
  void SetAudioServiceCB(bool bEnabled, COnlineDeviceObj* pDevice) override;
  void SaveAudioServiceCB(COnlineDeviceObj* pDevice) override;
  bool IsAudioServiceCBModified(COnlineDeviceObj* pDevice) override;

 public slots:
  void AudioServiceChangedSlot();

 private:
  static int Setting(COnlineDeviceObj* device);
  static void SetSetting(COnlineDeviceObj* device, int setting);
  bool SwitchShown() const;

  // The audio agents' audio-page parts, held; empty while none is.
  CZtPluginAs<IGuiAudioAgPanel> m_audioInput;
  CZtPluginAs<IGuiAudioAgPanel> m_audioOutput;
  COnlineDeviceObj* m_pOnlineDeviceObj = nullptr;
  IAdminDevicesTab* m_pAdminDevicesTab = nullptr;
  QString m_audioTabLabel;
  // Guarded: the page belongs to the tab widget it was last moved to, which may go first.
  QPointer<QWidget> m_pAudioTab;
  QPointer<QCheckBox> m_pAudioServiceCB;
  QPointer<QLabel> m_pEnableAudioLabel;
  QPointer<QGroupBox> m_pAudioGroupBox;
  bool m_bLookedUp = false;
};

#endif
