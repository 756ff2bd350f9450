// VW_Menu.h: a tile's context menu, its dialogs and the console's number entry; the tile sets
// m_pVideoWidget when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_MENU_H
#define ZT_VIDEOTILE_VW_MENU_H

#include "System/Utility.h"

#include <QObject>
#include <QDateTime>
#include <QPoint>
#include <QString>

class COnlineDeviceObj;
class IGuiMenuCtrlAg;
class IZtPlugin;
class CVideoPlaybackControl;
class CVideoWidget;
class QKeyEvent;
class StreamCatalog;
class ZtPopupMenu;

/// The tile's context menu, its dialogs and the console's number entry. The right-click menu is
/// made on first use as a child of the tile widget and reused (emptied) for every later click; the
/// tile deletes it. The menu-control agent is held from InitAgents to ReleaseAgents, which the tile
/// calls before it goes. Every operation that reads the tile's device holds the tile's device mutex.
class CVW_Menu : public QObject {
  Q_OBJECT

 public:
  CVW_Menu();
  ~CVW_Menu() override;
  CVW_Menu(const CVW_Menu&) = delete;
  CVW_Menu& operator=(const CVW_Menu&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  /// The camera's own on-screen menu, the agent of m_pMenuPlugin, which holds one reference while
  /// bound.
  IGuiMenuCtrlAg* m_menuControl = nullptr;
  IZtPlugin* m_pMenuPlugin = nullptr;
  /// What the operator typed on the console's keypad so far.
  QString m_strKBDInput;
  /// The thermal palette (0, 1 or 2) the iris and focus keys chose last.
  int m_nPolarity = 0;
  /// The right-click menu; none until the first right click.
  ZtPopupMenu* m_pVWContextMenu = nullptr;
  /// The console model the program runs on.
  UI_DEVICE_MODEL deviceModel;
  QString m_strGoToLiveTr;
  QString m_strDisplayCameraNumErTr;
  QString m_strNoRecordPermErTr;

  // The translation keys.
  static const char* const m_strGoToLive;
  static const char* const m_strDisplayCameraNumEr;
  static const char* const m_strNoRecordPermEr;
  /// The object name of the right-click menu.
  static const char* const kContextMenuName;

  /// A digit key tells the main window the digit first (numberPressed); the console model's key
  /// table runs after it, on the tile. True when the main window was told.
  bool LMX_keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  /// Tells the main window that the digit `numEntered` was typed; false without a main window.
  bool numberPressed(int numEntered);
  /// Builds the right-click menu at the global position `globalPos` and pops it up; no menu at all
  /// when nothing would be in it.
  void AddContextMenu(QPoint globalPos, COnlineDeviceObj* device, CVideoPlaybackControl* control);
  /// The go-to-live entry, for a recording or a live picture the operator paused, when the user
  /// may connect to the camera; `bAddedCM` becomes true when it was added.
  void AddPlaybackMenus(COnlineDeviceObj* device, bool& bAddedCM);
  /// Appends `menu` as the polarity submenu; nothing for none or before the first right click.
  void AddPolarityContextMenu(ZtPopupMenu* menu);
  bool AddZOIContextMenu();
  /// Binds the menu-control agent of `device` (none without a device or when the factory gives
  /// none, or a plug-in under its name that is not that agent, which is given back); whether an
  /// agent is bound.
  bool InitAgents(COnlineDeviceObj* device);
  void ReleaseAgents();
  /// Hides the right-click menu.
  void ReleaseDevice();
  /// Opens the settings of the device behind the tile: the camera of a recording, else the tile's
  /// device, as the online list has it.
  void ModifyDeviceSettings();
  /// The online device whose settings ModifyDeviceSettings opens; none when it is not online.
  COnlineDeviceObj* DeviceForSettings();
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

 public Q_SLOTS:
  /// The menu closed: the main widget takes the keyboard again.
  void PopupHiding();
  /// Shows the live video of the camera the tile's stream comes from; with that camera no longer
  /// online the tile is left without a device.
  void GoToLiveSlot();

 private:
  /// The UDN of the camera the tile shows: the source of a recording's stream, else the device's.
  static QString CameraUdn(COnlineDeviceObj* device);
};

#endif
