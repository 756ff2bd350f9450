// EventArbitrationAgentTest.cpp: the event arbitration agent's entry, tables, registry, actions on the
// bench, notification listener and renewal thread.
#include "System/EventArbitrationAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/IEvent.h"
#include "System/IEventArbitrationAsync.h"
#include "System/RkException.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/VirtualSlots.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

/// The control point's side: each event heard (SID and SEQ) and each
/// dropped subscription, with a switch that makes OnRenewFailure throw.
class EventProbe : public IEvent {
 public:
  // Can run on the agent's listener thread while a test reads the list, so the append is locked.
  // An event with SID "uuid:key-1" and SEQ 7 becomes the string "uuid:key-1 7", the form that the
  // tests compare against.
  void OnEventNotification(UpnpEventNotification& notification) override {
    std::lock_guard<std::mutex> held(m_lock);
    m_events.push_back(notification.GetSID() + " " + std::to_string(notification.GetEventKey()));
  }
  // The key is stored before the optional throw, so a test can count the failure even when the
  // receiver then throws into the renewal pass.
  void OnRenewFailure(const char* sid) override {
    {
      std::lock_guard<std::mutex> held(m_lock);
      m_failures.emplace_back(sid);
    }
    if (throwOnFailure) throw std::runtime_error("probe");
  }
  // Returns a copy made under the lock, so the caller can compare it while other threads go on
  // appending.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_events;
  }
  std::vector<std::string> Failures() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_failures;
  }
  // Not guarded by m_lock: set it before the probe is handed to an agent, because the renewal
  // thread reads it from then on.
  bool throwOnFailure = false;

 private:
  std::mutex m_lock;
  std::vector<std::string> m_events;
  std::vector<std::string> m_failures;
};

/// Lines "OnSubscribeToEventAsync <uri> <sid>" and the like.
class ArbitrationSink : public RecordingSink, public IEventArbitrationAsync {
 public:
  void OnSubscribeToEventAsync(std::string eventURI, std::string sid) override {
    Hear("OnSubscribeToEventAsync " + eventURI + " " + sid);
  }
  void OnUnsubscribeFromEventAsync(std::string sid) override { Hear("OnUnsubscribeFromEventAsync " + sid); }
  void OnRenewSubscriptionAsync(std::string sid) override { Hear("OnRenewSubscriptionAsync " + sid); }
  void OnReportEventAsync(std::string notification) override { Hear("OnReportEventAsync " + notification); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IEventArbitrationAsync::Guid();
    return guid;
  }
  // The cast has to happen before the conversion to void*. The interface is the second base, so
  // its subobject need not start where the sink does, and a void* made straight from `this` could
  // carry the wrong address.
  void* SinkView() override { return static_cast<IEventArbitrationAsync*>(this); }
};

/// A GENA NOTIFY as the arbiter sends it; `attributes` go on the property set.
std::string Notify(const std::string& sid, const std::string& seq, const std::string& attributes) {
  // All three arguments go in verbatim. `attributes` follows a closing quote directly, so a
  // non-empty value must begin with a space, as in " requireAck=\"1\"". The HOST line is fixed and
  // does not follow the port a test really sends to.
  return "NOTIFY /notify HTTP/1.1\r\nHOST: 127.0.0.1:2902\r\nSID: " + sid + "\r\nSEQ: " + seq +
         "\r\n\r\n<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"" + attributes +
         "><e:property><Alarm>1</Alarm></e:property></e:propertyset>";
}

std::string Ack(const std::string& sid, const std::string& seq) {
  return "HTTP/1.1 200 OK\r\nSID: " + sid + "\r\nSEQ: " + seq + "\r\nContent-Length: 0\r\n\r\n";
}

/// The arbiter's datagram socket on a loopback address of its own choice.
class ArbiterSocket {
 public:
  explicit ArbiterSocket(const char* local = "127.0.0.1") {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(local);
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(m_fd);
      m_fd = -1;
    }
    // Sent to a group, the datagram leaves by loopback.
    in_addr loopback{};
    loopback.s_addr = inet_addr("127.0.0.1");
    if (m_fd >= 0) setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
  }
  ~ArbiterSocket() {
    if (m_fd >= 0) close(m_fd);
  }
  ArbiterSocket(const ArbiterSocket&) = delete;
  ArbiterSocket& operator=(const ArbiterSocket&) = delete;
  bool Ok() const { return m_fd >= 0; }
  // A failed assertion leaves only this helper, since ASSERT_EQ returns from the function it
  // stands in. The calling test is marked failed but carries on.
  void Send(const std::string& text, unsigned short port, const char* to = "127.0.0.1") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(to);
    ASSERT_EQ(
        sendto(m_fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
        static_cast<ssize_t>(text.size()));
  }
  /// The next datagram within `ms`, "" when none came.
  std::string Take(int ms) {
    pollfd ready{m_fd, POLLIN, 0};
    // A timeout and a poll error both give "", so an expected silence costs the full `ms` each
    // time.
    if (poll(&ready, 1, ms) != 1) return "";
    // Larger than any UDP payload over IPv4 (65507 bytes), so a reply is never cut short.
    std::vector<char> buffer(65536);
    const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
  }

 private:
  int m_fd = -1;
};

