// DUIMainWindowPlugin.h: the console's main view "MainWindow" (type "MainView"): its screens and
// boards, the monitor wall, streaming onto tiles, the key routing, the video modes and the focus
// repair, and the remote-UI commands of the console's own device.
#ifndef ZT_MAINVIEW_DUIMAINWINDOWPLUGIN_H
#define ZT_MAINVIEW_DUIMAINWINDOWPLUGIN_H

#include "MainViewExport.h"
#include "System/MainWindow.h"
#include "System/RkTypes.h"
#include "System/VWOverlays.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"
#include "System/ZtUIBase.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QStackedWidget>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDUIMonitorIdentify;
class IGuiMonitorCfgAg;
class IGuiVideoInputAg;
class CMediaWorkspace;
class COnlineDeviceObj;
class CRemoteUiMonitor;
class CUIDevice;
class CWorkspaceData;
class CZtTabWidget;
class HIDManager;
class IZtMediaWidget;
class MonitorChannelConfig;
class MonitorConfig;
class QTimerEvent;
enum ZT_REMOTEUI_RESULT : int;

/// The aspect ratios a monitor is rounded to.
enum ASPECT_RATIO { AR_UNKNOWN = -1, AR_4x3 = 1, AR_16x9 = 2, AR_16x10 = 3 };

/// The nearest of 16:10, 16:9 and 4:3 for a picture of that size.
MAINVIEW_EXPORT ASPECT_RATIO GetAspectRatio(float width, float height);

/// One monitor of the wall: a local board (index 0 and 1) or a monitor of another decoder. The entry
/// owns one reference of each cached agent.
struct DUI_MONITOR_INFO {
  bool bInUse = false;
  bool bNavigable = false;
  int nMonitorID = 0;
  /// 1 single, 2 2x2, 3 3x3, 4 4x4, 5 1x5, 6 1x12, 7 2x8, 8 4x3, 9 3x2.
  int nLayout = 1;
  int nVW = 0;
  int nPos = 0;
  double dHeight = 100.0;
  double dWidth = 100.0;
  double dCenter[2] = {512.0, 4096.0};
  QString strUID;
  QString strMonitorName;
  // The monitor's agents as the factory handed them out (released with the entry).
  IZtPlugin* pMonitorCfgAg = nullptr;
  IZtPlugin* pVideoInputAg = nullptr;
  IZtPlugin* pVideoOutputAg = nullptr;
  IZtPlugin* pStreamCtrlAg = nullptr;
};

/// The configuration of one monitor.
struct DUI_MONITOR_CONFIG {
  RK_BOOL bValid = 0;
  RK_BOOL bAudioEnabled = 0;
  int nMonitorType = 0;
  int nLayout = 0;
  int nTimeFormat = 0;
  RK_UINT32 nBorderColor = 0;
  RK_UINT32 nActiveBorderColor = 0;
  RK_UINT32 nTextColor = 0;
  RK_UINT32 nTextBkgrdColor = 0;
  QList<int> nLayoutList;
  RK_UINT32 nAlertTextColor = 0;
  RK_UINT32 nAlertTextBkgrdColor = 0;
  RK_UINT32 nAlertBlinkRate = 0;
  FRAME_COLOR_MODE frameColorMode = FRAME_COLOR_MODE_NOT_SELECTED;
  VIDEO_STATE videoState = VIDEO_STATE_UNKNOWN;
};

struct UNDERSCAN_RATIO {
  double RatioX = 0.0;
  double RatioY = 0.0;
  double OffsetRatioX = 0.0;
  double OffsetRatioY = 0.0;
};

class CDUIMainWindowPlugin;
class CKeyboardHandOn;
using CDUIMainWindowPluginBase = ZtProcessWidePlugin<CDUIMainWindowPlugin, IZtMainView>;

/// The main view, one per process, kept by the factory. Only its entry, SetRemoteUIMonitorConfiguration
/// and GetAspectRatio cross the library's edge; other deliverables reach it through IDUIMainWindow
/// (System/MainWindow.h), never through this class. The order of its own table stays fixed: never
/// insert, remove or reorder a virtual operation. GUI thread, except PostUpnpEvent and the
/// configuration getters the console's device calls. Operations that name a board, tile or the wall
/// answer none or false before LoadView.
class CDUIMainWindowPlugin : public CDUIMainWindowPluginBase, public IZtUIBase, public IDUIMainWindow {
  // The meta-object operations follow the view's four in the table.
  Q_OBJECT

