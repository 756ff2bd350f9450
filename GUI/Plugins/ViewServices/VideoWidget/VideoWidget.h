// VideoWidget.h: the video tile "VSrvVideoWidgetPlugin": one on-screen tile showing the live or
// recorded video and audio of one camera through the AV player. Other modules reach a tile only
// through its interface IVideoTile (System/VideoTile.h); this header is the tile's and its tests'.
#ifndef ZT_VIDEOTILE_VIDEOWIDGET_H
#define ZT_VIDEOTILE_VIDEOWIDGET_H

#include "VWCompanions.h"
#include "VWMetaData.h"
#include "VideoWidgetTypes.h"

#include "System/AVPlayer.h"
#include "System/MediaAsync.h"
#include "System/VWOverlays.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPtrList.h"
#include "System/ZtViewService.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QRecursiveMutex>
#include <QRegion>
#include <QSize>
#include <QString>

#include <ctime>

class CAudioOutputMedia;
class CActionFailed;
class CColorConversion;
class CDeviceListUpdated;
class CDeviceOffline;
class CDeviceSwitchEvent;
class CGenericMsg;
class CGuiBaseAg;
class IAVPlayer;
class StreamPositionUpdate;
class IGuiStreamControlAg;
class IGuiVideoOutputStream;
class CQuellmarkObjectSize;
class CQuellmarkRegionInfo;
class CSrvVideoOutput;
class CVidDecoder;
class CVideoPlaybackControl;
class CVideoWidgetAsync;
class CZtTime;
class DeviceAgent;
class GUIMPFStreamInfoUpdate;
class IZtRender;
class QTimer;
class StreamParameters;
class CVideoWidget;

/// Watches the widget under a tile's cell for the tile's mouse (CVideoWidget::TakeMouseThroughCell);
/// the tile's own filter keeps to the tile.
class CVWCellMouseFilter : public QObject {
 public:
  explicit CVWCellMouseFilter(CVideoWidget* tile);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CVideoWidget* m_pTile;
};

