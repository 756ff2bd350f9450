// TearOffTabParent.cpp: the torn-off tab's window: its toolbar, the fitting of the video to the
// screen's aspect ratio, layouts, the extended view and re-docking.
#include "TearOffTabParent.h"

#include "System/AlarmWorkspaceService.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtClassNames.h"
#include "System/ZtTabWidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

// Builds the window in a fixed order. The toolbar comes before InitScreenSize because
// determineAspectRatio sets the layout buttons only on its first run, so they must exist by then.
// The page becomes the central widget first because fitting works on m_pTornPage. The owner is set
// in the initialiser list, as Workspace() and Record() are already used while the toolbar state
// and the video size are worked out.
CZtTearOffTabParent::CZtTearOffTabParent(int workspaceIndex, QString title, QWidget* tornPage,
                                         CZtTabWidget* owner)
    : QMainWindow(nullptr), m_pTornPage(tornPage), m_nWorkspaceIndex(workspaceIndex), m_owner(owner) {
  setObjectName(QString::fromLatin1(title.toLatin1()));
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // Closing deletes the window, so holders outside need a guarded pointer. closeEvent has to take
  // the page out before that deletion, since a page still parented here would be deleted too.
  setAttribute(Qt::WA_DeleteOnClose);
  // The window's own events, and the keys of the tile that has the focus, which takes them all:
  // the window looks at them first.
  qApp->installEventFilter(this);
  setWindowTitle(title);
  if (m_pTornPage != nullptr) {
    m_pTornPage->setParent(this);
    setCentralWidget(m_pTornPage);
  }
  menuBar()->hide();
  LoadToolbar();
  InitScreenSize();
  // This window is not shown yet, so the active window is normally the one the tab was torn from.
  // The fallback list can also contain this window, which is why it is ruled out below.
  QWidget* main = QApplication::activeWindow();
  if (main == nullptr && !QApplication::topLevelWidgets().isEmpty())
    main = QApplication::topLevelWidgets().first();
  if (main != nullptr && main != this) {
    const QColor colour = main->palette().brush(QPalette::Current, main->backgroundRole()).color();
    QPalette own = palette();
    own.setBrush(QPalette::All, backgroundRole(), QBrush(colour));
    setPalette(own);
  }
  if (m_pTornPage != nullptr) m_pTornPage->show();
  CDataStore::Instance()->AddTearOffWindow(this);
  show();
  // The overlays are laid out once explicitly, so they fit the tiles even if no move follows the
  // showing.
  HandleMoveEvent();
  QApplication::restoreOverrideCursor();
}

// closeEvent has already taken the window off the list on a normal close. This call covers a
// window that is destroyed without being closed.
CZtTearOffTabParent::~CZtTearOffTabParent() { CDataStore::Instance()->RemoveTearOffWindow(this); }

// The media workspace is asked for anew each time instead of being stored. The guarded m_owner
// turns null when the tab widget is destroyed, and callers then see null here, so every one of
// them has to test the result.
CMediaWorkspace* CZtTearOffTabParent::Workspace() const {
  return m_owner != nullptr ? m_owner->MediaWorkspace() : nullptr;
}

// Null stands for "not a workspace page": the index is -1 for such pages, and an index past the
// end of the list is treated alike. Callers use this null to choose their path for other pages.
CWorkspaceData* CZtTearOffTabParent::Record() const {
  CMediaWorkspace* workspace = Workspace();
  if (workspace == nullptr || m_nWorkspaceIndex < 0 || m_nWorkspaceIndex >= workspace->m_pWorkspaces.count())
    return nullptr;
  return workspace->m_pWorkspaces.at(m_nWorkspaceIndex);
}

int CZtTearOffTabParent::ToolBarHeight() const {
  const QList<QToolBar*> bars = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (bars.isEmpty() || bars.first()->isHidden()) return 0;
  return bars.first()->height();
}

