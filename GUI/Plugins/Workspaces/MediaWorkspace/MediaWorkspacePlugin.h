// MediaWorkspacePlugin.h: the workspace plug-in "MediaWorkspace": one instance per display board,
// holding the board's workspaces, their grids of tiles and the user's workspace files.
#ifndef ZT_MEDIAWORKSPACE_MEDIAWORKSPACEPLUGIN_H
#define ZT_MEDIAWORKSPACE_MEDIAWORKSPACEPLUGIN_H

#include "System/MediaWorkspace.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class IZtXmlParser;
class QDockWidget;

/// A new instance per request (NewInstance and Clone), all sharing one count that keeps the library
/// loaded. GUI thread.
class CMediaWorkspacePlugin : public ZtPerRequestPlugin<CMediaWorkspacePlugin, CMediaWorkspace> {
 public:
  static const char* const m_strWorkspaceIcon;
  static const char* const m_strMediaWorkspaceXML;
  static const char* const m_strExtendedViewXML;
  static const char* const m_strVideoLayouts;
  static const char* const m_strMonitorConfig_Template;
  static const char* const m_strMonitorConfigPrefix;
  static const char* const m_strDisconnectWorkspaceCM;
  /// The folder every user's folder sits in, relative to the working directory.
  static const char* const kUserConfigs;

  CMediaWorkspacePlugin() = default;
  /// Saves nothing: saving is ExitMainWindow's and the changing operations'.
  ~CMediaWorkspacePlugin() override;
  CMediaWorkspacePlugin(const CMediaWorkspacePlugin&) = delete;
  CMediaWorkspacePlugin& operator=(const CMediaWorkspacePlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* parent, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* unused) override;

