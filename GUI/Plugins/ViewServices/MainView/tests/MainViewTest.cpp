// MainViewTest.cpp: the main view on the shared X display with its two screens: its boards, view
// services and sounds, the monitor wall, streaming onto tiles with the status bar, the key routing
// with long presses and layout sequences, the video modes, focus repair and the orderly close.
#include "ConsoleKeyboardPath.h"
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/ControlClient.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelKeys.h"
#include "System/Preferences.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtTabWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLibrary>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QScreen>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

Answers g_answers;

void SetAnswer(const QString& question, int answer) { g_answers.Set(question, answer); }

const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");
const QString kPlayback = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback");
const QString kExport = QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Export");

const char* const kViewXml =
    "<MainWindow>\n"
    "  <Sound alarm=\"alarm.wav\" deviceonline=\"online.wav\" deviceoffline=\"offline.wav\"/>\n"
    "  <ViewService>\n"
    "    <Plugin name=\"VSrvB\"/>\n"
    "    <Plugin name=\"DUIToolbar\"/>\n"
    "    <Plugin name=\"VSrvB\"/>\n"
    "    <Plugin name=\"LMXOptions\"/>\n"
    "    <Plugin name=\"VSrvA\"/>\n"
    "    <!-- the list ends here -->\n"
    "    <Plugin name=\"VSrvC\"/>\n"
    "  </ViewService>\n"
    "</MainWindow>\n";

QByteArray DecoderWithOtherXml(const QByteArray& monitors) {
  return "<root><device><deviceType>urn:schemas-varno-com:device:Console:1</deviceType><deviceList>"
         "<device><deviceType>urn:schemas-varno-com:device:Varno:1</deviceType><deviceList>"
         "<device><deviceType>urn:schemas-varno-com:device:Other:1</deviceType></device>"
         "<device><deviceType>urn:schemas-varno-com:device:Decoder:1</deviceType><deviceList>" +
         monitors + "</deviceList></device></deviceList></device></deviceList></device></root>";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  return g_answers.Get(question);
}

/// The host's answers, for the cases in the executable's other sources.
void MainViewSetAnswer(const QString& question, int answer) { SetAnswer(question, answer); }

/// One main view for the whole suite, built once on the shared display (the view, like the console,
/// builds its screens once per process).
class MainViewTest : public ::testing::Test {
 protected:
  enum Setting { kPlain, kFactoryReset, kWithoutHid, kRealHid };
  static void SetUpTestSuite() { Load(kPlain); }
  // The view is built once per process: a suite of another setting runs only in a process of its own,
  // as ctest runs each case.
  static void Load(Setting setting) {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr) return;
    s_setting = setting;
    s_dir = std::make_unique<QTemporaryDir>();
    const QString root = s_dir->path();
    WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"), kViewXml);
    WriteFile(root + QStringLiteral("/Public/Decoder.xml"),
              DecoderWithOtherXml(MonitorDevice("uuid:board-0") + MonitorDevice("uuid:board-1") +
                                  MonitorDevice("uuid:third")));
    // A reset asked for by the user: the workspaces file goes, and the flag once the reset is done.
    WriteFile(root + QStringLiteral("/Packages/UserConfigs/operator/reset_configuration"), "");
    WriteFile(root + QStringLiteral("/Packages/UserConfigs/operator/Workspaces.xml"), "<Workspaces/>");
    // The factory's own reset, asked for in the device directory.
    if (setting == kFactoryReset) WriteFile(root + QStringLiteral("/reset_configuration"), "");
    QString catalogue = QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml");
    if (setting == kWithoutHid || setting == kRealHid) {
      QFile all(catalogue);
      EXPECT_TRUE(all.open(QIODevice::ReadOnly));
      QByteArray rows;
      for (const QByteArray& line : all.readAll().split('\n')) {
        if (!line.contains("name=\"HIDManager\""))
          rows += line + '\n';
        else if (setting == kRealHid)
          rows += "  <Plugin name=\"HIDManager\" type=\"hid_interface\" library=\"libHidHub.so\"/>\n";
      }
      catalogue = root + QStringLiteral("/GuiCatalogue.xml");
      WriteFile(catalogue, rows);
    }
    s_oldDir = QDir::currentPath();
    QDir::setCurrent(root);
    s_catalogue = catalogue;
    CFactory::Instance()->InitializeFrom(catalogue);
    SetAnswer(QStringLiteral("logon operator"), 1);
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
    GuiTestHost::TakeEvents();
    s_view = CDUIMainWindowPlugin::Instance();
    s_window = s_view->LoadView();
    s_loadEvents = GuiTestHost::TakeEvents();
  }
  static void TearDownTestSuite() {
    if (s_oldDir.isEmpty()) return;
    QDir::setCurrent(s_oldDir);
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (s_setting != Wanted())
      GTEST_SKIP() << "the view of this process was built otherwise: run the case alone";
    ASSERT_NE(s_window, nullptr);
    GuiTestHost::TakeEvents();
  }

  static QString Path(const char* relative) {
    return s_dir->path() + QLatin1Char('/') + QLatin1String(relative);
  }
  static CVideoWidget* Tile(int board, int channel) {
    return static_cast<CVideoWidget*>(s_view->GetMediaWidget(board, channel));
  }
  static COnlineDeviceObj* AddCamera(const QString& udn, const ZtStringMap& attributes = {}) {
    auto* camera = new COnlineCameraDeviceObj(udn, QString(), attributes, {});
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, ONLINE);
    return camera;
  }
  static void Key(int key, QEvent::Type type, int device, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (device < 0) {
      QKeyEvent event(type, key, modifiers);
      QCoreApplication::sendEvent(s_window, &event);
    } else {
      ZtExtendedKeyEvent event(type, key, modifiers, device);
      QCoreApplication::sendEvent(s_window, &event);
    }
  }
  static void Press(int key, int device = 527) {
    Key(key, QEvent::KeyPress, device);
    Key(key, QEvent::KeyRelease, device);
  }

  virtual Setting Wanted() const { return kPlain; }

  static inline Setting s_setting = kPlain;
  // Removed when the process ends, after the view it held the files of.
  static inline std::unique_ptr<QTemporaryDir> s_dir;
  static inline QString s_oldDir;
  static inline QString s_catalogue;
  static inline CDUIMainWindowPlugin* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
  static inline QStringList s_loadEvents;
};