/// Waits up to `seconds` for `done`.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  // The steady clock keeps the limit right when the system time is changed. The condition is
  // tested before the deadline, so it is evaluated at least once and an already true one returns
  // without sleeping. It is polled from the test's thread, so it must read shared state through
  // locked or atomic accessors.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

unsigned short FreePort() {
  // The search starts at a port derived from the process id, between 30000 and 49999, so that test
  // processes running side by side tend to start apart: process 12345 starts at 42345. Callers
  // treat a result of 0 as no port found.
  return SocketUtil::GetFreePort(static_cast<unsigned short>(30000 + getpid() % 20000), 2000, 0);
}

// Counts over everything the board has recorded, so a test that measures a span of time clears the
// board first.
size_t CountRecords(const std::string& action) {
  size_t n = 0;
  for (const Recorded& r : ScriptBoard::Instance().Records()) n += r.action == action ? 1 : 0;
  return n;
}

// The agent has neither owner nor control point. This constructor already starts the renewal
// thread, so entries added afterwards can fall due without a call to Start.
EventArbitrationAgent* NewBareAgent() {
  return new EventArbitrationAgent(nullptr, "schemas-varno-com", "EventArbitration", "1");
}

}  // namespace

TEST(EventArbitrationAgentTest, TheEntryAndTheThreeTables) {
  // Each row gives a requested service type, the expected result and the expected version. Asking
  // for version 4 still yields "1", and a type without a version yields "0". The failures differ
  // by cause: -14 for a name that differs only in case, -13 for another domain, -11 for text that
  // is not a URN.
  CheckEntry("EventArbitrationAgent.so", "NewEventArbitration", "EventArbitration",
             {
                 {"urn:schemas-varno-com:service:EventArbitration:1", 1, "1"},
                 {"urn:schemas-varno-com:service:EventArbitration:4", 1, "1"},
                 {"urn:schemas-varno-com:service:EventArbitration", 1, "0"},
                 {"urn:schemas-varno-com:service:eventArbitration:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:EventArbitration:1", -13, nullptr},
                 {"EventArbitration", -11, nullptr},
             });
  typedef EventArbitrationAgent A;
  typedef IEventArbitrationAgent I;
  // Pairs of actual and expected position in the virtual table. The base class fills 0 to 48, so
  // the agent's own methods begin at 49. A virtual method inserted among them would shift every
  // later one and break callers built against the old order; overriders must stay at the base's
  // positions.
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::SetIEventPtr), 49},
      {zttest::SlotOf(&A::SubscribeToEventSync), 50},
      {zttest::SlotOf(&A::SubscribeToEventAsync), 51},
      {zttest::SlotOf(&A::UnsubscribeFromEventSync), 52},
      {zttest::SlotOf(&A::UnsubscribeFromEventAsync), 53},
      {zttest::SlotOf(&A::RenewSubscriptionSync), 54},
      {zttest::SlotOf(&A::RenewSubscriptionAsync), 55},
      {zttest::SlotOf(&A::ReportEventSync), 56},
      {zttest::SlotOf(&A::ReportEventAsync), 57},
      {zttest::SlotOf(&A::ListenNotificationUDP), 58},
      {zttest::SlotOf(&A::ListenNotificationMultiCast), 59},
      {zttest::SlotOf(&A::ReceiveNotification), 60},
      // Overriders of ServiceAgent's operations keep its slots.
      {zttest::SlotOf(static_cast<E_RESULT (A::*)(const CRkGuid&, INTERFACE_ZT*)>(&A::QueryInterface)), 5},
      {zttest::SlotOf(&A::Start), 9},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::GetFactory), 35},
      {zttest::SlotOf(&A::OnActionResponse), 46},
      // The interface, after its two destructors.
      {zttest::SlotOf(&I::SetControlAsync), 2},
      {zttest::SlotOf(&I::SetIEventPtr), 3},
      {zttest::SlotOf(&I::Start), 4},
      {zttest::SlotOf(&I::Stop), 5},
      {zttest::SlotOf(&I::GetFactory), 6},
      {zttest::SlotOf(&I::SubscribeToEventSync), 7},
      {zttest::SlotOf(&I::ReportEventAsync), 14},
      {zttest::SlotOf(&I::ListenNotificationUDP), 15},
      {zttest::SlotOf(&I::ListenNotificationMultiCast), 16},
      {zttest::SlotOf(&IEventArbitrationAsync::OnSubscribeToEventAsync), 2},
      {zttest::SlotOf(&IEventArbitrationAsync::OnReportEventAsync), 5},
  };
  // The row index is printed on failure, since the two numbers alone do not tell which method has
  // moved.
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

