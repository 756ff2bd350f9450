// VideoTile.h: what the main view, the view services, the services and the console device's services
// ask of a video tile "VSrvVideoWidgetPlugin", and the values they pass it.
#ifndef ZT_GUIENGINE_VIDEOTILE_H
#define ZT_GUIENGINE_VIDEOTILE_H

#include "System/AVPlayer.h"
#include "System/MotionGrid.h"

#include <QDateTime>
#include <QRect>
#include <QString>

class COnlineDeviceObj;
class CZtTime;
class IZtMediaWidget;
class StreamParameters;

/// The frame colour of a tile, by what it shows.
enum FRAME_COLOR_MODE {
  FRAME_COLOR_MODE_NOT_SELECTED = 0,
  FRAME_COLOR_MODE_SELECTED = 1,
  FRAME_COLOR_MODE_RECORDING = 2,
  FRAME_COLOR_MODE_PLAYBACK = 3,
  FRAME_COLOR_MODE_PTZ = 4,
  FRAME_COLOR_MODE_DIGITAL_ZOOM = 5,
  FRAME_COLOR_MODE_ZOI = 6
};

/// The play state of a tile's video. Both spellings of "unknown" are stored values: 0 is the state
/// of a new record, 9 the "no next state" mark.
enum VIDEO_STATE {
  VIDEO_STATE_UNKNOWN = 0,
  VIDEO_STATE_PAUSED = 1,
  VIDEO_STATE_EXP_PAUSED = 2,  ///< paused by the operator
  VIDEO_STATE_PLAYING = 3,
  VIDEO_STATE_STOPPED = 4,
  VIDEO_STATE_REVERSE = 5,
  VIDEO_STATE_FASTFWD = 6,
  VIDEO_STATE_FRAMEREV = 7,
  VIDEO_STATE_FRAMEFWD = 8,
  VIDEO_STATE_UNKOWN = 9
};

/// What saving a snapshot or still came to.
enum SNAPSHOT_STATUS {
  SNAPSHOT_SAVED = 1,
  SNAPSHOT_UNKNOWN_ERROR = 0,
  SNAPSHOT_ERROR_WRITING_TO_DEVICE = -1,
  SNAPSHOT_NO_OUTPUT_DEVICE = -2,
  SNAPSHOT_NO_SOURCE_DEVICE = -3,
  SNAPSHOT_IMAGE_NOT_ACCESSIBLE = -4,
  SNAPSHOT_OUTPUT_DEVICE_FULL = -5
};

/// The shape the motion overlay draws its regions with.
enum OVERLAY_SHAPES { OVERLAY_SHAPE_BOX = 0, OVERLAY_SHAPE_ELLIPSE = 1 };

/// The motion grid drawn over the video while motion regions are configured (the motion editor's
/// working grid).
struct CMotionDeviceOverlay {
  int m_bDoOverlay = 0;
  CMotionGrid m_motionGrid;
  int m_bDrawRect = 0;
  QRect m_rubberBandRect;
  OVERLAY_SHAPES m_nOverlayShape = OVERLAY_SHAPE_BOX;
};

/// The tile's own operations other modules call, beside those of the media widget it is. The device
/// operations a tile shares with every media widget are here as well, so that a caller handed the
/// tile alone can bind and release its device. The GUI thread calls them, except the stream
/// parameters, the frame time, the audio wait and the still, which the console device's services and
/// the quick export's snapshot thread also ask from their own threads.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the tile's own class, which stays in its
/// plug-in. The tile derives from it beside its media widget base; reach it with AsVideoTile.
class IVideoTile {
 public:
  virtual ~IVideoTile() = default;

  /// The media widget the tile is, for what every media widget offers (its overlays, its place on
  /// the board, the widget itself).
  virtual IZtMediaWidget* MediaWidget() = 0;