TEST_F(MainViewTest, LoadViewBuildsABoardPerScreenAndInitialisesServicesThenTheListedViewServices) {
  const int screens = static_cast<int>(QGuiApplication::screens().size());
  EXPECT_EQ(s_window->objectName(), QStringLiteral("MainWindow"));
  EXPECT_EQ(s_view->m_nNumLocalMonitors, screens);
  EXPECT_EQ(CUtility::MainWidget(), s_window);
  const int boards = std::min(screens, 2);
  ASSERT_EQ(s_view->m_pScreenStacks.count(), boards);
  for (int b = 0; b < boards; ++b) {
    SCOPED_TRACE(b);
    QStackedWidget* stack = s_view->m_pScreenStacks.at(b);
    auto* tab = static_cast<CZtTabWidget*>(s_view->m_pTabWidget[b]);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(stack->widget(0), static_cast<QWidget*>(tab));
    EXPECT_EQ(tab->palette().color(tab->backgroundRole()), QColor(0, 0, 0, 255));
    EXPECT_EQ(s_view->GetRenderSurface(b), tab->widget(0));
    // The tiles ask for it by name through the meta-object.
    QWidget* invoked = nullptr;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(s_view), "GetRenderSurface",
                                          Qt::DirectConnection, Q_RETURN_ARG(QWidget*, invoked),
                                          Q_ARG(int, b)));
    EXPECT_EQ(invoked, tab->widget(0));
    ASSERT_NE(s_view->m_pMediaWorkspace[b], nullptr);
    EXPECT_EQ(stack->window()->objectName(),
              b == 0 ? QStringLiteral("MainWindow") : QStringLiteral("MainWindow2"));
    EXPECT_EQ(stack->window()->screen(), QGuiApplication::screens().value(b));
  }
  EXPECT_EQ(s_view->GetRenderSurface(2), nullptr);
  EXPECT_EQ(s_view->GetMediaWidget(-1, 0), nullptr);
  if (screens < 2) {
    EXPECT_EQ(s_view->GetMediaWidget(1, 0), nullptr);
  }
  EXPECT_EQ(s_view->GetAlarmSound(), QStringLiteral("alarm.wav"));
  EXPECT_EQ(s_view->GetDeviceOnlineSound(), QStringLiteral("online.wav"));
  EXPECT_EQ(s_view->GetDeviceOfflineSound(), QStringLiteral("offline.wav"));

  // Services in catalogue order with the window of screen 0, then the file's view services once, in
  // its order; the one after the comment and the listed one the file does not name stay untouched.
  QStringList inits;
  for (const QString& e : s_loadEvents) {
    if (e.startsWith(QLatin1String("srv:Initialize")) || e.startsWith(QLatin1String("vs:Initialize")))
      inits << e;
  }
  EXPECT_EQ(
      inits,
      (QStringList{
          QStringLiteral("srv:Initialize SrvA MainWindow"), QStringLiteral("srv:Initialize SrvB MainWindow"),
          QStringLiteral("srv:Initialize urn:schemas-varno-com:service:MotionDetection:1 MainWindow"),
          QStringLiteral("srv:Initialize urn:schemas-varno-com:service:VideoAnalytics:1 MainWindow"),
          QStringLiteral("srv:Initialize SrvCameraSettings MainWindow"),
          QStringLiteral("srv:Initialize SrvProperties MainWindow"),
          QStringLiteral("vs:Initialize VSrvB MainWindow -"), QStringLiteral("vs:Initialize DUIToolbar"),
          QStringLiteral("vs:Initialize VSrvA MainWindow -")}));
  // Screen 0's window has the quick-search dock with its frame before the first view service is
  // initialised, shown; the other screens' windows have none.
  EXPECT_TRUE(s_loadEvents.contains(QStringLiteral("vs:frame VSrvB")));
  EXPECT_TRUE(s_loadEvents.contains(QStringLiteral("vs:frame VSrvA")));
  auto* dock = s_window->findChild<QDockWidget*>(QStringLiteral("quickSearchDockWidget"));
  ASSERT_NE(dock, nullptr);
  EXPECT_FALSE(dock->isHidden());
  EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetClosable)) << "nothing would bring it back";
  EXPECT_EQ(qobject_cast<QMainWindow*>(s_window)->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
  for (int b = 1; b < boards; ++b)
    EXPECT_EQ(s_view->m_pScreenStacks.at(b)->window()->findChild<QDockWidget*>(), nullptr);
  // The user's reset removed the workspaces file before the workspaces were made; the reset itself
  // cleared the boards, so its flag is gone.
  EXPECT_FALSE(QFile::exists(Path("Packages/UserConfigs/operator/Workspaces.xml")));
  EXPECT_FALSE(QFile::exists(Path("Packages/UserConfigs/operator/reset_configuration")));
  EXPECT_TRUE(
      s_loadEvents.contains(QStringLiteral("ws:CreateNewWorkspace 1 1x1 Packages/Resources/workspace.ico")));

  for (int s = 0; s < screens; ++s) {
    QScreen* screen = QGuiApplication::screens().value(s);
    WaitFor([] { return false; }, 300);
    const QPixmap shot = screen->grabWindow(0);
    EXPECT_TRUE(shot.save(QStringLiteral(ZT_MAINVIEW_PNG_DIR "/MainView-screen%1.png").arg(s)));
  }
}

// The alarm tab and the quick search in the dock would take the screen from the live video: the
// dock's frame asks for at most a quarter of the screen's height, but never less than its contents
// need at the least.
TEST_F(MainViewTest, TheQuickSearchFrameAsksForAtMostAQuarterOfTheScreen) {
  auto* frame = s_window->findChild<QFrame*>(QStringLiteral("quickSearch"));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->layout(), nullptr);
  ASSERT_NE(frame->screen(), nullptr);
  const int quarter = frame->screen()->geometry().height() / 4;
  const struct {
    int least;
    int natural;
    int asked;
  } cases[] = {{10, 3 * quarter, quarter},
               {10, quarter + 1, quarter},
               {10, quarter - 1, quarter - 1},
               {quarter + 1, 3 * quarter, quarter + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.least << " at least, " << c.natural << " natural");
    auto* layout = new QVBoxLayout(frame);  // NOLINT(cppcoreguidelines-owning-memory): deleted below
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addItem(new QSpacerItem(0, c.least, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addItem(new QSpacerItem(0, c.natural - c.least, QSizePolicy::Minimum, QSizePolicy::Preferred));
    ASSERT_EQ(frame->minimumSizeHint().height(), c.least);
    EXPECT_EQ(frame->sizeHint().height(), c.asked);
    delete layout;
  }
}

TEST_F(MainViewTest, AServiceThatThrowsEndsTheInitialisePass) {
  SetAnswer(QStringLiteral("throw SrvA"), 1);
  s_view->Initialize();
  SetAnswer(QStringLiteral("throw SrvA"), 0);
  QStringList inits;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    if (e.startsWith(QLatin1String("srv:Initialize"))) inits << e;
  }
  EXPECT_EQ(inits, (QStringList{QStringLiteral("srv:Initialize SrvA MainWindow")}))
      << "the services after the throwing one are not initialised";
}

