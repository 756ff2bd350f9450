// VWMetaData.h: the tile's display and playback state, and the painting of its frame.
#ifndef ZT_VIDEOTILE_VWMETADATA_H
#define ZT_VIDEOTILE_VWMETADATA_H

#include "VideoWidgetTypes.h"

#include "System/AVPlayer.h"

#include <QObject>
#include <QTimer>

class CVideoWidget;
class QWidget;

/// The per-tile state apart from the connection: selection, frame colours, overlay and analytics
/// switches, play speeds and video state. The frame colour says what the tile shows; the mode
/// stored is the one painted. A record without a tile (the tile's backup copy) stores values and
/// paints nothing. GUI thread only.
class CVW_MetaData : public QObject {
  Q_OBJECT

 public:
  CVW_MetaData();
  ~CVW_MetaData() override;
  CVW_MetaData(const CVW_MetaData&) = delete;
  /// Copies the state; the back pointer and the timer stay this record's own.
  CVW_MetaData& operator=(const CVW_MetaData& other);

  CVideoWidget* m_pVideoWidget = nullptr;

  /// Paints `mode`, unless a state that outranks it applies (recording or exporting, digital
  /// zoom, zone mode, playback); `forcing` paints `mode` as asked.
  void SetFrameColorMode(FRAME_COLOR_MODE mode, bool forcing);
  void SetActiveFrameColor(unsigned int rgb);
  void SetBorderFrameColorMode(unsigned int rgb);
  /// Selection: the selected colour and a 4-pixel border, else 2 pixels in the border colour.
  void SetFrameStyleSize(bool selected);
  void SetRecordingFrameMode();

  bool IsSelected() const { return m_bSelected; }
  FRAME_COLOR_MODE GetFrameColorMode() const { return m_frameColorMode; }
  unsigned int GetBorderFrameColorMode() const { return m_nBorderFrameColor; }
  unsigned int GetActiveFrameColor() const { return m_nActiveBorderColor; }
  bool IsGreenBorderTimerActive() const { return m_GreenBorderTimer.isActive(); }
  int GreenBorderTimerInterval() const { return m_GreenBorderTimer.interval(); }

