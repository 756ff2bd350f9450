// RecordingScheduleSaveTest.cpp: schedule items saved on and deleted from the road's three recorders
// through their RecordingSchedule services, and read back through each recorder's own service: the
// entries made per recorder, modification on a second save, cameras moving between recorders, the
// software-version gate of the daily times, a recorder failing mid-way, and the triggering events.
#include "GuiRecordingScheduleAg.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/Simulation.h"
#include "System/StringList.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using rsroad::Recorder;
using rsroad::Road;

namespace {

// The values are also the prefixes in the action lists: "1 ..." was sent to kUpdate and "2 ..." to
// kFailing. Calls to kInst are not listed there, since it runs in a device process, so the tests
// check what it did through StoredOn alone.
constexpr Recorder kInst = rsroad::kInstallationRecorder;
constexpr Recorder kUpdate = rsroad::kUpdateRecorder;
constexpr Recorder kFailing = rsroad::kFailingRecorder;

// One entry a recorder keeps, read back from its XML form.
struct Stored {
  // The group name as the entry holds it, in UTF-8 bytes, so it is compared with toUtf8() output.
  std::string group;
  unsigned number = 0;
  std::string dailyStart;
  std::string dailyEnd;
  std::vector<std::string> outputs;  // camera UIDs
  // Empty when the entry has no triggering event; the tests use this to tell an event's entry from
  // a plain one.
  std::string eventUri;
  std::string eventType;
  std::string firstProperty;
  // Stays -1 unless the entry has an event whose first property carries an object value.
  int alarmOffset = -1;
};

// Reads a recorder's entries through its own service, so the result shows what was really stored
// rather than what the agent believes. A failed read is recorded as a test failure but does not
// stop the test, and the list then holds whatever was read.
std::vector<Stored> StoredOn(Recorder recorder) {
  std::vector<std::string> xml;
  EXPECT_TRUE(Road::StoredEntries(recorder, &xml));
  std::vector<Stored> out;
  for (const std::string& text : xml) {
    CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
    devsim::Simulation::ReadXml(text, entry.Raw());
    Stored s;
    s.group = entry->GetEntryGroup();
    s.number = entry->GetEntryNumber();
    s.dailyStart = entry->GetDailyStartTime();
    s.dailyEnd = entry->GetDailyEndTime();
    for (unsigned i = 0; i < entry->GetNumberOfScheduleVideoOutputs(); ++i) {
      CZtAutoRef<ScheduleVideoOutput> output(entry->GetScheduleVideoOutput(i), 0);
      std::string uid;
      std::string service;
      output->GetOutputURI(uid, service);
      s.outputs.push_back(uid);
    }
    CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
    // Entries made for cameras alone have no event, so the event fields keep their defaults.
    if (event.Raw() != nullptr) {
      s.eventUri = event->GetEventURI();
      s.eventType = event->GetEventType();
      if (event->GetNumberOfProperties() > 0) {
        CZtAutoRef<EventProperty> property(event->GetProperty(0), 0);
        s.firstProperty = property->GetName();
        Zentorr<DynamicRef<MultiLock>>* value = nullptr;
        property->GetValue(&value);
        // The value pointer stays null when the property hands out no object, so it is tested
        // before the cast.
        if (value != nullptr) {
          // The cast is unchecked. It holds because the only events this suite stores on a
          // recorder come from an alarm array, whose property value is an AlarmStates.
          s.alarmOffset = static_cast<AlarmStates*>(value)->GetOffset();
          // This reference sits in a raw pointer, unlike the others here, so it is given back by
          // hand once the offset is copied out.
          value->Release(-1);
        }
      }
    }
    out.push_back(s);
  }
  return out;
}

// The recorder UDN given here decides which recorder the agent saves the camera's entry on; moving
// a camera in these tests means changing only that. Callers hand the object to an item or an event
// and do not delete it themselves.
CCameraEntry* Camera(const QString& uid, const QString& recorder) {
  auto* camera = new CCameraEntry();
  camera->SetUID(uid);
  camera->SetNVRUID(recorder);
  camera->SetPreAlarm(QStringLiteral("3"));
  camera->SetDuration(QStringLiteral("30"));
  return camera;
}

// Times are given as "08:00" and reach the recorder as "08:00:00". No end date is set. A caller
// that does not add the result to an item has to own it, as DailyTimesComeBackAfterEveryAction
// does with a unique_ptr.
CScheduleEntry* Range(const char* start, const char* stop) {
  auto* dt = new CScheduleEntry();
  dt->SetStartDate(QStringLiteral("2010-03-01"));
  dt->SetStartTime(QLatin1String(start));
  dt->SetStopTime(QLatin1String(stop));
  dt->AddDayOfWeek(QStringLiteral("Monday"));
  return dt;
}

// Leaves start and stop times unset, which is what makes it a whole-day entry: the agent turns
// that into 00:00:00 to 23:59:59, and sends those times only to a recorder that passes the version
// gate.
CScheduleEntry* WholeDays() {
  auto* dt = new CScheduleEntry();
  dt->SetStartDate(QStringLiteral("2010-03-01"));
  dt->AddDayOfWeek(QStringLiteral("Friday"));
  return dt;
}

// The (recorder, event flag) pairs of a date-time entry's recorder entries, in order.
QStringList RecorderEntries(CScheduleEntry* dt) {
  // An event's entry reads "<udn> event" and a plain one just "<udn>". QStringList::count compares
  // whole strings, so counting the bare UDN does not pick up the event's entry.
  QStringList out;
  for (int i = 0; i < dt->GetNumNVREntries(); ++i)
    out << dt->GetNVREntry(i)->GetUID() +
               (dt->GetNVREntry(i)->IsEventEntry() ? QStringLiteral(" event") : QString());
  return out;
}

// Event-source devices of this suite's own making in the engine's list: the recorders never see
// them, only their UDNs and services reach the entries.
const QString kArrayUdn = QStringLiteral("uuid:save-test-array");
const QString kRelayUdn = QStringLiteral("uuid:save-test-relay");
// Listed with no service at all, for the case where the agent finds no alarm service on the
// source.
const QString kBareCameraUdn = QStringLiteral("uuid:save-test-camera");
const QString kVaaUdn = QStringLiteral("uuid:save-test-vaa");
// Its service type has no version at the end, unlike that of kArrayUdn.
const QString kBareArrayUdn = QStringLiteral("uuid:save-test-bare-array");

// Puts an online device with at most one service into the engine's list. The service id is built
// from the type: "urn:schemas-varno-com:service:AlarmControl:2" loses its version, its last part
// is "AlarmControl", and the id becomes "urn:varno-com:serviceId:AlarmControl". An empty type
// gives a device without services.
void ListDevice(const char* className, const QString& udn, const QString& serviceType) {
  ZtStringMap services;
  if (!serviceType.isEmpty())
    services.insert(serviceType,
                    QStringLiteral("urn:varno-com:serviceId:") +
                        CUtility::RemoveTypeVersionNum(serviceType).section(QLatin1Char(':'), -1));
  COnlineDeviceObj* device =
      CreateDeviceOfClass(QLatin1String(className), udn, QString(), ZtStringMap(), services);
  // In a helper this assertion leaves only the helper, so the caller carries on with the next
  // device while the failure stays recorded.
  ASSERT_NE(device, nullptr);
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
}

// The changes the two in-process recorders were sent since the last call; the read-backs of this
// suite's own queries and clean-ups left out.
QStringList Sent() {
  // TakeActions empties the road's record, so each call covers only what happened since the one
  // before. Calling Sent() and dropping the result is how the tests forget earlier actions. The
  // leading space in the filters makes them match the full action name, so "1
  // DeleteScheduleEntryGroup" is kept.
  QStringList out;
  for (const QString& action : Road::TakeActions()) {
    if (!action.endsWith(QLatin1String(" QuerySchedule")) &&
        !action.endsWith(QLatin1String(" DeleteAllScheduleEntries")))
      out << action;
  }
  return out;
}

QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QLatin1String(line);
  return out;
}

