// WorkspaceCommandsTest.cpp: the workspace's commands, its tab menu items and moves, its actions
// and view modes, on a board of the main window with menus and toolbars; the name dialog answered
// by the test, the delete question by the stand-in message box (Yes).
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/ZtPopupMenu.h"
#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

const char kUser[] = "operator";

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

int Count(IZtMediaWidget* tile, const char* call) {
  return static_cast<int>(
      static_cast<QLabel*>(tile)->property("calls").toStringList().count(QLatin1String(call)));
}

// The board's tab widget as the main view creates it.
class TestTab : public CZtTabWidget {
 public:
  explicit TestTab(QWidget* parent) : CZtTabWidget(parent) {}
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

// A torn-off window as the workspace sees it: its index through the meta-object.
class FakeTornOff : public QWidget {
  Q_OBJECT

 public:
  explicit FakeTornOff(int index) : m_index(index) {}
  Q_INVOKABLE int GetTearOffIndex() { return m_index; }
  Q_INVOKABLE void SetTearOffIndex(int index) { m_index = index; }

 private:
  int m_index;
};

class WorkspaceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    const QString sample = QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/");
    for (const char* file :
         {"Configuration/VideoLayoutsDUI.xml", "Configuration/MonitorConfig_TEMPLATE.xml",
          "Packages/UserConfigs/Workspaces_TEMPLATE.xml", "Packages/Resources/workspace.ico",
          "Packages/ViewServices/MediaWorkspace.xml", "Packages/ViewServices/ExtendedView.xml"})
      WriteAll(QLatin1String(file), ReadAll(sample + QLatin1String(file)));
    WriteAll(QStringLiteral("Messages/GUI/MsgGUIGen.en_us"),
             ReadAll(QStringLiteral(ZT_MESSAGES_DIR "/GUI/MsgGUIGen.en_us")));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_WORKSPACE_CATALOGUE)));
    CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(kUser));
    CDataStore::Instance()->SetCurrentBoard(0);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    CUtility::SetSearchHasAccess(true);
  }
  void TearDown() override {
    if (m_ws != nullptr) {
      m_ws->ExitMainWindow(nullptr);
      m_ws->Release(-1);
    }
    m_main.reset();
    CFactory::Instance()->UnloadAll();
    QCoreApplication::processEvents();
    if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
  }

  static QString User(const QString& file) {
    return QStringLiteral("Packages/UserConfigs/") + QLatin1String(kUser) + QLatin1Char('/') + file;
  }
  static QString ConfigOf(const QString& name) {
    return User(QStringLiteral("MonitorConfig_") + name + QStringLiteral(".xml"));
  }

  // The main window with its docks, a menu bar and a toolbar, and the board's tab widget in it; the
  // board's first workspace "1" is made as the main view makes it.
  void Board() {
    m_main = std::make_unique<QMainWindow>();
    m_main->resize(800, 600);
    m_main->menuBar()->addMenu(QStringLiteral("File"));
    m_main->statusBar()->showMessage(QStringLiteral("ready"));
    m_main->addToolBar(QStringLiteral("bar"))->setObjectName(QStringLiteral("bar"));
    for (const char* name : {"navDockWidget", "quickSearchDockWidget", "enhancedSearchResultsDockWidget"}) {
      auto* dock = new QDockWidget(QLatin1String(name), m_main.get());
      dock->setObjectName(QLatin1String(name));
      m_main->addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    m_tab = new TestTab(m_main.get());
    m_tab->setObjectName(QStringLiteral("tabs"));
    m_main->setCentralWidget(m_tab);
    GenericPluginParams params("MediaWorkspace", nullptr);
    m_ws = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(m_ws, nullptr);
    m_ws->Initialize(m_main.get(), m_tab);
    m_tab->SetPopupEnabled(1);
    m_ws->RemoveWorkspaceFromFile(QStringLiteral("MonitorConfig_1.xml"));
    m_ws->CreateNewWorkspace(QStringLiteral("1"), QStringLiteral("2x2"),
                             QStringLiteral("Packages/Resources/workspace.ico"));
    ASSERT_EQ(m_ws->GetWorkspaceCount(), 1U);
  }
  CWorkspaceData* At(int i) const { return m_ws->m_pWorkspaces.at(i); }
  void Add(const char* name, const char* layout = "2x2") {
    m_ws->CreateNewWorkspace(QLatin1String(name), QLatin1String(layout),
                             QStringLiteral("Packages/Resources/workspace.ico"));
  }
  // Messages of the ring since `from` that name `text`.
  static int Said(int from, const char* text) {
    const QStringList ring = CMsgLogger::Instance()->Ring();
    int n = 0;
    for (int i = from; i < ring.count(); ++i) n += ring.at(i).contains(QLatin1String(text)) ? 1 : 0;
    return n;
  }
  static int RingEnd() { return static_cast<int>(CMsgLogger::Instance()->Ring().count()); }
  // Answers the next name dialogs in turn with `names`; counts each that opened.
  void Answer(QStringList names) {
    m_answers = std::move(names);
    AnswerNext(0);
  }
  static QDialog* NameDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && QLatin1String(top->metaObject()->className()) == QLatin1String("CNameDlg"))
        return static_cast<QDialog*>(top);
    }
    return nullptr;
  }
  void AnswerNext(int turns) {
    GuiTestHost::Soon([this, turns] {
      if (m_answers.isEmpty()) return;
      QDialog* dialog = NameDialog();
      if (dialog == nullptr) {
        // The dialog opens as the command runs: look again a bounded number of turns.
        if (turns < 1000) AnswerNext(turns + 1);
        return;
      }
      ++m_dialogs;
      dialog->findChild<QLineEdit*>()->setText(m_answers.takeFirst());
      dialog->findChild<QPushButton*>(QStringLiteral("qt_ok_btn"))->click();
      if (!m_answers.isEmpty()) AnswerNext(0);
    });
  }

  zttest::TempDir m_dir{"workspacecommands"};
  QString m_oldDir;
  std::unique_ptr<QMainWindow> m_main;
  CZtTabWidget* m_tab = nullptr;
  CMediaWorkspace* m_ws = nullptr;
  QStringList m_answers;
  int m_dialogs = 0;
};

