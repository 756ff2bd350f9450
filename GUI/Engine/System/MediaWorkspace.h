// MediaWorkspace.h: the interface of the workspace plug-in "MediaWorkspace" (one per board), of its
// workspace records and of the generic message it and the tiles post to themselves. Other modules
// call the operations by their place in the table and read the lists and fields directly, so the
// order of the virtual operations and the members is the interface.
#ifndef ZT_GUIENGINE_MEDIAWORKSPACE_H
#define ZT_GUIENGINE_MEDIAWORKSPACE_H

#include "System/GenericMsg.h"
#include "System/Utility.h"
#include "System/VideoLayout.h"
#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"
#include "System/ZtTabWidget.h"
#include "System/ZtViewService.h"

#include <QEvent>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QTimerEvent>

class COnlineDeviceObj;
class QAction;
class QDialog;
class QDockWidget;
class QGridLayout;
class QLabel;
class QMenuBar;
class QStackedWidget;
class QStatusBar;
class StreamParameters;
class ZtPopupMenu;

/// One workspace of a board: its page in the tab widget, the widget its tiles sit in, its sixteen
/// tile entries (an entry may be empty), its layouts, mode and stream counts. The workspace
/// plug-in owns the records; the other modules read the fields and call the virtual operations,
/// and only the tile writes `m_PreviousLayout` and the tab widget `m_bTornOffTab`. GUI thread.
class CWorkspaceData : public QObject {
 public:
  CWorkspaceData() = default;
  CWorkspaceData(const CWorkspaceData&) = delete;
  CWorkspaceData& operator=(const CWorkspaceData&) = delete;
  /// Stops the icon animation and gives back the record's reference to each tile.
  ~CWorkspaceData() override {
    StopTimer();
    for (int i = 0; i < m_VideoWidget.count(); ++i) {
      IZtMediaWidget* tile = m_VideoWidget.at(i);
      if (tile != nullptr) tile->Release(-1);
    }
    m_VideoWidget.clear();
  }

  QWidget* m_pWorkspaceWidget = nullptr;
  CZtTabWidget* m_pParentTab = nullptr;
  ZtPtrList<IZtMediaWidget> m_VideoWidget;
  QString m_name;
  QString m_configFile;
  QString m_Layout;
  QString m_PreviousLayout;
  QIcon m_iconSet;
  bool m_bActive = false;
  int m_nMonitorID = 0;
  QStackedWidget* m_pParentStack = nullptr;
  VIDEO_MODE m_WorkspaceMode = MODE_LIVE;
  int m_exportingCnt = 0;
  bool m_bTornOffTab = false;
  int m_timerId = 0;
  int m_iconSetToggle = 0;
  QIcon m_exportIconSet;
  QIcon m_exportYellowIconSet;
  QIcon m_savedExportIconSet;
  unsigned int m_recordedStreamCount = 0;
  unsigned int m_liveStreamCount = 0;