// A substring is enough because each box is one string of kind, caption, text and answer, and the
// text can go on to name the recorder.
bool AnyBoxWith(const QStringList& boxes, const char* text) {
  return std::any_of(boxes.begin(), boxes.end(),
                     [&](const QString& b) { return b.contains(QLatin1String(text)); });
}

class RecordingScheduleSaveTest : public rsroad::RoadAgentTest {
 protected:
  // Static set-up is hidden, not overridden, so the base version has to be called by name or the
  // road would not start.
  static void SetUpTestSuite() {
    RoadAgentTest::SetUpTestSuite();
    // The data store outlives the suite, so a repeated run in the same process finds the devices
    // still listed and must not add them twice. Nothing is listed when the road did not start.
    if (!s_ready || CDataStore::Instance()->FindOnlineDevice(kArrayUdn) != nullptr) return;
    ListDevice("COnlineAlarmArrayDeviceObj", kArrayUdn,
               QStringLiteral("urn:schemas-varno-com:service:AlarmArrayConfiguration:2"));
    ListDevice("COnlineAlarmDeviceObj", kRelayUdn,
               QStringLiteral("urn:schemas-varno-com:service:AlarmControl:2"));
    ListDevice("COnlineCameraDeviceObj", kBareCameraUdn, QString());
    ListDevice("COnlineVAADeviceObj", kVaaUdn,
               QStringLiteral("urn:schemas-varno-com:service:AlarmArrayConfiguration:1"));
    ListDevice("COnlineAlarmArrayDeviceObj", kBareArrayUdn,
               QStringLiteral("urn:schemas-varno-com:service:AlarmArrayConfiguration"));
  }

