// AdminViewTest.cpp: the administration plug-in as the console reaches it: loaded by name from the
// test device directory, an operator logged in through the fake device manager whose rights the
// cases grant, the tabs' calls read from the plug-in's record of them, the key lights and the message
// box reported through the host's hook.
#include "AdminPlugin.h"
#include "SlotClient/SlotClient.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ScheduleItem.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {
QSet<QString> g_grants;
}  // namespace

// The fake device manager asks for logons ("logon <user>") and rights ("grant <login> <token>").
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  if (q.startsWith(QLatin1String("logon "))) return 1;
  return g_grants.contains(q) ? 1 : 0;
}

namespace {

const char* const kAllRights[] = {CAdminPluginLin::kSysRight, CAdminPluginLin::kScheduleRight,
                                  CAdminPluginLin::kMonitorWallRight, CAdminPluginLin::kUserRight,
                                  CAdminPluginLin::kSysLogRight};

void Grant(const QString& user, const QString& token) {
  g_grants.insert(QStringLiteral("grant ") + user + QLatin1Char(' ') + token);
}
void GrantAll(const QString& user) {
  for (const char* token : kAllRights) Grant(user, QString::fromLatin1(token));
  Grant(user, CAdminPluginLin::DeviceListRight().constFirst());
}

__attribute__((no_sanitize("vptr"))) CAdminPlugin* AsAdmin(IZtPlugin* plugin) {
  return static_cast<CAdminPlugin*>(plugin);
}

QStringList TabNames(QWidget* tabWidget) {
  QStringList names;
  auto* tabs = qobject_cast<QTabWidget*>(tabWidget);
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) names.append(tabs->widget(i)->objectName());
  return names;
}

QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out.append(e);
  }
  return out;
}

class AdminViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    CUtility::SetRunningFlag();
    LogOn(QStringLiteral("admin"));
    m_plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    ASSERT_NE(m_plugin, nullptr);
    admin = AsAdmin(m_plugin);
    TakeEvents();
  }
  void TearDown() override {
    if (admin != nullptr) admin->ExitMainWindow(nullptr);
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }
  static void LogOn(const QString& user) {
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(user, QStringLiteral("pw")));
  }
  // The neighbours' reports and the tabs' calls since the last look.
  QStringList TakeEvents() {
    QStringList events = GuiTestHost::TakeEvents();
    if (admin != nullptr) events += admin->DialogObject()->TabRecord()->Take();
    return events;
  }
  // What the tabs' saves ("save <page>") and checks ("check <page>") answer.
  void TabAnswer(const char* question, bool answer) {
    admin->DialogObject()->TabRecord()->answers[QString::fromLatin1(question)] = answer;
  }
  QDialog* Dialog() { return qobject_cast<QDialog*>(admin->GetDlgPtr()); }
  QTabWidget* Tabs() { return qobject_cast<QTabWidget*>(admin->GetTabWidget()); }
  QPushButton* Button(const char* name) {
    return Dialog()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  void Key(QObject* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(to, &press);
  }

  IZtPlugin* m_plugin = nullptr;
  CAdminPlugin* admin = nullptr;
};

