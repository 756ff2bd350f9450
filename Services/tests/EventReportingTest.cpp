// EventReportingTest.cpp: the event reporting service through the device's dispatch, with its timer held
// still.
#include "EventContainer.h"
#include "EventReporting.h"
#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "System/EventReportingConfig.h"
#include "System/EventsRequest.h"
#include "System/LoggableEvent.h"
#include "System/Simulation.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrDevice.h"
#include "System/ZtNameValueSet.h"
#include "ZtTesting/FakeClock.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using eventreporting::EventReporting;

namespace {

constexpr const char* kUdn = "uuid:reporting-root";
constexpr const char* kType = "urn:schemas-varno-com:service:EventReporting:1";
constexpr const char* kId = "urn:varno-com:serviceId:EventReporting-1";

using servicestest::Held;

std::string PollXml(int events, unsigned sequence) {
  Held<EventsRequest> poll(new EventsRequest());
  poll->SetNumberOfEvents(events);
  poll->SetSequenceNumber(sequence);
  return devsim::Simulation::XmlOf(poll.ptr);
}

/// The children of a value object's XML form, as a peer sends them as an
/// argument's content.
std::string Children(const std::string& xml) {
  const std::string::size_type open = xml.find('>');
  const std::string::size_type close = xml.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return xml.substr(open + 1, close - open - 1);
}

/// Records what the service hands its observers and listeners.
class Listener : public Zentorr<DynamicRef<MultiLock>>,
                 public IEventBatchObserver,
                 public ILoggableEventNotification {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (iid.IsEqual(IEventBatchObserver::Guid()) != 0) {
      *out = static_cast<IEventBatchObserver*>(this);
      return 1;
    }
    if (iid.IsEqual(ILoggableEventNotification::Guid()) != 0) {
      *out = static_cast<ILoggableEventNotification*>(this);
      return 1;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnEventsAcknowledged(std::list<std::string>& ids) override {
    acknowledged.emplace_back(ids.begin(), ids.end());
  }
  void OnBeforeBatch(IEventContainer* container) override { before += container != nullptr ? 1 : 0; }
  void OnLoggableEvent(LoggableEvent* event, CZtNameValueSet* trigger) override {
    heard.push_back(event->GetLogId() + (trigger != nullptr ? "+trigger" : ""));
  }
  std::vector<std::vector<std::string>> acknowledged;
  int before = 0;
  std::vector<std::string> heard;
};

/// A root device with the event reporting service, made from a description
/// (no network); the service is started with its timer stopped, so that the
/// tests drive its steps themselves.
class EventReportingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    // Whatever a step sends stays in a network of the test's own.
    isolated = zttest::EnterPrivateNetwork();
    const std::string path =
        dir.Write("Public/Device.xml",
                  hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:ServicesRoot:1", kUdn,
                                                         hosttest::Service(kType, kId))));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    held = device->GetService(kId, 0, 1);
    ASSERT_NE(held, nullptr);
    service = static_cast<EventReporting*>(held);
    service->Start();
    service->Timer().EtStop();
  }
  void TearDown() override {
    // Stopped, it lets go of the device's registries that hold it.
    if (service != nullptr && service->IsActive() != 0) service->Stop();
    if (held != nullptr) held->Release(-1);
    device->Release(-1);
  }
  std::unique_ptr<zttest::ServiceRequest> Call(const std::string& action,
                                               const zttest::ServiceRequest::Arguments& arguments = {}) {
    auto request = std::make_unique<zttest::ServiceRequest>(kUdn, kType, kId, action, arguments);
    request->Dispatch(*device);
    return request;
  }
  void Queue(const std::string& logId, int priority = LoggableEvent::ePRIORITY_NORMAL) {
    Held<LoggableEvent> event(new LoggableEvent());
    event->SetLogId(logId.c_str());
    event->SetPriority(static_cast<LoggableEvent::ePRIORITY_LEVEL>(priority));
    ASSERT_GE(device->GetEventContainer()->QueueEvent(event.ptr), 0);
  }
  std::vector<std::string> Batch() {
    std::vector<std::string> ids;
    // Long ids by their length, so that a failure stays readable.
    for (unsigned i = 0; i < service->CurrentBatch()->Size(); ++i) {
      const std::string id = (*service->CurrentBatch())[i]->GetLogId();
      ids.push_back(id.size() > 100 ? "#" + std::to_string(id.size()) : id);
    }
    return ids;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  bool isolated = false;
  ZentorrDevice* device = nullptr;
  ZentorrService* held = nullptr;
  EventReporting* service = nullptr;
};

}  // namespace