TEST(EventArbitrationAgentTest, TheRegistryKeysOriginIdsAndDueTimes) {
  Held<EventArbitrationAgent> agent(NewBareAgent());
  EXPECT_EQ(agent->GetFirstSubscriptionID(), "");
  // Taken before the first insertion, so the lower bounds hold even if the clock ticks over while
  // the entries are added.
  const std::int64_t before = std::time(nullptr);
  // An entry falls due after half its duration: 7 / 2 gives 3 seconds. The next one, 4294967295 /
  // 2, gives 2147483647, which added to the present time no longer fits in 32 bits.
  agent->AddSubscriptionID("uuid:b", "", 7);
  agent->AddSubscriptionID("uuid:a", "uuid:origin-a", 4294967295u);
  agent->AddSubscriptionID("uuid:c", "", 0);
  SubscriptionData record;
  // The record is copied out, so later changes to the registry do not show in it and each check
  // below has to fetch it again.
  ASSERT_TRUE(agent->GetSubscription("uuid:b", record));
  // Integer halving, counted in 64 bits: no wrap for the largest duration.
  EXPECT_GE(record.nextRenew, before + 3);
  EXPECT_LE(record.nextRenew, std::int64_t(std::time(nullptr)) + 3);
  ASSERT_TRUE(agent->GetSubscription("uuid:a", record));
  EXPECT_GE(record.nextRenew, before + 2147483647);

  // Walk in byte order; the last key and a stranger end it.
  EXPECT_EQ(agent->GetFirstSubscriptionID(), "uuid:a");
  EXPECT_EQ(agent->GetNextSubscriptionID("uuid:a"), "uuid:b");
  EXPECT_EQ(agent->GetNextSubscriptionID("uuid:b"), "uuid:c");
  EXPECT_EQ(agent->GetNextSubscriptionID("uuid:c"), "");
  // "uuid:bb" would sort between two existing keys, yet the answer is "" and not "uuid:c": the
  // given key must be present. A walk that deletes entries therefore has to fetch the next key
  // before it removes the current one.
  EXPECT_EQ(agent->GetNextSubscriptionID("uuid:bb"), "");

  // Keys and recorded origin ids are known, compared whole.
  struct Known {
    const char* sid;
    int exists;
    const char* key;
  };
  for (const Known& k : std::vector<Known>{{"uuid:a", 1, ""},
                                           {"uuid:origin-a", 1, "uuid:a"},
                                           {"uuid:origin", 0, ""},
                                           {"uuid:origin-a ", 0, ""},
                                           // Compared as they are: an empty id matches an empty origin id.
                                           {"", 1, "uuid:b"}}) {
    // The two lookups differ on purpose. SIDExist accepts a key or an origin id, while
    // GetSubscriptionID maps only origin ids, so the key "uuid:a" exists but maps to "". The empty
    // id meets the first entry in byte order whose origin id is empty; that is "uuid:b", since
    // "uuid:a" has one.
    EXPECT_EQ(agent->SIDExist(k.sid), k.exists) << k.sid;
    EXPECT_EQ(agent->GetSubscriptionID(k.sid), k.key) << k.sid;
  }

  // Nothing given, nothing changed; a duration alone without rescheduling
  // keeps the due time; rescheduling takes the updated duration.
  agent->UpdateSubscription("uuid:b", "", 0, 0);
  SubscriptionData same;
  ASSERT_TRUE(agent->GetSubscription("uuid:b", same));
  EXPECT_EQ(same.duration, 7u);
  EXPECT_EQ(same.originSid, "");
  agent->UpdateSubscription("uuid:b", "uuid:origin-b", 1000, 0);
  ASSERT_TRUE(agent->GetSubscription("uuid:b", same));
  EXPECT_EQ(same.originSid, "uuid:origin-b");
  EXPECT_EQ(same.duration, 1000u);
  // The duration is now 1000, but the due time still stems from the original 7 seconds, far below
  // the limit of 100.
  EXPECT_LT(same.nextRenew, before + 100);
  // Reschedules with the stored 1000 seconds, because the 0 passed here changes nothing: the entry
  // is now due 500 seconds from the present.
  agent->UpdateSubscription("uuid:b", "", 0, 1);
  ASSERT_TRUE(agent->GetSubscription("uuid:b", same));
  EXPECT_GE(same.nextRenew, before + 500);
  // Updating an unknown key must not create a record for it.
  agent->UpdateSubscription("uuid:none", "uuid:x", 5, 1);
  EXPECT_FALSE(agent->GetSubscription("uuid:none", same));

  // Adding a key again starts afresh: its origin id is gone.
  agent->AddSubscriptionID("uuid:b", "", 9);
  EXPECT_EQ(agent->SIDExist("uuid:origin-b"), 0);
  // Deletion goes by key alone. An origin id is accepted by SIDExist but removes nothing here, so
  // "uuid:a" survives until it is named itself.
  agent->DeleteSubscriptionID("uuid:origin-a");
  EXPECT_EQ(agent->SIDExist("uuid:a"), 1);
  agent->DeleteSubscriptionID("uuid:a");
  EXPECT_EQ(agent->GetFirstSubscriptionID(), "uuid:b");

  // Without a control point the destructor drops the rest silently.
  EventProbe probe;
  agent->SetIEventPtr(&probe);
  // Clearing the registry reports every dropped key to the receiver as a renewal failure, in byte
  // order.
  agent->DeleteAllSubscriptions();
  EXPECT_EQ(probe.Failures(), (std::vector<std::string>{"uuid:b", "uuid:c"}));
  agent->AddSubscriptionID("uuid:d", "", 60);
  // The probe is declared after the agent and would be destroyed first at the end of the scope.
  // The agent is therefore let go by hand, while its receiver still exists, and the pointer is
  // cleared so that it is not used again.
  agent.ptr->Release(-1);
  agent.ptr = nullptr;
  EXPECT_EQ(probe.Failures().size(), 2u);
}