// ---- Tab changes and the tab menu

TEST_F(WorkspaceCommandsTest, TheMenuHoldsTheCommandsExactlyWhileAWorkspaceIsShown) {
  Board();
  Add("B");
  ASSERT_EQ(m_tab->count(), 2);
  // Initialize put the commands into the tab widget's menu.
  ZtPopupMenu* menu = m_tab->GetPopupMenu();
  ASSERT_EQ(m_ws->m_pPopupMenu, menu);
  for (int id : {10, 11, 12, 14}) EXPECT_GE(menu->indexOf(id), 0) << id;
  EXPECT_GE(menu->indexOf(m_ws->m_nDisconnectSeperatorId), 0);
  EXPECT_EQ(menu->text(14), QStringLiteral("")) << "no translation in this device directory";

  // The tiles of the workspace left behind pause; those of the one shown start.
  IZtMediaWidget* leftTile = At(1)->m_VideoWidget.at(0);
  IZtMediaWidget* shownTile = At(0)->m_VideoWidget.at(0);
  const int inits = Count(shownTile, "InitDevice");
  m_tab->setCurrentIndex(0);
  EXPECT_EQ(m_ws->m_pCurrentWorkspace, At(0));
  EXPECT_FALSE(leftTile->IsActive());
  EXPECT_EQ(Count(leftTile, "PauseDevice"), 1);
  EXPECT_EQ(Count(shownTile, "InitDevice"), inits + 1);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), shownTile);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentWorkspaceName(), QStringLiteral("1"));
  // A hidden tile of the shown workspace (beyond the 2x2 cells) is not started.
  EXPECT_EQ(Count(At(0)->m_VideoWidget.at(5), "InitDevice"), 0);

  // A page of no workspace takes items 11 to 14 away and disables the commands; item 10 stays.
  m_tab->setCurrentIndex(m_tab->addTab(new QWidget(), QStringLiteral("alarms")));
  EXPECT_EQ(m_ws->m_pCurrentWorkspace, nullptr);
  EXPECT_GE(menu->indexOf(10), 0);
  for (int id : {11, 12, 14}) EXPECT_LT(menu->indexOf(id), 0) << id;
  EXPECT_EQ(m_ws->m_nModifyWorkspaceMenuId, 0);
  EXPECT_EQ(m_ws->m_nDisconnectSeperatorId, 0);
  EXPECT_EQ(menu->count(), 1) << "item 10 alone";
  for (QAction* a : {m_ws->m_pModifyWorkspaceAction, m_ws->m_pDeleteWorkspaceAction,
                     m_ws->m_pExtendedViewAction, m_ws->m_pQuadScreenAction, m_ws->m_pFullScreenAction}) {
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  }

  // Back on a workspace: the items come back once each, the commands are enabled again.
  m_tab->setCurrentIndex(1);
  EXPECT_EQ(m_ws->m_pCurrentWorkspace, At(1));
  for (int id : {11, 12, 14}) EXPECT_GE(menu->indexOf(id), 0) << id;
  EXPECT_GE(menu->indexOf(m_ws->m_nDisconnectSeperatorId), 0);
  m_tab->setCurrentIndex(0);
  EXPECT_EQ(menu->count(), 5);
  EXPECT_TRUE(m_ws->m_pModifyWorkspaceAction->isEnabled());
  EXPECT_TRUE(m_ws->m_pExtendedViewAction->isEnabled());
  EXPECT_TRUE(m_ws->m_pQuadScreenAction->isEnabled());

  // The disconnect item releases the current workspace's tiles.
  At(0)->m_VideoWidget.at(1)->SetUdn(QStringLiteral("uuid:cam"), false);
  menu->actions().at(menu->indexOf(14))->trigger();
  EXPECT_EQ(Count(At(0)->m_VideoWidget.at(1), "ReleaseDevice"), 1);
  EXPECT_TRUE(At(0)->m_VideoWidget.at(1)->GetUdn().isEmpty());
  EXPECT_EQ(Count(At(1)->m_VideoWidget.at(1), "ReleaseDevice"), 0);
}

