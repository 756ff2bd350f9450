// AdminRoadTest.cpp: the administration plug-in on the GUI agents' road: the simulated installation
// with its system manager, the console's own "DMAbstract" asking it for the operator's rights, the
// plug-in taken from the factory as the toolbar takes it, and the console's keys synthesised
// through the engine's control socket. The key lights, the message box and the on-screen keyboard
// are the recording neighbours of the test's device directory.
#include "AdminPlugin.h"
#include "GuiAgentRoad.h"

#include "GuiTesting/ControlClient.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/DMAbstractSlots.h"
#include "System/DmdAttr.h"
#include "System/Factory.h"
#include "System/GuiEncoderCfgAg.h"
#include "System/GuiInputEvents.h"
#include "System/DeviceAgent.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/Preferences.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/RkGuid.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPopupMenu.h"

#include "AdminScheduleTab.h"
#include "AdminSysConfigTab.h"
#include "AdminVirtualZtTab.h"
#include "DvrAdminModel.h"
#include "DvrSystemConfigModel.h"
#include "VirtualEvItem.h"
#include "ControlPtPlugin.h"
#include "ListViewItem.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLayout>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;
using GuiTestHost::WaitFor;

// As WaitFor, with the window system's events and the timers run too: activation, focus and the
// buttons' animated clicks come through them.
bool Until(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  return done();
}

constexpr int kTextPassword = 1;
constexpr int kAdministratorsRole = 1;
constexpr int kOperatorsRole = 2;
const char kSysLogToken[] = "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query";
const char kLogger[] = "logger";
const char kLoggerPassword[] = "log-pw";

// The build tree's folder `name`, beside the installed catalogue's "Private".
std::string BuildPath(const std::string& name) {
  std::string path = ZT_GUI_AGENT_ROAD_CATALOGUE;
  return path.replace(path.rfind("/Private/"), std::string::npos, "/" + name);
}

CAdminPlugin* AsAdmin(IZtPlugin* plugin) { return static_cast<CAdminPlugin*>(plugin); }
IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) { return static_cast<IZtDeviceManagerSeam*>(plugin); }

template <class T>
CZtAutoRef<T> Made(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(objectId, &made, 1);
  return CZtAutoRef<T>(static_cast<T*>(made), 0);
}

// What a recorder keeps, read through its own recording-schedule service apart from the GUI agent:
// each entry as "<number> <group>", in the recorder's order; false when it could not be asked.
bool StoredEntries(const QString& udn, QStringList* entries) {
  constexpr int kScheduleQueryId = 110;
  constexpr int kRecordScheduleId = 120;
  constexpr int kMaxPages = 100;
  entries->clear();
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (device == nullptr || cp == nullptr) {
    if (cp != nullptr) cp->Release(-1);
    return false;
  }
  DeviceAgent* agent = nullptr;
  ServiceAgent* service = nullptr;
  bool read = false;
  try {
    agent = AsControlPoint(cp)->GetDeviceAgent(udn.toLatin1().constData(),
                                               device->GetURLBase().toLatin1().constData());
    if (agent != nullptr)
      service = agent->GetServiceAgent("urn:schemas-varno-com:service:RecordingSchedule:1");
    INTERFACE_ZT part = nullptr;
    if (service != nullptr && service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) >= 0) {
      service->SetUserID(CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1().constData());
      auto* schedules = static_cast<IRecordingScheduleAgent*>(part);
      CZtAutoRef<ScheduleQuery> query = Made<ScheduleQuery>(kScheduleQueryId);
      for (int page = 0; page < kMaxPages && !read; ++page) {
        CZtAutoRef<RecordSchedule> schedule = Made<RecordSchedule>(kRecordScheduleId);
        schedules->QueryScheduleSync(query.Raw(), schedule.Raw(), 60);
        for (int i = 0; i < schedule->GetNumberOfEntries(); ++i) {
          CZtAutoRef<ScheduleEntry> entry(schedule->GetEntry(i), 0);
          if (entry.Raw() != nullptr)
            entries->append(QStringLiteral("%1 %2")
                                .arg(entry->GetEntryNumber())
                                .arg(QString::fromStdString(entry->GetEntryGroup())));
        }
        std::string queryId;
        schedule->GetQueryId(queryId, nullptr);
        read = queryId.empty();
        query->SetNextEntry(schedule->GetNextEntry());
        query->SetQueryId(queryId.c_str());
      }
    }
  } catch (const CRkException&) {
    read = false;
  }
  if (service != nullptr) service->Release(-1);
  if (agent != nullptr) agent->Release(-1);
  cp->Release(-1);
  return read;
}

QStringList Matching(const QStringList& events, const char* prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(QLatin1String(prefix))) out.append(e);
  }
  return out;
}

// A simulated virtual alarm array of four inputs.
siminstall::PlannedDevice VirtualArray(const char* name) {
  siminstall::PlannedDevice device =
      guiagenttest::Planned(siminstall::PlannedDevice::Kind::VirtualAlarmArray, name);
  device.alarmInputs = 4;
  return device;
}

class AdminRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The loader reads one library map per process: the road's (the working directory's), which
    // names the hardware stand-in besides the types libraries.
    s_mapRead = ReadRoadMap();
    s_ready =
        Road::Start({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array"),
                     guiagenttest::Planned(siminstall::PlannedDevice::Kind::Recorder, "Recorder"),
                     guiagenttest::Planned(siminstall::PlannedDevice::Kind::Recorder, "Second recorder"),
                     VirtualArray("Combined A"), VirtualArray("Combined B"),
                     guiagenttest::Planned(siminstall::PlannedDevice::Kind::Encoder, "Console encoder")},
                    &error);
    s_error = s_mapRead ? error : std::string("the road's library map was not read");
    if (s_ready) s_ready = s_mapRead && Prepare(&s_error);
  }
  static void TearDownTestSuite() {
    if (s_dm != nullptr) s_dm->Release(-1);
    s_dm = nullptr;
    Road::Stop();
    delete s_control;
    s_control = nullptr;
  }

  // The test's neighbours, the forms in the console's views folder, the control socket and the
  // log reader: a user whose only role holds a permission on a token set of the system log's right.
  static bool Prepare(std::string* error) {
    if (!CFactory::Instance()->InitializeFrom(
            QString::fromStdString(BuildPath("AdminRoadDevice/Private/GuiCatalogue.xml")))) {
      *error = "no catalogue with the neighbours";
      return false;
    }
    const QDir forms(QString::fromStdString(BuildPath("AdminViewDevice/Packages/Views/LMX")));
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const QString& form : forms.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
      QFile::copy(forms.filePath(form), QStringLiteral("Packages/Views/LMX/") + form);
    }
    s_control = new zttest::TempDir("adminctl");
    const std::string dir = s_control->Path("ctl");
    ::mkdir(dir.c_str(), 0700);
    s_socket = dir + "/socket";
    QLibrary module(QString::fromStdString(BuildPath("lib/GuiEngineTestControl.so")));
    auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
    if (start == nullptr || start(s_socket.c_str()) != 1) {
      *error = "no control socket";
      return false;
    }
    s_dm = AsDm(CFactory::Instance()->GetPlugin("DMAbstract"));
    if (s_dm == nullptr) {
      *error = "no \"DMAbstract\"";
      return false;
    }
    int tokenId = 0;
    int setId = 0;
    int roleId = 0;
    int permId = 0;
    DMD_ATTR_EXPR always;
    if (!s_dm->CreatePermToken(QString::fromLatin1(kSysLogToken), &tokenId) ||
        !s_dm->CreatePermTokenSet(QStringLiteral("Log reading"), &setId) || !AddToSet(setId, tokenId) ||
        !s_dm->CreateRole(QStringLiteral("Log readers"), 20, &roleId) ||
        !s_dm->DefineTokenSetPermission(roleId, setId, 20, &always, &permId) ||
        !s_dm->CreateUser(QString::fromLatin1(kLogger), kTextPassword, QString::fromLatin1(kLoggerPassword),
                          kOperatorsRole, &s_loggerId) ||
        !s_dm->RoleUserAdd(roleId, s_loggerId)) {
      *error = "the log reader could not be made";
      return false;
    }
    s_logRole = roleId;
    return true;
  }

  // The user-and-role service defines token sets but not what they hold: that is the
  // installation's seed, written here into the system manager's store as its seeding writes it.
  static bool AddToSet(int setId, int tokenId) {
    sqlite3* db = nullptr;
    const std::string path = Road::Installation()->Sm().Dir("Private/SystemManager.db");
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db, 10000);
      const std::string sql =
          "INSERT INTO token_set_members(set_id, token_id) VALUES(" + std::to_string(setId) + ", " +
          std::to_string(tokenId) +
          ");"
          "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
          " DO UPDATE SET value = CAST(value AS INTEGER) + 1;";
      ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
  }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_admin = AsAdmin(m_plugin);
    ASSERT_TRUE(LogOn(Road::Installation()->AdminUser(), Road::Installation()->AdminPassword()));
    TakeEvents();
  }
  void TearDown() override {
    if (m_admin != nullptr) m_admin->ExitMainWindow(nullptr);
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
    LogOn(Road::Installation()->AdminUser(), Road::Installation()->AdminPassword());
  }

  static bool LogOn(const std::string& user, const std::string& password) {
    CDataStore::Instance()->Logout();
    return CDataStore::Instance()->LogonUser(QString::fromStdString(user), QString::fromStdString(password));
  }
  // The administrator changes the log reader's roles through the system manager's service.
  static bool AsAdministrator(const std::function<bool()>& change) {
    return LogOn(Road::Installation()->AdminUser(), Road::Installation()->AdminPassword()) && change();
  }

  QStringList TakeEvents() {
    QStringList events = GuiTestHost::TakeEvents();
    if (m_admin != nullptr) events += m_admin->DialogObject()->TabRecord()->Take();
    return events;
  }
  QDialog* Dialog() { return qobject_cast<QDialog*>(m_admin->GetDlgPtr()); }
  QTabWidget* Tabs() { return qobject_cast<QTabWidget*>(m_admin->GetTabWidget()); }
  QPushButton* Button(const char* name) {
    return Dialog()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QStringList TabNames() {
    QStringList names;
    for (int i = 0; Tabs() != nullptr && i < Tabs()->count(); ++i)
      names.append(Tabs()->widget(i)->objectName());
    return names;
  }
  // The dialog shown, active, and the focus in the first page's edit field.
  void ShowWithFocus() {
    m_admin->ShowDlg();
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->activateWindow();
    // The offscreen platform activates a dialog shown again only when told, as a window manager would.
    if (!Until([&] { return Dialog()->isActiveWindow(); }, 2)) QApplication::setActiveWindow(Dialog());
    ASSERT_TRUE(Until([&] { return Dialog()->isActiveWindow(); }, 10));
    // A field the operator can type in: a page with sub-pages holds hidden ones too, and the
    // editors of spin boxes are their boxes' own.
    QLineEdit* edit = nullptr;
    for (QLineEdit* field : Tabs()->currentWidget()->findChildren<QLineEdit*>()) {
      if (edit == nullptr && field->isVisible() && field->isEnabled() &&
          !field->objectName().startsWith(QLatin1String("qt_")))
        edit = field;
    }
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(Until([&] { return QApplication::focusWidget() == edit; }, 10));
  }
  static std::vector<std::string> Control(const std::vector<std::string>& lines) {
    return GuiTestHost::AskControl(s_socket, lines);
  }
  // A console key, pressed and let go, through the control socket.
  static void Key(int key) {
    ASSERT_EQ(Control({"key " + std::to_string(key) + " 527"}), std::vector<std::string>{"ok"});
  }

  // Has the loader read the road's map: it knows the hardware manager's class there.
  static bool ReadRoadMap() {
    char* was = ::getcwd(nullptr, 0);
    const std::string home = was != nullptr ? was : "";
    std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    if (home.empty() || ::chdir(ZT_ADMIN_ROAD_MAP_DIR) != 0) return false;
    bool read = false;
    try {
      read = ZentorrLoader::GetLibraryName(CRkGuid("0575d0a4-ab83-4e62-b00c-d036811cafb1"), 0) == "SimHal.so";
    } catch (const CRkException&) {
      read = false;
    }
    return ::chdir(home.c_str()) == 0 && read;
  }

  static bool s_mapRead;
  static bool s_ready;
  static std::string s_error;
  static zttest::TempDir* s_control;
  static std::string s_socket;
  static IZtDeviceManagerSeam* s_dm;
  static int s_loggerId;
  static int s_logRole;
  IZtPlugin* m_plugin = nullptr;
  CAdminPlugin* m_admin = nullptr;
};

