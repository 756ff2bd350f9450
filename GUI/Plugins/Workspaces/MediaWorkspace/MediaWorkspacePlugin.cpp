// MediaWorkspacePlugin.cpp: the plug-in's life cycle, its binding to the board's tab widget, the
// lookups of workspaces, the status label and the kept state of synchronised playback.
#include "MediaWorkspacePlugin.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/ZtTrans.h"

#include <QLabel>
#include <QPixmap>

const char* const CMediaWorkspacePlugin::m_strWorkspaceIcon = "Packages/Resources/workspace.ico";
const char* const CMediaWorkspacePlugin::m_strMediaWorkspaceXML = "Packages/ViewServices/MediaWorkspace.xml";
const char* const CMediaWorkspacePlugin::m_strExtendedViewXML = "Packages/ViewServices/ExtendedView.xml";
const char* const CMediaWorkspacePlugin::m_strVideoLayouts = "Configuration/VideoLayoutsDUI.xml";
const char* const CMediaWorkspacePlugin::m_strMonitorConfig_Template =
    "Configuration/MonitorConfig_TEMPLATE.xml";
const char* const CMediaWorkspacePlugin::m_strMonitorConfigPrefix = "MonitorConfig_";
const char* const CMediaWorkspacePlugin::m_strDisconnectWorkspaceCM = "CM_DISCONNECT_VW";
const char* const CMediaWorkspacePlugin::kUserConfigs = "Packages/UserConfigs/";

// Withdraws the instance Initialize may have shared before anything is taken down, so the members
// are released only after the factory has been told.
CMediaWorkspacePlugin::~CMediaWorkspacePlugin() {
  CFactory::Instance()->WithdrawInstance(this);
  m_pLayouts.clear();
  ClearSyncPlayPreviousDevices();
  ClearWorkspaces();
}

// Called from ExitMainWindow and again from the destructor; the second call finds both lists empty
// and does nothing more.
void CMediaWorkspacePlugin::ClearWorkspaces() {
  // Reset before the records go, so that it never points at a deleted one.
  m_pCurrentWorkspace = nullptr;
  m_pWorkspaces.clear();
  for (QPointer<QWidget>& page : m_pages) {
    // A QPointer turns null when its page has been deleted elsewhere, and a page with a parent is
    // deleted by that parent. Only a page still without one is left to this plug-in; deleting the
    // others here would take them from their owner.
    if (page != nullptr && page->parentWidget() == nullptr) delete page.data();
  }
  m_pages.clear();
}

// Order matters here: the tab widget is bound first, then texts and icons are read, then layouts
// and workspaces are loaded, and only then is the page change handled. Without a tab widget
// nothing happens at all, not even the loading.
void CMediaWorkspacePlugin::Initialize(QWidget* parent, QWidget* tabWidget) {
  if (tabWidget == nullptr) return;
  // Compares the exact class name the meta-object reports. For a widget of another class
  // m_pTabWidget is left as it was, yet the layouts and workspaces below are still loaded.
  if (QLatin1String(tabWidget->metaObject()->className()) == QLatin1String("CZtTabWidget")) {
    m_pTabWidget = static_cast<CZtTabWidget*>(tabWidget);
    // The board's instance is the one the tiles and the other callers reach by name.
    CFactory::Instance()->ShareInstance("MediaWorkspace", this);
    // The tab widget keeps the workspace records of its tabs through this board's workspace.
    m_pTabWidget->SetMediaWorkspace(this);
  }
  m_pMainWindow = parent;
  // Also an exact match on the class name: a window whose meta-object reports a subclass name gets
  // no view resources, texts or icons from this block.
  if (parent != nullptr && QLatin1String(parent->metaObject()->className()) == QLatin1String("QMainWindow")) {
    LoadResources(QLatin1String(m_strMediaWorkspaceXML));
    LoadResources(QLatin1String(m_strExtendedViewXML));
    struct Text {
      const char* key;
      QString* member;
    };
    // Each row ties a key of the "Labels" resources to the member that receives its text, so a
    // further text needs only a further row.
    const Text texts[] = {{"WORKSPACE_NAME", &m_strWorkspaceName},
                          {"APPLICATION_NAME", &m_strAppName},
                          {"WORKSPACE_DELETE_WORKSPACE", &m_strDeleteWorkspaceQuestion},
                          {"WORKSPACE_DELETE_TITLE", &m_strDeleteWorkspaceTitle},
                          {"WORKSPACE_MODIFY_TITLE", &m_strModifyWorkspaceTitle},
                          {"WORKSPACE_NEW_TITLE", &m_strNewWorkspaceTitle},
                          {"YES", &m_strYes},
                          {"NO", &m_strNo}};
    for (const Text& t : texts)
      CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QLatin1String(t.key),
                                            QStringLiteral("text"), t.member);
    m_SyncPixmap16.load(QStringLiteral("Packages/Resources/16x16TabStatusIcons/syncPlayback_16x16.png"));
    QPixmap pixmap;
    // The one pixmap variable serves both icons in turn; an icon set gets its picture only when
    // the lookup succeeds and otherwise stays as it is.
    if (CUtility::GetCachedPixmapFullPath(
            QStringLiteral("Packages/Resources/16x16VideoWidgetIcons/vwExport16x16.png"), pixmap))
      m_exportIconSet.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    if (CUtility::GetCachedPixmapFullPath(
            QStringLiteral("Packages/Resources/16x16VideoWidgetIcons/vwExportActive16x16.png"), pixmap))
      m_exportYellowIconSet.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
  }
  LoadLayouts();
  LoadWorkspaces();
  if (m_pTabWidget != nullptr) {
    // Bound to this plug-in's lifetime: a tab widget that outlives it calls nothing.
    QObject::connect(m_pTabWidget, qOverload<QWidget*>(&CZtTabWidget::currentChanged),
                     static_cast<QObject*>(this), [this](QWidget* page) { TabChanged(page); });
    // The board's tab menu offers the workspace commands from the start; the first page change
    // below keeps them to the workspaces' pages.
    AddPopupMenuItems();
  }
  // The connection above reports later changes only, so the page that is already current is handed
  // over by hand. Without a bound tab widget the call is made with null.
  TabChanged(m_pTabWidget != nullptr ? m_pTabWidget->currentWidget() : nullptr);
}

