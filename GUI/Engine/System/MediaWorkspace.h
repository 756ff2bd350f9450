// MediaWorkspace.h: the interface of the workspace plug-in "MediaWorkspace" (one per board) and of
// its workspace records, as the main view calls them.
#ifndef ZT_GUIENGINE_MEDIAWORKSPACE_H
#define ZT_GUIENGINE_MEDIAWORKSPACE_H

#include "System/ZtMediaWidget.h"
#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"

#include <QString>

/// One workspace of a board: its name, its tiles in grid order (up to 16), its layout name, the
/// layout a tile's full screen left (empty when none), whether its tab is torn off into a window of
/// its own, and the streams its tiles show.
class CWorkspaceData {
 public:
  QString m_name;
  ZtPtrList<IZtMediaWidget> m_VideoWidget;
  QString m_Layout;
  QString m_PreviousLayout;
  bool m_bTornOffTab = false;
  unsigned int m_nRecordedStreamCount = 0;
  unsigned int m_nLiveStreamCount = 0;

  // Each answers the new count; a count at 0 stays there, since a stream is never uncounted twice
  // on purpose and a wrapped count would read as the limit reached.
  unsigned int IncRecordedStreamCount() { return ++m_nRecordedStreamCount; }
  unsigned int DecRecordedStreamCount() { return m_nRecordedStreamCount = Dec(m_nRecordedStreamCount); }
  unsigned int IncLiveStreamCount() { return ++m_nLiveStreamCount; }
  unsigned int DecLiveStreamCount() { return m_nLiveStreamCount = Dec(m_nLiveStreamCount); }

 private:
  static unsigned int Dec(unsigned int count) { return count > 0 ? count - 1 : 0; }
};

/// The workspaces of one board, kept in the user's "Workspaces.xml". Released with Release(-1).
/// Any operation may throw CRkException.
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

  /// Shows the current workspace in the layout named `layout` ("1x1", "2x2" ...).
  virtual void ShowScreen(QString layout) = 0;
  /// Shows `tile` alone (layout "1x1"); `deviceName` is the name of the device it shows.
  virtual void ShowFullScreen(QString deviceName, IZtMediaWidget* tile) = 0;
  /// Leaves the extended (full-screen) view; true when it did.
  virtual bool ShowStandardScreenMode() = 0;
  virtual void MoveToNextWorkspace() = 0;
  virtual void MoveToPreviousWorkspace() = 0;
  virtual unsigned int GetWorkspaceCount() = 0;
  /// Every workspace record of the board, in tab order; the plug-in keeps them.
  virtual ZtPtrList<CWorkspaceData>* GetWorkspaceList() = 0;
  // The streams of the current workspace and whether another would pass its limit.
  virtual unsigned int GetRecordedStreamsCount() = 0;
  virtual unsigned int GetLiveStreamsCount() = 0;
  virtual bool GetHitMaxRecordedStreams() = 0;
  virtual bool GetHitMaxLiveStreams() = 0;
  /// Counts the running exports of the current workspace: non-zero adds one, zero removes one
  /// (never below 0); nothing without a current workspace.
  virtual void Exporting(int bExporting) = 0;
};

#endif