// ---- New, rename, delete

TEST_F(WorkspaceCommandsTest, NewWorkspaceAsksForANameAndRefusesDuplicatesLongNamesAndASeventh) {
  Board();
  // A duplicate ends the command; too long (50 typed, 51 once "&" is doubled) asks again.
  int from = RingEnd();
  Answer({QStringLiteral("1")});
  m_ws->m_pNewWorkspaceAction->trigger();
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_EQ(Said(from, "A workspace of this name already exists."), 1);
  EXPECT_EQ(m_ws->GetWorkspaceCount(), 1U);

  from = RingEnd();
  m_dialogs = 0;
  Answer({QString(49, QLatin1Char('n')) + QStringLiteral("&"), QStringLiteral("R&D")});
  m_ws->NewWorkspaceSlot();
  EXPECT_EQ(m_dialogs, 2);
  EXPECT_EQ(Said(from, "A workspace name may have at most 50 characters."), 1);
  ASSERT_EQ(m_ws->GetWorkspaceCount(), 2U);
  // The new workspace: its tab shown, its file from the template, its entry in the list.
  EXPECT_EQ(At(1)->m_name, QStringLiteral("R&&D"));
  EXPECT_EQ(At(1)->m_Layout, QStringLiteral("1x1"));
  EXPECT_EQ(At(1)->m_VideoWidget.count(), 16);
  EXPECT_EQ(m_tab->currentWidget(), At(1)->GetWorkspaceTabWidget());
  EXPECT_EQ(m_tab->tabText(1), QStringLiteral("R&&D"));
  EXPECT_TRUE(QFile::exists(ConfigOf(QStringLiteral("R&&D"))));
  EXPECT_TRUE(ReadAll(User(QStringLiteral("Workspaces.xml"))).contains("MonitorConfig_R&amp;&amp;D.xml"));

  // Fifty stored characters pass.
  m_dialogs = 0;
  Answer({QString(50, QLatin1Char('f'))});
  m_ws->NewWorkspaceSlot();
  EXPECT_EQ(m_ws->GetWorkspaceCount(), 3U);
  Add("D");
  Add("E");
  ASSERT_EQ(m_ws->GetWorkspaceCount(), 5U);
  Answer({QStringLiteral("F")});
  m_ws->NewWorkspaceSlot();
  ASSERT_EQ(m_ws->GetWorkspaceCount(), 6U) << "the sixth is made";
  from = RingEnd();
  m_dialogs = 0;
  m_ws->NewWorkspaceSlot();
  EXPECT_EQ(m_dialogs, 0) << "no dialog for a seventh";
  EXPECT_EQ(Said(from, "No more than 6 workspaces can be made."), 1);
}

