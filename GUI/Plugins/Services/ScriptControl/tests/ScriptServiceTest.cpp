// ScriptServiceTest.cpp: the script control service's camera test, script cache, context menu and
// commands, against the stand-in device manager (rights) and script agent (the camera's answers).
#include "CameraScriptSelDlg.h"
#include "PTZLockCtrlDlg.h"
#include "ScriptServiceHost.h"
#include "SrvScriptCtrlPlugin.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Utility.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiScriptCtrlAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/PtzLockDefaults.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
ScriptServiceHost g_host;

constexpr const char* kPosition = CSrvScriptCtrlPlugin::kPositioningRight;
constexpr const char* kMenuControl = CSrvScriptCtrlPlugin::kMenuControlRight;
}  // namespace

extern "C" __attribute__((visibility("default"))) ScriptServiceHost* ScriptServiceTestHost() {
  return &g_host;
}

namespace {

/// A media widget of a chosen mode, for the data store's current one.
class ModeWidget : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("ModeWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  // Nothing is freed here: the widgets belong to the fixture or to a test's stack, whatever the
  // count says.
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
};

// The caller owns the camera, while the service keeps only a plain pointer to it. Tests therefore
// call SetDevice(nullptr) before a camera that is still current goes out of scope. The script
// counts start at -1, so a test that wants no query must set both of them.
std::unique_ptr<COnlineCameraDeviceObj> Camera(int type, const QString& udn = QStringLiteral("uuid:cam-1")) {
  auto camera = std::make_unique<COnlineCameraDeviceObj>(udn, QString(), ZtStringMap(), ZtStringMap());
  camera->SetCameraType(type);
  return camera;
}

/// The menu's tree: one line per item, sub-menus indented under their title, "-" a separator.
void Dump(const QMenu* menu, const QString& indent, QStringList* out) {
  // Each level adds two spaces, so an entry of a sub-menu inside a sub-menu has four: "    End
  // Record" under "  Program Pattern>". A sub-menu without entries still gives its title line,
  // which is how an empty "Preset>" shows up in a tree.
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      *out << indent + QLatin1Char('-');
    } else if (action->menu() != nullptr) {
      *out << indent + action->text() + QLatin1Char('>');
      Dump(action->menu(), indent + QStringLiteral("  "), out);
    } else {
      *out << indent + action->text();
    }
  }
}
QStringList Dump(const QMenu& menu) {
  QStringList out;
  Dump(&menu, QString(), &out);
  return out;
}

class ScriptServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without an application the suite's set-up stops here; each test then meets GUI_APP_OR_SKIP
    // in SetUp before it touches any widget.
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SCRIPT_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    // The expected menu trees are English texts, so the language has to be fixed before a service
    // fetches them.
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
    // The forms are read from the console's device directory.
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // Drops the calls, script names and query outcome of the previous test and puts the next pid
    // back to 100, which some tests expect by number.
    g_host = ScriptServiceHost();
    // Both rights are the default; tests about missing rights narrow the set themselves.
    g_host.rights = {QLatin1String(kPosition), QLatin1String(kMenuControl)};
    m_widget = std::make_unique<ModeWidget>();
    // A camera is queried only while the current widget is live, so this mode is what lets the
    // cache tests see a query at all.
    m_widget->SetVideoMode(MODE_LIVE);
    CDataStore::Instance()->SetCurrentMediaWidget(m_widget.get());
    // A new service for each test, so that no current device, pid, script list or last dialog
    // choice carries over.
    m_service = std::make_unique<CSrvScriptCtrlPlugin>();
  }
  // The data store holds a plain pointer to the widget, which is destroyed with the fixture right
  // after this, so the pointer has to be cleared first.
  void TearDown() override { CDataStore::Instance()->SetCurrentMediaWidget(nullptr); }

  // Counts only entries that are exactly "query"; "execute ..." and the other calls do not match.
  int Queries() const { return static_cast<int>(g_host.calls.count(QStringLiteral("query"))); }

  // Declared before the service, so it is destroyed after it.
  std::unique_ptr<ModeWidget> m_widget;
  std::unique_ptr<CSrvScriptCtrlPlugin> m_service;
};

// The cache tests rest on this: -1 means that the camera was never asked, while 0 is a real answer
// meaning that it has none.
TEST_F(ScriptServiceTest, NewCameraHoldsNoAnswer) {
  auto camera = Camera(1);
  EXPECT_EQ(camera->GetMaxPatterns(), -1);
  EXPECT_EQ(camera->GetMaxPresets(), -1);
}