TEST_F(MainViewTest, TheWallTakesTheFirstTwoMonitorsOfTheDescriptionAndPlacesTheBoardsByArrangement) {
  EXPECT_EQ(s_view->m_strUIDLocal[0], QStringLiteral("uuid:board-0"));
  EXPECT_EQ(s_view->m_strUIDLocal[1], QStringLiteral("uuid:board-1"));
  const int locals = s_view->m_nNumLocalMonitors;
  const struct {
    int arrangement;
    double b0x, b0y, b1x, b1y;
  } kCases[] = {{0, 50, 150, 150, 150},
                {1, 150, 150, 50, 150},
                {2, 50, 50, 50, 150},
                {3, 50, 250, 50, 150},
                {4, 50, 50, 150, 50}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arrangement);
    CDataStore::Instance()->SetMonitorWallLayout(c.arrangement);
    EXPECT_TRUE(s_view->LoadMonitorWall());
    EXPECT_EQ(s_view->m_MonitorWall[0].dCenter[0], c.b0x);
    EXPECT_EQ(s_view->m_MonitorWall[0].dCenter[1], c.b0y);
    EXPECT_EQ(s_view->m_MonitorWall[1].dCenter[0], c.b1x);
    EXPECT_EQ(s_view->m_MonitorWall[1].dCenter[1], c.b1y);
    EXPECT_EQ(s_view->m_nMonitorCount, locals);
    EXPECT_EQ(s_view->m_MonitorWall[1].bNavigable, locals > 1);
    EXPECT_EQ(s_view->m_MonitorIndex.value(2, -1), 1);
  }

  // The screen control's wall without board 0: entry 0 joins in use but not navigable. Monitors are
  // asked by the number accepted so far, so a gap in the map ends the wall there.
  CDataStore::Instance()->SetMonitorWallLayout(-1);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->LoadMonitorWall());
  const QStringList asked = Only(GuiTestHost::TakeEvents(), "sc:FindMonitorByIndex");
  EXPECT_EQ(asked,
            (QStringList{QStringLiteral("sc:FindMonitorByIndex 0"), QStringLiteral("sc:FindMonitorByIndex 1"),
                         QStringLiteral("sc:FindMonitorByIndex 1")}));
  EXPECT_EQ(s_view->m_nMonitorCount, 2);
  EXPECT_EQ(s_view->m_nMonitorLast, 2);
  EXPECT_TRUE(s_view->m_MonitorWall[0].bInUse);
  EXPECT_FALSE(s_view->m_MonitorWall[0].bNavigable);
  EXPECT_TRUE(s_view->m_MonitorWall[2].bNavigable);
  EXPECT_FALSE(s_view->m_MonitorWall[3].bInUse);
  // Number 0 and no name: the entry keeps the name of its own index, and no number maps to it.
  EXPECT_EQ(s_view->m_MonitorWall[2].strMonitorName, QStringLiteral("<Monitor 3>"));
  EXPECT_EQ(s_view->m_MonitorIndex.key(2, -1), -1);
  EXPECT_EQ(s_view->m_MonitorWall[2].dCenter[0], 250.0);
  EXPECT_EQ(s_view->m_MonitorWall[2].dCenter[1], 40.0);

  // Room for 254 monitors besides the boards: the rest are left out.
  SetAnswer(QStringLiteral("sc:many"), 1);
  EXPECT_TRUE(s_view->LoadMonitorWall());
  SetAnswer(QStringLiteral("sc:many"), 0);
  EXPECT_EQ(s_view->m_nMonitorLast, 255);
  EXPECT_EQ(s_view->m_nMonitorCount, 255);
  EXPECT_EQ(s_view->m_MonitorWall[255].strUID, QStringLiteral("uuid:many-253"));
  EXPECT_EQ(s_view->m_MonitorIndex.value(100 + 253, -1), 255);
  EXPECT_EQ(s_view->m_MonitorIndex.value(100 + 254, -1), -1);

  CDataStore::Instance()->SetMonitorWallLayout(0);
  EXPECT_TRUE(s_view->LoadMonitorWall());
}

TEST_F(MainViewTest, ADeviceWithoutTypeInTheDescriptionStopsTheLocalMonitorWalk) {
  const QString decoder = Path("Public/Decoder.xml");
  QFile::rename(decoder, decoder + QStringLiteral(".kept"));
  WriteFile(decoder,
            DecoderWithOtherXml(MonitorDevice("uuid:first") + "<device><UDN>uuid:typeless</UDN></device>" +
                                MonitorDevice("uuid:second")));
  EXPECT_FALSE(s_view->GetLocalMonitorUIDs());
  EXPECT_EQ(s_view->m_strUIDLocal[0], QStringLiteral("uuid:first"));
  EXPECT_TRUE(s_view->m_strUIDLocal[1].isEmpty());
  QFile::remove(decoder);
  EXPECT_FALSE(s_view->GetLocalMonitorUIDs());
  QFile::rename(decoder + QStringLiteral(".kept"), decoder);
  EXPECT_TRUE(s_view->GetLocalMonitorUIDs());
  EXPECT_EQ(s_view->m_strUIDLocal[1], QStringLiteral("uuid:board-1"));
}

TEST_F(MainViewTest, MoveToBoardAndMoveToMonitorWalkTheWall) {
  DUI_MONITOR_INFO& board0 = s_view->m_MonitorWall[0];
  board0.nLayout = 1;
  board0.nVW = 2;
  EXPECT_TRUE(s_view->MoveToBoard(0, 3, false, false));
  EXPECT_EQ(board0.nPos, 3);
  EXPECT_EQ(board0.nVW, 2);
  EXPECT_TRUE(s_view->MoveToBoard(0, 16, false, false));
  EXPECT_EQ(board0.nPos, 3);
  EXPECT_FALSE(s_view->MoveToBoard(2, 0, false, false));
  EXPECT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  EXPECT_EQ(board0.nPos, 0);

  // Onto a local board: the board is entered through MoveToBoard.
  const bool two = s_view->m_nNumLocalMonitors > 1;
  EXPECT_EQ(s_view->MoveToMonitor(0, 1, 0), two);
  if (two) {
    EXPECT_EQ(s_view->m_nNavCurrIndex, 1);
  }
  EXPECT_TRUE(s_view->MoveToBoard(0, 0, false, false));
  // A wall monitor whose configuration cannot be read: false, but the index stays.
  EXPECT_FALSE(s_view->MoveToMonitor(0, 2, 0));
  EXPECT_EQ(s_view->m_nNavCurrIndex, 2);
  EXPECT_FALSE(s_view->MoveToMonitor(2, 256, 0));
  EXPECT_FALSE(s_view->MoveToMonitor(2, -1, 0));
  EXPECT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
}

TEST_F(MainViewTest, ABoardWithoutAScreenIsNotEntered) {
  const int screens = s_view->m_nNumLocalMonitors;
  s_view->m_nNumLocalMonitors = 1;
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, false, false));
  EXPECT_FALSE(s_view->MoveToMonitor(0, 1, 0));
  // The index already under navigation still ends at the check.
  EXPECT_FALSE(s_view->MoveToMonitor(0, 1, 0));
  EXPECT_EQ(s_view->m_nNavCurrIndex, 1);
  EXPECT_EQ(s_view->GetMediaWidget(1, 0), nullptr);
  EXPECT_EQ(s_view->GetRenderSurface(1), nullptr);
  s_view->m_nNumLocalMonitors = screens;
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
}