TEST_F(AdminViewTest, TabsFollowTheRightsOfTheUserLoggedIn) {
  struct Case {
    const char* user;
    QStringList rights;
    QStringList tabs;
    const char* monitorReadOnly;
  };
  const QString deviceList = CAdminPluginLin::DeviceListRight().constLast();
  const Case cases[] = {
      {"full",
       {QString::fromLatin1(CAdminPluginLin::kSysRight), deviceList,
        QString::fromLatin1(CAdminPluginLin::kScheduleRight),
        QString::fromLatin1(CAdminPluginLin::kMonitorWallRight),
        QString::fromLatin1(CAdminPluginLin::kSysLogRight)},
       {QStringLiteral("DUIAdminSysDialog"), QStringLiteral("AdminCameraDlg"),
        QStringLiteral("AdminScheduleDlg"), QStringLiteral("AdminAlarmDlg"), QStringLiteral("AdminRelayDlg"),
        QStringLiteral("DUIAdminMonitorDlg"), QStringLiteral("DVRSysLogDlg")},
       "tab:monitor:readonly 0"},
      {"logger",
       {QString::fromLatin1(CAdminPluginLin::kSysLogRight)},
       {QStringLiteral("DUIAdminMonitorDlg"), QStringLiteral("DVRSysLogDlg")},
       "tab:monitor:readonly 1"},
      {"nobody", {}, {QStringLiteral("DUIAdminMonitorDlg")}, "tab:monitor:readonly 1"},
      // A right held for another login is not this user's.
      {"other", {}, {QStringLiteral("DUIAdminMonitorDlg")}, "tab:monitor:readonly 1"},
  };
  GrantAll(QStringLiteral("someone-else"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const QString user = QString::fromLatin1(c.user);
    for (const QString& right : c.rights) Grant(user, right);
    LogOn(user);
    TakeEvents();
    admin->ShowDlg();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(TabNames(admin->GetTabWidget()), c.tabs);
    EXPECT_TRUE(TakeEvents().contains(QString::fromLatin1(c.monitorReadOnly)));
    EXPECT_FALSE(QApplication::overrideCursor() != nullptr) << "the blank pointer was left pushed";
    if (QString::fromLatin1(c.user) == QLatin1String("full")) {
      // The engine fits a loaded form to its contents: the form's minimum keeps the size it asks,
      // that of the form of monitor 0's display type.
      const QSize sizes[] = {QSize(800, 560), QSize(704, 460), QSize(704, 540)};
      EXPECT_EQ(Dialog()->size(), sizes[admin->DialogObject()->Helper()->videoFormat()]);
      EXPECT_TRUE(Dialog()->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/admin-dialog.png")));
    }
  }
}

TEST_F(AdminViewTest, RightsAreAskedOnceForOneUserAndAgainForTheNext) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList full = TabNames(admin->GetTabWidget());
  ASSERT_EQ(full.size(), 7);
  // The same user again: the dialog is reused, reloading the system tab and selecting the first tab.
  g_grants.clear();
  Tabs()->setCurrentIndex(3);
  TakeEvents();
  admin->ShowDlg();
  EXPECT_EQ(TabNames(admin->GetTabWidget()), full);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  const QStringList events = TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("tab:sys:load")));
  EXPECT_TRUE(Matching(events, QStringLiteral("tab:monitor:load")).isEmpty());
  EXPECT_FALSE(Button("adminApplyBtn")->isEnabled());
  // An operator after the administrator never inherits the administrator's tabs, nor does nobody.
  LogOn(QStringLiteral("op"));
  admin->ShowDlg();
  EXPECT_EQ(TabNames(admin->GetTabWidget()), QStringList{QStringLiteral("DUIAdminMonitorDlg")});
  CDataStore::Instance()->Logout();
  admin->ShowDlg();
  EXPECT_EQ(TabNames(admin->GetTabWidget()), QStringList{QStringLiteral("DUIAdminMonitorDlg")});
}

