// DUIMainWindowPlugin.cpp: the main view's construction and destruction, and its small accessors.
#include "DUIMainWindowPlugin.h"

#include "MainViewGuiRead.h"

#include "System/InfoBar.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/ZtTabWidget.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <optional>

// Sets up and tears down the main view and answers lookups by board number. The constructor
// prepares timers and empty info bar ids, and the destructor gives back widgets, workspaces,
// timers and the wall's agents. Tile lookups run through ReadOnGuiThread and go from board to
// workspace to tile, with null as the answer when a step finds nothing. Boards are 0 and 1, and
// the same index selects the workspace name, the media workspace and the tab widget.
const QString CDUIMainWindowPlugin::m_strWorkspace[2] = {QStringLiteral("1"), QStringLiteral("2")};
const char* const CDUIMainWindowPlugin::m_strMainWindowXML = "Packages/ViewServices/DUIMainWindow.xml";
const char* const CDUIMainWindowPlugin::m_strMainWindowName = "MainWindow";
const char* const CDUIMainWindowPlugin::m_strRemoteUIXML = "./Public/Decoder.xml";
const char* const CDUIMainWindowPlugin::m_strFileExitName = "fileExitAction";
int CDUIMainWindowPlugin::layoutMaxChannels[10] = {};

// No timer is started here. The shuttle timer has this object as its QObject parent, which deletes
// it; the other two have no parent and rely on the destructor.
CDUIMainWindowPlugin::CDUIMainWindowPlugin()
    : m_InfoBar(LMXInfoBar::INVALID_INFO_BAR_ID), m_InfoBarVideoInfo(LMXInfoBar::INVALID_INFO_BAR_ID) {
  m_MonitorIndex.insert(0, 0);
  // The wall and configuration entries take their start values from their declarations.
  m_pShuttleUpdateTimer = new QTimer(this);
  connect(m_pShuttleUpdateTimer, &QTimer::timeout, this, &CDUIMainWindowPlugin::ShuttleUpdateTimeout);
  m_pKeyF4Timer = new QTimer();    // NOLINT(cppcoreguidelines-owning-memory): deleted by the destructor
  m_pKeyHeldTimer = new QTimer();  // NOLINT(cppcoreguidelines-owning-memory): deleted by the destructor
  connect(m_pKeyHeldTimer, &QTimer::timeout, this, &CDUIMainWindowPlugin::HandleKeyHeldTimer);
  initSequenceTable();
  m_bCreatedOnce = 1;
}

// The widgets go first, then the workspaces, and the wall's agents are released after both.
CDUIMainWindowPlugin::~CDUIMainWindowPlugin() {
  cleanupWidgetStack();
  // Taken by reference so that the null written below lands in the member array and no released
  // pointer stays behind.
  for (CMediaWorkspace*& workspace : m_pMediaWorkspace) {
    if (workspace != nullptr) workspace->Release(-1);
    workspace = nullptr;
  }
  m_MonitorIndex.clear();
  delete m_pKeyHeldTimer;
  m_pKeyHeldTimer = nullptr;
  delete m_pKeyF4Timer;
  m_pKeyF4Timer = nullptr;
  if (m_InfoBar != LMXInfoBar::INVALID_INFO_BAR_ID) LMXInfoBar::close(m_InfoBar);
  // The bound must match the size of m_MonitorWall, or agents of the entries beyond it would keep
  // their reference.
  for (int i = 0; i < 256; ++i) ResetWallEntry(i);
  // The layout and stack lists only point at widgets cleanupWidgetStack already took down.
  m_pScreenLayouts.clear();
  m_pScreenStacks.clear();
}

// Nulling each agent after its release makes a second call harmless. Layout, UID and name keep
// their old values, so bInUse tells whether the entry counts.
void CDUIMainWindowPlugin::ResetWallEntry(int i) {
  DUI_MONITOR_INFO& entry = m_MonitorWall[i];
  entry.bInUse = false;
  if (entry.pMonitorCfgAg != nullptr) entry.pMonitorCfgAg->Release(-1);
  if (entry.pVideoInputAg != nullptr) entry.pVideoInputAg->Release(-1);
  if (entry.pVideoOutputAg != nullptr) entry.pVideoOutputAg->Release(-1);
  if (entry.pStreamCtrlAg != nullptr) entry.pStreamCtrlAg->Release(-1);
  entry.pMonitorCfgAg = nullptr;
  entry.pVideoInputAg = nullptr;
  entry.pVideoOutputAg = nullptr;
  entry.pStreamCtrlAg = nullptr;
}

