// ZtMediaWidget.h: the base of the video tiles and of the search timeline: the plug-in, the widget,
// the device holder and the event registry in one, with the tile's bookkeeping and overlay texts.
#ifndef ZT_GUIENGINE_ZTMEDIAWIDGET_H
#define ZT_GUIENGINE_ZTMEDIAWIDGET_H

#include "GuiEngineExport.h"
#include "System/VWOverlays.h"
#include "System/ZtComm.h"
#include "System/ZtPlugin.h"
#include "System/ZtVideoQuality.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

/// The mode a media widget shows its device in.
enum VIDEO_MODE {
  MODE_LIVE = 0,
  MODE_PLAYBACK = 1,
  MODE_DECODER_PLAYBACK = 2,
  MODE_PLAYBACK_SYNC = 3,
  MODE_LIVE_EXPORT = 4,
  MODE_LIVE_RECORD = 5,
  MODE_EXPORTPLAYER = 6
};

/// A concrete base: a tile derives from it and overrides the device operations it acts on. The tile
/// keeps a copy of the device it is given (SetNewDevice), made and freed by CopyDevice, which the
/// device objects' classes answer; without it a tile holds no device. The access checks go to the
/// session store and fail closed (no login, no device, no UDN: no access). GUI thread, except the
/// access checks; other threads post (CVW_Overlays::PostLabelText, the message stack).
class GUIENGINE_EXPORT IZtMediaWidget : public IZtPlugin, public QLabel, public CUIDevice, public IZtComm {
 public:
  /// The rights the access checks ask for, with the device's UDN as "SYS_PERM_DeviceUdn".
  static const char* const kLiveVideoToken;
  static const char* const kSearchPlaybackToken;
  static const char* const kAudioToken;
  static const char* const kDeviceUdnAttribute;

  explicit IZtMediaWidget(QWidget* parent = nullptr);
  ~IZtMediaWidget() override;
  IZtMediaWidget(const IZtMediaWidget&) = delete;
  IZtMediaWidget& operator=(const IZtMediaWidget&) = delete;