TEST_F(MainViewTest, AUserNameThatIsNoBarePathPartLeavesTheFilesAlone) {
  // A board whose workspace is made anew removes its older files under the user's folder; a name
  // that climbs out of the user folders must not reach another folder's files.
  WriteFile(Path("Packages/victim/MonitorConfig1.xml"), "<kept/>");
  WriteFile(Path("Packages/victim/MonitorConfig_1.xml"), "<kept/>");
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  const QString user = prefs->GetUserName();
  CMediaWorkspace* kept = s_view->m_pMediaWorkspace[0];
  const struct {
    const char* name;
    bool bare;
  } kCases[] = {{"../victim", false}, {"..", false}, {".", false}, {"operator", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    GenericPluginParams params("MediaWorkspace", nullptr);
    auto* fresh = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(fresh, nullptr);
    s_view->m_pMediaWorkspace[0] = fresh;
    prefs->SetUserName(QString::fromLatin1(c.name));
    GuiTestHost::TakeEvents();
    s_view->InitScreen(0, s_view->m_pScreenStacks.at(0), static_cast<CZtTabWidget*>(s_view->m_pTabWidget[0]));
    const QStringList removed = Only(GuiTestHost::TakeEvents(), "ws:RemoveWorkspaceFromFile");
    EXPECT_TRUE(QFile::exists(Path("Packages/victim/MonitorConfig1.xml")));
    EXPECT_TRUE(QFile::exists(Path("Packages/victim/MonitorConfig_1.xml")));
    // Only a bare name has older files of its own to take out of its list.
    EXPECT_EQ(removed.size(), c.bare ? 2 : 1);
    for (const QString& r : removed) EXPECT_FALSE(r.contains(QLatin1String(".."))) << r.toStdString();
    s_view->m_pMediaWorkspace[0] = kept;
    fresh->Release(-1);
  }
  prefs->SetUserName(user);
}

TEST_F(MainViewTest, StartStreamingChecksTheRightBeforeTheTileAndRefreshesTheStatusBar) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  CVideoWidget* tile = Tile(0, 0);
  ASSERT_NE(tile, nullptr);
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  COnlineDeviceObj* camera = AddCamera(QStringLiteral("uuid:cam-3"));
  s_view->m_MonitorWall[0].nMonitorID = 3;

  // Without the live right: refused before the lock, the tile and the bar untouched.
  EXPECT_FALSE(s_view->StartStreaming(camera, true, false, nullptr));
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "bar:").isEmpty());

  SetAnswer(QStringLiteral("grant ") + kLive + QStringLiteral(" uuid:cam-3"), 1);
  EXPECT_TRUE(s_view->StartStreaming(camera, true, false, nullptr));
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:cam-3"));
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("tile:SetActiveFrameColor 00ff00")));
  EXPECT_EQ(Only(events, "bar:"),
            (QStringList{QStringLiteral("bar:SetDevice uuid:cam-3"),
                         QStringLiteral("bar:SetStatusText [3 ,   704x480 2048 kbps] 1")}));
  // The same device again: false, the tile left alone, the bar still refreshed.
  EXPECT_FALSE(s_view->StartStreaming(std::string("uuid:cam-3"), false, false, nullptr));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "bar:").size(), 2);
  EXPECT_FALSE(s_view->StartStreaming(std::string("uuid:not-online"), false, false, nullptr));

  // A recorded stream is the recorded camera's playback: the recorder's own right does not count.
  COnlineNVRDeviceObj* recorded = AddRecordedStream(QStringLiteral("uuid:nvr-1"), "uuid:cam-3");
  SetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" uuid:nvr-1"), 1);
  EXPECT_FALSE(s_view->StartStreaming(recorded, false, false, nullptr));
  SetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" uuid:cam-3"), 1);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->StartStreaming(recorded, false, false, nullptr));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "bar:SetStatusText"),
            QStringList{QStringLiteral("bar:SetStatusText [3 ,   704x480 2048 kbps,  REC] 1")});

  // A disabled camera empties the tile instead of showing.
  COnlineDeviceObj* disabled =
      AddCamera(QStringLiteral("uuid:cam-off"), {{QStringLiteral("SYS_Disabled"), QStringLiteral("1")}});
  SetAnswer(QStringLiteral("grant ") + kLive + QStringLiteral(" uuid:cam-off"), 1);
  EXPECT_FALSE(s_view->StartStreaming(disabled, false, false, nullptr));
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_FALSE(s_view->StartStreaming(disabled, false, false, nullptr));

  // With a monitor of the wall under navigation no tile of this console is touched, and stopping
  // disconnects that monitor's video input (created and kept even though the monitor is offline).
  s_view->m_nNavCurrIndex = 2;
  s_view->m_MonitorWall[2].strUID = QStringLiteral("uuid:wall-monitor");
  EXPECT_FALSE(s_view->StartStreaming(camera, false, false, tile));
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_FALSE(s_view->StopStreaming(nullptr));
  EXPECT_NE(s_view->m_MonitorWall[2].pVideoInputAg, nullptr);
  // Online, the monitor is bound to the agent and its input disconnected: the agent's own call.
  AddCamera(QStringLiteral("uuid:wall-monitor"));
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->StopStreaming(nullptr));
  EXPECT_EQ(
      Only(GuiTestHost::TakeEvents(), "vin:"),
      (QStringList{QStringLiteral("vin:SetDevice uuid:wall-monitor"), QStringLiteral("vin:Disconnect")}));
  s_view->m_nNavCurrIndex = 0;

  EXPECT_TRUE(s_view->StartStreaming(camera, false, false, tile));
  EXPECT_TRUE(s_view->StopStreaming(tile));
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_TRUE(tile->GetUdn().isEmpty());
  SetAnswer(QStringLiteral("grant ") + kLive + QStringLiteral(" uuid:cam-3"), 0);
}

// A tile that shows one camera and is given another lets the first one's stream go before it
// binds the second, then connects it; a shown tile that is empty only connects; the same camera
// again touches neither.
TEST_F(MainViewTest, StartStreamingSwitchesAShownTileToTheNewCamerasStream) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  CVideoWidget* tile = Tile(0, 0);
  ASSERT_NE(tile, nullptr);
  tile->SetActive(true);
  tile->show();
  COnlineDeviceObj* first = AddCamera(QStringLiteral("uuid:switch-a"));
  COnlineDeviceObj* second = AddCamera(QStringLiteral("uuid:switch-b"));
  for (const char* udn : {"uuid:switch-a", "uuid:switch-b"})
    SetAnswer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + QLatin1String(udn), 1);
  const auto streamCalls = [] {
    QStringList calls;
    for (const QString& e : GuiTestHost::TakeEvents())
      if (e.startsWith(QLatin1String("vw:ReleaseDevice")) || e.startsWith(QLatin1String("vw:InitDevice")))
        calls.append(e);
    return calls;
  };
  tile->IZtMediaWidget::SetNewDevice(nullptr, false);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->StartStreaming(first, false, false, tile));
  EXPECT_EQ(streamCalls(), QStringList{QStringLiteral("vw:InitDevice 0")});
  EXPECT_TRUE(s_view->StartStreaming(second, false, false, tile));
  EXPECT_EQ(streamCalls(),
            (QStringList{QStringLiteral("vw:ReleaseDevice 0"), QStringLiteral("vw:InitDevice 0")}));
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:switch-b"));
  EXPECT_FALSE(s_view->StartStreaming(second, false, false, tile));
  EXPECT_TRUE(streamCalls().isEmpty());
  // A hidden tile binds the camera and leaves the connection to its showing.
  tile->hide();
  EXPECT_TRUE(s_view->StartStreaming(first, false, false, tile));
  EXPECT_EQ(streamCalls(), QStringList{QStringLiteral("vw:ReleaseDevice 0")});
  for (const char* udn : {"uuid:switch-a", "uuid:switch-b"})
    SetAnswer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + QLatin1String(udn), 0);
}

TEST_F(MainViewTest, ADeviceListGoesOntoTheActiveTilesFromTheDroppedOneAndStopsAtANullEntry) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  COnlineDeviceObj* a = AddCamera(QStringLiteral("uuid:list-a"));
  COnlineDeviceObj* b = AddCamera(QStringLiteral("uuid:list-b"));
  COnlineDeviceObj* c = AddCamera(QStringLiteral("uuid:list-c"));
  for (const char* udn : {"uuid:list-a", "uuid:list-b", "uuid:list-c"}) {
    SetAnswer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + QLatin1String(udn), 1);
  }
  CUIDevice ua(a);
  CUIDevice ub(b);
  CUIDevice uc(c);
  // Tiles 0 to 3 are active; 2 is made inactive, so the second device goes to tile 3.
  Tile(0, 2)->SetActive(false);
  for (int i = 4; i < 16; ++i) Tile(0, i)->SetActive(true);
  ZtPtrList<CUIDevice> list;
  list.append(&ua);
  list.append(&ub);
  list.append(nullptr);
  list.append(&uc);
  s_view->StartStreaming(Tile(0, 1), &list);
  EXPECT_EQ(Tile(0, 1)->GetDevice()->GetUdn(), QStringLiteral("uuid:list-a"));
  EXPECT_EQ(Tile(0, 2)->GetDevice(), nullptr);
  EXPECT_EQ(Tile(0, 3)->GetDevice()->GetUdn(), QStringLiteral("uuid:list-b"));
  for (int i = 4; i < 16; ++i) EXPECT_EQ(Tile(0, i)->GetDevice(), nullptr) << i;
  Tile(0, 2)->SetActive(true);
  for (int i = 4; i < 16; ++i) Tile(0, i)->SetActive(false);
  for (int i = 1; i < 4; ++i) s_view->StopStreaming(Tile(0, i));
}

