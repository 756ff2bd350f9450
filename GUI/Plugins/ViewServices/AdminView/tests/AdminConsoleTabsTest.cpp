// AdminConsoleTabsTest.cpp: the console system tab, the spot-monitor model with its sequence file
// and the monitor tab, on their own forms against the models' device manager fixture (keys in
// memory), the hardware manager's stand-in and the administration's recording message box, whose
// answers come from this file's script. The spot client and the update manager are scripts that
// note how they were started.
#include "BaseConfigModel.h"
#include "DUIAdminSysTab.h"
#include "DvrMonitorModel.h"
#include "DvrSystemConfigModel.h"
#include "LMXAdminMonitorTab.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QValidator>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
// The message box's answers by the start of the box's text; others answer 0 (its default).
QMap<QString, int> g_boxAnswers;
// The tests script kFirst to accept a question (restart, log out, install) and kSecond to decline
// it. A box without a script entry gets 0, which is neither of the two.
constexpr int kFirst = 0x400;
constexpr int kSecond = 0x400000;
}  // namespace

// Exported under its plain C name. Only a question that starts with "box " is looked up; the text
// after those four characters is matched against the start, so "box ADMIN_REBOOT_MSG" finds the
// key "ADMIN_REBOOT_MSG". The map is walked in key order, so of two keys that both fit, the one
// sorted first gives the answer.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  if (!q.startsWith(QLatin1String("box "))) return 0;
  for (auto it = g_boxAnswers.cbegin(); it != g_boxAnswers.cend(); ++it) {
    if (q.mid(4).startsWith(it.key())) return it.value();
  }
  return 0;
}

