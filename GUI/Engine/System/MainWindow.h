// MainWindow.h: what the other plug-ins and the console's device services ask of the main view
// "MainWindow": streaming onto tiles, the toolbar's presses, the boards' channels, layouts and
// configurations, and the remote-UI commands.
#ifndef ZT_GUIENGINE_MAINWINDOW_H
#define ZT_GUIENGINE_MAINWINDOW_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class CRemoteUIMonitorConfig;
class CRemoteUiMonitor;
class CUIDevice;
class CWorkspaceData;
class IVideoTile;
class IZtMediaWidget;
class MonitorChannelConfig;
class MonitorConfig;
class QWidget;
template <class T>
class ZtPtrList;
enum ZT_REMOTEUI_RESULT : int;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_MAIN_WINDOW_PLUGIN = "MainWindow";

/// The main view as the other deliverables call it. The view derives from it beside its plug-in
/// base; reach it with AsMainWindow. It has no out-of-line function and no base, so every caller
/// has its type information and the sanitizers' type check follows the calls without the view's own
/// class, which stays in its plug-in.
///
/// GUI thread, except PostUpnpEvent and the getters the console's device services call from the
/// UPnP threads. Operations that name a board, tile or the wall answer none or false before the
/// view is loaded; boards are 0 and 1.
class IDUIMainWindow {
 public:
  virtual ~IDUIMainWindow() = default;

  // The wall and the modes.
  /// The current board into `*pBoardNum`; false when there is none.
  virtual bool GetBoardNumber(int* pBoardNum) = 0;
  /// Reads the monitor wall again from the saved configuration.
  virtual bool LoadMonitorWall() = 0;
  /// Reads the layout sequences and the boards' modes again.
  virtual void ReloadModes() = 0;

  // Streaming.
  /// Shows `pDevice` on `pVW`, or on the current tile when null.
  virtual bool StartStreaming(COnlineDeviceObj* pDevice, bool bSetTrigger, bool bRemote, IVideoTile* pVW) = 0;
  /// Shows the devices of `deviceList` on the tiles from `pVW` on; the list stays the caller's.
  virtual void StartStreaming(IZtMediaWidget* pVW, ZtPtrList<CUIDevice>* deviceList) = 0;
  /// Stops `pVW`, or the current tile when null.
  virtual bool StopStreaming(IVideoTile* pVW) = 0;

  // The toolbar's and the keys' presses.
  virtual bool SetVideoControlMode(bool bOn, bool bForce) = 0;
  virtual bool PlayButtonPressed() = 0;
  virtual bool PauseButtonPressed() = 0;
  virtual bool LiveButtonPressed() = 0;
  virtual bool RecordButtonPressed(bool bRecord) = 0;
  virtual bool CameraButtonPressed() = 0;
  /// A number typed on the pad, with the key that ended it.
  virtual void HandleNumberAndKey(int number, int scriptKey, bool bVolume) = 0;

  // The status bar.
  virtual void updateStatusMsg(QString& msg, int option) = 0;
  virtual void killStatusBar() = 0;

  // The remote-UI commands and the boards' state.
  /// Off the GUI thread, returns once the GUI thread handled the event or the bounded wait ran out;
  /// from the GUI thread, at once. Qt owns the event afterwards.
  virtual ZT_REMOTEUI_RESULT PostUpnpEvent(CRemoteUiMonitor* pEvent) = 0;
  virtual bool GetActiveChannel(int boardNum, int& nChannel) = 0;
  virtual bool SetActiveChannel(int boardNum, int nChannel, bool bFocus, bool bRemote) = 0;
  virtual bool GetActiveBorderColor(RK_UINT32& colour) = 0;
  virtual int GetChannelCount(int boardNum) = 0;
  virtual bool GetMonitorLayout(int boardNum, int& nLayout) = 0;
  virtual bool SetMonitorLayout(int boardNum, int nLayout, bool bRemote) = 0;
  /// Fills `config` from the board's configuration.
  virtual bool GetMonitorConfiguration(int boardNum, MonitorConfig* config) = 0;
  /// Applies and saves `config`, and takes the caller's reference of it over.
  virtual bool SetMonitorConfiguration(int boardNum, MonitorConfig* config) = 0;
  virtual bool GetChannelConfiguration(int boardNum, MonitorChannelConfig* config) = 0;
  /// Stores the channel settings of the board, applies and saves them; with `bRelease` the record's
  /// reference is given back.
  virtual bool SetRemoteUIMonitorConfiguration(int boardNum, MonitorChannelConfig* config, bool bRelease) = 0;
  /// The overlay and colour record of board 0 or 1, the view's own; null for any other board.
  virtual CRemoteUIMonitorConfig* GetRemoteUIMonitorConfig(int boardNum) = 0;
  virtual bool GetVolume(int& nVolume) = 0;
  virtual bool IsWaitForSessionId() = 0;
  virtual bool IsDebugRemoteAll() = 0;

  // The tiles.
  /// The workspace record of the board `tile` is on; null for a tile of no board.
  virtual CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) = 0;
  virtual IZtMediaWidget* GetMediaWidget(int board, int channel) = 0;
  virtual IVideoTile* GetVideoWidget(int board, int channel) = 0;
};

/// The plug-in the factory handed out for STR_MAIN_WINDOW_PLUGIN as the main view, found by
/// dynamic_cast (the interface's type information is each module's own copy, compared by name). Null
/// for none and for a plug-in under that name that is not the main view, which callers give back and
/// take as missing.
inline IDUIMainWindow* AsMainWindow(IZtPlugin* plugin) { return dynamic_cast<IDUIMainWindow*>(plugin); }

#endif