TEST_F(WorkspaceCommandsTest, NamesAreFileNamesOfTheirOwnOnCreateAndRename) {
  Board();
  // Another board's file in the same folder, and an entry of the list without a file.
  WriteAll(ConfigOf(QStringLiteral("theirs")), "<MonitorConfig/>");
  QByteArray list = ReadAll(User(QStringLiteral("Workspaces.xml")));
  list.replace("</Workspaces>",
               "<workspace><configFile>MonitorConfig_listed.xml</configFile></workspace></Workspaces>");
  WriteAll(User(QStringLiteral("Workspaces.xml")), list);
  ASSERT_TRUE(ReadAll(User(QStringLiteral("Workspaces.xml"))).contains("MonitorConfig_listed.xml"));

  struct Case {
    const char* name;
    bool duplicate;
  };
  // "2" is the second board's entry of the list the first start copies.
  const Case refused[] = {{"theirs", true}, {"listed", true}, {"2", true}, {"a/b", false},
                          {"..", false},    {"x:y", false},   {"", false}, {"end ", false}};
  for (const Case& c : refused) {
    const int from = RingEnd();
    Add(c.name);
    EXPECT_EQ(m_ws->GetWorkspaceCount(), 1U) << c.name;
    EXPECT_EQ(Said(from, "A workspace of this name already exists."), c.duplicate ? 1 : 0) << c.name;
  }
  EXPECT_EQ(ReadAll(ConfigOf(QStringLiteral("theirs"))), QByteArray("<MonitorConfig/>"));
  EXPECT_FALSE(QFileInfo::exists(User(QStringLiteral("MonitorConfig_a"))));

  // A refused rename leaves the record, its tab and its file as they were.
  QWidget* page = At(0)->GetWorkspaceTabWidget();
  for (const Case& c : refused) {
    m_ws->RenameWorkspace(page, QLatin1String(c.name));
    EXPECT_EQ(At(0)->m_name, QStringLiteral("1")) << c.name;
    EXPECT_EQ(At(0)->m_configFile, ConfigOf(QStringLiteral("1"))) << c.name;
    EXPECT_EQ(m_tab->tabText(0), QStringLiteral("1")) << c.name;
  }
  EXPECT_TRUE(QFile::exists(ConfigOf(QStringLiteral("1"))));

  // A rename moves the file and the list entry, and saves the new name into the file.
  m_ws->RenameWorkspace(page, QStringLiteral("Hall"));
  EXPECT_EQ(At(0)->m_name, QStringLiteral("Hall"));
  EXPECT_EQ(m_tab->tabText(0), QStringLiteral("Hall"));
  EXPECT_FALSE(QFile::exists(ConfigOf(QStringLiteral("1"))));
  EXPECT_TRUE(ReadAll(ConfigOf(QStringLiteral("Hall"))).contains("<name>Hall</name>"));
  const QByteArray after = ReadAll(User(QStringLiteral("Workspaces.xml")));
  EXPECT_TRUE(after.contains("MonitorConfig_Hall.xml"));
  EXPECT_FALSE(after.contains("MonitorConfig_1.xml"));

  // Through the command, its own name is a duplicate of the board's.
  const int from = RingEnd();
  Answer({QStringLiteral("Hall")});
  m_ws->ModifyWorkspaceSlot();
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_EQ(Said(from, "A workspace of this name already exists."), 1);
  Answer({QStringLiteral("Yard")});
  m_ws->m_pModifyWorkspaceAction->trigger();
  EXPECT_EQ(At(0)->m_name, QStringLiteral("Yard"));
}