  void SetUp() override {
    RoadAgentTest::SetUp();
    // A skip or fatal failure in the base set-up returns only from that function, so it has to be
    // checked here before the road is used.
    if (!AgentTaken()) return;
    // The bias is kept for TearDown and set to 0, so the daily times can be compared as written.
    m_oldBias = CDataStore::Instance()->GetBias();
    CDataStore::Instance()->SetBias(0);
    Road::FailAction("");
    // The call stands before && so that every recorder is cleared even after one has failed; the
    // other way round, the first failure would leave old entries on the rest.
    for (Recorder r : {kInst, kUpdate, kFailing}) m_cleared = Road::ClearStoredEntries(r) && m_cleared;
    // Forgets the actions and boxes left by an earlier test or by the clean-up, so the first check
    // in a test sees only its own.
    Sent();
    Road::TakeBoxes();
    u = Road::RecorderUdn(kUpdate);
    f = Road::RecorderUdn(kFailing);
    i = Road::RecorderUdn(kInst);
  }
  void TearDown() override {
    // The refusal is held by the road and the bias by the data store, so both would carry over
    // into the next test if left as they are.
    Road::FailAction("");
    CDataStore::Instance()->SetBias(m_oldBias);
    RoadAgentTest::TearDown();
  }

  int m_oldBias = 0;
  // Every recorder answered and holds no entry: the cases that save need it.
  bool m_cleared = true;
  // UDNs of the update, failing and installation recorders, in the order of the members, read from
  // the road in SetUp.
  QString u;
  QString f;
  QString i;
};

