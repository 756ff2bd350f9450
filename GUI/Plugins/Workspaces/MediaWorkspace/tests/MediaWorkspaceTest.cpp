// MediaWorkspaceTest.cpp: the workspace plug-in through the factory and its table: its instances,
// the user's workspace files, the layouts and grids of tiles and the configuration files, in a
// temporary working directory with the sample device directory's layouts and templates.
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

// The plug-in's class, named only as the per-request base's argument.
class CMediaWorkspacePlugin;

namespace {

// SetUp stores this name in the preferences and User() builds its paths from it, so the files a
// test writes are the ones the plug-in opens for its current user.
const char kUser[] = "operator";

// The plug-in's class derives from the per-request base, which hands out the count its instances
// share. That base is header-only, so the test names it without the plug-in's own class, whose type
// information stays in the library (a test that sees the library unloaded cannot link it).
using WorkspaceInstance = ZtPerRequestPlugin<CMediaWorkspacePlugin, CMediaWorkspace>;

// The downcast holds only for an instance whose class derives from the base named above, so pass
// nothing but what the factory made for "MediaWorkspace". The count belongs to the class, not the
// instance: two instances give the same pointer.
CRefCnt* SharedCount(CMediaWorkspace* ws) {
  return static_cast<WorkspaceInstance*>(ws)->GetNonSingletonRefCntPtr();
}

// The board's tab widget as the main view creates it; it records the tab icons it is given.
class TestTab : public CZtTabWidget {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  // The tests construct the tab widget directly and hand it to Initialize, so no copy is asked for
  // through the factory.
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void ZtSetTabIcon(int index, const QIcon& icon) override {
    // The key is noted before the base sets the icon. Copies of a QIcon share their cache key, so
    // a test can compare the recorded order with the icons it handed in, without comparing pixels.
    icons << icon.cacheKey();
    CZtTabWidget::ZtSetTabIcon(index, icon);
  }
  QList<qint64> icons;
};

// A file that cannot be opened reads as empty bytes, the same as an empty file. Where the
// difference matters, a test has to ask QFile::exists as well.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing creates a file but not its folders, so the path is made first. The ASSERT
// leaves only this function: on a failure the calling test is marked failed but runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The tile's class lives in its plug-in library, so its call record is read through a dynamic
// property instead of a member. A tile that has had no call yet has no such property, which
// converts to an empty list.
QStringList Calls(IZtMediaWidget* tile) {
  return static_cast<QLabel*>(tile)->property("calls").toStringList();
}
// Emptying the record between two steps lets the next checks see only the calls the second step
// made, such as the restarts of a layout change without the calls of the first placement.
void ClearCalls(IZtMediaWidget* tile) { static_cast<QLabel*>(tile)->setProperty("calls", QStringList()); }
int Count(IZtMediaWidget* tile, const char* call) {
  return static_cast<int>(Calls(tile).count(QLatin1String(call)));
}

// A configuration file of `layout` whose channels name `udns` ("" for an empty text).
QByteArray Config(const QString& name, const QString& icon, const QString& layout, const QStringList& udns) {
  // The three values go in with one arg call, which replaces the markers in a single pass, so a
  // value that itself contains a percent marker is not filled in again.
  QString text = QStringLiteral("<MonitorConfig>\n <name>%1</name>\n <icon>%2</icon>\n <layout>%3</layout>\n")
                     .arg(name, icon, layout);
  // Sixteen channels are written whatever the layout, one for each tile a workspace makes. With
  // udns = {"uuid:cam-a"}, channel 0 names that camera and channels 1 to 15 get the text NULL; an
  // empty string in the list gives an empty udn element instead.
  for (int k = 0; k < 16; ++k) {
    const QString udn = k < udns.count() ? udns.at(k) : QStringLiteral("NULL");
    text += udn.isEmpty() ? QStringLiteral(" <channel>\n  <udn></udn>\n </channel>\n")
                          : QStringLiteral(" <channel>\n  <udn>%1</udn>\n </channel>\n").arg(udn);
  }
  // An element the plug-in does not know. The save test looks for it afterwards, to show that
  // saving edits the file in place and does not write it anew.
  text += QStringLiteral(" <extra keep=\"1\">kept</extra>\n</MonitorConfig>\n");
  return text.toUtf8();
}

// Each test runs in a temporary directory of its own, because the plug-in's files are named by
// paths relative to the current directory. SetUp copies the sample files there, loads the factory
// and resets the shared data store; TearDown releases the instances before it unloads the library
// they come from. Tests normally get their workspace from Make or Board.
class MediaWorkspaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static too. Only one application object may exist in a process, hence one for the whole
    // suite.
    static int argc = 1;
    static char name[] = "MediaWorkspaceTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives for the process
    (void)app;
  }
  void SetUp() override {
    // The current directory belongs to the whole process, so the old one is kept for TearDown to
    // restore.
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir()));
    // The samples are copied, so tests can overwrite layouts, lists and configurations without
    // touching the originals. A few tests replace a copy before they load it.
    for (const char* file :
         {"Configuration/VideoLayoutsDUI.xml", "Configuration/MonitorConfig_TEMPLATE.xml",
          "Packages/UserConfigs/Workspaces_TEMPLATE.xml", "Packages/UserConfigs/MonitorConfig1_TEMPLATE.xml",
          "Packages/UserConfigs/MonitorConfig2_TEMPLATE.xml",
          "Packages/UserConfigs/MonitorConfig3_TEMPLATE.xml",
          "Packages/UserConfigs/MonitorConfig4_TEMPLATE.xml", "Packages/Resources/workspace.ico"})
      WriteAll(QLatin1String(file), ReadAll(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + QLatin1String(file)));
    // The factory is set up anew for each test and emptied in TearDown, so reference counts start
    // from the same point whichever test ran before.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_WORKSPACE_CATALOGUE)));
    CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(kUser));
    // The data store is one object for the whole process. Without these resets, a test that
    // selects board 1 or makes a tile current would pass that on to the next one.
    CDataStore::Instance()->SetCurrentBoard(0);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  }
  void TearDown() override {
    // The order matters. Instances go first, while their library is still loaded. The tab goes
    // before the stack because addWidget made it the stack's child: deleted first, it leaves its
    // parent, but the other way round the stack would delete it and m_tab would delete it a second
    // time.
    for (CMediaWorkspace* ws : m_made) ws->Release(-1);
    m_made.clear();
    m_tab.reset();
    m_stack.reset();
    CFactory::Instance()->UnloadAll();
    QCoreApplication::processEvents();
    QDir::setCurrent(m_oldDir);
  }

  QString Dir() const { return QString::fromStdString(m_dir.Path()); }
  // The path stays relative, in the spelling the plug-in itself uses: a test compares it directly
  // with a record's m_configFile.
  static QString User(const char* file) {
    return QStringLiteral("Packages/UserConfigs/") + QLatin1String(kUser) + QLatin1Char('/') +
           QLatin1String(file);
  }
  // Only instances without a widget parent are noted for TearDown. A test that passes a parent has
  // to bring that instance to its end itself, and a failed creation is returned as null and not
  // noted.
  CMediaWorkspace* Make(QWidget* parent = nullptr) {
    GenericPluginParams params("MediaWorkspace", parent);
    auto* ws = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
    if (ws != nullptr && parent == nullptr) m_made.push_back(ws);
    return ws;
  }
  // A board's workspace on the main view's screen stack, from a saved configuration of `layout`.
  CMediaWorkspace* Board(const QString& layout, const QStringList& udns = {}) {
    // The configuration has to be on disk before Initialize, which loads it. Call this once per
    // test at most: a second call would replace m_stack first, and the old stack would delete the
    // tab that m_tab still holds.
    WriteAll(User("MonitorConfig_1.xml"),
             Config(QStringLiteral("1"), QStringLiteral("workspace.ico"), layout, udns));
    CMediaWorkspace* ws = Make();
    m_stack = std::make_unique<QStackedWidget>();
    m_tab = std::make_unique<TestTab>();
    m_stack->addWidget(m_tab.get());
    m_stack->resize(800, 600);
    ws->Initialize(m_stack.get(), m_tab.get());
    return ws;
  }
  // Needs at least one loaded workspace; tests that may have none check GetWorkspaceCount first.
  static CWorkspaceData* First(CMediaWorkspace* ws) { return ws->m_pWorkspaces.at(0); }
  static IZtMediaWidget* Tile(CMediaWorkspace* ws, int i) { return First(ws)->m_VideoWidget.at(i); }
  // Gives null when the page has no layout or one of another kind, which is the case Place answers
  // with -1.
  static QGridLayout* Grid(CWorkspaceData* data) {
    return qobject_cast<QGridLayout*>(data->m_pWorkspaceWidget->layout());
  }
  // The cell the grid places for `tile`: the tile's parent widget.
  static QWidget* CellOf(IZtMediaWidget* tile) { return static_cast<QLabel*>(tile)->parentWidget(); }
  // Row, column, row span and column span of `tile`'s cell in the workspace's grid; all -1 when not
  // in it.
  static std::array<int, 4> Place(CWorkspaceData* data, IZtMediaWidget* tile) {
    std::array<int, 4> p{-1, -1, -1, -1};
    QGridLayout* grid = Grid(data);
    // The grid holds the cells and not the tiles, so asking it for the tile itself would find
    // nothing.
    const int at = grid != nullptr ? grid->indexOf(CellOf(tile)) : -1;
    if (at >= 0) grid->getItemPosition(at, &p[0], &p[1], &p[2], &p[3]);
    return p;
  }

  zttest::TempDir m_dir{"mediaworkspace"};
  QString m_oldDir;
  // Plain pointers that stand for one reference each. A test that releases an instance itself must
  // also take it out of this list, or TearDown releases it again.
  std::vector<CMediaWorkspace*> m_made;
  std::unique_ptr<QStackedWidget> m_stack;
  // Declared after m_stack so that it is destroyed before it, the same order TearDown follows for
  // the child and its parent.
  std::unique_ptr<TestTab> m_tab;
};

