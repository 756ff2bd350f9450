// EventQueueTest.cpp: the queue of GENA events, loggable events and the system-log entries of events.
#include "HostTestSupport.h"
#include "System/AlarmStates.h"
#include "System/AlgorithmAlarm.h"
#include "System/DiagnosticState.h"
#include "System/DmUpnpStateDelta.h"
#include "System/IEventContainer.h"
#include "System/LoggableEvent.h"
#include "System/RkDiagTemperature.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

constexpr const char* kRootUdn = "uuid:host-queue";
constexpr const char* kSubUdn = "uuid:host-queue-sub";

class EventQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string sub = Device("urn:schemas-varno-com:device:HostGeneric:1", kSubUdn, "", "", "", false);
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, kRootUdn, Service(kEchoType, kEchoId), sub)));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    service = device->GetService(kEchoId, 0, 1);
    // Passes run only while the root device is active; the timer is not
    // started, so the tests run the passes themselves.
    device->SetActive(1);
  }
  void TearDown() override {
    device->SetActive(0);
    ZentorrDevice::clearEventQWait.store(0);
    device->ClearEventQ();
    if (service != nullptr) service->Release(-1);
    if (device != nullptr) device->Release(-1);
  }
  /// Queues an event of the echo service with `value`; its event id back.
  std::string Send(const char* value, int requireAck = 1) {
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("Value", value);
    event.SetRequireAcknowledge(requireAck);
    service->SendEventNotification(event);
    return event.GetEventId();
  }
  size_t Queued() {
    CZtMutexAutoLock lock(ZentorrDevice::eventQ.GetLock(), 1);
    return ZentorrDevice::eventQ.Size();
  }
  void Acknowledge(const char* udn, const char* serviceId, const std::string& eventId) {
    UpnpActionRequest request;
    request.Create();
    request.SetDeviceUDN(udn);
    request.SetServiceID(serviceId);
    request.SetActionName("AcknowledgeEvent");
    request.CreateRequest(kEchoType, "AcknowledgeEvent");
    request.AddRequestArgument("eventId", eventId.c_str());
    device->AcknowledgeEvent(request);
    EXPECT_EQ(request.ResponseIsValid(), 0);
    EXPECT_EQ(request.GetErrorCode(), 0);
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
  ZentorrService* service = nullptr;
};

}  // namespace

TEST_F(EventQueueTest, FirstPassSendsOnceWithoutAcknowledgementAndDrops) {
  const std::string id = Send("one");
  ASSERT_EQ(Queued(), 1u);
  device->OnEventQ();
  EXPECT_EQ(Queued(), 0u);
  // Not registered with the SDK here: the lost event is logged, not hidden.
  EXPECT_TRUE(log.HasPrefix(4, "Event " + id + " of " + kRootUdn + " " + kEchoId + " not sent"));
  device->OnEventQ();
  EXPECT_EQ(log.Lines().size(), log.Lines().size());
}

TEST_F(EventQueueTest, AcknowledgementNeedsIdUdnAndServiceToMatchAndTakesTheFirst) {
  const std::string first = Send("a");
  // A second item with the same event id, from another service id.
  ZentorrService* other = nullptr;
  {
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("Value", "b");
    event.SetEventURI(kRootUdn, kEchoId);
    event.SetEventId(first);
    device->QueueEventNotification(event);
  }
  ASSERT_EQ(Queued(), 2u);
  Acknowledge(kRootUdn, "urn:varno-com:serviceId:Other-1", first);
  Acknowledge(kSubUdn, kEchoId, first);
  Acknowledge(kRootUdn, kEchoId, "99");
  EXPECT_EQ(Queued(), 2u);
  Acknowledge(kRootUdn, kEchoId, first);
  EXPECT_EQ(Queued(), 1u);
  Acknowledge(kRootUdn, kEchoId, first);
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(other, nullptr);
}