TEST_F(MainViewTest, LayoutKeysStepThroughTheirSequences) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  const struct {
    int key;
    int start;
    std::vector<const char*> shown;
  } kCases[] = {{Qt::Key_F5, 1, {"1x5", "1x12", "1x1"}},
                {Qt::Key_F6, 2, {"2x8", "2x2"}},
                {Qt::Key_F7, 3, {"3x2", "3x3"}},
                {Qt::Key_F8, 4, {"4x3", "4x4"}},
                {Qt::Key_F7, 5, {"3x3"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    s_view->m_MonitorWall[0].nLayout = c.start;
    GuiTestHost::TakeEvents();
    for (size_t i = 0; i < c.shown.size(); ++i) Press(c.key);
    QStringList expected;
    for (const char* s : c.shown) expected << QStringLiteral("ws:slot ") + QLatin1String(s);
    EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot"), expected);
  }
  // The step follows the current board's wall entry; a board off the wall follows the first entry.
  const int lastLayout = s_view->m_MonitorWall[255].nLayout;
  s_view->m_MonitorWall[0].nLayout = 5;
  s_view->m_MonitorWall[255].nLayout = 1;
  const struct {
    int board;
    int next;
  } kBoards[] = {{-1, 6}, {0, 6}, {255, 5}, {256, 6}};
  for (const auto& b : kBoards) {
    s_view->m_nNavCurrIndex = b.board;
    EXPECT_EQ(s_view->getNextModeInSequence(Ostrel::Key_Single), b.next) << b.board;
  }
  s_view->m_nNavCurrIndex = 0;
  s_view->m_MonitorWall[255].nLayout = lastLayout;
  // A slot that fails keeps the layout shown.
  s_view->m_MonitorWall[0].nLayout = 2;
  SetAnswer(QStringLiteral("ws:slotfails"), 1);
  EXPECT_FALSE(s_view->ChangeMode(3, false));
  EXPECT_EQ(s_view->m_MonitorWall[0].nLayout, 2);
  SetAnswer(QStringLiteral("ws:slotfails"), 0);
  EXPECT_TRUE(s_view->ChangeMode(2, false));
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->ChangeMode(2, true));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot"), QStringList{QStringLiteral("ws:slot 2x2")});
  // A number typed before a layout key picks a tile of the layout shown; one it lacks is dropped.
  s_view->m_MonitorWall[0].nVW = 0;
  s_view->m_nNumberEntered = 7;
  EXPECT_FALSE(s_view->ModeButtonPressed(7));
  EXPECT_EQ(s_view->m_nNumberEntered, -1);
  s_view->m_nNumberEntered = 3;
  EXPECT_TRUE(s_view->ModeButtonPressed(7));
  EXPECT_EQ(s_view->m_MonitorWall[0].nVW, 2);
  EXPECT_EQ(s_view->m_MonitorWall[0].nPos, 2);
  s_view->m_MonitorWall[0].nVW = s_view->m_MonitorWall[0].nPos = 0;
  s_view->ChangeMode(1, true);
}

TEST_F(MainViewTest, MultifunctionKeysActOnReleaseOrAfterALongPress) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 1);
  SetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" "), 1);

  // F1 of the console keyboard released within the long-press time: the toolbar's F1, on release.
  Key(Qt::Key_F1, QEvent::KeyPress, 527);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "toolbar:").isEmpty());
  Key(Qt::Key_F1, QEvent::KeyRelease, 527);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "toolbar:"), QStringList{QStringLiteral("toolbar:key 1000030")});

  // Held: the quick export after 1500 ms, and the release does nothing more.
  Key(Qt::Key_F1, QEvent::KeyPress, 527);
  EXPECT_TRUE(WaitFor(
      [] { return GuiTestHost::TakeEvents().contains(QStringLiteral("export:ShowQuickExportDialog")); }));
  Key(Qt::Key_F1, QEvent::KeyRelease, 527);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "toolbar:").isEmpty());

  // F2 held on the front panel: the quick search (the toolbar's S).
  Key(Qt::Key_F2, QEvent::KeyPress, 519);
  EXPECT_TRUE(WaitFor([] { return GuiTestHost::TakeEvents().contains(QStringLiteral("toolbar:key 53")); }));
  Key(Qt::Key_F2, QEvent::KeyRelease, 519);

  // An ordinary keyboard's F1 and F2 have no long press: their toolbar keys act on the press.
  Key(Qt::Key_F1, QEvent::KeyPress, -1);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "toolbar:"), QStringList{QStringLiteral("toolbar:key 1000030")});
  Key(Qt::Key_F1, QEvent::KeyRelease, -1);
  Key(Qt::Key_F2, QEvent::KeyPress, -1);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "toolbar:"), QStringList{QStringLiteral("toolbar:key 1000031")});
  Key(Qt::Key_F2, QEvent::KeyRelease, -1);

  // F4 of the front panel released at once cycles the layout; a second press within 1000 ms is
  // swallowed; held, it steps the single-layout sequence.
  s_view->m_MonitorWall[0].nLayout = 1;
  s_view->m_pKeyF4Timer->stop();
  GuiTestHost::TakeEvents();
  Press(Qt::Key_F4, 519);
  Press(Qt::Key_F4, 519);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot"), QStringList{QStringLiteral("ws:slot 2x2")});
  EXPECT_TRUE(WaitFor([] { return !s_view->m_pKeyF4Timer->isActive(); }));
  s_view->m_MonitorWall[0].nLayout = 1;
  Key(Qt::Key_F4, QEvent::KeyPress, 519);
  EXPECT_TRUE(WaitFor([] { return GuiTestHost::TakeEvents().contains(QStringLiteral("ws:slot 1x5")); }));
  Key(Qt::Key_F4, QEvent::KeyRelease, 519);

  // E without the playback right passes on.
  SetAnswer(QStringLiteral("grant ") + kPlayback + QStringLiteral(" "), 0);
  ZtExtendedKeyEvent e(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, 527);
  EXPECT_FALSE(s_view->eventFilter(s_window, &e));
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 0);
  s_view->ChangeMode(1, true);
}