// ---- The plug-in and its instances

TEST_F(MediaWorkspaceTest, EveryRequestMakesAnInstanceAndTheLastOneUnloadsTheLibrary) {
  CMediaWorkspace* a = Make();
  CMediaWorkspace* b = Make();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetPluginName(), QStringLiteral("MediaWorkspace"));
  EXPECT_EQ(a->GetPluginType(), QStringLiteral("Workspace"));
  CRefCnt* shared = SharedCount(a);
  EXPECT_EQ(shared, SharedCount(b));
  // The factory's first instance counts 1 by itself; each clone adds one.
  EXPECT_EQ(shared->RefCnt(), 3);

  // With a widget parent the step to 0 leaves the instance alive.
  QWidget parent;
  CMediaWorkspace* owned = Make(&parent);
  ASSERT_NE(owned, nullptr);
  // The returned 0 is the instance's own count. The shared count stays at 4, that is the factory's
  // first instance, a, b and this one, because the widget parent kept it from being deleted.
  EXPECT_EQ(owned->Release(-1), 0);
  EXPECT_EQ(shared->RefCnt(), 4);
  // The parent is taken away first, then the count is raised from 0 to 1 so that the next release
  // steps to 0 again. This time nothing keeps the instance, it is deleted, and the shared count
  // falls from 4 to 3.
  owned->SetWidgetParent(nullptr);
  owned->AddRef(1);
  EXPECT_EQ(owned->Release(-1), 0);
  EXPECT_EQ(shared->RefCnt(), 3);

  // Releasing a and b brings the shared count from 3 to 1, the factory's own first instance. The
  // list is cleared at once so that TearDown does not release them again.
  for (CMediaWorkspace* ws : m_made) ws->Release(-1);
  m_made.clear();
  EXPECT_EQ(shared->RefCnt(), 1);
  // RTLD_NOLOAD answers whether the library is in the process without loading it. A handle it
  // returns counts as one more use, so it has to be closed again, or the check after the unload
  // would find the library still held by the test.
  void* loaded = dlopen(ZT_WORKSPACE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr) << "unloaded with an instance left";
  if (loaded != nullptr) dlclose(loaded);
  CFactory::Instance()->UnloadAll();
  CFactory::Instance()->ProcessPendingUnloads();
  EXPECT_EQ(dlopen(ZT_WORKSPACE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
}

TEST_F(MediaWorkspaceTest, ByNameCallersReachTheBoardsInstanceWhileItLives) {
  // Before any board: a new instance each time, as for every per-request plug-in.
  IZtPlugin* before = CFactory::Instance()->GetPlugin("MediaWorkspace");
  ASSERT_NE(before, nullptr);
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  // The instance fetched before the board existed is still alive here, and must not have been
  // turned into the board's.
  EXPECT_NE(static_cast<CMediaWorkspace*>(before), ws);
  before->Release(-1);
  // An instance without the board's tab widget is not the one handed out.
  QTabWidget plain;
  CMediaWorkspace* other = Make();
  // It gets the same stack but a plain QTabWidget, which is not adopted. If initializing were
  // enough to be handed out, this later instance would take the board's place in the lookup below.
  other->Initialize(m_stack.get(), &plain);

  CMediaWorkspace* byName = nullptr;
  CFactory::Instance()->GetPlugin("MediaWorkspace", &byName);
  ASSERT_EQ(byName, ws);
  // A tile asks the instance it got which workspace holds it.
  EXPECT_EQ(byName->GetWorkspaceDataForVW(static_cast<QLabel*>(Tile(ws, 3))), First(ws));
  // One reference from Make and one from the lookup, which the caller has to give back.
  EXPECT_EQ(ws->RefCnt(), 2) << "one reference more for the caller";
  byName->Release(-1);
  EXPECT_EQ(ws->RefCnt(), 1);

  // At a count of 0 the instance is on its way out (only a widget parent would keep it): it is not
  // handed out then, and a new instance is.
  QWidget owner;
  // The widget parent lets the count reach 0 without deleting ws, so the test can still look at
  // the object while the lookup has to pass it over.
  ws->SetWidgetParent(&owner);
  EXPECT_EQ(ws->Release(-1), 0);
  IZtPlugin* fresh = CFactory::Instance()->GetPlugin("MediaWorkspace");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(static_cast<CMediaWorkspace*>(fresh), ws);
  EXPECT_EQ(ws->RefCnt(), 0);
  fresh->Release(-1);
  // Undoes the step above: without the parent and with a count of 1, the last release further down
  // really deletes the instance.
  ws->SetWidgetParent(nullptr);
  ws->AddRef(1);

  // Gone, it is handed out no more.
  other->ExitMainWindow(nullptr);
  ws->ExitMainWindow(nullptr);
  // Taken out of the list before the release, because TearDown releases whatever is still in it;
  // the other instance stays there.
  m_made.erase(std::remove(m_made.begin(), m_made.end(), ws), m_made.end());
  ws->Release(-1);
  IZtPlugin* after = CFactory::Instance()->GetPlugin("MediaWorkspace");
  ASSERT_NE(after, nullptr);
  // The pointers are not compared, since a new object may get the address of the deleted one. A
  // missing tab widget and an empty workspace list tell it apart from the board's instance.
  EXPECT_EQ(static_cast<CMediaWorkspace*>(after)->m_pTabWidget, nullptr) << "a new instance";
  EXPECT_EQ(static_cast<CMediaWorkspace*>(after)->GetWorkspaceCount(), 0U);
  after->Release(-1);
}

TEST_F(MediaWorkspaceTest, InitializeNeedsATabWidgetAndAdoptsOnlyTheBoardsOwnClass) {
  WriteAll(User("MonitorConfig_1.xml"),
           Config(QStringLiteral("1"), QStringLiteral("workspace.ico"), QStringLiteral("2x2"), {}));
  QStackedWidget stack;
  CMediaWorkspace* none = Make();
  // The configuration file is already in place, so nothing being loaded is due to the missing tab
  // widget. No Workspaces.xml appears either: the call stops before it copies the templates.
  none->Initialize(&stack, nullptr);
  EXPECT_EQ(none->GetWorkspaceCount(), 0U);
  EXPECT_EQ(none->m_pLayouts.count(), 0);
  EXPECT_FALSE(QFile::exists(User("Workspaces.xml")));

  QTabWidget plain;
  CMediaWorkspace* other = Make();
  other->Initialize(&stack, &plain);
  EXPECT_EQ(other->m_pTabWidget, nullptr);
  EXPECT_EQ(other->GetWorkspaceCount(), 1U) << "the workspaces load all the same";
  EXPECT_EQ(plain.count(), 0) << "no tab without an adopted tab widget";

  // The screen stack: no texts, but the layouts, the workspace and its tab, which is current.
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  EXPECT_EQ(ws->m_pTabWidget, m_tab.get());
  EXPECT_TRUE(ws->m_strYes.isEmpty());
  EXPECT_GT(ws->m_pLayouts.count(), 8);
  ASSERT_EQ(ws->GetWorkspaceCount(), 1U);
  ASSERT_EQ(m_tab->count(), 1);
  EXPECT_EQ(ws->m_pCurrentWorkspace, First(ws)) << "TabChanged was told the page shown";
  EXPECT_TRUE(First(ws)->m_bActive);
  // The page signal reaches TabChanged.
  m_tab->setCurrentIndex(m_tab->addTab(new QWidget(), QStringLiteral("other")));
  // The added page belongs to no workspace, so showing it leaves none current and the record is
  // marked inactive. Going back to page 0 reverses both.
  EXPECT_EQ(ws->m_pCurrentWorkspace, nullptr);
  EXPECT_FALSE(First(ws)->m_bActive);
  m_tab->setCurrentIndex(0);
  EXPECT_EQ(ws->m_pCurrentWorkspace, First(ws));

  // Both instances leave while their stacks and tab widgets still exist: the local stack and plain
  // tab are destroyed at the end of this test, before TearDown releases the instances.
  ws->ExitMainWindow(nullptr);
  EXPECT_EQ(ws->GetWorkspaceCount(), 0U);
  other->ExitMainWindow(nullptr);
}

// ---- The user's workspace list

TEST_F(MediaWorkspaceTest, AFirstStartCopiesTheTemplatesAndLoadsOnlyTheBoardsEntry) {
  // An existing file is never overwritten by its template.
  WriteAll(User("MonitorConfig3.xml"), QByteArrayLiteral("<mine/>"));
  // Board files carry an underscore and count from one, so this one is board 1's. The templates
  // are copied to names without the underscore, so the copying does not supply board 0's
  // MonitorConfig_1.xml.
  WriteAll(User("MonitorConfig_2.xml"),
           Config(QStringLiteral("2"), QStringLiteral("workspace.ico"), QStringLiteral("1x1"), {}));
  CMediaWorkspace* ws = Make();
  QStackedWidget stack;
  TestTab tab;
  CDataStore::Instance()->SetDefaultLayoutFlag(true);
  ws->Initialize(&stack, &tab);
  EXPECT_EQ(ReadAll(User("Workspaces.xml")),
            ReadAll(QStringLiteral("Packages/UserConfigs/Workspaces_TEMPLATE.xml")));
  for (const char* file : {"MonitorConfig1.xml", "MonitorConfig2.xml", "MonitorConfig4.xml"})
    EXPECT_TRUE(QFile::exists(User(file))) << file;
  EXPECT_EQ(ReadAll(User("MonitorConfig3.xml")), QByteArrayLiteral("<mine/>"));
  // Board 0's file is missing: nothing loads, and board 1's entry is not this board's.
  EXPECT_EQ(ws->GetWorkspaceCount(), 0U);

  // Raised again so that the cleared flag checked below can only come from this second load.
  CDataStore::Instance()->SetDefaultLayoutFlag(true);
  CDataStore::Instance()->SetCurrentBoard(1);
  ws->LoadWorkspaces();
  ASSERT_EQ(ws->GetWorkspaceCount(), 1U);
  EXPECT_EQ(First(ws)->m_name, QStringLiteral("2"));
  EXPECT_FALSE(CDataStore::Instance()->GetDefaultLayoutFlag());
  ws->ExitMainWindow(nullptr);
}

TEST_F(MediaWorkspaceTest, TheListLoadsSixWorkspacesAtMostAndSkipsEmptyEntries) {
  // The elements have made-up names, which shows that the list is read by position. Its first
  // entry is empty and is passed over; the second names board 0's file.
  WriteAll(User("Workspaces.xml"),
           QByteArrayLiteral("<w><a><b></b></a><a><b>MonitorConfig_1.xml</b></a></w>"));
  WriteAll(User("MonitorConfig_1.xml"),
           Config(QStringLiteral("1"), QStringLiteral("workspace.ico"), QStringLiteral("2x2"), {}));
  CMediaWorkspace* ws = Make();
  // One call loads one workspace here, so eight calls would give eight. Six remain, which shows
  // that the limit applies to the workspaces held and not to a single load.
  for (int i = 0; i < 8; ++i) ws->LoadWorkspaces();
  EXPECT_EQ(ws->GetWorkspaceCount(), 6U);
}

TEST_F(MediaWorkspaceTest, TheListEditorsTouchTheFirstMatchingEntryOnly) {
  CMediaWorkspace* ws = Make();
  // The user's list does not exist until loading copies it from the template, and the editors
  // below need a list that can be read.
  ws->LoadWorkspaces();
  ws->AddToWorkspaceFile(QStringLiteral("MonitorConfig_3.xml"));
  ws->AddToWorkspaceFile(QStringLiteral("MonitorConfig_3.xml"));
  ws->AddToWorkspaceFile(QStringLiteral("MonitorConfig_Café.xml"));
  ws->RenameWorkspaceInFile(QStringLiteral("MonitorConfig_3.xml"), QStringLiteral("MonitorConfig_4.xml"));
  // A full path names the entry of its file part.
  ws->RemoveWorkspaceFromFile(QDir::current().absoluteFilePath(User("MonitorConfig_1.xml")));
  // The template brings entries 1 and 2, and the calls add 3, 3 and Café. The rename turns the
  // first 3 into 4 and leaves the second, and the removal drops 1, which leaves 2, 4, 3 and Café
  // in that order.
  const QByteArray expected =
      "<Workspaces>\n"
      " <workspace>\n  <configFile>MonitorConfig_2.xml</configFile>\n </workspace>\n"
      " <workspace>\n  <configFile>MonitorConfig_4.xml</configFile>\n </workspace>\n"
      " <workspace>\n  <configFile>MonitorConfig_3.xml</configFile>\n </workspace>\n"
      " <workspace>\n  <configFile>MonitorConfig_Café.xml</configFile>\n </workspace>\n"
      "</Workspaces>\n";
  EXPECT_EQ(QString::fromUtf8(ReadAll(User("Workspaces.xml"))), QString::fromUtf8(expected));
  // Removing the non-ASCII entry writes it back in the same encoding.
  ws->RemoveWorkspaceFromFile(QStringLiteral("MonitorConfig_3.xml"));
  // The entry removed is the second 3, which the rename had left. The removal rewrites the whole
  // file, so the accented name has to survive being read and written once more.
  EXPECT_TRUE(ReadAll(User("Workspaces.xml")).contains(QStringLiteral("Café").toUtf8()));
  EXPECT_FALSE(ReadAll(User("Workspaces.xml")).contains("MonitorConfig_3.xml"));
}

TEST_F(MediaWorkspaceTest, AListThatDoesNotReadIsLeftAsItIs) {
  CMediaWorkspace* ws = Make();
  // One list has its elements left open and the other is an empty file. All three editors must
  // leave the bytes alone, because writing a list that was not understood would lose what the user
  // had in it.
  for (const QByteArray& broken : {QByteArrayLiteral("<Workspaces><workspace>"), QByteArrayLiteral("")}) {
    WriteAll(User("Workspaces.xml"), broken);
    ws->AddToWorkspaceFile(QStringLiteral("MonitorConfig_9.xml"));
    ws->RemoveWorkspaceFromFile(QStringLiteral("MonitorConfig_1.xml"));
    ws->RenameWorkspaceInFile(QStringLiteral("MonitorConfig_1.xml"), QStringLiteral("x.xml"));
    EXPECT_EQ(ReadAll(User("Workspaces.xml")), broken);
  }
}

TEST_F(MediaWorkspaceTest, NamesAndEntriesThatLeaveTheUsersFolderAreRefused) {
  // A user name that is not a bare name gets no folder at all.
  for (const char* user : {"..", "a/b", ""}) {
    // The first name would climb out of the users' folders, the second would make two levels, and
    // the empty one would mean the common folder itself.
    CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(user));
    CMediaWorkspace* ws = Make();
    ws->LoadWorkspaces();
    ws->AddToWorkspaceFile(QStringLiteral("x.xml"));
    EXPECT_EQ(ws->GetWorkspaceCount(), 0U);
  }
  // The common folder holds the copied templates, so only its subfolders are listed. The check
  // below it is for the name with two dots, which would put the list at
  // Packages/UserConfigs/../Workspaces.xml, that is in Packages.
  EXPECT_EQ(QDir(QStringLiteral("Packages/UserConfigs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList());
  EXPECT_FALSE(QFile::exists(QStringLiteral("Packages/Workspaces.xml")));

  // An entry naming a file outside the users' folders loads nothing; one in another user's folder
  // is still below them.
  CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(kUser));
  WriteAll(QStringLiteral("Configuration/MonitorConfig_1.xml"),
           Config(QStringLiteral("out"), QStringLiteral("workspace.ico"), QStringLiteral("2x2"), {}));
  CMediaWorkspace* ws = Make();
  // Read from Packages/UserConfigs/operator, three steps up reach the working directory and so the
  // valid file just written: it is refused for its place, not its content. With two steps up the
  // path leads to Packages/Configuration instead.
  ws->LoadWorkspaceConfiguration(QStringLiteral("../../../Configuration/MonitorConfig_1.xml"));
  ws->LoadWorkspaceConfiguration(QStringLiteral("../../Configuration/MonitorConfig_1.xml"));
  EXPECT_EQ(ws->GetWorkspaceCount(), 0U);
  WriteAll(QStringLiteral("Packages/UserConfigs/other/MonitorConfig_1.xml"),
           Config(QStringLiteral("other"), QStringLiteral("workspace.ico"), QStringLiteral("2x2"), {}));
  ws->LoadWorkspaceConfiguration(QStringLiteral("../other/MonitorConfig_1.xml"));
  EXPECT_EQ(ws->GetWorkspaceCount(), 1U);
}

// ---- Layouts

TEST_F(MediaWorkspaceTest, LayoutsAreReadByPosition) {
  // The names q, f and v are arbitrary, because values are taken by their position. The cell's
  // first quality has five values and no format, the layout's first has a format and six values,
  // and the gap between _2 and _4 tests where reading stops.
  WriteAll(QStringLiteral("Configuration/VideoLayoutsDUI.xml"),
           "<L>"
           "<layout name='a'><grid rows='2' cols='x'>"
           "<cell span='2' row='0' col='1'><q><_1><f>1</f><f>2</f><f>3</f><f>4</f><f>5</f></_1></q></cell>"
           "<cell/></grid>"
           "<q><_1><mediaFormat>H264</mediaFormat><v>1</v><v>2</v><v>3</v><v>4</v><v>5</v><v>6</v></_1>"
           "<_2><v>7</v><v>8</v><v>9</v><v>10</v></_2><_4><v>1</v></_4></q></layout>"
           "<layout name='b'><grid AspectRatio='6' ForceAspectRatio=''/></layout>"
           "</L>");
  CMediaWorkspace* ws = Make();
  ws->LoadLayouts();
  ASSERT_EQ(ws->m_pLayouts.count(), 2);
  CVideoLayout* a = ws->GetVideoLayout(QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRows(), 2);
  // The text x is not a number and reads as 0, and a missing ratio attribute means that all ratios
  // are allowed.
  EXPECT_EQ(a->GetCols(), 0);
  EXPECT_EQ(a->GetAspectRatio(), ZT_ALL_RATIOS);
  // Six values after a format, four by position otherwise; "_3" is missing, so "_4" is not read.
  ASSERT_EQ(a->QualityCount(), 2);
  EXPECT_EQ(a->GetQualityAt(0)->GetFormat(), QStringLiteral("H264"));
  EXPECT_EQ(a->GetQualityAt(0)->GetValue6(), 6);
  // Without a leading mediaFormat element the format stays empty and only values 1 to 4 are
  // filled, here 7 to 10; the fifth keeps its 0.
  EXPECT_EQ(a->GetQualityAt(1)->GetFormat(), QString());
  EXPECT_EQ(a->GetQualityAt(1)->GetValue4(), 10);
  EXPECT_EQ(a->GetQualityAt(1)->GetValue5(), 0);
  EXPECT_EQ(a->GetQualityAt(2), nullptr);
  ASSERT_NE(a->GetCellAt(0), nullptr);
  EXPECT_EQ(a->GetCellAt(0)->m_nSpan, 2);
  EXPECT_EQ(a->GetCellAt(0)->m_nColumn, 1);
  EXPECT_EQ(a->GetCellAt(0)->GetQualityAt(0)->GetValue4(), 4) << "four values, the fifth not read";
  EXPECT_EQ(a->GetCellAt(0)->GetQualityAt(0)->GetValue5(), 0);
  EXPECT_EQ(a->GetCellAt(1)->QualityCount(), 0);
  EXPECT_EQ(a->GetCellAt(2), nullptr);
  CVideoLayout* b = ws->GetVideoLayout(QStringLiteral("b"));
  ASSERT_NE(b, nullptr);
  // The attribute is a set of bits: 6 stands for the two ratios together. An empty attribute
  // counts like a missing one.
  EXPECT_EQ(b->GetAspectRatio(), static_cast<ZT_LAYOUT_OPTIONS>(ZT_4x3_RATIO | ZT_16x9_RATIO));
  EXPECT_EQ(b->GetForcedAspectRatio(), ZT_ALL_RATIOS);
  // Names are compared with their case, so A does not find the layout a.
  EXPECT_EQ(ws->GetVideoLayout(QStringLiteral("A")), nullptr);

  // Nothing may stand before the root.
  WriteAll(QStringLiteral("Configuration/VideoLayoutsDUI.xml"),
           "<?xml version='1.0'?><L><layout name='a'><grid rows='1' cols='1'/></layout></L>");
  CMediaWorkspace* declared = Make();
  declared->LoadLayouts();
  EXPECT_EQ(declared->m_pLayouts.count(), 0);
}

// ---- Grids of tiles

TEST_F(MediaWorkspaceTest, TheFirstPlacementShowsTheLayoutsCellsAndStopsTheOtherTiles) {
  CMediaWorkspace* ws = Board(QStringLiteral("1x5"));
  ASSERT_EQ(ws->GetWorkspaceCount(), 1U);
  CWorkspaceData* data = First(ws);
  // A workspace makes all sixteen tiles at once, whatever its layout; the layout only decides how
  // many of them are placed and shown.
  ASSERT_EQ(data->m_VideoWidget.count(), 16);
  EXPECT_EQ(data->m_pWorkspaceWidget->objectName(), QStringLiteral("WorkspaceWidget"));
  EXPECT_EQ(data->m_pParentStack, m_stack.get());
  EXPECT_EQ(Place(data, Tile(ws, 0)), (std::array<int, 4>{0, 0, 2, 2}));
  // The big cell covers rows 0 and 1 of columns 0 and 1. The five small ones take the rest of the
  // 3 by 3 grid, first down the right column and then along the bottom row: 4 + 5 = 9 places.
  const std::array<int, 4> small[] = {{0, 2, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Place(data, Tile(ws, i)), small[i - 1]) << "tile " << i;
    EXPECT_TRUE(Tile(ws, i)->IsActive());
    EXPECT_EQ(Tile(ws, i)->GetScreenNum(), i);
  }
  // The big cell asks for its own quality, the others for none.
  ASSERT_NE(Tile(ws, 0)->GetPrefVideoQualityAt(0), nullptr);
  EXPECT_EQ(Tile(ws, 0)->GetPrefVideoQualityAt(0)->GetValue1(), 30);
  EXPECT_EQ(Tile(ws, 1)->GetPrefVideoQualityAt(0), nullptr);
  for (int i = 6; i < 16; ++i) {
    EXPECT_FALSE(Tile(ws, i)->IsActive()) << i;
    EXPECT_TRUE(static_cast<QLabel*>(Tile(ws, i))->isHidden()) << i;
    // On the first placement the tiles beyond the cells are disconnected. A later layout change
    // only pauses those it hides, as the layout change test shows.
    EXPECT_EQ(Count(Tile(ws, i), "DisconnectDevice"), 1) << i;
    EXPECT_EQ(Tile(ws, i)->GetScreenNum(), i);
  }
  EXPECT_EQ(Grid(data)->rowStretch(1), 1);
  EXPECT_EQ(Grid(data)->columnStretch(1), 1);
}

TEST_F(MediaWorkspaceTest, EachTileHasAPlainFrameOfItsOwnThatTheGridPlacesAndHides) {
  // The tile masks only a parent of exactly this class; a plain widget there keeps every picture
  // under the tiles.
  CUtility::SetRunningFlag();
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  CWorkspaceData* data = First(ws);
  // The page has to be the current one for the screen slots below to work on this workspace
  // directly.
  m_tab->setCurrentIndex(m_tab->indexOf(data->GetWorkspaceTabWidget()));
  std::vector<QWidget*> cells;
  for (int i = 0; i < 16; ++i) {
    QWidget* cell = CellOf(Tile(ws, i));
    ASSERT_NE(cell, nullptr) << i;
    // The class name is compared because a cast to QFrame would also accept a subclass, and QLabel
    // is one.
    EXPECT_STREQ(cell->metaObject()->className(), "QFrame") << i;
    EXPECT_EQ(cell->parentWidget(), data->m_pWorkspaceWidget) << i;
    ASSERT_NE(cell->layout(), nullptr) << i;
    EXPECT_GE(cell->layout()->indexOf(static_cast<QLabel*>(Tile(ws, i))), 0) << "the tile fills its cell";
    EXPECT_EQ(cell->isHidden(), i >= 4) << i;
    cells.push_back(cell);
  }
  // Only direct children are counted. The tiles are QLabels and therefore QFrames too, so a search
  // through all levels would find them inside their cells as well.
  EXPECT_EQ(data->m_pWorkspaceWidget->findChildren<QFrame*>(Qt::FindDirectChildrenOnly).size(), 16);
  // 3x3 places the same cells, five more of them shown; back in 2x2 they hide again.
  ASSERT_TRUE(ws->NineScreenSlot());
  // Delivers the update message the layout change posted. Until it is served, the next change
  // would be refused.
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(CellOf(Tile(ws, i)), cells[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(cells[static_cast<std::size_t>(i)]->isHidden(), i >= 9) << i;
  }
  // Cells are filled row by row, so in three columns tile 4 lands in row 4 / 3 = 1 and column 4 %
  // 3 = 1.
  EXPECT_EQ(Place(data, Tile(ws, 4)), (std::array<int, 4>{1, 1, 1, 1}));
  ASSERT_TRUE(ws->QuadScreenSlot());
  for (int i = 4; i < 9; ++i) EXPECT_TRUE(cells[static_cast<std::size_t>(i)]->isHidden()) << i;
}

TEST_F(MediaWorkspaceTest, ALayoutChangeReplacesTheSameTilesAndRestartsOnlyThoseGivenQualities) {
  CUtility::SetRunningFlag();
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  CWorkspaceData* data = First(ws);
  m_tab->setCurrentIndex(m_tab->indexOf(data->GetWorkspaceTabWidget()));
  std::vector<IZtMediaWidget*> before;
  for (int i = 0; i < 16; ++i) {
    before.push_back(Tile(ws, i));
    // Drops the calls made by the first placement, so the counts below belong to the layout change
    // alone.
    ClearCalls(Tile(ws, i));
  }
  // 3x3 gives every cell the layout's quality: nine restarts, and the tiles stay the objects they were.
  EXPECT_TRUE(ws->NineScreenSlot());
  EXPECT_EQ(data->m_Layout, QStringLiteral("3x3"));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Tile(ws, i), before[static_cast<std::size_t>(i)]);
  int restarts = 0;
  // Summed over all sixteen tiles, so a restart of a tile beyond the nine cells would show as a
  // tenth.
  for (int i = 0; i < 16; ++i) restarts += Count(Tile(ws, i), "RestartDevice");
  EXPECT_EQ(restarts, 9);
  EXPECT_EQ(Place(data, Tile(ws, 8)), (std::array<int, 4>{2, 2, 1, 1}));
  EXPECT_EQ(Tile(ws, 8)->GetPrefVideoQualityAt(0)->GetValue1(), 15);
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), Tile(ws, 0));

  // Until the update message is served every rearrangement is refused.
  EXPECT_FALSE(ws->QuadScreenSlot());
  EXPECT_EQ(data->m_Layout, QStringLiteral("3x3"));
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);

  // Back to 2x2, which has no qualities: no restart, the tiles are started as they are and the
  // ones beyond the cells paused and hidden, never released.
  for (int i = 0; i < 16; ++i) ClearCalls(Tile(ws, i));
  EXPECT_TRUE(ws->QuadScreenSlot());
  for (int i = 0; i < 4; ++i) {
    // The whole list is compared, not just a count, so a restart or a second start would fail here
    // as well.
    EXPECT_EQ(Calls(Tile(ws, i)), QStringList{QStringLiteral("InitDevice")}) << i;
  }
  // Tiles 4 to 8 were visible in 3x3 and lose their cells, so they are paused. Tiles 9 to 15 were
  // hidden before and after, and get no call at all.
  for (int i = 4; i < 9; ++i) EXPECT_EQ(Calls(Tile(ws, i)), QStringList{QStringLiteral("PauseDevice")}) << i;
  for (int i = 9; i < 16; ++i) EXPECT_TRUE(Calls(Tile(ws, i)).isEmpty()) << i;
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);

  // The same layout again rearranges all the same, but answers that nothing changed.
  for (int i = 0; i < 16; ++i) ClearCalls(Tile(ws, i));
  // The result tells whether the layout's name changed, not whether anything was done: tile 0 is
  // started again all the same.
  EXPECT_FALSE(ws->ShowScreen(QStringLiteral("2x2")));
  EXPECT_EQ(Count(Tile(ws, 0), "InitDevice"), 1);
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
  // A name no layout has changes nothing but still waits for its message.
  EXPECT_FALSE(ws->ShowScreen(QStringLiteral("9x9")));
  EXPECT_EQ(data->m_Layout, QStringLiteral("2x2"));
  // The guard is up even though no layout matched, so a caller who gives a wrong name still has to
  // let the message be served before the next change.
  EXPECT_NE(ws->m_bUpdatingLayouts, 0);
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
  EXPECT_EQ(ws->m_bUpdatingLayouts, 0);
}