// One item is taken through its whole life, each save starting from the recorder entries the one
// before left in the model. The steps depend on each other, so a new one has to fit the camera
// placement reached by then.
TEST_F(RecordingScheduleSaveTest, NewItemThenSaveAgainThenMovedCameras) {
  ASSERT_TRUE(m_cleared);
  // "Büro" goes out as UTF-8 on both paths.
  const QString name = QStringLiteral("B\u00fcro");
  // The umlaut becomes the two bytes C3 BC, so the expected group is five bytes long for four
  // characters.
  const std::string group = name.toUtf8().toStdString();
  CScheduleItem item(name, QStringLiteral("0"));
  item.AddDateTimeEntry(Range("08:00", "17:00"));
  item.AddCameraEntry(Camera(QStringLiteral("uuid:cam-a"), u));
  item.AddCameraEntry(Camera(QStringLiteral("uuid:cam-b"), u));
  item.AddCameraEntry(Camera(QStringLiteral("uuid:cam-c"), f));
  // The item keeps this entry; the pointer is used to see which recorder entries each save adds to
  // or removes from the model.
  CScheduleEntry* dt = item.GetDateTimeEntry(0);

  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  // One entry per recorder, not per camera: cam-a and cam-b share the one on u, cam-c gets its own
  // on f. The order follows the first camera of each recorder.
  EXPECT_EQ(RecorderEntries(dt), (QStringList{u, f}));
  std::vector<Stored> onU = StoredOn(kUpdate);
  std::vector<Stored> onF = StoredOn(kFailing);
  ASSERT_EQ(onU.size(), 1u);
  ASSERT_EQ(onF.size(), 1u);
  EXPECT_TRUE(StoredOn(kInst).empty());
  EXPECT_EQ(onU[0].group, group);
  EXPECT_EQ(onU[0].outputs, (std::vector<std::string>{"uuid:cam-a", "uuid:cam-b"}));
  EXPECT_EQ(onF[0].outputs, (std::vector<std::string>{"uuid:cam-c"}));
  // The number the recorder gave must be kept in the model, since the next save needs it to modify
  // this entry instead of adding a second one.
  EXPECT_EQ(dt->GetNVREntry(0)->GetEntryNum(), onU[0].number);
  EXPECT_EQ(dt->GetNVREntry(1)->GetEntryNum(), onF[0].number);
  EXPECT_EQ(Sent(), Lines({"1 AddScheduleEntry", "2 AddScheduleEntry"}));
  EXPECT_TRUE(m_agent->CamNVRList().isEmpty()) << "the lists are emptied after a successful save";

  // Unchanged: modifications only, last recorder entry first.
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  EXPECT_EQ(Sent(), Lines({"2 ModifyScheduleEntry", "1 ModifyScheduleEntry"}));
  EXPECT_EQ(StoredOn(kUpdate).size(), 1u);
  EXPECT_EQ(StoredOn(kFailing).size(), 1u);
  EXPECT_EQ(RecorderEntries(dt), (QStringList{u, f}));

  // cam-c moves to the installation's recorder: its old recorder's entry goes, the new one gets one.
  item.GetCameraEntry(2)->SetNVRUID(i);
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  // The entry added on the installation's recorder cannot show up in this list; the read-back
  // below proves it.
  EXPECT_EQ(Sent(), Lines({"2 DeleteScheduleEntry", "1 ModifyScheduleEntry"}));
  EXPECT_TRUE(StoredOn(kFailing).empty());
  const std::vector<Stored> onI = StoredOn(kInst);
  ASSERT_EQ(onI.size(), 1u);
  EXPECT_EQ(onI[0].outputs, (std::vector<std::string>{"uuid:cam-c"}));
  EXPECT_EQ(onI[0].group, group);
  EXPECT_EQ(RecorderEntries(dt), (QStringList{u, i}));

  // cam-b moves off the update recorder too: its entry there is modified, not deleted.
  item.GetCameraEntry(1)->SetNVRUID(i);
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  EXPECT_EQ(Sent(), Lines({"1 ModifyScheduleEntry"}));
  ASSERT_EQ(StoredOn(kUpdate).size(), 1u);
  EXPECT_EQ(StoredOn(kUpdate)[0].outputs, (std::vector<std::string>{"uuid:cam-a"}));
  // Outputs follow the item's camera order, not the order of the moves: cam-b comes first although
  // cam-c was there before it.
  EXPECT_EQ(StoredOn(kInst)[0].outputs, (std::vector<std::string>{"uuid:cam-b", "uuid:cam-c"}));

  // Deleting sends the same group bytes to every recorder the item touches, also to one that
  // records its cameras but holds no entry of it in the model (here one the model lost track of).
  item.GetCameraEntry(0)->SetNVRUID(f);
  {
    // The entry carries nothing but the group name, which is all a deletion by group needs to find
    // it.
    CZtAutoRef<ScheduleEntry> stale(new ScheduleEntry(), 0);
    stale->SetEntryGroup(group);
    unsigned number = 0;
    ASSERT_TRUE(Road::AddStoredEntry(kFailing, devsim::Simulation::XmlOf(stale.Raw()), &number));
    // Drops the record of this direct add, so that the next check sees only what the agent sends.
    Sent();
  }
  // The boxes are taken only if the assertion fails, because the streamed message is not evaluated
  // otherwise. On success they are still there for the check that none was shown.
  ASSERT_TRUE(m_agent->DeleteScheduleItem(&item)) << Road::TakeBoxes().join(QLatin1Char('|')).toStdString();
  // cam-a now names f but was not saved there, so u is reached through its recorder entry in the
  // model and f only through the camera.
  EXPECT_EQ(Sent(), Lines({"1 DeleteScheduleEntryGroup", "2 DeleteScheduleEntryGroup"}));
  for (Recorder r : {kInst, kUpdate, kFailing}) EXPECT_TRUE(StoredOn(r).empty());
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
}