bool AdminRoadTest::s_mapRead = false;
bool AdminRoadTest::s_ready = false;
std::string AdminRoadTest::s_error;
zttest::TempDir* AdminRoadTest::s_control = nullptr;
std::string AdminRoadTest::s_socket;
IZtDeviceManagerSeam* AdminRoadTest::s_dm = nullptr;
int AdminRoadTest::s_loggerId = 0;
int AdminRoadTest::s_logRole = 0;

TEST_F(AdminRoadTest, TabsFollowTheSystemManagersRolesFromOneRunToTheNext) {
  const QStringList monitorAndLog = {QStringLiteral("DUIAdminMonitorDlg"), QStringLiteral("DVRSysLogDlg")};
  const QStringList everything = {QStringLiteral("DUIAdminSysDialog"), QStringLiteral("AdminCameraDlg"),
                                  QStringLiteral("AdminScheduleDlg"),  QStringLiteral("AdminAlarmDlg"),
                                  QStringLiteral("AdminRelayDlg"),     QStringLiteral("DUIAdminMonitorDlg"),
                                  QStringLiteral("DVRSysLogDlg"),      QStringLiteral("DVRScheduleDlg")};
  struct Run {
    const char* what;
    std::function<bool()> change;
    QStringList tabs;
    const char* monitor;
  };
  const Run runs[] = {
      {"the log reader's own role", [] { return true; }, monitorAndLog, "tab:monitor:readonly 1"},
      {"made an administrator", [] { return s_dm->RoleUserAdd(kAdministratorsRole, s_loggerId); }, everything,
       "tab:monitor:readonly 0"},
      {"an administrator no more", [] { return s_dm->RoleUserDelete(kAdministratorsRole, s_loggerId); },
       monitorAndLog, "tab:monitor:readonly 1"},
      {"without the log role", [] { return s_dm->RoleUserDelete(s_logRole, s_loggerId); },
       QStringList{QStringLiteral("DUIAdminMonitorDlg")}, "tab:monitor:readonly 1"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    ASSERT_TRUE(AsAdministrator(run.change));
    ASSERT_TRUE(LogOn(kLogger, kLoggerPassword));
    TakeEvents();
    m_admin->ShowDlg();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(TabNames(), run.tabs) << TabNames().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(TakeEvents().contains(QString::fromLatin1(run.monitor)));
    if (run.tabs == everything) {
      // The form of monitor 0's display type, as wide as it asks and as high as its tallest page
      // needs, at least as high as it asks.
      const QSize sizes[] = {QSize(800, 560), QSize(704, 460), QSize(704, 540)};
      const QSize form = sizes[m_admin->DialogObject()->Helper()->videoFormat()];
      EXPECT_EQ(Dialog()->width(), form.width());
      EXPECT_GE(Dialog()->height(), form.height());
      Dialog()->layout()->activate();
      EXPECT_GE(Tabs()->height(), Tabs()->minimumSizeHint().height());
      EXPECT_TRUE(
          Dialog()->grab().save(QString::fromStdString(BuildPath("AdminRoadDevice/admin-dialog.png"))));
      EXPECT_EQ(Control({"png"}).size(), 1u);
    }
    m_admin->DialogObject()->CancelButtonSlot();
    EXPECT_FALSE(Dialog()->isVisible());
  }
}

TEST_F(AdminRoadTest, ConsoleKeysActOnTheDialogAndTheLastReleaseUnloadsIt) {
  const QStringList lights = {QStringLiteral("hid:ApplyLightTemplate 11"),
                              QStringLiteral("hid:SetLightOn 1000031 0"),
                              QStringLiteral("hid:SetLightOn 1000030 6"),
                              QStringLiteral("hid:SetLightOn 1000032 2"),
                              QStringLiteral("hid:SetLightOn 1000033 1"),
                              QStringLiteral("hid:SetLightOn 2b 7"),
                              QStringLiteral("hid:SetLightOn 2d 7"),
                              QStringLiteral("hid:SetLightOn 1000005 7"),
                              QStringLiteral("hid:Apply")};
  ShowWithFocus();
  // Showing the dialog lights the keys, the Apply key dark while there is nothing to apply.
  QStringList shown = Matching(TakeEvents(), "hid:");
  ASSERT_GE(shown.size(), lights.size());
  EXPECT_EQ(shown.mid(shown.size() - lights.size()), lights);

  // F2 without anything to apply does nothing; with a change it saves the current page.
  Key(Qt::Key_F2);
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(Matching(TakeEvents(), "tab:").isEmpty());
  QPushButton* apply = Button("adminApplyBtn");
  apply->setEnabled(true);
  Key(Qt::Key_F2);
  EXPECT_TRUE(Until([&] { return !apply->isEnabled(); }, 10));
  EXPECT_TRUE(Matching(TakeEvents(), "tab:").contains(QStringLiteral("tab:sys:save")));

  // F1: the on-screen keyboard for the field last touched.
  Key(Qt::Key_F1);
  EXPECT_TRUE(Until([&] { return !Matching(GuiTestHost::TakeEvents(), "vkp:").isEmpty(); }, 10));

  // Ctrl+Tab and Ctrl+Shift+Tab, as the console keyboard sends them to the dialog.
  const int count = Tabs()->count();
  QCoreApplication::postEvent(Dialog(), new ZtExtendedKeyEvent(QEvent::KeyPress, Qt::Key_Backtab,
                                                               Qt::ControlModifier | Qt::ShiftModifier, 527));
  EXPECT_TRUE(Until([&] { return Tabs()->currentIndex() == count - 1; }, 10));
  QCoreApplication::postEvent(
      Dialog(), new ZtExtendedKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, 527));
  EXPECT_TRUE(Until([&] { return Tabs()->currentIndex() == 0; }, 10));

  // F3 is OK: the current page is saved and the dialog closes; F4 and Escape cancel.
  ShowWithFocus();
  apply->setEnabled(true);
  TakeEvents();
  Key(Qt::Key_F3);
  EXPECT_TRUE(Until([&] { return !Dialog()->isVisible(); }, 10));
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:sys:save")));
  for (int key : {Qt::Key_F4, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    ShowWithFocus();
    TakeEvents();
    Key(key);
    EXPECT_TRUE(Until([&] { return !Dialog()->isVisible(); }, 10));
    const QStringList events = TakeEvents();
    EXPECT_TRUE(events.contains(QStringLiteral("tab:DVRSysLogDlg:cancel")));
    EXPECT_FALSE(events.contains(QStringLiteral("tab:sys:save")));
  }

  // The tab bar holds the plug-in while the dialog lives; the console's exit closes the dialog. Then
  // the toolbar's release leaves the factory's reference, and the last release unloads the library
  // once the call has returned.
  auto registry = [] { return QString::fromStdString(Control({"factory"}).front()); };
  EXPECT_TRUE(registry().contains(QStringLiteral("AdminPlugin ViewService libAdminView.so")));
  m_admin->ExitMainWindow(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  IZtPlugin* plugin = m_plugin;
  m_plugin = nullptr;
  m_admin = nullptr;
  EXPECT_EQ(plugin->Release(-1), 1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminView.so"));
  EXPECT_EQ(plugin->Release(-1), 0);
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminView.so")) << "unloaded while its code ran";
  EXPECT_TRUE(WaitFor([] { return !GuiTestHost::IsMapped("libAdminView.so"); }, 30));
  EXPECT_FALSE(registry().contains(QStringLiteral("AdminPlugin")));
}

}  // namespace

// The schedule page against the installation's two recorders through the real recording-schedule
// agent: a schedule added, given entries through the date-time editor's menu, saved, changed, an
// entry deleted, reloaded (one row, its entry on both recorders), renamed in place, pasted into a
// new schedule and deleted; each step read back from a recorder's own service.
TEST_F(AdminRoadTest, SchedulesAreStoredOnTheRecorderAndReadBackFromIt) {
  QStringList recorders;
  for (std::size_t i = 0; i < Road::Installation()->Devices().size(); ++i) {
    if (Road::Installation()->Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::Recorder)
      recorders.append(QString::fromStdString(Road::Installation()->Devices()[i].udn));
  }
  ASSERT_EQ(recorders.size(), 2);
  const QString recorder = recorders.at(0);
  QStringList before;
  ASSERT_TRUE(StoredEntries(recorder, &before));
  QStringList secondBefore;
  ASSERT_TRUE(StoredEntries(recorders.at(1), &secondBefore));

  m_admin->ShowDlg();
  ASSERT_NE(Dialog(), nullptr);
  Tabs()->setCurrentIndex(static_cast<int>(TabNames().indexOf(QStringLiteral("AdminScheduleDlg"))));
  auto* page = Tabs()->currentWidget();
  ASSERT_EQ(page->objectName(), QStringLiteral("AdminScheduleDlg"));
  ASSERT_TRUE(Until(
      [&] { return page->findChild<QPushButton*>(QStringLiteral("addScheduleBtn"))->isEnabled(); }, 30));
  auto find = [page](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); };
  auto* list = qobject_cast<QTreeWidget*>(find("scheduleList"));
  auto* dateTimes = qobject_cast<QTreeWidget*>(find("assignedDTList"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(dateTimes, nullptr);
  CAdminPluginLin* dlg = m_admin->DialogObject();

  // Added through the name dialog.
  GuiTestHost::Soon([] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Road night"));
    dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  qobject_cast<QPushButton*>(find("addScheduleBtn"))->click();
  ASSERT_EQ(list->currentItem() != nullptr ? list->currentItem()->text(0) : QString(),
            QStringLiteral("Road night"));
  // The date-time editor's menu adds its fixed entry.
  auto addEntry = [&] {
    qobject_cast<QPushButton*>(find("addDTButton"))->click();
    auto* menu = page->findChild<ZtPopupMenu*>(QStringLiteral("BtnCM"));
    ASSERT_NE(menu, nullptr);
    menu->actions().at(0)->trigger();
    menu->hide();
  };
  addEntry();
  qobject_cast<QCheckBox*>(find("selectAllCamCB"))->setChecked(true);
  ASSERT_TRUE(Button("adminApplyBtn")->isEnabled());
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  QStringList stored;
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  ASSERT_EQ(stored.size(), before.size() + 1) << stored.join(QLatin1Char(';')).toStdString();
  const QString first = stored.last();
  EXPECT_TRUE(first.endsWith(QStringLiteral(" Road night"))) << first.toStdString();

  // A second entry: the first is changed in place, not stored again.
  addEntry();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  ASSERT_EQ(stored.size(), before.size() + 2) << stored.join(QLatin1Char(';')).toStdString();
  EXPECT_TRUE(stored.contains(first));
  QString second;
  for (const QString& e : stored) {
    if (!before.contains(e) && e != first) second = e;
  }

  // The first entry deleted through the editor's menu is deleted on the recorder.
  dateTimes->setCurrentItem(dateTimes->topLevelItem(0));
  qobject_cast<QPushButton*>(find("addDTButton"))->click();
  auto* menu = page->findChild<ZtPopupMenu*>(QStringLiteral("BtnCM"));
  ASSERT_NE(menu, nullptr);
  menu->actions().at(1)->trigger();
  menu->hide();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  ASSERT_EQ(stored.size(), before.size() + 1) << stored.join(QLatin1Char(';')).toStdString();
  EXPECT_FALSE(stored.contains(first));
  EXPECT_TRUE(stored.contains(second));
  EXPECT_EQ(dateTimes->topLevelItemCount(), 1);
  EXPECT_TRUE(
      Dialog()->grab().save(QString::fromStdString(BuildPath("AdminRoadDevice/admin-schedules.png"))));

  // Read again from the recorder, the schedule is one row with its one entry; deleted, it is gone.
  qobject_cast<QPushButton*>(find("loadScheduleBtn"))->click();
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == QStringLiteral("Road night")) row = list->topLevelItem(i);
  }
  ASSERT_NE(row, nullptr);
  list->setCurrentItem(row);
  ASSERT_EQ(dateTimes->topLevelItemCount(), 1);
  QStringList onSecond;
  ASSERT_TRUE(StoredEntries(recorders.at(1), &onSecond));
  EXPECT_EQ(onSecond.size(), secondBefore.size() + 1) << "stored on every recorder";
  auto* shown = dynamic_cast<CDTListViewItem*>(dateTimes->topLevelItem(0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetScheduleEntry()->GetNumNVREntries(), 2) << "one entry, a recorder entry per recorder";

  // Renamed in place: stored under the new name at once.
  row->setText(0, QStringLiteral("Road dusk"));
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  ASSERT_EQ(stored.size(), before.size() + 1);
  EXPECT_TRUE(stored.last().endsWith(QStringLiteral(" Road dusk"))) << stored.last().toStdString();
  EXPECT_EQ(qobject_cast<QLineEdit*>(find("scheduleNameEdit"))->text(), QStringLiteral("Road dusk"));
  // Copied and pasted into a new schedule, stored beside it.
  list->setCurrentItem(row);
  QContextMenuEvent click(QContextMenuEvent::Mouse, list->visualItemRect(row).center() + QPoint(0, 30),
                          list->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(list, &click);
  auto* listMenu = list->findChild<ZtPopupMenu*>(QStringLiteral("ScheduleListCM"));
  ASSERT_NE(listMenu, nullptr);
  listMenu->hide();
  emit listMenu->activated(6);
  emit listMenu->activated(8);
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  EXPECT_EQ(stored.size(), before.size() + 2) << stored.join(QLatin1Char(';')).toStdString();
  EXPECT_TRUE(stored.last().endsWith(QStringLiteral(" COPY_OF"))) << stored.last().toStdString();

  // Both deleted, the recorders hold what they held before.
  for (const char* name : {"COPY_OF", "Road dusk"}) {
    QTreeWidgetItem* doomed = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == QLatin1String(name)) doomed = list->topLevelItem(i);
    }
    ASSERT_NE(doomed, nullptr) << name;
    list->setCurrentItem(doomed);
    qobject_cast<QPushButton*>(find("deleteScheduleBtn"))->click();
  }
  ASSERT_TRUE(StoredEntries(recorder, &stored));
  EXPECT_EQ(stored, before);
  ASSERT_TRUE(StoredEntries(recorders.at(1), &onSecond));
  EXPECT_EQ(onSecond, secondBefore);
  m_admin->DialogObject()->CancelButtonSlot();
}

// The installation's virtual alarm arrays reach the console's device list as the engine's virtual
// alarm array objects.
TEST_F(AdminRoadTest, VirtualAlarmArraysAreListedAsTheEnginesVirtualArrays) {
  int arrays = 0;
  for (std::size_t i = 0; i < Road::Installation()->Devices().size(); ++i) {
    if (Road::Installation()->Devices()[i].plan.kind != siminstall::PlannedDevice::Kind::VirtualAlarmArray)
      continue;
    COnlineDeviceObj* device = Road::Device(i);
    ASSERT_NE(device, nullptr) << Road::Installation()->Devices()[i].plan.name;
    EXPECT_EQ(CDataStore::Instance()->GetDeviceObjClassName(device), QStringLiteral("COnlineVAADeviceObj"));
    EXPECT_EQ(device->GetDeviceType(), QStringLiteral("urn:schemas-varno-com:device:VirtualAlarmArray"));
    ++arrays;
  }
  EXPECT_EQ(arrays, 2);
}

namespace {

// The top-level texts of a tree.
QStringList RowTexts(QTreeWidget* tree) {
  QStringList rows;
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i)
    rows.append(tree->topLevelItem(i)->text(0));
  return rows;
}

// The virtual-event page installed on a tab widget of the test's, as the dialog installs none: an
// event made with three members through the real virtual-event agent, stored on an array, renamed,
// its array going offline and online, and deleted.
TEST_F(AdminRoadTest, VirtualEventsAreStoredOnTheVirtualArraysAndFollowThem) {
  std::vector<COnlineDeviceObj*> arrays;
  for (std::size_t i = 0; i < Road::Installation()->Devices().size(); ++i) {
    if (Road::Installation()->Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::VirtualAlarmArray)
      arrays.push_back(Road::Device(i));
  }
  ASSERT_EQ(arrays.size(), 2u);
  // The alarm array's inputs as the device manager would answer them: four, unnamed.
  for (std::size_t i = 0; i < Road::Installation()->Devices().size(); ++i) {
    if (Road::Installation()->Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::AlarmArray)
      Road::Device(i)->SetAlarmObjects(QList<std::shared_ptr<COnlineDeviceObj>>(4));
  }
  // The console's own labels, as an operator sees them.
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  QTabWidget tabs;
  QPushButton apply;
  CAdminVirtualZtTab tab;
  QWidget* page = tab.InitVirtualZtTab(&tabs, &apply);
  ASSERT_NE(page, nullptr);
  tabs.resize(900, 600);
  tabs.show();
  ASSERT_TRUE(Until([&] { return tab.IsInitialised(); }, 30));
  EXPECT_EQ(tab.NumVAAFound(), 2);
  auto find = [page](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); };
  auto* list = qobject_cast<QTreeWidget*>(find("veListView"));
  auto* available = qobject_cast<QTreeWidget*>(find("alarmVEListView"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(available, nullptr);
  ASSERT_TRUE(qobject_cast<QPushButton*>(find("addVEButton"))->isEnabled());
  const QStringList before = RowTexts(list);

  GuiTestHost::Soon([] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Road combined"));
    dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  qobject_cast<QPushButton*>(find("addVEButton"))->click();
  ASSERT_NE(tab.CurrentItem(), nullptr);
  EXPECT_EQ(tab.CurrentItem()->GetVirtualZtName(), QStringLiteral("Road combined"));
  EXPECT_TRUE(apply.isEnabled()) << "a new event must still be saved";
  int chosen = 0;
  for (QTreeWidgetItemIterator it(available, QTreeWidgetItemIterator::NoChildren);
       *it != nullptr && chosen < 3; ++it) {
    if ((*it)->parent() == nullptr) continue;
    (*it)->setSelected(true);
    ++chosen;
  }
  ASSERT_EQ(chosen, 3) << "three alarm sources offered";
  qobject_cast<QPushButton*>(find("addAlarmVEButton"))->click();
  EXPECT_EQ(qobject_cast<QLabel*>(find("totalEvents"))->text(), QStringLiteral("3"));
  ASSERT_TRUE(tab.SaveVirtualZtProperties());
  CVirtualZtItem* saved = tab.CurrentItem();
  ASSERT_NE(saved, nullptr);
  const QString parent = saved->GetParentUID();
  const int index = saved->GetAlarmArrayIndex();
  ASSERT_FALSE(parent.isEmpty());
  ASSERT_GE(index, 0);
  EXPECT_FALSE(apply.isEnabled());
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Virtual Events"));
  available->expandAll();
  qobject_cast<QTreeWidget*>(find("newAlarmVEListView"))->expandAll();
  EXPECT_TRUE(
      tabs.grab().save(QString::fromStdString(BuildPath("AdminRoadDevice/admin-virtual-events.png"))));

  // Read back from the arrays: one event more, its three members, the name on its array's input.
  qobject_cast<QPushButton*>(find("loadVEButton"))->click();
  EXPECT_EQ(RowTexts(list).size(), before.size() + 1);
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == QStringLiteral("Road combined")) row = list->topLevelItem(i);
  }
  ASSERT_NE(row, nullptr);
  list->setCurrentItem(row);
  ASSERT_NE(tab.CurrentItem(), nullptr);
  EXPECT_EQ(tab.CurrentItem()->NumAlarmEntry(), 3);
  COnlineVAADeviceObj* holder = nullptr;
  for (COnlineDeviceObj* a : arrays) {
    if (a->GetUDN() == parent) holder = dynamic_cast<COnlineVAADeviceObj*>(a);
  }
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetNameList().value(index), QStringLiteral("Road combined"));

  // Renamed in place: stored at once.
  row->setText(0, QStringLiteral("Road renamed"));
  qobject_cast<QPushButton*>(find("loadVEButton"))->click();
  EXPECT_TRUE(RowTexts(list).contains(QStringLiteral("Road renamed")))
      << RowTexts(list).join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(holder->GetNameList().value(index), QStringLiteral("Road renamed"));

  // A refresh of the other array keeps unsaved edits of the shown event applicable; a refresh of
  // its own array replaces its fields and turns Apply off; a local change refreshes nothing.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == QStringLiteral("Road renamed"))
      list->setCurrentItem(list->topLevelItem(i));
  }
  ASSERT_NE(tab.CurrentItem(), nullptr);
  COnlineDeviceObj* other = arrays.at(0) == holder ? arrays.at(1) : arrays.at(0);
  qobject_cast<QTextEdit*>(find("eventgroupDesTextEdit"))->setPlainText(QStringLiteral("edited"));
  ASSERT_TRUE(apply.isEnabled());
  tab.DeviceModified(holder, MODIFIED_LOCALLY);
  tab.DeviceModified(other, MODIFIED_DM);
  // The refresh posts its end: a second turn handles it.
  GuiTestHost::RunPostedEvents();
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(apply.isEnabled()) << "the shown event was not refreshed";
  tab.DeviceModified(holder, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(apply.isEnabled()) << "the shown event was refreshed from its array";
  EXPECT_TRUE(qobject_cast<QTextEdit*>(find("eventgroupDesTextEdit"))->toPlainText().isEmpty());

  // The holding array offline, then online again: its rows go and come back.
  tab.DeviceOffline(holder, false);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(RowTexts(list).contains(QStringLiteral("Road renamed")));
  EXPECT_EQ(tab.NumVAAFound(), 1);
  tab.DeviceOnline(holder);
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(RowTexts(list).contains(QStringLiteral("Road renamed")));
  EXPECT_EQ(tab.NumVAAFound(), 2);
  tab.DeviceOnline(holder);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(RowTexts(list).count(QStringLiteral("Road renamed")), 1) << "a repeated notice replaces the rows";

  // Deleted through the agent: its input is free again.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == QStringLiteral("Road renamed"))
      list->setCurrentItem(list->topLevelItem(i));
  }
  qobject_cast<QPushButton*>(find("deleteVEButton"))->click();
  EXPECT_FALSE(RowTexts(list).contains(QStringLiteral("Road renamed")));
  qobject_cast<QPushButton*>(find("loadVEButton"))->click();
  EXPECT_EQ(RowTexts(list), before);
  EXPECT_TRUE(holder->GetNameList().value(index).isEmpty());
  CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
}

