// DVRScheduleRoadTest.cpp: the weekly schedule page on the GUI agents' road: a host of its own builds
// the recording page against the simulated installation's two recorders and their cameras, as the
// console's own device manager discovers them, and follows a recorder that goes offline and comes back;
// and the page's schedules go to a recorder's schedule service through the real recording-schedule
// agent and come back from it, read back through the recorder's own service too.
#include "DVRScheduleHarness.h"
#include "DVRScheduleTab.h"
#include "GuiAgentRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"

#include "System/DataStore.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtViewService.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;
using siminstall::PlannedDevice;

// The build tree's folder `name`, beside the installed catalogue's "Private".
std::string BuildPath(const std::string& name) {
  std::string path = ZT_GUI_AGENT_ROAD_CATALOGUE;
  return path.replace(path.rfind("/Private/"), std::string::npos, "/" + name);
}

// The host a console would be: the recording page in a tab widget, the store's notices handed on.
class Host : public IZtViewServiceBase {
 public:
  Host() {
    m_recording.InitScheduleTab(&m_tabs, &m_apply);
    CDataStore::Instance()->AddDeviceView(this);
  }
  ~Host() override { CDataStore::Instance()->RemoveDeviceView(this); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  void DeviceOnline(COnlineDeviceObj* device) override { Tab().DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override {
    Tab().DeviceOffline(device, deleted);
  }
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    Tab().DeviceModified(device, state);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { Tab().DeviceListUpdated(type); }
  CDVRScheduleTab& Tab() { return m_recording.ScheduleTab(); }
  QComboBox* Combo(const char* name) { return Tab().GetPage()->findChild<QComboBox*>(QLatin1String(name)); }

  QTabWidget m_tabs;
  QPushButton m_apply;
  CDVRRecordingTab m_recording;
};

QStringList Items(QComboBox* combo) {
  QStringList items;
  for (int i = 0; combo != nullptr && i < combo->count(); ++i) items.append(combo->itemText(i));
  return items;
}

class ScheduleRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto camera = [](const char* name) {
      PlannedDevice planned = guiagenttest::Planned(PlannedDevice::Kind::Camera, name);
      planned.codec = "h264";
      return planned;
    };
    s_ready = Road::Start(
        {guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Recorder B"),
         guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Recorder A"), camera("gate"), camera("Dock")},
        &s_error);
    if (!s_ready) return;
    // The page's form in the console's views folder.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QFile::remove(QStringLiteral("Packages/Views/LMX/fDVRScheduleDlg.ui"));
    for (const char* form : {"fDVRScheduleDlg.ui", "fDVRProgressDlg.ui", "fDVRScheduleSelectionDlg.ui"}) {
      const QString to = QStringLiteral("Packages/Views/LMX/") + QLatin1String(form);
      QFile::remove(to);
      s_ready =
          s_ready &&
          QFile::copy(QString::fromStdString(BuildPath("AdminViewDevice/Packages/Views/LMX/") + form), to);
    }
    if (!s_ready) s_error = "no form of the page in the administration tests' folder";
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << s_error;
  }
  static std::size_t IndexOf(const char* name) {
    auto& devices = Road::Installation()->Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].plan.name == name) return i;
    }
    return devices.size();
  }
  static bool s_ready;
  static std::string s_error;
};

bool ScheduleRoadTest::s_ready = false;
std::string ScheduleRoadTest::s_error;