TEST_F(ScriptServiceTest, ScriptableDeviceAnswers) {
  // With neither an argument nor a remembered device the answer is -14, and nothing becomes
  // current.
  EXPECT_EQ(m_service->IsScriptableDevice(nullptr), -14);
  EXPECT_EQ(m_service->CurrentDevice(), nullptr);

  struct Case {
    const char* name;
    int type;
    QStringList rights;
    int expected;
  };
  const QString pos = QLatin1String(kPosition);
  const QString menu = QLatin1String(kMenuControl);
  // 1 means scriptable, -10 not a movable camera and -3 no positioning right. Only type 0 counts
  // as fixed: the undefined type -1 is accepted. The menu control right alone is not enough.
  const Case cases[] = {
      {"undefined type", -1, {pos}, 1}, {"ptz", 1, {pos}, 1},     {"dome", 2, {pos}, 1},
      {"ip dome", 3, {pos}, 1},         {"fixed", 0, {pos}, -10}, {"menu right only", 1, {menu}, -3},
      {"no right", 1, {}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_host.rights = QSet<QString>(c.rights.begin(), c.rights.end());
    auto camera = Camera(c.type);
    EXPECT_EQ(m_service->IsScriptableDevice(camera.get()), c.expected);
    // The device becomes current even when the answer is a refusal, and the next check, called
    // with null, depends on that.
    EXPECT_EQ(m_service->CurrentDevice(), camera.get());
    // With no device given the last one is asked about again.
    EXPECT_EQ(m_service->IsScriptableDevice(nullptr), c.expected);
    // The camera dies at the end of this pass, so the service must let go of it first.
    m_service->SetDevice(nullptr);
  }

  // A device that is no camera gets the same -10 as a fixed camera, although the positioning right
  // is granted.
  auto* other = COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:other"), QString(), ZtStringMap(),
                                                   ZtStringMap());
  g_host.rights = {pos};
  EXPECT_EQ(m_service->IsScriptableDevice(other), -10);
  m_service->SetDevice(nullptr);
  delete other;
}

TEST_F(ScriptServiceTest, NoQueryWithoutLiveWidget) {
  auto camera = Camera(1);
  // Without a current widget the camera still counts as scriptable, but it is not asked for its
  // scripts. The same holds below for synchronised playback.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
  m_widget->SetVideoMode(MODE_PLAYBACK_SYNC);
  CDataStore::Instance()->SetCurrentMediaWidget(m_widget.get());
  EXPECT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
  EXPECT_EQ(Queries(), 0);
  EXPECT_EQ(camera->GetMaxPresets(), -1);
  // The two earlier calls stored nothing, so the counts are still -1 and the first call with a
  // live widget asks the camera: three calls, one query.
  m_widget->SetVideoMode(MODE_LIVE);
  EXPECT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
  EXPECT_EQ(Queries(), 1);
}

TEST_F(ScriptServiceTest, QuerySortsScriptNames) {
  g_host.maxPresets = 16;
  g_host.maxPatterns = 8;
  // PATTERN is looked for before PRESET and cut out of the name: "PATTERN3" gives pattern "3", and
  // "PRESETPATTERN5" gives pattern "PRESET5" and no preset. "AUXON1" fits neither list, and
  // "pattern4" is dropped because case matters.
  g_host.names = {QStringLiteral("PATTERN3"), QStringLiteral("PRESET12"), QStringLiteral("AUXON1"),
                  QStringLiteral("PRESETPATTERN5"), QStringLiteral("pattern4")};
  auto camera = Camera(1);
  // Called directly, the query fills only the service's own lists and counts. Storing them in the
  // camera is left to SetCameraScriptLists, so the camera's count stays at -1 below.
  m_service->QueryCameraScripts(camera.get());
  EXPECT_EQ(m_service->GetPatternStringList(), (QStringList{QStringLiteral("3"), QStringLiteral("PRESET5")}));
  EXPECT_EQ(m_service->GetPresetStringList(), (QStringList{QStringLiteral("12")}));
  EXPECT_EQ(m_service->MaxPresets(), 16);
  EXPECT_EQ(m_service->MaxPatterns(), 8);
  // The query alone leaves the device's cache as it was.
  EXPECT_EQ(camera->GetMaxPresets(), -1);
}