TEST_F(EventReportingTest, PollsAreAcceptedOneAtATimeAndOnlyTried) {
  EXPECT_EQ(Call("Nope")->ErrorCode(), 401);
  EXPECT_EQ(Call("Nope")->ErrorText(), "Invalid Action");

  auto missing = Call("Ready");
  EXPECT_EQ(missing->FaultOfReply().code, -7);
  EXPECT_FALSE(service->HasPendingRequest());

  EXPECT_EQ(Call("Ready", {{"eventsRequest", PollXml(5, 1)}})->ErrorCode(), 0);
  EXPECT_TRUE(service->HasPendingRequest());
  // Dropped while one is pending: no error.
  EXPECT_EQ(Call("Ready", {{"eventsRequest", "not a request"}})->ErrorCode(), 0);
  // A valid one too: the waiting poll, for five events, is the one a batch is taken for.
  EXPECT_EQ(Call("Ready", {{"eventsRequest", PollXml(1, 9)}})->ErrorCode(), 0);
  for (const char* id : {"a", "b", "c"}) Queue(id);
  EXPECT_EQ(service->CreateNewEventsList(), 0);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"a", "b", "c"}));

  // While a delivery holds the request lock (three failing sends, 100 ms
  // apart, without a router), a poll neither waits nor stays.
  auto delivery = std::async(std::launch::async, [this] { service->WaitForRequest(); });
  bool sending = false;
  for (int i = 0; i < 100 && !sending; ++i) {
    sending = log.HasPrefix(3, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(sending);
  auto during = std::async(std::launch::async, [this] {
    return Call("Ready", {{"eventsRequest", PollXml(5, 2)}});
  });
  ASSERT_EQ(during.wait_for(std::chrono::milliseconds(150)), std::future_status::ready);
  EXPECT_EQ(during.get()->ErrorCode(), 0);
  delivery.get();
  EXPECT_FALSE(service->HasPendingRequest());
}

TEST_F(EventReportingTest, BatchesKeepToTheCountAndTheLengthAndTellTheObservers) {
  Held<Listener> observer(new Listener());
  ASSERT_EQ(service->RegisterInterface(IEventBatchObserver::Guid(), observer.ptr), 1);
  for (const char* id : {"a", "", "b"}) Queue(id);
  Queue("urgent", LoggableEvent::ePRIORITY_HIGH);

  ASSERT_EQ(Call("Ready", {{"eventsRequest", PollXml(3, 1)}})->ErrorCode(), 0);
  EXPECT_EQ(service->CreateNewEventsList(), 1);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"urgent", "a", ""}));
  service->WaitForRequest();

  // The next poll acknowledges them (empty log ids left out); 0 events
  // takes none and tells what waits.
  ASSERT_EQ(Call("Ready", {{"eventsRequest", PollXml(0, 2)}})->ErrorCode(), 0);
  EXPECT_EQ(service->CreateNewEventsList(), 1);
  EXPECT_TRUE(Batch().empty());
  ASSERT_EQ(observer->acknowledged.size(), 2u);
  EXPECT_EQ(observer->acknowledged[1], (std::vector<std::string>{"urgent", "a"}));
  EXPECT_EQ(observer->before, 2);
  service->WaitForRequest();

  // No count limit; the length limit keeps the event that would pass it.
  Queue(std::string(300000, 'x'));
  Queue(std::string(300000, 'w'));
  Queue("after");
  ASSERT_EQ(Call("Ready", {{"eventsRequest", PollXml(-1, 3)}})->ErrorCode(), 0);
  EXPECT_EQ(service->CreateNewEventsList(), 2);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"b", "#300000"}));
  EXPECT_EQ(service->CreateNewEventsList(), 0);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"#300000", "after"}));

  // The limit itself: a batch of exactly 499,999 characters, not one more.
  Held<LoggableEvent> probe(new LoggableEvent());
  probe->SetLogId("");
  const unsigned base = probe->GetLength();
  for (const unsigned over : {0u, 1u}) {
    SCOPED_TRACE(over);
    Queue(std::string(200000 - base, 'p'));
    Queue(std::string(299999 - base + over, 'q'));
    EXPECT_EQ(service->CreateNewEventsList(), over == 0 ? 0 : 1);
    EXPECT_EQ(Batch().size(), over == 0 ? 2u : 1u);
    if (over != 0) service->CreateNewEventsList();
  }

  // One event longer than a batch goes alone rather than block the queue.
  Queue(std::string(500000, 'y'));
  Queue("z");
  EXPECT_EQ(service->CreateNewEventsList(), 1);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"#500000"}));
  EXPECT_TRUE(log.HasPrefix(4, "Event yyy"));
  EXPECT_EQ(service->CreateNewEventsList(), 0);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"z"}));
}

