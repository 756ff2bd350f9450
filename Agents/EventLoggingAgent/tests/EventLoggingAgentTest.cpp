// EventLoggingAgentTest.cpp: the event-logging agent's entry, tables and its three actions on the bench.
#include "System/EventLoggingAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/EventsRequest.h"
#include "System/LoggableEvent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

TEST(EventLoggingAgentTest, TheEntryAndTheTwoTables) {
  CheckEntry("EventLoggingAgent.so", "NewEventLogging", "EventLogging",
             {
                 {"urn:schemas-varno-com:service:EventLogging:1", 1, "1"},
                 {"urn:schemas-varno-com:service:EventLogging:3", 1, "1"},
                 {"urn:schemas-varno-com:service:EventLogging", 1, "0"},
                 {"urn:schemas-varno-com:service:Eventlogging:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:EventLogging:1", -13, nullptr},
                 {"EventLogging", -11, nullptr},
             });
  typedef EventLoggingAgent A;
  typedef IEventLoggingAgent I;
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::RegisterDeviceSync), 49},
      {zttest::SlotOf(&A::LogEventsSync), 50},
      {zttest::SlotOf(&A::RequestPollSync), 51},
      {zttest::SlotOf(static_cast<E_RESULT (A::*)(const CRkGuid&, INTERFACE_ZT*)>(&A::QueryInterface)), 5},
      {zttest::SlotOf(&I::RegisterDeviceSync), 2},
      {zttest::SlotOf(&I::RequestPollSync), 4},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

namespace {

class EventLoggingNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kEventLoggingType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("dev-1");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IEventLoggingAgent::Guid(), &view), 1);
    agent = static_cast<IEventLoggingAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IEventLoggingAgent* agent = nullptr;
};

}  // namespace

TEST_F(EventLoggingNetworkTest, ADeviceRegistersAndHandsOverItsEvents) {
  ScriptBoard& board = ScriptBoard::Instance();
  // Reply arguments are ignored.
  board.Script("RegisterDevice", Row{{{"accepted", "0"}}});
  agent->RegisterDeviceSync("uuid:cam-1", "http://10.0.0.5/desc.xml", 7, 30);
  agent->RegisterDeviceSync("uuid:cam-1", "", 0, 4294967295u);
  Held<EventsRequest> request(new EventsRequest());
  Held<LoggableEventList> none(new LoggableEventList());
  agent->LogEventsSync(request.ptr, none.ptr, 12);
  Held<LoggableEventList> two(new LoggableEventList());
  for (int i = 0; i < 2; ++i) {
    Held<LoggableEvent> event(new LoggableEvent());
    two->Push(event.ptr);
  }
  agent->LogEventsSync(request.ptr, two.ptr, 0);
  agent->RequestPollSync("uuid:cam-1");

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].args, (Arguments{{"sourceUdn", "uuid:cam-1"},
                                     {"sourceLoc", "http://10.0.0.5/desc.xml"},
                                     {"sequence", "7"},
                                     {"pollInterval", "30"}}));
  EXPECT_EQ(ArgOf(seen[1], "sequence"), "0");
  EXPECT_EQ(ArgOf(seen[1], "pollInterval"), "4294967295");
  EXPECT_EQ(NamesOf(seen[2]), (std::vector<std::string>{"eventsRequest", "eventsList", "eventsRemaining"}));
  // An empty list still goes as its element, without children.
  EXPECT_EQ(seen[2].raw[1].find("<", 1), seen[2].raw[1].find("</")) << seen[2].raw[1];
  EXPECT_EQ(ArgOf(seen[2], "eventsRemaining"), "12");
  EXPECT_NE(seen[3].raw[1].find("<item"), std::string::npos) << seen[3].raw[1];
  EXPECT_EQ(seen[4].args, (Arguments{{"sourceUdn", "uuid:cam-1"}}));
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.ns, kEventLoggingType) << r.action;
    EXPECT_EQ(r.userID, "dev-1") << r.action;
    EXPECT_FALSE(r.hasAsyncId) << r.action;
  }
}

TEST_F(EventLoggingNetworkTest, RefusalsAndTheRoutersFailures) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<EventsRequest> request(new EventsRequest());
  // Null arguments are refused while the request is built: nothing goes out.
  for (const zttest::Fault& f : {zttest::FaultFrom([&] { agent->RegisterDeviceSync(nullptr, "loc", 1, 2); }),
                                 zttest::FaultFrom([&] { agent->LogEventsSync(request.ptr, nullptr, 0); }),
                                 zttest::FaultFrom([&] { agent->RequestPollSync(nullptr); })}) {
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
  }
  EXPECT_TRUE(board.Records().empty());
  board.Script("RequestPoll", Row{{}, 501, -71});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->RequestPollSync("uuid:cam-1"); }).code, -71);
}