// A page with index -1 gets only the entries of the first file. The layout and extended view files
// are read for workspace pages alone, so m_pExtendedViewAction can stay null, which the Escape
// handling checks.
void CZtTearOffTabParent::LoadToolbar() {
  m_pToolBar = addToolBar(QStringLiteral("TearOffTab"));
  m_pToolBar->setObjectName(QStringLiteral("TearOffTabToolBar"));
  m_pToolBar->setMovable(false);
  LoadResources(QStringLiteral("Packages/ViewServices/TearOffTab.xml"));
  if (m_nWorkspaceIndex >= 0) {
    LoadResources(QStringLiteral("Packages/ViewServices/MediaWorkspace.xml"));
    LoadResources(QStringLiteral("Packages/ViewServices/ExtendedView.xml"));
  }
}

// Walks the ViewService elements of one file from sibling to sibling and makes an action of each.
// The file name is relative, so it resolves against the process's current directory. A missing
// parser or an unloadable file adds no actions and raises nothing.
void CZtTearOffTabParent::LoadResources(const QString& file) {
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
        QAction* action = GetViewServices(this, &current, QStringLiteral("MediaWorkspace"));
        if (action != nullptr) {
          // The bar holds the buttons of this window: docking, the layouts and the extended view.
          // The main window's workspace commands and dock toggles in the same files stay off it.
          if (OnToolBar(action->objectName())) m_pToolBar->addAction(action);
          // Every action is connected, including those kept off the bar, since ExtendedViewSlot
          // later adds all of the window's actions to the window itself.
          ConnectActions(action);
        }
        const QDomNode next = current.nextSibling();
        if (next.isNull() || !next.isElement()) break;
        current = next.toElement();
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the catch so that the parser is released whether or not the loading threw a
  // CRkException.
  parser->Release(-1);
}

bool CZtTearOffTabParent::OnToolBar(const QString& name) {
  return name == QLatin1String("ReDocWorkspace") || name == QLatin1String("extendedView") ||
         name.startsWith(QLatin1String("Standard_")) || name.startsWith(QLatin1String("Custom_"));
}

// Chooses the slot by object name, so the names in the XML files are part of the contract.
// Whatever is not named here goes to the ShowScreen slot without arguments, which reads the layout
// from the sender's name.
void CZtTearOffTabParent::ConnectActions(QAction* action) {
  const QString name = action->objectName();
  if (name == QLatin1String("extendedView")) {
    connect(action, &QAction::triggered, this, &CZtTearOffTabParent::ExtendedViewSlot);
    m_pExtendedViewAction = action;
  } else if (name == QLatin1String("ReDocWorkspace")) {
    connect(action, &QAction::triggered, this, &CZtTearOffTabParent::ReDocWorkspace);
  } else if (name == QLatin1String("Standard_1x1")) {
    connect(action, &QAction::triggered, this, [this] { FullScreenSlot(); });
  } else {
    connect(action, &QAction::triggered, this, qOverload<>(&CZtTearOffTabParent::ShowScreen));
  }
}

// Compares plain distances. For 1.68 they are about 0.098 to 16:9, 0.08 to 16:10 and 0.347 to 4:3,
// so 16:10 wins. The strict comparisons let ties fall through to the last line, and a ratio of 0
// also ends at 4:3.
ZT_LAYOUT_OPTIONS CZtTearOffTabParent::NearestRatio(double screenRatio) {
  const double d169 = std::fabs(screenRatio - 16.0 / 9.0);
  const double d1610 = std::fabs(screenRatio - 16.0 / 10.0);
  const double d43 = std::fabs(screenRatio - 4.0 / 3.0);
  if (d1610 < d169 && d1610 < d43) return ZT_16x10_RATIO;
  if (d169 < d1610 && d169 < d43) return ZT_16x9_RATIO;
  return ZT_4x3_RATIO;
}