TEST_F(EventReportingTest, ASendWithoutARouterFailsThreeTimesAndDropsThePoll) {
  Queue("kept");
  ASSERT_EQ(Call("Ready", {{"eventsRequest", PollXml(5, 7)}})->ErrorCode(), 0);
  service->WaitForRequest();
  EXPECT_FALSE(service->HasPendingRequest());
  EXPECT_TRUE(log.Has(3, "Failed to send events to the event router"));
  int faults = 0;
  for (const auto& line : log.Lines())
    faults += line.second.find("this->m_pDAgent.Raw()") != std::string::npos;
  EXPECT_EQ(faults, 3);
  // Nothing was taken from the container.
  EXPECT_EQ(service->LastSequence(), EventReporting::kNoSequence);
}

TEST_F(EventReportingTest, RegistriesKeepOneCountedEntryPerObject) {
  Held<Listener> listener(new Listener());
  Held<Zentorr<DynamicRef<MultiLock>>> plain(new Zentorr<DynamicRef<MultiLock>>());
  const RK_INT32 before = listener->AddRef(0);
  EXPECT_EQ(service->RegisterInterface(ILoggableEventNotification::Guid(), listener.ptr), 1);
  EXPECT_EQ(service->RegisterInterface(ILoggableEventNotification::Guid(), listener.ptr), 1);
  EXPECT_EQ(listener->AddRef(0), before + 1);
  EXPECT_EQ(service->RegisterInterface(ILoggableEventNotification::Guid(), plain.ptr), -2);
  EXPECT_EQ(service->RegisterInterface(IEventReporting::Guid(), listener.ptr), -7);
  EXPECT_EQ(service->UnregisterInterface(IEventBatchObserver::Guid(), listener.ptr), 1);
  EXPECT_EQ(service->UnregisterInterface(IEventReporting::Guid(), listener.ptr), -7);

  // A notification reaches the listener once; a missing argument is -7.
  Held<LoggableEvent> event(new LoggableEvent());
  event->SetLogId("door");
  event->SetDeviceUDN(kUdn);
  event->SetEventTime(std::string("2026-12-18T10:00:00"));
  Held<CZtNameValueSet> trigger(new CZtNameValueSet());
  trigger->AddValue("zone", "3");
  auto reply =
      Call("LoggableEventNotification", {{"loggableEvent", devsim::Simulation::XmlOf(event.ptr)},
                                         {"triggerData", Children(devsim::Simulation::XmlOf(trigger.ptr))}});
  EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"door+trigger"}));
  EXPECT_EQ(Call("LoggableEventNotification", {{"loggableEvent", devsim::Simulation::XmlOf(event.ptr)}})
                ->FaultOfReply()
                .code,
            -7);

  EXPECT_EQ(service->UnregisterInterface(ILoggableEventNotification::Guid(), listener.ptr), 1);
  EXPECT_EQ(listener->AddRef(0), before);
  EXPECT_EQ(service->UnregisterInterface(ILoggableEventNotification::Guid(), listener.ptr), 1);
}

