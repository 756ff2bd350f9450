// TabWidgetTest.cpp: the workspace tab widget and its torn-off tab window over a recording media
// workspace: the tab bar's clicks, hovers and drags, the popup's tear-off entry, the mapping of tab
// positions to workspaces, the permission to tear off, tearing off and re-docking, and the window's
// ratio and fitting arithmetic.
#include "TabWidgetPlugin.h"
#include "TearOffTabParent.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolBar>

#include <memory>

namespace {

// A media workspace that holds its records and layouts and records what the window asks of it.
class RecordingWorkspace : public CMediaWorkspace {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*tabWidget*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  // Returns null for a name that was not added, which lets the tests reach the window's paths for
  // an unknown layout.
  CVideoLayout* GetVideoLayout(const QString& name) override {
    for (int i = 0; i < m_pLayouts.count(); ++i)
      if (m_pLayouts.at(i)->GetName() == name) return m_pLayouts.at(i);
    return nullptr;
  }
  // Writes one line per call, for example "update A 2x2". A null layout shows as "-", so a test
  // can tell an unknown layout from a call that never came.
  void UpdateScreens(CWorkspaceData* record, CVideoLayout* layout) override {
    calls << QStringLiteral("update %1 %2")
                 .arg(record != nullptr ? record->m_name : QString(),
                      layout != nullptr ? layout->GetName() : QStringLiteral("-"));
  }
  // The window asks for this only when the page it gives back is not a workspace, so the entry in
  // the list shows which path closeEvent took.
  bool ShowStandardScreenMode() override {
    calls << QStringLiteral("standard");
    return false;
  }
  // Records the call and still passes it to the base class, so the flag itself changes as usual.
  void SetTearOffFlag(bool on) override {
    calls << QStringLiteral("tearing %1").arg(on ? 1 : 0);
    CMediaWorkspace::SetTearOffFlag(on);
  }

  // The ratios form a mask: the window enables the layout's button if the mask contains the ratio
  // chosen for the screen.
  void AddLayout(const QString& name, ZT_LAYOUT_OPTIONS ratios) {
    auto* layout = new CVideoLayout();
    layout->SetName(name);
    layout->SetAspectRatio(ratios);
    m_pLayouts.append(layout);
  }
  // The calls in the order they came; tests check the first and last entries as well as the
  // contents.
  QStringList calls;
};

// A widget that takes every key, as a tile does.
class KeyEater : public QWidget {
 public:
  explicit KeyEater(QWidget* parent) : QWidget(parent) {}
  int keys = 0;

 protected:
  // Accepting the key stops Qt from offering it to the parent widgets. The window can then learn
  // of an Escape only through its application-wide event filter.
  void keyPressEvent(QKeyEvent* e) override {
    ++keys;
    e->accept();
  }
};

// Gives each test a fresh tab widget with its bar showing and no media workspace. Tests that need
// one call UseWorkspace first and then AddWorkspace, which appends to the workspace's list and so
// depends on it.
class TabWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because no widget can be made without a running QApplication.
    GUI_APP_OR_SKIP();
    tabs = std::make_unique<CZtTabsPlugin>();
    tabs->resize(640, 480);
    // The bar starts hidden, and the tests send their mouse and drag events to it.
    tabs->toggleTabBar();
  }
  // The tab widget goes before the workspace because it was handed a plain pointer to it.
  void TearDown() override {
    tabs.reset();
    workspace.reset();
  }
  // A workspace page and its record, appended in workspace order; `docked` adds its tab.
  CWorkspaceData* AddWorkspace(const QString& name, bool docked = true) {
    auto* record = new CWorkspaceData();
    record->m_name = name;
    auto* page =
        new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): the tab widget or the test owns it
    page->setObjectName(QStringLiteral("WorkspaceWidget"));
    record->m_pWorkspaceWidget = page;
    // A record that is not docked counts as torn off. Its page gets no tab and is kept in
    // `orphans`, so that something still owns it.
    record->m_bTornOffTab = !docked;
    if (docked)
      tabs->addTab(page, name);
    else
      orphans.emplace_back(page);
    workspace->m_pWorkspaces.append(record);
    return record;
  }
  // Called before the first AddWorkspace, and left out by tests that check the behaviour without a
  // media workspace.
  void UseWorkspace() {
    workspace = std::make_unique<RecordingWorkspace>();
    tabs->SetMediaWorkspace(workspace.get());
  }
  // The bar's tab rectangles are reliable only after it is laid out, hence the showing and the run
  // of posted events before they are read.
  QPoint TabCentre(int index) {
    tabs->show();
    GuiTestHost::RunPostedEvents();
    return tabs->ZtTabBar()->tabRect(index).center();
  }
  // Sends the event straight to the tab bar at the tab's centre. The type can be changed to send a
  // double click through the same path.
  void Press(Qt::MouseButton button, int index, QEvent::Type type = QEvent::MouseButtonPress) {
    const QPoint at = TabCentre(index);
    QMouseEvent e(type, at, tabs->ZtTabBar()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(tabs->ZtTabBar(), &e);
  }

  std::unique_ptr<RecordingWorkspace> workspace;
  std::unique_ptr<CZtTabsPlugin> tabs;
  std::vector<std::unique_ptr<QWidget>> orphans;
};