TEST_F(WorkspaceCommandsTest, DeleteRemovesTheShownWorkspaceAndTheNextPageBecomesCurrent) {
  Board();
  Add("B");
  Add("C");
  ASSERT_EQ(m_ws->GetWorkspaceCount(), 3U);
  // A page past the workspaces (the alarm page) is no workspace to delete.
  m_tab->setCurrentIndex(m_tab->addTab(new QWidget(), QStringLiteral("alarms")));
  m_ws->DeleteWorkspaceSlot();
  EXPECT_EQ(m_ws->GetWorkspaceCount(), 3U);

  m_tab->setCurrentIndex(1);
  m_ws->m_pDeleteWorkspaceAction->trigger();
  ASSERT_EQ(m_ws->GetWorkspaceCount(), 2U);
  EXPECT_EQ(m_ws->GetWorkspace(QStringLiteral("B")), nullptr);
  EXPECT_FALSE(QFile::exists(ConfigOf(QStringLiteral("B"))));
  EXPECT_FALSE(ReadAll(User(QStringLiteral("Workspaces.xml"))).contains("MonitorConfig_B.xml"));
  EXPECT_EQ(m_tab->count(), 3);
  EXPECT_EQ(m_ws->m_pCurrentWorkspace, m_ws->GetWorkspace(m_tab->currentWidget()));
  EXPECT_NE(m_ws->m_pCurrentWorkspace, nullptr);

  m_tab->removeTab(2);  // the alarm page goes
  // A record pointing outside the users' folders takes no file there with it.
  WriteAll(QStringLiteral("Packages/outside.xml"), "<MonitorConfig/>");
  At(0)->m_configFile = QStringLiteral("Packages/UserConfigs/../outside.xml");
  m_tab->setCurrentIndex(0);
  m_ws->DeleteWorkspaceSlot();
  EXPECT_TRUE(QFile::exists(QStringLiteral("Packages/outside.xml")));
  m_ws->DeleteWorkspaceSlot();
  EXPECT_EQ(m_ws->GetWorkspaceCount(), 0U);
  EXPECT_EQ(m_ws->m_pCurrentWorkspace, nullptr);
  EXPECT_EQ(m_tab->count(), 0);
  EXPECT_EQ(m_ws->GetCurrentWorkspaceVW(), nullptr);
  m_ws->DisconnectAllWorkspaces();  // nothing to release
}

// ---- Order, moves and lookups