TEST_F(MediaWorkspaceTest, ARearrangementOutsideTheRunningStateDoesNotBlockTheNextOne) {
  // Outside the running state the first change must not leave the guard up, or the second one
  // below would be refused.
  CUtility::SetLoadingFlag();
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  m_tab->setCurrentIndex(m_tab->indexOf(First(ws)->GetWorkspaceTabWidget()));
  EXPECT_TRUE(ws->NineScreenSlot());
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
  EXPECT_TRUE(ws->SixteenScreenSlot());
  // The state is shared by the whole process, so it is set back to running for the tests that
  // follow.
  CUtility::SetRunningFlag();
}

TEST_F(MediaWorkspaceTest, ShowScreenFindsTheCurrentPageOrMakesTheCurrentWorkspaceShown) {
  CUtility::SetRunningFlag();
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  // Another page is shown and no workspace is current: nothing to show it on.
  m_tab->setCurrentIndex(m_tab->addTab(new QWidget(), QStringLiteral("other")));
  ASSERT_EQ(ws->m_pCurrentWorkspace, nullptr);
  EXPECT_FALSE(ws->NineScreenSlot());
  EXPECT_EQ(First(ws)->m_Layout, QStringLiteral("2x2"));
  // With a current workspace whose page is not shown, its page is shown first.
  ws->m_pCurrentWorkspace = First(ws);
  // The test sets the current workspace by hand to get a state that page changes alone do not
  // give: a current workspace whose page is hidden.
  EXPECT_TRUE(ws->NineScreenSlot());
  EXPECT_EQ(m_tab->currentWidget(), First(ws)->GetWorkspaceTabWidget());
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGenericMsg);
}