// Checks the plug-in's identity, the bar's toggling and the ownership of a clone. The popup being
// off by default matters to the later tests, which have to enable it before a tear-off can
// succeed.
TEST_F(TabWidgetTest, IsThePerRequestPluginWithAHiddenBarUntilToggled) {
  EXPECT_EQ(tabs->GetPluginName(), QStringLiteral("ZtTabWidget"));
  EXPECT_TRUE(tabs->GetPluginType().isEmpty());
  EXPECT_TRUE(tabs->GetPluginSubType().isEmpty());
  // The workspace recognises the widget by this class name.
  EXPECT_STREQ(tabs->metaObject()->className(), "CZtTabWidget");
  // A second widget is used because SetUp has already toggled the bar of the first one.
  CZtTabsPlugin fresh;
  EXPECT_TRUE(fresh.ZtTabBar()->isHidden());
  fresh.toggleTabBar();
  EXPECT_FALSE(fresh.ZtTabBar()->isHidden());
  fresh.toggleTabBar();
  EXPECT_TRUE(fresh.ZtTabBar()->isHidden());
  EXPECT_EQ(fresh.PopupEnabled(), 0);

  // A clone is a child of the parameters' parent.
  QWidget parent;
  GenericWidgetPluginParams params("ZtTabWidget", &parent, "", Qt::Widget);
  IZtPlugin* clone = tabs->Clone(&params);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(static_cast<CZtTabsPlugin*>(clone)->parentWidget(), &parent);
  clone->Release(-1);  // the parent keeps the widget
  // Finding the clone among the parent's children after the release shows that releasing the
  // plug-in did not delete the widget.
  EXPECT_EQ(parent.findChildren<CZtTabWidget*>().size(), 1);
}