  void CreateScreens(CWorkspaceData* workspace, int rows, int cols, QStringList* list) override;
  void CreateScreens(CWorkspaceData* workspace, CVideoLayout* layout) override;
  void UpdateScreens(CWorkspaceData* workspace, CVideoLayout* layout) override;
  bool ShowScreen(QString name) override;
  QGridLayout* CreateGridLayout(QWidget* parent, int rows, int cols) override;
  CVideoLayout* GetVideoLayout(const QString& name) override;
  CWorkspaceData* GetWorkspace(QWidget* page) override;
  CWorkspaceData* GetWorkspace(const QString& name) override;
  void RenameWorkspaceInFile(QString oldName, QString newName) override;
  void AddToWorkspaceFile(const QString& configFile) override;
  void RemoveWorkspaceFromFile(const QString& configFile) override;
  void LoadVideoWidgets(IZtMediaWidget* tile, ZtPtrList<CUIDevice>* devices) override;
  void SetCurrentWorkspaceActive() override;
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) override;
  void LoadLayouts() override;
  void LoadWorkspaces() override;
  void LoadWorkspaceConfiguration(const QString& fileName) override;
  void SaveConfiguration() override;
  void AddDefaultMonitorConfigurations() override;
  bool IsWorkspaceInSyncPlaybackMode() override;
  void TabChanged(QWidget* page) override;
  bool QuadScreenSlot() override { return ShowScreen(QStringLiteral("2x2")); }
  bool NineScreenSlot() override { return ShowScreen(QStringLiteral("3x3")); }
  bool SixteenScreenSlot() override { return ShowScreen(QStringLiteral("4x4")); }
  bool Custom1x5Slot() override { return ShowScreen(QStringLiteral("1x5")); }
  bool Custom1x12Slot() override { return ShowScreen(QStringLiteral("1x12")); }
  bool Custom2x8Slot() override { return ShowScreen(QStringLiteral("2x8")); }
  bool Custom3x2Slot() override { return ShowScreen(QStringLiteral("3x2")); }
  bool Custom4x3Slot() override { return ShowScreen(QStringLiteral("4x3")); }
  void SetStatusText(const QString& text) override;
  void SetStatusPixmap(const QPixmap& pixmap) override;
  void ClearStatusLabel() override;
  void DisconnectAllWorkspaces() override;
  // The operator's workspace commands, the tab menu's items and the moves between workspaces
  // (WorkspaceCommands.cpp).
  void NewWorkspaceSlot() override;
  void CreateNewWorkspace(const QString& name, const QString& layoutName, const QString& iconPath) override;
  void ModifyWorkspaceSlot() override;
  void RenameWorkspace(QWidget* page, const QString& name) override;
  void DeleteWorkspaceSlot() override;
  void DisconnectWorkspaceSlot() override;
  void ReOrderDraggedWorkspace(int from, int to) override;
  void MoveToNextWorkspace() override { MoveToWorkspace(1); }
  void MoveToPreviousWorkspace() override { MoveToWorkspace(-1); }
  IZtMediaWidget* GetCurrentWorkspaceVW() override { return GetCurrentWorkspaceVW(0); }
  IZtMediaWidget* GetCurrentWorkspaceVW(int index) override;
  bool VerifyOriginalName(const QString& name) override;
  bool VerifyLength(const QString& name) override;
  void AddPopupMenuItems() override;
  // The main window's actions and the view modes (WorkspaceActions.cpp).
  void ConnectActions(QAction* action) override;
  void EnableActions(bool enable, bool unused) override;
  void EnableLayoutToolbarBtns(ZT_LAYOUT_OPTIONS options) override;
  bool FullScreenSlot() override;
  bool ShowFullScreen(const QString& deviceId, IZtMediaWidget* tile) override;
  bool ShowFullScreenPrivate(COnlineDeviceObj* device, IZtMediaWidget* tile) override;
  void ShowFullScreenPrivate(IZtMediaWidget* tile, CWorkspaceData* workspace, CVideoLayout* layout) override;
  bool ShowStandardScreenMode() override;
  void ExtendedViewSlot() override;
  void NavDockWindowVisibility() override;
  void QSDockWindowVisibility() override;
  void ESDockWindowVisibility() override;
  void ToggleDockWindowVisibility(QDockWidget* dock, QAction* action) override;
  void ToggleMainMenuAction(QDockWidget* dock) override;
  void MainWindowStateChg(bool minimised) override;
  void SetMediaWidgetMode(VIDEO_MODE mode, CWorkspaceData* workspace) override;
  /// Reads the view-service file and binds the actions it yields.
  void LoadResources(const QString& file);
  /// The catalogue message `id` of "GUI/MsgGUIGen" with its one argument (none when null), shown
  /// to the operator through the logger.
  static void Report(unsigned int id, const char* argument);
  /// The longest name a new workspace may have, counted in its stored (escaped) form.
  static constexpr int kMaxNameLength = 50;
  /// The most workspaces the new-workspace command makes on a board.
  static constexpr int kMaxWorkspaces = 6;
  // The streams and exports of the board, and this console's bandwidth share (WorkspaceStreams.cpp).
  void Exporting(bool starting) override;
  unsigned int GetLiveStreamsCount() override;
  unsigned int GetRecordedStreamsCount() override;
  bool GetHitMaxLiveStreams() override { return GetLiveStreamsCount() >= kMaxLiveStreams; }
  bool GetHitMaxRecordedStreams() override { return GetRecordedStreamsCount() >= kMaxRecordedStreams; }
  QString CalculateBandwidth() override;
  static constexpr unsigned int kMaxLiveStreams = 32;
  static constexpr unsigned int kMaxRecordedStreams = 16;

  /// Copies or renames a file; an existing target is never overwritten (false then).
  static bool fileCopy(const QString& source, const QString& target);
  static bool fileRename(const QString& source, const QString& target);
  /// The logged-in user's folder ("Packages/UserConfigs/<user>/"), empty for a name that is not
  /// a bare file name.
  static QString UserFolder();
  /// `fileName` in the user's folder, empty unless it stays inside "Packages/UserConfigs/".
  static QString UserPath(const QString& fileName);
  /// Whether `path` lies below "Packages/UserConfigs/" once resolved.
  static bool InsideUserConfigs(const QString& path);

  void UpdateSyncPlaybackCameras(CWorkspaceData* /*workspace*/) {}
  void ClearSyncPlayPreviousDevices();

 protected:
  void customEvent(QEvent* event) override;

  /// The 16 by 16 tab icon of synchronised playback, loaded with the view's resources.
  QPixmap m_SyncPixmap16;

 private:
  /// Deletes every workspace record, and the pages this plug-in made that no tab widget took.
  void ClearWorkspaces();
  /// A page this plug-in made; it deletes it when no tab widget took it.
  void KeepPage(QWidget* page) { m_pages.emplace_back(page); }
  /// The page of the new workspace `record` and the widget its tiles go in: a black page of its own
  /// with a black holder for a tab widget, the page itself inside a stacked main window.
  void MakeWorkspacePage(CWorkspaceData* record);
  /// The layout actions of the toolbar, each with the name of its layout.
  std::array<std::pair<QAction*, const char*>, 9> LayoutActions() const;
  std::vector<QPointer<QWidget>> m_pages;

 private:
  /// Reads the user's list into `doc`; false, `doc` untouched, when it cannot be read or has no
  /// root element.
  static bool ReadList(const QString& path, QDomDocument& doc);
  static bool WriteText(const QString& path, const QString& text);
  /// The parser's write of `doc` into `path`, in UTF-8.
  static bool WriteThroughParser(IZtXmlParser* parser, const QDomDocument& doc, const QString& path);
  static void PlaceCell(QGridLayout* grid, QWidget* widget, const CVideoLayout::Cell* cell);
  /// A new tile in a frame of its own, the cell `index` of `holder`; null (and no cell) when the
  /// factory makes none.
  static IZtMediaWidget* NewTileInCell(QWidget* holder, int index);
  /// The widget a grid places for `tile`: its cell.
  static QWidget* CellOf(IZtMediaWidget* tile);
  /// Shows or hides `tile` through its own operation, and its cell with it.
  static void ShowTile(IZtMediaWidget* tile, bool shown);
  static void GiveQualities(IZtMediaWidget* tile, const CVideoLayout::Cell* cell, const CVideoLayout* layout);
  CWorkspaceData* CurrentPageWorkspace();
  bool ShowScreenOnce(const QString& name, bool* found);
  static QString TileIdentity(IZtMediaWidget* tile);
  void MoveToWorkspace(int step);
  /// Whether `name` would be a workspace file of its own: a valid file name whose configuration
  /// file is neither in the user's folder nor listed in the user's list. Reports a duplicate.
  bool NameMakesNewFile(const QString& name);
  /// The text of the disconnect item, looked up while empty.
  const QString& DisconnectText();
  /// Menu item `id` is in the tab widget's menu.
  bool InMenu(int id) const;
  void InsertMenuItem(int* member, int id, const QString& text);
  void RemoveMenuItem(int* member);
  void OnMenuItem(int id);
  QDockWidget* FindDock(QDockWidget** member, const char* name);
  QPointer<QObject> m_menuConnected;
  bool m_bFullScreenRetry = false;
};

#endif