TEST_F(MainViewTest, KeysFromTheControlSocketReachTheirActionsAsConsoleKeys) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 1);
  s_window->show();
  s_window->activateWindow();
  ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  QLibrary module(QStringLiteral(ZT_GUI_CONTROL_MODULE));
  auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
  ASSERT_NE(start, nullptr);
  const QString dir = s_dir->path() + QStringLiteral("/control");
  ASSERT_TRUE(QDir().mkpath(dir));
  ASSERT_EQ(chmod(QFile::encodeName(dir).constData(), 0700), 0);
  const std::string socket = (dir + QStringLiteral("/socket")).toStdString();
  ASSERT_EQ(start(socket.c_str()), 1);

  // F1 of the console keyboard pressed and let go: the toolbar's F1 on release.
  EXPECT_EQ(GuiTestHost::AskControl(socket, {"key 0x1000030 527"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(WaitFor([] {
    return Only(GuiTestHost::TakeEvents(), "toolbar:").contains(QStringLiteral("toolbar:key 1000030"));
  }));
  // Held past 1500 ms: the quick export instead.
  EXPECT_EQ(GuiTestHost::AskControl(socket, {"key 0x1000030 527 press"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(WaitFor(
      [] { return GuiTestHost::TakeEvents().contains(QStringLiteral("export:ShowQuickExportDialog")); }));
  EXPECT_EQ(GuiTestHost::AskControl(socket, {"key 0x1000030 527 release"}), std::vector<std::string>{"ok"});
  WaitFor([] { return false; }, 200);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "toolbar:").isEmpty());
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 0);
}

TEST_F(MainViewTest, ZEnterAndReturnToggleDigitalZoomOrCameraControlWithTheInputDevicesMode) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  COnlineDeviceObj* camera = AddCamera(QStringLiteral("uuid:zoom-cam"));
  SetAnswer(QStringLiteral("grant ") + kLive + QStringLiteral(" uuid:zoom-cam"), 1);
  ASSERT_TRUE(s_view->StartStreaming(camera, false, false, Tile(0, 0)));

  SetAnswer(QStringLiteral("zoom"), 1);
  GuiTestHost::TakeEvents();
  Press(Qt::Key_Z);
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:"), QStringList{QStringLiteral("hid:SetMode RAW")});
  // In digital zoom the next key only ends the zoom.
  Press(Qt::Key_Escape);
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(Only(events, "hid:"), QStringList{QStringLiteral("hid:SetMode UI")});
  EXPECT_TRUE(Only(events, "toolbar:").isEmpty());
  // Between two raw modes the devices are left alone.
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, nullptr);
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_ZOOM, nullptr);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:"), QStringList{QStringLiteral("hid:SetMode RAW")});
  s_view->ExitRawMode();

  // A selected tile that cannot zoom: Enter gives camera control, with its lights; Return leaves it.
  SetAnswer(QStringLiteral("zoom"), 0);
  Tile(0, 0)->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  GuiTestHost::TakeEvents();
  Press(Qt::Key_Enter);
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
  QStringList hid = Only(GuiTestHost::TakeEvents(), "hid:");
  EXPECT_EQ(hid.first(), QStringLiteral("hid:SetDeviceBrightness 175 527"));
  EXPECT_EQ(hid.last(), QStringLiteral("hid:SetMode RAW"));
  Tile(0, 0)->SetFrameColorMode(FRAME_COLOR_MODE_PLAYBACK, false);
  Press(Qt::Key_Return);
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").contains(QStringLiteral("hid:SetMode UI")));
  // A busy command lock makes the mode change give up.
  s_view->m_eventMutex.lock();
  EXPECT_FALSE(s_view->SetVideoControlMode(true, false));
  s_view->m_eventMutex.unlock();
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  s_view->StopStreaming(Tile(0, 0));
}

TEST_F(MainViewTest, FocusComesBackFromTheStatusBarToTheMainWindow) {
  s_window->show();
  s_window->activateWindow();
  ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  QWidget bar;
  bar.setObjectName(QStringLiteral("lmxStatusBar"));
  bar.setFocusPolicy(Qt::StrongFocus);
  bar.setGeometry(10, 10, 200, 30);
  bar.show();
  bar.activateWindow();
  bar.setFocus();
  ASSERT_TRUE(WaitFor([&bar] { return bar.isActiveWindow(); }));
  EXPECT_FALSE(s_view->FocusLost());
  EXPECT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));

  // With "DUI_DEVEL" set the check does nothing.
  qputenv("DUI_DEVEL", "1");
  bar.activateWindow();
  ASSERT_TRUE(WaitFor([&bar] { return bar.isActiveWindow(); }));
  EXPECT_FALSE(s_view->FocusLost());
  WaitFor([] { return false; }, 300);
  EXPECT_TRUE(bar.isActiveWindow());
  qunsetenv("DUI_DEVEL");

  // A busy focus lock makes the call a no-op.
  s_view->m_focusMutex.lock();
  EXPECT_FALSE(s_view->FocusLost());
  s_view->m_focusMutex.unlock();
}

// Each of the focus checks' counters acts on its third call in a row: a tile holding the focus in
// the interface mode gives it back to the main window, the main window in camera control enters it
// again with the keyboard's lights.
TEST_F(MainViewTest, FocusCountersActOnTheirThirdCall) {
  // The view's tick checks the focus too: stopped here, so that only these calls count.
  s_view->killTimer(s_view->m_nLightTimer);
  s_window->show();
  s_window->activateWindow();
  ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  QWidget tile;
  tile.setObjectName(QStringLiteral("VideoWidget"));
  tile.setFocusPolicy(Qt::StrongFocus);
  tile.setGeometry(10, 10, 200, 30);
  tile.show();
  tile.activateWindow();
  tile.setFocus();
  ASSERT_TRUE(WaitFor([&tile] { return tile.isActiveWindow(); }));
  // A call outside the interface mode starts the count afresh.
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE;
  s_view->FocusLost();
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
  for (int call = 1; call <= 2; ++call) {
    s_view->FocusLost();
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(tile.isActiveWindow()) << call;
  }
  s_view->FocusLost();
  EXPECT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  tile.hide();

  s_window->setFocus();
  ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() == s_window; }));
  s_view->FocusLost();  // in the interface mode: the count starts afresh
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL;
  GuiTestHost::TakeEvents();
  s_view->FocusLost();
  s_view->FocusLost();
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  s_view->FocusLost();
  EXPECT_TRUE(
      Only(GuiTestHost::TakeEvents(), "hid:").contains(QStringLiteral("hid:SetDeviceBrightness 175 527")));
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
  s_view->ExitRawMode();
  s_view->m_nLightTimer = s_view->startTimer(500, Qt::PreciseTimer);
}

// A dialog that closes with the keyboard hands it on at once, not at the tick's third check: to
// another dialog still shown, and from the last one back to the main window. With no window manager
// on the display, nothing else would.
TEST_F(MainViewTest, AWindowThatClosesWithTheKeyboardHandsItOnAtOnce) {
  s_view->killTimer(s_view->m_nLightTimer);
  s_window->show();
  s_window->activateWindow();
  ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  QDialog below;
  QDialog above;
  for (QDialog* dialog : {&below, &above}) {
    dialog->setFocusPolicy(Qt::StrongFocus);
    dialog->setGeometry(40, 40, 300, 200);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(WaitFor([dialog] { return dialog->isActiveWindow(); }));
  }
  above.hide();
  EXPECT_TRUE(WaitFor([&below] { return below.isActiveWindow(); }, 400)) << "the dialog still shown";
  below.hide();
  EXPECT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }, 400)) << "the main window";
  s_view->m_nLightTimer = s_view->startTimer(500, Qt::PreciseTimer);
}

TEST_F(MainViewTest, ArrowKeysMoveTheHighlightAndAtTheLayoutEdgeLeaveItToTheJoystick) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  DUI_MONITOR_INFO& board0 = s_view->m_MonitorWall[0];
  const struct {
    int layout, pos, key, next;
    bool edge;
    double dir;
  } kCases[] = {{4, 3, Qt::Key_Right, 3, true, 0},   {4, 3, Qt::Key_Left, 2, false, 0},
                {4, 12, Qt::Key_Down, 12, true, 90}, {4, 0, Qt::Key_Up, 0, true, 270},
                {4, 4, Qt::Key_Left, 4, true, 180},  {3, 4, Qt::Key_Down, 7, false, 0},
                {4, 15, Qt::Key_Left, 14, false, 0}, {4, 16, Qt::Key_Right, 1, false, 0},
                {2, 3, Qt::Key_Left, 2, false, 0},   {2, 4, Qt::Key_Right, 1, false, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " tile index " << c.pos << " key " << c.key);
    board0.nLayout = c.layout;
    board0.nPos = board0.nVW = c.pos;
    s_view->m_dNavDir = -1;
    EXPECT_TRUE(s_view->MoveHighlight(c.key));
    EXPECT_EQ(board0.nPos, c.next);
    if (c.edge) {
      EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
      EXPECT_EQ(s_view->m_dNavDir, c.dir);
      s_view->ExitRawMode();
    } else {
      EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
      EXPECT_EQ(board0.nVW, c.next);
      EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), Tile(0, c.next));
    }
  }
  // An index off the wall starts again on the first board.
  for (const int off : {-1, 256}) {
    s_view->m_nNavCurrIndex = off;
    board0.nLayout = 4;
    board0.nPos = board0.nVW = 5;
    EXPECT_TRUE(s_view->MoveHighlight(Qt::Key_Right)) << off;
    EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
    EXPECT_EQ(board0.nPos, 1);
  }
  // Outside the interface mode the key is not the highlight's.
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, nullptr);
  EXPECT_FALSE(s_view->MoveHighlight(Qt::Key_Left));
  EXPECT_EQ(board0.nPos, 1);
  s_view->ExitRawMode();
  board0.nLayout = 1;
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
}

