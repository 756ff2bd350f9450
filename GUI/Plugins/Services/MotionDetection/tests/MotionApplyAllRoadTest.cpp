// MotionApplyAllRoadTest.cpp: the motion tab's copy of its alarm attributes to every camera of this
// host, over the simulated installation: the console's own "DMAbstract" writes them to the system
// manager's registry, and a second operator whose role holds the motion right on some cameras only
// has the others skipped.
#include "GuiAgentRoad.h"
#include "SimInstallation.h"
#include "SrvMotionDevice.h"
#include "SrvMotionService.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DmdAttr.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;

constexpr int kTextPassword = 1;
constexpr const char* kSecondUser = "motionop";
constexpr const char* kSecondPassword = "Sesame-42";
constexpr const char* kWriteAttributesRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue";

IDMAbstract* AsDm(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

// The system manager's store, as the test reaches it beside the running program.
class SmStore {
 public:
  SmStore() {
    const std::string path = Road::Installation()->Sm().Dir("Private/SystemManager.db");
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
      return;
    }
    sqlite3_busy_timeout(m_db, 10000);
  }
  ~SmStore() { sqlite3_close(m_db); }
  SmStore(const SmStore&) = delete;
  SmStore& operator=(const SmStore&) = delete;

  // The user-and-role service defines token sets but not what they hold: that is the
  // installation's seed, written here as its seeding writes it.
  bool AddToSet(int setId, int tokenId) {
    const std::string sql =
        "INSERT INTO token_set_members(set_id, token_id) VALUES(" + std::to_string(setId) + ", " +
        std::to_string(tokenId) +
        ");"
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
        " DO UPDATE SET value = CAST(value AS INTEGER) + 1;";
    return m_db != nullptr && sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The registry's value of `name` for `udn`; "(none)" when it holds none.
  std::string Attribute(const QString& udn, const char* name) {
    std::string value = "(none)";
    sqlite3_stmt* statement = nullptr;
    if (m_db == nullptr ||
        sqlite3_prepare_v2(m_db, "SELECT value FROM attributes WHERE udn = ?1 AND name = ?2;", -1, &statement,
                           nullptr) != SQLITE_OK)
      return "(no store)";
    const QByteArray u = udn.toUtf8();
    sqlite3_bind_text(statement, 1, u.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* m_db = nullptr;
};

bool LogOn(const std::string& user, const std::string& password) {
  CDataStore::Instance()->Logout();
  return CDataStore::Instance()->LogonUser(QString::fromStdString(user), QString::fromStdString(password));
}
bool LogOnAdministrator() {
  return LogOn(Road::Installation()->AdminUser(), Road::Installation()->AdminPassword());
}

// The installation's cameras as the engine lists them, by name.
std::vector<COnlineCameraDeviceObj*> Cameras() {
  std::vector<COnlineCameraDeviceObj*> cameras;
  CDataStore* store = CDataStore::Instance();
  for (const QString& udn : store->GetDeviceUDNsOfType(store->GetDeviceTypeByKey(QStringLiteral("CAMERA")))) {
    COnlineDeviceObj* device = store->FindOnlineDevice(udn);
    if (device != nullptr && device->GetClassName() == QLatin1String("COnlineCameraDeviceObj"))
      cameras.push_back(static_cast<COnlineCameraDeviceObj*>(device));
  }
  std::sort(cameras.begin(), cameras.end(),
            [](const COnlineDeviceObj* a, const COnlineDeviceObj* b) { return a->GetName() < b->GetName(); });
  return cameras;
}

class MotionApplyAllRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A box the editor raises is answered as the operator's cancel.
    s_dir = new zttest::TempDir("motionroad");
    const std::string script = s_dir->Write("script", "answer LMXMessageBox Cancel\n");
    ::chmod(script.c_str(), 0600);                    // the engine reads only a script of the owner's alone
    ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    s_ready = Road::Start({}, &s_error);
    if (!s_ready) return;
    // The tab's form in the road's working directory, the console's texts.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QFile::copy(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Packages/Views/LMX/fDUIMotionDeviceTab.ui"),
                QStringLiteral("Packages/Views/LMX/fDUIMotionDeviceTab.ui"));
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Translations"));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    s_ready = Prepare(&s_error);
  }
  static void TearDownTestSuite() {
    Road::Stop();
    delete s_dir;
    s_dir = nullptr;
  }

  // The second operator: a role of its own that writes device attributes everywhere and holds the
  // motion rights on the first two cameras alone.
  static bool Prepare(std::string* error) {
    const std::vector<COnlineCameraDeviceObj*> cameras = Cameras();
    if (cameras.size() < 3) {
      *error = "fewer than three cameras listed";
      return false;
    }
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DMAbstract");
    if (plugin == nullptr) {
      *error = "no \"DMAbstract\"";
      return false;
    }
    IDMAbstract* dm = AsDm(plugin);
    SmStore store;
    int getId = 0;
    int setId = 0;
    int writeId = 0;
    int motionSet = 0;
    int writeSet = 0;
    int roleId = 0;
    int permId = 0;
    int userId = 0;
    DMD_ATTR_EXPR always;
    DMD_ATTR_EXPR granted;
    CDmdAttr first;
    CDmdAttr second;
    first.SetName("SYS_PERM_DeviceUdn");
    first.SetValue(cameras[0]->GetUdn().toStdString());
    second.SetName("SYS_PERM_DeviceUdn");
    second.SetValue(cameras[1]->GetUdn().toStdString());
    granted.Or(first, second);
    const bool made = dm->CreatePermToken(QLatin1String(CSrvMotionDevice::kGetEnabledRight), &getId) &&
                      dm->CreatePermToken(QLatin1String(CSrvMotionDevice::kSetEnabledRight), &setId) &&
                      dm->CreatePermToken(QLatin1String(kWriteAttributesRight), &writeId) &&
                      dm->CreatePermTokenSet(QStringLiteral("Motion editing"), &motionSet) &&
                      store.AddToSet(motionSet, getId) && store.AddToSet(motionSet, setId) &&
                      dm->CreatePermTokenSet(QStringLiteral("Attribute writing"), &writeSet) &&
                      store.AddToSet(writeSet, writeId) &&
                      dm->CreateRole(QStringLiteral("Motion operators"), 20, &roleId) &&
                      dm->DefineTokenSetPermission(roleId, motionSet, 20, &granted, &permId) &&
                      dm->DefineTokenSetPermission(roleId, writeSet, 20, &always, &permId) &&
                      dm->CreateUser(QLatin1String(kSecondUser), kTextPassword,
                                     QLatin1String(kSecondPassword), roleId, &userId);
    plugin->Release(-1);
    if (!made) *error = "the second operator could not be made";
    return made;
  }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_cameras = Cameras();
    ASSERT_GE(m_cameras.size(), 3u);
    // The installation's cameras offer no motion service; as a motion camera reports it, the
    // editor shows its tab.
    for (COnlineCameraDeviceObj* camera : m_cameras) {
      COnlineCameraDeviceObj::Config config = camera->GetConfig();
      config.motion = 1;
      camera->SetConfig(config);
    }
    m_tabs = new QTabWidget(&m_owner);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    m_service = CSrvMotionService::Instance();
  }
  void TearDown() override {
    if (m_service != nullptr) m_service->Release(-1);
    GuiTestHost::RunPostedEvents();
    LogOnAdministrator();
  }

  // The tab bound to `camera` as its read sequence completes, the alarm attributes set; its
  // "Apply to all cameras" button.
  QPushButton* Edit(COnlineCameraDeviceObj* camera, int severity, const QString& comment, const QTime& pre,
                    const QTime& post) {
    EXPECT_TRUE(m_service->AddTab(camera, m_tabs, &m_owner));
    CSrvMotionDevice* editor = m_service->Editor();
    // The sink's own look-up (the camera has no motion service) stays out of the statuses posted here.
    editor->Sink().Init(nullptr);
    GuiTestHost::RunPostedEvents();
    editor->Connect(camera);
    const auto report = [editor](unsigned status, unsigned a = 0, unsigned b = 0) {
      auto* event = new CMotionDeviceUpdateEvent(status, editor->BindingId());
      event->m_rows = a;
      event->m_columns = b;
      event->m_value = a;
      event->m_enabled = a != 0;
      QCoreApplication::postEvent(editor, event);
    };
    report(CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL, 30, 45);
    report(CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL, 7);
    report(CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL, 3);
    report(CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL);
    report(CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL, 1);
    GuiTestHost::RunPostedEvents();
    QWidget* tab = editor->MotionTab();
    EXPECT_NE(tab, nullptr);
    if (tab == nullptr) return nullptr;
    tab->findChild<QComboBox*>(QStringLiteral("alarmSeverityComboBox"))->setCurrentIndex(severity);
    tab->findChild<QTextEdit*>(QStringLiteral("infoTextEdit"))->setPlainText(comment);
    tab->findChild<QTimeEdit*>(QStringLiteral("preAlarmEdit"))->setTime(pre);
    tab->findChild<QTimeEdit*>(QStringLiteral("postAlarmEdit"))->setTime(post);
    return tab->findChild<QPushButton*>(QStringLiteral("ApplyToAllCamerasBtn"));
  }

  // Each camera's four attributes at the registry, as "severity|comment|pre|post".
  std::vector<std::string> Registry() {
    SmStore store;
    std::vector<std::string> rows;
    for (const COnlineCameraDeviceObj* camera : m_cameras) {
      rows.push_back(store.Attribute(camera->GetUdn(), "Alarm_Severity") + "|" +
                     store.Attribute(camera->GetUdn(), "Alarm_Comment") + "|" +
                     store.Attribute(camera->GetUdn(), "PreAlarm") + "|" +
                     store.Attribute(camera->GetUdn(), "PostAlarm"));
    }
    return rows;
  }

  static inline zttest::TempDir* s_dir = nullptr;
  static inline bool s_ready = false;
  static inline std::string s_error;
  std::vector<COnlineCameraDeviceObj*> m_cameras;
  QWidget m_owner;
  QTabWidget* m_tabs = nullptr;
  CSrvMotionService* m_service = nullptr;
};