// Runs its body once per window: both fields start at 0 and each path below sets them. The ratio
// therefore stays that of the screen found first, even if the window is later moved to another
// one.
void CZtTearOffTabParent::determineAspectRatio() {
  if (m_dWidth != 0 || m_dHeight != 0) return;
  QScreen* screen = nullptr;
  const QList<QWidget*> tops = QApplication::topLevelWidgets();
  for (QWidget* top : tops) {
    // This window is skipped because it may not be on its final screen yet; another visible
    // top-level window shows which screen is in use.
    if (top != this && top->isVisible()) {
      screen = top->screen();
      break;
    }
  }
  if (screen == nullptr) screen = QApplication::primaryScreen();
  if (screen == nullptr) {
    m_dWidth = 4;
    m_dHeight = 3;
    return;
  }
  // The full geometry is used, not the available one, so that a task bar does not distort the
  // ratio.
  const QRect geometry = screen->geometry();
  const double ratio = geometry.height() > 0 ? static_cast<double>(geometry.width()) / geometry.height() : 0;
  const ZT_LAYOUT_OPTIONS chosen = NearestRatio(ratio);
  if (chosen == ZT_16x10_RATIO) {
    m_dWidth = 16;
    m_dHeight = 10;
  } else if (chosen == ZT_16x9_RATIO) {
    m_dWidth = 16;
    m_dHeight = 9;
  } else {
    m_dWidth = 4;
    m_dHeight = 3;
  }
  EnableLayoutToolbarBtns(chosen);
}

// Enables a layout button only if its layout exists and its ratio mask shares a bit with the
// screen's ratio. The layout name is what follows the last underscore: "Standard_2x2" looks up
// "2x2". Actions without an underscore, such as "ReDocWorkspace", keep their state.
void CZtTearOffTabParent::EnableLayoutToolbarBtns(ZT_LAYOUT_OPTIONS ratio) {
  CMediaWorkspace* workspace = Workspace();
  const QList<QToolBar*> bars = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (bars.isEmpty() || workspace == nullptr) return;
  const QList<QAction*> actions = bars.first()->actions();
  for (QAction* action : actions) {
    const QString name = action->objectName();
    const qsizetype at = name.lastIndexOf(QLatin1Char('_'));
    if (at < 0) continue;
    CVideoLayout* layout = workspace->GetVideoLayout(name.mid(at + 1));
    action->setEnabled(layout != nullptr && (layout->GetAspectRatio() & ratio) != 0);
  }
}

// ZT_ALL_RATIOS doubles as "nothing forced". It is returned as well without a workspace, record or
// layout and after an exception, so ResizeVideo then keeps the screen's ratio.
int CZtTearOffTabParent::IsVideoFrameForcedAspectRatio() {
  try {
    CMediaWorkspace* workspace = Workspace();
    CWorkspaceData* record = Record();
    if (workspace == nullptr || record == nullptr) return ZT_ALL_RATIOS;
    CVideoLayout* layout = workspace->GetVideoLayout(record->m_Layout);
    if (layout == nullptr) return ZT_ALL_RATIOS;
    return layout->GetForcedAspectRatio();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return ZT_ALL_RATIOS;
  }
}

// Takes the full width if the resulting height fits, otherwise the full height. 800 by 300 at 16:9
// would need a height of 450, so the height of 300 is kept and the width becomes 533. If
// truncation lets both fit, the one leaving the smaller gap wins. A ratio part of zero or less
// returns the content unchanged, which avoids dividing by zero.
QSize CZtTearOffTabParent::FitVideo(QSize content, double ratioW, double ratioH) {
  if (ratioW <= 0 || ratioH <= 0) return content;
  const int width = content.width();
  const int height = content.height();
  const int heightForWidth = static_cast<int>(width / ratioW * ratioH);
  const int widthForHeight = static_cast<int>(height / ratioH * ratioW);
  if (heightForWidth <= height &&
      (widthForHeight > width || height - heightForWidth < width - widthForHeight))
    return QSize(width, heightForWidth);
  return QSize(widthForHeight, height);
}