TEST(EventArbitrationAgentTest, SinkAndReceiverRefusalsKeepWhatWasSet) {
  Held<EventArbitrationAgent> agent(NewBareAgent());
  // A null receiver is refused with a fault rather than taken as a way to unset the current one.
  const zttest::Fault none = zttest::FaultFrom([&] { agent->SetIEventPtr(nullptr); });
  EXPECT_EQ(none.code, -7);
  EXPECT_EQ(none.msg, 0x23007530u);
  EXPECT_EQ(none.params, (std::vector<std::string>{"pIEvent", "EventArbitrationAgent::SetIEventPtr"}));
  EXPECT_EQ(none.throwFile, "EventArbitrationAgent");
  EXPECT_EQ(none.throwLine, 233u);

  Held<ArbitrationSink> first(new ArbitrationSink());
  Held<ArbitrationSink> refuses(new ArbitrationSink());
  // Makes this sink deny the asynchronous interface when asked, so SetControlAsync has to refuse
  // it; the sink accepted earlier must stay in place.
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"IEVENT_ARBITRATION_ASYNC", "QueryInterface"};
  expected.throwFile = "EventArbitrationAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, refuses.ptr, expected);
  // The throw line is checked separately because `expected` leaves it at its default.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(refuses.ptr); }).throwLine, 225u);

  // No factory before Start; asynchronous calls before Start send nothing.
  EXPECT_EQ(agent->GetFactory(), nullptr);
  // Returning without a fault is the whole expectation here: neither call has a control point or a
  // factory to work with.
  agent->SubscribeToEventAsync("httpmu://239.255.255.250:2902/", "uuid:x", 10, 1);
  agent->ReportEventAsync("n");
}

TEST(EventArbitrationAgentTest, ReceiveNotificationDeliversOnlyKnownSubscriptions) {
  EventProbe probe;
  Held<EventArbitrationAgent> agent(NewBareAgent());
  // Without a receiver nothing is even parsed.
  EXPECT_EQ(agent->ReceiveNotification("garbage"), "");
  agent->SetIEventPtr(&probe);
  agent->AddSubscriptionID("uuid:key-1", "", 300);
  agent->AddSubscriptionID("uuid:key-2", "", 300);
  const std::string longSid = "uuid:" + std::string(39, 'x');  // 44 characters
  agent->AddSubscriptionID(longSid, "", 300);
  struct Case {
    std::string datagram;
    std::string ack;    // expected acknowledgement
    std::string event;  // expected delivery, "" none
  };
  // The order of the cases matters: the first one makes the agent record "uuid:origin-1", and the
  // later cases that use it as their SID depend on that.
  const std::vector<Case> cases = {
      // Acknowledged under its key; the origin id is recorded.
      {Notify("uuid:key-1", "7", " requireAck=\"1\" osid=\"uuid:origin-1\""), Ack("uuid:key-1", "7"),
       "uuid:key-1 7"},
      // The origin id maps to its key, in the acknowledgement and the delivery.
      {Notify("uuid:origin-1", "-3", " requireAck=\"1\""), Ack("uuid:key-1", "-3"), "uuid:key-1 -3"},
      // Unknown: neither acknowledged nor delivered, with or without requireAck.
      {Notify("uuid:stranger", "1", " requireAck=\"1\""), "", ""},
      {Notify("uuid:stranger", "1", ""), "", ""},
      // No acknowledgement asked: delivered as it came.
      {Notify("uuid:key-2", "5", ""), "", "uuid:key-2 5"},
      {Notify("uuid:origin-1", "6", " requireAck=\"0\""), "", "uuid:origin-1 6"},
      // A SID that cannot be set: logged, nothing acknowledged or delivered.
      {Notify(longSid, "1", " requireAck=\"1\""), "", ""},
      {"NOTIFY nothing else", "", ""},
  };
  zttest::LogCapture log;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(agent->ReceiveNotification(c.datagram), c.ack) << c.datagram;
    if (!c.event.empty()) expected.push_back(c.event);
  }
  // The deliveries are compared as one list after the loop, so an event from a case that should
  // deliver nothing shows up as an extra element.
  EXPECT_EQ(probe.Events(), expected);
  EXPECT_TRUE(log.HasPrefix(3, "EventArbiter::ReceiveNotification Exception Occurred ("));

  // Status -2: delivered first, then the subscription is gone.
  EXPECT_EQ(agent->ReceiveNotification(Notify("uuid:key-2", "9", " requireAck=\"1\" status=\"-2\"")),
            Ack("uuid:key-2", "9"));
  EXPECT_EQ(probe.Events().back(), "uuid:key-2 9");
  EXPECT_EQ(agent->SIDExist("uuid:key-2"), 0);
}