int CDUIMainWindowPlugin::CurrentLayout() {
  int n = 0;
  GetScreenNumber(&n);
  // A screen number other than 0 or 1 falls back to the first entry: 3 gives the layout of
  // m_MonitorWall[0].
  if (n != 0 && n != 1) n = 0;
  return m_MonitorWall[n].nLayout;
}

IZtMediaWidget* CDUIMainWindowPlugin::GetMediaWidget(int board, int channel) {
  // The console's device services ask from their own threads; the workspaces change on the GUI
  // thread.
  const std::optional<IZtMediaWidget*> tile =
      mainview::ReadOnGuiThread<IZtMediaWidget*>([this, board, channel]() -> IZtMediaWidget* {
        // The count starts at 0, so every board is refused until it is set; with one local
        // monitor, board 1 is refused although the arrays have a slot for it.
        if (board < 0 || board > 1 || board >= m_nNumLocalMonitors) return nullptr;
        CMediaWorkspace* workspace = m_pMediaWorkspace[board];
        if (workspace == nullptr) return nullptr;
        CWorkspaceData* data = workspace->GetWorkspace(m_strWorkspace[board]);
        if (data == nullptr) return nullptr;
        return data->m_VideoWidget.at(channel);
      });
  // A read that brought no answer also becomes null, so callers cannot tell it from a missing
  // tile.
  return tile.value_or(nullptr);
}

IVideoTile* CDUIMainWindowPlugin::GetVideoWidget(int board, int channel) {
  return AsVideoTile(GetMediaWidget(board, channel));
}

// Runs on the calling thread, unlike GetMediaWidget, and returns the tab widget's first page.
QWidget* CDUIMainWindowPlugin::GetRenderSurface(int board) {
  if (board < 0 || board > 1 || board >= m_nNumLocalMonitors) return nullptr;
  CZtTabWidget* tab = TabWidget(board);
  return tab != nullptr ? tab->widget(0) : nullptr;
}

CWorkspaceData* CDUIMainWindowPlugin::GetWorkspaceDataForVW(QWidget* tile) {
  const std::optional<CWorkspaceData*> found =
      mainview::ReadOnGuiThread<CWorkspaceData*>([this, tile]() -> CWorkspaceData* {
        // Board 0 is asked before board 1, and the first workspace that knows the tile wins.
        for (CMediaWorkspace* workspace : m_pMediaWorkspace) {
          if (workspace == nullptr) continue;
          CWorkspaceData* data = workspace->GetWorkspaceDataForVW(tile);
          if (data != nullptr) return data;
        }
        return nullptr;
      });
  return found.value_or(nullptr);
}

bool CDUIMainWindowPlugin::SetVideoWidget(COnlineDeviceObj* /*device*/) { return false; }

int CDUIMainWindowPlugin::getNumVChannels() {
  // Zero marks a count not yet read. Once "16" has given 16, later changes to the environment have
  // no effect.
  if (m_nVChannels != 0) return m_nVChannels;
  const QByteArray value = qgetenv("VARNO_NUMBER_VCHANNELS");
  // Read as strtol reads: leading digits count, text without them gives 0 and is read again.
  m_nVChannels = value.isNull() ? 4 : static_cast<int>(std::strtol(value.constData(), nullptr, 10));
  return m_nVChannels;
}

CZtTabWidget* CDUIMainWindowPlugin::TabWidget(int board) const {
  if (board < 0 || board > 1 || m_pTabWidget[board] == nullptr) return nullptr;
  // The cast is unchecked, so whatever is stored in m_pTabWidget must really be a CZtTabWidget.
  return static_cast<CZtTabWidget*>(m_pTabWidget[board]);
}