// The system configuration page against the system manager: its keys are loaded from it and
// written back in their text forms; an operator without the right to change them is refused by the
// system manager, and the page says so and keeps the change to be saved.
TEST_F(AdminRoadTest, TheSystemPageStoresItsKeysWithTheSystemManager) {
  CUtility::SetDMIsAvailable();
  ASSERT_TRUE(CUtility::DMIsAvailable());
  ASSERT_TRUE(s_dm->SetSYSCfg(QStringLiteral("SYS_CFG_UPnPRenewal"), QStringLiteral("7200")));
  QTabWidget tabs;
  QPushButton apply;
  CAdminSysConfigTab tab;
  ASSERT_NE(tab.InitSysConfigTab(&tabs, &apply), nullptr);
  auto* renewal = tab.Page()->findChild<QSpinBox*>(QStringLiteral("renewInterval"));
  ASSERT_NE(renewal, nullptr);
  EXPECT_EQ(renewal->value(), 7200);
  renewal->setValue(1800);
  tab.Page()->findChild<QLineEdit*>(QStringLiteral("NTPConfigIP"))->setText(QStringLiteral("10.0.0.7"));
  tab.Page()->findChild<QLineEdit*>(QStringLiteral("SMTPConfigIP"))->setText(QStringLiteral("10.0.0.8"));
  ASSERT_TRUE(tab.SaveSysConfigProperties()) << tab.FailedKeys().join(QLatin1Char(' ')).toStdString();
  const auto key = [](const char* name) {
    QString value;
    s_dm->GetSYSCfg(QLatin1String(name), &value);
    return value;
  };
  EXPECT_EQ(key("SYS_CFG_UPnPRenewal"), QStringLiteral("1800"));
  EXPECT_EQ(key("SYS_CFG_NtpAddr"), QStringLiteral("10.0.0.7"));
  EXPECT_EQ(key("SYS_CFG_SmtpAddr"), QStringLiteral("10.0.0.8"));
  EXPECT_EQ(key("SYS_CFG_SecMode"), QStringLiteral("3"));
  EXPECT_EQ(key("SYS_CFG_VidCfg"), QStringLiteral("LOW"));

  ASSERT_TRUE(LogOn(kLogger, kLoggerPassword));
  renewal->setValue(3600);
  tab.ConfigModified();
  EXPECT_FALSE(tab.SaveSysConfigProperties());
  EXPECT_TRUE(tab.FailedKeys().contains(QStringLiteral("SYS_CFG_UPnPRenewal")));
  EXPECT_TRUE(apply.isEnabled());
  ASSERT_TRUE(LogOn(Road::Installation()->AdminUser(), Road::Installation()->AdminPassword()));
  EXPECT_EQ(key("SYS_CFG_UPnPRenewal"), QStringLiteral("1800"));
}