namespace {

const char* const kSysCfgSet = "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
const char* const kMonitorWall = "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration";
// AddDevice compares these type constants by pointer, so a caller has to pass the constant itself;
// an equal text from elsewhere would end up as an encoder.
const char* const kCameraType = "urn:schemas-varno-com:device:Camera:1";
const char* const kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
const char* const kEncoderType = "urn:schemas-varno-com:device:Encoder:1";

// The fixture device manager's keys, read and written as the models do.
class Keys : public BaseConfigModel {
 public:
  void Set(const QString& key, const QString& value) { SetConfigurationValue(key, value); }
  QString Get(const QString& key) { return GetConfigurationValue(key); }
};

// Taking the events empties the host's log, so a call returns the boxes shown since the log was
// last taken. Events of other kinds taken along the way are dropped, so a test that needs them
// must read them before calling this.
QStringList Boxes() {
  QStringList boxes;
  for (const QString& event : GuiTestHost::TakeEvents()) {
    if (event.startsWith(QLatin1String("lmxbox:"))) boxes.append(event);
  }
  return boxes;
}

// A file that cannot be opened reads as an empty string, just like an empty one. The waiting
// helpers rely on this, since they poll for logs that a started script has yet to create.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces an earlier script of the same name. The file is closed before its permissions change,
// so the whole text is in place when a test starts it; the owner's execute bit is what lets it be
// started directly.
bool WriteScript(const QString& path, const QByteArray& body) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write("#!/bin/sh\n" + body);
  file.close();
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The ground the fixtures below stand on. Each test gets its own temporary directory with a
// sequence file and a client script, both announced through environment variables, and an "admin"
// who holds both rights. The data store, the environment and the current directory belong to the
// whole process, so TearDown puts back what a test changed there; the devices to remove are the
// ones AddDevice noted.
class ConsoleTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_ADMIN_DEVICE_TYPES)));
    CUtility::SetRunningFlag();
    keys = std::make_unique<Keys>();
    // The answers are global and would otherwise carry over from the test that ran before.
    g_boxAnswers.clear();
    // Remembered because the system tab's fixture changes the current directory. An empty value
    // tells TearDown that SetUp stopped before this point, as TearDown runs even after a skipped
    // or failed SetUp.
    m_home = QDir::currentPath();
    m_dir = QString::fromStdString(m_temp.Path());
    ASSERT_TRUE(
        WriteScript(m_dir + QStringLiteral("/client"), "echo \"$1\" >> \"$(dirname \"$0\")/client.log\"\n"));
    qputenv("SEQUENCE_PATH", (m_dir + QStringLiteral("/sequence.xml")).toLocal8Bit());
    qputenv("SEQUENCE_CLIENT", (m_dir + QStringLiteral("/client")).toLocal8Bit());
    LogOn({kSysCfgSet, kMonitorWall});
    // Throws away what the set-up and the logon reported, so a test sees its own events only.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (!m_home.isEmpty()) QDir::setCurrent(m_home);
    CDataStore* store = CDataStore::Instance();
    // The store outlives the test, so a device left in it would turn up in the camera and recorder
    // lists of later tests.
    for (const QString& udn : m_devices) store->RemoveDeviceFromList(udn);
    GuiTestHost::RunPostedEvents();
    store->Logout();
    qunsetenv("SEQUENCE_PATH");
    qunsetenv("SEQUENCE_CLIENT");
    qunsetenv("VARNO_UPDATE_MANAGER");
  }
  // Logs "admin" on holding `rights`, the system manager reachable.
  void LogOn(const std::vector<const char*>& rights) {
    CDataStore::Instance()->Logout();
    // Both rights are emptied first, then the wanted ones granted. That way a second logon within
    // a test can take a right away: LogOn({kSysCfgSet}) leaves the monitor wall right empty
    // although SetUp had granted it.
    for (const char* right : {kSysCfgSet, kMonitorWall})
      keys->Set(QStringLiteral("grant:admin ") + QString::fromLatin1(right), QString());
    for (const char* right : rights)
      keys->Set(QStringLiteral("grant:admin ") + QString::fromLatin1(right), QStringLiteral("1"));
    // Ends an offline state that a test may have set before, and has the availability worked out
    // again, ahead of the logon.
    keys->Set(QStringLiteral("offline"), QString());
    CUtility::SetDMIsAvailable();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
  }
  COnlineDeviceObj* AddDevice(const char* udn, const char* type, ZtStringMap attributes,
                              DEVICE_STATES state = ONLINE, const QString& host = QString()) {
    CDataStore* store = CDataStore::Instance();
    COnlineDeviceObj* device = nullptr;
    const QString id = QString::fromLatin1(udn);
    // A pointer comparison, not a text comparison; see the type constants above. Whatever is
    // neither camera nor recorder is made as an encoder.
    if (type == kCameraType) {
      device = COnlineCameraDeviceObj::CreateCameraDevice(id, QString(), attributes, {});
    } else if (type == kRecorderType) {
      device = COnlineNVRDeviceObj::CreateNVRDevice(id, QString(), attributes, {});
    } else {
      device = COnlineEncoderDeviceObj::CreateEncoderDevice(id, QString(), attributes, {});
    }
    device->SetDeviceType(QString::fromLatin1(type));
    device->SetState(state);
    // The host in this address is what makes a recorder local or remote for the system tab. Tests
    // that need a local device pass HostAddress(); the others get a fixed address.
    device->SetURLBase(
        QStringLiteral("http://%1:49152/").arg(host.isEmpty() ? QStringLiteral("192.0.2.9") : host));
    store->AddOnlineDevice(1, device);
    m_devices.append(id);
    return device;
  }
  // A camera on input `input` ("CameraNumber"), with more attributes.
  void AddCamera(const char* udn, const char* name, int input, ZtStringMap more = {}) {
    more.insert(QStringLiteral("friendlyName"), QString::fromLatin1(name));
    // Inputs count from 1 and the sequence file's channels from 0: a camera added on input 12 is
    // written as ChannelNumber 11.
    more.insert(QStringLiteral("CameraNumber"), QString::number(input));
    AddDevice(udn, kCameraType, more);
  }
  void WriteSequence(const QByteArray& text) {
    QFile file(m_dir + QStringLiteral("/sequence.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  QString Sequence() const { return ReadAll(m_dir + QStringLiteral("/sequence.xml")); }
  // The spot client's arguments once `count` starts were noted (bounded wait).
  QStringList ClientCalls(int count) const {
    const QString log = m_dir + QStringLiteral("/client.log");
    // The client runs as a process of its own, so its lines may come late. The wait ends once
    // enough lines are there or the time is up, and the result is not cut to `count`: a surplus
    // start that is already logged makes the comparison fail. The log grows through the whole
    // test, so later checks list the earlier calls too.
    GuiTestHost::WaitFor([&] { return ReadAll(log).count(QLatin1Char('\n')) >= count; }, 20);
    return ReadAll(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  static QString HostAddress() { return QString::fromStdString(CUtility::GetHostIpAddress()); }

  std::unique_ptr<Keys> keys;
  zttest::TempDir m_temp{"admin-console-tabs"};
  QString m_dir;
  QString m_home;
  QStringList m_devices;
};

// ---- The spot-monitor model and its sequence file.

using MonitorModelTest = ConsoleTabsTest;

TEST_F(MonitorModelTest, SequenceIsReadFromAnyChannelElementAndMatchedToSequenceableCameras) {
  AddCamera("uuid:c1", "Gate", 1);
  AddCamera("uuid:c2", "Yard", 2);
  AddCamera("uuid:ip", "Lobby", 3, {{QStringLiteral("CameraType"), QStringLiteral("IP")}});
  AddCamera("uuid:off", "Dock", 4, {{QStringLiteral("SYS_Disabled"), QStringLiteral("1")}});
  AddCamera("uuid:covert", "Safe", 5, {{QStringLiteral("CovertCamera"), QStringLiteral("true")}});
  // The device list holds some types without their version.
  CDataStore::Instance()
      ->FindOnlineDevice(QStringLiteral("uuid:c2"))
      ->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  // Traced with Gate on channel 0 and Yard on channel 1, the entries give Yard 7, Gate 2 (raised
  // from 1), nothing, Yard 2, nothing for channel 2 (the IP camera on input 3), nothing for
  // channel 4 (the covert one on input 5) and Gate 5 for "x". The element outside Channels adds
  // Gate 30.
  WriteSequence(
      "<SpotMonitor><Channels>"
      "<Channel ChannelNumber=\"1\" Seconds=\"7\"/>"
      "<Channel ChannelNumber=\"0\" Seconds=\"1\"/>"
      "<Channel/>"
      "<Channel ChannelNumber=\"1\"/>"
      "<Channel ChannelNumber=\"2\" Seconds=\"9\"/>"
      "<Channel ChannelNumber=\"4\" Seconds=\"9\"/>"
      "<Channel ChannelNumber=\"x\" Seconds=\"5\"/>"
      "</Channels><Elsewhere><Channel ChannelNumber=\"0\" Seconds=\"30\"/></Elsewhere></SpotMonitor>");
  DvrMonitorModel model;
  ASSERT_TRUE(model.Load());
  // The IP, disabled and covert cameras are in neither list; channels are inputs minus one.
  ASSERT_EQ(model.AllCameras()->size(), 2u);
  EXPECT_EQ(model.AllCameras()->at(0).name, QStringLiteral("Gate"));
  EXPECT_EQ(model.AllCameras()->at(1).channel, 1);
  EXPECT_EQ(model.AllCameras()->at(1).ordinal, 1);
  EXPECT_FALSE(model.AllCameras()->at(0).sequenced);
  // In file order; a channel twice gives two entries; fewer than 2 seconds (or none) become 2; the
  // channels of no listed camera and the element without attributes drop out; a channel that is not
  // a number reads 0.
  struct Entry {
    const char* udn;
    int seconds;
  };
  const std::vector<Entry> expected = {
      {"uuid:c2", 7}, {"uuid:c1", 2}, {"uuid:c2", 2}, {"uuid:c1", 5}, {"uuid:c1", 30}};
  // Has to stop the test on a difference, because the loop below indexes the model's list by the
  // length of the expected one.
  ASSERT_EQ(model.SpotMonitorCameras()->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(model.SpotMonitorCameras()->at(i).udn, QString::fromLatin1(expected[i].udn));
    EXPECT_EQ(model.SpotMonitorCameras()->at(i).dwellTime, expected[i].seconds);
    EXPECT_TRUE(model.SpotMonitorCameras()->at(i).sequenced);
  }
}

// A camera the registry numbers ("SYS_CameraNumber", as every camera of a system-manager
// installation) is on that input, as the camera object reads it; without a number it is on none.
TEST_F(MonitorModelTest, ACamerasChannelIsItsNumberAsTheCameraObjectReadsIt) {
  AddDevice("uuid:reg", kCameraType,
            {{QStringLiteral("friendlyName"), QStringLiteral("Gate")},
             {QStringLiteral("SYS_CameraNumber"), QStringLiteral("3")}});
  // Carries both numbers, to show which one counts: 5 from "SYS_CameraNumber" wins over 9 and
  // gives channel 4. The camera above has 3 and so channel 2, and the one below has no number and
  // gets -1.
  AddCamera("uuid:both", "Yard", 9, {{QStringLiteral("SYS_CameraNumber"), QStringLiteral("5")}});
  AddDevice("uuid:none", kCameraType, {{QStringLiteral("friendlyName"), QStringLiteral("Dock")}});
  WriteSequence(
      "<SpotMonitor><Channels><Channel ChannelNumber=\"2\" Seconds=\"4\"/></Channels></SpotMonitor>");
  DvrMonitorModel model;
  ASSERT_TRUE(model.Load());
  ASSERT_EQ(model.AllCameras()->size(), 3u);
  // Keyed by UDN, so the test does not depend on the order in which the model lists the cameras.
  std::map<QString, int> channels;
  for (const auto& camera : *model.AllCameras()) channels[camera.udn] = camera.channel;
  EXPECT_EQ(channels[QStringLiteral("uuid:reg")], 2);
  EXPECT_EQ(channels[QStringLiteral("uuid:both")], 4);
  EXPECT_EQ(channels[QStringLiteral("uuid:none")], -1);
  // The file names channel 2 alone, and only the camera numbered 3 is on it; the one without a
  // number must not slip in.
  ASSERT_EQ(model.SpotMonitorCameras()->size(), 1u);
  EXPECT_EQ(model.SpotMonitorCameras()->at(0).udn, QStringLiteral("uuid:reg"));
}

TEST_F(MonitorModelTest, SavingWritesTheExactFileAndTellsTheClientToReloadAfterClearingWhenNotInterleaved) {
  AddCamera("uuid:c1", "Gate", 1);
  AddCamera("uuid:c2", "Yard", 12);
  WriteSequence(
      "<SpotMonitor><Channels><Channel ChannelNumber=\"7\" Seconds=\"4\"/></Channels></SpotMonitor>");
  DvrMonitorModel model;
  ASSERT_TRUE(model.Load());
  EXPECT_TRUE(model.SpotMonitorCameras()->empty()) << "channel 7 matches no camera";
  // Deliberately the reverse of the camera list, so that the file shows play order and not input
  // order: Yard on input 12 comes first as channel 11, then Gate as channel 0.
  SpotMonitorVector sequence = {model.AllCameras()->at(1), model.AllCameras()->at(0)};
  sequence[0].dwellTime = 15;
  sequence[1].dwellTime = 2;
  model.SpotMonitorCameras(sequence);
  model.DwellTime(45);
  model.InterleaveVideoOnAlarm(false);
  ASSERT_TRUE(model.Save());
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n"
                                       "\t\t<Channel ChannelNumber=\"11\" Seconds=\"15\"></Channel>\n"
                                       "\t\t<Channel ChannelNumber=\"0\" Seconds=\"2\"></Channel>\n"
                                       "\t</Channels>\n</SpotMonitor>\n"));
  // The order matters as much as the calls: "clear-sub" has to be logged before "reload".
  EXPECT_EQ(ClientCalls(2), (QStringList{QStringLiteral("clear-sub"), QStringLiteral("reload")}));
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_DwellTime")), QStringLiteral("45"));
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_InterleaveAlarm")), QStringLiteral("0"));
  // The model reads back what it wrote.
  ASSERT_EQ(model.SpotMonitorCameras()->size(), 2u);
  EXPECT_EQ(model.SpotMonitorCameras()->at(0).udn, QStringLiteral("uuid:c2"));

  // Interleaving on: no clearing; an empty sequence still writes the file and reloads.
  model.SpotMonitorCameras(SpotMonitorVector{});
  model.InterleaveVideoOnAlarm(true);
  ASSERT_TRUE(model.Save());
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n\t</Channels>\n</SpotMonitor>\n"));
  // The first two lines stem from the save before. This save added a single "reload", so
  // interleaving suppressed the clearing.
  EXPECT_EQ(ClientCalls(3),
            (QStringList{QStringLiteral("clear-sub"), QStringLiteral("reload"), QStringLiteral("reload")}));
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_InterleaveAlarm")), QStringLiteral("1"));
}

TEST_F(MonitorModelTest, DwellTimeLoadsWithItsFloorAndDefaultAndNoCeiling) {
  WriteSequence("<SpotMonitor/>");
  // No value and a negative one fall back to 10, while 0 and 1 are raised to 2. From 2 upwards the
  // stored number is taken as it is, even a whole day of 86400 seconds.
  const std::vector<std::pair<QString, int>> cases = {{QString(), 10},
                                                      {QStringLiteral("-3"), 10},
                                                      {QStringLiteral("0"), 2},
                                                      {QStringLiteral("1"), 2},
                                                      {QStringLiteral("2"), 2},
                                                      {QStringLiteral("3"), 3},
                                                      {QStringLiteral("86400"), 86400}};
  for (const auto& [stored, loaded] : cases) {
    SCOPED_TRACE(stored.toStdString());
    keys->Set(QStringLiteral("SYS_CFG_DwellTime"), stored);
    // A new model for each case, so a value loaded for one case cannot pass for the result of the
    // next.
    DvrMonitorModel model;
    EXPECT_TRUE(model.Load()) << "a file without channels is an empty sequence";
    EXPECT_EQ(model.DwellTime(), loaded);
  }
}

TEST_F(MonitorModelTest, WithoutASequenceFileNothingIsListedAndSavingStartsNoClient) {
  AddCamera("uuid:c1", "Gate", 1);
  keys->Set(QStringLiteral("SYS_CFG_InterleaveAlarm"), QStringLiteral("1"));
  // Missing, then not well-formed: the load fails with both lists empty.
  for (const char* text : {static_cast<const char*>(nullptr), "<SpotMonitor><Channels>"}) {
    // The null pass writes nothing, so the file is missing; the second pass leaves one whose
    // elements are never closed.
    if (text != nullptr) WriteSequence(text);
    DvrMonitorModel model;
    EXPECT_FALSE(model.Load());
    EXPECT_TRUE(model.AllCameras()->empty());
    EXPECT_TRUE(model.SpotMonitorCameras()->empty());
    EXPECT_TRUE(model.InterleaveVideoOnAlarm()) << "the other values still load";
  }
  // No path: the values are stored, no file is written and no client is started.
  qunsetenv("SEQUENCE_PATH");
  // Removes the malformed file the loop left behind. Otherwise the check further down, that no
  // file exists, could not tell whether the save had written one.
  QFile::remove(m_dir + QStringLiteral("/sequence.xml"));
  DvrMonitorModel model;
  EXPECT_FALSE(model.Load());
  model.DwellTime(33);
  EXPECT_FALSE(model.Save());
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_DwellTime")), QStringLiteral("33"));
  EXPECT_FALSE(QFile::exists(m_dir + QStringLiteral("/sequence.xml")));
  // With the path back, a save starts the client twice: nothing was started before.
  qputenv("SEQUENCE_PATH", (m_dir + QStringLiteral("/sequence.xml")).toLocal8Bit());
  model.InterleaveVideoOnAlarm(false);
  // This is the model that loaded and failed to save while the variable was unset. That it saves
  // now shows that the path is looked up at the save and not kept from the load.
  EXPECT_TRUE(model.Save());
  EXPECT_EQ(ClientCalls(2), (QStringList{QStringLiteral("clear-sub"), QStringLiteral("reload")}));
}

TEST_F(MonitorModelTest, DisabledOrCovertOrVanishedCamerasLeaveTheSequenceAndTheRestIsRewritten) {
  AddCamera("uuid:c1", "Gate", 1);
  AddCamera("uuid:c2", "Yard", 2);
  AddCamera("uuid:c3", "Dock", 3);
  WriteSequence(
      "<SpotMonitor><Channels><Channel ChannelNumber=\"0\" Seconds=\"5\"/><Channel ChannelNumber=\"1\" "
      "Seconds=\"6\"/><Channel ChannelNumber=\"2\" Seconds=\"7\"/></Channels></SpotMonitor>");
  DvrMonitorModel model;
  ASSERT_TRUE(model.Load());
  ASSERT_EQ(model.SpotMonitorCameras()->size(), 3u);
  // All still there: the same file again, and a reload.
  const QString before = Sequence();
  // The entries stay as they are, but the text takes the writer's layout with tabs and closing
  // tags. The comparison is therefore with the written form and not with the compact text put
  // there above.
  model.RemoveDisabledCameras();
  EXPECT_EQ(ClientCalls(1), QStringList{QStringLiteral("reload")});
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n"
                                       "\t\t<Channel ChannelNumber=\"0\" Seconds=\"5\"></Channel>\n"
                                       "\t\t<Channel ChannelNumber=\"1\" Seconds=\"6\"></Channel>\n"
                                       "\t\t<Channel ChannelNumber=\"2\" Seconds=\"7\"></Channel>\n"
                                       "\t</Channels>\n</SpotMonitor>\n"));
  CDataStore* store = CDataStore::Instance();
  // Changes the live device objects and not the model, which must notice by itself. With the
  // camera on channel 0 disabled and the one on channel 2 covert, only channel 1 with its 6
  // seconds remains.
  store->FindOnlineDevice(QStringLiteral("uuid:c1"))
      ->SetAttributes({{QStringLiteral("SYS_Disabled"), QStringLiteral("1")}});
  store->FindOnlineDevice(QStringLiteral("uuid:c3"))
      ->SetAttributes({{QStringLiteral("CovertCamera"), QStringLiteral("1")}});
  model.RemoveDisabledCameras();
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n"
                                       "\t\t<Channel ChannelNumber=\"1\" Seconds=\"6\"></Channel>\n"
                                       "\t</Channels>\n</SpotMonitor>\n"));
  store->RemoveDeviceFromList(QStringLiteral("uuid:c2"));
  GuiTestHost::RunPostedEvents();
  model.RemoveDisabledCameras();
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n\t</Channels>\n</SpotMonitor>\n"));
  // Three calls, three starts: the client is told even when the last camera has gone and the file
  // is written empty.
  EXPECT_EQ(ClientCalls(3).size(), 3);
}