TEST(EventArbitrationAgentTest, AFailingOrDestroyedRenewalPassGoesOn) {
  // Renewals without a control point fail at once: each drops its entry.
  EventProbe probe;
  probe.throwOnFailure = true;
  zttest::LogCapture log;
  Held<EventArbitrationAgent> agent(NewBareAgent());
  agent->SetIEventPtr(&probe);
  EXPECT_TRUE(agent->RenewRunning());
  // Duration 0 is due at once. The renewal fails for want of a control point, the entry is
  // dropped, and the probe records the key and throws.
  agent->AddSubscriptionID("uuid:first", "", 0);
  ASSERT_TRUE(WaitFor([&] { return probe.Failures().size() == 1; }, 5));
  // Waited for separately: the probe records the key before it throws, so the log line may come a
  // moment after the failure is seen.
  EXPECT_TRUE(
      WaitFor([&] { return log.HasPrefix(3, "EventArbiter::RenewThread Unknown Exception Occurred"); }, 5));
  // The thread lives on after the receiver threw.
  agent->AddSubscriptionID("uuid:second", "", 2);
  ASSERT_TRUE(WaitFor([&] { return probe.Failures().size() == 2; }, 5));
  EXPECT_EQ(probe.Failures(), (std::vector<std::string>{"uuid:first", "uuid:second"}));
  // Both entries are gone even though the receiver threw each time. An entry left behind would be
  // due again on the following passes.
  EXPECT_EQ(agent->GetFirstSubscriptionID(), "");
  const auto start = std::chrono::steady_clock::now();
  // Destruction joins the renewal thread, so the time measured is how long that thread takes to
  // notice the stop request, even when it is waiting between passes.
  agent.ptr->Release(-1);
  agent.ptr = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

namespace {

/// The bench with an agent configured as the arbiter's device agent would,
/// pointed at the bench's scripted EventArbitration service.
class ArbitrationNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bench comes first because the agent needs its device name, control URL and control
    // point. A fatal failure here keeps the test body from running with a null agent.
    ASSERT_TRUE(bench.Start()) << bench.error;
    agent.ptr = NewBareAgent();
    agent->SetDeviceUDN(bench.Udn().c_str());
    agent->SetServiceID(kArbitrationId);
    agent->SetControlURL(bench.ControlUrl(kArbitrationId).c_str());
    agent->SetControlPoint(bench.ControlPoint());
    // Travels with each request; the board records it and the action test compares it.
    agent->SetUserID("op-5");
    // Loads the value-types factory, without which the asynchronous actions send nothing.
    agent->Start();
    agent->SetIEventPtr(&probe);
  }

  // Members are destroyed in reverse order, so the agent and its threads go first, while the
  // receiver and the control point they use still exist. Keep the agent last.
  AgentBench bench;
  EventProbe probe;
  Held<EventArbitrationAgent> agent{nullptr};
};

}  // namespace

TEST_F(ArbitrationNetworkTest, TheFourActionsBothWays) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<ArbitrationSink> sink(new ArbitrationSink());
  agent->SetControlAsync(sink.ptr);
  board.Script("SubscribeToEvent", Row{{{"arbiterSubscriptionID", "uuid:arb-1"}}});
  std::string sid;
  agent->SubscribeToEventSync("httpmu://239.255.255.250:2902/", "uuid:cam/urn:x#a", 600, 1, sid);
  EXPECT_EQ(sid, "uuid:arb-1");
  EXPECT_EQ(agent->SIDExist("uuid:arb-1"), 1);
  // Has to follow the subscription, since it names the id that the scripted reply gave out.
  agent->RenewSubscriptionSync("uuid:arb-1", 600);
  agent->ReportEventSync("<event/>");
  // Known: removed before it goes out; unknown: 2 and nothing sent.
  EXPECT_EQ(agent->UnsubscribeFromEventSync("uuid:arb-1"), 0);
  EXPECT_EQ(agent->SIDExist("uuid:arb-1"), 0);
  EXPECT_EQ(agent->UnsubscribeFromEventSync("uuid:arb-1"), 2);
  EXPECT_EQ(agent->UnsubscribeFromEventAsync("uuid:arb-1"), 2);

  // Asynchronously: duration 0 registers nothing, 30 does; the replies
  // read their arguments back from the requests.
  board.Script("SubscribeToEvent", Row{{{"arbiterSubscriptionID", "uuid:arb-2"}}});
  // The asynchronous form registers no record for duration 0, whereas the synchronous form does,
  // as the renewal test relies on.
  agent->SubscribeToEventAsync("cb", "uuid:cam/urn:x#b", 0, 0);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  // Checked right after the sink is heard, so the agent must settle the registry before it calls
  // the sink.
  EXPECT_EQ(agent->SIDExist("uuid:arb-2"), 0);
  agent->SubscribeToEventAsync("cb", "uuid:cam/urn:x#b", 30, 0);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(agent->SIDExist("uuid:arb-2"), 1);
  agent->RenewSubscriptionAsync("uuid:arb-2", 4000);
  ASSERT_TRUE(sink->WaitLines(3, 10));
  SubscriptionData record;
  ASSERT_TRUE(agent->GetSubscription("uuid:arb-2", record));
  EXPECT_EQ(record.duration, 4000u);
  // Half of 4000 is 2000 seconds; the bound of 1990 leaves ten seconds for the reply and the
  // checks to take place.
  EXPECT_GE(record.nextRenew, std::int64_t(std::time(nullptr)) + 1990);
  agent->ReportEventAsync("<e/>");
  ASSERT_TRUE(sink->WaitLines(4, 10));
  EXPECT_EQ(agent->UnsubscribeFromEventAsync("uuid:arb-2"), 0);
  ASSERT_TRUE(sink->WaitLines(5, 10));
  EXPECT_EQ(agent->SIDExist("uuid:arb-2"), 0);
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{
                               "OnSubscribeToEventAsync uuid:cam/urn:x#b uuid:arb-2",
                               "OnSubscribeToEventAsync uuid:cam/urn:x#b uuid:arb-2",
                               "OnRenewSubscriptionAsync uuid:arb-2",
                               "OnReportEventAsync <e/>",
                               "OnUnsubscribeFromEventAsync uuid:arb-2",
                           }));

  // The requests in the order sent: four synchronous, then five asynchronous, which alone carry an
  // asyncId as their last argument. The two unsubscribe calls that returned 2 have no row, which
  // proves that nothing went out for them.
  const std::vector<Arguments> sent = {
      {{"callbackURL", "httpmu://239.255.255.250:2902/"},
       {"eventURI", "uuid:cam/urn:x#a"},
       {"duration", "600"},
       {"guaranteedDelivery", "1"}},
      {{"duration", "600"}, {"arbiterSubscriptionID", "uuid:arb-1"}},
      {{"notification", "<event/>"}},
      {{"arbiterSubscriptionID", "uuid:arb-1"}},
      {{"callbackURL", "cb"},
       {"eventURI", "uuid:cam/urn:x#b"},
       {"duration", "0"},
       {"guaranteedDelivery", "0"},
       {"asyncId", "1"}},
      {{"callbackURL", "cb"},
       {"eventURI", "uuid:cam/urn:x#b"},
       {"duration", "30"},
       {"guaranteedDelivery", "0"},
       {"asyncId", "1"}},
      {{"duration", "4000"}, {"arbiterSubscriptionID", "uuid:arb-2"}, {"asyncId", "1"}},
      {{"notification", "<e/>"}, {"asyncId", "1"}},
      {{"arbiterSubscriptionID", "uuid:arb-2"}, {"asyncId", "1"}},
  };
  const std::vector<Recorded> seen = board.Records();
  // Fatal on purpose: the loop below indexes both lists by the same counter.
  ASSERT_EQ(seen.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(seen[i].args, sent[i]) << i;
    EXPECT_EQ(seen[i].ns, kArbitrationType) << i;
    EXPECT_EQ(seen[i].userID, "op-5") << i;
  }
}