TEST_F(RecordingScheduleSaveTest, AllCamerasAndEventsOnEveryRecorderWithTheGatedDailyTimes) {
  ASSERT_TRUE(m_cleared);
  CScheduleItem item(QStringLiteral("Nights"), QStringLiteral("0"));
  item.AddDateTimeEntry(WholeDays());
  // The UID "*" with no recorder stands for all cameras, so the save has to put an entry on each
  // online recorder.
  item.AddCameraEntry(Camera(QStringLiteral("*"), QString()));
  auto* ev = new CEventEntry();
  ev->AddAlarmEntry(new CAlarmEntry(kArrayUdn, QStringLiteral("Door"), QStringLiteral("Hall"), QString(),
                                    QString(), 2, false));
  // The event's camera is tied to u alone, so u ends up with two entries, the event's and the
  // all-cameras one, and the other two recorders with one each.
  ev->AddCameraEntry(Camera(Road::CameraUdn(0), u));
  item.AddEventEntry(ev);
  CScheduleEntry* dt = item.GetDateTimeEntry(0);

  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
  // Camera recorders (none), event recorders, then all-cameras entries on every online recorder.
  const QStringList entries = RecorderEntries(dt);
  EXPECT_EQ(entries.count(u + QStringLiteral(" event")), 1);
  EXPECT_EQ(entries.count(u), 1);
  EXPECT_EQ(entries.count(f), 1);
  EXPECT_EQ(entries.count(i), 1);
  // An event's recorder entry is kept twice in the model, on the date-time entry and on the event
  // itself. Saving, moving and deleting must keep both in step.
  ASSERT_EQ(ev->GetNumNVREntries(), 1);
  EXPECT_EQ(ev->GetNVREntry(0)->GetUID(), u);
  EXPECT_TRUE(ev->GetNVREntry(0)->IsEventEntry());

  const std::vector<Stored> onU = StoredOn(kUpdate);
  ASSERT_EQ(onU.size(), 2u);
  int events = 0;
  for (const Stored& s : onU) {
    // The recorders that report version 1.4.0 keep the whole day's daily times.
    EXPECT_EQ(s.dailyStart, "00:00:00");
    EXPECT_EQ(s.dailyEnd, "23:59:59");
    if (s.eventUri.empty()) {
      EXPECT_EQ(s.outputs, (std::vector<std::string>{"*"}));
      continue;
    }
    ++events;
    EXPECT_EQ(s.outputs, (std::vector<std::string>{Road::CameraUdn(0).toStdString()}));
    // rfind with position 0 can match only at the start, so this checks that the URI begins with
    // the array's UDN and a slash.
    EXPECT_EQ(s.eventUri.rfind(kArrayUdn.toStdString() + "/", 0), 0u) << s.eventUri;
    // The device lists version 2 of this service, yet the entry carries version 1;
    // EventTypeFollowsTheSourceService covers the rule.
    EXPECT_EQ(s.eventType, "urn:schemas-varno-com:service:AlarmArrayConfiguration:1");
    EXPECT_EQ(s.firstProperty, "alarmStates");
    EXPECT_EQ(s.alarmOffset, 2);
    EXPECT_EQ(s.number, ev->GetNVREntry(0)->GetEntryNum());
  }
  // Without this count the loop would also pass if neither entry had an event.
  EXPECT_EQ(events, 1);
  const std::vector<Stored> onF = StoredOn(kFailing);
  ASSERT_EQ(onF.size(), 1u);
  EXPECT_EQ(onF[0].outputs, (std::vector<std::string>{"*"}));
  // This recorder passes the version gate because it shares the update recorder's base device.
  EXPECT_EQ(onF[0].dailyStart, "00:00:00");
  // The installation's recorder can't be told its version: whole days without daily times.
  const std::vector<Stored> onI = StoredOn(kInst);
  ASSERT_EQ(onI.size(), 1u);
  EXPECT_EQ(onI[0].outputs, (std::vector<std::string>{"*"}));
  EXPECT_EQ(onI[0].dailyStart, "");
  EXPECT_EQ(onI[0].dailyEnd, "");

  // Again: every entry modified, the event's too.
  Sent();
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  const QStringList actions = Sent();
  // Three modifications in all: the event's and the all-cameras entry on u, and the all-cameras
  // entry on f. The one on the installation's recorder is not listed.
  EXPECT_EQ(actions.count(QStringLiteral("1 ModifyScheduleEntry")), 2)
      << actions.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(actions.count(QStringLiteral("2 ModifyScheduleEntry")), 1)
      << actions.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(actions.size(), 3) << actions.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(StoredOn(kUpdate).size(), 2u);
  EXPECT_EQ(ev->GetNumNVREntries(), 1);

  // The event's camera moves to the failing recorder: the update recorder's event entry goes, that
  // recorder gets one.
  ev->GetCameraEntry(0)->SetNVRUID(f);
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  ASSERT_EQ(ev->GetNumNVREntries(), 1);
  EXPECT_EQ(ev->GetNVREntry(0)->GetUID(), f);
  EXPECT_EQ(RecorderEntries(dt).count(u + QStringLiteral(" event")), 0);
  EXPECT_EQ(RecorderEntries(dt).count(f + QStringLiteral(" event")), 1);
  EXPECT_EQ(StoredOn(kUpdate).size(), 1u);
  // The all-cameras entry that was already there plus the event's new one.
  EXPECT_EQ(StoredOn(kFailing).size(), 2u);

  // A date-time entry marked for deletion takes its entries off, the event's copy too.
  dt->SetDeleteFlag(true);
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  for (Recorder r : {kInst, kUpdate, kFailing}) EXPECT_TRUE(StoredOn(r).empty());
  EXPECT_EQ(ev->GetNumNVREntries(), 0);
}

