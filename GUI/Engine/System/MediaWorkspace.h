// MediaWorkspace.h: the interface of the workspace plug-in "MediaWorkspace" (one per board) and of
// its workspace records, as the main view calls them.
#ifndef ZT_GUIENGINE_MEDIAWORKSPACE_H
#define ZT_GUIENGINE_MEDIAWORKSPACE_H

#include "System/ZtMediaWidget.h"
#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"

#include <QString>

/// One workspace of a board: its name, its tiles in grid order (up to 16) and its layout name.
class CWorkspaceData {
 public:
  QString m_name;
  ZtPtrList<IZtMediaWidget> m_VideoWidget;
  QString m_Layout;
};

/// The workspaces of one board, kept in the user's "Workspaces.xml". Released with Release(-1).
class CMediaWorkspace : public IZtPlugin {
 public:
  /// Binds the plug-in to the board's stacked widget and tab widget and loads the user's workspaces
  /// of the data store's current board.
  virtual void Initialize(QWidget* parent, QWidget* tabWidget) = 0;
  virtual CWorkspaceData* GetWorkspace(const QString& name) = 0;
  /// The workspace whose tiles hold `tile`, none otherwise.
  virtual CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) = 0;
  /// Removes the entries naming the file part of `configFile` from the user's workspace file.
  virtual void RemoveWorkspaceFromFile(const QString& configFile) = 0;
  virtual void CreateNewWorkspace(const QString& name, const QString& layout, const QString& icon) = 0;
  virtual void SaveConfiguration() = 0;
  /// Saves, disconnects every workspace and empties the list.
  virtual void ExitMainWindow(QWidget* unused) = 0;
  virtual void TabChanged(QWidget* page) = 0;
  // Each shows its layout on the current workspace and answers whether it was shown.
  virtual bool FullScreenSlot() = 0;
  virtual bool QuadScreenSlot() = 0;
  virtual bool NineScreenSlot() = 0;
  virtual bool SixteenScreenSlot() = 0;
  virtual bool Custom1x5Slot() = 0;
  virtual bool Custom1x12Slot() = 0;
  virtual bool Custom2x8Slot() = 0;
  virtual bool Custom4x3Slot() = 0;
  virtual bool Custom3x2Slot() = 0;
};

#endif