TEST_F(EventReportingTest, TheFirstAcceptableRouterWinsByItsUdn) {
  const struct {
    const char* preferred;
    const char* ignored;
    const char* udn;
    bool accepted;
  } kCases[] = {
      {"", "", "uuid:any", true},
      {"uuid:pref", "", "uuid:pref", true},
      {"uuid:pref", "", "uuid:PREF", false},
      {"uuid:pref", "uuid:other", "uuid:other2", false},
      {"uuid:pref", "uuid:pref", "uuid:pref", true},
      {"", "uuid:ign", "uuid:ign", false},
      {"", "uuid:ign", "uuid:ign2", true},
  };
  typedef int (*NewService)(ZentorrDevice*, const char*, ZentorrService**);
  const NewService entry = hosttest::Entry<NewService>("UpnpEventReporting.so", "NewEventReporting");
  ZentorrService* wrong = nullptr;
  EXPECT_EQ(entry(device, "urn:schemas-varno-com:service:EventRouter:1", &wrong), -14);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.preferred) + "/" + c.ignored + "/" + c.udn);
    Held<EventReportingConfig> config(new EventReportingConfig());
    config->SetPreferedEventRouter(c.preferred);
    config->SetIgnoredEventRouter(c.ignored);
    Held<ZentorrConfig> file(new ZentorrConfig());
    ASSERT_EQ(file->SetConfiguration("EventReporting", config.ptr, "Private/Config.xml"), 1);
    ZentorrService* made = nullptr;
    ASSERT_EQ(entry(device, kType, &made), 1);
    Held<EventReporting> fresh(static_cast<EventReporting*>(made));
    fresh->Start();
    fresh->Timer().EtStop();
    EXPECT_EQ(fresh->GetPreferedEventRouter(), c.preferred);
    fresh->OnEventRouterAlive(c.udn, "http://127.0.0.1:1/first.xml");
    fresh->OnEventRouterAlive("uuid:pref", "http://127.0.0.1:1/second.xml");
    if (c.accepted) {
      EXPECT_EQ(fresh->RouterUdn(), c.udn);
      EXPECT_EQ(fresh->RouterLocation(), "http://127.0.0.1:1/first.xml");
    } else {
      EXPECT_NE(fresh->RouterUdn(), c.udn);
    }
    fresh->Stop();
  }
}