// Opens the window centred at 70 percent of the available area: 1000 by 800 gives 700 by 560, plus
// the toolbar's height and 5 pixels.
void CZtTearOffTabParent::InitScreenSize() {
  determineAspectRatio();
  QScreen* screen = QApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  const int width = static_cast<int>(available.width() - available.width() * 0.3);
  const int height = static_cast<int>(available.height() - available.height() * 0.3);
  const int bar = ToolBarHeight();
  move((available.left() + available.right()) / 2 - width / 2,
       (available.top() + available.bottom()) / 2 - height / 2);
  resize(width, height + bar + 5);
  // The window is still hidden here, so its resize event has not arrived. The page is fitted
  // directly because the next step reads its width.
  ResizeVideo();
  if (m_pTornPage != nullptr) resize(m_pTornPage->width() - 20, this->height());
}

void CZtTearOffTabParent::ResizeVideo() {
  determineAspectRatio();
  double ratioW = m_dWidth;
  double ratioH = m_dHeight;
  const int forced = IsVideoFrameForcedAspectRatio();
  // A ratio forced by the layout takes precedence over the screen's. Any forced value without a
  // case of its own is treated as 4:3.
  if (forced != ZT_ALL_RATIOS) {
    switch (forced) {
      case ZT_16x9_RATIO:
        ratioW = 16, ratioH = 9;
        break;
      case ZT_16x10_RATIO:
        ratioW = 16, ratioH = 10;
        break;
      case ZT_2x1_RATIO:
        ratioW = 2, ratioH = 1;
        break;
      default:
        ratioW = 4, ratioH = 3;
        break;
    }
  }
  if (m_pTornPage == nullptr) return;
  const int bar = ToolBarHeight();
  const QSize video = FitVideo(QSize(width(), height() - bar), ratioW, ratioH);
  // The maximum keeps the main window's layout from stretching the page over the whole central
  // area. It goes before the geometry, since a smaller maximum left from an earlier fit would clip
  // the new size. closeEvent lifts it again.
  m_pTornPage->setMaximumSize(video);
  m_pTornPage->setGeometry(0, bar, video.width(), video.height());
}

// Works only as a slot, as the layout comes from the sender's object name: "Custom_4x3" asks for
// "4x3". Called directly, it finds no sender and does nothing.
void CZtTearOffTabParent::ShowScreen() {
  const QString name = sender() != nullptr ? sender()->objectName() : QString();
  const qsizetype at = name.lastIndexOf(QLatin1Char('_'));
  if (at >= 0) ShowScreen(name.mid(at + 1));
}

// An unknown layout leaves the record's name as it was, yet UpdateScreens still runs, with a null
// layout. The video is fitted afterwards because the new layout may force another ratio.
void CZtTearOffTabParent::ShowScreen(QString layoutName) {
  CMediaWorkspace* workspace = Workspace();
  CWorkspaceData* record = Record();
  if (workspace == nullptr || record == nullptr) return;
  CVideoLayout* layout = workspace->GetVideoLayout(layoutName);
  if (layout != nullptr && layoutName != record->m_Layout) record->m_Layout = layoutName;
  workspace->UpdateScreens(record, layout);
  ResizeVideo();
}

// Needs a current video tile, otherwise nothing happens. The record's layout name is set before
// the fitting, because ResizeVideo looks up the forced ratio through that name.
void CZtTearOffTabParent::FullScreenSlot() {
  IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentVideoWidget();
  CMediaWorkspace* workspace = Workspace();
  if (tile == nullptr || workspace == nullptr) return;
  CWorkspaceData* record = Record();
  CVideoLayout* layout = workspace->GetVideoLayout(QStringLiteral("1x1"));
  if (layout != nullptr && record != nullptr) record->m_Layout = QStringLiteral("1x1");
  workspace->ShowFullScreenPrivate(tile, record, layout);
  ResizeVideo();
}