/// The tile. A per-request plug-in: the factory keeps the instance of NewInstance as a prototype
/// and makes every real tile with its Clone; all tiles share one count (which keeps the library
/// loaded) and one library key name. The device it shows is a copy the engine base keeps
/// (SetNewDevice). Every operation runs on the GUI thread; replies of the agents arrive at the
/// tile's own reply sink on framework threads and reach the tile only as posted events.
///
/// Locks, in the order they are taken: m_startStreamingMutex, m_deviceMutex, m_MutexOverlay and
/// m_asyncIdMutex.
class CVideoWidget : public IZtMediaWidget,
                     public VideoOutputAsync,
                     public IZtViewServiceBase,
                     public IVideoTile {
  Q_OBJECT
  Q_INTERFACES(IZtComm)

 public:
  /// The prototype: no reply sink, no message-stack registration, no texts.
  CVideoWidget();
  /// A tile for `pDevice` (or none) in `parent`; with a device it starts connecting at once.
  CVideoWidget(COnlineDeviceObj* pDevice, QWidget* parent, const char* name, Qt::WindowFlags f);
  ~CVideoWidget() override;
  CVideoWidget(const CVideoWidget&) = delete;
  CVideoWidget& operator=(const CVideoWidget&) = delete;

  /// The entry's instance: the prototype, bound to the class-wide count and key name.
  static IZtPlugin* NewEntryInstance();

  // The plug-in.
  RK_INT32 AddRef(RK_INT32 n) override;
  /// A count already at 0 stays there. The step to 0 deletes the tile unless a widget parent
  /// owns it.
  RK_INT32 Release(RK_INT32 n) override;
  IZtPlugin* Clone(IPluginParams* params) override;
  QString GetPluginName() override;
  QString GetPluginType() override;
  QString GetPluginSubType() override;
  void InitPlugin() override;

  // The engine base's device operations.
  bool ReleaseDevice(bool bForce) override;
  bool InitDevice(bool bForce) override;
  bool PauseDevice(bool bPause) override;
  bool DisconnectDevice() override;
  bool RestartDevice() override;
  void Highlight(bool bBorder) override;
  bool dropHasAccess(COnlineDeviceObj* device) override;
  void SetAudioDevice(COnlineDeviceObj* device) override;
  void AudioDeviceChanged(COnlineDeviceObj* device) override;
  void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) override;
  void SetCurrent(bool bCurrent) override;
  void SetCanBeCurrentMediaWidget(int bCanBe) override;
  void AddSlaveWidget(IZtMediaWidget* slave) override;
  void SetVideoMode(VIDEO_MODE mode) override;
  void SetWaitForVBlank(int bWait) override;
  void SetShowMotion(bool bShow) override;
  QString GetCurrentFrameTimeString() override;

  // The media-widget operations the engine base leaves to the tile.
  bool StartRecord() override;
  bool StopRecord() override;
  /// Invokable: the dialogs that export from the current tile reach it by name, without this class.
  Q_INVOKABLE virtual QDateTime GetCurrentFrameTime();
  bool GetRenderFrameTime(QDateTime& frameTime) override;
  bool GetRenderFrameTime(CZtTime& frameTime) override;
  virtual bool IsVideoPlaybackCtrlShown();
  virtual int GetVideoPlaybackCtrlHt();
  virtual int GetVideoPlaybackCtrlWd();
  COnlineDeviceObj* GetAudioDevice() override;
  virtual IZtRender* GetRenderer();

  // The tile's own.
  void OnConnectAsync(StreamParameters* parameters) override;
  virtual void CleanUpPartialConnect(int bReleaseAgents);
  virtual void CreatePausedPixmap(bool bLive);
  virtual void DestroyPausedPixmap();
  virtual void RemovePausedPixmap();
  virtual void SetPausedPixmap();
  virtual void SetPausedPixmap(QPixmap& pixmap);
  virtual void ResizePausedPixmap();
  virtual bool GetPausedPixmap(QPixmap& pixmap);
  SNAPSHOT_STATUS CaptureStill() override;
  virtual bool IsHighPriority();
  virtual void SetAsPriorityChannel(bool bPriority);
  virtual void SetDisplayMotion(bool bDisplay);
  void DeviceOnline(COnlineDeviceObj* device) override;
  void DeviceOffline(COnlineDeviceObj* device, bool bRemoved) override;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override;
  virtual void Init();
  virtual bool InitAudio(DeviceAgent* agent);
  virtual bool RequestFrameBeSent(QObject* receiver);
  virtual bool InitNetVideo(DeviceAgent* agent);
  virtual void InitVideoWidget();
  virtual void InitVideoPlayback();
  virtual void InitBackground();
  virtual bool InitAgents();
  virtual void CleanUp();
  virtual void CleanUpConnectFailedDevice();
  virtual void ReleaseAgents();
  virtual void StopStreaming();
  virtual bool StartStreaming(bool bRestore);
  virtual bool ConnectToDevice();
  virtual void SetIFrameOnlyFlag();
  void InitStreamPreferences(bool bHighResolution, bool bIFrameOnly, int nFrameRate) override;
  void SetAsFocusVideo(bool bFocus) override;
  virtual void CheckMode();
  virtual void ResetFrameColor();
  void SetOverlay() override;
  virtual void SetChannelPriority(bool bPriority);
  virtual bool CreateSrvVideoOutput();
  virtual bool SwitchToPlayback(bool bRestore);
  virtual bool PreparePlayback();
  virtual void SetTivoButtons();
  virtual void ForceUpdateLiveExportDone();
  QString GetVideoInfo() override;
  void SetScaleImage(int bScale) override;
  void SetShowOverlays(bool bShow) override;
  virtual unsigned int GetOverlayState();
  virtual void SetOverlayState(unsigned int state);
  void SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) override;
  /// Waits while the audio connects; 0 once connected, 400 when it was still connecting.
  int WaitForAudioToConnect(int milliseconds) override;
  virtual QString GetAudioSessionId();
  bool IsAudioConnecting() override;
  virtual bool IsAudioConnected();
  virtual void SetAudioEnabled(bool bEnabled);
  virtual void SetQuellmarkDeviceOverlay(ZtPtrList<CQuellmarkRegionInfo>* regions, int nCurRegion,
                                         bool bShowAllRegions);
  virtual void SetQuellmarkDeviceObjectSizeOverlay(ZtPtrList<CQuellmarkObjectSize>* sizes);
  virtual void SetVideoWidgetCursor();
  virtual IAVMPFPipeline* GetAVMPFPipelineByMediaType();
  IAVVideoMediaController* GetAVVideoMediaController() override;
  virtual IAVAudioMediaController* GetAVAudioMediaController();
  virtual bool CreateAudioStream();
  virtual bool Sync(int nGroup, int nFlags);
  virtual bool UnSync(int nFlags);
  virtual bool IsSynced();
  virtual bool IsSynced(AVPLAYER::MEDIA_TYPE type);
  virtual void RestoreSyncPlayState();
  virtual void StartSyncPlaybackTimer();
  virtual void PostAvStreamCreatedMsg(AVPLAYER::MEDIA_TYPE type);
  virtual void PostReconfigureMsgToExportManager();
  void SetShowAnalytics(bool bShow) override;
  virtual void SetShowAnalyticsTracking(bool bShow);
  bool StartManualRecord() override;
  void StopManualRecord() override;
  void record(bool bOn) override;
  virtual bool GetRenderFrameTimeLocal(CZtTime& frameTime);
  virtual bool GetDigitalButtonGroupVisibility();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void customEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 public:
  void setAcceptDrops(bool bAccept) override;
  virtual bool HandleKeyEvents(QKeyEvent* e);
  /// The part of the picture shown, as fractions; a missing value shows the whole picture.
  virtual void SetZoom(double* left, double* top, double* right, double* bottom);
  virtual void* GetWorkspaceDataForVW();
  /// Closes the tile's information-bar message. Not virtual: the table's slots stay as they are.
  void hideStatusBar();
  virtual void SetKBDInput(QString text);
  virtual void DrawTextOnSnapshot(QImage* image);
  virtual void SetOverlayPassThrough(bool bPassThrough);
  virtual void SetOverlayMode(bool bOverlay);
  virtual void SetShowMetaDataMode(bool bShow);
  /// In overlay mode, the tile's overlay renderer (made on first use) with one reference for the
  /// caller; null otherwise or when none can be made.
  virtual IZtRender* CreateRendererForOverlays();
  virtual bool GetIFrameOnly();
  virtual void SetAvStreamIFrameOnly(bool bIFrameOnly);
  virtual bool GetAvStreamIFrameOnly();
  virtual void RepaintLastFrame();
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName, QString paramName,
                           QString paramValue, int bPauseStreamRequired) override;
  virtual void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName,
                                    QMap<QString, QString> params, int bPauseStreamRequired);
  virtual bool GetShowAnalyticsTracking();
  bool GetShowAnalytics() override;
  bool GetShowMotion() override;
  virtual bool GetShowZoiIndicators();
  virtual void SetShowZoiIndicators(bool bShow);
  virtual void SetZoiIndicatorsVisibilty(bool bVisible);
  bool AddZOIContextMenu() override;
  void AddPolarityContextMenu() override;
  virtual void SetVideoState(VIDEO_STATE state);
  VIDEO_STATE GetVideoState() override;
  virtual void SetNextVideoState(VIDEO_STATE state);
  bool IsConnected() override;
  void SetFrameStyleSize(bool bSelected) override;
  virtual void SetLivePlaybackOffset(int seconds);
  void SetAutoPlaySpeed() override;
  virtual bool IsPTZModeEnabled();
  virtual void InitVideoWidgetPTZFlag(COnlineDeviceObj* device);
  virtual void InitPTZHandler();
  bool GetPlaybackMode() override;
  virtual int GetScaleImageMode();
  virtual bool GetDestructorFlag();
  virtual bool GetRecordingFlag();
  virtual bool GetExportingFlag();
  virtual bool CanBeCurrentMediaWidget();
  void SetFrameColorMode(FRAME_COLOR_MODE mode, bool bForcing) override;
  void SetBorderFrameColorMode(unsigned int rgb) override;
  void SetActiveFrameColor(unsigned int rgb) override;
  virtual void ExitExtendedViewSlot();
  virtual void AddWorkspaceContextMenus(ZtPopupMenu* menu);
  virtual ZtPopupMenu* GetPTZMenu();
  virtual void SetRecordingFrameMode();
  virtual void ForceExportButtonToggle();
  virtual void ToggleDigitalZoom(bool bOn);
  virtual void SetPTZButtonGroupVisibility(bool bVisible);
  virtual void ResetButton(VCR_BUTTON_TYPE button);
  virtual void StartButton(VCR_BUTTON_TYPE button);
  virtual void SetDefaultCursor();
  void SetCameraFocus(int value) override;
  void SetCameraIris(int value) override;
  void SetCameraAutoFocus(bool bOn) override;
  void SetCameraAutoIris(bool bOn) override;
  FRAME_COLOR_MODE GetFrameColorMode() override;
  unsigned int GetBorderFrameColorMode() override;
  unsigned int GetActiveFrameColor() override;
  void SetVideoCtrlVisibility(bool bVisible) override;
  virtual bool GetZOIMode();
  virtual void ExitZOIMode();
  virtual void SetZOIZoom(CVW_Zone* zone);
  virtual void SetVideoPlaybackControlZOIMode(bool bOn);
  virtual void SetVideoPlaybackControlZOITotal(QString cameraUid);
  virtual void SetVWOverlayVisibility(bool bVisible);
  virtual CVW_ZOI* GetZOISlotHandler();
  virtual void SetSyncSyncPlaybackInProgress(bool bInProgress);
  virtual bool IsSyncSyncPlaybackInProgress();
  virtual void resizeEventHandler();
  void DigitalZoomMode() override;
  bool GetDigitalZoomMode() override;
  void DigitalZoomPanLeft() override;
  void DigitalZoomPanRight() override;
  void DigitalZoomPanUp() override;
  void DigitalZoomPanDown() override;
  void DigitalZoomIn() override;
  void DigitalZoomOut() override;
  void DigitalZoomReset() override;
  /// The zones of the camera the stream just started for: indicators and torn-off windows.
  void StartZones();
  void SetCameraViewerState(int bState) override;
  virtual bool GetCameraViewerState();
  virtual float GetLastPlaySpeed();
  /// Stores the speed without its sign, as the tile's callers expect.
  virtual void SetLastPlaySpeed(float speed);
  virtual void SetPlaybackIcons(float speed);
  virtual bool IsSyncPlaybackRunning();
  virtual bool GetUpdatingIFrameOnlyFlag();
  virtual COnlineDeviceObj* GetConnectFailedDeviceObj();
  virtual QString GetConnectFailedMsg();
  virtual QString GetConnectFailedBriefMsg();
  virtual void DisplayCameraNumberDlg();
  virtual void DisplayJumpToRecordedDlg();
  virtual void GetOverlayRenderSize(int& width, int& height);
  COnlineDeviceObj* GetDevice() override;
  /// The bound device's current stream parameters, none without a device.
  StreamParameters* GetStreamParams() override;
  using IZtComm::notify;
  void notify(QEvent* e) override;
  void UserSeek(int hourOffset, int minOffset) override;
  void SeekAndPlay(QString* startTime) override;
  virtual void PlayExtendedView();
  virtual void PlayAudioOnly();
  bool CanDigitalZoom() override;
  bool MarkVideo(const QDateTime& frameTime) override;
  virtual bool MarkVideo(TIME_INFO* frameTime);
  virtual void StopDevices();

 public Q_SLOTS:
  void Reverse(float speed) override;
  void Play(float speed) override;
  void PlayFaster() override;
  void PlaySlower() override;
  void Pause(bool bGoToPlayback) override;
  void Pause() override;
  void FrameFwd() override;
  void FrameRev() override;
  virtual void Seek(const QString& startTime);
  void SeekPreviousEvent() override;
  void SeekNextEvent() override;
  bool MarkVideo() override;
  void hide() override;
  void show() override;
  void GreenBorderTimeOut();
  void ModifyDeviceSettings() override;
  virtual void UpdateAfterResizeEvent();
  virtual void StartResizeEventTimer(int milliseconds, int shots);
  virtual void UpdatePausePixmapAfterResizeEvent();
  virtual void ShuttleUpdateTimeout();
  virtual void ShuttleUpdate(int spos);
  virtual void SeekAndPlayTimeout();
  virtual void SeekAndPlayTimer(time_t seekTime, int attempts, int timeoutMs);
  void ReconfigureSlot();
  void SetCurrentSyncSlot();
  void InitAudioTimerSlot();
  void ReconnectTimerSlot();
  void PlaybackFailedTimeout();
  void SelectWhiteHotPolarity();
  void SelectBlackHotPolarity();
  void SelectRainbowPolarity();

 public:
  virtual void InitSyncPlayback();
  virtual void StopSyncPlayback(bool bRestart);
  virtual bool StartSyncPlaybackStream();
  virtual bool IsSyncPlaybackConnectAllowed();
  virtual bool IsSyncPlaybackPlayAllowed();
  virtual float GetSyncPlaybackSpeed();
  virtual void UpdateSyncPlaybackExportResolution();
  virtual CRefCnt* GetNonSingletonRefCntPtr();
  virtual QString* GetLibraryKeyNamePtr();
  // Operations added later.
  /// In playback, seeks and plays `nSeconds` from the frame shown (negative: back).
  virtual void JumpVideoAhead(int nSeconds);
  /// Keeps the frame of live video shown as the paused picture.
  virtual void PausedSnapshot();
  /// A recording entered paused from live video draws nothing before its first frame: the frame
  /// kept by PausedSnapshot is the paused picture until then. Nothing without a kept frame.
  void ShowPausedLiveStill();

  IZtMediaWidget* MediaWidget() override { return this; }

  /// What the tile's companions and tests read of it.
  CVW_MetaData& MetaData() { return m_VWMetaData; }
  CVW_Export& Export() { return m_VWExport; }
  CVW_DigitalZoom& DigitalZoom() { return m_VWDZoom; }
  CVW_ZOI& ZOI() { return m_VWZOI; }
  CVW_Menu& Menu() { return m_VWMenu; }
  CVideoWidgetAsync* AsyncHandler() const { return m_pAsyncHandler; }
  RK_UINT32 AsyncId() {
    QMutexLocker lock(&m_asyncIdMutex);
    return m_asyncId;
  }
  bool DebugBorder() const { return m_bDebugBorder; }
  int ShuttleLastPosition() const { return m_shuttleUpdateLastPos; }
  QString ConnectingMsg() const { return m_strConnectingMsg; }
  /// The stream-change flags the next reconfiguration hands the player.
  RK_UINT16 ReconfigureFlags();
  void SetReconfigureFlags(RK_UINT16 flags);
  // Camera numbers and the jump to a recording (the menu's camera-number actions).
  /// A camera device object's number ("SYS_CameraNumber"); -1 for anything else or none.
  static int CameraNumberOf(const COnlineDeviceObj* device);
  /// The number of the camera the tile shows, also while it plays that camera's recording; -1
  /// without one.
  int ShownCameraNumber();
  /// Gives `copy`, a copy of a recorder's device object, stream parameters of its own whose session
  /// plays `cameraUdn` recorded on the recorder from `startUtc` to `endUtc` (ISO texts without a
  /// zone); the listed recorder keeps its own. False when the copy has no stream session to give.
  bool SetRecorderCopySession(COnlineDeviceObj* copy, const QString& cameraUdn, const QString& startUtc,
                              const QString& endUtc);
  /// Binds the tile to `copy` (the caller keeps it), the zone windows following it.
  void BindRecorderCopy(COnlineDeviceObj* copy);
  /// The number of tiles holding a video output agent.
  static int VOAgCount();
  /// Test hook: shortens the reconnect period and the set-current delay of every tile (0 keeps
  /// the product's 30 s and 500 ms). Only tests call it.
  static void SetTestPeriods(int reconnectMs, int setCurrentMs);
  /// The still's file name without directory and extension, from the current tile's camera and
  /// frame time; empty when no name can be made.
  QString createCaptureBaseFileName();
  /// "BMP", "JPEG" or "PNG": the user's image format, else the console's.
  QString getUserFileExtension();

  // The handlers the tile's dispatch calls for the replies, the player's updates and the device
  // notices.
  /// 1900: chooses one stream of the camera's catalog and connects it.
  void VideoQueryCallback(QEvent* e);
  /// 1901: adopts the granted stream and starts streaming.
  void VideoConnectCallback(QEvent* e);
  /// 2051: the stream's size, format and rates as the pipeline reports them.
  void _ReconfigureAVStream(GUIMPFStreamInfoUpdate* u);
  /// 1929: the device was modified.
  void DeviceModifiedHandler(QEvent* e);
  /// 1003 of the message stack: a device's state changed.
  void UpdateViewsEvent(QEvent* e);

 protected:
  /// The engine base keeps a copy of the device through these.
  DeviceCopy CopyDevice(COnlineDeviceObj* device) override;
  QString DeviceUdn(COnlineDeviceObj* device) override;

  // Synchronised playback. The group is the player's sync-playback group while that mode runs,
  // else the tile's own; a group or controller handed out carries one reference for the caller.
  // _GetLocalSyncGroup raises when no group can be had, and _RemoveStreamFromSyncGroup passes the
  // group's failure on; the others swallow framework exceptions.
  bool _Sync(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState);
  bool _SyncShared(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState);
  bool _SyncSyncPlayback(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState);
  void _UnSync(RK_BOOL bRestoreState);
  void _UnSyncShared(RK_BOOL bRestoreState);
  void _UnSyncSyncPlayback(RK_BOOL bRestoreState);
  /// Takes the stream out of its group with `syncFlags`' pipelines (both frozen), or freezes
  /// `freezeFlag`'s pipelines of a stream in no group.
  void _Freeze(RK_UINT16 freezeFlag, RK_UINT16 syncFlags);
  void _RemoveStreamFromSyncGroup();
  void _DisconnectSyncGroup();
  IAVSyncGroup* _GetSyncGroup();
  IAVSyncGroup* _GetLocalSyncGroup();
  IAVStream* _GetSyncGroupMediaController();
  void _PauseSyncGroup(RK_BOOL bSetSpeed);
  void _StopSyncGroup();
  void _FrameFwdSyncGroup();
  void _FrameRevSyncGroup();

 private:
  /// The set-up both constructors run.
  void CommonConstructor();
  void LookUpTexts();
  void RegisterMessages();
  QTimer* MakeTimer(const char* slot);
  /// The label the overlay shows for `device`, with an empty second line.
  QString DeviceDisplayLabel(COnlineDeviceObj* device);
  /// Re-applies the preferred I-frame-only setting to the stored stream; whether it changed.
  bool ApplyPreferredIFrameOnly();
  /// Whether the transaction number is the tile's current one.
  bool IsCurrentTransaction(RK_UINT32 transactionId);

  // The render surface under the tile, seen through the parent frame's mask.
  void ExposeRenderSurface();
  void HideRenderSurface();
  // The mask takes the tile's window with it where the picture shows: the window system hands a
  // click there to the widget under the cell. The tile takes such clicks, and the rest of the
  // button's press, from that widget (watched by the tile's filter).
  friend class CVWCellMouseFilter;
  bool TakeMouseThroughCell(QObject* watched, QEvent* e);
  bool InCellHole(const QPointF& global) const;
  /// The board's render surface, or the page of the torn-off window that holds the tile.
  QWidget* _GetSingleSurfaceRenderSurface();
  /// The tile's rectangle on the render surface, where its picture goes; its geometry without one.
  QRect PlaceOnRenderSurface();
  // The player, a new reference for each use; the tile's stream (into m_pAVStream, empty when the
  // player refuses) and its video pipeline.
  static IAVPlayer* _GetAVPlayer();
  /// Whether the tile now has an AV stream with the video pipeline of its device.
  bool _CreateAVStream();
  bool _CreateVideoStream(IAVPlayer* player);
  /// A stream start whose AV stream could not be made: the tile shows the connect-failed text,
  /// holds nothing of the attempt and is not connected.
  void FailStreamStart();
  /// Gives `plugin` the device agent of the tile's video output agent.
  void SetDeviceAgentPtr(CGuiBaseAg* plugin);
  /// The same for the stream control agent.
  void SetDeviceAgentPtr(IGuiStreamControlAg* agent);
  /// The stream control agent from the factory as the tile's part of it, with the reference the
  /// factory handed out; null when there is none, or when the plug-in under its name is not one,
  /// which is given back.
  static IGuiStreamControlAg* TakeStreamControl();
  /// Gives back the reference of TakeStreamControl and clears `agent`; nothing for null.
  static void ReleaseStreamControl(IGuiStreamControlAg*& agent);
  /// The video output agent from the factory as its asynchronous part, as TakeStreamControl does.
  static IGuiVideoOutputStream* TakeVideoOutput();
  /// Gives back the reference of TakeVideoOutput and clears `agent`; nothing for null.
  static void ReleaseVideoOutput(IGuiVideoOutputStream*& agent);
  /// Connects the recorded stream of `camera` from `startUtc` through the recorder's agent.
  bool OpenRecorderSession(COnlineDeviceObj* camera, const QDateTime& startUtc);
  // The dispatch's own table and the events it handles itself.
  void DispatchOwnEvent(QEvent* e);
  void OnDeviceOfflineEvent(CDeviceOffline* e);
  void OnActionFailedEvent(CActionFailed* e);
  void OnDeviceListUpdatedEvent(CDeviceListUpdated* e);
  /// After the tile took back the camera it remembers: starts it when the tile is shown and active.
  void StartTakenBackDevice();
  void OnGenericMsg(CGenericMsg* e);
  void OnStreamPositionEvent(StreamPositionUpdate* e);
  void OnStreamRestartEvent();
  void OnDeviceSwitchEvent(CDeviceSwitchEvent* e);
  void OnFrameTimeEvent(const TIME_INFO& time);
  void _CleanUpReconnectDeviceCopy();
  // Whole handlers of device binding, stream start, input and playback the dispatch calls.
  void HandleKeyPressEvent(QEvent* e);
  void KBOneAxisHandler(QEvent* e);
  void PlaybackSpeedChangeEvent(QEvent* e);
  void HandleRemoteUIMonitorEvent(QEvent* e);
  void _VcrClickedHandler(QEvent* e);
  // Playback control's own steps.
  /// What a tile without a stream shows: stopped at speed 0, not connected, no labels.
  void ShowStopped();
  /// Forgets the device object and the audio device; the remembered UDN stays for the device's
  /// return.
  void DropDeviceObject();
  /// Builds the stream again from the kept device agent: the device need not be found again.
  void RebuildFromDeviceAgent();
  /// Sends a play or reverse command from the recording's resume point to the group's controller;
  /// the live frame time is a one-time starting point, gone after the command, thrown or not.
  void _SendPlayCommand(float speed, bool reverse);
  void _PreparePlay(float speed);
  void _Play(float speed, bool bPlayExtendedView);
  void _PlayStream(float speed);
  void _ReverseStream(float speed);
  void _Reverse(float speed);
  void _UIReverseStream(float speed);
  bool _SwitchToReversePlaybackMode(float speed);
  /// Whether the tile may play `parameters`' stream at full rate.
  bool PlayFullRate(StreamParameters* parameters);
  // The console keys: the console model's key table, the keys handed to the main window, the lens
  // and auxiliary keys of the current tile's camera, and the key-release tables.
  void ConsoleKeyPress(QKeyEvent* e);
  void ForwardKeyToMainWindow(QKeyEvent* e);
  /// Iris ("+") or focus ("-"): a thermal camera's next or previous palette, else the lens
  /// feedback dialog; true when a dialog opened.
  bool HandleKeyLens(bool bFocus);
  /// Locks the PTZ control of the current tile's camera; true when asked.
  bool HandleKeyAux();
  void MenuKeyRelease(QKeyEvent* e, COnlineDeviceObj* device);
  /// The console's M: the preset dialog of the device's script control service plug-in.
  void ShowPresetDlg(QKeyEvent* e, COnlineDeviceObj* device);
  void PlaybackKeyRelease(QKeyEvent* e, COnlineDeviceObj* device);
  /// Whether the tile's playback control bar is there and takes commands.
  bool HasActivePlaybackControl();
  /// Pauses the group `frames` frames back from where it stands.
  void StepFramesBack(int frames);

  bool m_bDebugBorder = false;
  COnlineDeviceObj* m_pNVRDevice = nullptr;
  COnlineDeviceObj* m_pAudioDevice = nullptr;
  CVideoWidgetAsync* m_pAsyncHandler = nullptr;
  CVideoPlaybackControl* m_pVideoPlaybackControl = nullptr;
  COnlineDeviceObj* m_pConnectFailedDeviceCopy = nullptr;
  QTimer* m_SetCurrentTimer = nullptr;
  QTimer* m_InitAudioTimer = nullptr;
  QTimer* m_ReconnectTimer = nullptr;
  QTimer* m_PlaybackFailedTimer = nullptr;
  CZtAutoRef<DeviceAgent> m_pDeviceAgent;
  COnlineDeviceObj* m_pReconnectVideoDeviceCopy = nullptr;
  COnlineDeviceObj* m_pReconnectAudioDeviceCopy = nullptr;
  QRecursiveMutex m_deviceMutex;
  QMutex m_MutexOverlay;
  QMutex m_videoPlaybackStreamMutex;
  QMutex m_renderMutex;
  QRecursiveMutex m_startStreamingMutex;
  CVidDecoder* m_pDec = nullptr;
  IGuiVideoOutputStream* m_pVideoOutAg = nullptr;
  IGuiStreamControlAg* m_pStreamAg = nullptr;
  IGuiVideoOutputStream* m_pNVRVideoOutAg = nullptr;
  IGuiStreamControlAg* m_pNVRStreamAg = nullptr;
  CSrvVideoOutput* m_pSrvVideoOutput = nullptr;
  CAudioOutputMedia* m_pAudioOutputMedia = nullptr;
  IZtRender* m_pRender = nullptr;
  IZtRender* m_pOverlayRender = nullptr;
  CZtAutoRef<StreamParameters> m_pPlaybackStream;
  CVW_DigitalZoom m_VWDZoom;
  CVW_PTZMode m_VWPTZMode;
  CVW_PTZHandler m_VWPTZHandler;
  CVW_WorkspaceHandler m_VWWorkspaceHandler;
  CVW_MetaData m_VWMetaData;
  CVW_Menu m_VWMenu;
  CVW_Export m_VWExport;
  CVW_ZOI m_VWZOI;
  QTimer* m_ResizeEventTimer = nullptr;
  QRecursiveMutex m_ResizeEventTimerMutex;
  int m_ResizeEventTimerShots = 1;
  int m_ResizeEventTimerInterval = 200;
  QPixmap m_pausedPixmap;
  QPixmap m_pausedLivePixmap;
  QString m_strPauseFrameTime;
  QTimer* m_ResizePausedPixmapTimer = nullptr;
  RK_UINT32 m_asyncId = 1;
  QRecursiveMutex m_asyncIdMutex;
  QMutex m_motionDeviceOverlayMutex;
  CMotionDeviceOverlay m_motionDeviceOverlay;
  ZtPtrList<CQuellmarkRegionInfo>* m_pRegionInfo = nullptr;
  ZtPtrList<CQuellmarkObjectSize>* m_pObjectSize = nullptr;
  int m_nCurRegion = 0;
  bool m_bShowAllRegions = false;
  bool m_bPlaybackFailed = false;
  bool m_bDestroyPausedPixmap = false;
  TIME_INFO m_lastFrameTime{0, 0, 0, 0};
  TIME_INFO m_lastLiveFrameTime{0, 0, 0, 0};
  /// Written on the GUI thread, read also by the console device's services from their own threads.
  QDateTime m_frameTimeUTC;
  mutable QMutex m_frameTimeMutex;
  QDateTime m_frameTimeLocal;
  RK_UINT32 m_nTimeZone = 0;
  RK_UINT32 m_nDSTOffset = 0;
  bool m_bShowingPIP = false;
  bool m_bSyncSyncPlaybackProgressFlag = false;
  /// One reference of the process-wide conversion tables while the tile lives.
  CColorConversion* m_colorConv = nullptr;
  QString m_ExportImageDir;
  int m_nChannel = 0;
  int m_nBoardNumber = 0;
  bool m_bShowMotion = false;
  bool m_bChannelInitialized = false;
  int m_InfoBar;
  QString m_strConnectingMsg;
  QString m_strConnectFailedMsg;
  QString m_strConnectStreamToLargeMsg;
  QString m_strConnectStreamToLargeBriefMsg;
  CZtAutoRef<IAVStream> m_pAVStream;
  // The surface the video pipeline was built on, named to the renderer again after a resize.
  QPointer<QWidget> m_renderSurface;
  RK_UINT16 m_ReconfigureUpdatedFlags = 0;
  QTimer* m_ReconfigureTimer = nullptr;
  QRecursiveMutex m_ReconfigureMutex;
  RK_BOOL m_bUpdatingIFrameOnlyFlag = 0;
  QSize m_renderSurfaceExposedSize{0, 0};
  bool m_bMouseThroughCell = false;
  CVWCellMouseFilter* m_pCellMouseFilter = nullptr;
  QRegion m_overlaysExposedRegion;
  // Whether the surface was last exposed under a paused picture (the cell opaque, the renderer off).
  bool m_renderSurfaceExposedPaused = false;
  QRecursiveMutex m_shuttleUpdateMutex;
  QTimer* m_pShuttleUpdateTimer = nullptr;
  bool m_bBufferingShuttleUpdates = false;
  int m_shuttleUpdateLastPos = 999;
  int m_shuttleUpdateTimeout = 200;
  CZtAutoRef<IAVSyncGroup> _pAVSyncGroup;
  RK_BOOL m_bRestoreVWMetaData = 0;
  CVW_MetaData m_VWMetaDataBackup;
  time_t m_SeekAndPlayDestFrameTime = 0;
  int m_SeekAndPlayTimeout = 200;
  int m_SeekAndPlayTolerance = 10;
  int m_SeekAndPlayAttempts = 0;
  QRecursiveMutex m_SeekAndPlayMutex;
  QTimer* m_pSeekAndPlayTimer = nullptr;
  ZtPopupMenu* m_pPolarityCtrlMenu = nullptr;

  /// The tile's tests set the stream and agents that only the player and the factory give.
  friend class CVideoWidgetTestAccess;
  friend class CVW_DigitalZoom;
  friend class CVW_PTZHandler;
  friend class CVW_Menu;
  friend class CVW_Export;
  friend class CVW_ZOI;

  static CRefCnt m_nonSingletonRefCnt;
  static QString m_libraryKeyName;
  static QMutex m_VOAgMutex;
  static int m_nVOAgCount;
  /// The periods a test set (SetTestPeriods), 0 for the product's own.
  static int s_reconnectIntervalForTestsMs;
  static int s_setCurrentDelayForTestsMs;
  static int ReconnectIntervalMs();
  static int SetCurrentDelayMs();
  /// The priority channel of each of four boards.
  static int nPriorityChannel[4];
};

#endif