  virtual void SetExportIconSets(const QIcon& normal, const QIcon& active) {
    m_exportIconSet = normal;
    m_exportYellowIconSet = active;
  }
  /// Counts an export starting or ending; the tab shows the export icons while any runs and gets
  /// back the icon it had before the first. Nothing without a tile widget and a tab widget.
  virtual void Exporting(bool starting) {
    if (m_pWorkspaceWidget == nullptr || m_pParentTab == nullptr) return;
    const int index = m_pParentTab->indexOf(GetWorkspaceTabWidget());
    if (starting) {
      if (m_exportingCnt++ == 0) {
        m_savedExportIconSet = m_pParentTab->tabIcon(index);
        m_pParentTab->setTabIcon(index, m_exportIconSet);
        StartTimer();
      }
      return;
    }
    if (m_exportingCnt <= 0) return;
    if (--m_exportingCnt == 0) {
      StopTimer();
      m_pParentTab->setTabIcon(index, m_savedExportIconSet);
    }
  }
  // Each answers the new count; a count at 0 stays there, since a stream is never uncounted twice
  // on purpose and a wrapped count would read as the limit reached.
  virtual unsigned int IncRecordedStreamCount() { return ++m_recordedStreamCount; }
  virtual unsigned int DecRecordedStreamCount() { return m_recordedStreamCount = Dec(m_recordedStreamCount); }
  virtual unsigned int GetRecordedStreamCount() { return m_recordedStreamCount; }
  virtual unsigned int IncLiveStreamCount() { return ++m_liveStreamCount; }
  virtual unsigned int DecLiveStreamCount() { return m_liveStreamCount = Dec(m_liveStreamCount); }
  virtual unsigned int GetLiveStreamCount() { return m_liveStreamCount; }
  /// The workspace's page in the tab widget: the tile widget itself when it is the page (named
  /// "WorkspaceWidget" or without parent), else the page it sits in.
  virtual QWidget* GetWorkspaceTabWidget() {
    if (m_pWorkspaceWidget == nullptr) return nullptr;
    if (m_pWorkspaceWidget->objectName() == QLatin1String("WorkspaceWidget") ||
        m_pWorkspaceWidget->parentWidget() == nullptr)
      return m_pWorkspaceWidget;
    return m_pWorkspaceWidget->parentWidget();
  }

  void StartTimer() {
    StopTimer();
    m_iconSetToggle = 0;
    m_timerId = startTimer(kIconPeriodMs);
  }
  void StopTimer() {
    if (m_timerId != 0) killTimer(m_timerId);
    m_timerId = 0;
  }
  /// Appends `tile` (which may be null) as the next entry; a tile deleted with its parent widget
  /// leaves an empty entry behind, so that the record never releases it.
  void AppendTile(IZtMediaWidget* tile) {
    m_VideoWidget.append(tile);
    if (tile == nullptr) return;
    QObject::connect(static_cast<QLabel*>(tile), &QObject::destroyed, this, [this, tile]() {
      const int at = m_VideoWidget.findRef(tile);
      if (at < 0) return;
      m_VideoWidget.remove(at);
      m_VideoWidget.insert(at, nullptr);
    });
  }

  /// The period of the tab's export icon animation.
  static constexpr int kIconPeriodMs = 500;

 protected:
  void timerEvent(QTimerEvent* /*event*/) override {
    if (m_timerId == 0) return;
    // The first tick shows the active icon: the export icon is already on the tab.
    m_iconSetToggle = m_iconSetToggle == 1 ? 0 : 1;
    if (m_pParentTab == nullptr) return;
    const int index = m_pParentTab->indexOf(GetWorkspaceTabWidget());
    m_pParentTab->ZtSetTabIcon(index, m_iconSetToggle == 1 ? m_exportYellowIconSet : m_exportIconSet);
  }

 private:
  static unsigned int Dec(unsigned int count) { return count > 0 ? count - 1 : 0; }
};

/// The workspaces of one board, kept in the user's "Workspaces.xml" and one configuration file
/// each. A new instance per request; released with Release(-1). The operations of the table have
/// empty bodies here; the plug-in gives those it carries out.
class CMediaWorkspace : public IZtViewService {
 public:
  /// A tile's device and stream before synchronised playback; the entry owns one reference to the
  /// stream parameters, not the device.
  struct SAVED_DEVICE {
    COnlineDeviceObj* m_pDevice = nullptr;
    StreamParameters* m_pStreamParams = nullptr;
  };

