// WorkspaceActions.cpp: the actions the workspace gives the main window (layouts, workspace
// commands, the extended view and the dock toggles), when the layout actions are enabled, and the
// view modes: full screen of one tile, the extended view, the docks, the main window minimised and
// restored, and the video mode of a workspace's tiles.
#include "MediaWorkspacePlugin.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/UserSettings.h"
#include "System/XmlParserPlugin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The two types are related by inheritance, so static_cast also corrects the address where the
// QLabel part does not start the object; a reinterpret_cast would not. A null tile comes back as
// null.
QWidget* TileWidget(IZtMediaWidget* tile) { return static_cast<QLabel*>(tile); }

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

// Decides whether a tile's stream has to be restarted after a layout change: one differing value
// of the six is enough. A value left out here could change without the stream following it.
bool SameValues(const CZtVideoQuality& a, const CZtVideoQuality& b) {
  return a.GetValue1() == b.GetValue1() && a.GetValue2() == b.GetValue2() && a.GetValue3() == b.GetValue3() &&
         a.GetValue4() == b.GetValue4() && a.GetValue5() == b.GetValue5() && a.GetValue6() == b.GetValue6();
}

}  // namespace

// ---- Resources and bindings

void CMediaWorkspacePlugin::LoadResources(const QString& file) {
  // Walks the ViewService elements and hands the action made from each to ConnectActions.
  // `current` goes to GetViewServices by address, so the next sibling is taken from wherever that
  // call leaves it. The walk ends when no further element is found, or when the next sibling is
  // missing or is no element.
  IZtXmlParser* parser = nullptr;
  CFactory::Instance()->GetPlugin("XMLParser", &parser);
  if (parser == nullptr) return;
  try {
    ZtDomRoot root;
    if (parser->LoadFileRoot(file, root)) {
      QDomElement current = root;
      while (!current.isNull()) {
        QDomElement found;
        if (parser->FindElement(QStringLiteral("ViewService"), current, found, 1, 1) == 0) break;
        current = found;
        QAction* action = GetViewServices(qobject_cast<QMainWindow*>(m_pMainWindow), &current,
                                          QStringLiteral("MediaWorkspace"));
        if (action != nullptr) ConnectActions(action);
        const QDomNode next = current.nextSibling();
        if (next.isNull() || !next.isElement()) break;
        current = next.toElement();
      }
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  // Outside the try block, so that the parser is released after a caught exception as well as
  // after a normal walk.
  parser->Release(-1);
}

// Binds an action by its object name: stores it in the member that the rest of the class enables
// or checks, and connects it to its slot. An action with an unknown name is left unconnected. The
// caller must not use the pointer afterwards, because a search dock's action may have been deleted
// here; LoadResources drops it at once.
void CMediaWorkspacePlugin::ConnectActions(QAction* action) {
  if (action == nullptr) return;
  QObject* self = this;
  const QString name = action->objectName();
  // The layout actions and the commands, in the order their names are compared.
  struct Binding {
    // The name must match the action's object name exactly, case included. `member` is the address
    // of the plug-in's own pointer, so the table can fill a different field for each row.
    const char* name;
    QAction** member;
    std::function<void()> slot;
  };
  const Binding bindings[] = {
      {"Standard_1x1", &m_pFullScreenAction, [this] { FullScreenSlot(); }},
      {"Standard_2x2", &m_pQuadScreenAction, [this] { QuadScreenSlot(); }},
      {"Standard_3x3", &m_pNineScreenAction, [this] { NineScreenSlot(); }},
      {"Standard_4x4", &m_pSixteenScreenAction, [this] { SixteenScreenSlot(); }},
      {"Custom_1x5", &m_pCustom1x5ScreenAction, [this] { Custom1x5Slot(); }},
      {"Custom_1x12", &m_pCustom1x12ScreenAction, [this] { Custom1x12Slot(); }},
      {"Custom_2x8", &m_pCustom2x8ScreenAction, [this] { Custom2x8Slot(); }},
      {"Custom_3x2", &m_pCustom3x2ScreenAction, [this] { Custom3x2Slot(); }},
      {"Custom_4x3", &m_pCustom4x3ScreenAction, [this] { Custom4x3Slot(); }},
      {"New_Workspace", &m_pNewWorkspaceAction, [this] { NewWorkspaceSlot(); }},
      {"Modify_Workspace", &m_pModifyWorkspaceAction, [this] { ModifyWorkspaceSlot(); }},
      {"Delete_Workspace", &m_pDeleteWorkspaceAction, [this] { DeleteWorkspaceSlot(); }},
      {"extendedView", &m_pExtendedViewAction, [this] { ExtendedViewSlot(); }},
  };
  for (const Binding& b : bindings) {
    if (name != QLatin1String(b.name)) continue;
    *b.member = action;
    // The plug-in is the connection's context object, so Qt drops the connection when the plug-in
    // is destroyed and the captured `this` is not used after that.
    QObject::connect(action, &QAction::triggered, self, b.slot);
    return;
  }
  const bool search = CUtility::GetSearchHasAccess();
  if (name == QLatin1String("navagationDockWindow")) {
    m_pNavDockWidgetAction = action;
    QObject::connect(action, &QAction::triggered, self, [this] { NavDockWindowVisibility(); });
  } else if (name == QLatin1String("quickSearchDockWindow") ||
             name == QLatin1String("enhancedSearchDockWindow")) {
    if (!search) {
      // A user who may not search gets no search docks to open.
      delete action;
      return;
    }
    if (name == QLatin1String("quickSearchDockWindow")) {
      m_pQSDockWidgetAction = action;
      QObject::connect(action, &QAction::triggered, self, [this] { QSDockWindowVisibility(); });
    } else {
      m_pESDockWidgetAction = action;
      QObject::connect(action, &QAction::triggered, self, [this] { ESDockWindowVisibility(); });
    }
  } else {
    return;
  }
  // Reached by the three dock toggles only, since the table's actions have returned above.
  // setChecked does not emit triggered, so the initial tick does not run the slot and hide the
  // dock.
  action->setCheckable(true);
  action->setChecked(true);
}

// ---- Layout actions

std::array<std::pair<QAction*, const char*>, 9> CMediaWorkspacePlugin::LayoutActions() const {
  // Built anew on each call, so it holds the pointers as they are now; an entry is null until its
  // action has been bound. The texts are the names GetVideoLayout is asked for, not the actions'
  // object names: "Standard_2x2" pairs with "2x2".
  return {{{m_pFullScreenAction, "1x1"},
           {m_pQuadScreenAction, "2x2"},
           {m_pNineScreenAction, "3x3"},
           {m_pSixteenScreenAction, "4x4"},
           {m_pCustom1x5ScreenAction, "1x5"},
           {m_pCustom1x12ScreenAction, "1x12"},
           {m_pCustom2x8ScreenAction, "2x8"},
           {m_pCustom3x2ScreenAction, "3x2"},
           {m_pCustom4x3ScreenAction, "4x3"}}};
}

// With `enable` false the bound layout actions are all greyed. Otherwise an action needs an
// existing layout that shares at least one bit with m_nAspectRatio, the options last given to
// EnableLayoutToolbarBtns: a layout with 3 fits options 2, as 3 & 2 is 2, but not options 4, as 3
// & 4 is 0.
void CMediaWorkspacePlugin::EnableActions(bool enable, bool /*unused*/) {
  const auto actions = LayoutActions();
  for (const auto& [action, layoutName] : actions) {
    if (action == nullptr) continue;
    CVideoLayout* layout = enable ? GetVideoLayout(QLatin1String(layoutName)) : nullptr;
    action->setEnabled(layout != nullptr && (layout->GetAspectRatio() & m_nAspectRatio) != 0);
  }
}

// Remembers the options for later EnableActions calls and applies them at once. It goes through
// the loaded layouts, so an action whose layout is not loaded keeps its state here, whereas
// EnableActions would disable it.
void CMediaWorkspacePlugin::EnableLayoutToolbarBtns(ZT_LAYOUT_OPTIONS options) {
  m_nAspectRatio = options;
  const auto actions = LayoutActions();
  const ZtPtrList<CVideoLayout>& layouts = m_pLayouts.Items();
  for (int l = 0; l < layouts.count(); ++l) {
    CVideoLayout* layout = layouts.at(l);
    if (layout == nullptr) continue;
    for (const auto& [action, layoutName] : actions) {
      if (action == nullptr || layout->GetName() != QLatin1String(layoutName)) continue;
      action->setEnabled((layout->GetAspectRatio() & options) != 0);
      break;
    }
  }
}

// ---- Full screen of one tile

bool CMediaWorkspacePlugin::FullScreenSlot() {
  IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentMediaWidget();
  if (tile == nullptr) return false;
  return ShowFullScreenPrivate(static_cast<COnlineDeviceObj*>(nullptr), tile);
}

bool CMediaWorkspacePlugin::ShowFullScreen(const QString& deviceId, IZtMediaWidget* tile) {
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(deviceId);
  if (device == nullptr) return false;
  return ShowFullScreenPrivate(device, tile);
}

// Picks the workspace and the 1x1 layout, then leaves the drawing to the three-argument overload.
// That one is called even without a workspace, because the retry that brings the current workspace
// to the front is made there.
bool CMediaWorkspacePlugin::ShowFullScreenPrivate(COnlineDeviceObj* /*device*/, IZtMediaWidget* tile) {
  CWorkspaceData* workspace = CurrentPageWorkspace();
  CVideoLayout* layout = nullptr;
  bool result = false;
  if (workspace != nullptr) {
    layout = GetVideoLayout(QStringLiteral("1x1"));
    if (layout != nullptr) {
      workspace->m_Layout = QStringLiteral("1x1");
      result = true;
    }
  }
  ShowFullScreenPrivate(tile, workspace, layout);
  return result;
}

void CMediaWorkspacePlugin::ShowFullScreenPrivate(IZtMediaWidget* tile, CWorkspaceData* workspace,
                                                  CVideoLayout* layout) {
  CDataStore* store = CDataStore::Instance();
  try {
    if (workspace == nullptr) {
      // One retry after making the current workspace shown; a second pass that again finds none
      // stops here.
      if (!m_bFullScreenRetry && m_pWorkspaces.count() > 0) {
        m_bFullScreenRetry = true;
        SetCurrentWorkspaceActive();
        FullScreenSlot();
        m_bFullScreenRetry = false;
      }
    } else if (layout != nullptr) {
      // A torn-off workspace is not in the tab widget's frame, so the frame is fitted for docked
      // ones only.
      if (!workspace->m_bTornOffTab) ResizeVideoFrame();
      // The current tile may belong to another workspace. Placing it in this grid would mix the
      // two, so the first tile of this workspace takes its place and becomes the current one.
      if (tile == nullptr || workspace->m_VideoWidget.findRef(tile) < 0) {
        tile = workspace->m_VideoWidget.at(0);
        store->SetCurrentMediaWidget(tile);
      }
      QWidget* holder = workspace->m_pWorkspaceWidget;
      if (holder != nullptr) {
        // A widget can have only one layout, so the old one goes before the new grid is made.
        // Deleting a layout does not delete the widgets in it, so the tiles survive. The holder is
        // hidden meanwhile and shown again once the tile is placed.
        holder->hide();
        delete holder->layout();
      }
      QGridLayout* grid = CreateGridLayout(holder, layout->GetRows(), layout->GetCols());
      const bool single = layout->GetRows() == 1 && layout->GetCols() == 1;
      // The cells end at the first null, and a workspace without tiles skips the loop. With one
      // row and one column `single` is true and the tile gets SetWaitForVBlank(1).
      for (int c = 0; tile != nullptr && layout->GetCellAt(c) != nullptr; ++c) {
        const CVideoLayout::Cell* cell = layout->GetCellAt(c);
        tile->SetWaitForVBlank(single ? 1 : 0);
        tile->SetActive(true);
        const CZtVideoQuality* first = tile->GetPrefVideoQualityAt(0);
        // A copy, since ClearPrefVideoQuality empties the tile's list before the old and the new
        // first quality are compared.
        const std::unique_ptr<CZtVideoQuality> old(first != nullptr ? new CZtVideoQuality(*first) : nullptr);
        tile->SetRow(cell->m_nRow);
        tile->SetColumn(cell->m_nColumn);
        // When neither the cell nor the layout brings qualities, the tile keeps its own and its
        // stream is not touched.
        if (cell->QualityCount() > 0 || layout->QualityCount() > 0) {
          tile->ClearPrefVideoQuality();
          GiveQualities(tile, cell, layout);
          const CZtVideoQuality* now = tile->GetPrefVideoQualityAt(0);
          // The stream is kept unless its first quality changed.
          if (old == nullptr || now == nullptr || !SameValues(*old, *now)) tile->RestartDevice();
        }
        ShowTile(tile, true);
        PlaceCell(grid, CellOf(tile), cell);
      }
      if (holder != nullptr) holder->show();
      CZOIList* zoi = store->GetZOIList();
      // The other tiles stay in the workspace but are put to rest: an active one is paused and its
      // tear-off windows are closed while its device still gives the identifier to find them by.
      // TabChanged passes over hidden tiles, so they are not started again until a layout shows
      // them.
      for (int i = 0; i < workspace->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* other = workspace->m_VideoWidget.at(i);
        if (other == nullptr || other == tile) continue;
        if (other->IsActive()) {
          other->PauseDevice(true);
          if (other->GetDevice() != nullptr) {
            zoi->SetZoiTearOffWindowVisibility(other->GetDevice()->GetUdn(), TileWidget(other));
            zoi->CloseAllTearOff(other->GetDevice()->GetUdn(), TileWidget(other));
          }
        }
        other->SetActive(false);
        ShowTile(other, false);
      }
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  // Runs after a caught exception too.
  UpdateSyncPlaybackCameras(workspace);
  store->GetMRUList()->UpdateMRUList();
}

// ---- The extended view

bool CMediaWorkspacePlugin::ShowStandardScreenMode() {
  // Leaves the extended view, and does nothing when the main window is not full screen. setChecked
  // does not emit triggered, so the slot has to be called by hand after the tick is flipped.
  if (m_pMainWindow == nullptr || !m_pMainWindow->isFullScreen() || m_pExtendedViewAction == nullptr)
    return false;
  m_pExtendedViewAction->setChecked(!m_pExtendedViewAction->isChecked());
  ExtendedViewSlot();
  return true;
}

// Looks the dock up by object name once and keeps it in the member. A dock that does not exist yet
// leaves the member null, so the next call searches again.
QDockWidget* CMediaWorkspacePlugin::FindDock(QDockWidget** member, const char* name) {
  if (*member == nullptr && m_pMainWindow != nullptr)
    *member = m_pMainWindow->findChild<QDockWidget*>(QLatin1String(name));
  return *member;
}

void CMediaWorkspacePlugin::ExtendedViewSlot() {
  auto* main = qobject_cast<QMainWindow*>(m_pMainWindow);
  if (main == nullptr) return;
  QDockWidget* nav = FindDock(&m_pNavDockWidget, "navDockWidget");
  QDockWidget* quick = FindDock(&m_pQuickSearchDockWidget, "quickSearchDockWidget");
  QDockWidget* enhanced = FindDock(&m_pEnhancedSearchDockWidget, "enhancedSearchResultsDockWidget");
  // Looked up with the others; the extended view leaves it as it is.
  FindDock(&m_pSyncPlaybackDockWidget, "syncPlaybackDockWidget");
  if (m_pMenuBar == nullptr) m_pMenuBar = main->findChild<QMenuBar*>();
  if (m_pStatusBar == nullptr) m_pStatusBar = main->findChild<QStatusBar*>();
  // The window's own state decides the direction, not the action's tick. It is read once, before
  // the window is hidden and its state flipped.
  const bool leaving = main->isFullScreen();
  if (leaving) {
    CUserSettings::SetDockWidgetPositions(main);
    CUserSettings::ResetDockWidgetMinSize(main);
  }
  // Hidden and with updates off, the window goes through the many small changes below without
  // painting them; both are undone at the end.
  main->hide();
  main->setUpdatesEnabled(false);
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* remembered = store->GetCurrentMediaWidget();
  if (m_pTabWidget != nullptr) m_pTabWidget->toggleTabBar();
  const QList<QToolBar*> bars = main->findChildren<QToolBar*>();
  if (leaving) {
    // A dock comes back only if it was open on entering, is not floating and still has a dock
    // area. A search dock the operator had closed beforehand thus stays closed.
    const auto restore = [main](QDockWidget* dock, bool wasHidden) {
      if (dock != nullptr && !wasHidden && !dock->isFloating() &&
          main->dockWidgetArea(dock) != Qt::NoDockWidgetArea)
        dock->show();
    };
    restore(nav, m_bNavDocHidden);
    if (CUtility::GetSearchHasAccess()) {
      restore(quick, m_bQSDocHidden);
      restore(enhanced, m_bESDocHidden);
    }
    for (QToolBar* bar : bars) bar->show();
    if (m_pStatusBar != nullptr) m_pStatusBar->show();
    if (m_pMenuBar != nullptr) m_pMenuBar->show();
    if (remembered != nullptr) store->SetCurrentMediaWidget(remembered);
  } else {
    // Saved before the docks are hidden, while the arrangement is still the operator's.
    CUserSettings::SaveDockWidgetPositions(main);
    // Cleared first because stow skips missing and floating docks, which would otherwise keep the
    // flag of an earlier round.
    m_bNavDocHidden = m_bQSDocHidden = m_bESDocHidden = false;
    // Has to ask isHidden, not isVisible: the main window is already hidden, so isVisible would be
    // false for every dock in it, while isHidden tells whether the dock itself was closed.
    const auto stow = [](QDockWidget* dock, bool* wasHidden) {
      if (dock == nullptr || dock->isFloating()) return;
      *wasHidden = dock->isHidden();
      dock->hide();
    };
    stow(nav, &m_bNavDocHidden);
    stow(quick, &m_bQSDocHidden);
    stow(enhanced, &m_bESDocHidden);
    for (QToolBar* bar : bars) bar->hide();
    if (m_pStatusBar != nullptr) m_pStatusBar->hide();
    if (m_pMenuBar != nullptr) m_pMenuBar->hide();
    // Their shortcuts keep working while the menus and bars are hidden.
    const QList<QAction*> actions = main->findChildren<QAction*>();
    // An action the window already has is moved, not added twice, so entering the view repeatedly
    // does not pile up entries.
    for (QAction* action : actions) main->addAction(action);
  }
  // The exclusive or flips the full-screen bit alone, so a maximised window returns maximised: 2 ^
  // 4 is 6 on entering, 6 ^ 4 is 2 on leaving.
  main->setWindowState(main->windowState() ^ Qt::WindowFullScreen);
  SetCurrentWorkspaceSyncPlaybackMode();
  main->setUpdatesEnabled(true);
  main->show();
  // The event queue takes ownership of the event, so it must be on the heap. It makes the window
  // handle a resize even if its size did not change.
  QCoreApplication::postEvent(main, new QResizeEvent(main->size(), main->size()));
}

// ---- Docks

void CMediaWorkspacePlugin::NavDockWindowVisibility() {
  ToggleDockWindowVisibility(FindDock(&m_pNavDockWidget, "navDockWidget"), m_pNavDockWidgetAction);
}

void CMediaWorkspacePlugin::QSDockWindowVisibility() {
  ToggleDockWindowVisibility(FindDock(&m_pQuickSearchDockWidget, "quickSearchDockWidget"),
                             m_pQSDockWidgetAction);
}

void CMediaWorkspacePlugin::ESDockWindowVisibility() {
  ToggleDockWindowVisibility(FindDock(&m_pEnhancedSearchDockWidget, "enhancedSearchResultsDockWidget"),
                             m_pESDockWidgetAction);
}

// Goes from the action to the dock. `hidden` is read before the flip, so it is also the new
// visibility and the new tick; the setChecked call does not trigger the slot again.
void CMediaWorkspacePlugin::ToggleDockWindowVisibility(QDockWidget* dock, QAction* action) {
  if (dock == nullptr) return;
  const bool hidden = dock->isHidden();
  dock->setVisible(hidden);
  if (action != nullptr) action->setChecked(hidden);
}

// The opposite way to ToggleDockWindowVisibility: the dock has already changed and the menu's tick
// follows it. The members are filled first, since the dock is recognised by comparing pointers.
void CMediaWorkspacePlugin::ToggleMainMenuAction(QDockWidget* dock) {
  if (dock == nullptr) return;
  FindDock(&m_pNavDockWidget, "navDockWidget");
  FindDock(&m_pQuickSearchDockWidget, "quickSearchDockWidget");
  FindDock(&m_pEnhancedSearchDockWidget, "enhancedSearchResultsDockWidget");
  QAction* action = nullptr;
  if (m_pESDockWidgetAction != nullptr && dock == m_pEnhancedSearchDockWidget)
    action = m_pESDockWidgetAction;
  else if (m_pQSDockWidgetAction != nullptr && dock == m_pQuickSearchDockWidget)
    action = m_pQSDockWidgetAction;
  else if (m_pNavDockWidgetAction != nullptr && dock == m_pNavDockWidget)
    action = m_pNavDockWidgetAction;
  if (action != nullptr) action->setChecked(!dock->isHidden());
}

// ---- The main window's state and the tiles' video mode

void CMediaWorkspacePlugin::MainWindowStateChg(bool minimised) {
  // Minimising puts the current workspace's active tiles to rest; restoring goes through
  // TabChanged, which activates the visible ones again and renews the menu and the actions.
  if (m_pCurrentWorkspace == nullptr) return;
  if (!minimised) {
    if (m_pTabWidget != nullptr && m_pTabWidget->currentWidget() != nullptr)
      TabChanged(m_pTabWidget->currentWidget());
    QCoreApplication::postEvent(this, new CGenericMsg(ZT_GENERIC_UPDATEVIDEO, ZT_NO_RATIOS));
    return;
  }
  for (int i = 0; i < m_pCurrentWorkspace->m_VideoWidget.count(); ++i) {
    IZtMediaWidget* tile = m_pCurrentWorkspace->m_VideoWidget.at(i);
    if (tile == nullptr || !tile->IsActive()) continue;
    tile->SetActive(false);
    tile->PauseDevice(true);
  }
}

// A null workspace means the current one. The first tile is highlighted and becomes the current
// tile, and the others lose their highlight. Live mode turns drops on; other modes leave that
// setting as it is.
void CMediaWorkspacePlugin::SetMediaWidgetMode(VIDEO_MODE mode, CWorkspaceData* workspace) {
  if (workspace == nullptr) workspace = m_pCurrentWorkspace;
  if (workspace == nullptr) return;
  for (int k = 0; k < workspace->m_VideoWidget.count(); ++k) {
    IZtMediaWidget* tile = workspace->m_VideoWidget.at(k);
    if (tile == nullptr) continue;
    tile->SetVideoMode(mode);
    tile->Highlight(k == 0);
    if (k == 0) CDataStore::Instance()->SetCurrentMediaWidget(tile);
    if (mode == MODE_LIVE) TileWidget(tile)->setAcceptDrops(true);
  }
  if (workspace->m_pWorkspaceWidget != nullptr) workspace->m_pWorkspaceWidget->repaint();
}