TEST_F(ScheduleRoadTest, TheInstallationsRecordersAndCamerasAreListedAndFollowed) {
  Host host;
  ASSERT_NE(host.Tab().GetPage(), nullptr);
  host.m_tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return host.Tab().IsInitialised(); }, 20));
  const QStringList both{QStringLiteral("Recorder A"), QStringLiteral("Recorder B")};
  EXPECT_EQ(Items(host.Combo("dvrComboBox")), both);
  // The cameras of the shown recorder, the capital first.
  EXPECT_EQ(Items(host.Combo("cameraCombBox")),
            (QStringList{QStringLiteral("Dock"), QStringLiteral("gate")}));
  ASSERT_EQ(host.Tab().GetDVRRecords().size(), 2);
  EXPECT_EQ(host.Tab().GetDVRRecords().at(0)->m_CameraUIDList.size(), 2);
  // A recorder that goes offline leaves the list; online again, it is listed in its place. The
  // store reports both as the device manager does when it hears of them.
  const std::size_t a = IndexOf("Recorder A");
  ASSERT_LT(a, Road::Installation()->Devices().size());
  COnlineDeviceObj* recorder = Road::Device(a);
  ASSERT_NE(recorder, nullptr);
  CDataStore::Instance()->SetDeviceState(recorder, OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] { return Items(host.Combo("dvrComboBox")) == QStringList{QStringLiteral("Recorder B")}; }, 10));
  EXPECT_EQ(host.Tab().GetDVRIndex(), 0);
  CDataStore::Instance()->SetDeviceState(recorder, ONLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return Items(host.Combo("dvrComboBox")) == both; }, 10));
  EXPECT_EQ(host.Tab().GetDVRRecords().at(0)->m_CameraUIDList.size(), 2);
  EXPECT_EQ(host.Tab().GetCurrentDVR()->m_strDVRName, QStringLiteral("Recorder B"))
      << "the recorder shown stays shown when one is listed before it";
  EXPECT_EQ(host.Tab().GetDVRIndex(), 1);
}