TEST_F(AdminViewTest, WithoutAnyPageTheNoPermissionBoxShowsInstead) {
  // A views folder without the tabs' forms: not even the monitor tab can be built.
  zttest::TempDir dir("admin-forms");
  const QString views = QString::fromStdString(dir.Path()) + QStringLiteral("/Packages/Views/LMX");
  ASSERT_TRUE(QDir().mkpath(views));
  const QDir source(QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Packages/Views/LMX"));
  for (const QString& form : source.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
    if (form != QLatin1String("DUIAdminMonitorDlg.ui")) {
      ASSERT_TRUE(QFile::copy(source.filePath(form), views + QLatin1Char('/') + form));
    }
  }
  const QString home = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  admin->ShowDlg();
  QDir::setCurrent(home);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_EQ(Tabs()->count(), 0);
  const QStringList boxes = Matching(TakeEvents(), QStringLiteral("lmxbox:"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.constFirst().startsWith(QStringLiteral("lmxbox:0|-|Ostrel|")))
      << boxes.constFirst().toStdString();
  EXPECT_TRUE(boxes.constFirst().endsWith(QStringLiteral("|400,0,0")));
}

TEST_F(AdminViewTest, ApplySavesTheCurrentPageOnly) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  CAdminPluginLin* dlg = admin->DialogObject();
  QPushButton* apply = Button("adminApplyBtn");
  // Disabled: success without asking any tab.
  TakeEvents();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("tab:")).isEmpty());
  // A failing schedule save keeps Apply on and the dialog open on OK.
  Tabs()->setCurrentIndex(TabNames(Tabs()).indexOf(QStringLiteral("AdminScheduleDlg")));
  TabAnswer("save AdminScheduleDlg", false);
  apply->setEnabled(true);
  TakeEvents();
  EXPECT_FALSE(dlg->ApplyButtonSlot());
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminScheduleDlg:save")});
  EXPECT_TRUE(apply->isEnabled());
  dlg->AdminOKSlot();
  EXPECT_TRUE(Dialog()->isVisible());
  // Success disables Apply, until the dialog has once been closed.
  TabAnswer("save AdminScheduleDlg", true);
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_FALSE(apply->isEnabled());
  Dialog()->close();
  EXPECT_TRUE(dlg->IsClosing());
  admin->ShowDlg();
  Tabs()->setCurrentIndex(TabNames(Tabs()).indexOf(QStringLiteral("AdminCameraDlg")));
  apply->setEnabled(true);
  TakeEvents();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:AdminCameraDlg:save")));
  EXPECT_TRUE(apply->isEnabled()) << "after the first close a successful Apply leaves Apply on";
}

TEST_F(AdminViewTest, LeavingATabAsksItsOwnerAndMovesOnWhateverItSays) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList names = TabNames(Tabs());
  const int camera = names.indexOf(QStringLiteral("AdminCameraDlg"));
  const int monitor = names.indexOf(QStringLiteral("DUIAdminMonitorDlg"));
  Tabs()->setCurrentIndex(camera);
  TabAnswer("check AdminCameraDlg", false);
  TakeEvents();
  Tabs()->setCurrentIndex(monitor);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminCameraDlg:check 1")});
  EXPECT_EQ(Tabs()->currentIndex(), monitor) << "a refused leave still leaves";
  // Leaving the monitor tab asks nothing.
  Tabs()->setCurrentIndex(0);
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("tab:")).isEmpty());
  // The answer for a refused leave names the page left while it exists.
  Tabs()->setCurrentIndex(camera);
  TakeEvents();
  EXPECT_EQ(admin->CheckToSaveTab(monitor), camera);
  EXPECT_EQ(admin->CheckToSaveTab(0), 0) << "the monitor tab is left without a question";
}

TEST_F(AdminViewTest, ConsoleKeysDriveTheDialog) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  QDialog* dialog = Dialog();
  const int count = Tabs()->count();
  Key(dialog, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Tabs()->currentIndex(), count - 1) << "before the first comes the last";
  Key(dialog, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Tabs()->currentIndex(), 0) << "after the last comes the first";
  // Tab without Ctrl goes on to the key filter and leaves the tab alone.
  Key(dialog, Qt::Key_Tab);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  // F3 with OK disabled is not consumed; F2 with Apply disabled neither.
  Button("AdminOkButton")->setEnabled(false);
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  EXPECT_FALSE(admin->DialogObject()->eventFilter(dialog, &f3));
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  EXPECT_FALSE(admin->DialogObject()->eventFilter(dialog, &f2));
  Button("AdminOkButton")->setEnabled(true);
  EXPECT_TRUE(admin->DialogObject()->eventFilter(dialog, &f3));
  // Escape in any watched widget cancels and closes.
  auto* edit = Tabs()->widget(0)->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  TakeEvents();
  Key(edit, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:DVRSysLogDlg:cancel")));
}

