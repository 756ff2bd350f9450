// VW_Menu.h: a tile's context menu, its dialogs and the console's number entry; the tile sets
// m_pVideoWidget when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_MENU_H
#define ZT_VIDEOTILE_VW_MENU_H

#include <QDateTime>
#include <QPoint>
#include <QString>

class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QKeyEvent;
class StreamCatalog;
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
  /// Puts the live video of the camera numbered `nCameraNumber` into the tile (not the camera it
  /// shows already, and only with the live right); true when the tile then has a device.
  bool DisplayCameraNumber(int nCameraNumber);
  /// Binds the tile to a copy of the camera's recorder whose session plays the camera's recording
  /// from `startTime` (the installation's local wall time); true when bound. The operator is told
  /// of an unknown number and a missing playback right; the other failures are logged.
  bool JumpToRecording(int nCameraNumber, QDateTime startTime);
  /// The recorder's recordings of the camera in the minute from `strStartTime` (ISO text, UTC), with
  /// one reference for the caller; null when the recorder cannot be asked.
  StreamCatalog* QueryNVR(COnlineDeviceObj* pNVRDevice, QString strCameraUID, QString strStartTime);
};

#endif