  // The device, as every media widget keeps it.
  virtual COnlineDeviceObj* GetDevice() = 0;
  virtual void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) = 0;
  virtual bool InitDevice(bool bForce) = 0;
  virtual bool ReleaseDevice(bool bForce) = 0;
  virtual bool RestartDevice() = 0;
  virtual void Highlight(bool bBorder) = 0;
  virtual void AudioDeviceChanged(COnlineDeviceObj* device) = 0;
  virtual void SetCanBeCurrentMediaWidget(int bCanBe) = 0;
  virtual void SetShowMotion(bool bShow) = 0;
  /// The tile's own show, hide and drop switch, which keep its render surface and bars with it.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setAcceptDrops(bool bAccept) = 0;

  // The stream.
  virtual bool IsConnected() = 0;
  /// The bound device's current stream parameters, none without a device.
  virtual StreamParameters* GetStreamParams() = 0;
  virtual void InitStreamPreferences(bool bHighResolution, bool bIFrameOnly, int nFrameRate) = 0;
  virtual QString GetVideoInfo() = 0;
  virtual COnlineDeviceObj* GetAudioDevice() = 0;
  /// Waits while the audio connects; 0 once connected, 400 when it was still connecting.
  virtual int WaitForAudioToConnect(int milliseconds) = 0;
  virtual bool IsAudioConnecting() = 0;
  virtual void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName, QString paramName,
                                   QString paramValue, int bPauseStreamRequired) = 0;
  /// The video pipeline's controller with one reference for the caller; null without a stream.
  virtual IAVVideoMediaController* GetAVVideoMediaController() = 0;

  // Recording, marks and stills.
  virtual bool StartRecord() = 0;
  virtual bool StopRecord() = 0;
  virtual bool StartManualRecord() = 0;
  virtual void StopManualRecord() = 0;
  virtual void record(bool bOn) = 0;
  virtual bool MarkVideo() = 0;
  virtual bool MarkVideo(const QDateTime& frameTime) = 0;
  virtual SNAPSHOT_STATUS CaptureStill() = 0;
  virtual bool GetRenderFrameTime(QDateTime& frameTime) = 0;
  virtual bool GetRenderFrameTime(CZtTime& frameTime) = 0;

  // Playback.
  virtual bool GetPlaybackMode() = 0;
  virtual VIDEO_STATE GetVideoState() = 0;
  virtual void Play(float speed) = 0;
  virtual void Reverse(float speed) = 0;
  virtual void PlayFaster() = 0;
  virtual void PlaySlower() = 0;
  virtual void Pause(bool bGoToPlayback) = 0;
  virtual void Pause() = 0;
  virtual void FrameFwd() = 0;
  virtual void FrameRev() = 0;
  virtual void SeekPreviousEvent() = 0;
  virtual void SeekNextEvent() = 0;
  virtual void UserSeek(int hourOffset, int minOffset) = 0;
  virtual void SeekAndPlay(QString* startTime) = 0;
  virtual void SetAutoPlaySpeed() = 0;

  // What the tile shows over and around the picture.
  virtual void SetAsFocusVideo(bool bFocus) = 0;
  virtual void SetOverlay() = 0;
  virtual void SetScaleImage(int bScale) = 0;
  virtual void SetShowOverlays(bool bShow) = 0;
  virtual bool GetShowMotion() = 0;
  virtual bool GetShowAnalytics() = 0;
  virtual void SetShowAnalytics(bool bShow) = 0;
  virtual void SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) = 0;
  virtual void SetFrameStyleSize(bool bSelected) = 0;
  virtual FRAME_COLOR_MODE GetFrameColorMode() = 0;
  virtual void SetFrameColorMode(FRAME_COLOR_MODE mode, bool bForcing) = 0;
  virtual unsigned int GetBorderFrameColorMode() = 0;
  virtual void SetBorderFrameColorMode(unsigned int rgb) = 0;
  virtual unsigned int GetActiveFrameColor() = 0;
  virtual void SetActiveFrameColor(unsigned int rgb) = 0;
  virtual void SetVideoCtrlVisibility(bool bVisible) = 0;
  virtual void SetCameraViewerState(int bState) = 0;
  virtual bool AddZOIContextMenu() = 0;
  virtual void AddPolarityContextMenu() = 0;
  virtual void ModifyDeviceSettings() = 0;

  // The lens of the tile's camera.
  virtual void SetCameraFocus(int value) = 0;
  virtual void SetCameraIris(int value) = 0;
  virtual void SetCameraAutoFocus(bool bOn) = 0;
  virtual void SetCameraAutoIris(bool bOn) = 0;

  // The digital zoom.
  virtual bool CanDigitalZoom() = 0;
  virtual bool GetDigitalZoomMode() = 0;
  virtual void DigitalZoomMode() = 0;
  virtual void DigitalZoomPanLeft() = 0;
  virtual void DigitalZoomPanRight() = 0;
  virtual void DigitalZoomPanUp() = 0;
  virtual void DigitalZoomPanDown() = 0;
  virtual void DigitalZoomIn() = 0;
  virtual void DigitalZoomOut() = 0;
  virtual void DigitalZoomReset() = 0;
};

/// `object` (a media widget the data store or the main view handed out, a plug-in the factory made
/// by the tile's name, a menu's parent) as a video tile, found by dynamic_cast (the interface's type
/// information is each module's own copy, compared by name). Null for null and for anything that is
/// not a tile, which callers take as no tile.
template <class T>
IVideoTile* AsVideoTile(T* object) {
  return dynamic_cast<IVideoTile*>(object);
}

#endif
