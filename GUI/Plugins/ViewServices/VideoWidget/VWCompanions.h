// VWCompanions.h: the helpers a tile holds by value: digital zoom, PTZ mouse modes and input,
// workspace stream counts, context menu, recording and export, zones of interest. Each reaches its
// tile through m_pVideoWidget, which the tile sets when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VWCOMPANIONS_H
#define ZT_VIDEOTILE_VWCOMPANIONS_H

#include "VW_DigitalZoom.h"
#include "VW_PTZHandler.h"
#include "VW_PTZMode.h"
#include "VW_WorkspaceHandler.h"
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