  bool IsConnected() const { return m_bConnected; }
  void SetConnected(bool b) { m_bConnected = b; }
  bool GetShowMotion() const { return m_bShowMotion; }
  void SetShowMotion(bool b) { m_bShowMotion = b; }
  bool GetShowAnalytics() const { return m_bShowAnalytics; }
  void SetShowAnalytics(bool b) { m_bShowAnalytics = b; }
  bool GetShowAnalyticsTracking() const { return m_bShowAnalyticsTracking; }
  void SetShowAnalyticsTracking(bool b) { m_bShowAnalyticsTracking = b; }
  bool GetIFrameOnly() const { return m_bIFrameOnly; }
  void SetIFrameOnly(bool b) { m_bIFrameOnly = b; }
  bool GetCameraViewerState() const { return m_bCameraViewerState; }
  void SetCameraViewerState(bool b) { m_bCameraViewerState = b; }
  int GetPauseLiveVideo() const { return m_bPauseLive; }
  void SetPauseLiveVideo(int b) { m_bPauseLive = b; }
  int IsAudioEnabled() const { return m_bAudioEnabled; }
  void SetAudioEnabled(int b) { m_bAudioEnabled = b; }
  float GetCurPlaySpeed() const { return m_curPlaySpeed; }
  void SetCurPlaySpeed(float s) { m_curPlaySpeed = s; }
  float GetCustomPlaySpeed() const { return m_customPlaySpeed; }
  void SetCustomPlaySpeed(float s) { m_customPlaySpeed = s; }
  /// Signed: the tile's reverse paths keep the direction in it.
  float GetLastPlaySpeed() const { return m_lastPlaySpeed; }
  void SetLastPlaySpeed(float s) { m_lastPlaySpeed = s; }
  float GetLastPlaySpeedAfterIFrameOnlyChg() const { return m_lastPlaySpeedAfterIFrameOnlyChg; }
  void SetLastPlaySpeedAfterIFrameOnlyChg(float s) { m_lastPlaySpeedAfterIFrameOnlyChg = s; }
  TIME_INFO GetLastFrameTimeAfterIFrameOnlyChg() const { return m_lastFrameTimeAfterIFrameOnlyChg; }
  /// Copies the record; null changes nothing.
  void SetLastFrameTimeAfterIFrameOnlyChg(const TIME_INFO* t) {
    if (t != nullptr) m_lastFrameTimeAfterIFrameOnlyChg = *t;
  }
  bool GetPlaybackMode() const { return m_bPlaybackMode; }
  void SetPlaybackMode(bool b) { m_bPlaybackMode = b; }
  bool GetOverlayMode() const { return m_bOverlayMode; }
  void SetOverlayMode(bool b) { m_bOverlayMode = b; }
  bool GetShowMetaDataMode() const { return m_bShowMetaDataMode; }
  void SetShowMetaDataMode(bool b) { m_bShowMetaDataMode = b; }
  int GetScaleImageMode() const { return m_bScaleImage; }
  void SetScaleImageMode(int b) { m_bScaleImage = b; }
  unsigned int GetOverlayState() const { return m_overlayState; }
  void SetOverlayState(unsigned int s) { m_overlayState = s; }
  VIDEO_STATE GetVideoState() const { return m_videoState; }
  void SetVideoState(VIDEO_STATE s) { m_videoState = s; }
  VIDEO_STATE GetNextVideoState() const { return m_nextState; }
  void SetNextVideoState(VIDEO_STATE s) { m_nextState = s; }
  bool GetDestructorFlag() const { return m_bInDestructor; }
  void SetDestructorFlag(bool b) { m_bInDestructor = b; }
  int GetLivePlaybackOffset() const { return m_nLivePlaybackOffset; }
  void SetLivePlaybackOffset(int seconds) { m_nLivePlaybackOffset = seconds; }
  bool GetShowZoiIndicators() const { return m_bShowZoiIndicators; }
  void SetShowZoiIndicators(bool b) { m_bShowZoiIndicators = b; }
  /// The custom play speed becomes the current one.
  void SetAutoPlaySpeed() { m_customPlaySpeed = m_curPlaySpeed; }

 public Q_SLOTS:
  void GreenBorderTimeOut();

 private:
  /// The widget whose palette and frame show the colour: the tile's parent, else the tile.
  QWidget* FrameWidget() const;
  void PaintForeground(unsigned int rgb) const;

  FRAME_COLOR_MODE m_frameColorMode = FRAME_COLOR_MODE_NOT_SELECTED;
  QTimer m_GreenBorderTimer;
  bool m_bSelected = false;
  unsigned int m_nBorderFrameColor = 0xFFFFFF;
  unsigned int m_nActiveBorderColor = 0x00FF00;
  bool m_bConnected = false;
  bool m_bShowMotion = false;
  bool m_bShowAnalytics = false;
  bool m_bShowAnalyticsTracking = true;
  bool m_bIFrameOnly = false;
  bool m_bCameraViewerState = false;
  int m_bPauseLive = 0;
  int m_bAudioEnabled = 1;
  float m_curPlaySpeed = 1.0F;
  float m_customPlaySpeed = 1.0F;
  float m_lastPlaySpeed = 1.0F;
  float m_lastPlaySpeedAfterIFrameOnlyChg = 1.0F;
  TIME_INFO m_lastFrameTimeAfterIFrameOnlyChg{0, 0, 0, 0};
  bool m_bPlaybackMode = false;
  bool m_bOverlayMode = false;
  bool m_bShowMetaDataMode = false;
  int m_bScaleImage = 1;
  unsigned int m_overlayState = 0xFFFFFFFF;
  VIDEO_STATE m_videoState = VIDEO_STATE_UNKNOWN;
  VIDEO_STATE m_nextState = VIDEO_STATE_UNKOWN;
  bool m_bInDestructor = false;
  int m_nLivePlaybackOffset = -1;
  bool m_bShowZoiIndicators = false;
};

#endif