TEST_F(AdminViewTest, KeyLightsFollowTheApplyButton) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList lights = {QStringLiteral("hid:ApplyLightTemplate 11"),
                              QStringLiteral("hid:SetLightOn 1000031 0"),
                              QStringLiteral("hid:SetLightOn 1000030 6"),
                              QStringLiteral("hid:SetLightOn 1000032 2"),
                              QStringLiteral("hid:SetLightOn 1000033 1"),
                              QStringLiteral("hid:SetLightOn 2b 7"),
                              QStringLiteral("hid:SetLightOn 2d 7"),
                              QStringLiteral("hid:SetLightOn 1000005 7"),
                              QStringLiteral("hid:Apply")};
  TakeEvents();
  admin->DialogObject()->updateButtons();
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("hid:")), lights);
  // Enabling Apply shows at its next paint.
  QPushButton* apply = Button("adminApplyBtn");
  apply->setEnabled(true);
  QPaintEvent paint(apply->rect());
  QCoreApplication::sendEvent(apply, &paint);
  QStringList on = lights;
  on[1] = QStringLiteral("hid:SetLightOn 1000031 3");
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("hid:")), on);
  // Every paint sends the whole sequence again.
  for (int i = 0; i < 1000; ++i) QCoreApplication::sendEvent(apply, &paint);
  const int calls = static_cast<int>(Matching(TakeEvents(), QStringLiteral("hid:")).size());
  EXPECT_EQ(calls, 1000 * lights.size());
  std::printf("key-light calls per 1000 paints of Apply: %d\n", calls);
}

TEST_F(AdminViewTest, TheFacadeForwardsAndTheEmptyHooksStayEmpty) {
  EXPECT_EQ(admin->GetPluginName(), QStringLiteral("AdminPlugin"));
  EXPECT_EQ(admin->GetPluginSubType(), QStringLiteral("UpdateDevices"));
  EXPECT_EQ(admin->GetDlgPtr(), nullptr);
  EXPECT_EQ(admin->GetTabWidget(), nullptr);
  EXPECT_FALSE(admin->IsSetAssocDlgShown());
  EXPECT_FALSE(admin->Is24HoursSchedule(QStringLiteral("uuid:cam")));
  int continuous = 5;
  int event = 7;
  admin->GetScheduleWeeklyTotals(QStringLiteral("uuid:cam"), true, continuous, event);
  EXPECT_EQ(continuous, 5);
  EXPECT_EQ(event, 7);
  admin->AddScheduleFromNVR(nullptr, true);
  IZtViewScheduleService* receiver = AsViewScheduleService(m_plugin);
  receiver->AddScheduleFromNVR(new CScheduleItem(QStringLiteral("Night"), QStringLiteral("s1")), true);
  admin->UpdateSysTabUserList();
  admin->UpdateEstimatedStorage(nullptr);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            (QStringList{QStringLiteral("tab:AdminScheduleDlg:add Night 1"),
                         QStringLiteral("tab:sys:autologin"), QStringLiteral("tab:sys:storage -")}));
  // Device notices before the console runs are dropped; then they reach the camera and virtual tabs.
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  CUtility::SetLoadingFlag();
  admin->DeviceOnline(camera.get());
  EXPECT_TRUE(TakeEvents().isEmpty());
  CUtility::SetRunningFlag();
  admin->DeviceOnline(camera.get());
  EXPECT_EQ(
      Matching(TakeEvents(), QStringLiteral("tab:")),
      (QStringList{QStringLiteral("tab:monitor:load"), QStringLiteral("tab:AdminCameraDlg:online uuid:cam"),
                   QStringLiteral("tab:virtual:online uuid:cam")}));
}

