// MainWindowStubs.h: the main window's operations a stand-in for the main view "MainWindow" takes no
// part in, left doing nothing once for every test fixture that stands in for it.
#ifndef ZT_MAINVIEW_TESTS_MAINWINDOWSTUBS_H
#define ZT_MAINVIEW_TESTS_MAINWINDOWSTUBS_H

#include "System/MainWindow.h"
#include "System/MonitorConfig.h"
#include "System/RemoteUiMonitor.h"
#include "System/ZtPlugin.h"

#include <QString>

/// A plug-in "MainWindow" of type "MainView" that is the main window to its callers, as the view is
/// before it is loaded: every operation does nothing and answers false, none or 0. The fixture adds
/// its life cycle (Clone, Release) and what its test looks at.
class MainWindowStubs : public IZtMainView, public IDUIMainWindow {
 public:
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }

  bool GetBoardNumber(int* /*pBoardNum*/) override { return false; }
  bool LoadMonitorWall() override { return false; }
  void ReloadModes() override {}
  bool StartStreaming(COnlineDeviceObj* /*pDevice*/, bool /*bSetTrigger*/, bool /*bRemote*/,
                      IVideoTile* /*pVW*/) override {
    return false;
  }
  void StartStreaming(IZtMediaWidget* /*pVW*/, ZtPtrList<CUIDevice>* /*deviceList*/) override {}
  bool StopStreaming(IVideoTile* /*pVW*/) override { return false; }
  bool SetVideoControlMode(bool /*bOn*/, bool /*bForce*/) override { return false; }
  bool PlayButtonPressed() override { return false; }
  bool PauseButtonPressed() override { return false; }
  bool LiveButtonPressed() override { return false; }
  bool RecordButtonPressed(bool /*bRecord*/) override { return false; }
  bool CameraButtonPressed() override { return false; }
  void HandleNumberAndKey(int /*number*/, int /*scriptKey*/, bool /*bVolume*/) override {}
  void updateStatusMsg(QString& /*msg*/, int /*option*/) override {}
  void killStatusBar() override {}
  ZT_REMOTEUI_RESULT PostUpnpEvent(CRemoteUiMonitor* /*pEvent*/) override { return ZT_REMOTEUI_DROPPED; }
  bool GetActiveChannel(int /*boardNum*/, int& /*nChannel*/) override { return false; }
  bool SetActiveChannel(int /*boardNum*/, int /*nChannel*/, bool /*bFocus*/, bool /*bRemote*/) override {
    return false;
  }
  bool GetActiveBorderColor(RK_UINT32& /*colour*/) override { return false; }
  int GetChannelCount(int /*boardNum*/) override { return 0; }
  bool GetMonitorLayout(int /*boardNum*/, int& /*nLayout*/) override { return false; }
  bool SetMonitorLayout(int /*boardNum*/, int /*nLayout*/, bool /*bRemote*/) override { return false; }
  bool GetMonitorConfiguration(int /*boardNum*/, MonitorConfig* /*config*/) override { return false; }
  // As the view's own: the object is taken over whatever the answer.
  bool SetMonitorConfiguration(int /*boardNum*/, MonitorConfig* config) override {
    if (config != nullptr) config->Release(-1);
    return false;
  }
  bool GetChannelConfiguration(int /*boardNum*/, MonitorChannelConfig* /*config*/) override { return false; }
  bool SetRemoteUIMonitorConfiguration(int /*boardNum*/, MonitorChannelConfig* /*config*/,
                                       bool /*bRelease*/) override {
    return false;
  }
  CRemoteUIMonitorConfig* GetRemoteUIMonitorConfig(int /*boardNum*/) override { return nullptr; }
  bool GetVolume(int& /*nVolume*/) override { return false; }
  bool IsWaitForSessionId() override { return false; }
  bool IsDebugRemoteAll() override { return false; }
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* /*tile*/) override { return nullptr; }
  IZtMediaWidget* GetMediaWidget(int /*board*/, int /*channel*/) override { return nullptr; }
  IVideoTile* GetVideoWidget(int /*board*/, int /*channel*/) override { return nullptr; }
};

#endif
