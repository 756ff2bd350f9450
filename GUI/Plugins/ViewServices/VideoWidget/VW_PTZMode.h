// VW_PTZMode.h: the PTZ mouse modes of a tile and their submenu. GUI thread.
#ifndef ZT_VIDEOTILE_VW_PTZMODE_H
#define ZT_VIDEOTILE_VW_PTZMODE_H

#include "VideoWidgetTypes.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class IGuiPositioningCtrlAg;
class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QActionGroup;
class QEvent;
class QLabel;
class QMouseEvent;
class ZtPopupMenu;

/// How the mouse steers the tile's PTZ camera: click and drag drives the velocity (the PTZ input
/// handler does that), click to centre and resize to box send the positioning agent's view object
/// from here. Keeps the "PTZ mode" submenu, the bar's mode buttons and the tile's cursor in step
/// with the mode. Without a positioning agent the gestures send nothing; without a bar that offers
/// PTZ mode buttons there is no submenu and the mode stays click and drag. The tile sets
/// m_pVideoWidget when it is built; the submenu, its actions and the rubber band are the tile's
/// children.
class CVW_PTZMode : public QObject {
  Q_OBJECT

 public:
  CVW_PTZMode();
  ~CVW_PTZMode() override;
  CVW_PTZMode(const CVW_PTZMode&) = delete;
  CVW_PTZMode& operator=(const CVW_PTZMode&) = delete;

  bool eventFilter(QObject* watched, QEvent* e) override;

  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bHasAccess = false;
  PTZ_MODE m_PTZMode = PTZ_CLICK_AND_DRAG;
  /// Where the left button went down, in tile coordinates; (0, 0) when no press is kept.
  QPoint m_previousMousePressPos;
  /// The last box that fitted the tile, in tile coordinates; null while there is none.
  QRect m_previousPTZBox;
  ZtPopupMenu* m_pPTZModeContextMenu = nullptr;
  QActionGroup* m_pPTZModeActionGroup = nullptr;
  bool m_bPTZModeEnabled = false;
  /// The tile's playback control bar; not owned, none until a bar is given.
  CVideoPlaybackControl* m_pVPCtrl = nullptr;
  /// The rubber band of resize to box, made on first use.
  QLabel* m_pZoomBox = nullptr;
  QString m_strPTZModeTr;
  QString m_strPTZClickDragTr;
  QString m_strPTZClickCenterTr;
  QString m_strPTZResizeBoxTr;

  // The translation keys of the submenu's title and its three entries.
  static const char* const m_strPTZMode;
  static const char* const m_strPTZClickDrag;
  static const char* const m_strPTZClickCenter;
  static const char* const m_strPTZResizeBox;

  /// A left press of `width` x `height` tile: click to centre sends at once, the other modes keep
  /// the point. Always true.
  bool HandleMousePressEvent(QMouseEvent* e, int width, int height, IGuiPositioningCtrlAg* ptz);
  /// Resize to box: draws the box of the tile's aspect ratio around the press point; a box that
  /// would leave the tile keeps the last one that fitted.
  bool HandleMouseMoveEvent(QMouseEvent* e, int width, int height);
  /// Resize to box: centres the camera on the box and zooms so that it fills the tile. False when
  /// the gesture did not apply (another mode, no device, no press kept, no movement). Forgets the
  /// press and the box in every case.
  bool HandleMouseReleaseEvent(QMouseEvent* e, COnlineDeviceObj* device, int width, int height,
                               IGuiPositioningCtrlAg* ptz);
  /// True when it set a PTZ cursor.
  bool SetPTZCursor();
  PTZ_MODE GetPTZMode() const { return m_PTZMode; }
  bool IsPTZModeEnabled() const { return m_bPTZModeEnabled; }
  /// The PTZ mode submenu; none until the menu is built.
  ZtPopupMenu* GetPTZMenu();
  /// Builds the submenu anew, in click and drag.
  void InitPTZModeContextMenu();
  /// Checks the submenu's entry of the current mode, building the submenu when there is none.
  void CheckPTZModeAction();
  /// Places and shows the rubber band over `box` (tile coordinates).
  void SetZoomBoxLocation(QRect box);

 public Q_SLOTS:
  void PTZClickAndDragSlot();
  void PTZCenterToMouseSlot();
  void PTZResizeToBoxSlot();

 private:
  void SelectMode(PTZ_MODE mode);
  void ResetTileCursor();
  void ForgetGesture();
};

#endif
