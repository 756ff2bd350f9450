// VWCompanions.h: the helpers a tile holds by value: digital zoom, PTZ mouse modes and input,
// workspace stream counts, context menu, recording and export, zones of interest. Each reaches its
// tile through m_pVideoWidget, which the tile sets when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VWCOMPANIONS_H
#define ZT_VIDEOTILE_VWCOMPANIONS_H

#include "VideoWidgetTypes.h"

#include <QPoint>
#include <QString>

class CGuiPositioningCtrlAg;
class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class CVW_Zone;
class QEvent;
class QFocusEvent;
class QImage;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class ZtPopupMenu;

/// The digital zoom of a tile's picture and its picture in picture.
class CVW_DigitalZoom {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bDigitalZoomMode = false;

  /// Each Handle... answers true when the zoom consumed the event.
  bool HandleEvent(QEvent* e, COnlineDeviceObj* device);
  bool HandleMouseMoveEvent(QMouseEvent* e, COnlineDeviceObj* device);
  bool HandleKeyPressEvent(QKeyEvent* e, COnlineDeviceObj* device);
  void resizeEventHandler();
  void DestroyPausePixmap();
  void DigitalZoomMode();
  void DigitalZoomReset();
  void DigitalZoomIn();
  void DigitalZoomOut();
  void DigitalZoomPanLeft();
  void DigitalZoomPanRight();
  void DigitalZoomPanUp();
  void DigitalZoomPanDown();
  void SetPIPVisibility(bool visible);
  void SetDigitalZoomVisibility(bool visible, CVideoPlaybackControl* control);
  void StopStreaming();
  void CleanUp();
};

/// The PTZ mouse modes: clicking or dragging steers the camera.
class CVW_PTZMode {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  PTZ_MODE m_PTZMode = PTZ_MODE_NONE;

  bool HandleMousePressEvent(QMouseEvent* e, int width, int height, CGuiPositioningCtrlAg* ptz);
  bool HandleMouseMoveEvent(QMouseEvent* e, int width, int height);
  bool HandleMouseReleaseEvent(QMouseEvent* e, COnlineDeviceObj* device, int width, int height,
                               CGuiPositioningCtrlAg* ptz);
  /// True when it set a PTZ cursor.
  bool SetPTZCursor();
  bool IsPTZModeEnabled() const { return m_PTZMode != PTZ_MODE_NONE; }
  /// The PTZ mode submenu; none until the menu is built.
  ZtPopupMenu* GetPTZMenu();
};

/// The PTZ camera input of a tile: its positioning and lens agents, keys, wheel and mouse.
class CVW_PTZHandler {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  CGuiPositioningCtrlAg* m_PositioningCtrl = nullptr;

  void InitVideoWidgetPTZFlag(COnlineDeviceObj* device);
  void InitPTZHandler();
  /// Gets the positioning and lens agents of a PTZ camera.
  bool InitAgents(COnlineDeviceObj* device);
  void ReleaseAgents();
  bool mousePressEventHandler(QMouseEvent* e);
  bool keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  bool wheelEventHandler(QWheelEvent* e, COnlineDeviceObj* device);
  void focusOutEventHandler(QFocusEvent* e);
  void SetPanTiltFromScreen(int x, int y, COnlineDeviceObj* device);
  void StopPTZ();
  void Iris(int value, COnlineDeviceObj* device);
  void Focus(int value, COnlineDeviceObj* device);
  void SetCameraAutoIris(bool on, COnlineDeviceObj* device);
  void SetCameraAutoFocus(bool on, COnlineDeviceObj* device);
  /// Offers an event to the PTZ input first; true when consumed.
  bool HandleEvent(QEvent* e);
};

/// The workspace's count of live and recorded streams, as the tile sees it.
class CVW_WorkspaceHandler {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;

  int GetStreamCount(STREAM_TYPE type);
  /// True when another stream of `type` would pass the workspace's limit.
  bool HitMaxStreamCount(STREAM_TYPE type);
  void IncStreamCount(STREAM_TYPE type);
  void DecStreamCount(STREAM_TYPE type);
  void AddContextMenus(ZtPopupMenu* menu);
  void ExitExtendedViewSlot();
};

/// The tile's context menu, its dialogs and the console's number entry.
class CVW_Menu {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  /// What the operator typed on the console's keypad so far.
  QString m_strKBDInput;

  bool LMX_keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  void AddContextMenu(QPoint globalPos, COnlineDeviceObj* device, CVideoPlaybackControl* control);
  void AddPolarityContextMenu(ZtPopupMenu* menu);
  bool AddZOIContextMenu();
  bool InitAgents(COnlineDeviceObj* device);
  void ReleaseAgents();
  void ReleaseDevice();
  void GoToLiveSlot();
  void ModifyDeviceSettings();
  void JumpToRecordedSlot();
  void DisplayCameraNumberSlot();
};

/// Manual recording, export and snapshots of a tile.
class CVW_Export {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bRecordingOn = false;
  bool m_bExporting = false;

  bool GetRecordingFlag() const { return m_bRecordingOn; }
  bool GetExportingFlag() const { return m_bExporting; }
  void StopExport(bool bForce);
  void ReleaseDevice();
  void record(bool bOn);
  bool StartManualRecord();
  void StopManualRecord();
  bool StartRecord();
  bool StopRecord();
  void DrawTextOnSnapshot(QImage* image);
  /// Offers an event to the export first; true when consumed.
  bool HandleEvent(QEvent* e);
};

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