TEST_F(WorkspaceCommandsTest, ADraggedTabMovesItsRecordAndTheTornOffIndicesFollow) {
  Board();
  Add("B");
  Add("C");
  Add("D");
  CWorkspaceData* moved = At(1);
  struct Case {
    int from;
    int to;
    int index;
    int after;
  };
  const Case cases[] = {{1, 3, 2, 1}, {3, 1, 2, 3}, {1, 3, 0, 0}, {0, 3, 0, 0}, {3, 0, 0, 0}, {1, 2, 3, 3},
                        {0, 1, 1, 0}, {2, 1, 1, 1}, {2, 0, 1, 2}, {0, 1, 3, 3}, {2, 3, 1, 1}};
  for (const Case& c : cases) {
    FakeTornOff window(c.index);
    CDataStore::Instance()->AddTearOffWindow(&window);
    CWorkspaceData* record = At(c.from);
    m_ws->ReOrderDraggedWorkspace(c.from, c.to);
    CDataStore::Instance()->RemoveTearOffWindow(&window);
    EXPECT_EQ(window.GetTearOffIndex(), c.after) << c.from << "->" << c.to << " at " << c.index;
    EXPECT_EQ(At(c.to), record);
    EXPECT_EQ(m_ws->m_pCurrentWorkspace, record);
  }
  EXPECT_EQ(m_ws->GetWorkspaceCount(), 4U) << "taken and put back, never deleted";
  EXPECT_NE(m_ws->m_pWorkspaces.findRef(moved), -1);
  // A position outside the list, taken as unsigned, changes nothing.
  CWorkspaceData* first = At(0);
  m_ws->ReOrderDraggedWorkspace(-1, 2);
  m_ws->ReOrderDraggedWorkspace(4, 0);
  EXPECT_EQ(At(0), first);
}

TEST_F(WorkspaceCommandsTest, MovesWrapAroundThePassOverTornOffWorkspacesAndStopAfterOnePass) {
  Board();
  Add("B");
  Add("C");
  m_tab->setCurrentIndex(2);
  m_ws->MoveToNextWorkspace();
  EXPECT_EQ(m_tab->currentIndex(), 0);
  m_ws->MoveToPreviousWorkspace();
  EXPECT_EQ(m_tab->currentIndex(), 2);
  At(0)->m_bTornOffTab = true;
  m_ws->MoveToNextWorkspace();
  EXPECT_EQ(m_tab->currentIndex(), 1) << "the torn-off one is passed over";
  // Every other workspace torn off: the search ends after one pass without a change.
  At(2)->m_bTornOffTab = true;
  m_ws->MoveToNextWorkspace();
  m_ws->MoveToPreviousWorkspace();
  EXPECT_EQ(m_tab->currentIndex(), 1);

  // The current tile's workspace answers the tile lookups; entry 16 is beyond any workspace.
  CDataStore::Instance()->SetCurrentMediaWidget(At(2)->m_VideoWidget.at(3));
  EXPECT_EQ(m_ws->GetCurrentWorkspaceVW(), At(2)->m_VideoWidget.at(0));
  EXPECT_EQ(m_ws->GetCurrentWorkspaceVW(15), At(2)->m_VideoWidget.at(15));
  EXPECT_EQ(m_ws->GetCurrentWorkspaceVW(16), nullptr);
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_EQ(m_ws->GetCurrentWorkspaceVW(), At(1)->m_VideoWidget.at(0));
}

// ---- Actions and view modes