// The console system tab against the system manager and the hardware stand-in: the page shows the
// system manager's site name and zones, and Apply after a change of address, answered with a
// restart, leaves the addressing in the stand-in's state, the keys in the system manager and the
// wait box on the screen. A zone chosen by region on the page reaches the system manager, and as
// its offset is not the console's the recorders' schedules go through the recording-schedule agent.
TEST_F(AdminRoadTest, TheSystemPageSavesAddressingThroughTheSystemManager) {
  ASSERT_TRUE(s_dm->SetSYSCfg(QStringLiteral("SYS_CFG_SiteName"), QStringLiteral("Road site")));
  ASSERT_TRUE(s_dm->SetSYSCfg(QStringLiteral("SYS_CFG_TzId"), QString()));
  zttest::TempDir work("admin-road-system");
  const QString home = QDir::currentPath();
  m_admin->ShowDlg();
  ASSERT_NE(Dialog(), nullptr);
  QWidget* page = Tabs()->widget(0);
  ASSERT_EQ(page->objectName(), QStringLiteral("DUIAdminSysDialog"));
  auto edit = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
  auto box = [page](const char* name) { return page->findChild<QComboBox*>(QString::fromLatin1(name)); };
  EXPECT_EQ(edit("editSiteName")->text(), QStringLiteral("Road site"));
  // The zones come from the system manager, grouped by region; none is chosen.
  QComboBox* regions = box("comboTimeZone2");
  ASSERT_GT(regions->count(), 0) << "no zones from the system manager";
  EXPECT_EQ(regions->currentIndex(), -1);

  // Berlin by its region; the console's own offset is UTC's, an hour from Berlin's.
  CDataStore* store = CDataStore::Instance();
  const int savedBias = store->GetBias();
  store->SetBias(0);
  const int europe = regions->findText(QStringLiteral("Europe"));
  ASSERT_GE(europe, 0);
  regions->setCurrentIndex(europe);
  emit regions->activated(europe);
  QComboBox* zones = box("comboTimeZone");
  const int berlin = zones->findText(QStringLiteral("Berlin"), Qt::MatchStartsWith);
  ASSERT_GE(berlin, 0) << "no Berlin among " << zones->count() << " zones of Europe";
  zones->setCurrentIndex(berlin);
  emit zones->activated(berlin);

  // From here the stand-in's state and the console's files live in the case's own directory.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(work.Path())));
  box("comboBoxNetAddressing")->setCurrentIndex(0);
  emit box("comboBoxNetAddressing")->activated(0);
  edit("editNetIPAddress")->setText(QStringLiteral("10.1.2.30"));
  edit("editSubnetMask")->setText(QStringLiteral("255.255.0.0"));
  edit("editDefaultGateway")->setText(QStringLiteral("10.1.0.1"));
  edit("editDNSServer")->setText(QStringLiteral("10.1.0.53"));
  edit("editSiteName")->setText(QStringLiteral("Road site 2"));
  TakeEvents();
  // The box answers its first button: the restart.
  EXPECT_TRUE(m_admin->DialogObject()->ApplyButtonSlot());
  const QStringList events = TakeEvents();
  QDir::setCurrent(home);
  EXPECT_TRUE(Matching(events, "lmxbox:textbox|-|").size() == 1)
      << events.join(QLatin1Char('\n')).toStdString();
  const QString state = [&] {
    QFile file(QString::fromStdString(work.Path("SimHalState.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  for (const char* line : {"net.protocol=static", "net.address=10.1.2.30", "net.mask=255.255.0.0",
                           "net.gateway=10.1.0.1", "dns.1=10.1.0.53"})
    EXPECT_TRUE(state.contains(QLatin1String(line))) << line << " in\n" << state.toStdString();
  QString value;
  ASSERT_TRUE(s_dm->GetSYSCfg(QStringLiteral("SYS_CFG_SiteName"), &value));
  EXPECT_EQ(value, QStringLiteral("Road site 2"));
  // The system manager keeps the zone by its coordinates.
  ASSERT_TRUE(s_dm->GetSYSCfg(QStringLiteral("SYS_CFG_TzId"), &value));
  EXPECT_EQ(value, QStringLiteral("+5230+01322"));
  EXPECT_TRUE(GuiTestHost::IsMapped("libRecordingScheduleGuiAgent.so"));
  store->SetBias(savedBias);
  m_admin->DialogObject()->CancelButtonSlot();
}

// A zone change moves the recorders' schedules through the real recording-schedule agent, which is
// made only when the zone's offset differs from the console's.
TEST_F(AdminRoadTest, AZoneOfAnotherOffsetReachesTheRecordingScheduleAgent) {
  zttest::TempDir work("admin-road-zone");
  const QString home = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(work.Path())));
  DvrAdminModel factory;
  std::unique_ptr<DvrSystemConfigModel> model(factory.GetSystemConfigModel());
  ASSERT_NE(model->HalManager(), nullptr) << "the road's library map names the hardware stand-in";
  model->Load();
  const QStringList names = model->GetTimeZoneNames();
  ASSERT_GE(names.size(), 2) << "the system manager lists its zones";
  // The offsets the labels show, in minutes west as the store keeps them.
  auto westOf = [](const QString& name) {
    const qsizetype at = name.lastIndexOf(QLatin1String("(GMT"));
    QString label = name.mid(at + 4).chopped(1).trimmed();
    const bool west = label.startsWith(QLatin1Char('-'));
    if (west) label = label.mid(1);
    const int minutes =
        label.section(QLatin1Char(':'), 0, 0).toInt() * 60 + label.section(QLatin1Char(':'), 1, 1).toInt();
    return west ? minutes : -minutes;
  };
  const QString& zone = names.first();
  CDataStore* store = CDataStore::Instance();
  const int savedBias = store->GetBias();
  // The same offset: no agent.
  store->SetBias(westOf(zone));
  model->TimeZone(QStringLiteral("-"));
  model->TimeZone(zone);
  ASSERT_TRUE(model->TimeChanged());
  EXPECT_FALSE(GuiTestHost::IsMapped("libRecordingScheduleGuiAgent.so"));
  model->AdjustRecordingSchedules();
  EXPECT_FALSE(GuiTestHost::IsMapped("libRecordingScheduleGuiAgent.so"))
      << "equal offsets need no conversion";
  // Another offset: the agent converts the recorders' schedules.
  store->SetBias(westOf(zone) + 60);
  model->AdjustRecordingSchedules();
  EXPECT_TRUE(GuiTestHost::IsMapped("libRecordingScheduleGuiAgent.so"));
  store->SetBias(savedBias);
  model.reset();
  QDir::setCurrent(home);
}

