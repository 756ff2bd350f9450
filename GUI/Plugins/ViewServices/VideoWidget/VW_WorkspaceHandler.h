// VW_WorkspaceHandler.h: a tile's link to the media workspace that lays it out. GUI thread.
#ifndef ZT_VIDEOTILE_VW_WORKSPACEHANDLER_H
#define ZT_VIDEOTILE_VW_WORKSPACEHANDLER_H

#include "VideoWidgetTypes.h"

#include <QObject>
#include <QString>

class COnlineDeviceObj;
class CVideoWidget;
class ZtPopupMenu;

/// Full screen and back, the workspace entries of the tile's context menu and the workspace's
/// stream counts; the tile sets m_pVideoWidget when it is built. Each call gets the workspace
/// plug-in "MediaWorkspace" from the factory and gives it back before it returns. Without the
/// plug-in, or without the tile's workspace record, nothing happens (counts 0, flags false); an
/// exception of the workspace is logged and the call answers that same default, except in
/// IncStreamCount and DecStreamCount, which let it pass to their caller.
class CVW_WorkspaceHandler : public QObject {
  Q_OBJECT

 public:
  CVW_WorkspaceHandler();
  ~CVW_WorkspaceHandler() override;
  CVW_WorkspaceHandler(const CVW_WorkspaceHandler&) = delete;
  CVW_WorkspaceHandler& operator=(const CVW_WorkspaceHandler&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  QString m_strNextWorkspaceTr;
  QString m_strPrevWorkspaceTr;
  QString m_strExitExtendedViewTr;

  // The translation keys of the menu entries.
  static const char* const m_strNextWorkspace;
  static const char* const m_strPrevWorkspace;
  static const char* const m_strExitExtendedView;
  /// The class of the window that holds a workspace tab torn off the main window.
  static const char* const kTearOffTabParentClass;

  /// Shows the tile alone, or, when it is alone already, the layout it came from (if one is kept).
  /// Only for a device and a tile that may become the current tile.
  void ShowFullScreen(COnlineDeviceObj* device);
  /// The exit entry (and for a docked tab the workspace moves) while the tile's window is full
  /// screen; false, with nothing added, otherwise.
  bool AddContextMenus(ZtPopupMenu* menu);
  /// The next and previous workspace entries, when at least two workspaces are docked.
  void AddMoveToWorkspaceMenus(ZtPopupMenu* menu);
  /// The torn-off tab window that holds the tile, or null.
  QObject* GetVideoWidgetTearOffTabParent();

 public Q_SLOTS:
  void MoveToNextWorkspace();
  void MoveToPreviousWorkspace();
  /// True when the workspace left its extended view, or when the tile sits in a torn-off window
  /// that is full screen.
  bool ExitExtendedViewSlot();
  /// True when the workspace's limit of `type` streams is reached.
  virtual bool HitMaxStreamCount(STREAM_TYPE type);
  virtual unsigned int GetStreamCount(STREAM_TYPE type);
  /// The new count of the tile's own workspace; 0 without one.
  virtual unsigned int IncStreamCount(STREAM_TYPE type);
  virtual unsigned int DecStreamCount(STREAM_TYPE type);

 private:
  // The window the tile's workspace is shown in: its torn-off window, else the main widget (null
  // when none is set); `tornOff` tells which.
  QWidget* ExtendedViewWindow(bool* tornOff) const;
  QWidget* Tile() const;
  unsigned int ChangeStreamCount(STREAM_TYPE type, bool increment);
};

#endif