// Saving comes first because the last step deletes the workspace records, and disconnecting comes
// before it for the same reason.
void CMediaWorkspacePlugin::ExitMainWindow(QWidget* /*unused*/) {
  SaveConfiguration();
  DisconnectAllWorkspaces();
  ClearWorkspaces();
}

// Finds the record by the address of its page. The null test on the page keeps a null argument
// from matching a record that has no page yet.
CWorkspaceData* CMediaWorkspacePlugin::GetWorkspace(QWidget* page) {
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data != nullptr && page != nullptr && data->GetWorkspaceTabWidget() == page) return data;
  }
  return nullptr;
}

// The comparison is case-sensitive, and the first record with the name wins.
CWorkspaceData* CMediaWorkspacePlugin::GetWorkspace(const QString& name) {
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data != nullptr && data->m_name == name) return data;
  }
  return nullptr;
}

// Searches the tiles of every workspace, not just those of the current one, and answers with the
// workspace that holds the tile.
CWorkspaceData* CMediaWorkspacePlugin::GetWorkspaceDataForVW(QWidget* tile) {
  if (tile == nullptr) return nullptr;
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data == nullptr) continue;
    for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
      IZtMediaWidget* t = data->m_VideoWidget.at(i);
      // Both sides must be QWidget pointers before they are compared: the casts through QLabel
      // lead to the tile's QWidget base, whose address may differ from that of the interface
      // pointer.
      if (t != nullptr && static_cast<QWidget*>(static_cast<QLabel*>(t)) == tile) return data;
    }
  }
  return nullptr;
}

// Tells whether a workspace other than the current one is in synchronised playback; the current
// one being in that mode does not count. While no workspace is current, every record is looked at.
bool CMediaWorkspacePlugin::IsWorkspaceInSyncPlaybackMode() {
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data != nullptr && data != m_pCurrentWorkspace && data->m_WorkspaceMode == MODE_PLAYBACK_SYNC)
      return true;
  }
  return false;
}

void CMediaWorkspacePlugin::ClearSyncPlayPreviousDevices() {
  // By key from 0 while keys remain, as the saved tiles are numbered; a missing key is read as an
  // empty entry without adding one.
  const int n = static_cast<int>(m_SyncPlayPreviousDevices.size());
  for (int k = 0; k < n; ++k) {
    const SAVED_DEVICE saved = m_SyncPlayPreviousDevices.value(static_cast<unsigned int>(k));
    // Gives back one reference for each saved entry that has stream parameters.
    if (saved.m_pStreamParams != nullptr) saved.m_pStreamParams->Release(-1);
  }
  // The emptied map keeps a second call, such as the destructor's, from releasing the same
  // references again.
  m_SyncPlayPreviousDevices = QMap<unsigned int, SAVED_DEVICE>();
}

// The text becomes the label's tool tip, not its visible content, which SetStatusPixmap sets. The
// label is looked up on first use and asked for again on each call while there is none; until then
// the text is dropped.
void CMediaWorkspacePlugin::SetStatusText(const QString& text) {
  if (m_pStatusLabel == nullptr) m_pStatusLabel = CDataStore::Instance()->GetStatusLabel();
  if (m_pStatusLabel != nullptr) m_pStatusLabel->setToolTip(text);
}

void CMediaWorkspacePlugin::SetStatusPixmap(const QPixmap& pixmap) {
  if (m_pStatusLabel == nullptr) m_pStatusLabel = CDataStore::Instance()->GetStatusLabel();
  if (m_pStatusLabel != nullptr) m_pStatusLabel->setPixmap(pixmap);
}

void CMediaWorkspacePlugin::ClearStatusLabel() {
  // No lookup here: while no label has been fetched, this plug-in has set nothing on one.
  if (m_pStatusLabel == nullptr) return;
  m_pStatusLabel->clear();
  // QLabel's clear removes the picture but leaves the tool tip, so that is emptied separately.
  m_pStatusLabel->setToolTip(QString());
}

ZT_GUI_PLUGIN_ENTRY(CMediaWorkspacePlugin)