  /// Drags the shown device out of the widget, as its UDN in the drag's text: a copy with `bCopy`,
  /// else a move. Returns when the drop is done; nothing without a device.
  virtual void startDrag(bool bCopy);
  virtual void SetScreenNum(int screen) { m_nScreenNum = screen; }
  // The device operations a tile acts on; the base only keeps the state.
  virtual bool ReleaseDevice(bool /*bForce*/) { return true; }
  virtual bool InitDevice(bool /*bForce*/) { return true; }
  virtual bool PauseDevice(bool /*bPause*/) { return true; }
  virtual bool DisconnectDevice() { return true; }
  virtual bool RestartDevice() { return true; }
  virtual void Highlight(bool /*bOn*/) {}
  /// Whether a device dropped on the widget may be shown: live access to it.
  virtual bool dropHasAccess(COnlineDeviceObj* device) { return HasLiveVideoAccess(device); }
  virtual void SetAudioDevice(COnlineDeviceObj* /*device*/) {}
  virtual void AudioDeviceChanged(COnlineDeviceObj* /*device*/) {}
  /// The widget shows a copy of `device` (none for null); its UDN becomes the widget's and the one
  /// before it the previous UDN. Without a copy operation the widget shows none.
  virtual void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays);
  /// Takes ownership of `quality` (ignored when null).
  void AddPrefVideoQuality(CZtVideoQuality* quality);
  /// The preferred quality at `index`; null outside the list.
  CZtVideoQuality* GetPrefVideoQualityAt(int index) const;
  void ClearPrefVideoQuality() { m_prefQualities.clear(); }
  void SetActive(bool bActive) { m_bActive = bActive; }
  bool IsActive() const { return m_bActive; }
  /// Current only when the widget can be current.
  virtual void SetCurrent(bool bCurrent) { m_bCurrent = bCurrent && m_bCanBeCurrent; }
  bool IsCurrent() const { return m_bCurrent; }
  /// A widget that cannot be current stops being current.
  virtual void SetCanBeCurrentMediaWidget(int bCanBe);
  bool CanBeCurrentMediaWidget() const { return m_bCanBeCurrent; }
  void SetAsMasterWidget(int bMaster) { m_bMaster = bMaster != 0; }
  bool IsMasterWidget() const { return m_bMaster; }
  /// Adds `slave` once (never itself or null); the list holds it weakly.
  virtual void AddSlaveWidget(IZtMediaWidget* slave);
  /// The slaves still alive, in the order added.
  QList<IZtMediaWidget*> GetSlaveWidgetList() const;
  void ClearSlaveWidgetList() { m_slaves.clear(); }
  virtual void SetVideoMode(VIDEO_MODE mode) { m_videoMode = mode; }
  VIDEO_MODE GetVideoMode() const { return m_videoMode; }
  void SetDragOfflineCameras(bool bDrag) { m_bDragOfflineCameras = bDrag; }
  bool GetDragOfflineCameras() const { return m_bDragOfflineCameras; }
  void SetBorderLineWidth(int width) { m_nBorderLineWidth = width; }
  int GetBorderLineWidth() const { return m_nBorderLineWidth; }
  virtual void SetWaitForVBlank(int bWait) { m_bWaitForVBlank = bWait != 0; }
  int GetWaitForVBlank() const { return m_bWaitForVBlank ? 1 : 0; }
  int GetScreenNum() const { return m_nScreenNum; }
  bool IsRecording() const { return m_bRecording; }
  void SetRecording(bool bRecording) { m_bRecording = bRecording; }
  void SetSyncSource(IZtMediaWidget* /*source*/) {}
  virtual void SetShowMotion(bool /*bShow*/) {}
  /// The frame time shown: the date-time overlay's text.
  virtual QString GetCurrentFrameTimeString() { return m_overlays.GetDateTimeText(); }
  bool HasLiveVideoAccess(COnlineDeviceObj* device) { return HasVideoAccess(device, false); }
  bool HasSearchPlaybackAccess(COnlineDeviceObj* device) { return HasVideoAccess(device, true); }
  /// The live-video or search-and-playback right on the device's UDN.
  bool HasVideoAccess(COnlineDeviceObj* device, bool bPlayback);
  bool HasAudioAccess(COnlineDeviceObj* device);
  QString GetUdn() const { return m_strUdn; }
  QString GetUdnPrev() const { return m_strUdnPrev; }
  /// With `bKeepPrev` a non-empty UDN held so far becomes the previous one.
  void SetUdn(const QString& udn, bool bKeepPrev);
  void SetUdnPrev(const QString& udn) { m_strUdnPrev = udn; }

  /// The place the workspace gives the widget.
  void SetRow(int row) { m_nRow = row; }
  int GetRow() const { return m_nRow; }
  void SetColumn(int column) { m_nColumn = column; }
  int GetColumn() const { return m_nColumn; }
  void SetMonitor(int monitor) { m_nMonitor = monitor; }
  int GetMonitor() const { return m_nMonitor; }

  CVW_Overlays* GetOverlays() { return &m_overlays; }

  /// Frees the device copy when `device` is another (or none).
  void SetDevice(COnlineDeviceObj* device) override;

 protected:
  /// A device copy with the operation that frees it.
  using DeviceCopy = std::unique_ptr<COnlineDeviceObj, void (*)(COnlineDeviceObj*)>;
  /// A copy of `device` that the widget owns; the device objects' classes answer it. Empty here.
  virtual DeviceCopy CopyDevice(COnlineDeviceObj* device);
  /// The device's UDN; empty here.
  virtual QString DeviceUdn(COnlineDeviceObj* device);

  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void customEvent(QEvent* e) override;

 private:
  bool HasRight(const char* token, COnlineDeviceObj* device);

  CVW_Overlays m_overlays;
  DeviceCopy m_deviceCopy;
  std::vector<std::unique_ptr<CZtVideoQuality>> m_prefQualities;
  std::vector<QPointer<QLabel>> m_slaves;
  QString m_strUdn;
  QString m_strUdnPrev;
  VIDEO_MODE m_videoMode = MODE_LIVE;
  bool m_bActive = false;
  bool m_bCurrent = false;
  bool m_bCanBeCurrent = true;
  bool m_bMaster = false;
  bool m_bRecording = false;
  bool m_bDragOfflineCameras = false;
  bool m_bWaitForVBlank = false;
  int m_nBorderLineWidth = 0;
  int m_nScreenNum = -1;
  int m_nRow = -1;
  int m_nColumn = -1;
  int m_nMonitor = -1;
};

#endif