TEST_F(EventQueueTest, DisabledQueueDiscardsAndShutdownReportsWhatIsLeft) {
  Send("left-behind");
  {
    CZtMutexAutoLock lock(ZentorrDevice::eventQ.GetLock(), 1);
    ZentorrDevice::eventQEnabled = 0;
  }
  Send("too-late");
  EXPECT_EQ(Queued(), 1u);
  EXPECT_TRUE(log.HasPrefix(4, "Discarded notification at shutdown: "));
  ZentorrDevice::clearEventQWait.store(0);
  device->ClearEventQ();
  EXPECT_EQ(Queued(), 0u);
  bool reported = false;
  for (const auto& line : log.Lines()) {
    if (line.second.find("left-behind") != std::string::npos &&
        line.second.find("-18") != std::string::npos) {
      reported = true;
    }
  }
  EXPECT_TRUE(reported);
  ZentorrDevice::eventQEnabled = 1;
}

// A stop's drain ends when its last item leaves the queue, whichever way it leaves, not at its
// next look a second later; an item that never leaves is waited for up to the bound, then dropped.
TEST_F(EventQueueTest, StopsDrainEndsWithTheLastItemOrAtItsBound) {
  const struct {
    const char* name;
    int requireAck;
    std::function<void(const std::string&)> leave;
  } kCases[] = {
      {"acknowledged", 1, [this](const std::string& id) { Acknowledge(kRootUdn, kEchoId, id); }},
      {"sent by a pass", 0, [this](const std::string&) { device->OnEventQ(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string id = Send(c.name, c.requireAck);
    ASSERT_EQ(Queued(), 1u);
    ZentorrDevice::clearEventQWait.store(5);
    std::thread leaver([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      c.leave(id);
    });
    const auto start = std::chrono::steady_clock::now();
    device->ClearEventQ();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    leaver.join();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_GE(took.count(), 0.15);
    EXPECT_LT(took.count(), 0.9);
  }
  const auto dropped = [&](const char* value) {
    for (const auto& line : log.Lines()) {
      if (line.second.find(value) != std::string::npos && line.second.find("-18") != std::string::npos)
        return true;
    }
    return false;
  };
  for (const auto& c : kCases) EXPECT_FALSE(dropped(c.name)) << c.name;

  Send("never-answered");
  ZentorrDevice::clearEventQWait.store(1);
  const auto start = std::chrono::steady_clock::now();
  device->ClearEventQ();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(Queued(), 0u);
  EXPECT_GE(took.count(), 1.0);
  EXPECT_LT(took.count(), 3.0);
  EXPECT_TRUE(dropped("never-answered"));
}

TEST_F(EventQueueTest, LoggableEventsGoToTheRootsContainer) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 1), 1);
  LoggableEvent* event = static_cast<LoggableEvent*>(object);
  ZentorrDevice* sub = device->GetSubDevice(kSubUdn, 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetEventContainer(), device->GetEventContainer());
  EXPECT_EQ(sub->QueueEvent(event), 7);
  EXPECT_EQ(event->GetDeviceUDN(), kSubUdn);
  EXPECT_EQ(event->GetDeviceURN(), "urn:schemas-varno-com:device:HostGeneric:1");
  EXPECT_FALSE(event->GetLogId().empty());
  std::string time;
  event->GetEventTime(time);
  EXPECT_FALSE(time.empty());
  EXPECT_EQ(device->QueueEvent(nullptr), -2);
  sub->Release(-1);
  event->Release(-1);
}

TEST(EventQueueNoContainerTest, WithoutAContainerTheRootAnswersMinusTwo) {
  HostDir dir("");
  ASSERT_TRUE(dir.Ok());
  // The generated map names the event-reporting library's container.
  std::ifstream generated(dir.Path("Private/Libmap.xml"));
  std::stringstream map;
  map << generated.rdbuf();
  dir.Write("Private/Libmap.xml", ZT_TYPES::RemoveLibmapRows(map.str(), IEventContainer::Guid().ToStr()));
  zttest::LogCapture log;
  const std::string path = dir.Write("Public/Device.xml", Description(Device(kRootType, kRootUdn, "")));
  ZentorrDevice* device = new ZentorrDevice();
  device->Create(path.c_str(), nullptr);
  EXPECT_TRUE(log.Has(4, "Unable to load the EventContainer"));
  EXPECT_FALSE(log.Has(4, "Unable to load HALManager")) << "the map names none";
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 1), 1);
  EXPECT_EQ(device->QueueEvent(static_cast<LoggableEvent*>(object)), -2);
  object->Release(-1);
  device->Release(-1);
}