TEST_F(ScriptServiceTest, CacheHoldsOnlyAnswers) {
  g_host.maxPresets = 4;
  g_host.maxPatterns = 2;
  g_host.names = {QStringLiteral("PRESET1")};
  struct Case {
    const char* name;
    ScriptServiceHost::Query query;
    int cachedPresets;
  };
  const Case cases[] = {{"answer", ScriptServiceHost::Query::kAnswer, 4},
                        {"agent false", ScriptServiceHost::Query::kFalse, -1},
                        {"exception", ScriptServiceHost::Query::kThrow, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_host.query = c.query;
    // The query count below is for this case alone.
    g_host.calls.clear();
    auto camera = Camera(1);
    m_service->SetCameraScriptLists(camera.get());
    EXPECT_EQ(camera->GetMaxPresets(), c.cachedPresets);
    EXPECT_EQ(camera->GetMaxPatterns(), c.cachedPresets < 0 ? -1 : 2);
    // An answer is kept; without one the next use asks the camera again.
    m_service->SetCameraScriptLists(camera.get());
    // SetCameraScriptLists ran twice: a stored answer makes that one query, a failed one makes it
    // two.
    EXPECT_EQ(Queries(), c.cachedPresets < 0 ? 2 : 1);
  }

  // Counts of 0 are an answer: copied, not asked again.
  auto empty = Camera(1);
  empty->SetMaxPresets(0);
  empty->SetMaxPatterns(0);
  g_host.calls.clear();
  EXPECT_EQ(m_service->IsScriptableDevice(empty.get()), 1);
  EXPECT_EQ(Queries(), 0);
  EXPECT_EQ(m_service->MaxPresets(), 0);
  // A cached count of -1 on one side is enough to ask.
  empty->SetMaxPatterns(-1);
  g_host.query = ScriptServiceHost::Query::kAnswer;
  EXPECT_EQ(m_service->IsScriptableDevice(empty.get()), 1);
  EXPECT_EQ(Queries(), 1);
  // The presets were already known as 0, yet the single -1 renews both sides: "PRESET1" arrives as
  // preset "1".
  EXPECT_EQ(empty->GetPresetList(), (QStringList{QStringLiteral("1")}));
}

// One row of the menu table: the rights, the script cache given to the camera, its type and
// control mode, and the expected tree in the form that Dump writes.
struct MenuCase {
  const char* name;
  QStringList rights;
  int maxPatterns;
  QStringList patterns;
  int maxPresets;
  QStringList presets;
  int type;
  int controlMode;
  QStringList tree;
};

TEST_F(ScriptServiceTest, MenuTree) {
  const QString pos = QLatin1String(kPosition);
  const QString menu = QLatin1String(kMenuControl);
  const QStringList scan = {QStringLiteral("Scan>"),   QStringLiteral("  Stop Scan"),
                            QStringLiteral("  -"),     QStringLiteral("  Random"),
                            QStringLiteral("  Frame"), QStringLiteral("  Auto")};
  const QStringList specOp = {QStringLiteral("Special Operation>"), QStringLiteral("  Aux"),
                              QStringLiteral("  Flip"), QStringLiteral("  Pan Zero")};
  const QStringList programming = {QStringLiteral("  Program Pattern>"), QStringLiteral("    End Record"),
                                   QStringLiteral("    -"), QStringLiteral("    Program Pattern...")};
  // A maximum of 0 removes the whole sub-menu, while a positive maximum with an empty list keeps
  // it, as the lone "Preset>" shows. The positioning right brings the entries that run scripts,
  // menu control those that program and delete. With kAnyNumber a "Select ..." entry stands in for
  // the list and there is no delete entry. The separators are part of the expectation, including
  // the one that opens "Pattern>" for menu control alone.
  const MenuCase cases[] = {
      {"both rights, listed scripts",
       {pos, menu},
       8,
       {QStringLiteral("2"), QStringLiteral("5")},
       16,
       {QStringLiteral("1"), QStringLiteral("3")},
       1,
       0,
       QStringList{QStringLiteral("Pattern>"), QStringLiteral("  Stop Pattern"), QStringLiteral("  -"),
                   QStringLiteral("  Pattern 2"), QStringLiteral("  Pattern 5"), QStringLiteral("  -")} +
           programming +
           QStringList{QStringLiteral("  -"), QStringLiteral("  Delete Pattern..."),
                       QStringLiteral("Preset>"), QStringLiteral("  Preset 1"), QStringLiteral("  Preset 3"),
                       QStringLiteral("  -"), QStringLiteral("  Program Preset..."), QStringLiteral("  -"),
                       QStringLiteral("  Delete Preset...")} +
           scan + specOp + QStringList{QStringLiteral("  Wiper")}},
      {"menu control only",
       {menu},
       8,
       {},
       16,
       {},
       2,
       0,
       QStringList{QStringLiteral("Pattern>"), QStringLiteral("  -")} + programming +
           QStringList{QStringLiteral("  -"), QStringLiteral("  Delete Pattern..."),
                       QStringLiteral("Preset>"), QStringLiteral("  Program Preset..."),
                       QStringLiteral("  -"), QStringLiteral("  Delete Preset...")}},
      {"positioning only, no preset defined",
       {pos},
       0,
       {},
       16,
       {},
       1,
       0,
       QStringList{QStringLiteral("Preset>")} + scan + specOp + QStringList{QStringLiteral("  Wiper")}},
      {"any number, coaxial dome",
       {pos, menu},
       0,
       {},
       CSrvScriptCtrlPlugin::kAnyNumber,
       {},
       2,
       1,
       QStringList{QStringLiteral("Preset>"), QStringLiteral("  Select Preset..."), QStringLiteral("  -"),
                   QStringLiteral("  Program Preset..."), QStringLiteral("Scan>"),
                   QStringLiteral("  Stop Scan"), QStringLiteral("  -"), QStringLiteral("  Auto")} +
           specOp},
      {"any number of patterns, none yet",
       {pos, menu},
       CSrvScriptCtrlPlugin::kAnyNumber,
       {},
       0,
       {},
       1,
       0,
       QStringList{QStringLiteral("Pattern>"), QStringLiteral("  Stop Pattern"), QStringLiteral("  -"),
                   QStringLiteral("  Select Pattern..."), QStringLiteral("  -")} +
           programming + scan + specOp + QStringList{QStringLiteral("  Wiper")}},
      {"menu control, no scripts at all", {menu}, 0, {}, 0, {}, 1, 0, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_host.rights = QSet<QString>(c.rights.begin(), c.rights.end());
    auto camera = Camera(c.type);
    // Both counts are set to 0 or more, which the service takes as an answer, so building the menu
    // must not query the camera.
    camera->SetMaxPatterns(c.maxPatterns);
    camera->SetMaxPresets(c.maxPresets);
    camera->SetPatternList(c.patterns);
    camera->SetPresetList(c.presets);
    COnlineCameraDeviceObj::Config config;
    config.controlMode = c.controlMode;
    camera->SetConfig(config);
    QWidget tile;
    ZtPopupMenu popup(&tile);
    // The result is true even for the last row, whose menu stays empty: it tells that the camera
    // was accepted, not that entries were added.
    EXPECT_TRUE(m_service->AddContextMenu(&popup, camera.get(), true));
    EXPECT_EQ(Dump(popup), c.tree);
    // The menu's own parent is remembered, not the menu itself.
    EXPECT_EQ(m_service->MenuParent(), &tile);
    EXPECT_EQ(Queries(), 0);
    m_service->SetDevice(nullptr);
  }
}

TEST_F(ScriptServiceTest, MenuRefusals) {
  auto camera = Camera(1);
  auto fixed = Camera(0, QStringLiteral("uuid:fixed"));
  QWidget tile;
  ZtPopupMenu popup(&tile);

  m_service->SetDevice(camera.get());
  // Without the media widget flag the call is refused before anything changes, so the earlier
  // camera stays current.
  EXPECT_FALSE(m_service->AddContextMenu(&popup, fixed.get(), false));
  EXPECT_EQ(m_service->CurrentDevice(), camera.get());

  // With the flag set the fixed camera is refused as well, but it has become the current device by
  // then, and no menu parent is kept.
  EXPECT_FALSE(m_service->AddContextMenu(&popup, fixed.get(), true));
  EXPECT_EQ(m_service->CurrentDevice(), fixed.get());
  EXPECT_EQ(m_service->MenuParent(), nullptr);

  g_host.rights.clear();
  // A movable camera with neither right adds nothing. The same menu went through all three
  // refusals, so its being empty covers each of them.
  EXPECT_FALSE(m_service->AddContextMenu(&popup, camera.get(), true));
  EXPECT_EQ(popup.actions().size(), 0);
  m_service->SetDevice(nullptr);
}

TEST_F(ScriptServiceTest, MenuInSyncPlaybackOffersAuxOnly) {
  m_widget->SetVideoMode(MODE_PLAYBACK_SYNC);
  auto camera = Camera(1);
  QWidget tile;
  ZtPopupMenu popup(&tile);
  // Both rights are granted and the counts are still unknown, yet only Aux is offered and the
  // camera is not queried.
  EXPECT_TRUE(m_service->AddContextMenu(&popup, camera.get(), true));
  EXPECT_EQ(Dump(popup), (QStringList{QStringLiteral("Special Operation>"), QStringLiteral("  Aux")}));
  EXPECT_EQ(Queries(), 0);
  m_service->SetDevice(nullptr);
}

// A tile's menu follows that tile's mode, whichever tile is current: the operator may right-click
// a live tile while the current one plays back in step, and the other way round.
TEST_F(ScriptServiceTest, ATilesMenuFollowsThatTilesModeNotTheCurrentOnes) {
  // Both directions are needed: a service that followed the current tile would give the wrong menu
  // in each row.
  const struct {
    VIDEO_MODE current;
    VIDEO_MODE clicked;
    bool auxOnly;
  } kCases[] = {{MODE_PLAYBACK_SYNC, MODE_LIVE, false}, {MODE_LIVE, MODE_PLAYBACK_SYNC, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "clicked tile's mode " << c.clicked);
    m_widget->SetVideoMode(c.current);
    ModeWidget clicked;
    clicked.SetVideoMode(c.clicked);
    auto camera = Camera(1);
    // With 16 presets allowed and both rights granted, "Preset>" is there whenever the full menu
    // is built, so its absence marks the Aux-only menu. Known counts also keep the query out.
    camera->SetMaxPatterns(0);
    camera->SetMaxPresets(16);
    QWidget tile;
    ZtPopupMenu popup(&tile);
    EXPECT_TRUE(m_service->AddTileContextMenu(&popup, camera.get(), &clicked));
    const QStringList tree = Dump(popup);
    EXPECT_EQ(tree.contains(QStringLiteral("Preset>")), !c.auxOnly)
        << tree.join(QLatin1Char('|')).toStdString();
    // The parent is the widget that owns the menu, not the media widget passed as the tile.
    EXPECT_EQ(m_service->MenuParent(), &tile);
    m_service->SetDevice(nullptr);
  }
}

TEST_F(ScriptServiceTest, MenuItemsRunTheirScripts) {
  auto first = Camera(1);
  first->SetMaxPatterns(8);
  first->SetMaxPresets(0);
  first->SetPatternList({QStringLiteral("2"), QStringLiteral("5")});
  auto second = Camera(1, QStringLiteral("uuid:cam-2"));
  second->SetMaxPatterns(4);
  second->SetMaxPresets(0);
  second->SetPatternList({QStringLiteral("7")});
  QWidget tile;
  ZtPopupMenu popup(&tile);
  ASSERT_TRUE(m_service->AddContextMenu(&popup, first.get(), true));
  // The menu is emptied and built again for another camera, as when the operator opens it on a
  // second tile. The first camera's patterns 2 and 5 must not survive in the Pattern sub-menu.
  popup.clear();
  ASSERT_TRUE(m_service->AddContextMenu(&popup, second.get(), true));
  // Pattern is the first entry here because the camera has a maximum of 4 patterns; the preset
  // maximum of 0 leaves the Preset sub-menu out.
  QMenu* patterns = popup.actions().value(0)->menu();
  ASSERT_NE(patterns, nullptr);
  QStringList items;
  QAction* seven = nullptr;
  for (QAction* action : patterns->actions()) {
    items << action->text();
    if (action->text() == QLatin1String("Pattern 7")) seven = action;
  }
  EXPECT_FALSE(items.contains(QStringLiteral("Pattern 5")));
  ASSERT_NE(seven, nullptr);
  seven->trigger();
  // Exactly one call: an entry still connected from the first build would show up as a second one.
  EXPECT_EQ(g_host.calls, (QStringList{QStringLiteral("execute PATTERN7")}));
  EXPECT_EQ(m_service->LastPid(), 100);
  m_service->SetDevice(nullptr);
}

TEST_F(ScriptServiceTest, Commands) {
  auto camera = Camera(1);
  // The commands act on the current device and are run here without a prior IsScriptableDevice, so
  // no query mixes into the calls.
  m_service->SetDevice(camera.get());
  struct Case {
    const char* name;
    std::function<void(CSrvScriptCtrlPlugin&)> run;
    QStringList calls;
  };
  // ExecScan knows four numbers: 0, 1 and 2 run presets 97, 98 and 99, and -1 runs the stop preset
  // 96. Any other number sends nothing. Saving a preset is a begin followed at once by an end, and
  // ending a pattern names PATTERN1 whichever one was started.
  const Case cases[] = {
      {"scan 0", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(0); }, {QStringLiteral("execute PRESET97")}},
      {"scan 1", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(1); }, {QStringLiteral("execute PRESET98")}},
      {"scan 2", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(2); }, {QStringLiteral("execute PRESET99")}},
      {"scan -1", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(-1); }, {QStringLiteral("execute PRESET96")}},
      {"scan 3", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(3); }, {}},
      {"scan -2", [](CSrvScriptCtrlPlugin& s) { s.ExecScan(-2); }, {}},
      {"stop preset", [](CSrvScriptCtrlPlugin& s) { s.StopPreset(); }, {}},
      {"stop scan", [](CSrvScriptCtrlPlugin& s) { s.StopScan(); }, {QStringLiteral("execute PRESET96")}},
      {"preset", [](CSrvScriptCtrlPlugin& s) { s.ExecPreset(12); }, {QStringLiteral("execute PRESET12")}},
      {"flip", [](CSrvScriptCtrlPlugin& s) { s.Flip(); }, {QStringLiteral("execute PRESET33")}},
      {"pan zero", [](CSrvScriptCtrlPlugin& s) { s.PanZero(); }, {QStringLiteral("execute PRESET34")}},
      {"wiper", [](CSrvScriptCtrlPlugin& s) { s.Wiper(); }, {QStringLiteral("execute AUXON1")}},
      {"save preset",
       [](CSrvScriptCtrlPlugin& s) { s.SavePreset(7); },
       {QStringLiteral("begin PRESET7"), QStringLiteral("end PRESET7")}},
      {"delete preset", [](CSrvScriptCtrlPlugin& s) { s.PstDelProg(7); }, {QStringLiteral("delete PRESET7")}},
      {"end pattern", [](CSrvScriptCtrlPlugin& s) { s.EndPattern(); }, {QStringLiteral("end PATTERN1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_host.calls.clear();
    c.run(*m_service);
    EXPECT_EQ(g_host.calls, c.calls);
  }

  // A pattern's pid is kept for the halt, which always names the first pattern; presets keep it.
  g_host.calls.clear();
  // The rows above used up pids. From here pattern 4 gets 100 and preset 2 gets 101; the halt
  // carries 100, so the preset's pid was not kept.
  g_host.nextPid = 100;
  m_service->ExecPattern(4);
  m_service->ExecPreset(2);
  m_service->StopPattern();
  EXPECT_EQ(g_host.calls, (QStringList{QStringLiteral("execute PATTERN4"), QStringLiteral("execute PRESET2"),
                                       QStringLiteral("halt PATTERN1 100")}));
  m_service->SetDevice(nullptr);
}

TEST_F(ScriptServiceTest, UidCommandsStayWithinTheCachedMaximum) {
  auto* camera =
      new COnlineCameraDeviceObj(QStringLiteral("uuid:uid-cam"), QString(), ZtStringMap(), ZtStringMap());
  camera->SetCameraType(1);
  camera->SetMaxPresets(32);
  camera->SetMaxPatterns(4);
  // The commands that take a UID find their camera in the data store, so it has to be entered
  // there before they are called.
  CDataStore::Instance()->AddOnlineDevice(1, camera);
  const QString uid = QStringLiteral("uuid:uid-cam");

  // One above each maximum, 33 of 32 and 5 of 4, sends nothing; the maxima themselves are accepted
  // below. The limits come from the camera's cache, and no query is made.
  m_service->RunPreset(uid, 33);
  m_service->ExecPattern(uid, 5);
  EXPECT_EQ(g_host.calls, QStringList());
  m_service->RunPreset(uid, 32);
  m_service->ExecPattern(uid, 4);
  EXPECT_EQ(g_host.calls,
            (QStringList{QStringLiteral("execute PRESET32"), QStringLiteral("execute PATTERN4")}));

  // Without the positioning right the camera is still made current, and nothing is sent.
  g_host.calls.clear();
  g_host.rights = {QLatin1String(kMenuControl)};
  // Cleared so that the check below proves that RunPreset itself made the camera current.
  m_service->SetDevice(nullptr);
  m_service->RunPreset(uid, 1);
  EXPECT_EQ(g_host.calls, QStringList());
  EXPECT_EQ(m_service->CurrentDevice(), camera);

  // An unknown UID leaves no current device instead of keeping the earlier one, so a later command
  // cannot reach a camera that was not meant. It also means the service no longer points to the
  // camera when it is removed below.
  m_service->RunPreset(QStringLiteral("uuid:unknown"), 1);
  EXPECT_EQ(m_service->CurrentDevice(), nullptr);
  CDataStore::Instance()->RemoveOnlineDevice(camera);
}

TEST_F(ScriptServiceTest, QuickLockTimeFollowsTheStoredUnit) {
  const struct {
    int unit;
    int seconds;
  } cases[] = {{0, 5}, {1, 300}, {2, 18000}};
  ZtPtzLockDefaults::SetLockTime(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    ZtPtzLockDefaults::SetLockUnit(c.unit);
    EXPECT_EQ(CPTZLockCtrlDlg::GetQuickLockTime(), c.seconds);
  }
  // The defaults are static and outlive the test, so they are put back for the tests that follow.
  ZtPtzLockDefaults::SetLockTime(0);
  ZtPtzLockDefaults::SetLockUnit(0);
}

/// What the operator does in the number dialog once it is open: the steps, then whether it is
/// still open and what it showed.
struct DialogRun {
  // The results start with values that a dialog run is expected to change: a plan that never ran
  // would leave startValue at -1 and okEnabled true, and the checks for a refused number would
  // fail.
  std::function<void(CCameraScriptSelDlg&)> steps;
  bool reservedShown = false;
  bool okEnabled = true;
  int startValue = -1;
};

void Press(QObject* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the dialog has already reacted when the next
  // step runs.
  QCoreApplication::sendEvent(target, &press);
}

/// Plans `run` for the next opening of the service's number dialog.
void Answer(CSrvScriptCtrlPlugin& service, DialogRun* run) {
  // Has to be planned before the dialog is opened, because the opening waits for the operator and
  // the steps run inside that wait. `run` is kept as a pointer, so the caller's DialogRun must
  // live until the dialog has closed.
  GuiTestHost::Soon([&service, run] {
    CCameraScriptSelDlg& dlg = service.NumberDialog();
    ASSERT_NE(dlg.Dialog(), nullptr);
    // Read before the steps change the field, so it is the number the dialog opened with.
    run->startValue = dlg.NumberField()->value();
    run->steps(dlg);
    auto* label = dlg.Dialog()->findChild<QLabel*>(QStringLiteral("reservedLabel"));
    auto* ok = dlg.Dialog()->findChild<QPushButton*>(QStringLiteral("okButton"));
    // The steps may have closed the dialog by now, and then isVisible would be false for every
    // child. isHidden tells whether the label itself was hidden.
    run->reservedShown = label != nullptr && !label->isHidden();
    run->okEnabled = ok != nullptr && ok->isEnabled();
    // A step that left it open: cancel, so the test goes on.
    if (dlg.Dialog()->isVisible()) dlg.CancelButtonSlot();
  });
}

TEST_F(ScriptServiceTest, NumberDialog) {
  CCameraScriptSelDlg& dlg = m_service->NumberDialog();
  // A copy, so nothing done with it here can change the list that the whole program shares.
  QList<int> reserved = *CUtility::GetReservedPresetList();

  // With a maximum of 10 the field turns 12 into 10, and F3 accepts that.
  DialogRun clamp{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(12);
    Press(d.NumberField(), Qt::Key_F3);
  }};
  Answer(*m_service, &clamp);
  EXPECT_EQ(dlg.Initialize(nullptr, QStringLiteral("Select"), QStringLiteral("Preset"), 10, nullptr), 10);
  EXPECT_EQ(dlg.NumberField()->metaObject()->className(), QByteArray("CZtSpinBox"));

  // 33 is a reserved preset: the notice appears, OK is disabled and F3 does not accept the number.
  // The dialog stays open until Answer cancels it, which gives -1.
  DialogRun refused{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(33);
    Press(d.NumberField(), Qt::Key_F3);
  }};
  Answer(*m_service, &refused);
  EXPECT_EQ(dlg.Initialize(nullptr, QStringLiteral("Program"), QStringLiteral("Preset"), 100, &reserved), -1);
  EXPECT_EQ(refused.startValue, 1);
  EXPECT_TRUE(refused.reservedShown);
  EXPECT_FALSE(refused.okEnabled);

  // Moving on from 33 to 35 takes the notice away and lets F3 accept. The start value is 1 again,
  // although the previous opening ended on 33.
  DialogRun taken{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(33);
    d.NumberField()->setValue(35);
    Press(d.NumberField(), Qt::Key_F3);
  }};
  Answer(*m_service, &taken);
  EXPECT_EQ(dlg.Initialize(nullptr, QStringLiteral("Program"), QStringLiteral("Preset"), 100, &reserved), 35);
  EXPECT_EQ(taken.startValue, 1);
  EXPECT_FALSE(taken.reservedShown);

  // F4 cancels, so the result is -1 and not the 7 in the field.
  DialogRun cancelled{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(7);
    Press(d.NumberField(), Qt::Key_F4);
  }};
  Answer(*m_service, &cancelled);
  EXPECT_EQ(dlg.Initialize(nullptr, QStringLiteral("Select"), QStringLiteral("Preset"), 100, nullptr), -1);
}

