// VideoWidget.h: the interface of the video tile "VSrvVideoWidgetPlugin" as the main view calls it:
// device and stream, playback, recording, digital zoom, frame colours and overlays.
#ifndef ZT_GUIENGINE_VIDEOWIDGET_H
#define ZT_GUIENGINE_VIDEOWIDGET_H

#include "System/MediaEnums.h"
#include "System/ZtMediaWidget.h"

#include <QString>

class StreamParameters;

/// Frame colour of a tile, by what it shows.
enum FRAME_COLOR_MODE {
  FRAME_COLOR_MODE_NOT_SELECTED = 0,
  FRAME_COLOR_MODE_SELECTED = 1,
  FRAME_COLOR_MODE_RECORDING = 2,
  FRAME_COLOR_MODE_PLAYBACK = 3,
  FRAME_COLOR_MODE_PTZ = 4,
  FRAME_COLOR_MODE_DIGITAL_ZOOM = 5,
  FRAME_COLOR_MODE_ZOI = 6
};

/// Play state of a tile's video.
enum VIDEO_STATE {
  VIDEO_STATE_UNKNOWN = 0,
  VIDEO_STATE_PAUSED = 1,
  VIDEO_STATE_EXP_PAUSED = 2,
  VIDEO_STATE_PLAYING = 3,
  VIDEO_STATE_STOPPED = 4,
  VIDEO_STATE_REVERSE = 5,
  VIDEO_STATE_FASTFWD = 6,
  VIDEO_STATE_FRAMEREV = 7,
  VIDEO_STATE_FRAMEFWD = 8,
  VIDEO_STATE_UNKOWN = 9
};

/// A video tile: it connects, plays and renders the device it is given itself; the main view only
/// chooses the device and the frame. GUI thread. The defaults here are those of a tile without a
/// stream: nothing to play, no zoom, no information.
class CVideoWidget : public IZtMediaWidget {
 public:
  using IZtMediaWidget::IZtMediaWidget;

  /// The parameters of the tile's device (a new reference), or none.
  virtual StreamParameters* GetStreamParams() { return nullptr; }
  /// Resolution, bit rate and the like of the current stream; empty without one.
  virtual QString GetVideoInfo() { return QString(); }

  virtual bool GetPlaybackMode() { return false; }
  virtual void Play(float /*speed*/) {}
  virtual void Pause(bool /*bGoToPlayback*/) {}
  virtual void Reverse(float /*speed*/) {}
  virtual void FrameFwd() {}
  virtual void FrameRev() {}
  virtual void PlayFaster() {}
  virtual void PlaySlower() {}
  virtual void UserSeek(int /*hourOffset*/, int /*minOffset*/) {}
  virtual void SeekAndPlay(QString* /*startTime*/) {}
  virtual void SeekNextEvent() {}
  virtual void SeekPreviousEvent() {}
  virtual void SetAutoPlaySpeed() {}

  virtual void record(bool /*bOn*/) {}
  virtual bool StartManualRecord() { return false; }
  virtual void StopManualRecord() {}
  virtual VIDEO_STATE GetVideoState() { return VIDEO_STATE_UNKNOWN; }
  virtual bool IsAudioConnecting() { return false; }

  virtual bool CanDigitalZoom() { return false; }
  virtual bool GetDigitalZoomMode() { return false; }
  /// Toggles the digital zoom.
  virtual void DigitalZoomMode() {}
  virtual void DigitalZoomIn() {}
  virtual void DigitalZoomOut() {}
  virtual void DigitalZoomPanLeft() {}
  virtual void DigitalZoomPanRight() {}
  virtual void DigitalZoomPanUp() {}
  virtual void DigitalZoomPanDown() {}
  /// Ends the zoom, also when not zoomed.
  virtual void DigitalZoomReset() {}

  virtual void SetFrameStyleSize(bool /*bSelected*/) {}
  virtual void SetFrameColorMode(FRAME_COLOR_MODE mode, bool /*bForcing*/) { m_frameColorMode = mode; }
  virtual FRAME_COLOR_MODE GetFrameColorMode() { return m_frameColorMode; }
  virtual void SetBorderFrameColorMode(unsigned int colour) { m_borderColour = colour; }
  virtual unsigned int GetBorderFrameColorMode() { return m_borderColour; }
  virtual void SetActiveFrameColor(unsigned int colour) { m_activeColour = colour; }
  virtual unsigned int GetActiveFrameColor() { return m_activeColour; }
  virtual void SetAsFocusVideo(bool bSelected) {
    m_frameColorMode = bSelected ? FRAME_COLOR_MODE_PTZ : FRAME_COLOR_MODE_SELECTED;
  }
  virtual bool GetShowMotion() { return false; }
  virtual void SetShowAnalytics(bool /*bShow*/) {}
  /// Redraws the overlay texts.
  virtual void SetOverlay() {}
  /// Adds the zones-of-interest items to the tile's menu; true when it added any.
  virtual bool AddZOIContextMenu() { return false; }
  /// Adds the thermal polarity submenu.
  virtual void AddPolarityContextMenu() {}
  /// Opens the device settings.
  virtual void ModifyDeviceSettings() {}
  /// Hands the parameter to the named media object of the tile's player; nothing without a stream.
  virtual void SetMediaObjectParam(MEDIA::MEDIA_TYPE /*type*/, const char* /*mediaObjectName*/,
                                   QString /*paramName*/, QString /*paramValue*/,
                                   int /*bPauseStreamRequired*/) {}

 private:
  FRAME_COLOR_MODE m_frameColorMode = FRAME_COLOR_MODE_NOT_SELECTED;
  unsigned int m_borderColour = 0xFFFFFF;
  unsigned int m_activeColour = 0x00FF00;
};

#endif