// The current tile: it shows the listed device it is given.
class ShownTile : public ZtPerRequestPlugin<ShownTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("ShownTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

TEST_F(AdminViewTest, ClosingGivesTheCurrentTileItsCameraBack) {
  CDataStore* store = CDataStore::Instance();
  for (const char* udn : {"uuid:cam-a", "uuid:cam-b"}) {
    store->AddOnlineDevice(
        1, COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(udn), QString(), {}, {}));
  }
  COnlineDeviceObj* a = store->FindOnlineDevice(QStringLiteral("uuid:cam-a"));
  COnlineDeviceObj* b = store->FindOnlineDevice(QStringLiteral("uuid:cam-b"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto* tile = new ShownTile();
  store->SetCurrentVideoWidget(tile);
  struct Case {
    const char* what;
    COnlineDeviceObj* shownAtOpen;
    bool recordingAtOpen;
    COnlineDeviceObj* shownAtClose;
    bool recordingAtClose;
    QStringList calls;
  };
  const Case cases[] = {
      {"the same camera", a, false, a, false, {}},
      {"another camera", a, false, b, false, {QStringLiteral("main:StartStreaming uuid:cam-a")}},
      {"still recording", a, true, a, true, {}},
      {"no longer recording", a, true, a, false, {QStringLiteral("main:RecordButtonPressed 1")}},
      {"another camera, recording before",
       a,
       true,
       b,
       true,
       {QStringLiteral("main:StartStreaming uuid:cam-a"), QStringLiteral("main:RecordButtonPressed 1")}},
      {"recording only since", a, false, a, true, {}},
      {"no camera at the opening", nullptr, false, b, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tile->SetDevice(c.shownAtOpen);
    tile->SetRecording(c.recordingAtOpen);
    admin->ShowDlg();
    tile->SetDevice(c.shownAtClose);
    tile->SetRecording(c.recordingAtClose);
    TakeEvents();
    admin->DialogObject()->CancelButtonSlot();
    EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("main:")), c.calls);
  }
  // A camera no longer listed is not asked for.
  tile->SetDevice(a);
  admin->ShowDlg();
  tile->SetDevice(b);
  ASSERT_TRUE(store->RemoveOnlineDevice(a));
  TakeEvents();
  admin->DialogObject()->CancelButtonSlot();
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("main:")).isEmpty());
  store->SetCurrentVideoWidget(nullptr);
  tile->SetDevice(nullptr);
  tile->Release(-1);
}

TEST_F(AdminViewTest, AnotherLibraryReachesEveryOperationByItsSlot) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  adminslots::HandOverSchedule(m_plugin, QStringLiteral("Night"), true);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminScheduleDlg:add Night 1")});
  // Each operation shows what only it does: a call that took another slot would show another's.
  const QString tabs = QStringLiteral(
      "tab:sys:init, tab:AdminCameraDlg:init, tab:AdminScheduleDlg:init, tab:AdminAlarmDlg:init, "
      "tab:AdminRelayDlg:init, tab:monitor:init, tab:monitor:readonly 0, tab:DVRSysLogDlg:init");
  const QStringList expected = {
      QStringLiteral("GetPluginName: AdminPlugin"),
      QStringLiteral("GetPluginType: ViewService"),
      QStringLiteral("GetPluginSubType: UpdateDevices"),
      QStringLiteral("Initialize: "),
      QStringLiteral("GetShutDownFlag: 1"),
      QStringLiteral("DeviceOnline:  [tab:monitor:load, tab:AdminCameraDlg:online uuid:cam, "
                     "tab:virtual:online uuid:cam]"),
      QStringLiteral("DeviceOffline:  [tab:monitor:load, tab:AdminCameraDlg:offline uuid:cam 1, "
                     "tab:virtual:offline uuid:cam 1]"),
      QStringLiteral("DeviceModified:  [tab:AdminCameraDlg:modified uuid:cam 0, tab:monitor:load, "
                     "tab:virtual:modified uuid:cam 0]"),
      QStringLiteral("DeviceListUpdated:  [tab:virtual:listupdated 0]"),
      QStringLiteral("IsSetAssocDlgShown: 0"),
      QStringLiteral("GetDlgPtr before: none"),
      QStringLiteral("ShowDlg: AdminDlg [") + tabs + QLatin1Char(']'),
      QStringLiteral("GetTabWidget: 7"),
      QStringLiteral("CheckToSaveTab: 2"),
      QStringLiteral("Is24HoursSchedule: 0"),
      QStringLiteral("GetScheduleWeeklyTotals: 3 4"),
      QStringLiteral("SetNVREntryDeleteFlag:  [tab:AdminScheduleDlg:deleteflag -]"),
      QStringLiteral("AddVirtualZtFromArbiter:  [tab:virtual:arbiter -]"),
      QStringLiteral("ShowSysLogDlg:  [tab:DVRSysLogDlg:dialog]"),
      QStringLiteral("UpdateSysTabUserList:  [tab:sys:autologin]"),
      QStringLiteral("UpdateEstimatedStorage:  [tab:sys:storage uuid:cam]"),
      QStringLiteral("main GetDlgPtr: same"),
      QStringLiteral("main UpdateSysTabUserList:  [tab:sys:autologin]"),
      // Leaving the schedule tab (the one CheckToSaveTab moved to) asks it.
      QStringLiteral("main CheckToSaveTab: 1 [tab:AdminScheduleDlg:check 1]"),
      QStringLiteral("InitializeTabs: 7 more tabs [") + tabs + QLatin1Char(']'),
      QStringLiteral("ExitMainWindow: closed"),
  };
  EXPECT_EQ(adminslots::Transcript(m_plugin, camera.get()), expected);
}