TEST_F(ScriptServiceTest, ProgrammingMarksTheCacheStaleOnlyWhenTheListChanges) {
  auto camera = Camera(1);
  struct Case {
    const char* name;
    bool program;
    int number;
    QStringList calls;
    bool stale;
  };
  // The cache goes stale only when the camera's list really changes: programming a new preset or
  // deleting a listed one. Programming 12 again or deleting the unlisted 13 is still sent to the
  // camera but keeps the cache. The reserved 33 is refused by the dialog, so nothing is sent.
  const Case cases[] = {
      {"program listed", true, 12, {QStringLiteral("begin PRESET12"), QStringLiteral("end PRESET12")}, false},
      {"program unlisted",
       true,
       13,
       {QStringLiteral("begin PRESET13"), QStringLiteral("end PRESET13")},
       true},
      {"delete listed", false, 12, {QStringLiteral("delete PRESET12")}, true},
      {"delete unlisted", false, 13, {QStringLiteral("delete PRESET13")}, false},
      {"reserved", true, 33, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again on every pass, since a stale case leaves both counts at -1.
    camera->SetMaxPresets(100);
    camera->SetMaxPatterns(4);
    // The spaces are on purpose: preset entries are trimmed before they are compared, so " 12 "
    // counts as 12.
    camera->SetPresetList({QStringLiteral(" 12 ")});
    // Makes the camera current and copies its cache into the service, from where the dialog takes
    // its maximum.
    ASSERT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
    g_host.calls.clear();
    const int number = c.number;
    DialogRun run{[number](CCameraScriptSelDlg& d) {
      d.NumberField()->setValue(number);
      Press(d.NumberField(), Qt::Key_F3);
    }};
    Answer(*m_service, &run);
    if (c.program) {
      m_service->ModifyPstProg();
    } else {
      m_service->DeletePstProg();
    }
    EXPECT_EQ(g_host.calls, c.calls);
    EXPECT_EQ(camera->GetMaxPresets(), c.stale ? -1 : 100);
    // Both counts go to -1 together, although only a preset was changed.
    EXPECT_EQ(camera->GetMaxPatterns(), c.stale ? -1 : 4);
  }

  // Pattern entries are compared as they stand.
  camera->SetMaxPresets(16);
  camera->SetMaxPatterns(4);
  // " 2" is not equal to "2", so pattern 2 counts as unlisted: the delete is sent, but the cache
  // stays and the preset count is still 16 below.
  camera->SetPatternList({QStringLiteral(" 2")});
  ASSERT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
  g_host.calls.clear();
  DialogRun two{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(2);
    d.OKButtonSlot();
  }};
  Answer(*m_service, &two);
  m_service->DeletePntProg();
  EXPECT_EQ(g_host.calls, (QStringList{QStringLiteral("delete PATTERN2")}));
  EXPECT_EQ(camera->GetMaxPresets(), 16);
  m_service->SetDevice(nullptr);
}