 public:
  enum VIDEO_MODE {
    VIDEO_MODE_UI = 0,
    VIDEO_MODE_RAW_CONTROL = 1,
    VIDEO_MODE_RAW_NAVIGATE = 2,
    VIDEO_MODE_RAW_ZOOM = 3
  };

  /// The identify overlay of a board.
  struct MonitorIdentifyInfo {
    bool isVisible = false;
    int timeVisible = 0;
    CDUIMonitorIdentify* pMonitorIdDlg = nullptr;
  };

  CDUIMainWindowPlugin();
  ~CDUIMainWindowPlugin() override;
  CDUIMainWindowPlugin(const CDUIMainWindowPlugin&) = delete;
  CDUIMainWindowPlugin& operator=(const CDUIMainWindowPlugin&) = delete;

  // The plug-in's identity.
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // 18 to 21.
  /// The window of screen 0 once the boards are built, none otherwise; it stays the data store's.
  QWidget* LoadView() override;
  QString GetAlarmSound() override { return m_strAlarmSound; }
  QString GetDeviceOnlineSound() override { return m_strDeviceOnlineSound; }
  QString GetDeviceOfflineSound() override { return m_strDeviceOfflineSound; }

  // 25 on, in their fixed order.
  virtual void LoadViewServices();
  virtual void Initialize();
  virtual void InitScreen(int board, QWidget* parent, CZtTabWidget* tabWidget);
  virtual void GetViewAttributes();
  void ReloadModes() override;
  virtual bool ChangeMode(int nMode, bool bForce);
  virtual int CurrentLayout();
  virtual void UpdateKeyBoardBtns(bool bAll, bool bSetBrightness, int nLevel);
  virtual bool GetScreenNumber(int* pScreenNum);
  bool GetBoardNumber(int* pBoardNum) override;
  bool LoadMonitorWall() override;
  virtual bool SetLayout(int nLayout, int nChannel);
  virtual bool SetActiveChannel(int nChannel, QString monitorUID);
  virtual bool GetActiveChannel(int& nChannel, QString monitorUID);
  virtual bool GetMonitorLayout(int& nLayout);
  virtual bool HighLightOff(int nBoardNum);
  virtual bool StartStreaming(std::string udn, bool bSetTrigger, bool bRemote, IVideoTile* pVW);
  bool StartStreaming(COnlineDeviceObj* pDevice, bool bSetTrigger, bool bRemote, IVideoTile* pVW) override;
  void StartStreaming(IZtMediaWidget* pVW, ZtPtrList<CUIDevice>* deviceList) override;
  bool StopStreaming(IVideoTile* pVW) override;
  virtual bool RestartStreaming(IVideoTile* pVW);
  virtual bool StartNextCamera(bool forward);
  virtual bool StartNextCameraNumber(bool forward);
  virtual bool StartCameraNumber(int cameraNumber);
  Q_INVOKABLE bool SetVideoControlMode(bool bOn, bool bForce) override;
  virtual void UpdateVideoWidgetMotionFlag(QString strCameraUID, bool bShowMotion);
  Q_INVOKABLE virtual bool PlayPauseButtonPressed();
  bool PlayButtonPressed() override;
  bool PauseButtonPressed() override;
  Q_INVOKABLE virtual bool RecordButtonPressed();
  bool RecordButtonPressed(bool bRecord) override;
  Q_INVOKABLE bool LiveButtonPressed() override;
  virtual bool LiveButtonPressedNoLock();
  Q_INVOKABLE virtual bool ModeButtonPressed(int nMode);
  virtual void NumberEntered(int number);
  void HandleNumberAndKey(int number, int scriptKey, bool bVolume) override;
  virtual bool HandleSpecialKey(int key);
  virtual bool IsSpecialKey(int key);
  virtual bool ResetConfiguration();
  virtual bool RestoreFactoryDefaults();
  /// Off the GUI thread, returns once the GUI thread handled the event or the bounded wait ran out;
  /// from the GUI thread, at once. Qt owns the event afterwards.
  ZT_REMOTEUI_RESULT PostUpnpEvent(CRemoteUiMonitor* pEvent) override;
  bool GetActiveChannel(int boardNum, int& nChannel) override;
  bool SetActiveChannel(int boardNum, int nChannel, bool bFocus, bool bRemote) override;
  virtual bool GetBorderColor(RK_UINT32& colour);
  virtual bool GetBorderColor(int boardNum, RK_UINT32& colour);
  virtual bool SetBorderColor_Upnp(RK_UINT32 colour);
  virtual bool SetBorderColor_Upnp(int boardNum, RK_UINT32 colour);
  bool GetActiveBorderColor(RK_UINT32& colour) override;
  virtual bool GetActiveBorderColor(int boardNum, RK_UINT32& colour);
  virtual bool SetActiveBorderColor_Upnp(RK_UINT32 colour);
  virtual bool SetActiveBorderColor_Upnp(int boardNum, RK_UINT32 colour);
  virtual bool GetTextColor(RK_UINT32& colour);
  virtual bool GetTextColor(int boardNum, RK_UINT32& colour);
  virtual bool SetTextColor_Upnp(RK_UINT32 colour);
  virtual bool SetTextColor_Upnp(int boardNum, RK_UINT32 colour);
  virtual bool GetTextBackgroundColor(RK_UINT32& colour);
  virtual bool GetTextBackgroundColor(int boardNum, RK_UINT32& colour);
  virtual bool SetTextBackgroundColor_Upnp(RK_UINT32 colour);
  virtual bool SetTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour);
  virtual bool GetAlertTextColor(RK_UINT32& colour);
  virtual bool GetAlertTextColor(int boardNum, RK_UINT32& colour);
  virtual bool SetAlertTextColor_Upnp(RK_UINT32 colour);
  virtual bool SetAlertTextColor_Upnp(int boardNum, RK_UINT32 colour);
  virtual bool GetAlertTextBackgroundColor(RK_UINT32& colour);
  virtual bool GetAlertTextBackgroundColor(int boardNum, RK_UINT32& colour);
  virtual bool SetAlertTextBackgroundColor_Upnp(RK_UINT32 colour);
  virtual bool SetAlertTextBackgroundColor_Upnp(int boardNum, RK_UINT32 colour);
  int GetChannelCount(int boardNum) override;
  bool GetMonitorLayout(int boardNum, int& nLayout) override;
  bool SetMonitorLayout(int boardNum, int nLayout, bool bRemote) override;
  bool GetMonitorConfiguration(int boardNum, MonitorConfig* config) override;
  bool SetMonitorConfiguration(int boardNum, MonitorConfig* config) override;
  bool GetChannelConfiguration(int boardNum, MonitorChannelConfig* config) override;
  virtual bool SetChannelConfiguration(int boardNum, MonitorChannelConfig* config);
  virtual bool ResetConfiguration(int boardNum);
  virtual bool Identify(int boardNum, std::string displayName);
  Q_INVOKABLE virtual bool NumberPressed(int number);
  bool CameraButtonPressed() override;
  virtual void InitStartCamera();
  void updateStatusMsg(QString& msg, int option) override;
  void killStatusBar() override;
  virtual void ClearAlertText(IVideoTile* pVW);
  bool GetVolume(int& nVolume) override;
  virtual bool SetVolume(int nVolume, bool bFromUpnp);
  virtual void RemoteUiFrameRev(IVideoTile* pVW);
  virtual void RemoteUiFrameFwd(IVideoTile* pVW);
  virtual void RemoteUiSeek(IVideoTile* pVW, QString strSeekTime);
  virtual void RemoteUiReverse(IVideoTile* pVW, float nSpeed);
  virtual void RemoteUiPause(IVideoTile* pVW);
  virtual void RemoteUiPlay(IVideoTile* pVW, float nSpeed);
  virtual void RemoteUiSeekEvent(IVideoTile* pVW, bool bNextEvent);
  virtual void RemoteUiShiftZoom(IVideoTile* pVW, QString x, QString y);
  virtual void RemoteUiZoom(IVideoTile* pVW, QString zoomDirection);
  bool IsWaitForSessionId() override { return m_bWaitForSessionId; }
  virtual bool IsDebugFocus() { return m_bDebugFocus; }
  virtual bool IsDebugBorder() { return m_bDebugBorder; }
  virtual bool IsDebugRemote() { return m_bDebugRemote; }
  bool IsDebugRemoteAll() override { return m_bDebugRemoteAll; }
  /// Invokable: the tiles reach it through the meta-object, as they do not build against this class.
  Q_INVOKABLE virtual QWidget* GetRenderSurface(int board);
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) override;
  IZtMediaWidget* GetMediaWidget(int board, int channel) override;
  /// That tile as a video tile; null for none and for a media widget that is not a tile.
  IVideoTile* GetVideoWidget(int board, int channel) override;
  void customEvent(QEvent* e) override;
  bool eventFilter(QObject* pObject, QEvent* event) override;
  void timerEvent(QTimerEvent* e) override;
  bool AddContextMenuServiceItems(ZtPopupMenu* pPopupMenu, COnlineDeviceObj* pDevice, IZtMediaWidget* pTile,
                                  QMenu* pPTZMenu) override;

  // Only in IDUIMainWindow's table: they follow all of the above in this one.
  MAINVIEW_EXPORT bool SetRemoteUIMonitorConfiguration(int boardNum, MonitorChannelConfig* config,
                                                       bool bRelease) override;
  CRemoteUIMonitorConfig* GetRemoteUIMonitorConfig(int boardNum) override;

  // Not in the table.
  /// Changes nothing: a wall monitor has no proxy tile.
  bool SetVideoWidget(COnlineDeviceObj* device);
  int getNumVChannels();

  // Boards and the wall.
  bool GetLocalMonitorUIDs();
  bool LoadMonitorIDs(bool bToScreen);
  bool MoveToBoard(int boardNum, int channelNum, bool update, bool bRemote);
  bool MoveToMonitor(int prevIndex, int newIndex, int navEntry);
  /// A click made `tile` the session's current tile: the navigation moves onto it as an arrow key
  /// would, so the tile left gives up its frame. False for a tile of no local board.
  Q_INVOKABLE bool FollowClickedTile(QWidget* tile);
  void cleanupWidgetStack();

  // Status bar.
  void ShowStatusBar(bool show);
  void updateStatusBar();

  // Streaming.
  bool HasVideoAccess(COnlineDeviceObj* pDevice, bool bPlayback);
  bool HasLiveVideoAccess(COnlineDeviceObj* pDevice) { return HasVideoAccess(pDevice, false); }
  bool HasSearchPlaybackAccess(COnlineDeviceObj* pDevice) { return HasVideoAccess(pDevice, true); }
  COnlineDeviceObj* getCameraDevice(COnlineDeviceObj* pDevice);
  IGuiVideoInputAg* GetVideoInputAgent(QString monitorUID, COnlineDeviceObj** ppDevice);
  IGuiMonitorCfgAg* GetMonitorConfigAgent(QString monitorUID, COnlineDeviceObj** ppDevice);

  // Playback, live and record.
  bool VideoPlayPause(bool bPlay, bool bToggle);
  bool VideoPlayPauseNoLock(bool bPlay, bool bToggle);
  void QuickSearch();
  void playRecordedVideo(bool forward, bool onFrame);
  bool SetCurrentMediaWidget(bool bFocus);

  // Remote UI and monitor configuration.
  QString GetActionString(int nAction);
  bool SetRemoteUIMonitorConfig(int boardNum, CWorkspaceData* pData);
  void InitVWRemoteUIMonitorConfig(int boardNum);
  void SaveRemoteMonitorConfig(int boardNum);
  void LoadRemoteMonitorConfig(int boardNum);
  bool GetMonitorConfiguration(QString monitorUID, bool bGotoPrimaryOnFailure);
  void displayVolumeControl() {}

  // Colours and fonts.
  FRAME_COLOR_MODE GetFrameColorMode();
  bool SetActiveBorderColor(FRAME_COLOR_MODE frameColorMode);
  void AdjustFontSize(int nBoardNum, int nLayout, int nEnlarged);
  bool SetPriority(bool videoControlEnabled);
  bool SetAsVideoControlChannel() { return SetPriority(true); }
  bool SetAsPriorityChannel() { return SetPriority(false); }

  // Keys.
  bool handleMultifunctionKey(QKeyEvent* keyEvent, int key);
  bool holdMultifunctionKey(QKeyEvent* keyEvent);
  bool handleDynamicKeyPress(QKeyEvent* keyEvent);
  void activateToolbarKeyPress(int key, bool bLock);
  bool handleNumEnteredDynamicKeyPress(int eventKey);
  bool handleKeyRecord();
  bool handleKeyLive();
  bool handleKeyPlus();
  bool handleKeyMinus();
  bool handleKeyHelp();
  bool handleKeyCamera();
  bool handleKeyMonitor();
  bool handleKeyIris();
  bool handleKeyFocus();
  bool handleKeyAux(QKeyEvent* keyEvent);
  bool handleKeyQuickExport();
  bool handleKeyQuickExportNoLock();
  bool handleKeyCycleLayout();
  bool handleKeyCycleLayoutNoLock();
  bool handleKeyLMenuRMenu();
  /// A key whose handler found the command lock busy: `handler` runs once the lock is free, after
  /// the keys kept before it. True (the key is taken); at most kKeysAfterLock wait, a key beyond
  /// them is dropped.
  bool TakeAfterCommandLock(std::function<void()> handler);
  void RunKeysAfterCommandLock();
  static constexpr std::size_t kKeysAfterLock = 8;

  // Joystick, jog and shuttle.
  bool handleJoystick(QObject* pObject, QEvent* event);
  bool ProcessJoystick(short x, short y);
  bool handleJogShuttle(QObject* pObject, QEvent* event);

  // Monitor-wall navigation.
  bool MoveHighlight(int key);
  int GetNextChannel(int key, int nChannel, int nLayout);
  bool NavigateMonitorWall(short x, short y, int* pIndex, int* pEntry);
  double GetAngle(double x, double y);
  double GetAngleBetween(double a, double b);
  int GetEntryLocation(double angle);
  int GetNavChannel(int prevIndex, int newIndex, int navEntry);
  int GetNavIndex(QString uid);
  /// The side of a monitor the navigation enters it by, from the direction of travel.
  enum {
    LEFT_SIDE = 0,
    RIGHT_SIDE = 1,
    TOP_SIDE = 2,
    BOTTOM_SIDE = 3,
    TOP_LEFT = 4,
    TOP_RIGHT = 5,
    BOTTOM_LEFT = 6,
    BOTTOM_RIGHT = 7
  };

  // Video modes and layout sequences.
  void setVideoMode(VIDEO_MODE nNewVideoMode, HIDManager* pHid);
  bool ExitRawMode();
  void initSequenceTable();
  int getNextModeInSequence(int nKey);
  bool handleKeySingle();
  bool handleKeyQuad();
  bool handleKeyNine();
  bool handleKeyHex();

  // Focus.
  bool FocusLost();
  /// The window the focus repair gives the keyboard to (a modal dialog, the alarms, another dialog,
  /// the number pad, the toolbar), none for the main window; `numberEntry` tells the number pad.
  QWidget* KeyboardTarget(bool* numberEntry) const;
  /// When no shown window holds the keyboard: gives it to the window that should have it.
  void HandKeyboardOn();
  /// From now on a window that closes with the keyboard hands it on at once (HandKeyboardOn).
  void WatchClosingWindows();

  /// The current board's monitor-wall entry, the first when the index is off the wall.
  int CurrentWallIndex() const { return m_nNavCurrIndex >= 0 && m_nNavCurrIndex < 256 ? m_nNavCurrIndex : 0; }

  /// The tiles each layout mode 0 to 9 has.
  static int layoutMaxChannels[10];
  static const QString m_strWorkspace[2];
  static const char* const m_strMainWindowXML;
  static const char* const m_strMainWindowName;
  static const char* const m_strRemoteUIXML;
  static const char* const m_strFileExitName;
  /// Set when the first instance is made; never cleared.
  static inline RK_BOOL m_bCreatedOnce = 0;

 public slots:
  void ExitApplication() {}
  void ResetKeyF4Flag();
  void HandleUpdateKbdTimer();
  void HandleKeyHeldTimer();
  void ShuttleUpdateTimeout();
  void ShuttleUpdate(int spos);

 public:
  CRemoteUIMonitorConfig m_RemoteUIConfig[2];
  std::map<int, std::vector<int>> m_layoutSequences;
  std::map<int, std::vector<int>> m_layoutSequences16x9;
  int m_nNumberEntered = -1;
  int m_nMonitorCount = 0;
  int m_nMonitorLast = 0;
  int m_nNumLocalMonitors = 0;
  int m_nNavCurrIndex = 0;
  int m_nNavPrevIndex = 0;
  int m_nNavModeAttempt = 0;
  double m_dNavDir = 0.0;
  VIDEO_MODE m_nVideoMode = VIDEO_MODE_UI;
  bool m_bForwardTour = true;
  bool m_bRecordLightOn = true;
  bool m_bRecording = false;
  std::atomic<bool> m_bEventProcessed{true};
  int m_nIdentifyMonitor = 0;
  bool m_useCtrlModifier = false;
  int m_nLightTimer = 0;
  QMap<int, int> m_MonitorIndex;
  DUI_MONITOR_INFO m_MonitorWall[256];
  DUI_MONITOR_CONFIG m_MonitorConfig[256];
  MonitorIdentifyInfo m_MonitorIdentifyInfo[2];
  int m_nDisplayMode[2] = {5, 5};
  QString m_strUIDLocal[2];
  IZtPlugin* m_pTabWidget[2] = {nullptr, nullptr};
  CMediaWorkspace* m_pMediaWorkspace[2] = {nullptr, nullptr};
  QHBoxLayout* m_pLayout[2] = {nullptr, nullptr};
  UNDERSCAN_RATIO m_underscanRatio[2];
  bool m_bSetUnderscan[2] = {false, false};
  int m_nBottomMargin[2] = {0, 0};
  int m_nTopMargin[2] = {0, 0};
  int m_nRightMargin[2] = {0, 0};
  int m_nLeftMargin[2] = {0, 0};
  IVideoTile* m_pVidWidget = nullptr;
  COnlineDeviceObj* m_pVidWidgetDevice = nullptr;
  QStackedWidget* m_pMainScreenStack = nullptr;
  QWidget* m_pMainWindow = nullptr;
  QWidget* m_pMainWindow2 = nullptr;
  ZtPtrList<QStackedWidget> m_pScreenStacks;
  ZtPtrList<QWidget> m_pScreenWidgets;
  ZtPtrList<QBoxLayout> m_pScreenLayouts;
  QString m_strAlarmSound;
  QString m_strDeviceOnlineSound;
  QString m_strDeviceOfflineSound;
  QRecursiveMutex m_mainWindowMutex;
  QMutex m_statusBarMutex;
  QMutex m_eventProcessedMutex;
  QMutex m_eventMutex;
  QMutex m_focusMutex;
  QMutex m_postMutex;
  QMutex m_timerMutex;
  CKeyboardHandOn* m_pKeyboardHandOn = nullptr;
  QTimer* m_pKeyF4Timer = nullptr;
  // Looks for the command lock to be free while keys wait for it (GUI thread only).
  QTimer* m_pKeysAfterLockTimer = nullptr;
  std::deque<std::function<void()>> m_keysAfterLock;
  QTimer* m_pShuttleUpdateTimer = nullptr;
  int m_shuttleUpdateLastPos = 999;
  int m_shuttleUpdateTimeout = 200;
  QTimer* m_pKeyHeldTimer = nullptr;
  int m_keyHeld = -1;
  int m_InfoBar;
  int m_InfoBarVideoInfo;
  int m_nVChannels = 0;
  bool m_bHasGrabbedKeyboard = false;
  bool m_bUpdateExternalActiveBorderColor = false;
  RK_UINT32 m_nUpdateExternalActiveBorderColor = 0;
  bool m_bDebugFocus = false;
  bool m_bDebugBorder = false;
  bool m_bDebugRemote = false;
  bool m_bDebugRemoteAll = false;
  bool m_bWaitForSessionId = false;
  /// The event a waiting poster handed over and how its handling ended, under m_eventProcessedMutex;
  /// the pointer is only compared, never followed.
  const CRemoteUiMonitor* m_pPendingEvent = nullptr;
  ZT_REMOTEUI_RESULT m_nEventResult{};

 private:
  /// The tab widget of a board as a widget.
  CZtTabWidget* TabWidget(int board) const;
  /// Creates the tab widget of a board under `stack`; none when the factory has none.
  IZtPlugin* CreateTabWidget(QStackedWidget* stack);
  void ForgetBoardWidgetsWithTheirWindow(int board);
  /// Builds the layout of a board window.
  QHBoxLayout* MakeBoardLayout(QWidget* window);
  void ApplyBoardColours(int board);
  /// Sets up board b's window after its stack: workspace, screen, mode, filter, colours.
  void BringUpBoard(int board, QWidget* window, QStackedWidget* stack);
  /// The user's folder "Packages/UserConfigs/<user>/", empty when the user name may not be a path
  /// part (then the per-user files are left alone).
  static QString UserFolder();
  void ResetWallEntry(int i);
};

#endif