// The same ScheduleEntry object is sent to one recorder after another. The agent takes the
// whole-day times off for a recorder that fails the version gate and has to put them back
// afterwards, on success and on failure, or the next recorder would get an entry without them.
TEST_F(RecordingScheduleSaveTest, DailyTimesComeBackAfterEveryAction) {
  ASSERT_TRUE(m_cleared);
  auto* dt = WholeDays();
  // This entry belongs to no item, so the test has to free it.
  std::unique_ptr<CScheduleEntry> owned(dt);
  CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
  entry->SetEntryGroup("Gate");
  ASSERT_TRUE(m_agent->SaveDateTimeInfo(entry.Raw(), dt));
  CCameraEntry camera;
  camera.SetUID(QStringLiteral("uuid:cam-a"));
  ASSERT_TRUE(m_agent->SaveCameraProperties(entry.Raw(), &camera, MEDIA::LOW));

  unsigned number = 0;
  ASSERT_TRUE(m_agent->AddSchedule(i, entry.Raw(), number));
  EXPECT_EQ(StoredOn(kInst).at(0).dailyStart, "");
  EXPECT_EQ(entry->GetDailyStartTime(), "00:00:00");
  EXPECT_EQ(entry->GetDailyEndTime(), "23:59:59");
  // After this call number holds what f gave, which the refused modification on f further down
  // relies on.
  ASSERT_TRUE(m_agent->AddSchedule(f, entry.Raw(), number));
  EXPECT_EQ(StoredOn(kFailing).at(0).dailyStart, "00:00:00");

  // Also when the recorder refuses: an entry number it never gave.
  entry->SetEntryNumber(987654);
  // A separate variable, so that the refused calls cannot overwrite the number f gave.
  unsigned refused = 0;
  EXPECT_FALSE(m_agent->ModifySchedule(i, entry.Raw(), refused));
  EXPECT_EQ(entry->GetDailyStartTime(), "00:00:00");
  EXPECT_EQ(entry->GetDailyEndTime(), "23:59:59");
  QStringList boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(AnyBoxWith(boxes, "Cannot save the schedule on"));
  // The agent must let go of the recorder's service after a failure as well, not just after a
  // success.
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
  Road::FailAction("ModifyScheduleEntry");
  // With a number f does know, only the refusal set by FailAction can make this call fail.
  entry->SetEntryNumber(number);
  EXPECT_FALSE(m_agent->ModifySchedule(f, entry.Raw(), refused));
  EXPECT_EQ(entry->GetDailyStartTime(), "00:00:00");
  boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(AnyBoxWith(boxes, "Cannot save the schedule on"));

  // A time range keeps its daily times on a recorder without the version.
  ASSERT_TRUE(Road::ClearStoredEntries(kInst));
  // The recorder was cleared just before, so the entry read at index 0 below is this one and not
  // the whole-day entry from the start of the test.
  CZtAutoRef<ScheduleEntry> range(new ScheduleEntry(), 0);
  std::unique_ptr<CScheduleEntry> ranged(Range("08:00", "09:00"));
  ASSERT_TRUE(m_agent->SaveDateTimeInfo(range.Raw(), ranged.get()));
  ASSERT_TRUE(m_agent->SaveCameraProperties(range.Raw(), &camera, MEDIA::LOW));
  ASSERT_TRUE(m_agent->AddSchedule(i, range.Raw(), number));
  EXPECT_EQ(StoredOn(kInst).at(0).dailyStart, "08:00:00");
}