// A right click selects the tab and emits rightClick, but only on an enabled tab. Both effects are
// checked for both cases.
TEST_F(TabWidgetTest, RightClickActsOnEnabledTabsOnlyAndHoversAreSwallowed) {
  tabs->addTab(new QWidget(), QStringLiteral("A"));  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->addTab(new QWidget(), QStringLiteral("B"));  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->setTabEnabled(1, false);
  int clicks = 0;
  QObject::connect(tabs->ZtTabBar(), &CZtTabBar::rightClick, [&clicks](QPoint) { ++clicks; });
  Press(Qt::RightButton, 1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(clicks, 0);
  tabs->setTabEnabled(1, true);
  // Goes back to the first tab, so that a current index of 1 afterwards can come only from the
  // click.
  tabs->setCurrentIndex(0);
  Press(Qt::RightButton, 1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(clicks, 1);

  QHoverEvent hover(QEvent::HoverMove, QPointF(1, 1), QPointF(1, 1), QPointF(0, 0));
  // A true result means the event was consumed before it could go further.
  EXPECT_TRUE(QApplication::sendEvent(tabs->ZtTabBar(), &hover));
}

// Follows the tear-off entry through repeated showings of one menu: none while the popup is off,
// none in an empty menu, then always at the end, whatever the owner has added since.
TEST_F(TabWidgetTest, PopupOffersTheTearOffEntryLastAndOnlyWithTheOwnersEntries) {
  tabs->addTab(new QWidget(), QStringLiteral("A"));  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  ZtPopupMenu* menu = tabs->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  // Closes the menu as soon as its own loop runs.
  auto showAndClose = [&] {
    // showContextMenu blocks in the menu's own loop, so the closing is scheduled beforehand.
    // Without it the test would wait for a user.
    GuiTestHost::Soon([menu] { menu->close(); });
    tabs->showContextMenu(QPoint(10, 10));
  };
  showAndClose();
  EXPECT_EQ(tabs->FloatTabMenuId(), -1) << "the popup is off";
  tabs->SetPopupEnabled(1);
  // No closing is scheduled here, as an empty menu is expected not to open.
  tabs->showContextMenu(QPoint(10, 10));
  EXPECT_EQ(tabs->FloatTabMenuId(), -1) << "nothing of the owner's in the menu";
  menu->insertItem(QStringLiteral("Owner 1"));
  showAndClose();
  const int first = tabs->FloatTabMenuId();
  ASSERT_NE(first, -1);
  EXPECT_EQ(menu->indexOf(first), menu->count() - 1);
  EXPECT_TRUE(menu->isItemEnabled(first));
  showAndClose();
  EXPECT_EQ(tabs->FloatTabMenuId(), first) << "an entry that is last stays";
  // This lands behind the tear-off entry, so the next showing has to move that entry. The menu
  // then reads Owner 1, Owner 2, tear-off, and the count of 3 shows that no second copy stayed
  // behind.
  menu->insertItem(QStringLiteral("Owner 2"));
  showAndClose();
  EXPECT_EQ(menu->count(), 3);
  EXPECT_EQ(menu->indexOf(tabs->FloatTabMenuId()), 2);
  EXPECT_EQ(menu->text(menu->idAt(1)), QStringLiteral("Owner 2"));
}

// Tab positions skip torn-off workspaces. With A torn off and B and C docked, tab 0 is B and tab 1
// is C, so flagging tab 1 marks record 2.
TEST_F(TabWidgetTest, TabPositionsMapToWorkspacesPastTornOffOnes) {
  EXPECT_EQ(tabs->SetTornOffFlag(0), -1) << "without a media workspace";
  EXPECT_EQ(tabs->GetTabIndex(3), -1);
  EXPECT_TRUE(tabs->IsTearOffPermitted());
  UseWorkspace();
  CWorkspaceData* a = AddWorkspace(QStringLiteral("A"), false);
  AddWorkspace(QStringLiteral("B"));
  CWorkspaceData* c = AddWorkspace(QStringLiteral("C"));
  EXPECT_EQ(tabs->SetTornOffFlag(1), 2);
  EXPECT_TRUE(c->m_bTornOffTab);
  // The call above tore C off. It is docked again here, so that two workspace tabs count in the
  // checks that follow.
  c->m_bTornOffTab = false;
  EXPECT_EQ(tabs->SetTornOffFlag(2), -1) << "the tab after the workspaces is none of them";
  // Position 3 minus the two docked workspaces gives 1, the distance the window stores for a page
  // that is not a workspace.
  EXPECT_EQ(tabs->GetTabIndex(3), 1);  // two docked workspace tabs before it
  a->m_bTornOffTab = false;
  // With A docked again, tab and record positions agree.
  EXPECT_EQ(tabs->SetTornOffFlag(0), 0);
}

// The permission depends on the current page. Workspace B is refused while it is in synchronised
// playback or while A is torn off, whereas the alarm page may still go.
TEST_F(TabWidgetTest, AtMostOneWorkspaceTornOffAndNoneInSynchronisedPlayback) {
  UseWorkspace();
  CWorkspaceData* a = AddWorkspace(QStringLiteral("A"));
  CWorkspaceData* b = AddWorkspace(QStringLiteral("B"));
  auto* alarm = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->addTab(alarm, QStringLiteral("Alarms"));
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(tabs->IsTearOffPermitted());
  b->m_WorkspaceMode = MODE_PLAYBACK_SYNC;
  EXPECT_FALSE(tabs->IsTearOffPermitted());
  b->m_WorkspaceMode = MODE_PLAYBACK;
  // Only the flag is set and A's tab stays, because the rule goes by the record's flag.
  a->m_bTornOffTab = true;
  EXPECT_FALSE(tabs->IsTearOffPermitted());
  tabs->setCurrentWidget(alarm);
  EXPECT_TRUE(tabs->IsTearOffPermitted()) << "a page of no workspace";

  // The popup's entry follows the permission.
  tabs->SetPopupEnabled(1);
  tabs->GetPopupMenu()->insertItem(QStringLiteral("Owner"));
  ZtPopupMenu* menu = tabs->GetPopupMenu();
  GuiTestHost::Soon([menu] { menu->close(); });
  tabs->showContextMenu(QPoint(5, 5));
  EXPECT_TRUE(menu->isItemEnabled(tabs->FloatTabMenuId()));
  // Back on B, with A still marked as torn off, the same menu entry must now be disabled. It is
  // updated at each showing, not once when it is added.
  tabs->setCurrentIndex(1);
  GuiTestHost::Soon([menu] { menu->close(); });
  tabs->showContextMenu(QPoint(5, 5));
  EXPECT_FALSE(menu->isItemEnabled(tabs->FloatTabMenuId()));
}

// A drag over a tab makes it current unless its position is listed as disabled or the tab itself
// is disabled.
TEST_F(TabWidgetTest, DragsSwitchTabsExceptOverDisabledPositions) {
  auto* a = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  auto* b = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  auto* c = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->addTab(a, QStringLiteral("A"));
  tabs->addTab(b, QStringLiteral("B"));
  tabs->addTab(c, QStringLiteral("C"));
  QMimeData mime;
  mime.setData(QStringLiteral("x-UIDevice/x-drag"), QByteArray("1"));
  auto dragOver = [&](int index) {
    QDragEnterEvent e(TabCentre(index), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs->ZtTabBar(), &e);
    // Returned so that a test can also check that the bar switches tabs without accepting the
    // drag.
    return e.isAccepted();
  };
  // Called twice on purpose: the list keeps duplicates, so position 1 appears twice, and one
  // EnableDrag has to remove both.
  tabs->DisableDrag(b);
  tabs->DisableDrag(b);
  tabs->setTabEnabled(2, false);
  tabs->DisableDrag(c);  // a disabled tab is not listed
  EXPECT_EQ(tabs->ZtTabBar()->DisabledTabs(), QList<int>({1, 1}));
  dragOver(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  dragOver(2);
  EXPECT_EQ(tabs->currentIndex(), 0) << "a disabled tab";
  tabs->ZtTabBar()->EnableDrag(1);
  EXPECT_TRUE(tabs->ZtTabBar()->DisabledTabs().isEmpty()) << "every copy goes";
  EXPECT_FALSE(dragOver(1)) << "the drag is the tile's to accept";
  EXPECT_EQ(tabs->currentIndex(), 1);
  // Positions, not pages: after a move the position names the tab now there.
  tabs->setTabEnabled(2, true);
  tabs->ZtTabBar()->DisableDrag(0);
  // The order is now B, C, A while the list still holds position 0. Dragging over B is therefore
  // ignored and C at position 1 stays current, although it was A's position that was disabled.
  tabs->ZtTabBar()->moveTab(0, 2);
  tabs->setCurrentIndex(1);
  dragOver(0);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(tabs->widget(0), b);
}

// Takes a workspace page and then an ordinary page through a full tear-off and close, checking
// position, title, flags, the session store's list and the size limit.
TEST_F(TabWidgetTest, TearOffAndCloseGiveThePageBackAtItsPlace) {
  UseWorkspace();
  // closeEvent asks the workspace for its tab widget first, so this decides where the page returns
  // to.
  workspace->m_pTabWidget = tabs.get();
  CWorkspaceData* a = AddWorkspace(QStringLiteral("A"));
  CWorkspaceData* b = AddWorkspace(QStringLiteral("B"));
  auto* alarm = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->addTab(alarm, QStringLiteral("Alarms"));
  QWidget* pageB = b->GetWorkspaceTabWidget();

  // A double click on a tab asks for a tear-off. With the popup still off, all three tabs must
  // stay.
  Press(Qt::LeftButton, 1, QEvent::MouseButtonDblClick);
  EXPECT_EQ(tabs->count(), 3) << "refused while the popup is off";
  tabs->SetPopupEnabled(1);
  tabs->setCurrentIndex(1);
  // A guarded pointer, because the window deletes itself after closing and the test waits for
  // exactly that.
  QPointer<CZtTearOffTabParent> window = tabs->tearOffTab(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(pageB->parentWidget(), window.data());
  EXPECT_TRUE(b->m_bTornOffTab);
  EXPECT_FALSE(a->m_bTornOffTab);
  EXPECT_EQ(window->GetTearOffIndex(), 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("B"));
  EXPECT_TRUE(CDataStore::Instance()->GetTearOffWindows().contains(window.data()));
  // The tearing flag brackets the operation: it is set before anything else is recorded and
  // cleared as the last step.
  EXPECT_EQ(workspace->calls.mid(0, 1), QStringList({QStringLiteral("tearing 1")}));
  EXPECT_EQ(workspace->calls.last(), QStringLiteral("tearing 0"));
  EXPECT_LT(pageB->maximumWidth(), 36000) << "the video is fitted while torn off";

  window->close();
  // The deletion set off by closing happens in the event loop, so the test has to let events run
  // before the pointer turns null.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return window.isNull(); }, 10));
  // A is the one docked workspace before B, which gives position 1 again.
  EXPECT_EQ(tabs->indexOf(pageB), 1);
  EXPECT_EQ(tabs->currentWidget(), pageB);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("B"));
  EXPECT_FALSE(b->m_bTornOffTab);
  EXPECT_EQ(pageB->maximumWidth(), 36000);
  EXPECT_FALSE(CDataStore::Instance()->GetTearOffWindows().contains(nullptr));

  // The alarm page goes back after the workspace tabs, at its distance from their end, while a
  // workspace is torn off meanwhile.
  tabs->setCurrentWidget(alarm);
  window = tabs->tearOffTab(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTearOffIndex(), -1);
  // The alarm tab is at position 2 behind two docked workspaces, so its distance from their end is
  // 0.
  EXPECT_EQ(window->TabIndexFromEnd(), 0);
  // Flag and tab are changed by hand to stand in for a workspace torn off meanwhile. One docked
  // workspace is left, so the alarm page returns to 0 + 1 = 1 and not to its former 2.
  a->m_bTornOffTab = true;
  tabs->removeTab(0);
  window->close();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return window.isNull(); }, 10));
  EXPECT_EQ(tabs->indexOf(alarm), 1);
  EXPECT_TRUE(workspace->calls.contains(QStringLiteral("standard")));
  a->m_bTornOffTab = false;
  // Puts A's page back into the tab widget, so that the state matches the flag again before the
  // teardown.
  tabs->insertTab(0, a->GetWorkspaceTabWidget(), QStringLiteral("A"));
}