TEST_F(ArbitrationNetworkTest, FailedRequestsAndOriginIds) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The last value of a refusing row comes back to the caller as the fault's code, so distinct
  // values tell which action failed.
  board.Script("SubscribeToEvent", Row{{}, 501, -42});
  board.Script("UnsubscribeFromEvent", Row{{}, 501, -43});
  std::string sid = "before";
  const zttest::Fault failed =
      zttest::FaultFrom([&] { agent->SubscribeToEventSync("cb", "uuid:x", 10, 1, sid); });
  EXPECT_EQ(failed.code, -42);
  // A refused subscription must leave no record, or the renewal thread would try to renew
  // something the arbiter never granted.
  EXPECT_EQ(agent->GetFirstSubscriptionID(), "");
  // Gone from the registry although the arbiter refused.
  agent->AddSubscriptionID("uuid:arb-9", "uuid:origin-9", 600);
  // The entry is removed before the request goes out and is not put back on failure, so it will
  // not be renewed again even if the arbiter still holds it.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->UnsubscribeFromEventSync("uuid:arb-9"); }).code, -43);
  EXPECT_EQ(agent->SIDExist("uuid:arb-9"), 0);
  // An origin id counts as known: the request goes out, the key stays.
  board.Script("UnsubscribeFromEvent", Row{});
  agent->AddSubscriptionID("uuid:arb-9", "uuid:origin-9", 600);
  EXPECT_EQ(agent->UnsubscribeFromEventSync("uuid:origin-9"), 0);
  EXPECT_EQ(agent->SIDExist("uuid:arb-9"), 1);
  // Counts the refused request and the accepted one; the origin id was really sent and not settled
  // locally.
  EXPECT_EQ(CountRecords("UnsubscribeFromEvent"), 2u);
}

TEST_F(ArbitrationNetworkTest, RenewalsEveryHalfDurationAndAFailureDropsTheSubscription) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("SubscribeToEvent", Row{{{"arbiterSubscriptionID", "uuid:arb-r"}}});
  std::string sid;
  // Duration 0 is due at once, on every pass.
  agent->SubscribeToEventSync("cb", "uuid:x", 0, 1, sid);
  ASSERT_TRUE(WaitFor([] { return CountRecords("RenewSubscription") >= 2; }, 10));
  for (const Recorded& r : board.Records()) {
    if (r.action == "RenewSubscription") {
      EXPECT_EQ(r.args, (Arguments{{"duration", "0"}, {"arbiterSubscriptionID", "uuid:arb-r"}}));
    }
  }
  // Half of 4 s: renewed about every 2 s, not every pass.
  agent->AddSubscriptionID("uuid:arb-r", "", 4);
  board.Clear();
  // Long enough for the renewal at about 2 seconds but not for the next at about 4, so more than
  // one record would mean that the due time is ignored.
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  EXPECT_LE(CountRecords("RenewSubscription"), 1u);
  EXPECT_TRUE(probe.Failures().empty());
  board.Script("RenewSubscription", Row{{}, 501, -44});
  ASSERT_TRUE(WaitFor([&] { return !probe.Failures().empty(); }, 10));
  EXPECT_EQ(probe.Failures(), (std::vector<std::string>{"uuid:arb-r"}));
  // Looked up as soon as the failure is heard, so the entry has to be gone before the receiver is
  // told.
  EXPECT_EQ(agent->SIDExist("uuid:arb-r"), 0);
}