TEST_F(WorkspaceCommandsTest, LayoutActionsFollowTheAspectRatioAndFullScreenIsOfTheCurrentTile) {
  Board();
  m_tab->setCurrentIndex(0);
  QAction* custom3x2 = m_ws->m_pCustom3x2ScreenAction;
  ASSERT_NE(custom3x2, nullptr);
  CVideoLayout* layout = m_ws->GetVideoLayout(QStringLiteral("3x2"));
  ASSERT_NE(layout, nullptr);
  m_ws->EnableLayoutToolbarBtns(ZT_ALL_RATIOS);
  EXPECT_TRUE(custom3x2->isEnabled());
  // A ratio the layout does not offer disables its action; all ratios enable it again.
  const ZT_LAYOUT_OPTIONS other =
      (layout->GetAspectRatio() & ZT_16x9_RATIO) != 0 ? ZT_2x1_RATIO : ZT_16x9_RATIO;
  ASSERT_EQ(layout->GetAspectRatio() & other, 0);
  m_ws->m_nAspectRatio = other;
  m_ws->EnableActions(true, true);
  EXPECT_FALSE(custom3x2->isEnabled());
  m_ws->EnableLayoutToolbarBtns(ZT_ALL_RATIOS);
  EXPECT_TRUE(custom3x2->isEnabled());
  m_ws->EnableActions(false, false);
  for (QAction* a :
       {m_ws->m_pFullScreenAction, m_ws->m_pQuadScreenAction, m_ws->m_pNineScreenAction,
        m_ws->m_pSixteenScreenAction, m_ws->m_pCustom1x5ScreenAction, m_ws->m_pCustom1x12ScreenAction,
        m_ws->m_pCustom2x8ScreenAction, m_ws->m_pCustom3x2ScreenAction, m_ws->m_pCustom4x3ScreenAction})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

  // "Standard_1x1": the current tile alone, the others paused and hidden, without an update.
  CWorkspaceData* data = At(0);
  IZtMediaWidget* tile = data->m_VideoWidget.at(2);
  CDataStore::Instance()->SetCurrentMediaWidget(tile);
  const int restarts = Count(tile, "RestartDevice");
  m_ws->EnableLayoutToolbarBtns(ZT_ALL_RATIOS);
  m_ws->m_pFullScreenAction->trigger();
  EXPECT_EQ(data->m_Layout, QStringLiteral("1x1"));
  EXPECT_FALSE(static_cast<QLabel*>(tile)->isHidden());
  EXPECT_TRUE(tile->IsActive());
  for (int i : {0, 1, 3}) {
    EXPECT_TRUE(static_cast<QLabel*>(data->m_VideoWidget.at(i))->isHidden()) << i;
    EXPECT_EQ(Count(data->m_VideoWidget.at(i), "PauseDevice"), 1) << i;
  }
  EXPECT_EQ(m_ws->m_bUpdatingLayouts, 0);
  // The same first quality again keeps the stream; a tile without one is restarted.
  const int once = Count(tile, "RestartDevice");
  EXPECT_TRUE(m_ws->FullScreenSlot());
  CVideoLayout* single = m_ws->GetVideoLayout(QStringLiteral("1x1"));
  ASSERT_GT(single->QualityCount(), 0) << "the sample's 1x1 layout gives qualities";
  EXPECT_EQ(once, restarts + 1) << "the 2x2 layout gave none: the first one restarts";
  EXPECT_EQ(Count(tile, "RestartDevice"), once) << "same six values";
  tile->ClearPrefVideoQuality();
  m_ws->FullScreenSlot();
  EXPECT_EQ(Count(tile, "RestartDevice"), once + 1) << "none before";
  // An unknown device answers false.
  EXPECT_FALSE(m_ws->ShowFullScreen(QStringLiteral("uuid:nobody"), tile));
}