// Everything `recorder` (an installation index) keeps, read through its own schedule service and
// written out field by field; sorted, since the recorder numbers entries in the order they came.
bool StoredEntries(std::size_t recorder, QStringList* entries) {
  entries->clear();
  ServiceAgent* service = Road::Service(recorder, "urn:schemas-varno-com:service:RecordingSchedule:1");
  if (service == nullptr) return false;
  bool read = false;
  INTERFACE_ZT part = nullptr;
  try {
    if (service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) >= 0) {
      auto* schedules = static_cast<IRecordingScheduleAgent*>(part);
      const auto made = [](int id) {
        Zentorr<DynamicRef<MultiLock>>* object = nullptr;
        ZentorrLoader::LoadClass(id, &object, 1);
        return object;
      };
      CZtAutoRef<ScheduleQuery> query(static_cast<ScheduleQuery*>(made(110)), 0);
      for (int page = 0; page < 100 && !read; ++page) {
        CZtAutoRef<RecordSchedule> schedule(static_cast<RecordSchedule*>(made(120)), 0);
        schedules->QueryScheduleSync(query.Raw(), schedule.Raw(), 60);
        for (int i = 0; i < schedule->GetNumberOfEntries(); ++i) {
          CZtAutoRef<ScheduleEntry> entry(schedule->GetEntry(i), 0);
          if (entry.Raw() != nullptr) entries->append(dvrschedule::Describe(entry.Raw()));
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
  service->Release(-1);
  entries->sort();
  return read;
}

bool ClearStoredEntries(std::size_t recorder) {
  ServiceAgent* service = Road::Service(recorder, "urn:schemas-varno-com:service:RecordingSchedule:1");
  if (service == nullptr) return false;
  INTERFACE_ZT part = nullptr;
  bool done = false;
  try {
    if (service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) >= 0) {
      static_cast<IRecordingScheduleAgent*>(part)->DeleteAllScheduleEntriesSync(60);
      done = true;
    }
  } catch (const CRkException&) {
    done = false;
  }
  service->Release(-1);
  return done;
}

QString LineOf(const CDVRScheduleType* s) {
  return QStringLiteral("%1 %2 %3-%4 %5")
      .arg(s->m_strDay)
      .arg(s->m_nRecordingType)
      .arg(s->m_StartTime.toString(QStringLiteral("HH:mm:ss")),
           s->m_EndTime.toString(QStringLiteral("HH:mm:ss")))
      .arg(s->m_strEntryNum.size());
}

// The page's schedules through the real agent to Recorder A and back, under the host's zone: the
// console's bias is the zone's offset (UTC and Asia/Kolkata have their expected entries written out).
// A motion camera and a single alarm input the installation lacks are listed by the test itself.
TEST_F(ScheduleRoadTest, SchedulesReachTheRecordersServiceInUtcAndComeBackThroughTheAgent) {
  const std::size_t a = IndexOf("Recorder A");
  const std::size_t dockIndex = IndexOf("Dock");
  ASSERT_LT(a, Road::Installation()->Devices().size());
  COnlineDeviceObj* recorder = Road::Device(a);
  COnlineDeviceObj* dockDevice = Road::Device(dockIndex);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(dockDevice, nullptr);
  const QString dock = dockDevice->GetUDN();
  ASSERT_TRUE(ClearStoredEntries(a));
  const int bias = -QDateTime::currentDateTime().offsetFromUtc() / 60;
  CDataStore* store = CDataStore::Instance();
  const int savedBias = store->GetBias();
  store->SetBias(bias);
  // The single alarm input's type key, which the shipped table lacks.
  QTemporaryDir dir;
  QFile shipped(QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  QByteArray table = shipped.readAll();
  table.replace("</DeviceTypes>",
                "  <text key=\"ALARM\">urn:schemas-varno-com:device:Alarm</text>\n</DeviceTypes>");
  QFile types(dir.filePath(QStringLiteral("DeviceTypes.xml")));
  ASSERT_TRUE(types.open(QIODevice::WriteOnly));
  types.write(table);
  types.close();
  ASSERT_TRUE(store->LoadDeviceTypes(types.fileName()));
  auto* motion = COnlineCameraDeviceObj::CreateCameraDevice(
      QStringLiteral("uuid:road-motion"), QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Motion")}},
      {{QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"),
        QStringLiteral("urn:varno-com:serviceId:MotionDetection-1")}});
  motion->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  motion->SetURLBase(QStringLiteral("http://%1:81/").arg(recorder->GetIPAddress()));
  motion->SetState(ONLINE);
  auto* alarm = COnlineAlarmDeviceObj::CreateAlarmDevice(
      QStringLiteral("uuid:road-alarm"), {}, {},
      {{QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1"),
        QStringLiteral("urn:varno-com:serviceId:AlarmControl-1")}});
  alarm->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Alarm"));
  alarm->SetState(ONLINE);
  alarm->SetCameraList({dock});
  COnlineDeviceObj::AlarmInputConfig times;
  times.preAlarmSeconds = 4;
  times.postAlarmSeconds = 8;
  alarm->SetAlarmInputConfig(times);
  store->m_onlineDeviceList.append(motion);
  store->m_onlineDeviceList.append(alarm);
  {
    dvrschedule::Host host;
    ASSERT_NE(host.Tab().GetPage(), nullptr);
    host.m_tabs.show();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return host.Tab().IsInitialised(); }, 20));
    CDVRScheduleTab& tab = host.Tab();
    ASSERT_EQ(tab.GetCurrentDVR()->m_strDVRName, QStringLiteral("Recorder A"));
    const auto record = [&](const QString& uid) -> CDVRCameraSchedule* {
      for (CDVRCameraSchedule* c : tab.GetCurrentDVR()->m_CameraUIDList) {
        if (c->m_strCameraUID == uid) return c;
      }
      return nullptr;
    };
    ASSERT_NE(record(dock), nullptr);
    ASSERT_NE(record(QStringLiteral("uuid:road-motion")), nullptr);
    const auto draw = [&](const QString& uid, const char* day, int mode, QTime start, QTime end) {
      auto* s = new CDVRScheduleType();
      s->m_strDay = QLatin1String(day);
      s->m_nRecordingType = mode;
      s->m_StartTime = start;
      s->m_EndTime = end;
      record(uid)->AppendSchedule(s);
      tab.ScheduleChangedSlot();
    };
    draw(dock, "monFrame", 0, QTime(22, 0), QTime(23, 59, 59));
    draw(dock, "tuesFrame", 2, QTime(10, 0), QTime(11, 0));
    draw(QStringLiteral("uuid:road-motion"), "wedFrame", 1, QTime(1, 0), QTime(2, 0));
    ASSERT_TRUE(tab.SaveScheduleProperties(tab.GetDVRIndex()));
    EXPECT_FALSE(host.m_apply.isEnabled());
    QStringList stored;
    ASSERT_TRUE(StoredEntries(a, &stored));
    struct Sent {
      const char* continuous;
      const char* alarm;
      const char* motion;
    };
    const Sent kUtc{"Monday 22:00:00-23:59:59", "Tuesday 10:00:00-11:00:59", "Wednesday 01:00:00-02:00:59"};
    const Sent kKolkata{"Monday 16:30:00-18:29:59", "Tuesday 04:30:00-05:30:59", "Tuesday 19:30:00-20:30:59"};
    const Sent* sent = bias == 0 ? &kUtc : bias == -330 ? &kKolkata : nullptr;
    ASSERT_EQ(stored.size(), 3) << stored.join(QLatin1Char('\n')).toStdString();
    if (sent != nullptr) {
      QStringList expected{
          QStringLiteral("Continuous %1|%2 dates[|] out[%1/* pre0 dur0 prio2]")
              .arg(dock, QLatin1String(sent->continuous)),
          QStringLiteral(
              "Alarm %1|%2 dates[|] out[%1/* pre4 dur8 prio3] ev[uuid:road-alarm/urn:varno-com:serviceId:"
              "AlarmControl-1 urn:schemas-varno-com:service:AlarmControl:1 alarmState=1]")
              .arg(dock, QLatin1String(sent->alarm)),
          QStringLiteral(
              "Motion uuid:road-motion|%1 dates[|] out[uuid:road-motion/* pre0 dur0 prio3] "
              "ev[uuid:road-motion/"
              "urn:varno-com:serviceId:MotionDetection-1 urn:schemas-varno-com:service:MotionDetection:1 "
              "alarmState=1]")
              .arg(QLatin1String(sent->motion))};
      expected.sort();
      EXPECT_EQ(stored.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
    // Back through the agent: the local times as drawn to the minute (the agent hands minutes back),
    // the end drawn to the day's end at the day's end again, each with its entry.
    tab.ReloadButtonSlot();
    QStringList loaded;
    for (const CDVRScheduleType* s : record(dock)->m_ScheduleList) loaded << LineOf(s);
    for (const CDVRScheduleType* s : record(QStringLiteral("uuid:road-motion"))->m_ScheduleList)
      loaded << LineOf(s);
    loaded.sort();
    EXPECT_EQ(loaded.join(QLatin1Char('\n')).toStdString(),
              std::string("monFrame 0 22:00:00-23:59:59 1\ntuesFrame 2 10:00:00-11:00:00 1\nwedFrame 1 "
                          "01:00:00-02:00:00 1"));
    // The motion update resends as it is; the alarm input no longer names the camera: its entry goes.
    host.UpdateMotionSchedules(QStringLiteral("uuid:road-motion"), false);
    ASSERT_TRUE(StoredEntries(a, &stored));
    EXPECT_EQ(stored.size(), 3);
    alarm->SetCameraList({});
    tab.CameraAssociationModified(QStringLiteral("uuid:road-alarm"), -1, {dock}, {});
    ASSERT_TRUE(StoredEntries(a, &stored));
    EXPECT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored.join(QLatin1Char('\n')).contains(QStringLiteral("Alarm ")));
    EXPECT_TRUE(record(dock)->m_ScheduleList.size() == 1);
  }
  store->RemoveOnlineDevice(alarm);
  store->RemoveOnlineDevice(motion);
  store->LoadDeviceTypes(QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES));
  store->SetBias(savedBias);
  ClearStoredEntries(a);
}