// Toggles between the normal and the full-screen window, going by isFullScreen() and not by the
// action's checked state. Callers that leave by a key therefore have to toggle the action
// themselves.
void CZtTearOffTabParent::ExtendedViewSlot() {
  const QList<QToolBar*> bars = findChildren<QToolBar*>();
  if (!isFullScreen()) {
    for (QToolBar* bar : bars) bar->hide();
    // The actions stay reachable by their shortcuts while the toolbars are hidden.
    const QList<QAction*> actions = findChildren<QAction*>();
    for (QAction* action : actions) addAction(action);
  } else {
    for (QToolBar* bar : bars) bar->show();
  }
  // The console's screens have no window manager to carry the state out: the window takes its
  // screen itself, as the screen windows do, and the keyboard for the Escape that leaves. A
  // geometry set clears the full-screen state, so it goes before the state and after it.
  const bool entering = !isFullScreen();
  if (entering) {
    // Saved before the screen's geometry is applied; afterwards the earlier place could no longer
    // be read.
    m_normalGeometry = geometry();
    if (QScreen* own = screen()) setGeometry(own->geometry());
  }
  // The exclusive or flips just the full-screen bit and keeps other states, such as maximised.
  setWindowState(windowState() ^ Qt::WindowFullScreen);
  if (entering)
    activateWindow();
  else if (m_normalGeometry.isValid())
    setGeometry(m_normalGeometry);
}

void CZtTearOffTabParent::ExitExtendedViewSlot() { ExtendedViewSlot(); }

// Closing is the whole of re-docking, as closeEvent puts the page back.
void CZtTearOffTabParent::ReDocWorkspace() { close(); }