TEST_F(RecordingScheduleSaveTest, RecorderActionsFailWithOneBox) {
  ASSERT_TRUE(m_cleared);
  CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
  // Any value other than the default will do: the failed call must leave it untouched.
  unsigned number = 7;
  // A recorder the data store does not list: no location, nothing bound.
  EXPECT_FALSE(m_agent->AddSchedule(QStringLiteral("uuid:nowhere"), entry.Raw(), number));
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
  QStringList boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(AnyBoxWith(boxes, "Cannot save the schedule on"));

  Road::FailAction("DeleteScheduleEntryGroup");
  // No entry of this group is stored on f; the failure comes from the refused action alone.
  EXPECT_FALSE(m_agent->DeleteScheduleEntryGroup(f, QStringLiteral("Gate")));
  boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(AnyBoxWith(boxes, "Cannot delete the schedule on"));
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
}

TEST_F(RecordingScheduleSaveTest, SecondRecorderFailingKeepsTheFirstAndTheNextSaveCompletes) {
  ASSERT_TRUE(m_cleared);
  CScheduleItem item(QStringLiteral("Split"), QStringLiteral("0"));
  item.AddDateTimeEntry(Range("06:00", "07:00"));
  item.AddCameraEntry(Camera(QStringLiteral("uuid:cam-a"), u));
  item.AddCameraEntry(Camera(QStringLiteral("uuid:cam-c"), f));
  CScheduleEntry* dt = item.GetDateTimeEntry(0);

  Road::FailAction("AddScheduleEntry");
  EXPECT_FALSE(m_agent->SaveScheduleItem(&item));
  EXPECT_EQ(Road::TakeBoxes().size(), 1);
  // The entry that did succeed stays in the model. If it were dropped, the next save would add a
  // second copy on u.
  EXPECT_EQ(RecorderEntries(dt), (QStringList{u}));
  EXPECT_EQ(StoredOn(kUpdate).size(), 1u);
  EXPECT_TRUE(StoredOn(kFailing).empty());

  Road::FailAction("");
  Sent();
  ASSERT_TRUE(m_agent->SaveScheduleItem(&item));
  // The retry modifies what is already on u and adds only what is missing on f.
  EXPECT_EQ(Sent(), Lines({"1 ModifyScheduleEntry", "2 AddScheduleEntry"}));
  EXPECT_EQ(RecorderEntries(dt), (QStringList{u, f}));
  EXPECT_EQ(StoredOn(kUpdate).size(), 1u);
  EXPECT_EQ(StoredOn(kFailing).size(), 1u);
}

