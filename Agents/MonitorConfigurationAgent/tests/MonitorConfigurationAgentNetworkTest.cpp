// MonitorConfigurationAgentNetworkTest.cpp: the monitor configuration agent against the bench's scripted
// device: the argument texts of every call, the replies read back, the asynchronous callbacks.
#include "System/MonitorConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "AgentBench/CallCases.h"
#include "AgentBench/ValueText.h"
#include "MonitorSink.h"
#include "System/DeviceAgent.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench, its device agent and the monitor agent it loaded and started,
/// reached through the interface that the GUI agent calls.
class MonitorNetworkTest : public ::testing::Test {
 protected:
  // Each step needs the one before it: the bench makes the device agent, which hands out the
  // service agent, which answers with the interface view. A failed ASSERT leaves SetUp, and
  // GoogleTest then skips the test body, so no test runs on a null pointer.
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kMonitorType);
    ASSERT_NE(service.ptr, nullptr);
    // The same "op-5" is given to ExpectCalls later, so the two texts must change together.
    service->SetUserID("op-5");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IMonitorConfigurationAgent::kInterfaceId, &view), 1);
    // A void pointer may only be cast back to the type that was stored in it, here the interface
    // and not the agent class.
    monitor = static_cast<IMonitorConfigurationAgent*>(view);
    // The sink is set before any test body runs, so the callbacks of the first Async call are
    // already recorded.
    monitor->SetControlAsync(sink.ptr);
  }
  // Makes a value by its type id and casts it without a check, so Value and objectId must agree:
  // 440 with MonitorConfig, 460 with MonitorChannelConfig.
  template <class Value>
  Value* NewValue(int objectId) {
    ZentorrFactory* factory = bench.ControlPoint()->GetFactory();
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    // Only the new value is needed from here on, so the factory is given back at once.
    factory->Release(-1);
    return static_cast<Value*>(value);
  }

  // Members are destroyed in reverse order: the holders of the sink, the service and the device go
  // first and the bench last, so the agents are let go while the bench still exists.
  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  // A plain view of the object in "service", without a holder of its own; it must not be used once
  // that holder is gone.
  IMonitorConfigurationAgent* monitor = nullptr;
  Held<MonitorSink> sink{new MonitorSink()};
};

}  // namespace

// Each case gives the action name, the expected argument texts, whether the call is asynchronous,
// and the call itself. The flag must match the method: false for the Sync form, true for the Async
// form.
TEST_F(MonitorNetworkTest, EveryCallSendsItsArgumentTexts) {
  // Both objects are declared before the table because its lambdas capture them by reference and
  // run later, inside ExpectCalls.
  Held<MonitorConfig> config(NewValue<MonitorConfig>(440));
  Held<MonitorChannelConfig> channel(NewValue<MonitorChannelConfig>(460));
  // A layout travels as its number, so THREEBYTWO is expected as "8". The lowest int is written as
  // -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit int.
  const std::vector<CallCase> cases = {
      {"SetActiveChannel", {{"activeChannel", "-4"}}, false, [&] { monitor->SetActiveChannelSync(-4); }},
      {"SetActiveChannel", {{"activeChannel", "7"}}, true, [&] { monitor->SetActiveChannelAsync(7); }},
      {"SetLayout",
       {{"layout", "8"}},
       false,
       [&] { monitor->SetLayoutSync(MONITOR_CONFIGURATION::THREEBYTWO); }},
      {"SetResolution",
       {{"resolution", "1920x1080 @60"}},
       false,
       [&] { monitor->SetResolutionSync("1920x1080 @60"); }},
      // Taken as a signed 32-bit number first.
      {"SetVolume", {{"volume", "-1"}}, false, [&] { monitor->SetVolumeSync(4294967295u); }},
      {"SetVolume", {{"volume", "2147483647"}}, false, [&] { monitor->SetVolumeSync(2147483647u); }},
      // An empty name is still sent.
      {"Identify", {{"displayName", ""}}, false, [&] { monitor->IdentifySync(""); }},
      {"Identify", {{"displayName", "Wall 3"}}, true, [&] { monitor->IdentifyAsync("Wall 3"); }},
      {"Zoom", {{"direction", "-1"}}, false, [&] { monitor->ZoomSync(-1); }},
      {"Zoom", {{"direction", "2"}}, true, [&] { monitor->ZoomAsync(2); }},
      {"ShiftZoomArea", {{"x", "-3"}, {"y", "5"}}, false, [&] { monitor->ShiftZoomAreaSync(-3, 5); }},
      {"ShiftZoomArea",
       {{"x", "0"}, {"y", "-2147483648"}},
       true,
       [&] { monitor->ShiftZoomAreaAsync(0, -2147483647 - 1); }},
      // Unsigned, unlike the volume.
      {"ClearAlert", {{"channelId", "4294967295"}}, false, [&] { monitor->ClearAlertSync(4294967295u); }},
      {"ClearAlert", {{"channelId", "2"}}, true, [&] { monitor->ClearAlertAsync(2); }},
      {"ResetConfiguration", {}, false, [&] { monitor->ResetConfigurationSync(); }},
      {"ResetConfiguration", {}, true, [&] { monitor->ResetConfigurationAsync(); }},
      {"SetMonitorConfiguration",
       {{"monitorConfig", "<"}},
       false,
       [&] { monitor->SetMonitorConfigurationSync(config.ptr); }},
      {"SetMonitorConfiguration",
       {{"monitorConfig", "<"}},
       true,
       [&] { monitor->SetMonitorConfigurationAsync(config.ptr); }},
      {"SetChannelConfiguration",
       {{"channelConfig", "<"}},
       false,
       [&] { monitor->SetChannelConfigurationSync(channel.ptr); }},
      {"SetChannelConfiguration",
       {{"channelConfig", "<"}},
       true,
       [&] { monitor->SetChannelConfigurationAsync(channel.ptr); }},
      {"GetChannelConfiguration",
       {{"channelConfig", "<"}},
       true,
       [&] { monitor->GetChannelConfigurationAsync(channel.ptr); }},
      {"GetMonitorConfiguration", {}, true, [&] { monitor->GetMonitorConfigurationAsync(); }},
      {"GetActiveChannel", {}, true, [&] { monitor->GetActiveChannelAsync(); }},
  };
  // The eleven asynchronous cases bring one callback line each. The lines are listed in
  // alphabetical order, not in the order of the calls above, so a new case's line goes in at its
  // sorted place.
  ExpectCalls(cases, "op-5", sink.ptr,
              {"OnClearAlertAsync", "OnGetActiveChannelAsync 0", "OnGetChannelConfigurationAsync value",
               "OnGetMonitorConfigurationAsync value", "OnIdentifyAsync", "OnResetConfigurationAsync",
               "OnSetActiveChannelAsync", "OnSetChannelConfigurationAsync", "OnSetMonitorConfigurationAsync",
               "OnShiftZoomAreaAsync", "OnZoomAsync"});
}