TEST_F(MediaWorkspaceTest, UnderscanPutsTheGridInsideBordersOfTheMargins) {
  CMediaWorkspace* ws = Make();
  ws->SetUnderscan(true);
  ws->SetTopUnderscan(10);
  ws->SetBottomUnderscan(20);
  ws->SetLeftUnderscan(30);
  ws->SetRightUnderscan(40);
  QWidget holder;
  // With underscan the widget's own layout is an outer grid of three rows and columns, and the
  // returned grid for the cells is nested in it. Callers must fill the returned grid and not the
  // one they read from the widget.
  QGridLayout* inner = ws->CreateGridLayout(&holder, 2, 2);
  auto* outer = qobject_cast<QGridLayout*>(holder.layout());
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, outer);
  // The outer rows 0 and 2 are the top and bottom margins, the columns 0 and 2 the left and right
  // ones. Their minimum sizes hold the borders open, and the cell in the middle, at 1, 1, takes
  // the inner grid.
  EXPECT_EQ(outer->rowMinimumHeight(0), 10);
  EXPECT_EQ(outer->rowMinimumHeight(2), 20);
  EXPECT_EQ(outer->columnMinimumWidth(0), 30);
  EXPECT_EQ(outer->columnMinimumWidth(2), 40);
  int r = -1, c = -1, rs = -1, cs = -1;
  outer->getItemPosition(outer->indexOf(inner), &r, &c, &rs, &cs);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 1);
  ws->SetUnderscan(false);
  QWidget plain;
  // A second widget is used because a QWidget accepts only one layout and the first one has its
  // outer grid already. Without underscan the returned grid is the widget's layout itself.
  QGridLayout* grid = ws->CreateGridLayout(&plain, 2, 2);
  EXPECT_EQ(grid, plain.layout());
}