// An event source whose device lacks the service, or whose event can't be built, sends nothing.
TEST_F(RecordingScheduleSaveTest, EventThatCannotBeBuiltIsNotSent) {
  ASSERT_TRUE(m_cleared);
  // Each case gives the direct result of AddScheduleEventInfo: 0 with a message box when the
  // device has no alarm service, -1 without one when building the event throws.
  const struct {
    const char* what;
    QString source;
    int index;
    int result;
    bool box;
  } kCases[] = {
      {"a device without an alarm service", kBareCameraUdn, -1, 0, true},
      // A virtual alarm array without an input index makes the alarm states throw.
      {"an event that throws while it is built", kVaaUdn, -1, -1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CScheduleItem item(QStringLiteral("Events"), QStringLiteral("0"));
    item.AddDateTimeEntry(Range("06:00", "07:00"));
    auto* ev = new CEventEntry();
    ev->AddAlarmEntry(new CAlarmEntry(c.source, QStringLiteral("Src"), QStringLiteral("Hall"), QString(),
                                      QString(), c.index, false));
    // The camera is on f because that recorder's actions are recorded, so anything sent by mistake
    // would show in Sent().
    ev->AddCameraEntry(Camera(QStringLiteral("uuid:cam-a"), f));
    item.AddEventEntry(ev);
    CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
    EXPECT_EQ(m_agent->AddScheduleEventInfo(entry.Raw(), ev), c.result);
    CZtAutoRef<EventEntry> none(entry->GetScheduleEvent(), 0);
    EXPECT_EQ(none.Raw(), nullptr);
    EXPECT_EQ(Road::TakeBoxes().size(), c.box ? 1 : 0);

    ASSERT_TRUE(m_agent->SaveDateTimeInfo(entry.Raw(), item.GetDateTimeEntry(0)));
    // Both kinds of failure, 0 and -1 above, come out of SaveEventInfo as -1, before any recorder
    // is called or any recorder entry is added to the model.
    EXPECT_EQ(m_agent->SaveEventInfo(entry.Raw(), item.GetDateTimeEntry(0), &item, f, -1), -1);
    Road::TakeBoxes();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(item.GetDateTimeEntry(0)->GetNumNVREntries(), 0);
    EXPECT_EQ(ev->GetNumNVREntries(), 0);
  }
}

TEST_F(RecordingScheduleSaveTest, EventSourcesLastOneWins) {
  CEventEntry ev;
  // A virtual event is known by its location text only.
  ev.AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:arbiter/VirtualEvent#7"),
                                   QStringLiteral("Fire drill"), CUtility::GetVirtualEventText(), QString(),
                                   QString(), -1, false));
  CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
  // 1 means an event was built and set on the entry.
  ASSERT_EQ(m_agent->AddScheduleEventInfo(entry.Raw(), &ev), 1);
  {
    CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
    ASSERT_NE(event.Raw(), nullptr);
    EXPECT_EQ(event->GetEventURI(), "uuid:arbiter/VirtualEvent#7");
    EXPECT_EQ(event->GetFriendlyName(), "Fire drill");
    EXPECT_EQ(event->GetEventType(), "urn:schemas-varno-com:service:AlarmControl:1");
    CZtAutoRef<EventProperty> property(event->GetProperty(0), 0);
    EXPECT_EQ(property->GetName(), "alarmState");
    EXPECT_EQ(property->GetValue(), "1");
    EXPECT_EQ(property->GetComparator(), "=");
  }
  // A source that matches nothing is passed over; the alarm array's input, being last, wins.
  ev.AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:unknown"), QStringLiteral("x"),
                                   QStringLiteral("Hall"), QString(), QString(), -1, false));
  ev.AddAlarmEntry(new CAlarmEntry(kArrayUdn, QStringLiteral("Door"), QStringLiteral("Hall"), QString(),
                                   QString(), 5, false));
  // The same entry is filled again, so the event of the first call has to be replaced, not
  // extended; the single property checked below confirms it.
  ASSERT_EQ(m_agent->AddScheduleEventInfo(entry.Raw(), &ev), 1);
  CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
  ASSERT_NE(event.Raw(), nullptr);
  std::string uid;
  std::string service;
  // This overload splits the URI into the device's UDN and its service part.
  event->GetEventURI(uid, service);
  EXPECT_EQ(uid, kArrayUdn.toStdString());
  EXPECT_FALSE(service.empty());
  EXPECT_EQ(event->GetNumberOfProperties(), 1);
  CZtAutoRef<EventProperty> property(event->GetProperty(0), 0);
  EXPECT_EQ(property->GetName(), "alarmStates");
  EXPECT_EQ(property->GetComparator(), "0");
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  property->GetValue(&value);
  ASSERT_NE(value, nullptr);
  auto* states = static_cast<AlarmStates*>(value);
  // The states cover only the chosen input: offset 5 and length 1. GetState is asked for 5, the
  // input's own index, not for its position within that range.
  EXPECT_EQ(states->GetOffset(), 5);
  EXPECT_EQ(states->GetLength(), 1);
  AlarmStates::ALARM_STATE state = 0;
  states->GetState(5, &state);
  EXPECT_EQ(state, AlarmStates::ACTIVE);
  // Only non-fatal checks stand between the null test and this line, so the reference is given
  // back even when one of them fails.
  value->Release(-1);
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
}

// The event type: the source's service type, or the alarm-array configuration's when the source's
// is that service in another version.
TEST_F(RecordingScheduleSaveTest, EventTypeFollowsTheSourceService) {
  // AlarmArrayConfiguration is written as version 1 whatever the device reports, be it 2 or no
  // version, while another service keeps its own type: AlarmControl:2 stays AlarmControl:2.
  const struct {
    QString source;
    int index;
    const char* type;
  } kCases[] = {
      {kArrayUdn, 0, "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"},
      // A device may report the service without a version: it is still that service.
      {kBareArrayUdn, 0, "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"},
      {kRelayUdn, -1, "urn:schemas-varno-com:service:AlarmControl:2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source.toStdString());
    CEventEntry ev;
    ev.AddAlarmEntry(new CAlarmEntry(c.source, QStringLiteral("Src"), QStringLiteral("Hall"), QString(),
                                     QString(), c.index, false));
    CZtAutoRef<ScheduleEntry> entry(new ScheduleEntry(), 0);
    ASSERT_EQ(m_agent->AddScheduleEventInfo(entry.Raw(), &ev), 1);
    CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
    ASSERT_NE(event.Raw(), nullptr);
    EXPECT_EQ(event->GetEventType(), c.type);
  }
}

}  // namespace