  // Device notices: a workspace takes none.
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*removed*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  /// Places rows x cols new tiles in a new grid of the workspace (the list is not read).
  virtual void CreateScreens(CWorkspaceData* /*workspace*/, int /*rows*/, int /*cols*/,
                             QStringList* /*list*/) {}
  /// First placement of the workspace's tiles in `layout`, then its tab.
  virtual void CreateScreens(CWorkspaceData* /*workspace*/, CVideoLayout* /*layout*/) {}
  /// Re-places the workspace's tiles in `layout`; finished by a posted update message.
  virtual void UpdateScreens(CWorkspaceData* /*workspace*/, CVideoLayout* /*layout*/) {}
  virtual void ConnectActions(QAction* /*action*/) {}
  /// Shows the current workspace in the layout named `layout` ("1x1", "2x2" ...); true when its
  /// layout name changed.
  virtual bool ShowScreen(QString /*layout*/) { return false; }
  virtual void UpdateAction(QString /*name*/) {}
  virtual QGridLayout* CreateGridLayout(QWidget* /*parent*/, int /*rows*/, int /*cols*/) { return nullptr; }
  /// The layout of that name, none otherwise; the plug-in keeps it.
  virtual CVideoLayout* GetVideoLayout(const QString& /*name*/) { return nullptr; }
  /// The workspace whose page is `page`.
  virtual CWorkspaceData* GetWorkspace(QWidget* /*page*/) { return nullptr; }
  virtual CWorkspaceData* GetWorkspace(const QString& /*name*/) { return nullptr; }
  virtual void RenameWorkspace(QWidget* /*page*/, const QString& /*name*/) {}
  virtual void RenameWorkspaceInFile(QString /*oldName*/, QString /*newName*/) {}
  virtual void CreateNewWorkspace(const QString& /*name*/, const QString& /*layout*/,
                                  const QString& /*icon*/) {}
  virtual void AddToWorkspaceFile(const QString& /*configFile*/) {}
  /// Removes the first entry naming the file part of `configFile` from the user's workspace list.
  virtual void RemoveWorkspaceFromFile(const QString& /*configFile*/) {}
  /// Shows `tile` alone; `deviceName` is the id of the device it shows.
  virtual bool ShowFullScreen(const QString& /*deviceName*/, IZtMediaWidget* /*tile*/) { return false; }
  virtual bool ShowFullScreenPrivate(COnlineDeviceObj* /*device*/, IZtMediaWidget* /*tile*/) { return false; }
  virtual void ShowFullScreenPrivate(IZtMediaWidget* /*tile*/, CWorkspaceData* /*workspace*/,
                                     CVideoLayout* /*layout*/) {}
  virtual void MoveToNextWorkspace() {}
  virtual void MoveToPreviousWorkspace() {}
  /// Hands `devices`, in order, to the tiles after `tile` in its workspace.
  virtual void LoadVideoWidgets(IZtMediaWidget* /*tile*/, ZtPtrList<CUIDevice>* /*devices*/) {}
  virtual unsigned int GetWorkspaceCount() { return static_cast<unsigned int>(m_pWorkspaces.count()); }
  virtual IZtMediaWidget* GetCurrentWorkspaceVW() { return nullptr; }
  virtual IZtMediaWidget* GetCurrentWorkspaceVW(int /*index*/) { return nullptr; }
  virtual void SetCurrentWorkspaceActive() {}
  virtual void MainWindowStateChg(bool /*state*/) {}
  virtual QTabWidget* GetTabWidget() { return m_pTabWidget; }
  /// The workspace whose tiles hold `tile`, none otherwise.
  virtual CWorkspaceData* GetWorkspaceDataForVW(QWidget* /*tile*/) { return nullptr; }
  virtual void ReOrderDraggedWorkspace(int /*from*/, int /*to*/) {}
  virtual bool VerifyOriginalName(const QString& /*name*/) { return false; }
  virtual bool VerifyLength(const QString& /*name*/) { return false; }
  virtual void SetMediaWidgetMode(VIDEO_MODE /*mode*/, CWorkspaceData* /*workspace*/) {}
  virtual void EnableActions(bool /*layouts*/, bool /*views*/) {}
  virtual void LoadLayouts() {}
  virtual void LoadWorkspaces() {}
  virtual void LoadWorkspaceConfiguration(const QString& /*fileName*/) {}
  /// Writes every workspace's name, layout and tiles' devices into its configuration file.
  virtual void SaveConfiguration() {}
  virtual void AddDefaultMonitorConfigurations() {}
  /// Leaves the extended (full-screen) view; true when it did.
  virtual bool ShowStandardScreenMode() { return false; }
  /// Counts the running exports of the current workspace.
  virtual void Exporting(bool /*starting*/) {}
  virtual int NumberActiveExports() { return m_numExports; }
  virtual void EnableLayoutToolbarBtns(ZT_LAYOUT_OPTIONS /*ratio*/) {}
  virtual void ResizeVideoFrame() {}
  virtual void SetUnderscan(bool on) { m_bUnderscan = on; }
  virtual bool GetUnderscan() { return m_bUnderscan; }
  virtual void SetTopUnderscan(unsigned int v) { m_nTopUnderscan = v; }
  virtual unsigned int GetTopUnderscan() { return m_nTopUnderscan; }
  virtual void SetBottomUnderscan(unsigned int v) { m_nBottomUnderscan = v; }
  virtual unsigned int GetBottomUnderscan() { return m_nBottomUnderscan; }
  virtual void SetLeftUnderscan(unsigned int v) { m_nLeftUnderscan = v; }
  virtual unsigned int GetLeftUnderscan() { return m_nLeftUnderscan; }
  virtual void SetRightUnderscan(unsigned int v) { m_nRightUnderscan = v; }
  virtual unsigned int GetRightUnderscan() { return m_nRightUnderscan; }
  virtual bool ToggleCurrentWorkspaceSyncPlaybackMode() { return false; }
  virtual void SetCurrentWorkspaceSyncPlaybackMode() {}
  /// True when a workspace other than the current one plays in step.
  virtual bool IsWorkspaceInSyncPlaybackMode() { return false; }
  // The streams of the current workspace and whether another would pass its limit.
  virtual bool GetHitMaxRecordedStreams() { return false; }
  virtual unsigned int GetRecordedStreamsCount() { return 0; }
  virtual bool GetHitMaxLiveStreams() { return false; }
  virtual unsigned int GetLiveStreamsCount() { return 0; }
  virtual void SetTearOffFlag(bool on) { m_bTearOffInProgress = on; }
  virtual void SetSyncPlaybackIgnoreUpdateFlag(bool /*on*/) {}
  // customEvent is QObject's: the plug-in serves its generic messages there.
  /// The tab widget shows `page`.
  virtual void TabChanged(QWidget* /*page*/) {}
  // The layout commands; each answers what ShowScreen answered.
  virtual bool FullScreenSlot() { return false; }
  virtual bool QuadScreenSlot() { return false; }
  virtual bool NineScreenSlot() { return false; }
  virtual bool SixteenScreenSlot() { return false; }
  virtual bool Custom1x5Slot() { return false; }
  virtual bool Custom1x12Slot() { return false; }
  virtual bool Custom2x8Slot() { return false; }
  virtual bool Custom3x2Slot() { return false; }
  virtual bool Custom4x3Slot() { return false; }
  virtual void NewWorkspaceSlot() {}
  virtual void ModifyWorkspaceSlot() {}
  virtual void DeleteWorkspaceSlot() {}
  virtual void DisconnectWorkspaceSlot() {}
  virtual void ExtendedViewSlot() {}
  virtual void NavDockWindowVisibility() {}
  virtual void QSDockWindowVisibility() {}
  virtual void ESDockWindowVisibility() {}
  virtual void ToggleDockWindowVisibility(QDockWidget* /*dock*/, QAction* /*action*/) {}
  virtual void ToggleMainMenuAction(QDockWidget* /*dock*/) {}
  virtual void CreateMediaWidgets(QWidget* /*parent*/) {}
  virtual void AddPopupMenuItems() {}
  virtual void SetStatusText(const QString& /*text*/) {}
  virtual void SetStatusPixmap(const QPixmap& /*pixmap*/) {}
  virtual void ClearStatusLabel() {}
  virtual void DisconnectAllWorkspaces() {}
  virtual QString CalculateBandwidth() { return QString(); }
  // The shared instance count and key-name text follow in the table: the plug-in's per-request
  // base (ZtPerRequestPlugin) declares them.