// Installed on the application, so it sees events of other objects too and must pass on what it
// does not handle. The first branch takes Escape from any widget inside this window before that
// widget gets it, and only in full screen. The widget check comes before the cast because key
// events also reach objects that are not widgets.
bool CZtTearOffTabParent::eventFilter(QObject* watched, QEvent* e) {
  if (watched != this && e->type() == QEvent::KeyPress && watched->isWidgetType() &&
      isAncestorOf(static_cast<QWidget*>(watched)) && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
      isFullScreen() && m_pExtendedViewAction != nullptr) {
    // toggle() does not emit triggered, which is the signal the slot is connected to, so the slot
    // is called explicitly. The two together keep a checkable button in step with the window.
    m_pExtendedViewAction->toggle();
    ExtendedViewSlot();
    return true;
  }
  if (watched == this) {
    switch (e->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && isFullScreen() &&
            m_pExtendedViewAction != nullptr) {
          m_pExtendedViewAction->toggle();
          ExtendedViewSlot();
          return true;
        }
        break;
      case QEvent::Move:
        HandleMoveEvent();
        break;
      case QEvent::Resize:
        ResizeVideo();
        break;
      case QEvent::ContextMenu:
        // Swallowed so that the main window's own context menu, which can hide toolbars, does not
        // appear.
        return true;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// Empty because eventFilter has already handled the move by the time this handler would run.
void CZtTearOffTabParent::moveEvent(QMoveEvent* /*e*/) {}

// Lays out the overlays of a workspace's tiles again, or tells the alarm view service when its
// page is the one torn off. Other pages have nothing to update.
void CZtTearOffTabParent::HandleMoveEvent() {
  try {
    if (CWorkspaceData* record = Record()) {
      for (int i = 0; i < record->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* tile = record->m_VideoWidget.at(i);
        if (tile == nullptr) continue;
        const QLabel* widget = tile;
        tile->GetOverlays()->resizeEventHandler(widget->width(), widget->height());
      }
    } else if (m_nWorkspaceIndex == -1 && m_pTornPage != nullptr &&
               m_pTornPage->objectName() == QLatin1String("AlarmWorkspaceScrollView")) {
      CZtAlarmWorkspaceService* alarm = nullptr;
      CFactory::Instance()->GetPlugin("VSrvAlarmWorkspacePlugin", &alarm);
      if (alarm != nullptr) {
        // The inner try keeps an exception from skipping the release of the plug-in below.
        try {
          alarm->TearOffWindowMoved();
        } catch (const CRkException& e) {
          CMsgLogger::Instance()->LogException(e, 1);
        }
        alarm->Release(-1);
      }
    }
  } catch (const CRkException&) {
    // Dropped: a failed relayout leaves the overlays where they were.
  }
}

// Gives the tab position for a returning workspace by counting the docked records before it: with
// A docked and B in this window, B returns to 1. It also clears the record's torn-off flag, so it
// belongs to the closing only. Returns -1 for a page that is no workspace.
int CZtTearOffTabParent::GetWorkspaceIndex() {
  CMediaWorkspace* workspace = Workspace();
  if (workspace == nullptr) return -1;
  int docked = 0;
  for (int i = 0; i < workspace->m_pWorkspaces.count(); ++i) {
    CWorkspaceData* record = workspace->m_pWorkspaces.at(i);
    if (i == m_nWorkspaceIndex) {
      if (record != nullptr) record->m_bTornOffTab = false;
      return docked;
    }
    if (record != nullptr && !record->m_bTornOffTab) ++docked;
  }
  return -1;
}

// Turns the distance from the end of the workspace tabs back into a position, using the tabs
// docked now. A stored 0 with one docked workspace gives 1, even if two were docked at the
// tear-off.
int CZtTearOffTabParent::GetTabIndex() {
  CMediaWorkspace* workspace = Workspace();
  if (workspace == nullptr) return m_nTabIndex;
  int docked = 0;
  for (int i = 0; i < workspace->m_pWorkspaces.count(); ++i) {
    CWorkspaceData* record = workspace->m_pWorkspaces.at(i);
    if (record != nullptr && !record->m_bTornOffTab) ++docked;
  }
  return m_nTabIndex + docked;
}

// Gives the page back to the workspace's tab widget, or to the owner if the workspace names none.
// The steps depend on each other: the size limit is lifted, the position is found, and the page is
// taken out before the tab is inserted.
void CZtTearOffTabParent::closeEvent(QCloseEvent* e) {
  CMediaWorkspace* workspace = Workspace();
  QTabWidget* tabs = workspace != nullptr ? workspace->GetTabWidget() : nullptr;
  if (tabs == nullptr) tabs = m_owner;
  if (tabs != nullptr && m_pTornPage != nullptr) {
    m_pTornPage->setMaximumSize(36000, 36000);
    int position = GetWorkspaceIndex();
    if (position == -1) {
      position = GetTabIndex();
      if (workspace != nullptr) workspace->ShowStandardScreenMode();
    }
    // The class name is compared exactly and is what justifies the static cast below.
    if (QLatin1String(m_pTornPage->metaObject()->className()) == QLatin1String(ZtClassName::kScrollView)) {
      auto* area = static_cast<QScrollArea*>(m_pTornPage);
      area->horizontalScrollBar()->setValue(0);
      area->verticalScrollBar()->setValue(0);
    }
    // The page leaves the window before the window goes, so it lives on in the tab widget.
    QWidget* page = takeCentralWidget();
    if (page == nullptr) page = m_pTornPage;
    tabs->insertTab(position, page, windowIcon(), windowTitle());
    tabs->setCurrentWidget(page);
    // Later resize events and the destructor's run must not touch a page that now belongs to the
    // tab widget; ResizeVideo stops at null.
    m_pTornPage = nullptr;
  }
  CDataStore::Instance()->RemoveTearOffWindow(this);
  e->accept();
}