TEST_F(MainViewTest, StrongJoystickPushesMoveTheNavigationOverTheWall) {
  if (s_view->m_nNumLocalMonitors < 2) GTEST_SKIP() << "the wall needs both boards";
  // In a row: board 0, wall monitor 2, board 1, wall monitor 3. A wall monitor's configuration
  // cannot be read, so it is never entered.
  const struct {
    int index;
    double x, size;
  } kWall[] = {{0, 0, 80}, {2, 150, 40}, {1, 300, 80}, {3, 450, 40}};
  for (const auto& w : kWall) {
    DUI_MONITOR_INFO& entry = s_view->m_MonitorWall[w.index];
    entry.bInUse = entry.bNavigable = true;
    entry.dCenter[0] = w.x;
    entry.dCenter[1] = 0;
    entry.dWidth = entry.dHeight = w.size;
    if (w.index >= 2) entry.strUID = QStringLiteral("uuid:wall-%1").arg(w.index);
  }
  s_view->m_nMonitorLast = 3;
  auto push = [](short x, short y) {
    QCoreApplication::postEvent(s_window, new CKBTwoAxisEvent(x, y, 0));
    QCoreApplication::sendPostedEvents(s_window, ZtGuiEvent::kJoystick);
  };
  const struct {
    const char* what;
    int from;
    double navDir;
    short x, y;
    int to;
  } kPushes[] = {{"weak", 0, 0, 80, -60, 0},
                 {"x at the threshold", 0, 0, 100, 0, 0},
                 // Wall monitor 2 is in the way; the next attempt searches on from it.
                 {"x past the threshold", 0, 0, 101, 0, 1},
                 {"y at the threshold", 0, 45, 100, -100, 0},
                 {"y past the threshold", 0, 45, 100, -101, 1},
                 {"back", 1, 180, -101, 0, 0},
                 // Only wall monitor 3 lies that way: after the attempts the navigation stays.
                 {"onto a wall monitor", 1, 0, 300, 0, 1}};
  for (const auto& c : kPushes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s_view->MoveToBoard(c.from, 0, false, false));
    s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, nullptr);
    s_view->m_dNavDir = c.navDir;
    GuiTestHost::TakeEvents();
    push(c.x, c.y);
    EXPECT_EQ(s_view->m_nNavCurrIndex, c.to);
    EXPECT_EQ(CDataStore::Instance()->GetCurrentBoard(), c.to);
    EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
    EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:"), QStringList{QStringLiteral("hid:SetMode UI")});
  }
  // While a key command holds the command lock the pushes are dropped.
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, false, false));
  s_view->setVideoMode(CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE, nullptr);
  s_view->m_dNavDir = 0;
  s_view->m_eventMutex.lock();
  push(300, 0);
  push(300, 0);
  s_view->m_eventMutex.unlock();
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  s_view->ExitRawMode();
  CDataStore::Instance()->SetMonitorWallLayout(0);
  EXPECT_TRUE(s_view->LoadMonitorWall());
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
}

TEST_F(MainViewTest, JogShuttleAndZoomPushesReachTheCurrentTileAsCopies) {
  using View = CDUIMainWindowPlugin;
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  CVideoWidget* tile = Tile(0, 0);
  ASSERT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), tile);
  // Each event is posted as the input devices do: Qt deletes it once delivered.
  auto deliver = [](QEvent* e) {
    QCoreApplication::postEvent(s_window, e);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
  };
  const std::uint32_t shift = Qt::ShiftModifier;
  const std::uint32_t control = Qt::ControlModifier;
  const struct {
    const char* what;
    View::VIDEO_MODE mode;
    bool zoomed;
    int axis;
    short value;
    std::uint32_t state;
    const char* tileGets;
    View::VIDEO_MODE after;
  } kAxes[] = {
      {"jog", View::VIDEO_MODE_UI, false, CKBOneAxisEvent::Jog, 3, 0, "tile:axis 0 3 0", View::VIDEO_MODE_UI},
      {"shuttle", View::VIDEO_MODE_UI, false, CKBOneAxisEvent::Shuttle, -2, control, "tile:axis 1 -2 4000000",
       View::VIDEO_MODE_UI},
      {"jog with shift", View::VIDEO_MODE_UI, false, CKBOneAxisEvent::Jog, 1, shift, nullptr,
       View::VIDEO_MODE_UI},
      {"shuttle with shift", View::VIDEO_MODE_UI, false, CKBOneAxisEvent::Shuttle, 1, shift,
       "tile:axis 1 1 2000000", View::VIDEO_MODE_UI},
      {"twist", View::VIDEO_MODE_RAW_NAVIGATE, false, CKBOneAxisEvent::Twist, 5, 0, nullptr,
       View::VIDEO_MODE_UI},
      {"jog in navigation", View::VIDEO_MODE_RAW_NAVIGATE, false, CKBOneAxisEvent::Jog, -1, 0,
       "tile:axis 0 -1 0", View::VIDEO_MODE_UI},
      {"camera control", View::VIDEO_MODE_RAW_CONTROL, false, CKBOneAxisEvent::Jog, 2, 0, nullptr,
       View::VIDEO_MODE_RAW_CONTROL},
      {"zoomed", View::VIDEO_MODE_RAW_ZOOM, true, CKBOneAxisEvent::Twist, 4, 0, "tile:axis 2 4 0",
       View::VIDEO_MODE_RAW_ZOOM}};
  for (const auto& c : kAxes) {
    SCOPED_TRACE(c.what);
    s_view->setVideoMode(c.mode, nullptr);
    if (c.zoomed != tile->GetDigitalZoomMode()) tile->DigitalZoomMode();
    GuiTestHost::TakeEvents();
    deliver(new CKBOneAxisEvent(c.value, c.axis, c.state));
    const QStringList expected =
        c.tileGets != nullptr ? QStringList{QLatin1String(c.tileGets)} : QStringList();
    EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "tile:axis"), expected);
    EXPECT_EQ(s_view->m_nVideoMode, c.after);
    s_view->ExitRawMode();
  }

  // The joystick reaches the tile only while it zooms.
  const struct {
    const char* what;
    View::VIDEO_MODE mode;
    FRAME_COLOR_MODE frame;
    const char* tileGets;
    View::VIDEO_MODE after;
  } kSticks[] = {
      {"zooming", View::VIDEO_MODE_RAW_ZOOM, FRAME_COLOR_MODE_DIGITAL_ZOOM, "tile:stick 30 -40 4000000",
       View::VIDEO_MODE_RAW_ZOOM},
      {"not zooming", View::VIDEO_MODE_RAW_ZOOM, FRAME_COLOR_MODE_SELECTED, nullptr, View::VIDEO_MODE_UI},
      {"camera control", View::VIDEO_MODE_RAW_CONTROL, FRAME_COLOR_MODE_DIGITAL_ZOOM, nullptr,
       View::VIDEO_MODE_RAW_CONTROL},
      {"interface", View::VIDEO_MODE_UI, FRAME_COLOR_MODE_DIGITAL_ZOOM, nullptr, View::VIDEO_MODE_UI}};
  for (const auto& c : kSticks) {
    SCOPED_TRACE(c.what);
    s_view->setVideoMode(c.mode, nullptr);
    tile->SetFrameColorMode(c.frame, false);
    GuiTestHost::TakeEvents();
    deliver(new CKBTwoAxisEvent(30, -40, control));
    const QStringList expected =
        c.tileGets != nullptr ? QStringList{QLatin1String(c.tileGets)} : QStringList();
    EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "tile:stick"), expected);
    EXPECT_EQ(s_view->m_nVideoMode, c.after);
    s_view->ExitRawMode();
  }
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
}