// ---- The monitor tab.

class MonitorTabTest : public ConsoleTabsTest {
 protected:
  void SetUp() override {
    ConsoleTabsTest::SetUp();
    // A skip or a fatal failure in the base's SetUp ends only that function. Without this check
    // the tab would be built with no application or on a half-made fixture.
    if (IsSkipped() || HasFatalFailure()) return;
    AddCamera("uuid:c1", "Gate", 1);
    AddCamera("uuid:c2", "Yard", 2);
    AddCamera("uuid:c3", "Dock", 3);
    keys->Set(QStringLiteral("SYS_CFG_DwellTime"), QStringLiteral("10"));
    // Yard's 10 seconds equal the default dwell time stored above and Gate's 20 do not. The tests
    // on the default and on the apply-to-all button depend on this difference.
    WriteSequence(
        "<SpotMonitor><Channels><Channel ChannelNumber=\"1\" Seconds=\"10\"/><Channel ChannelNumber=\"0\" "
        "Seconds=\"20\"/></Channels></SpotMonitor>");
    tabs = std::make_unique<QTabWidget>();
    apply = std::make_unique<QPushButton>();
    tab = std::make_unique<CLMXAdminMonitorTab>();
    ASSERT_NE(tab->InitializeTab(tabs.get(), apply.get()), nullptr);
    // Switched off after the load, so that finding it enabled later proves that an edit switched
    // it on.
    apply->setEnabled(false);
  }
  void TearDown() override {
    // The tab goes before the widget that holds its page, and both go before the base takes the
    // devices out of the store and logs the user out.
    tab.reset();
    tabs.reset();
    ConsoleTabsTest::TearDown();
  }
  template <class W>
  W* Child(const char* name) {
    // Searches below the tab widget by object name and class. A name the form does not have, or
    // one of another class, gives null, and the callers use the result directly, so the names here
    // must match the form.
    return tabs->findChild<W*>(QString::fromLatin1(name));
  }
  QTreeWidget* InSequence() { return Child<QTreeWidget>("listInSequence"); }
  QTreeWidget* NotInSequence() { return Child<QTreeWidget>("listNotInSequence"); }
  // The sequence's rows as "position name dwell".
  QStringList Rows() {
    QStringList rows;
    QTreeWidget* list = InSequence();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      // The cast relies on this list holding SequenceListItem rows only. The dwell time is read
      // from the entry behind the row, so "2 Gate 20" joins two shown texts with a value of the
      // model.
      auto* item = static_cast<LMXADMINMONITOR::SequenceListItem*>(list->topLevelItem(i));
      rows.append(item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') +
                  QString::number(item->camera()->dwellTime));
    }
    return rows;
  }
  void Select(QTreeWidget* list, int row) {
    // Cleared first so that exactly one row is selected, whatever an earlier step left behind.
    // `row` must exist, as the item is used without a check.
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
  }

  std::unique_ptr<QTabWidget> tabs;
  std::unique_ptr<QPushButton> apply;
  std::unique_ptr<CLMXAdminMonitorTab> tab;
};