TEST_F(MediaWorkspaceTest, DevicesGoToTheTilesAfterTheGivenOneWhileTilesRemain) {
  CMediaWorkspace* ws = Board(QStringLiteral("4x4"));
  // The cameras belong to this test and the tiles keep only pointers to them. Being declared
  // first, they outlive the holders and the list that refer to them.
  std::unique_ptr<COnlineDeviceObj> cams[3];
  CUIDevice holders[3];
  ZtPtrList<CUIDevice> devices;
  for (int i = 0; i < 3; ++i) {
    cams[i].reset(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam-%1").arg(i), QString(), {}, {}));
    holders[i].SetDevice(cams[i].get());
    devices.append(&holders[i]);
  }
  // Filling starts after tile 14, so only tile 15 is left: it takes the first camera and the other
  // two are dropped.
  ws->LoadVideoWidgets(Tile(ws, 14), &devices);
  EXPECT_EQ(Tile(ws, 15)->GetDevice(), cams[0].get());
  EXPECT_EQ(Count(Tile(ws, 14), "SetNewDevice"), 0);
  ws->LoadVideoWidgets(Tile(ws, 15), &devices);
  EXPECT_EQ(Tile(ws, 15)->GetDevice(), cams[0].get()) << "the last tile hands nothing on";
  // After tile 1 there is room for all three: tiles 2, 3 and 4 take cameras 0, 1 and 2, and tile 5
  // stays empty.
  ws->LoadVideoWidgets(Tile(ws, 1), &devices);
  EXPECT_EQ(Tile(ws, 2)->GetDevice(), cams[0].get());
  EXPECT_EQ(Tile(ws, 4)->GetDevice(), cams[2].get());
  EXPECT_EQ(Tile(ws, 5)->GetDevice(), nullptr);
  // The tiles outlive this function's cameras, since the workspace goes only in TearDown, so their
  // pointers are cleared first.
  for (int i = 0; i < 16; ++i) Tile(ws, i)->SetNewDevice(nullptr, false);
}

// ---- Configuration files

TEST_F(MediaWorkspaceTest, AConfigurationRestoresTheTilesIdentitiesAndSavesThemBackInPlace) {
  // Covers a named camera, the word NULL, an empty element and two identities on tiles that are
  // not started here. The last belongs to tile 4, which has no cell in 2x2 but must still keep its
  // identity.
  const QStringList udns = {QStringLiteral("uuid:cam-a"), QStringLiteral("NULL"), QString(),
                            QStringLiteral("uuid:cam-b"), QStringLiteral("uuid:recorder")};
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"), udns);
  CWorkspaceData* data = First(ws);
  EXPECT_EQ(data->m_name, QStringLiteral("1"));
  EXPECT_EQ(data->m_Layout, QStringLiteral("2x2"));
  EXPECT_EQ(data->m_configFile, User("MonitorConfig_1.xml"));
  EXPECT_EQ(data->m_pParentTab, m_tab.get());
  EXPECT_EQ(data->m_WorkspaceMode, MODE_LIVE);
  EXPECT_FALSE(data->m_iconSet.isNull());
  EXPECT_EQ(Tile(ws, 0)->GetUdn(), QStringLiteral("uuid:cam-a"));
  EXPECT_EQ(Tile(ws, 1)->GetUdn(), QString());
  EXPECT_EQ(Tile(ws, 2)->GetUdn(), QString());

  // Saving unchanged gives the same file back.
  const QByteArray loaded = ReadAll(User("MonitorConfig_1.xml"));
  ws->SaveConfiguration();
  const QByteArray saved = ReadAll(User("MonitorConfig_1.xml"));
  // The second save is compared with the first and not with the loaded file, because the first one
  // turns the empty identity into NULL. After that, saving again must not change a byte.
  ws->SaveConfiguration();
  EXPECT_EQ(ReadAll(User("MonitorConfig_1.xml")), saved);
  EXPECT_TRUE(saved.contains("<extra keep=\"1\">kept</extra>")) << "what it does not know stays";
  // The loaded file has 12: one from the list and one for each of the 11 channels after its five
  // entries. The empty entry makes it 13.
  EXPECT_EQ(saved.count("<udn>NULL</udn>"), 13) << "an empty identity is written as NULL";
  EXPECT_EQ(loaded.count("<udn>NULL</udn>"), 12);

  // A tile playing a recording is saved as the camera recorded; an offline tile keeps its identity.
  // The store's list takes the camera over.
  COnlineDeviceObj* camera =
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam-c"), QString(), {}, {});
  // From here on the store owns the camera, so no unique_ptr holds it; the recorder below is not
  // given to the store and stays with the test.
  CDataStore::Instance()->AddOnlineDevice(0, camera);
  std::unique_ptr<COnlineDeviceObj> recorder(
      COnlineNVRDeviceObj::CreateNVRDevice(QStringLiteral("uuid:recorder"), QString(), {}, {}));
  auto* session = new StreamSession();
  // The session names the camera as the source of what the recorder plays, and this is where
  // saving gets cam-c from.
  session->SetSourceURI("uuid:cam-c", "urn:upnp-org:serviceId:VideoOutput");
  auto* params = new StreamParameters();
  params->SetStreamSession(session);
  // The test gives back its own reference once the parameters have been given the session, and
  // does the same with the parameters below.
  session->Release(-1);
  recorder->SetStreamParameters(params);
  params->Release(-1);
  Tile(ws, 4)->SetNewDevice(recorder.get(), false);
  data->m_name = QStringLiteral("Hall Ä");
  data->m_Layout = QStringLiteral("3x3");
  ws->SaveConfiguration();
  const QString text = QString::fromUtf8(ReadAll(User("MonitorConfig_1.xml")));
  EXPECT_TRUE(text.contains(QStringLiteral("<name>Hall Ä</name>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<layout>3x3</layout>")));
  // The camera comes from tile 4, where the recorder plays it. The one below comes from tile 3,
  // which has no device and is saved by the identity it was loaded with.
  EXPECT_EQ(text.count(QStringLiteral("<udn>uuid:cam-c</udn>")), 1);
  EXPECT_EQ(text.count(QStringLiteral("<udn>uuid:cam-b</udn>")), 1);
  EXPECT_FALSE(text.contains(QStringLiteral("uuid:recorder")));

  // Closing saves them again; the next start shows the same cameras.
  ws->ExitMainWindow(nullptr);
  // The camera leaves the store only after closing has saved the file. The identity found after
  // the reload can then only come from the file, not from a device that is still online.
  CDataStore::Instance()->RemoveOnlineDevice(camera);
  ws->LoadWorkspaceConfiguration(QStringLiteral("MonitorConfig_1.xml"));
  ASSERT_EQ(ws->GetWorkspaceCount(), 1U);
  EXPECT_EQ(Tile(ws, 4)->GetUdn(), QStringLiteral("uuid:cam-c"));
  EXPECT_EQ(First(ws)->m_name, QStringLiteral("Hall Ä"));
}

// A workspace whose file lies outside the users' folders, a sibling folder of a like name included,
// leaves that file as it was; the same workspace in its own folder is written.
TEST_F(MediaWorkspaceTest, ASaveLeavesAFileOutsideTheUsersFoldersAlone) {
  CMediaWorkspace* ws = Board(QStringLiteral("2x2"));
  CWorkspaceData* data = First(ws);
  data->m_name = QStringLiteral("Renamed");
  // The second path is the subtle one: its folder name begins with UserConfigs, so a plain
  // comparison of the text's beginning would accept it. The third lies one level above the users'
  // folders.
  for (const char* outside :
       {"Configuration/MonitorConfig_1.xml", "Packages/UserConfigsOld/MonitorConfig_1.xml",
        "Packages/MonitorConfig_1.xml"}) {
    const QString file = QLatin1String(outside);
    // The copied content is a valid configuration, so the file is left alone because of its place
    // and not because it cannot be read. The changed name would make any write visible.
    const QByteArray before = ReadAll(User("MonitorConfig_1.xml"));
    WriteAll(file, before);
    data->m_configFile = file;
    ws->SaveConfiguration();
    EXPECT_EQ(ReadAll(file), before) << outside;
  }
  data->m_configFile = User("MonitorConfig_1.xml");
  ws->SaveConfiguration();
  EXPECT_TRUE(ReadAll(User("MonitorConfig_1.xml")).contains("<name>Renamed</name>"));
}

TEST_F(MediaWorkspaceTest, AnUnknownLayoutOrIconStillMakesTheWorkspaceAndABrokenFileIsNotWritten) {
  WriteAll(User("MonitorConfig_1.xml"),
           Config(QStringLiteral("1"), QStringLiteral("missing.ico"), QStringLiteral("nowhere"), {}));
  CMediaWorkspace* ws = Make();
  QStackedWidget stack;
  TestTab tab;
  ws->Initialize(&stack, &tab);
  ASSERT_EQ(ws->GetWorkspaceCount(), 1U);
  EXPECT_FALSE(First(ws)->m_iconSet.isNull()) << "the default icon";
  EXPECT_EQ(tab.count(), 0) << "no grid and no tab without its layout";
  // The tiles are made before a layout is needed, so the record is complete even though none of
  // them has been placed.
  EXPECT_EQ(First(ws)->m_VideoWidget.count(), 16);

  // The root element is left open. Saving has to read the file before it can change it in place,
  // so it writes nothing, and loading the same file afterwards adds no workspace.
  WriteAll(User("MonitorConfig_1.xml"), QByteArrayLiteral("<MonitorConfig><name>1</name>"));
  ws->SaveConfiguration();
  EXPECT_EQ(ReadAll(User("MonitorConfig_1.xml")), QByteArrayLiteral("<MonitorConfig><name>1</name>"));
  ws->ExitMainWindow(nullptr);
  ws->LoadWorkspaceConfiguration(QStringLiteral("MonitorConfig_1.xml"));
  EXPECT_EQ(ws->GetWorkspaceCount(), 0U);
}

// ---- The workspace record

TEST_F(MediaWorkspaceTest, ExportsAnimateTheTabIconAndTheLastEndRestoresIt) {
  TestTab tab;
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("WorkspaceWidget"));
  tab.addTab(page, QStringLiteral("1"));
  const QIcon own(QStringLiteral("Packages/Resources/workspace.ico"));
  // Set through Qt's own method, which the recording override does not see, so the first recorded
  // icon is the first step of the animation.
  tab.setTabIcon(0, own);
  QPixmap green(16, 16);
  green.fill(Qt::green);
  QPixmap yellow(16, 16);
  yellow.fill(Qt::yellow);
  const QIcon normal(green);
  const QIcon active(yellow);

  CWorkspaceData data;
  data.m_pWorkspaceWidget = page;
  // The record has no tab widget yet, so there is no icon to animate and the start is not counted.
  data.Exporting(true);
  EXPECT_EQ(data.m_exportingCnt, 0) << "no tab widget: ignored";
  data.m_pParentTab = &tab;
  data.SetExportIconSets(normal, active);
  data.Exporting(false);
  EXPECT_EQ(data.m_exportingCnt, 0);
  EXPECT_EQ(tab.tabIcon(0).cacheKey(), own.cacheKey()) << "an end without a start changes nothing";

  // Two starts and one end leave a count of 1, so the timer has to keep running: only the end that
  // brings the count to 0 stops it.
  data.Exporting(true);
  data.Exporting(true);
  data.Exporting(false);
  EXPECT_EQ(data.m_exportingCnt, 1);
  EXPECT_NE(data.m_timerId, 0);
  // The icon changes on a timer, which needs the event loop. The loop ends as soon as two changes
  // are recorded, and the five seconds only limit how long a failure takes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (tab.icons.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(tab.icons.size(), 2);
  // The first step shows the active icon and the second the normal one, so an export is visible
  // from the first tick.
  EXPECT_EQ(tab.icons.at(0), active.cacheKey());
  EXPECT_EQ(tab.icons.at(1), normal.cacheKey());
  // The last end stops the timer and puts back the icon the tab had before the first start,
  // whichever of the two was showing.
  data.Exporting(false);
  EXPECT_EQ(data.m_timerId, 0);
  EXPECT_EQ(tab.tabIcon(0).cacheKey(), own.cacheKey());
}