TEST_F(MonitorNetworkTest, RepliesAreReadAsThirtyTwoBitNumbersTextsAndValues) {
  ScriptBoard& board = ScriptBoard::Instance();
  // Leading blanks are skipped and reading stops at the first character that is no digit: " 12x"
  // gives 12.
  board.Script("GetActiveChannel", Row{{{"activeChannel", " 12x"}}});
  // Too large for 32 bits, so the number is held at 2147483647 and not cut down to its low bits.
  board.Script("GetLayout", Row{{{"layout", "99999999999"}}});
  // Read as signed -1 and then stored unsigned, which gives 4294967295; SetVolumeSync makes the
  // same turn the other way.
  board.Script("GetVolume", Row{{{"volume", "-1"}}});
  board.Script("GetResolution", Row{{{"resolution", " 800x600 "}}});
  // Starts at a value that no reply here gives, so a call that wrote nothing would be noticed.
  int channel = -9;
  monitor->GetActiveChannelSync(&channel);
  EXPECT_EQ(channel, 12);
  MONITOR_CONFIGURATION::LAYOUT layout = MONITOR_CONFIGURATION::SINGLE;
  monitor->GetLayoutSync(&layout);
  // The number goes into the enum without a check against its enumerators, so callers may see a
  // layout that has no name.
  EXPECT_EQ(static_cast<int>(layout), 2147483647);
  unsigned int volume = 0;
  monitor->GetVolumeSync(&volume);
  EXPECT_EQ(volume, 4294967295u);
  std::string resolution;
  monitor->GetResolutionSync(&resolution);
  // Texts are handed on untrimmed, blanks at both ends included, unlike the numbers above.
  EXPECT_EQ(resolution, " 800x600 ");

  // The channel asked for goes out in the caller's object, and the reply
  // comes back into the same object.
  Held<MonitorChannelConfig> asked(NewValue<MonitorChannelConfig>(460));
  // The answer carries 6 and the question 3, so the checks can tell what was sent from what was
  // read back.
  Held<MonitorChannelConfig> answer(NewValue<MonitorChannelConfig>(460));
  answer->SetChannelId(6);
  asked->SetChannelId(3);
  board.Script("GetChannelConfiguration", Row{{{"channelConfig", InnerXml(answer.ptr)}}});
  // The calls above have left records too. Counting first lets the wait below end only when this
  // call's own record has arrived, and back() is then that record.
  const size_t before = board.Records().size();
  monitor->GetChannelConfigurationSync(asked.ptr);
  ASSERT_TRUE(board.WaitRecords(before + 1, 10));
  const Recorded sent = board.Records().back();
  ASSERT_EQ(NamesOf(sent), std::vector<std::string>{"channelConfig"});
  // The angle brackets tie the match to a whole element text: 3 is found, but 13 or 30 would not
  // be.
  EXPECT_NE(sent.raw[0].find(">3<"), std::string::npos) << sent.raw[0];
  EXPECT_EQ(asked->GetChannelId(), 6);

  // No "monitorConfig" in the reply: the caller's object stays as it was.
  Held<MonitorConfig> config(NewValue<MonitorConfig>(440));
  // The object's XML text is taken before the call, so that a change in a field it writes out
  // would show in the comparison.
  const std::string unread = XmlText(config.ptr);
  monitor->GetMonitorConfigurationSync(config.ptr);
  EXPECT_EQ(XmlText(config.ptr), unread);

  // A device fault passes unchanged.
  board.Script("GetLayout", Row{{}, 501, -33});
  // The scripted row holds both 501 and -33; the caller's fault carries -33.
  EXPECT_EQ(zttest::FaultFrom([&] { monitor->GetLayoutSync(&layout); }).code, -33);
}