TEST_F(MonitorTabTest, LoadShowsTheSequenceInPlayOrderAndEveryCameraThatMayJoinIt) {
  EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("DUIAdminMonitorDlg"));
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 10"), QStringLiteral("2 Gate 20")}));
  // All three cameras are listed although Gate and Yard already play. A camera may be in the
  // sequence more than once, so being in it does not take it off this list.
  ASSERT_EQ(NotInSequence()->topLevelItemCount(), 3);
  EXPECT_EQ(NotInSequence()->topLevelItem(0)->text(0), QStringLiteral("Gate"));
  EXPECT_EQ(Child<QSpinBox>("editDwellTime")->value(), 10);
  EXPECT_FALSE(tab->IsDirty());
  EXPECT_FALSE(apply->isEnabled());
  // Nothing selected: the per-camera dwell time is off and its caption empty.
  EXPECT_FALSE(Child<QSpinBox>("editCameraDwellTime")->isEnabled());
  EXPECT_TRUE(Child<QLabel>("labelCameraDwellTime")->text().isEmpty());
  EXPECT_TRUE(Child<QPushButton>("buttonApplyToAll")->isEnabled()) << "Gate's 20 is not the default";
}

TEST_F(MonitorTabTest, AddingMovingAndRemovingEntries) {
  // The same camera twice: two entries at the end with the default dwell time; it stays listed.
  // The cameras are listed by input: Gate, Yard, Dock.
  Select(NotInSequence(), 1);
  tab->ButtonAddToSequenceSlot();
  // No new selection is needed: the row added from keeps its selection, so the same camera is
  // appended again.
  tab->ButtonAddToSequenceSlot();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 10"), QStringLiteral("2 Gate 20"),
                                 QStringLiteral("3 Yard 10"), QStringLiteral("4 Yard 10")}));
  EXPECT_EQ(NotInSequence()->topLevelItemCount(), 3);
  EXPECT_TRUE(tab->IsDirty());
  EXPECT_TRUE(apply->isEnabled());

  // The first up and the last down change nothing; the middle ones swap places.
  Select(InSequence(), 0);
  tab->ButtonMoveUpSlot();
  Select(InSequence(), 3);
  tab->ButtonMoveDownSlot();
  EXPECT_EQ(Rows().first(), QStringLiteral("1 Yard 10"));
  // Row 1 is Gate with 20 seconds. Moving it down swaps it with the Yard entry in row 2; the dwell
  // times travel with their cameras, and the positions are numbered again from the top.
  Select(InSequence(), 1);
  tab->ButtonMoveDownSlot();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 10"), QStringLiteral("2 Yard 10"),
                                 QStringLiteral("3 Gate 20"), QStringLiteral("4 Yard 10")}));
  // The selected entry shows its dwell time and caption (the key, with no translation here).
  Select(InSequence(), 2);
  EXPECT_TRUE(Child<QSpinBox>("editCameraDwellTime")->isEnabled());
  EXPECT_EQ(Child<QSpinBox>("editCameraDwellTime")->value(), 20);
  EXPECT_EQ(Child<QLabel>("labelCameraDwellTime")->text(), QStringLiteral("ADMIN_SPOT_MON_CAM_DWELL"));

  // Removing renumbers; removing the last entry switches the per-camera dwell time off.
  tab->ButtonRemoveFromSequenceSlot();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 10"), QStringLiteral("2 Yard 10"),
                                 QStringLiteral("3 Yard 10")}));
  // The rows below slide up after each removal, so selecting row 0 three times empties the list.
  for (int left = 3; left > 0; --left) {
    Select(InSequence(), 0);
    tab->ButtonRemoveFromSequenceSlot();
  }
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_FALSE(Child<QSpinBox>("editCameraDwellTime")->isEnabled());
  EXPECT_TRUE(Child<QLabel>("labelCameraDwellTime")->text().isEmpty());
  GuiTestHost::RunPostedEvents();
}

TEST_F(MonitorTabTest, DefaultDwellChangeMovesOnlyTheEntriesThatFollowedIt) {
  EXPECT_TRUE(Child<QPushButton>("buttonApplyToAll")->isEnabled());
  // Yard has the old default of 10 and goes along to 15. Gate's 20 differs from it and is left
  // alone.
  Child<QSpinBox>("editDwellTime")->setValue(15);
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 15"), QStringLiteral("2 Gate 20")}));
  EXPECT_TRUE(Child<QPushButton>("buttonApplyToAll")->isEnabled());
  // Yard follows once more, from 15 to 20, and meets Gate's value. No entry now departs from the
  // default, which leaves the apply-to-all button nothing to do.
  Child<QSpinBox>("editDwellTime")->setValue(20);
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 20"), QStringLiteral("2 Gate 20")}));
  EXPECT_FALSE(Child<QPushButton>("buttonApplyToAll")->isEnabled()) << "no entry differs from 20";
  Select(InSequence(), 0);
  // Gives one entry a value of its own, 8, which brings the button back; the click then returns
  // that entry to the default of 20.
  Child<QSpinBox>("editCameraDwellTime")->setValue(8);
  EXPECT_TRUE(Child<QPushButton>("buttonApplyToAll")->isEnabled());
  Child<QPushButton>("buttonApplyToAll")->click();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1 Yard 20"), QStringLiteral("2 Gate 20")}));
  EXPECT_FALSE(Child<QPushButton>("buttonApplyToAll")->isEnabled());
}

TEST_F(MonitorTabTest, PlusAndMinusInEitherListAddAndRemove) {
  Select(NotInSequence(), 0);
  // The key adds the camera selected in the list of candidates, whichever of the two lists has it
  // pressed. Two presses take the sequence from 2 entries to 4, and handlePlus makes it 5.
  for (QTreeWidget* list : {NotInSequence(), InSequence()}) {
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_TRUE(tab->eventFilter(list, &plus));
  }
  EXPECT_EQ(Rows().size(), 4);
  EXPECT_TRUE(tab->handlePlus(nullptr));
  EXPECT_EQ(Rows().size(), 5);
  Select(InSequence(), 4);
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  // Sent to the candidate list on purpose: minus still removes the entry selected in the sequence.
  EXPECT_TRUE(tab->eventFilter(NotInSequence(), &minus));
  EXPECT_EQ(Rows().size(), 4);
  Select(InSequence(), 0);
  EXPECT_TRUE(tab->handleMinus(nullptr));
  EXPECT_EQ(Rows().size(), 3);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // A key the tab does not use must return false, so that the list itself can still handle it.
  EXPECT_FALSE(tab->eventFilter(InSequence(), &other));
  GuiTestHost::RunPostedEvents();
}

TEST_F(MonitorTabTest, ApplySavesOnlyAChangedPageInListOrder) {
  EXPECT_FALSE(tab->Save()) << "nothing changed";
  EXPECT_TRUE(Sequence().startsWith(QLatin1String("<SpotMonitor><Channels>"))) << "the file is left alone";
  // Gate moves from second to first place, so the file must name channel 0 before channel 1.
  Select(InSequence(), 1);
  tab->ButtonMoveUpSlot();
  // Marks the page changed directly, so the save below does not hang on the move having done so.
  tab->DirtySlot();
  Child<QCheckBox>("checkInterleaveVideoOnAlarm")->setChecked(true);
  ASSERT_TRUE(tab->Save());
  EXPECT_FALSE(tab->IsDirty());
  EXPECT_EQ(Sequence(), QStringLiteral("<SpotMonitor>\n\t<Channels>\n"
                                       "\t\t<Channel ChannelNumber=\"0\" Seconds=\"20\"></Channel>\n"
                                       "\t\t<Channel ChannelNumber=\"1\" Seconds=\"10\"></Channel>\n"
                                       "\t</Channels>\n</SpotMonitor>\n"));
  EXPECT_EQ(ClientCalls(1), QStringList{QStringLiteral("reload")}) << "interleaving on: no clearing";
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_InterleaveAlarm")), QStringLiteral("1"));
  // A model that cannot save (no file any more) makes the save fail.
  qunsetenv("SEQUENCE_PATH");
  // The save above cleared the mark, and a clean page returns false anyway. Without this line the
  // last check would pass without the model having been asked to save.
  tab->DirtySlot();
  EXPECT_FALSE(tab->Save());
}

TEST_F(MonitorTabTest, ReadOnlyDisablesTheGroupAndAMissingRightSevenControls) {
  tab->ReadOnly(true);
  EXPECT_TRUE(tab->ReadOnly());
  EXPECT_FALSE(Child<QGroupBox>("groupBoxSpotMonitor")->isEnabled());
  tab->ReadOnly(false);
  EXPECT_TRUE(Child<QGroupBox>("groupBoxSpotMonitor")->isEnabled());

  const char* const guarded[] = {"buttonAddToSequence", "buttonRemoveFromSequence",
                                 "editDwellTime",       "checkInterleaveVideoOnAlarm",
                                 "editCameraDwellTime", "buttonMoveUp",
                                 "buttonMoveDown"};
  // The fifth name, the per-camera dwell time, is let through because it is off as long as no
  // entry is selected. The comparison is with the array's own pointer, which the loop variable
  // copies.
  for (const char* name : guarded)
    EXPECT_TRUE(Child<QWidget>(name)->isEnabled() || name == guarded[4]) << name;
  LogOn({kSysCfgSet});
  // The rights are looked at when the page loads, so the new logon shows only after this call.
  tab->Load();
  for (const char* name : guarded) EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
  EXPECT_TRUE(Child<QWidget>("listInSequence")->isEnabled());
  EXPECT_TRUE(Child<QWidget>("listNotInSequence")->isEnabled());
  // A selected entry keeps its dwell time box off while moving is not allowed.
  Select(InSequence(), 0);
  EXPECT_FALSE(Child<QWidget>("editCameraDwellTime")->isEnabled());
}