  // The board's state; the other modules read the workspace list directly.
  CWorkspaceData* m_pCurrentWorkspace = nullptr;
  QString m_strWorkspaceName;
  QString m_strAppName;
  QString m_strDeleteWorkspaceQuestion;
  QString m_strDeleteWorkspaceTitle;
  QString m_strModifyWorkspaceTitle;
  QString m_strNewWorkspaceTitle;
  QString m_strYes;
  QString m_strNo;
  ZT_LAYOUT_OPTIONS m_nAspectRatio = ZT_4x3_RATIO;
  QAction* m_pFullScreenAction = nullptr;
  QAction* m_pQuadScreenAction = nullptr;
  QAction* m_pNineScreenAction = nullptr;
  QAction* m_pSixteenScreenAction = nullptr;
  QAction* m_pCustom1x5ScreenAction = nullptr;
  QAction* m_pCustom1x12ScreenAction = nullptr;
  QAction* m_pCustom2x8ScreenAction = nullptr;
  QAction* m_pCustom3x2ScreenAction = nullptr;
  QAction* m_pCustom4x3ScreenAction = nullptr;
  QAction* m_pNewWorkspaceAction = nullptr;
  QAction* m_pModifyWorkspaceAction = nullptr;
  QAction* m_pDeleteWorkspaceAction = nullptr;
  QAction* m_pExtendedViewAction = nullptr;
  QAction* m_pNavDockWidgetAction = nullptr;
  QAction* m_pQSDockWidgetAction = nullptr;
  QAction* m_pESDockWidgetAction = nullptr;
  QAction* m_pPlaybackSyncAction = nullptr;
  ZtPopupMenu* m_pPopupMenu = nullptr;
  QStatusBar* m_pStatusBar = nullptr;
  QLabel* m_pStatusLabel = nullptr;
  QDockWidget* m_pNavDockWidget = nullptr;
  QDockWidget* m_pQuickSearchDockWidget = nullptr;
  QDockWidget* m_pEnhancedSearchDockWidget = nullptr;
  QDockWidget* m_pSyncPlaybackDockWidget = nullptr;
  QMenuBar* m_pMenuBar = nullptr;
  bool m_bNavDocHidden = false;
  bool m_bQSDocHidden = false;
  bool m_bESDocHidden = false;
  CZtTabWidget* m_pTabWidget = nullptr;
  QWidget* m_pMainWindow = nullptr;
  /// The workspaces in tab order; removing or clearing deletes them, `take` does not.
  ZtAutoDeletePtrList<CWorkspaceData> m_pWorkspaces;
  ZtAutoDeletePtrList<CVideoLayout> m_pLayouts;
  QMap<unsigned int, SAVED_DEVICE> m_SyncPlayPreviousDevices;
  QRecursiveMutex m_pMutex;
  int m_bUpdatingLayouts = 0;
  int m_bUnderscan = 0;
  int m_nNewWorkspaceMenuId = 10;
  int m_nModifyWorkspaceMenuId = 11;
  int m_nDeleteWorkspaceMenuId = 12;
  int m_nDisconnectWorkspaceMenuId = 14;
  int m_nDisconnectSeperatorId = 13;
  unsigned int m_nLeftUnderscan = 0;
  unsigned int m_nRightUnderscan = 0;
  unsigned int m_nTopUnderscan = 0;
  unsigned int m_nBottomUnderscan = 0;
  bool m_bTearOffInProgress = false;
  QIcon m_exportIconSet;
  QIcon m_exportYellowIconSet;
  int m_numExports = 0;
  QString m_strDisconnectWorkspaceCMTr;
};

#endif