// A refusal must leave the page in its tab. The second half supplies a workspace, so that the
// missing page is the only remaining reason for null.
TEST_F(TabWidgetTest, WithoutAMediaWorkspaceTearingOffIsRefused) {
  auto* page = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  tabs->addTab(page, QStringLiteral("A"));
  tabs->SetPopupEnabled(1);
  // Its window could not give the page back: the page would go with it.
  EXPECT_EQ(tabs->tearOffTab(0), nullptr);
  EXPECT_EQ(tabs->indexOf(page), 0);
  UseWorkspace();
  EXPECT_EQ(tabs->tearOffTab(1), nullptr) << "no page there";
}

// Runs the window with real service files: which buttons appear and are enabled, what a layout
// change writes to the record, and how Escape and the extended view work together.
TEST_F(TabWidgetTest, LayoutButtonsFollowTheRatioAndLayoutsRebuildTheRecord) {
  zttest::TempDir dir;
  // The window gets its XML parser from the factory; without the catalogue it would have no
  // actions to test.
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TABS_CATALOGUE)));
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkpath(QStringLiteral("Packages/ViewServices")));
  for (const char* file : {"TearOffTab.xml", "MediaWorkspace.xml", "ExtendedView.xml"})
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/Packages/ViewServices/") + QLatin1String(file),
                    QString::fromStdString(dir.Path("Packages/ViewServices/")) + QLatin1String(file)));
  // The window loads its files by relative name, so the current directory must be the temporary
  // one during the tear-off. It is restored before the next assertion that could end the test
  // early, so later tests are not affected.
  QDir::setCurrent(QString::fromStdString(dir.Path()));
  UseWorkspace();
  workspace->m_pTabWidget = tabs.get();
  workspace->AddLayout(QStringLiteral("2x2"), ZT_ALL_RATIOS);
  // This layout carries only 2:1, which is never among the three ratios a screen is matched to, so
  // its button is disabled on any screen.
  workspace->AddLayout(QStringLiteral("3x2"), ZT_2x1_RATIO);
  CWorkspaceData* a = AddWorkspace(QStringLiteral("A"));
  // No layout of this name was added, so no ratio is forced, and the later change to 2x2 is
  // visible in the record.
  a->m_Layout = QStringLiteral("3x3");
  tabs->SetPopupEnabled(1);
  QPointer<CZtTearOffTabParent> window = tabs->tearOffTab(0);
  QDir::setCurrent(old);
  ASSERT_NE(window, nullptr);
  QToolBar* bar = window->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  auto action = [&](const char* name) { return window->findChild<QAction*>(QLatin1String(name)); };
  ASSERT_NE(action("ReDocWorkspace"), nullptr);
  ASSERT_NE(action("Standard_2x2"), nullptr);
  ASSERT_NE(window->ExtendedViewAction(), nullptr);
  EXPECT_TRUE(action("Standard_2x2")->isEnabled());
  EXPECT_FALSE(action("Custom_3x2")->isEnabled()) << "no shared ratio";
  EXPECT_FALSE(action("Standard_4x4")->isEnabled()) << "no such layout";
  EXPECT_TRUE(action("ReDocWorkspace")->isEnabled()) << "no layout name";
  // The main window's commands and dock toggles of the same files get no button here.
  for (const char* name : {"ReDocWorkspace", "Standard_2x2", "Custom_4x3", "extendedView"})
    EXPECT_TRUE(bar->actions().contains(action(name))) << name;
  for (const char* name : {"New_Workspace", "Delete_Workspace", "navagationDockWindow"}) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_FALSE(bar->actions().contains(action(name))) << name;
  }

  // Goes through the signal, which tests that the layout is read from the sender's name. The call
  // after it names the layout directly.
  action("Standard_2x2")->trigger();
  EXPECT_EQ(a->m_Layout, QStringLiteral("2x2"));
  window->ShowScreen(QStringLiteral("4x4"));
  EXPECT_EQ(a->m_Layout, QStringLiteral("2x2")) << "an unknown layout keeps the name";
  // The filter drops the tearing entries. The second line shows that an unknown layout still
  // updates the screens, with no layout given.
  EXPECT_EQ(workspace->calls.filter(QStringLiteral("update")),
            QStringList({QStringLiteral("update A 2x2"), QStringLiteral("update A -")}));

  // Escape leaves the extended view, and only it: outside full screen it changes nothing.
  QAction* extended = window->ExtendedViewAction();
  // Made checkable so that toggle() has a visible effect; a wrong toggle outside full screen would
  // show in isChecked().
  extended->setCheckable(true);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &escape);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(extended->isChecked());
  extended->trigger();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(bar->isHidden());
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The filter consumes this Escape, hence the true result.
  EXPECT_TRUE(QApplication::sendEvent(window, &again));
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(bar->isHidden());
  // As a tile does, the page's focus widget takes every key: Escape leaves all the same, and the
  // window gets back its place.
  const QRect normal = window->geometry();
  // A child of the torn-off page, so it lies inside the window and its keys pass the window's
  // filter first.
  auto* eater = new KeyEater(a->GetWorkspaceTabWidget());  // NOLINT(cppcoreguidelines-owning-memory)
  QKeyEvent outside(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(eater, &outside);
  EXPECT_EQ(eater->keys, 1) << "outside full screen Escape stays the tile's";
  extended->trigger();
  EXPECT_TRUE(window->isFullScreen());
  QKeyEvent toTile(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(eater, &toTile);
  EXPECT_FALSE(window->isFullScreen());
  // Still 1: the filter took the Escape in full screen and the widget never saw it.
  EXPECT_EQ(eater->keys, 1);
  // Compares with the place read before the extended view was entered, which the window has to
  // restore itself.
  EXPECT_EQ(window->geometry(), normal);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(eater, &other);
  EXPECT_EQ(eater->keys, 2) << "other keys stay the tile's";
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(QApplication::sendEvent(window, &menu)) << "no menu of toolbars";

  // The record's index is 0 with nothing docked before it, so the page returns to tab 0.
  action("ReDocWorkspace")->trigger();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return window.isNull(); }, 10));
  EXPECT_EQ(tabs->indexOf(a->GetWorkspaceTabWidget()), 0);
}