// ---- The system tab.

class SysTabTest : public ConsoleTabsTest {
 protected:
  void SetUp() override {
    ConsoleTabsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The first field is the id that SYS_CFG_TzId refers to, here Paris, and the second the name.
    // Names are split at their first slash: two zones share the region Europe, while
    // "America/Argentina/Salta" becomes region America with the zone "Argentina/Salta". The keys
    // are set before Build, because the tab reads them when it is made and loaded.
    keys->Set(QStringLiteral("tz:1"), QStringLiteral("52N13E|Europe/Berlin|-60|60"));
    keys->Set(QStringLiteral("tz:2"), QStringLiteral("48N2E|Europe/Paris|-60|60"));
    keys->Set(QStringLiteral("tz:3"), QStringLiteral("24S65W|America/Argentina/Salta|180|0"));
    keys->Set(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("48N2E"));
    keys->Set(QStringLiteral("SYS_CFG_SiteName"), QStringLiteral("North gate"));
    Build();
  }
  void TearDown() override {
    tab.reset();
    tabs.reset();
    ConsoleTabsTest::TearDown();
  }
  // Builds the tab in the models' directory, then works in the test's own (the hardware stand-in's
  // state and the console's files live there).
  void Build() {
    // An earlier tab has to go before the assignment below deletes the tab widget that holds its
    // page.
    tab.reset();
    // Needed because tests call Build again while they work in their own directory.
    QDir::setCurrent(m_home);
    tabs = std::make_unique<QTabWidget>();
    apply = std::make_unique<QPushButton>();
    tab = std::make_unique<CDUIAdminSysTab>();
    ASSERT_TRUE(QDir::setCurrent(m_dir));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Packages/Views/LMX")));
    const QString form = QStringLiteral("Packages/Views/LMX/fDUIAdminSysTab.ui");
    // The form is looked up by a relative path, so the test's directory needs a copy. QFile::copy
    // refuses to overwrite, and without this check a second Build in the same test would fail.
    if (!QFile::exists(form)) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_ADMIN_MODEL_DIR "/") + form, form));
    }
    ASSERT_NE(tab->InitializeTab(tabs.get(), apply.get()), nullptr);
    apply->setEnabled(false);
    // Drops what building and loading reported, so Boxes() starts empty for the test.
    GuiTestHost::TakeEvents();
  }
  template <class W>
  W* Child(const char* name) {
    return tabs->findChild<W*>(QString::fromLatin1(name));
  }
  // The hardware stand-in's state file as key and value.
  static std::map<std::string, std::string> State() {
    std::map<std::string, std::string> values;
    // Relative, so it finds the file only after Build has changed the directory. A missing file
    // gives an empty map, and looking up an unknown key with [] then yields an empty string.
    QFile file(QStringLiteral("SimHalState.txt"));
    if (!file.open(QIODevice::ReadOnly)) return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // Splits at the first "=", so a value may contain more of them, and skips lines without a
      // key. When a key appears twice the later line wins.
      const qsizetype eq = line.indexOf('=');
      if (eq > 0) values[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return values;
  }
  // Puts the page's address edits on a static address the model does not hold.
  void EditNetwork(const char* address) {
    // Index 0 is static addressing and index 1 automatic. Only the static choice demands an
    // address, which the test of the refused save relies on.
    Child<QComboBox>("comboBoxNetAddressing")->setCurrentIndex(0);
    Child<QLineEdit>("editNetIPAddress")->setText(QString::fromLatin1(address));
    Child<QLineEdit>("editSubnetMask")->setText(QStringLiteral("255.255.255.000"));
    // Left empty on purpose: a saved static address must then serve as the gateway as well.
    Child<QLineEdit>("editDefaultGateway")->setText(QString());
    Child<QLineEdit>("editDNSServer")->setText(QStringLiteral("10.0.0.53"));
  }

  std::unique_ptr<QTabWidget> tabs;
  std::unique_ptr<QPushButton> apply;
  std::unique_ptr<CDUIAdminSysTab> tab;
};

TEST_F(SysTabTest, ThePageHasItsSubPagesWithoutVPNAndTheKeypadMapOfTheControls) {
  ASSERT_NE(tab->Model(), nullptr);
  EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("DUIAdminSysDialog"));
  EXPECT_EQ(tab->objectName(), QStringLiteral("DUIAdminSysDialog"));
  QStringList pages;
  auto* sub = Child<QTabWidget>("tabWidget14");
  for (int i = 0; i < sub->count(); ++i) pages.append(sub->widget(i)->objectName());
  EXPECT_EQ(pages, (QStringList{QStringLiteral("tabWidgetGeneral"), QStringLiteral("tabWidgetTime"),
                                QStringLiteral("tabWidgetNetwork"), QStringLiteral("tabWidgetDDNS"),
                                QStringLiteral("tabWidgetSerial"), QStringLiteral("tabWidgetDisplay")}));
  for (const QString& page : pages) EXPECT_TRUE(tabs->findChild<QWidget*>(page)->isEnabled());
  EXPECT_EQ(Child<QLineEdit>("editPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Child<QComboBox>("comboTimeZone")->maxVisibleItems(), 6);

  struct Cell {
    const char* name;
    int row, column, rowSpan, columnSpan;
  };
  // Each sub-page has its own block of ten rows: 1 to 4 general, 11 to 16 time, 21 to 29 network,
  // 31 to 35 DDNS, 41 to 44 serial and 51 to 55 display. The VPN controls keep their cells in row
  // 28, although there is no VPN page.
  const std::vector<Cell> expected = {{"tabWidget14", 0, 0, 1, 5},
                                      {"editSiteName", 1, 0, 1, 3},
                                      {"autoLoginCheckBox", 2, 0, 1, 1},
                                      {"userComboBox", 2, 1, 1, 1},
                                      {"autoLoginTimeout", 2, 2, 1, 1},
                                      {"comboVideoFormat", 3, 0, 1, 3},
                                      {"buttonUpdateSoftware", 4, 0, 1, 3},
                                      {"timeFormatBox", 11, 0, 1, 1},
                                      {"dateFormatBox", 12, 0, 1, 1},
                                      {"comboTimeZone2", 13, 0, 1, 1},
                                      {"comboTimeZone", 13, 1, 1, 1},
                                      {"dateEditSystemTime", 14, 0, 1, 1},
                                      {"dateEditSystemDate", 15, 0, 1, 1},
                                      {"editNTPConfigIP", 16, 0, 1, 1},
                                      {"comboBoxNetAddressing", 21, 0, 1, 1},
                                      {"editNetIPAddress", 22, 0, 1, 1},
                                      {"editSubnetMask", 23, 0, 1, 1},
                                      {"editDefaultGateway", 24, 0, 1, 1},
                                      {"bandwidthLimit", 25, 0, 1, 1},
                                      {"bandwidthSessions", 25, 1, 1, 1},
                                      {"editDNSServer", 26, 0, 1, 1},
                                      {"checkBoxEnableVPN", 28, 0, 1, 1},
                                      {"buttonResetVPNKey", 28, 1, 1, 1},
                                      {"checkBoxEnableSSH", 29, 0, 1, 1},
                                      {"checkBoxEnableDDNS", 31, 0, 1, 1},
                                      {"comboServices", 32, 0, 1, 1},
                                      {"buttonForceDDNSUpdate", 32, 1, 1, 1},
                                      {"editDDNS", 33, 0, 1, 1},
                                      {"editUser", 34, 0, 1, 1},
                                      {"editPassword", 35, 0, 1, 1},
                                      {"bpsEditBox", 41, 0, 1, 1},
                                      {"parityBox", 42, 0, 1, 1},
                                      {"dataBitsSBox", 43, 0, 1, 1},
                                      {"stopBitsSBox", 44, 0, 1, 1},
                                      {"outputFormatBox", 51, 0, 1, 1},
                                      {"overscanAdjustBox", 52, 0, 1, 1},
                                      {"cameraNameCBox", 53, 0, 1, 1},
                                      {"cameraNameBox", 53, 1, 1, 1},
                                      {"recordingStatusCBox", 54, 0, 1, 1},
                                      {"recordingStatusBox", 54, 1, 1, 1},
                                      {"dateTimeCBox", 55, 0, 1, 1},
                                      {"dateTimeBox", 55, 1, 1, 1}};
  const std::vector<ZtNav::Cell>& cells = tab->GetWidgetMap()->cells();
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    ASSERT_NE(cells[i].widget, nullptr);
    EXPECT_EQ(cells[i].widget->objectName(), QString::fromLatin1(expected[i].name));
    // A QRect takes x, y, width and height, so the column goes before the row and the column span
    // before the row span. "editSiteName" at row 1, column 0, spanning three columns, becomes
    // QRect(0, 1, 3, 1).
    EXPECT_EQ(cells[i].area,
              QRect(expected[i].column, expected[i].row, expected[i].columnSpan, expected[i].rowSpan));
  }
}