TEST_F(MotionApplyAllRoadTest, TheAlarmAttributesReachEveryCameraTheOperatorMayChangeAndNoOther) {
  // The administrator: every camera of this host is written at the registry and in the engine.
  QPushButton* all =
      Edit(m_cameras[0], 2, QStringLiteral("Gate \u00fcberwacht"), QTime(0, 1, 30), QTime(0, 0, 45));
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(all->isEnabled());
  Road::TakeLogLines();
  all->click();
  const std::string first = "2|Gate \u00fcberwacht|90|45";
  EXPECT_EQ(Registry(), std::vector<std::string>(m_cameras.size(), first));
  for (const COnlineCameraDeviceObj* camera : m_cameras) {
    const COnlineCameraDeviceObj::MotionAttributes motion = camera->GetMotionAttributes();
    EXPECT_EQ(motion.preAlarmSeconds, 90) << camera->GetName().toStdString();
    EXPECT_EQ(motion.postAlarmSeconds, 45);
    EXPECT_EQ(motion.severity, 2);
  }
  EXPECT_TRUE(Road::TakeLogLines().filter(m_cameras.back()->GetName()).isEmpty());

  // The second operator holds the motion right on the first two cameras alone: the last keeps what
  // it had, and its refusal is logged with its name.
  m_service->Release(-1);
  m_service = nullptr;
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(LogOn(kSecondUser, kSecondPassword));
  ASSERT_FALSE(CDataStore::Instance()->CheckAccess(QLatin1String(CSrvMotionDevice::kSetEnabledRight),
                                                   QStringLiteral("SYS_PERM_DeviceUdn"),
                                                   m_cameras.back()->GetUdn()));
  m_service = CSrvMotionService::Instance();
  all = Edit(m_cameras[0], 1, QStringLiteral("Night"), QTime(0, 2, 0), QTime(0, 0, 10));
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(all->isEnabled()) << "the right is held for the tab's own camera";
  Road::TakeLogLines();
  all->click();
  std::vector<std::string> expected(m_cameras.size(), "1|Night|120|10");
  expected.back() = first;
  EXPECT_EQ(Registry(), expected);
  EXPECT_EQ(m_cameras.back()->GetMotionAttributes().preAlarmSeconds, 90);
  EXPECT_EQ(m_cameras.front()->GetMotionAttributes().preAlarmSeconds, 120);
  const QStringList lines = Road::TakeLogLines();
  EXPECT_EQ(lines.filter(m_cameras.back()->GetName()).size(), 1)
      << lines.join(QLatin1Char('\n')).toStdString();
  for (std::size_t i = 0; i + 1 < m_cameras.size(); ++i)
    EXPECT_TRUE(lines.filter(m_cameras[i]->GetName()).isEmpty()) << i;

  // On the camera it may not change the copy is not offered.
  m_service->Editor()->SetOnlineDeviceObj(m_cameras.back());
  EXPECT_FALSE(all->isEnabled());
}

}  // namespace