TEST_F(ScriptServiceTest, AuxRunKeepsItsPidForTheHalt) {
  auto camera = Camera(1);
  // Counts of 0 are a complete answer, so the check below sends no query and the calls hold only
  // the run and the halt.
  camera->SetMaxPresets(0);
  camera->SetMaxPatterns(0);
  ASSERT_EQ(m_service->IsScriptableDevice(camera.get()), 1);
  g_host.nextPid = 40;
  DialogRun four{[](CCameraScriptSelDlg& d) {
    d.NumberField()->setValue(4);
    d.OKButtonSlot();
  }};
  Answer(*m_service, &four);
  m_service->SelectAux();
  // An Aux run stores its pid where a pattern's goes, unlike a preset run. The halt therefore
  // carries 40, under the fixed name PATTERN1.
  m_service->PtnStop();
  EXPECT_EQ(g_host.calls,
            (QStringList{QStringLiteral("execute AUXON4"), QStringLiteral("halt PATTERN1 40")}));
  m_service->SetDevice(nullptr);
}

TEST_F(ScriptServiceTest, LockTimeLimits) {
  // This service is new, so its lock dialog has not been opened yet and the first opening takes
  // the stored default of 5 minutes.
  CPTZLockCtrlDlg& dlg = m_service->LockDialog();
  ZtPtzLockDefaults::SetLockTime(5);
  ZtPtzLockDefaults::SetLockUnit(1);
  struct Seen {
    bool lockEnabled = false;
    int value = 0;
    int unit = -1;
    int hoursMax = 0;
    int seconds = 0;
    int clamped = 0;
  } first, second;
  GuiTestHost::Soon([&] {
    first.lockEnabled = dlg.LockButton()->isEnabled();
    first.value = dlg.TimeField()->value();
    first.unit = dlg.UnitField()->currentIndex();
    dlg.UnitField()->setCurrentIndex(2);
    // Called after each change of unit, because this slot is what sets the time field's limit for
    // the new unit.
    dlg.PTZLockComboSlot();
    first.hoursMax = dlg.TimeField()->maximum();
    // 73 hours is over the limit: the field cuts it, and the lock time comes out as kMaxSeconds.
    dlg.TimeField()->setValue(73);
    first.seconds = dlg.LockSeconds();
    dlg.UnitField()->setCurrentIndex(0);
    dlg.PTZLockComboSlot();
    // Entered as seconds and then switched to minutes: the number is not converted, which would
    // give about 83, but cut to kMaxMinutes.
    dlg.TimeField()->setValue(5000);
    dlg.UnitField()->setCurrentIndex(1);
    dlg.PTZLockComboSlot();
    first.clamped = dlg.TimeField()->value();
    dlg.CancelBtnSlot();
  });
  // True although the dialog was cancelled, so the result does not tell whether a lock was set.
  EXPECT_TRUE(dlg.Initialize(nullptr, QStringLiteral("uuid:cam-1")));
  EXPECT_TRUE(first.lockEnabled);
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(first.unit, 1);
  EXPECT_EQ(first.hoursMax, CPTZLockCtrlDlg::kMaxHours);
  EXPECT_EQ(first.seconds, CPTZLockCtrlDlg::kMaxSeconds);
  EXPECT_EQ(first.clamped, CPTZLockCtrlDlg::kMaxMinutes);

  // A later opening keeps the last choice, not the system default.
  ZtPtzLockDefaults::SetLockTime(9);
  GuiTestHost::Soon([&] {
    second.value = dlg.TimeField()->value();
    second.unit = dlg.UnitField()->currentIndex();
    Press(dlg.TimeField(), Qt::Key_F4);
  });
  EXPECT_TRUE(dlg.Initialize(nullptr, QStringLiteral("uuid:cam-2")));
  EXPECT_EQ(second.value, CPTZLockCtrlDlg::kMaxMinutes);
  EXPECT_EQ(second.unit, 1);
  ZtPtzLockDefaults::SetLockTime(0);
  ZtPtzLockDefaults::SetLockUnit(0);
}

}  // namespace