TEST_F(AdminViewTest, TheLastReleaseUnloadsTheLibraryAfterTheCall) {
  IZtPlugin* second = CFactory::Instance()->GetPlugin("AdminPlugin");
  EXPECT_EQ(second, m_plugin);
  const int count = admin->RefCnt();
  EXPECT_EQ(second->Release(-1), count - 1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminView.so"));
  EXPECT_EQ(m_plugin->Release(-100), 0) << "the count never goes below 0";
  m_plugin = nullptr;
  admin = nullptr;
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return !GuiTestHost::IsMapped("libAdminView.so"); }, 30));
  // A later request builds a new plug-in.
  m_plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
  ASSERT_NE(m_plugin, nullptr);
  admin = AsAdmin(m_plugin);
  EXPECT_EQ(admin->GetDlgPtr(), nullptr);
}

}  // namespace

// The device panel that borrows the association dialog, known to the dialog by its class name.
class CDeviceCameraCtrls : public QObject {
  Q_OBJECT

 public:
  virtual void SetNewAudioAssoc(QStringList udns) {
    handed = udns;
    ++calls;
  }
  QStringList handed;
  int calls = 0;
};

namespace {

TEST_F(AdminViewTest, PanelsBorrowTheAssociationAndNameDialogs) {
  CDataStore* store = CDataStore::Instance();
  auto add = [&](const char* udn, const char* name, const char* location, bool audio, bool disabled) {
    ZtStringMap attributes{{QStringLiteral("friendlyName"), QString::fromLatin1(name)}};
    if (location[0] != '\0')
      attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromLatin1(location));
    if (disabled) attributes.insert(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    ZtStringMap services;
    if (audio)
      services.insert(QStringLiteral("urn:schemas-varno-com:service:AudioOutput:1"), QStringLiteral("a"));
    store->AddOnlineDevice(1, COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(udn), QString(),
                                                                         attributes, services));
  };
  add("uuid:c1", "Gate", "North", false, false);
  add("uuid:c2", "", "North", true, false);
  add("uuid:c3", "Yard", "", false, true);
  CDeviceCameraCtrls panel;
  bool init = true;
  auto pressOk = [&] {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr) dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
  };
  pressOk();
  admin->LaunchSetAssocDlg(
      &panel, nullptr, {QStringLiteral("uuid:c3"), QStringLiteral("uuid:gone"), QStringLiteral("uuid:c1")},
      false, &init);
  EXPECT_FALSE(init);
  EXPECT_EQ(panel.calls, 1);
  EXPECT_EQ(panel.handed, (QStringList{QStringLiteral("uuid:c1"), QStringLiteral("uuid:c3")}))
      << "tree order, listed only";
  EXPECT_FALSE(admin->IsSetAssocDlgShown());
  // The tree is kept: a device online since is not listed; nothing ticked hands back nothing.
  add("uuid:c4", "Late", "", false, false);
  pressOk();
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c4")}, false, &init);
  EXPECT_TRUE(panel.handed.isEmpty());
  // Audio devices, rebuilt on request.
  init = true;
  pressOk();
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c2"), QStringLiteral("uuid:c1")}, true,
                           &init);
  EXPECT_EQ(panel.handed, QStringList{QStringLiteral("uuid:c2")});
  // Cancel hands nothing back.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr) dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c1")}, false, &init);
  EXPECT_EQ(panel.calls, 3);

  // The name-entry dialog with a pattern: the typed name without its blanks.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    edit->insert(QStringLiteral("  Gate 7 "));
    dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_EQ(admin->LaunchAddDlg(nullptr, QStringLiteral("New location"), QStringLiteral("Name:"),
                                QStringLiteral("[ A-Za-z0-9]*")),
            QStringLiteral("Gate 7"));
}

}  // namespace

#include "AdminViewTest.moc"