TEST_F(ArbitrationNetworkTest, ARenewalUnderWayHoldsNoLockAndSparesARecordReplacedMeanwhile) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The arbiter holds the renewal, then refuses it.
  board.Script("RenewSubscription", Row{{}, 501, -44, 0, true});
  agent->AddSubscriptionID("uuid:held", "", 0);
  ASSERT_TRUE(WaitFor([&] { return board.Holding() == 1; }, 10));
  // Notifications are taken meanwhile.
  const auto start = std::chrono::steady_clock::now();
  // If the renewal kept the registry lock during its request, this call would wait for a reply
  // that this same thread releases only further down.
  EXPECT_EQ(agent->ReceiveNotification(Notify("uuid:held", "3", " requireAck=\"1\"")), Ack("uuid:held", "3"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Subscribed again while the old renewal is out: its failure is not the new record's.
  agent->AddSubscriptionID("uuid:held", "", 600);
  board.Script("RenewSubscription", Row{});
  board.Release();
  ASSERT_TRUE(WaitFor([&] { return board.Holding() == 0; }, 10));
  // The board has let the reply go, but the renewal thread still has to handle it. Without this
  // pause the checks below could pass before a wrongful removal takes place.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(agent->SIDExist("uuid:held"), 1);
  EXPECT_TRUE(probe.Failures().empty());
}

TEST_F(ArbitrationNetworkTest, DestroyedWhileTheControlPointIsActiveReportsTheRest) {
  agent->AddSubscriptionID("uuid:left-1", "", 600);
  agent->AddSubscriptionID("uuid:left-2", "", 600);
  // With an active control point the destructor reports each remaining subscription, in key order;
  // without one, as in the registry test, it stays silent.
  agent.ptr->Release(-1);
  agent.ptr = nullptr;
  EXPECT_EQ(probe.Failures(), (std::vector<std::string>{"uuid:left-1", "uuid:left-2"}));
}

TEST_F(ArbitrationNetworkTest, TheListenerAcknowledgesChecksSendersAndStopsInTime) {
  // Before the listener logs anything.
  zttest::LogCapture log;
  ZentorrSecurity& security = ZentorrControlPoint::security;
  const unsigned short port = FreePort();
  ASSERT_NE(port, 0);
  ASSERT_EQ(agent->ListenNotificationUDP("ignored", port), 1);
  // One listener at a time: while the first runs, a second start of either kind is refused with
  // -7.
  EXPECT_EQ(agent->ListenNotificationUDP("", port), -7);
  EXPECT_EQ(agent->ListenNotificationMultiCast("239.255.255.250", port), -7);
  // The start call returns before the thread is necessarily receiving, so the test waits for the
  // flag before it sends.
  ASSERT_TRUE(WaitFor([&] { return agent->ListenerRunning(); }, 5));
  agent->AddSubscriptionID("uuid:arb-l", "", 600);
  ArbiterSocket arbiter;
  ASSERT_TRUE(arbiter.Ok());

  // Validation on (the bench's): unsigned datagrams are dropped unanswered,
  // signed ones are answered signed.
  arbiter.Send(Notify("uuid:arb-l", "1", " requireAck=\"1\""), port);
  EXPECT_EQ(arbiter.Take(500), "");
  // Each datagram has its own SEQ, so the deliveries show which ones got through: 1 must be
  // missing and 2 present.
  std::string signedText = Notify("uuid:arb-l", "2", " requireAck=\"1\"");
  // Signs the text in place, so it must be the last change made before sending.
  ASSERT_EQ(security.InsertSecurityPragma(signedText), 1);
  ASSERT_NE(signedText.find("PRAGMA:"), std::string::npos);
  arbiter.Send(signedText, port);
  const std::string signedAck = arbiter.Take(5000);
  EXPECT_NE(signedAck.find("PRAGMA:"), std::string::npos);
  EXPECT_NE(signedAck.find("SID: uuid:arb-l\r\nSEQ: 2\r\n"), std::string::npos) << signedAck;
  // Read right after the acknowledgement has arrived, so the agent has to deliver an event before
  // it answers.
  EXPECT_EQ(probe.Events(), (std::vector<std::string>{"uuid:arb-l 2"}));

  // Validation off: the arbiter's host only, a stranger logged once.
  const unsigned mode = security.GetMode();
  security.Disable();
  arbiter.Send(Notify("uuid:arb-l", "3", " requireAck=\"1\""), port);
  // Signing stays on.
  const std::string ack = arbiter.Take(5000);
  EXPECT_EQ(ack.rfind("HTTP/1.1 200 OK\r\nPRAGMA: ", 0), 0u) << ack;
  EXPECT_NE(ack.find("\r\nSID: uuid:arb-l\r\nSEQ: 3\r\nContent-Length: 0\r\n\r\n"), std::string::npos);
  // With validation off, the sender's address alone decides. This one differs from the arbiter's
  // host, so a datagram that names a known subscription must still be dropped.
  ArbiterSocket stranger("127.0.0.2");
  ASSERT_TRUE(stranger.Ok());
  stranger.Send(Notify("uuid:arb-l", "4", " requireAck=\"1\""), port);
  stranger.Send(Notify("uuid:arb-l", "5", " requireAck=\"1\""), port);
  EXPECT_EQ(stranger.Take(500), "");
  // The notice names 256 senders at most.
  for (int i = 0; i < 300; ++i) {
    const std::string address = "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200);
    ArbiterSocket other(address.c_str());
    ASSERT_TRUE(other.Ok()) << address;
    other.Send(Notify("uuid:arb-l", "6", ""), port);
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        size_t n = 0;
        for (const auto& line : log.Lines())
          n += line.second.find(": not the arbiter") != std::string::npos ? 1 : 0;
        return n >= 256;
      },
      10));
  // The last datagrams have been taken too (one more from a known stranger).
  stranger.Send(Notify("uuid:arb-l", "7", " requireAck=\"1\""), port);
  EXPECT_EQ(stranger.Take(500), "");
  size_t notices = 0;
  for (const auto& line : log.Lines())
    notices += line.second.find(": not the arbiter") != std::string::npos ? 1 : 0;
  // Exact, unlike the wait above: a 257th notice would mean that the record of refused senders
  // grows without limit.
  EXPECT_EQ(notices, 256u);
  security.Enable(mode);
  EXPECT_EQ(probe.Events(), (std::vector<std::string>{"uuid:arb-l 2", "uuid:arb-l 3"}));
  size_t refused = 0;
  for (const auto& line : log.Lines()) refused += line.second.find("127.0.0.2:") != std::string::npos ? 1 : 0;
  // Three datagrams came from this address but only the first is logged, so a persistent sender
  // cannot fill the log.
  EXPECT_EQ(refused, 1u);

  const auto start = std::chrono::steady_clock::now();
  // Stops and joins both the listener and the renewal thread, so the limit covers the slower of
  // the two.
  agent.ptr->Release(-1);
  agent.ptr = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST(EventArbitrationAgentTest, AListenerWithoutControlPointEndsAndLetsItsSocketGo) {
  zttest::LogCapture log;
  Held<EventArbitrationAgent> agent(NewBareAgent());
  const unsigned short port = FreePort();
  ASSERT_NE(port, 0);
  // The second round asks for the same port, which works only if the ended listener has closed its
  // socket and a new one may take its place.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(agent->ListenNotificationUDP("", port), 1) << round;
    ASSERT_TRUE(WaitFor([&] { return !agent->ListenerRunning(); }, 5)) << round;
  }
  EXPECT_TRUE(log.Has(3, "EventArbitrationAgent::ListenSocketThread - pControl is NULL"));
}