// The installation's encoder is listed as an encoder device object on the console's address; a
// serial setting chosen on the system page reaches the encoder at once, before any Apply.
TEST_F(AdminRoadTest, TheSerialPortOfTheConsolesEncoderIsSentAtOnce) {
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* encoder = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        ZtOnlineListLocker lock(store->GetDeviceListMutex());
        for (int i = 0; i < store->m_onlineDeviceList.count() && encoder == nullptr; ++i) {
          COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
          if (device != nullptr && device->GetClassName() == QLatin1String("COnlineEncoderDeviceObj"))
            encoder = device;
        }
        return encoder != nullptr;
      },
      30))
      << "no encoder device object";
  EXPECT_EQ(encoder->GetState(), ONLINE);
  m_admin->ShowDlg();
  ASSERT_NE(Dialog(), nullptr);
  QWidget* page = Tabs()->widget(0);
  ASSERT_EQ(page->objectName(), QStringLiteral("DUIAdminSysDialog"));
  auto* bps = page->findChild<QComboBox*>(QStringLiteral("bpsEditBox"));
  ASSERT_NE(bps, nullptr);
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  for (const char* rate : {"4800", "19200"}) {
    const int at = bps->findText(QString::fromLatin1(rate));
    ASSERT_GE(at, 0);
    bps->setCurrentIndex(at);
    emit bps->activated(at);
    RK_BOOL a1 = 0, a2 = 0, a3 = 0, configurable = 0;
    int baud = 0, dataBits = 0, parity = 0, stopBits = 0;
    IGuiEncoderCfgAg* agent = AsEncoderCfgAgent(plugin);
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->GetConfiguration(encoder, a1, a2, a3, configurable, baud, dataBits, parity, stopBits));
    EXPECT_EQ(QString::number(baud), QString::fromLatin1(rate)) << "the chosen rate is on the encoder";
  }
  plugin->Release(-1);
  m_admin->DialogObject()->CancelButtonSlot();
}

}  // namespace