TEST_F(SysTabTest, OverlayNumbersAndStampLocations) {
  // NONE and TOP_LEFT share index 0, so the combo box alone cannot express "not shown". The check
  // box beside it carries that, as the last checks of this test show.
  EXPECT_EQ(CDUIAdminSysTab::StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::NONE), 0);
  EXPECT_EQ(CDUIAdminSysTab::StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::TOP_LEFT), 0);
  EXPECT_EQ(CDUIAdminSysTab::StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::BOTTOM_RIGHT), 3);
  for (int overlay : {-1, 0, 3, 5, 6})
    EXPECT_EQ(tab->ComboBoxIndexToStampLocation(overlay), MONITOR_CONFIGURATION::NONE);
  // Overlay 2 is the camera name. Its position counts only while its box is ticked: with index 3
  // unchanged, ticking gives BOTTOM_RIGHT and unticking gives NONE.
  Child<QComboBox>("cameraNameBox")->setCurrentIndex(3);
  Child<QCheckBox>("cameraNameCBox")->setChecked(true);
  EXPECT_EQ(tab->ComboBoxIndexToStampLocation(2), MONITOR_CONFIGURATION::BOTTOM_RIGHT);
  Child<QCheckBox>("cameraNameCBox")->setChecked(false);
  EXPECT_EQ(tab->ComboBoxIndexToStampLocation(2), MONITOR_CONFIGURATION::NONE);
}

TEST(SysTabValues, AddressesAreValidatedAndCleanedOctetByOctet) {
  GUI_APP_OR_SKIP();
  // Never given a form, so this also shows that the validator exists from construction on and that
  // the checks need no page.
  CDUIAdminSysTab tab;
  // Octets padded with zeros to three digits are accepted. 256 is out of range, and "0255" is
  // refused although its value is 255, so the number of digits counts too.
  const std::vector<std::pair<const char*, bool>> addresses = {
      {"10.001.002.003", true}, {"0.0.0.0", true},    {"255.255.255.255", true}, {"256.1.1.1", false},
      {"1.2.3", false},         {"1.2.3.4.5", false}, {"1.2.3.-4", false},       {"01.2.3.0255", false}};
  for (const auto& [text, acceptable] : addresses) {
    QString input = QString::fromLatin1(text);
    int pos = 0;
    // Only Acceptable counts as valid. An unfinished address, which a validator may report as
    // Intermediate while the user types, is expected to be false here.
    EXPECT_EQ(tab.IPAddressValidator()->validate(input, pos) == QValidator::Acceptable, acceptable) << text;
  }
  const std::vector<std::pair<const char*, const char*>> cleaned = {{"010.001.000.255", "10.1.0.255"},
                                                                    {"192.168.1", "192.168.1.0"},
                                                                    {"000.000.000.000", "0.0.0.0"},
                                                                    {"", ""},
                                                                    {"7", "7.0.0.0"},
                                                                    {"1.2.3.4.5", "1.2.3.4"}};
  for (const auto& [text, clean] : cleaned)
    EXPECT_EQ(CDUIAdminSysTab::CleanIPAddress(QString::fromLatin1(text)), QString::fromLatin1(clean)) << text;
  EXPECT_EQ(CDUIAdminSysTab::VPNKeyDisplay(QStringLiteral("abcdefghijkl")),
            QStringLiteral("abcd - efgh - ijkl"));
}

TEST_F(SysTabTest, TheTimeServerTakesAnAddressOrAHostName) {
  QLineEdit* edit = Child<QLineEdit>("editNTPConfigIP");
  ASSERT_NE(edit->validator(), nullptr);
  // Names may hold a hyphen inside ("time-1") but not in front, and neither a blank nor an
  // underscore.
  for (const auto& [text, acceptable] : std::vector<std::pair<const char*, bool>>{{"pool.ntp.org", true},
                                                                                  {"10.0.0.1", true},
                                                                                  {"time-1", true},
                                                                                  {"-bad.org", false},
                                                                                  {"a b", false},
                                                                                  {"host_name", false}}) {
    QString input = QString::fromLatin1(text);
    int pos = 0;
    EXPECT_EQ(edit->validator()->validate(input, pos) == QValidator::Acceptable, acceptable) << text;
  }
  // The address edits take the validator at the load; the DNS server's is there from the start.
  EXPECT_EQ(Child<QLineEdit>("editNetIPAddress")->validator(), tab->IPAddressValidator());
  EXPECT_EQ(Child<QLineEdit>("editDNSServer")->validator(), tab->IPAddressValidator());
}

TEST_F(SysTabTest, ZonesAreGroupedByRegionAndTheConfiguredOnePreselected) {
  auto* regions = Child<QComboBox>("comboTimeZone2");
  auto* zones = Child<QComboBox>("comboTimeZone");
  // Three zones in two regions. The regions are sorted by name, so America has index 0 although a
  // European zone was stored first.
  ASSERT_EQ(regions->count(), 2);
  EXPECT_EQ(regions->itemText(0), QStringLiteral("America"));
  EXPECT_EQ(regions->currentText(), QStringLiteral("Europe"));
  ASSERT_EQ(zones->count(), 2);
  // Only the start is compared, as the text in parentheses behind the name is not what this test
  // is about.
  EXPECT_TRUE(zones->itemText(0).startsWith(QLatin1String("Berlin ("))) << zones->itemText(0).toStdString();
  EXPECT_TRUE(zones->currentText().startsWith(QLatin1String("Paris (")))
      << zones->currentText().toStdString();
  // Another region: its first zone, as no zone there matches the configured one.
  regions->setCurrentIndex(0);
  // Called directly, so the zone list is refilled whether or not changing the index from code
  // triggers it.
  tab->TimeZoneRegionChanged();
  ASSERT_EQ(zones->count(), 1);
  EXPECT_TRUE(zones->currentText().startsWith(QLatin1String("Argentina/Salta (")))
      << zones->currentText().toStdString();
  // Saving the configured zone unchanged asks no restart.
  regions->setCurrentIndex(1);
  tab->TimeZoneRegionChanged();
  EXPECT_TRUE(zones->currentText().startsWith(QLatin1String("Paris (")));
  EXPECT_TRUE(tab->Save());
  // The model takes the zone as the page shows it, with the text in parentheses, joined to its
  // region by a slash.
  EXPECT_EQ(tab->Model()->TimeZone(), regions->currentText() + QLatin1Char('/') + zones->currentText());
  EXPECT_FALSE(tab->Model()->TimeChanged());
  // The map stays with the tab object: a later zone list shows only in a new tab.
  keys->Set(QStringLiteral("tz:4"), QStringLiteral("35N139E|Asia/Tokyo|-540|0"));
  tab->Load();
  EXPECT_EQ(regions->count(), 2);
}

TEST_F(SysTabTest, AnUnknownZoneSelectsNothingAndANameWithoutRegionIsSentWhole) {
  keys->Set(QStringLiteral("tz:4"), QStringLiteral("0N0E|UTC|0|0"));
  // No stored zone has this id, so no region is selected and the zone list stays empty.
  keys->Set(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("nowhere"));
  Build();
  auto* regions = Child<QComboBox>("comboTimeZone2");
  auto* zones = Child<QComboBox>("comboTimeZone");
  EXPECT_EQ(regions->count(), 3);
  EXPECT_EQ(regions->currentIndex(), -1);
  EXPECT_EQ(zones->count(), 0);
  EXPECT_TRUE(tab->Save());
  EXPECT_TRUE(Boxes().isEmpty()) << "no zone was chosen: no restart question";
  // The operator picks the region of the name without "/": its one zone, sent as the name.
  regions->setCurrentIndex(regions->findText(QStringLiteral("UTC"), Qt::MatchStartsWith));
  tab->TimeZoneRegionChanged();
  ASSERT_EQ(zones->count(), 1);
  EXPECT_EQ(zones->currentIndex(), 0);
  // Picking a zone on the page does not reach the model; that happens in the save that follows.
  EXPECT_EQ(tab->Model()->TimeZone(), QString());
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kFirst;
  EXPECT_TRUE(tab->Save());
  EXPECT_EQ(tab->Model()->TimeZone(), regions->currentText());
  // What is stored is the id from the first field of "tz:4" and not the name the page shows.
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_TzId")), QStringLiteral("0N0E"));
}

