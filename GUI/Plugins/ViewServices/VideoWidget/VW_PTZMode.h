// VW_PTZMode.h: the PTZ mouse modes of a tile and their submenu. GUI thread.
#ifndef ZT_VIDEOTILE_VW_PTZMODE_H
#define ZT_VIDEOTILE_VW_PTZMODE_H

#include "VideoWidgetTypes.h"

#include <QObject>

class CGuiPositioningCtrlAg;
class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QMouseEvent;
class ZtPopupMenu;

/// How the mouse steers the tile's PTZ camera; the tile sets m_pVideoWidget when it is built.
class CVW_PTZMode : public QObject {
  Q_OBJECT

 public:
  CVW_PTZMode();
  ~CVW_PTZMode() override;
  CVW_PTZMode(const CVW_PTZMode&) = delete;
  CVW_PTZMode& operator=(const CVW_PTZMode&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  PTZ_MODE m_PTZMode = PTZ_CLICK_AND_DRAG;
  bool m_bPTZModeEnabled = false;
  /// The tile's playback control bar; not owned, none until a bar is given.
  CVideoPlaybackControl* m_pVPCtrl = nullptr;

  bool HandleMousePressEvent(QMouseEvent* e, int width, int height, CGuiPositioningCtrlAg* ptz);
  bool HandleMouseMoveEvent(QMouseEvent* e, int width, int height);
  bool HandleMouseReleaseEvent(QMouseEvent* e, COnlineDeviceObj* device, int width, int height,
                               CGuiPositioningCtrlAg* ptz);
  /// True when it set a PTZ cursor.
  bool SetPTZCursor();
  PTZ_MODE GetPTZMode() const { return m_PTZMode; }
  bool IsPTZModeEnabled() const { return m_bPTZModeEnabled; }
  /// The PTZ mode submenu; none until the menu is built.
  ZtPopupMenu* GetPTZMenu();

 public Q_SLOTS:
  void PTZClickAndDragSlot();
  void PTZCenterToMouseSlot();
  void PTZResizeToBoxSlot();
};

#endif