TEST_F(MediaWorkspaceTest, TheRecordFindsItsPageAndCountsStreamsDownToZero) {
  QWidget page;
  page.setObjectName(QStringLiteral("Page"));
  auto* holder = new QWidget(&page);
  CWorkspaceData child;
  child.m_pWorkspaceWidget = holder;
  // When the grid's widget sits inside a page, the page is returned, since that is what the tab
  // widget knows. A widget without a parent is its own page, as the second record shows.
  EXPECT_EQ(child.GetWorkspaceTabWidget(), &page);
  CWorkspaceData self;
  self.m_pWorkspaceWidget = &page;
  EXPECT_EQ(self.GetWorkspaceTabWidget(), &page);
  // The count is unsigned, so taking one from 0 would wrap to a huge number; it stays at 0
  // instead.
  EXPECT_EQ(self.DecLiveStreamCount(), 0U);
  EXPECT_EQ(self.IncLiveStreamCount(), 1U);
  EXPECT_EQ(self.DecRecordedStreamCount(), 0U);
}

TEST_F(MediaWorkspaceTest, TheStatusLabelIsAskedForUntilTheStoreHasOne) {
  CMediaWorkspace* ws = Make();
  CDataStore::Instance()->SetStatusLabel(nullptr);
  ws->SetStatusText(QStringLiteral("early"));
  ws->ClearStatusLabel();
  // Nothing is remembered while the store has no label, so a later call asks again and finds the
  // one set below.
  EXPECT_EQ(ws->m_pStatusLabel, nullptr);
  QLabel label;
  label.setText(QStringLiteral("shown"));
  CDataStore::Instance()->SetStatusLabel(&label);
  ws->SetStatusText(QStringLiteral("tip"));
  EXPECT_EQ(label.toolTip(), QStringLiteral("tip"));
  EXPECT_EQ(label.text(), QStringLiteral("shown")) << "the text is the tool tip only";
  ws->ClearStatusLabel();
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_TRUE(label.toolTip().isEmpty());
  // The label is a local and is destroyed before TearDown releases the instance, so the pointers
  // to it are dropped in both places.
  ws->m_pStatusLabel = nullptr;
  CDataStore::Instance()->SetStatusLabel(nullptr);
}

