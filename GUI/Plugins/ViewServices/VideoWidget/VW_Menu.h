// VW_Menu.h: a tile's context menu, its dialogs and the console's number entry; the tile sets
// m_pVideoWidget when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_MENU_H
#define ZT_VIDEOTILE_VW_MENU_H

#include <QPoint>
#include <QString>

class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QKeyEvent;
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

#endif
