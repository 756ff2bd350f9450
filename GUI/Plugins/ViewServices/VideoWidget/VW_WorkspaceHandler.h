// VW_WorkspaceHandler.h: a tile's link to the media workspace that lays it out. GUI thread.
#ifndef ZT_VIDEOTILE_VW_WORKSPACEHANDLER_H
#define ZT_VIDEOTILE_VW_WORKSPACEHANDLER_H

#include "VideoWidgetTypes.h"

#include <QObject>

class COnlineDeviceObj;
class CVideoWidget;
class ZtPopupMenu;

/// Full screen and back, the workspace entries of the tile's context menu and the workspace's
/// stream counts; the tile sets m_pVideoWidget when it is built.
class CVW_WorkspaceHandler : public QObject {
  Q_OBJECT

 public:
  CVW_WorkspaceHandler();
  ~CVW_WorkspaceHandler() override;
  CVW_WorkspaceHandler(const CVW_WorkspaceHandler&) = delete;
  CVW_WorkspaceHandler& operator=(const CVW_WorkspaceHandler&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;

  void ShowFullScreen(COnlineDeviceObj* device);
  bool AddContextMenus(ZtPopupMenu* menu);
  void AddMoveToWorkspaceMenus(ZtPopupMenu* menu);
  QObject* GetVideoWidgetTearOffTabParent();

 public Q_SLOTS:
  void MoveToNextWorkspace();
  void MoveToPreviousWorkspace();
  bool ExitExtendedViewSlot();
  /// True when another stream of `type` would pass the workspace's limit.
  virtual bool HitMaxStreamCount(STREAM_TYPE type);
  virtual unsigned int GetStreamCount(STREAM_TYPE type);
  virtual unsigned int IncStreamCount(STREAM_TYPE type);
  virtual unsigned int DecStreamCount(STREAM_TYPE type);
};

#endif