// Run by the next test inside a network namespace of its own: the group and
// its fixed port belong to this case alone there.
TEST(EventArbitrationGroupTest, InsideNamespace) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by TheGroupIsHeardInANetworkOfItsOwn";
  // The bench moves this thread into a network of its own again, loopback
  // up with multicast on; the group is joined on all interfaces, so its
  // route must lead to loopback there.
  AgentBench bench;
  ASSERT_TRUE(bench.Start()) << bench.error;
  // Must follow the bench's start, which changes the network this thread is in; the child that
  // `system` runs inherits that network, so the route is added in the right one.
  ASSERT_EQ(system("ip route add 224.0.0.0/4 dev lo"), 0);
  EventProbe probe;
  Held<EventArbitrationAgent> agent(NewBareAgent());
  // The agent is configured but never started: receiving notifications needs the control point and
  // its security, not the value-types factory.
  agent->SetControlURL(bench.ControlUrl(kArbitrationId).c_str());
  agent->SetControlPoint(bench.ControlPoint());
  agent->SetIEventPtr(&probe);
  ASSERT_EQ(agent->ListenNotificationMultiCast("239.255.255.250", 2902), 1);
  ASSERT_TRUE(WaitFor([&] { return agent->ListenerRunning(); }, 5));
  agent->AddSubscriptionID("uuid:arb-g", "", 600);
  ArbiterSocket arbiter;
  std::string text = Notify("uuid:arb-g", "11", " requireAck=\"1\"");
  // Validation is on here, so an unsigned datagram would be dropped before it reached the
  // registry.
  ASSERT_EQ(ZentorrControlPoint::security.InsertSecurityPragma(text), 1);
  arbiter.Send(text, 2902, "239.255.255.250");
  // The question went to the group, but the answer comes back to the sender's own address and
  // port, so the same socket can take it.
  const std::string ack = arbiter.Take(5000);
  EXPECT_NE(ack.find("SID: uuid:arb-g\r\nSEQ: 11\r\nContent-Length: 0\r\n\r\n"), std::string::npos) << ack;
  EXPECT_EQ(probe.Events(), (std::vector<std::string>{"uuid:arb-g 11"}));
}

TEST(EventArbitrationGroupTest, TheGroupIsHeardInANetworkOfItsOwn) {
  // The child process runs the same binary; this check keeps the launcher from starting itself
  // again inside the namespace.
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside the namespace";
  if (!zttest::PrivateNetworkAvailable())
    GTEST_SKIP() << "no private network namespace here (unshare --net needs root)";
  std::string output;
  // The child finds its test by this name, so renaming the test above means changing the string as
  // well. The child's output is printed when it fails, since its assertions are not otherwise seen
  // here.
  EXPECT_TRUE(zttest::RunInPrivateNetwork("EventArbitrationGroupTest.InsideNamespace", &output)) << output;
}