TEST_F(WorkspaceCommandsTest, TheExtendedViewHidesAndRestoresDocksBarsAndTabsButNotFloatingDocks) {
  Board();
  m_main->show();
  auto* nav = m_main->findChild<QDockWidget*>(QStringLiteral("navDockWidget"));
  auto* quick = m_main->findChild<QDockWidget*>(QStringLiteral("quickSearchDockWidget"));
  auto* enhanced = m_main->findChild<QDockWidget*>(QStringLiteral("enhancedSearchResultsDockWidget"));
  quick->hide();
  enhanced->setFloating(true);
  enhanced->show();
  QTabBar* bar = m_tab->findChild<QTabBar*>();
  const bool barShown = !bar->isHidden();
  EXPECT_FALSE(m_ws->ShowStandardScreenMode()) << "not in the extended view";
  EXPECT_FALSE(m_main->isFullScreen());

  m_ws->m_pExtendedViewAction->trigger();
  EXPECT_TRUE(m_main->isFullScreen());
  EXPECT_TRUE(nav->isHidden());
  EXPECT_TRUE(quick->isHidden());
  EXPECT_FALSE(enhanced->isHidden()) << "a floating dock stays";
  EXPECT_TRUE(m_main->menuBar()->isHidden());
  EXPECT_TRUE(m_main->statusBar()->isHidden());
  EXPECT_TRUE(m_main->findChild<QToolBar*>(QStringLiteral("bar"))->isHidden());
  EXPECT_NE(bar->isHidden(), !barShown);
  EXPECT_TRUE(m_main->actions().contains(m_ws->m_pQuadScreenAction));

  EXPECT_TRUE(m_ws->ShowStandardScreenMode());
  EXPECT_FALSE(m_main->isFullScreen());
  EXPECT_FALSE(nav->isHidden());
  EXPECT_TRUE(quick->isHidden()) << "hidden before, hidden after";
  EXPECT_FALSE(enhanced->isHidden());
  EXPECT_FALSE(m_main->menuBar()->isHidden());
  EXPECT_FALSE(m_main->statusBar()->isHidden());
  EXPECT_EQ(bar->isHidden(), !barShown);

  // The dock toggles keep their check mark in line with the dock.
  ASSERT_NE(m_ws->m_pNavDockWidgetAction, nullptr);
  EXPECT_TRUE(m_ws->m_pNavDockWidgetAction->isChecked());
  m_ws->m_pNavDockWidgetAction->trigger();
  EXPECT_TRUE(nav->isHidden());
  EXPECT_FALSE(m_ws->m_pNavDockWidgetAction->isChecked());
  m_ws->m_pQSDockWidgetAction->setChecked(true);
  m_ws->ToggleMainMenuAction(quick);
  EXPECT_FALSE(m_ws->m_pQSDockWidgetAction->isChecked());
}

TEST_F(WorkspaceCommandsTest, AUserWhoMayNotSearchGetsNoSearchDockActions) {
  CUtility::SetSearchHasAccess(false);
  Board();
  EXPECT_NE(m_ws->m_pNavDockWidgetAction, nullptr);
  EXPECT_EQ(m_ws->m_pQSDockWidgetAction, nullptr);
  EXPECT_EQ(m_ws->m_pESDockWidgetAction, nullptr);
  EXPECT_EQ(m_main->findChild<QAction*>(QStringLiteral("quickSearchDockWindow")), nullptr);
  EXPECT_EQ(m_main->findChild<QAction*>(QStringLiteral("enhancedSearchDockWindow")), nullptr);
}

TEST_F(WorkspaceCommandsTest, MinimisedPausesTheCurrentTilesAndRestoredStartsThemAgain) {
  Board();
  m_tab->setCurrentIndex(0);
  IZtMediaWidget* tile = At(0)->m_VideoWidget.at(0);
  ASSERT_TRUE(tile->IsActive());
  const int pauses = Count(tile, "PauseDevice");
  const int inits = Count(tile, "InitDevice");
  m_ws->MainWindowStateChg(true);
  EXPECT_FALSE(tile->IsActive());
  EXPECT_EQ(Count(tile, "PauseDevice"), pauses + 1);
  m_ws->MainWindowStateChg(false);
  EXPECT_TRUE(tile->IsActive());
  EXPECT_EQ(Count(tile, "InitDevice"), inits + 1);

  // The video mode goes to every tile; the first is highlighted and current.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  m_ws->SetMediaWidgetMode(MODE_PLAYBACK, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(At(0)->m_VideoWidget.at(i)->GetVideoMode(), MODE_PLAYBACK) << i;
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), tile);
  EXPECT_EQ(At(0)->m_WorkspaceMode, MODE_LIVE);
}

}  // namespace

#include "WorkspaceCommandsTest.moc"