// The German translation covers every text of both dialogs' forms, in each form's own context.
TEST(ScriptServiceTranslationTest, EveryFormTextHasAGermanText) {
  // Loaded but not installed, so the application's own language stays as it is.
  QTranslator german;
  ASSERT_TRUE(german.load(QStringLiteral(ZT_SCRIPT_SERVICE_QM)));
  int texts = 0;
  for (const char* form : {"fLMXCameraScriptSelDlg.ui", "fDUI_PTZLockCtrlDlg.ui",
                           "fDUI_PTZLockCtrlDlgNTSC.ui", "fDUI_PTZLockCtrlDlgPAL.ui"}) {
    SCOPED_TRACE(form);
    QFile file(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Packages/Views/LMX/") + QLatin1String(form));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader ui(&file);
    QString context;
    while (!ui.atEnd()) {
      if (ui.readNext() != QXmlStreamReader::StartElement) continue;
      // Only the first class element names the form, and that name is the context its texts are
      // looked up in. Later ones, such as those of custom widgets, must not replace it.
      if (ui.name() == QLatin1String("class") && context.isEmpty()) {
        context = ui.readElementText();
      } else if (ui.name() == QLatin1String("string")) {
        const QString text = ui.readElementText();
        const QByteArray context8 = context.toUtf8();
        const QByteArray text8 = text.toUtf8();
        // translate gives an empty string when there is no entry for the text in this context, so
        // each missing text is reported by form and wording.
        EXPECT_FALSE(german.translate(context8.constData(), text8.constData()).isEmpty())
            << context.toStdString() << ": " << text.toStdString();
        ++texts;
      }
    }
    // The loop also ends on a parse error, and without this check a broken form would pass with
    // only part of its texts tested.
    EXPECT_FALSE(ui.hasError()) << ui.errorString().toStdString();
  }
  // Guards against a run in which no text was found and so nothing was compared.
  EXPECT_GT(texts, 0);
  EXPECT_EQ(german.translate("PTZLockCtrlDlg", "Lock"), QStringLiteral("Sperren"));
}

namespace {

// A plug-in under the script agent's name that is not the agent. Its own calls stand where an
// agent's would in its table, so a blind cast to the agent would reach them.
class ForeignAgent : public CGuiBaseAg {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    // Hands out the same object with one more reference, so a service that failed to give it back
    // would leave the count higher than before.
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Counts the call and returns true, so a wrong call would look like a success to the service and
  // still be caught by the test.
  virtual bool Run(COnlineDeviceObj* /*device*/, QString /*name*/, int& /*pid*/) { return ++calls > 0; }
  virtual bool Stop(COnlineDeviceObj* /*device*/, QString /*name*/, int /*pid*/) { return ++calls > 0; }
  int calls = 0;
};

}  // namespace

// Such a plug-in is given back at once and taken as no agent: a script runs nowhere (-1), a camera
// query leaves no answer, and nothing of it is called.
TEST_F(ScriptServiceTest, APlugInUnderTheAgentsNameThatIsNotTheAgentIsGivenBackUnused) {
  ForeignAgent foreign;
  CFactory::Instance()->ShareInstance(STR_SCRIPTCTRL_AGENT, &foreign);
  // Taken after sharing, so a reference that the factory may hold itself is already in the number.
  const int held = foreign.RefCnt();
  auto camera = Camera(1);
  m_service->SetDevice(camera.get());
  EXPECT_EQ(m_service->ExecuteScript(QStringLiteral("PRESET3")), -1);
  // Covers the path that gives no result: nothing may be called on the object here either.
  m_service->StopScan();
  m_service->QueryCameraScripts(camera.get());
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(foreign.RefCnt(), held);
  EXPECT_TRUE(g_host.calls.isEmpty()) << g_host.calls.join(QLatin1Char(',')).toStdString();
  CFactory::Instance()->WithdrawInstance(&foreign);
  m_service->SetDevice(nullptr);
}