// The change-over points lie halfway between neighbouring ratios: about 1.467 between 4:3 and
// 16:10, and about 1.689 between 16:10 and 16:9. The pairs 1.46 and 1.47, and 1.68 and 1.7, sit on
// either side of them. Values beyond the ends, such as 2.4 and 1.0, go to the nearest end.
TEST(TearOffWindowArithmetic, NearestOfTheThreeRatios) {
  struct Case {
    double ratio;
    ZT_LAYOUT_OPTIONS expected;
  };
  const Case cases[] = {
      {1920.0 / 1080.0, ZT_16x9_RATIO},
      {1920.0 / 1200.0, ZT_16x10_RATIO},
      {1280.0 / 1024.0, ZT_4x3_RATIO},
      {1024.0 / 768.0, ZT_4x3_RATIO},
      {2.4, ZT_16x9_RATIO},
      {1.0, ZT_4x3_RATIO},
      {1.7, ZT_16x9_RATIO},
      {1.68, ZT_16x10_RATIO},
      {1.47, ZT_16x10_RATIO},
      {1.46, ZT_4x3_RATIO},
  };
  for (const Case& c : cases) EXPECT_EQ(CZtTearOffTabParent::NearestRatio(c.ratio), c.expected) << c.ratio;
}

// Covers both branches and the truncation. 800 by 800 at 16:9 keeps its width with a height of
// 450, while 100 by 99 at 1:1 would need a height of 100 and so falls back to 99 by 99.
TEST(TearOffWindowArithmetic, VideoFitsTheContentAtTheRatioTruncated) {
  struct Case {
    QSize content;
    double w, h;
    QSize expected;
  };
  const Case cases[] = {
      {QSize(800, 600), 4, 3, QSize(800, 600)},    // exact: the full width
      {QSize(800, 800), 16, 9, QSize(800, 450)},   // the height for the full width fits
      {QSize(800, 300), 16, 9, QSize(533, 300)},   // too tall for the full width: the full height
      {QSize(801, 600), 16, 10, QSize(801, 500)},  // 500.625 truncated
      {QSize(100, 99), 1, 1, QSize(99, 99)},       // the full width one too tall
  };
  for (const Case& c : cases)
    EXPECT_EQ(CZtTearOffTabParent::FitVideo(c.content, c.w, c.h), c.expected)
        << c.content.width() << "x" << c.content.height();
}