TEST_F(SysTabTest, LoadShowsTheModelsValuesAndTheOutputFormatMapping) {
  EXPECT_EQ(Child<QLineEdit>("editSiteName")->text(), QStringLiteral("North gate"));
  EXPECT_FALSE(tab->IsDirty());
  // The fixture main window's monitors are PAL (format 1): index 2.
  EXPECT_EQ(tab->Model()->Format(), 1);
  EXPECT_EQ(Child<QComboBox>("outputFormatBox")->currentIndex(), 2);
  // Index to format: 0 is VGA (2), 1 NTSC (0), 2 PAL (1); a logout that cannot end the console
  // leaves the model as saved.
  for (const auto& [index, format] : std::vector<std::pair<int, int>>{{0, 2}, {1, 0}}) {
    // Built again for each pass, so the index is changed on a freshly loaded page and not on what
    // the pass before left there.
    Build();
    g_boxAnswers[QStringLiteral("ADMIN_LOGOUT_MSG")] = kFirst;
    Child<QComboBox>("outputFormatBox")->setCurrentIndex(index);
    EXPECT_TRUE(tab->Save());
    EXPECT_EQ(tab->Model()->Format(), format) << index;
  }
}

TEST_F(SysTabTest, StaticAddressingWithoutAnAddressRefusesTheSave) {
  EditNetwork("");
  // A second edit on another sub-page, to show that a refused save stores nothing at all: the site
  // name below is still the old one.
  Child<QLineEdit>("editSiteName")->setText(QStringLiteral("South gate"));
  EXPECT_FALSE(tab->Save());
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.first(),
            QStringLiteral("lmxbox:0|-|ADMIN_SYSCONFIG_MSG|ADMIN_IPADDR_REQ|[][DLG_CANCEL][] 0 -1"));
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_SiteName")), QStringLiteral("North gate"));
  // Automatic addressing saves an empty address.
  Child<QComboBox>("comboBoxNetAddressing")->setCurrentIndex(1);
  // Declining the restart does not undo the save. It still returns true, and the site name is
  // stored.
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kSecond;
  EXPECT_TRUE(tab->Save());
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_SiteName")), QStringLiteral("South gate"));
}

TEST_F(SysTabTest, ANetworkChangeWithRestartReachesTheHardwareManagerAndShowsTheWaitBox) {
  // Padded as a user may leave it in the field; it must arrive at the hardware manager without the
  // leading zeros.
  EditNetwork("010.000.000.020");
  Child<QLineEdit>("editNTPConfigIP")->setText(QStringLiteral("pool.ntp.org"));
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kFirst;
  EXPECT_TRUE(tab->Save());
  // Only the restart question: the time server goes with the restart.
  const QStringList boxes = Boxes();
  // Two boxes, the question and the wait notice. A third, about the changed time server, would
  // mean that the restart had not covered it.
  ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(boxes[0],
            QStringLiteral("lmxbox:0|-|ADMIN_REBOOT_TITLE|ADMIN_REBOOT_MSG|[DLG_REBOOT][DLG_UNDO][] 0 -1"));
  EXPECT_EQ(boxes[1], QStringLiteral("lmxbox:textbox|-|DLG_REBOOT|DLG_WAIT_REBOOT|-1,-1,-1"));
  const std::map<std::string, std::string> state = State();
  // The map is const, so [] is not available, and at() throws on a missing key. The count test
  // turns a missing entry into a plain failed comparison.
  EXPECT_EQ(state.count("net.address") != 0 ? state.at("net.address") : std::string(), "10.0.0.20");
  EXPECT_EQ(state.count("net.gateway") != 0 ? state.at("net.gateway") : std::string(), "10.0.0.20")
      << "an empty gateway takes the address";
  EXPECT_EQ(Child<QLineEdit>("editDefaultGateway")->text(), QStringLiteral("10.0.0.20"));
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_NtpAddr")), QStringLiteral("pool.ntp.org"));
  EXPECT_FALSE(keys->Get(QStringLiteral("synced")).isEmpty()) << "the time went to the system manager";
}

TEST_F(SysTabTest, UndoingTheRestartKeepsWhatWasSavedAndReloads) {
  EditNetwork("10.0.0.21");
  Child<QLineEdit>("editSiteName")->setText(QStringLiteral("East gate"));
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kSecond;
  // Scripted in case the time server is asked about once the restart is declined, so that this is
  // declined as well.
  g_boxAnswers[QStringLiteral("ADMIN_TIMESERVER_CHANGE")] = kSecond;
  EXPECT_TRUE(tab->Save());
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_SiteName")), QStringLiteral("East gate"));
  // State() reads the file anew, and a missing key gives an empty string, so this also holds when
  // no address was ever written.
  EXPECT_NE(State()["net.address"], "10.0.0.21") << "the network is saved only with the restart";
  EXPECT_TRUE(keys->Get(QStringLiteral("synced")).isEmpty());
  EXPECT_FALSE(tab->IsDirty()) << "reloaded";
  for (const QString& box : Boxes())
    EXPECT_FALSE(box.contains(QLatin1String("textbox"))) << box.toStdString();
}

TEST_F(SysTabTest, AFailedNetworkSaveShowsWhatFailedInsteadOfTheWaitBox) {
  EditNetwork("10.0.0.22");
  QFile fault(QStringLiteral("SimHalState.txt"));
  ASSERT_TRUE(fault.open(QIODevice::Append));
  fault.write("fault.SetNetConfig=false\n");
  fault.close();
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kFirst;
  EXPECT_FALSE(tab->Save());
  const QStringList boxes = Boxes();
  // The restart was accepted, yet the second box reports the failure and takes the place of the
  // wait notice.
  ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(boxes[1],
            QStringLiteral("lmxbox:0|-|ADMIN_REBOOT_TITLE|ADMIN_NETWORK_SAVE_FAILED|[DLG_OK][][] 0 -1"));
}

TEST_F(SysTabTest, AFormatChangeAsksToLogOutAndEndsTheConsoleWithExitCodeTen) {
  QWidget main;
  main.show();
  // A local widget plays the main window, because ending the console hides it. It has to be
  // deregistered before the test returns, as the pointer would outlive the widget; the last part
  // of the test does so.
  CUtility::SetMainWidget(&main);
  Child<QComboBox>("outputFormatBox")->setCurrentIndex(0);
  g_boxAnswers[QStringLiteral("ADMIN_LOGOUT_MSG")] = kFirst;
  // The exit code sits in the shared store, so it is kept here and put back for the tests that
  // follow.
  const int before = CDataStore::Instance()->GetExitCode();
  EXPECT_TRUE(tab->Save());
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 10);
  EXPECT_FALSE(main.isVisible());
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(
      boxes[0].contains(QLatin1String("|ADMIN_LOGOUT_TITLE|ADMIN_LOGOUT_MSG|[DLG_LOGOUT][DLG_UNDO][]")));
  CDataStore::Instance()->SetExitCode(before);
  // Without a main widget the console cannot end.
  CUtility::SetMainWidget(nullptr);
  EXPECT_FALSE(tab->ExitApplication(10));
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), before);
}

TEST_F(SysTabTest, WithoutTheRightTheSubPagesAreDisabledAndNothingActs) {
  LogOn({});
  // Built again because the sub-pages are switched off from the rights held when the page loads.
  Build();
  for (const char* page : {"tabWidgetGeneral", "tabWidgetTime", "tabWidgetNetwork", "tabWidgetDDNS",
                           "tabWidgetSerial", "tabWidgetDisplay"})
    EXPECT_FALSE(Child<QWidget>(page)->isEnabled()) << page;
  EXPECT_EQ(Child<QLineEdit>("editSiteName")->text(), QStringLiteral("North gate")) << "still loaded";
  Child<QLineEdit>("editSiteName")->setText(QStringLiteral("West gate"));
  EXPECT_FALSE(tab->Save());
  EXPECT_EQ(keys->Get(QStringLiteral("SYS_CFG_SiteName")), QStringLiteral("North gate"));
  // Points to a file that does not exist. Had the update button acted, the failed start would have
  // shown a box, so an empty list proves that it did nothing.
  qputenv("VARNO_UPDATE_MANAGER", (m_dir + QStringLiteral("/nothing")).toLocal8Bit());
  tab->ButtonUpdateSoftwareSlot();
  tab->ButtonResetVPNKeySlot();
  tab->ForceDDNSUpdateSlot();
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(State()["count.RestartDDNS"], "") << "no restart asked";
}