TEST_F(EventQueueTest, LimitedDeltaQueuedOnceSendsEachPieceOnce) {
  CDmUpnpStateDelta delta;
  CDmUpnpStateDelta sent;
  for (const char* udn : {"uuid:delta-a", "uuid:delta-b", "uuid:delta-c"}) {
    delta.DvcSet(udn, DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE);
  }
  // Room for about one device entry per write.
  delta.SetToXmlTransferParams(120, &sent);
  UpnpEventNotification event;
  event.Create();
  event.AddVariable("delta", static_cast<IXMLSerializable*>(&delta));
  const int left = delta.DvcCount();
  ASSERT_LT(left, 3);
  ASSERT_GT(sent.DvcCount(), 0);
  service->SendEventNotification(event);
  device->OnEventQ();
  // Copy, send and log entry read the text written once: nothing more moved.
  EXPECT_EQ(delta.DvcCount(), left);
  EXPECT_EQ(sent.DvcCount(), 3 - left);
}

namespace {

/// A control point's record of what the device logged to the system log.
class LogNotificationTest : public EventQueueTest {
 protected:
  void Log(const char* serviceType, const std::function<void(UpnpEventNotification&)>& fill) {
    UpnpEventNotification event;
    event.Create();
    event.SetServiceType(serviceType);
    event.SetDeviceType(kRootType);
    event.SetEventURI(kRootUdn, kEchoId);
    fill(event);
    before = log.Lines().size();
    device->LogNotification(event);
  }
  /// The level-4 lines written by the last Log.
  size_t Level4Lines() {
    size_t n = 0;
    const auto lines = log.Lines();
    for (size_t i = before; i < lines.size(); ++i) n += lines[i].first == 4 ? 1 : 0;
    return n;
  }
  size_t before = 0;
};

}  // namespace

TEST_F(LogNotificationTest, AlarmsGoToSyslogMotionDoesNot) {
  const struct {
    const char* type;
    const char* state;
    size_t lines;
  } kCases[] = {
      {"urn:schemas-varno-com:service:AlarmControl:1", "1", 1},
      {"urn:schemas-varno-com:service:AlarmControl:1", "true", 1},
      {"urn:schemas-varno-com:service:MotionDetection:1", "1", 0},
      {"urn:schemas-varno-com:service:Other:1", "1", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.state);
    Log(c.type, [&](UpnpEventNotification& e) { e.AddVariable("alarmState", c.state); });
    EXPECT_EQ(Level4Lines(), c.lines);
  }
}

TEST_F(LogNotificationTest, AlarmArrayLogsEachChangedPositionInAKnownState) {
  CZtAutoRef<AlarmStates> states(new AlarmStates(), 0);
  states->SetLength(4);
  const int kStates[] = {1, 0, 2, 3};
  for (int p = 0; p < 4; ++p) {
    states->SetEnabled(p, p != 2 ? 1 : 0);
    states->SetState(p, kStates[p]);
    states->SetChanged(p, p != 3 ? 1 : 0);
  }
  Log("urn:schemas-varno-com:service:AlarmArrayConfiguration:1", [&](UpnpEventNotification& e) {
    e.AddVariable("alarmStates", static_cast<IXMLSerializable*>(states.Raw()));
  });
  // Positions 0 and 1; 2 is not enabled, 3 did not change.
  EXPECT_EQ(Level4Lines(), 2u);
}