TEST_F(EventReportingTest, TheSearchIsReArmedByFailureByeByeAndPostStart) {
  auto& timer = service->Timer();
  if (!isolated) GTEST_SKIP() << "no network namespace of the test's own (needs root)";
  // The control point of a device that does not run refuses the search:
  // it fails at once and comes back 2 s later.
  const long before = timer.EtCurTime(1);
  auto search = std::async(std::launch::async, [this] { service->SearchForEventRouter(); });
  if (search.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    service->Stop();
    search.get();
    FAIL() << "the search was sent and waited for a router";
  }
  const long after = timer.EtCurTime(1);
  const long retry = timer.EtGetFireTime(EventReporting::kSearchItem);
  EXPECT_GE(retry, before + 2);
  EXPECT_LE(retry, after + 2);
  EXPECT_TRUE(log.HasPrefix(3, ""));

  // A bye-bye of an acceptable router, and this service's post-start,
  // arm it now; another service's post-start does not.
  for (const auto& arm :
       std::vector<std::function<void()>>{[&] { service->OnEventRouterByeBye("uuid:any-router"); },
                                          [&] { service->OnServicePostStart(service); }}) {
    timer.EtSetFireTime(EventReporting::kSearchItem, timer.EtCurTime(1) + 1000);
    const long start = timer.EtCurTime(1);
    arm();
    EXPECT_GE(timer.EtGetFireTime(EventReporting::kSearchItem), start);
    EXPECT_LE(timer.EtGetFireTime(EventReporting::kSearchItem), timer.EtCurTime(1));
  }
  // A search due while the timer thread is busy (here: stopped) is not put
  // off by the re-arm of the step that kept it busy.
  service->OnEventRouterByeBye("uuid:any-router");
  const long due = timer.EtGetFireTime(EventReporting::kSearchItem);
  service->SearchForEventRouter();
  EXPECT_EQ(timer.EtGetFireTime(EventReporting::kSearchItem), due);

  const long later = timer.EtCurTime(1) + 1000;
  timer.EtSetFireTime(EventReporting::kSearchItem, later);
  service->OnServicePostStart(nullptr);
  EXPECT_EQ(timer.EtGetFireTime(EventReporting::kSearchItem), later);
}

TEST_F(EventReportingTest, TheSearchIsReArmedOnAVirtualClock) {
  if (!isolated) GTEST_SKIP() << "no network namespace of the test's own (needs root)";
  auto made = std::make_unique<zttest::FakeClock<CZtEventTimer<long>>>();
  zttest::FakeClock<CZtEventTimer<long>>* clock = made.get();
  // Each failed search of this device, which does not run, logs once.
  auto errors = [this] {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.first == 3;
    return n;
  };
  const int before = errors();
  auto searches = [&] { return errors() - before; };
  Held<EventReporting> fresh(new EventReporting(device, std::move(made)));
  fresh->Start();
  CZtEventTimer<long>& timer = fresh->Timer();
  ASSERT_TRUE(clock->Settle());
  EXPECT_EQ(searches(), 0) << "nothing is armed at the start";

  // The post-start searches now; a failure comes back 2 s later, again and again.
  fresh->OnServicePostStart(fresh.ptr);
  ASSERT_TRUE(clock->Settle());
  EXPECT_EQ(searches(), 1);
  EXPECT_EQ(timer.EtGetFireTime(EventReporting::kSearchItem), clock->Now() + 2);
  ASSERT_TRUE(clock->Run(1));
  EXPECT_EQ(searches(), 1);
  ASSERT_TRUE(clock->Run(1));
  EXPECT_EQ(searches(), 2);
  EXPECT_EQ(timer.EtGetFireTime(EventReporting::kSearchItem), clock->Now() + 2);

  // A bye-bye of an acceptable router searches at once, without time passing.
  fresh->OnEventRouterByeBye("uuid:gone");
  ASSERT_TRUE(clock->Settle());
  EXPECT_EQ(searches(), 3);

  fresh->Stop();
}

namespace {

/// The same device with a library map that lacks the container's class.
class EventReportingNoContainerTest : public EventReportingTest {
 protected:
  void SetUp() override {
    std::ifstream generated(dir.Path("Private/Libmap.xml"));
    std::stringstream map;
    map << generated.rdbuf();
    dir.Write("Private/Libmap.xml", ZT_TYPES::RemoveLibmapRows(map.str(), ::IEventContainer::Guid().ToStr()));
    EventReportingTest::SetUp();
  }
};

}  // namespace

TEST_F(EventReportingNoContainerTest, APollGetsAnEmptyBatchAndNothingRemaining) {
  ASSERT_EQ(device->GetEventContainer(), nullptr);
  ASSERT_EQ(Call("Ready", {{"eventsRequest", PollXml(5, 1)}})->ErrorCode(), 0);
  EXPECT_EQ(service->CreateNewEventsList(), 0);
  EXPECT_TRUE(Batch().empty());
}