// Last: the close ends the view's widgets and leaves the application closing.
TEST_F(MainViewTest, ZCloseSavesInOrderAndAfterwardsOnlyCloseIsHandled) {
  GuiTestHost::TakeEvents();
  QCloseEvent close;
  EXPECT_FALSE(s_view->eventFilter(s_window, &close));
  QStringList order;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    if (e.startsWith(QLatin1String("dm:")) || e.contains(QLatin1String("ExitMainWindow"))) order << e;
  }
  ASSERT_GE(order.size(), 3);
  EXPECT_EQ(order.first(), QStringLiteral("dm:SaveDevicesOnlineToFile"));
  EXPECT_EQ(order.at(1), QStringLiteral("ws:ExitMainWindow"));
  const int toolbar = static_cast<int>(order.indexOf(QStringLiteral("vs:ExitMainWindow DUIToolbar")));
  EXPECT_GT(toolbar, 0);
  EXPECT_EQ(order.last(), QStringLiteral("ws:ExitMainWindow"));
  EXPECT_EQ(CUtility::GetAppState(), APP_STATES_CLOSING);
  EXPECT_EQ(s_view->m_pTabWidget[0], nullptr);
  EXPECT_EQ(s_view->m_pScreenStacks.count(), 0);

  ZtExtendedKeyEvent key(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, 527);
  EXPECT_TRUE(s_view->eventFilter(s_window, &key));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "toolbar:").isEmpty());
}

// A reset of the factory's asked for at start: the user's flag goes at once and the user's workspaces
// stay; the factory's flag goes once the restore is done.
class MainViewFactoryResetTest : public MainViewTest {
 protected:
  static void SetUpTestSuite() { Load(kFactoryReset); }
  Setting Wanted() const override { return kFactoryReset; }
};

TEST_F(MainViewFactoryResetTest, TheUserFlagGoesAndTheFactoryFlagGoesOnceTheRestoreIsDone) {
  EXPECT_FALSE(QFile::exists(Path("Packages/UserConfigs/operator/reset_configuration")));
  EXPECT_TRUE(QFile::exists(Path("Packages/UserConfigs/operator/Workspaces.xml")));
  EXPECT_FALSE(QFile::exists(Path("reset_configuration")));
  EXPECT_EQ(CDataStore::Instance()->GetMonitorWallLayout(), 4);
}

// Without an input-device manager camera control is still entered, but reported as failed.
class MainViewWithoutHidTest : public MainViewTest {
 protected:
  static void SetUpTestSuite() { Load(kWithoutHid); }
  Setting Wanted() const override { return kWithoutHid; }
};

TEST_F(MainViewWithoutHidTest, CameraControlIsEnteredButReportedAsFailed) {
  ASSERT_EQ(CFactory::Instance()->GetPlugin("HIDManager"), nullptr);
  s_view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_UI;
  EXPECT_FALSE(s_view->SetVideoControlMode(true, false));
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_CONTROL);
  EXPECT_TRUE(s_view->SetVideoControlMode(false, false));
  EXPECT_EQ(s_view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
}

// With the console's own input-device manager, keys come the whole way from the keyboard's key unit.
class MainViewRealKeysTest : public MainViewTest {
 protected:
  static void SetUpTestSuite() { Load(kRealHid); }
  Setting Wanted() const override { return kRealHid; }
};

TEST_F(MainViewRealKeysTest, F1OfTheConsoleKeyboardActsOnReleaseAsTheToolbarsF1) {
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
  // With the export right F1 has a long press, so its short press acts on the release.
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 1);
  ConsoleKeyboardPath keyboard(s_catalogue);
  ASSERT_TRUE(keyboard.Ready());
  s_window->show();
  s_window->activateWindow();
  ASSERT_TRUE(WaitFor([] { return s_window->isActiveWindow(); }));
  GuiTestHost::TakeEvents();
  // The keyboard's F1, which its jog-shuttle unit carries, held: it reaches the window, which waits
  // for the release.
  struct Presses : QObject {
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
      const auto* key = dynamic_cast<ZtExtendedKeyEvent*>(e);
      if (e->type() == QEvent::KeyPress && key != nullptr && key->GetDeviceID() == 527) ++count;
      return false;
    }
    int count = 0;
  } presses;
  qApp->installEventFilter(&presses);
  keyboard.Hold(0x90016, 1);
  EXPECT_TRUE(WaitFor([&] { return presses.count > 0; }));
  qApp->removeEventFilter(&presses);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "toolbar:").isEmpty()) << "nothing before the release";
  keyboard.Hold(0x90016, 0);
  QStringList seen;
  EXPECT_TRUE(WaitFor([&] {
    seen << Only(GuiTestHost::TakeEvents(), "toolbar:");
    return !seen.isEmpty();
  }));
  EXPECT_EQ(seen, QStringList{QStringLiteral("toolbar:key 1000030")});
  SetAnswer(QStringLiteral("grant ") + kExport + QStringLiteral(" "), 0);
}

TEST(MainViewStandaloneTest, NumberOfVideoChannelsAndAspectRatios) {
  CDUIMainWindowPlugin* view = CDUIMainWindowPlugin::Instance();
  const struct {
    const char* value;
    int expected;
  } kCases[] = {{nullptr, 4}, {"8", 8}, {"16", 16}, {"none", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    view->m_nVChannels = 0;
    if (c.value == nullptr) {
      qunsetenv("VARNO_NUMBER_VCHANNELS");
    } else {
      qputenv("VARNO_NUMBER_VCHANNELS", c.value);
    }
    EXPECT_EQ(view->getNumVChannels(), c.expected);
  }
  // 0 is read again at the next call.
  qputenv("VARNO_NUMBER_VCHANNELS", "8");
  EXPECT_EQ(view->getNumVChannels(), 8);
  qunsetenv("VARNO_NUMBER_VCHANNELS");
  view->m_nVChannels = 0;

  EXPECT_EQ(GetAspectRatio(720, 576), AR_4x3);
  EXPECT_EQ(GetAspectRatio(640, 480), AR_4x3);
  EXPECT_EQ(GetAspectRatio(1920, 1080), AR_16x9);
  EXPECT_EQ(GetAspectRatio(1280, 800), AR_16x10);
  EXPECT_EQ(GetAspectRatio(1280, 0), AR_4x3);

  // An action number names its script action only inside the table.
  const struct {
    int action;
    const char* name;
  } kActions[] = {{-1, ""}, {0, "IDENTIFY"}, {23, "RECALL"}, {24, ""}};
  for (const auto& a : kActions)
    EXPECT_EQ(view->GetActionString(a.action), QLatin1String(a.name)) << a.action;
}

TEST(MainViewStandaloneTest, TheTilesInputOperationsAreReachableByName) {
  // The tiles do not link the view: a signature missing here makes their call fail silently.
  const QMetaObject& meta = CDUIMainWindowPlugin::staticMetaObject;
  for (const char* signature : {"PlayPauseButtonPressed()", "RecordButtonPressed()", "LiveButtonPressed()",
                                "ModeButtonPressed(int)", "SetVideoControlMode(bool,bool)"}) {
    SCOPED_TRACE(signature);
    EXPECT_GE(meta.indexOfMethod(signature), 0);
  }
}