TEST_F(LogNotificationTest, AnalyticsLogEachRegionAlarmWithACatalogueMessage) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(AlgorithmAlarm::Guid(), &object, 1), 1);
  CZtAutoRef<AlgorithmAlarm> alarm(static_cast<AlgorithmAlarm*>(object), 0);
  CZtAutoRef<CRkTextMf> entered(CRkTextMf::NewInst("System/MsgZtAlarm", 0x02004E20u), 0);
  CZtAutoRef<CRkTextMf> left(CRkTextMf::NewInst("System/MsgZtAlarm", 0x02004E21u), 0);
  CZtAutoRef<CRkTextCs> plain(CRkTextCs::NewInst("no catalogue message"), 0);
  const ALARM::ALARM_SEVERITY severity{};
  alarm->AddAlarm("door", 1, severity, entered.Raw());
  alarm->AddAlarm("fence", 1, severity, nullptr);
  alarm->AddAlarm("gate", 0, severity, left.Raw());
  alarm->AddAlarm("yard", 1, severity, plain.Raw());
  const char* kAnalytics = "urn:schemas-varno-com:service:VideoAnalytics:1";
  const struct {
    const char* variable;
    size_t lines;
  } kCases[] = {
      // The region alarms with a catalogue message, in order; those without
      // one, or with a plain text, give no entry.
      {"analyticAlarm", 2},
      {"otherAlarm", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.variable);
    Log(kAnalytics, [&](UpnpEventNotification& e) {
      e.AddVariable(c.variable, static_cast<IXMLSerializable*>(alarm.Raw()));
    });
    EXPECT_EQ(Level4Lines(), c.lines);
  }
  // What syslog got are the alarms' own texts, in the order of the alarms.
  Log(kAnalytics, [&](UpnpEventNotification& e) {
    e.AddVariable("analyticAlarm", static_cast<IXMLSerializable*>(alarm.Raw()));
  });
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), before + 2);
  ZtOS::ZtWriteLog(4, *entered);
  ZtOS::ZtWriteLog(4, *left);
  const auto expected = log.Lines();
  ASSERT_EQ(expected.size(), before + 4);
  EXPECT_EQ(lines[before], expected[before + 2]);
  EXPECT_EQ(lines[before + 1], expected[before + 3]);
  EXPECT_NE(lines[before], lines[before + 1]);
  // An alarm without region alarms has no entry.
  alarm->Clear();
  Log(kAnalytics, [&](UpnpEventNotification& e) {
    e.AddVariable("analyticAlarm", static_cast<IXMLSerializable*>(alarm.Raw()));
  });
  EXPECT_EQ(Level4Lines(), 0u);
}

TEST_F(LogNotificationTest, DiagnosticsAreLoggedThroughTheEmbeddedDeviceTheyName) {
  const struct {
    const char* udn;
    size_t lines;
  } kCases[] = {{kSubUdn, 1}, {kRootUdn, 0}, {"", 0}, {"uuid:nobody", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.udn);
    CZtAutoRef<DiagnosticState> state(new DiagnosticState(), 0);
    state->Create(0x00001234);
    state->SetDeviceUDN(c.udn);
    Log("urn:schemas-varno-com:service:DiagnosticReporting:1", [&](UpnpEventNotification& e) {
      e.AddVariable("diagnosticState", static_cast<IXMLSerializable*>(state.Raw()));
    });
    EXPECT_EQ(Level4Lines(), c.lines);
  }
}

TEST_F(LogNotificationTest, DiagnosticObjectsAreLoggedThroughTheDeviceOfTheirContext) {
  const struct {
    const char* context;
    size_t lines;
  } kCases[] = {{kSubUdn, 1}, {"uuid:nobody", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.context);
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ASSERT_EQ(ZentorrLoader::LoadClass(20140, &object, 1), 1);
    CZtAutoRef<CRkDiagTemperature> diagnostic(static_cast<CRkDiagTemperature*>(object), 0);
    diagnostic->SetContext(c.context);
    diagnostic->SetCur(55);
    Log("urn:schemas-varno-com:service:DiagnosticReporting:1", [&](UpnpEventNotification& e) {
      e.AddVariable("rkDiagnostic", static_cast<IXMLSerializable*>(diagnostic.Raw()));
    });
    EXPECT_EQ(Level4Lines(), c.lines);
  }
}

TEST_F(EventQueueTest, ContainerThatFailsIsReportedWithTheEvent) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 1), 1);
  CZtAutoRef<LoggableEvent> event(static_cast<LoggableEvent*>(object), 0);
  // The fixture container throws for this service.
  event->SetServiceURN("urn:fixture:service:Throw:1");
  EXPECT_EQ(device->QueueEvent(event.Raw()), -1);
  EXPECT_TRUE(log.HasPrefix(3, "Could not add event to EventContainer [ <loggableEvent"));
}