TEST_F(SysTabTest, OfflineOnlyALocalAdministratorMayChangeTheSettings) {
  keys->Set(QStringLiteral("offline"), QStringLiteral("1"));
  // The availability is worked out again after the key has changed. From here on the local user
  // database decides and no longer the granted rights.
  CUtility::SetDMIsAvailable();
  // The user id selects the key that holds the role: id 4 reads "admin:4", where an empty value
  // means no administrator and "1" means one.
  keys->Set(QStringLiteral("userdbid"), QStringLiteral("4"));
  for (const auto& [role, enabled] : std::vector<std::pair<const char*, bool>>{{"", false}, {"1", true}}) {
    keys->Set(QStringLiteral("admin:4"), QString::fromLatin1(role));
    Build();
    EXPECT_EQ(tab->MayChange(), enabled) << role;
    EXPECT_EQ(Child<QWidget>("tabWidgetGeneral")->isEnabled(), enabled) << role;
  }
  // "admin:4" still says administrator from the last pass, so the refusal can only come from the
  // id 0.
  keys->Set(QStringLiteral("userdbid"), QStringLiteral("0"));
  Build();
  EXPECT_FALSE(tab->MayChange()) << "no user";
}

TEST_F(SysTabTest, TheUpdateCheckRunsTheManagerWithoutAShellAndReadsItsExitStatus) {
  // The blank in the name is deliberate: a command line put together for a shell would break
  // there.
  const QString manager = m_dir + QStringLiteral("/update manager");
  // With "-check" the script ends with the number in the status file, which lets the test choose
  // the answer. Any other start logs how many arguments it got.
  ASSERT_TRUE(WriteScript(manager,
                          "dir=\"$(dirname \"$0\")\"\n"
                          "if [ \"$1\" = \"-check\" ]; then exit \"$(cat \"$dir/status\")\"; fi\n"
                          "echo \"install $#\" >> \"$dir/update.log\"\n"));
  qputenv("VARNO_UPDATE_MANAGER", manager.toLocal8Bit());
  // Sets the exit code of the next check: 0 stands for no update and 3 for one that can be
  // installed.
  auto status = [&](const char* code) {
    QFile file(m_dir + QStringLiteral("/status"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(code);
  };
  status("0");
  tab->ButtonUpdateSoftwareSlot();
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral(
                         "lmxbox:0|-|UPDATE_SW_TEXT|SOFTWARE_UPDATE_NOT_AVAILABLE|[][DLG_CANCEL][] 0 -1")});
  // An update is there: declined, then accepted (the installer starts with no argument).
  status("3");
  g_boxAnswers[QStringLiteral("SOFTWARE_UPDATE_OKAY_TO_INSTALL")] = kSecond;
  tab->ButtonUpdateSoftwareSlot();
  EXPECT_EQ(Boxes().size(), 1);
  g_boxAnswers[QStringLiteral("SOFTWARE_UPDATE_OKAY_TO_INSTALL")] = kFirst;
  tab->ButtonUpdateSoftwareSlot();
  const QStringList boxes = Boxes();
  // The question again and then the restart notice. After the declined run above there was only
  // the question.
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[1], QStringLiteral("lmxbox:0|-|ADMIN_REBOOT_TITLE|ADMIN_REBOOT_MSG|[][][] 0 -1"));
  // The installer runs on by itself, so its log is awaited. The exact text, a single line with 0
  // arguments, also proves that the declined offer started nothing.
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] { return ReadAll(m_dir + QStringLiteral("/update.log")) == QLatin1String("install 0\n"); }, 20));
  // A manager that cannot start is an error, not an update.
  qputenv("VARNO_UPDATE_MANAGER", (m_dir + QStringLiteral("/missing")).toLocal8Bit());
  tab->ButtonUpdateSoftwareSlot();
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral(
                         "lmxbox:0|-|UPDATE_SW_TEXT|SOFTWARE_UPDATE_CHECK_FAILED|[][DLG_CANCEL][] 0 -1")});
}

TEST_F(SysTabTest, InformationComesFromTheLocalRecorderAndTheEncoder) {
  const QString host = HostAddress();
  ASSERT_FALSE(host.isEmpty());
  // The order is part of the test. The first recorder has another address, the second has this one
  // but is offline, and the two after it are local and online. Storage must therefore come from
  // "uuid:nvr1", while the video format comes from "uuid:down".
  AddDevice("uuid:far", kRecorderType, {}, ONLINE, QStringLiteral("192.0.2.200"));
  AddDevice("uuid:down", kRecorderType, {}, OFFLINE, host);
  AddDevice("uuid:nvr1", kRecorderType, {}, ONLINE, host);
  AddDevice("uuid:nvr2", kRecorderType, {}, ONLINE, host);
  // A type without its version must still count as a recorder, since the storage of this one is
  // asked for below.
  CDataStore::Instance()
      ->FindOnlineDevice(QStringLiteral("uuid:nvr2"))
      ->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
  AddDevice("uuid:enc", kEncoderType,
            {{QStringLiteral("SYS_UpnpModelName"), QStringLiteral("VX-4")},
             {QStringLiteral("SerialBaudRate"), QStringLiteral("19200")},
             {QStringLiteral("SerialDataBits"), QStringLiteral("7")},
             {QStringLiteral("SerialParity"), QStringLiteral("2")},
             {QStringLiteral("SerialStopBits"), QStringLiteral("4")}},
            ONLINE, host);
  // A recorder's values are kept under "attr:", its UDN and the attribute name. Different numbers
  // on the two online recorders show which of them was read.
  keys->Set(QStringLiteral("attr:uuid:nvr1 est_storage"), QStringLiteral("312"));
  keys->Set(QStringLiteral("attr:uuid:nvr2 est_storage"), QStringLiteral("999"));
  keys->Set(QStringLiteral("attr:uuid:down video_format"), QStringLiteral("SECAM"));
  qputenv("BASE_VERSION", "4.2.1");
  qputenv("IMAGE_VERSION", "4.2.7");
  Build();
  EXPECT_EQ(Child<QLabel>("currentUserLabel")->text(), QStringLiteral("admin"));
  EXPECT_EQ(Child<QLabel>("modelLabel")->text(), QStringLiteral("VX-4"));
  EXPECT_EQ(Child<QLabel>("basesoftwareversion")->text(), CUtility::GetBaseVersion());
  EXPECT_EQ(Child<QLabel>("updatedversion")->text(), CUtility::GetImageVersion());
  // Storage of the first online recorder at this address; the video format of the first one at
  // it whatever its state, put in place of the fixed box's current text.
  EXPECT_EQ(Child<QLabel>("storageTimeLabel")->text(), QStringLiteral("312"));
  EXPECT_EQ(Child<QComboBox>("comboVideoFormat")->currentText(), QStringLiteral("SECAM"));
  EXPECT_EQ(tab->GetLocalNVR(), QStringLiteral("uuid:down"));
  // The encoder's serial port: exact texts, the parity as an index, a stop-bits value not offered
  // in place of the current item.
  EXPECT_EQ(Child<QComboBox>("bpsEditBox")->currentText(), QStringLiteral("19200"));
  EXPECT_EQ(Child<QComboBox>("dataBitsSBox")->currentText(), QStringLiteral("7"));
  EXPECT_EQ(Child<QComboBox>("parityBox")->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>("stopBitsSBox")->currentText(), QStringLiteral("4"));
  // A recorder without the attribute empties nothing; asked for another recorder it shows its own.
  tab->UpdateEstimatedStorage(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:nvr2")));
  EXPECT_EQ(Child<QLabel>("storageTimeLabel")->text(), QStringLiteral("999"));
  // Choosing a baud rate writes the whole serial setting to the device object at once.
  auto* bps = Child<QComboBox>("bpsEditBox");
  bps->setCurrentIndex(bps->findText(QStringLiteral("9600")));
  // Called directly so that the write happens now; the device object in the store is then read
  // without any save of the page.
  tab->SaveEncoderDeviceProperties();
  const COnlineDeviceObj* encoder = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:enc"));
  EXPECT_EQ(encoder->GetAttribute(QStringLiteral("SerialBaudRate")), QStringLiteral("9600"));
  EXPECT_EQ(encoder->GetAttribute(QStringLiteral("SerialParity")), QStringLiteral("2"));
  // The saved video format goes to the first recorder at this address.
  Child<QComboBox>("comboVideoFormat")->setCurrentIndex(1);
  g_boxAnswers[QStringLiteral("ADMIN_REBOOT_MSG")] = kSecond;
  EXPECT_TRUE(tab->Save());
  // Index 1 is PAL, and it lands on the offline recorder, the first one at this address. It
  // replaces the SECAM set above.
  EXPECT_EQ(keys->Get(QStringLiteral("attr:uuid:down video_format")), QStringLiteral("PAL"));
  // TearDown does not touch these two variables, so they are cleared here for the tests that run
  // later in the same process.
  qunsetenv("BASE_VERSION");
  qunsetenv("IMAGE_VERSION");
}

}  // namespace