TEST_F(MediaWorkspaceTest, SynchronisedPlaybackOfOnlyTheCurrentWorkspaceDoesNotCount) {
  CMediaWorkspace* ws = Make();
  EXPECT_FALSE(ws->IsWorkspaceInSyncPlaybackMode());
  auto* a = new CWorkspaceData();
  auto* b = new CWorkspaceData();
  ws->m_pWorkspaces.append(a);
  ws->m_pWorkspaces.append(b);
  ws->m_pCurrentWorkspace = a;
  a->m_WorkspaceMode = MODE_PLAYBACK_SYNC;
  // The question is whether another workspace plays in step. Workspace a is the current one, so
  // its own mode does not count.
  EXPECT_FALSE(ws->IsWorkspaceInSyncPlaybackMode());
  // The toggle answers false and leaves the mode as it was.
  EXPECT_FALSE(ws->ToggleCurrentWorkspaceSyncPlaybackMode());
  EXPECT_EQ(a->m_WorkspaceMode, MODE_PLAYBACK_SYNC);
  b->m_WorkspaceMode = MODE_PLAYBACK_SYNC;
  // Workspace b is not current, so its mode turns the answer to true.
  EXPECT_TRUE(ws->IsWorkspaceInSyncPlaybackMode());
}

}  // namespace
