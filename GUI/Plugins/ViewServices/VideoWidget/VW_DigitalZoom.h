// VW_DigitalZoom.h: the digital zoom of a tile's picture and its picture in picture. GUI thread.
#ifndef ZT_VIDEOTILE_VW_DIGITALZOOM_H
#define ZT_VIDEOTILE_VW_DIGITALZOOM_H

#include "VideoWidgetTypes.h"

#include <QObject>

class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

/// Enlarges part of the tile's picture; the tile sets m_pVideoWidget when it is built.
class CVW_DigitalZoom : public QObject {
  Q_OBJECT

 public:
  CVW_DigitalZoom();
  ~CVW_DigitalZoom() override;
  CVW_DigitalZoom(const CVW_DigitalZoom&) = delete;
  CVW_DigitalZoom& operator=(const CVW_DigitalZoom&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bDigitalZoomMode = false;

  /// Each Handle... answers true when the zoom consumed the event.
  bool HandleEvent(QEvent* e, COnlineDeviceObj* device);
  bool HandleMouseMoveEvent(QMouseEvent* e, COnlineDeviceObj* device);
  bool HandleKeyPressEvent(QKeyEvent* e, COnlineDeviceObj* device);
  bool HandleWheelEvent(QWheelEvent* e, COnlineDeviceObj* device);
  void resizeEventHandler();
  void DestroyPausePixmap();
  void SetPIPVisibility(bool visible);
  void SetupConnections(CVideoPlaybackControl* control);
  void SetDigitalZoomVisibility(bool visible, CVideoPlaybackControl* control);
  void StopStreaming();
  void CleanUp();
  void SwitchToPlayback();

 public Q_SLOTS:
  virtual void DigitalZoomMode();
  virtual void DigitalZoomReset();
  virtual void DigitalZoomIn();
  virtual void DigitalZoomOut();
  virtual void DigitalZoomPanLeft();
  virtual void DigitalZoomPanRight();
  virtual void DigitalZoomPanUp();
  virtual void DigitalZoomPanDown();
};

#endif
