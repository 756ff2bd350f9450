// VW_ZOI.h: the zones of interest of a tile's camera; the tile sets m_pVideoWidget when it is
// built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_ZOI_H
#define ZT_VIDEOTILE_VW_ZOI_H

class CVideoPlaybackControl;
class CVideoWidget;
class CVW_Zone;
class QMouseEvent;

/// The zones of interest of the tile's camera: indicators, magnifier and configuration mode.
class CVW_ZOI {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bZOIMode = false;

  bool mouseReleaseEventHandler(QMouseEvent* e);
  void resizeEventHandler();
  void StopStreaming();
  bool GetZOIMode() const { return m_bZOIMode; }
  void SetZOIZoom(CVW_Zone* zone);
  void ExitZOIMode();
  void SetZoiIndicatorsVisibilty(bool visible);
  void SetZOIIndicatorVisibility(bool visible);
  void SetZOIVisibility(bool visible, CVideoPlaybackControl* control);
};

#endif