using dvrschedule::Soon;

// The day and schedule menus' copies, a stretch to the whole day, a deletion, a cleared day and a
// week copied to another camera through the selection dialog, saved as one multi-camera Apply. The
// installation's cameras name Recorder B (and are Recorder A's by address): the camera the week goes
// to, which names Recorder A, is listed by the test.
TEST_F(ScheduleRoadTest, MenuEditsAndAWeekCopiedToAnotherCameraReachTheRecorder) {
  const std::size_t a = IndexOf("Recorder A");
  ASSERT_LT(a, Road::Installation()->Devices().size());
  const QString dock = Road::Device(IndexOf("Dock"))->GetUDN();
  COnlineDeviceObj* recorder = Road::Device(a);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(ClearStoredEntries(a));
  CDataStore* store = CDataStore::Instance();
  const int savedBias = store->GetBias();
  store->SetBias(0);
  const QString gate = QStringLiteral("uuid:road-copy");
  auto* copy = COnlineCameraDeviceObj::CreateCameraDevice(
      gate, QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Copy")},
       {QStringLiteral("SYS_NvrAssoc"), recorder->GetUDN()}},
      {});
  copy->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  copy->SetURLBase(QStringLiteral("http://%1:82/").arg(recorder->GetIPAddress()));
  copy->SetState(ONLINE);
  store->m_onlineDeviceList.append(copy);
  {
    dvrschedule::Host host;
    host.m_tabs.show();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return host.Tab().IsInitialised(); }, 20));
    CDVRScheduleTab& tab = host.Tab();
    ASSERT_EQ(tab.GetCurrentDVR()->m_strDVRName, QStringLiteral("Recorder A"));
    ASSERT_EQ(tab.GetDVRIndex(), 0);
    ASSERT_TRUE(tab.SetCurrentCamera(dock));
    const auto draw = [&](const char* day, QTime start, QTime end) {
      auto* s = new CDVRScheduleType();
      s->m_strDay = QLatin1String(day);
      s->m_nRecordingType = 0;
      s->m_StartTime = start;
      s->m_EndTime = end;
      tab.GetCurrentCamera()->AppendSchedule(s);
      tab.ScheduleChangedSlot();
      tab.ResetAllCurrentScheduleFlag();
      tab.SelectSchedule(s, true);
      return s;
    };
    draw("monFrame", QTime(8, 0), QTime(9, 0));
    tab.CopyToSlot(2);          // the day's schedules to Wednesday
    tab.CopyScheduleToSlot(9);  // the selected one to Friday
    tab.ConvertSelectedSchedule();
    draw("sunFrame", QTime(10, 0), QTime(11, 0));
    tab.DeleteSelectedSchedule();
    QStringList listed;
    {
      CDVRScheduleSelectionDlg& dialog = tab.SelectionDialog();
      const Soon pick([&] {
        for (int i = 0; dialog.List() != nullptr && i < dialog.List()->topLevelItemCount(); ++i) {
          auto* row = static_cast<CDVRScheduleTreeItem*>(dialog.List()->topLevelItem(i));
          listed << row->m_strUID;
          if (row->m_strUID == gate) row->setCheckState(0, Qt::Checked);
        }
        dialog.OKButtonSlot();
      });
      tab.CopyScheduleToButtonSlot();
    }
    EXPECT_EQ(listed, QStringList{gate});
    ASSERT_TRUE(tab.SaveScheduleProperties(tab.GetDVRIndex()));
    ASSERT_NE(tab.ProgressDialog(), nullptr) << "three cameras: the progress showed";
    EXPECT_TRUE(tab.ProgressDialog()->isHidden());
    QStringList stored;
    ASSERT_TRUE(StoredEntries(a, &stored));
    QStringList expected;
    // The whole day goes without daily times, as the agent sends an all-day schedule to this recorder.
    for (const QString& camera : {dock, gate}) {
      for (const char* when : {"Monday -", "Wednesday 08:00:00-09:00:59", "Friday 08:00:00-09:00:59"})
        expected << QStringLiteral("Continuous %1|%2 dates[|] out[%1/* pre0 dur0 prio2]")
                        .arg(camera, QLatin1String(when));
    }
    expected.sort();
    EXPECT_EQ(stored.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // The day menu's clear on Wednesday: that entry leaves the recorder with the next Apply.
    ASSERT_TRUE(tab.SetCurrentCamera(dock));
    for (CDVRScheduleType* s : tab.GetCurrentCamera()->m_ScheduleList) {
      if (s->m_strDay == QLatin1String("wedFrame")) {
        tab.ResetAllCurrentScheduleFlag();
        tab.SelectSchedule(s, true);
      }
    }
    tab.ClearDaySchedules();
    ASSERT_TRUE(tab.SaveScheduleProperties(tab.GetDVRIndex()));
    ASSERT_TRUE(StoredEntries(a, &stored));
    EXPECT_EQ(stored.size(), 5);
    EXPECT_FALSE(stored.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("Continuous ") + dock + QStringLiteral("|Wednesday")));
  }
  store->RemoveOnlineDevice(copy);
  store->SetBias(savedBias);
  ClearStoredEntries(a);
}

}  // namespace