// Only the page with the alarm view's object name has its moves passed on. Both pages are scroll
// areas and neither is a workspace, so the name alone makes the difference.
TEST_F(TabWidgetTest, MovesOfTheTornOffAlarmPageReachTheAlarmViewServiceOnly) {
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TABS_CATALOGUE)));
  UseWorkspace();
  workspace->m_pTabWidget = tabs.get();
  AddWorkspace(QStringLiteral("A"));
  auto* other = new QScrollArea();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  other->setObjectName(QStringLiteral("NotTheAlarms"));
  tabs->addTab(other, QStringLiteral("Other"));
  auto* alarm = new QScrollArea();  // NOLINT(cppcoreguidelines-owning-memory): tab-owned
  alarm->setObjectName(QStringLiteral("AlarmWorkspaceScrollView"));
  tabs->addTab(alarm, QStringLiteral("Alarms"));
  tabs->SetPopupEnabled(1);
  // The service is reached through the factory and cannot be asked directly, so its calls are
  // counted by the lines it leaves in the logger's ring.
  const auto moves = [] {
    int n = 0;
    for (const QString& line : CMsgLogger::Instance()->Ring())
      n += line.startsWith(QLatin1String("VSrvAlarmWorkspacePlugin: moves")) ? 1 : 0;
    return n;
  };
  // The assertions here leave only the lambda, not the test, so the counts are still checked if
  // one of them fails.
  const auto tearAndMove = [&](QWidget* page) {
    tabs->setCurrentWidget(page);
    QPointer<CZtTearOffTabParent> window = tabs->tearOffTab(tabs->indexOf(page));
    ASSERT_NE(window, nullptr);
    window->move(window->x() + 40, window->y() + 30);
    // Lets the move event reach the window's filter before the window is closed.
    GuiTestHost::RunPostedEvents();
    window->close();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return window.isNull(); }, 10));
  };
  // The other page goes first, so that a count of 0 is meaningful before the alarm page adds its
  // own lines.
  tearAndMove(other);
  EXPECT_EQ(moves(), 0) << "another page's moves tell nobody";
  tearAndMove(alarm);
  // Once as the window places itself, and once per move after.
  EXPECT_GE(moves(), 2);
  EXPECT_TRUE(CMsgLogger::Instance()->Ring().contains(QStringLiteral("VSrvAlarmWorkspacePlugin: moves 2")));
  CFactory::Instance()->UnloadAll();
}

}  // namespace
