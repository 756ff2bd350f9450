// MonitorConfigurationAgentTest.cpp: the monitor configuration agent's entry, table orders, sink check,
// null out pointers and reply dispatch.
#include "System/MonitorConfigurationAgent.h"

#include "MonitorSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using agenttest::Held;

// Domain, service name and version, separated by colons. The entry test varies these parts one at
// a time.
constexpr const char* kUrn = "urn:schemas-varno-com:service:MonitorConfiguration:1";

// Makes an agent through the library's entry function, with no device agent behind it. That is
// enough for the tests here, which stop before a send, expect it to fail, or feed in replies by
// hand. The caller takes over the new agent and puts it in a Held.
MonitorConfigurationAgent* NewAgent() {
  typedef int (*MonitorEntry)(DeviceAgent*, const char*, ServiceAgent**);
  // The compiler cannot check this cast, so MonitorEntry must repeat the signature of the entry
  // function exactly.
  const MonitorEntry entry = reinterpret_cast<MonitorEntry>(const_cast<void*>(
      ZentorrLoader::LoadEntryProc("MonitorConfigurationAgent.so", "NewMonitorConfiguration", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  // The entry hands out the base class; the cast back is unchecked and relies on this entry making
  // no other class.
  MonitorConfigurationAgent* agent = static_cast<MonitorConfigurationAgent*>(agentBase);
  return agent;
}

}  // namespace

// Each row gives a URN, the expected result and the version the agent then speaks. Asked for
// version 3, the agent settles on its own 1; a URN without a version counts as "0". A wrong domain
// gives -13, a wrong service name -14 and a URN that ends too early -11, and these rows have no
// version to compare.
TEST(MonitorConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("MonitorConfigurationAgent.so", "NewMonitorConfiguration", "MonitorConfiguration",
                        {
                            {"urn:schemas-varno-com:service:MonitorConfiguration:3", 1, "1"},
                            {"urn:schemas-varno-com:service:MonitorConfiguration", 1, "0"},
                            {"urn:schemas-other-com:service:MonitorConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:monitorConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

// Code built against these classes calls virtual methods by their place in the table. A method
// that is moved, inserted or removed shifts the ones after it, so callers that were not rebuilt
// would reach the wrong method.
TEST(MonitorConfigurationAgentTest, TheClassAndTheInterfaceKeepTheirOwnOrders) {
  typedef MonitorConfigurationAgent A;
  // The position in this list is the expected slot less 49: GetActiveChannelSync must be at 49 and
  // ClearAlertAsync, the last of 28, at 76.
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetActiveChannelSync),
      zttest::SlotOf(&A::GetActiveChannelAsync),
      zttest::SlotOf(&A::SetChannelConfigurationSync),
      zttest::SlotOf(&A::SetChannelConfigurationAsync),
      zttest::SlotOf(&A::GetChannelConfigurationSync),
      zttest::SlotOf(&A::GetChannelConfigurationAsync),
      zttest::SlotOf(&A::SetMonitorConfigurationSync),
      zttest::SlotOf(&A::SetMonitorConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync),
      zttest::SlotOf(&A::ResetConfigurationAsync),
      zttest::SlotOf(&A::GetMonitorConfigurationSync),
      zttest::SlotOf(&A::GetMonitorConfigurationAsync),
      zttest::SlotOf(&A::SetActiveChannelSync),
      zttest::SlotOf(&A::SetActiveChannelAsync),
      zttest::SlotOf(&A::SetLayoutSync),
      zttest::SlotOf(&A::GetLayoutSync),
      zttest::SlotOf(&A::SetResolutionSync),
      zttest::SlotOf(&A::GetResolutionSync),
      zttest::SlotOf(&A::SetVolumeSync),
      zttest::SlotOf(&A::GetVolumeSync),
      zttest::SlotOf(&A::IdentifySync),
      zttest::SlotOf(&A::IdentifyAsync),
      zttest::SlotOf(&A::ZoomSync),
      zttest::SlotOf(&A::ZoomAsync),
      zttest::SlotOf(&A::ShiftZoomAreaSync),
      zttest::SlotOf(&A::ShiftZoomAreaAsync),
      zttest::SlotOf(&A::ClearAlertSync),
      zttest::SlotOf(&A::ClearAlertAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  // These two override operations of the base class, so they keep slots below 49 and are not part
  // of the list above.
  EXPECT_EQ(zttest::SlotOf(&A::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);

  typedef IMonitorConfigurationAgent I;
  // The interface has an order of its own. SetMonitorConfigurationSync, for instance, is slot 3
  // here but slot 55 in the class, so a slot number is only good for the type it was taken from.
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),
      zttest::SlotOf(&I::SetMonitorConfigurationSync),
      zttest::SlotOf(&I::SetMonitorConfigurationAsync),
      zttest::SlotOf(&I::GetMonitorConfigurationSync),
      zttest::SlotOf(&I::GetMonitorConfigurationAsync),
      zttest::SlotOf(&I::SetChannelConfigurationSync),
      zttest::SlotOf(&I::SetChannelConfigurationAsync),
      zttest::SlotOf(&I::GetChannelConfigurationSync),
      zttest::SlotOf(&I::GetChannelConfigurationAsync),
      zttest::SlotOf(&I::ResetConfigurationSync),
      zttest::SlotOf(&I::ResetConfigurationAsync),
      zttest::SlotOf(&I::SetActiveChannelSync),
      zttest::SlotOf(&I::SetActiveChannelAsync),
      zttest::SlotOf(&I::GetActiveChannelSync),
      zttest::SlotOf(&I::GetActiveChannelAsync),
      zttest::SlotOf(&I::SetLayoutSync),
      zttest::SlotOf(&I::GetLayoutSync),
      zttest::SlotOf(&I::SetVolumeSync),
      zttest::SlotOf(&I::GetVolumeSync),
      zttest::SlotOf(&I::ClearAlertSync),
      zttest::SlotOf(&I::ClearAlertAsync),
      zttest::SlotOf(&I::IdentifySync),
      zttest::SlotOf(&I::IdentifyAsync),
      zttest::SlotOf(&I::ZoomSync),
      zttest::SlotOf(&I::ZoomAsync),
      zttest::SlotOf(&I::ShiftZoomAreaSync),
      zttest::SlotOf(&I::ShiftZoomAreaAsync),
      zttest::SlotOf(&I::SetResolutionSync),
      zttest::SlotOf(&I::GetResolutionSync),
  };
  // Slots 0 and 1 come before the interface's own methods, so its 29 entries run from 2 to 30.
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;

  typedef IMonitorConfigurationAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetActiveChannelAsync),
      zttest::SlotOf(&S::OnSetChannelConfigurationAsync),
      zttest::SlotOf(&S::OnGetChannelConfigurationAsync),
      zttest::SlotOf(&S::OnSetMonitorConfigurationAsync),
      zttest::SlotOf(&S::OnGetMonitorConfigurationAsync),
      zttest::SlotOf(&S::OnResetConfigurationAsync),
      zttest::SlotOf(&S::OnSetActiveChannelAsync),
      zttest::SlotOf(&S::OnIdentifyAsync),
      zttest::SlotOf(&S::OnZoomAsync),
      zttest::SlotOf(&S::OnShiftZoomAreaAsync),
      zttest::SlotOf(&S::OnClearAlertAsync),
  };
  // The sink's own methods start at 2 as well; with 11 callbacks, OnClearAlertAsync is at 12.
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(MonitorConfigurationAgentTest, QueryInterfaceAndTheSinkCheck) {
  Held<MonitorConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IMonitorConfigurationAgent::kInterfaceId, &view), 1);
  // The agent has more than one base, so the interface part can lie at another address than the
  // object. The cast gives the address that the query has to return.
  EXPECT_EQ(view, static_cast<IMonitorConfigurationAgent*>(agent.ptr));
  EXPECT_EQ(agent->QueryInterface(CRkGuid("4ADCEC4E-010D-468f-B6F6-6B77E8BC4D71"), &view), 1);
  // The count is still 1 after two successful queries, so a query adds no reference that the
  // caller would have to give back.
  EXPECT_EQ(agent->AddRef(0), 1);

  Held<MonitorSink> first(new MonitorSink());
  Held<MonitorSink> refused(new MonitorSink());
  // Makes this sink deny the callback interface, which is the case the check has to catch.
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  // The fault names the missing interface pointer first and then the operation. The null out
  // pointer test expects the same two-part form.
  expected.params = {"zentorrPtr", "MonitorConfigurationAgent::SetControlAsync"};
  expected.throwFile = "MonitorConfigurationAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);
  // A null sink is a fault too, and its reported line is a fixed number that must survive edits to
  // the source.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 119u);
}

// Every out pointer that takes a number or a text is refused before a
// request is built: the agent has no control point, so a send would fail
// with other texts.
TEST(MonitorConfigurationAgentTest, NullOutPointersAreRefusedBeforeAnythingIsSent) {
  Held<MonitorConfigurationAgent> agent(NewAgent());
  // "param" is the name of the C++ parameter, not of the argument sent: the active channel is
  // reported as "channel", although it travels as "activeChannel".
  const struct {
    const char* param;
    const char* operation;
    unsigned line;
    std::function<void()> call;
  } cases[] = {
      {"layout", "MonitorConfigurationAgent::GetLayoutSync", 334, [&] { agent->GetLayoutSync(nullptr); }},
      {"volume", "MonitorConfigurationAgent::GetVolumeSync", 399, [&] { agent->GetVolumeSync(nullptr); }},
      {"channel", "MonitorConfigurationAgent::GetActiveChannelSync", 138,
       [&] { agent->GetActiveChannelSync(nullptr); }},
      {"resolution", "MonitorConfigurationAgent::GetResolutionSync", 360,
       [&] { agent->GetResolutionSync(nullptr); }},
  };
  // All cases share code and message, so only the parameters and the reported line tell which call
  // was refused.
  for (const auto& c : cases) {
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7) << c.param;
    EXPECT_EQ(f.msg, 0x23007530u) << c.param;
    EXPECT_EQ(f.params, (std::vector<std::string>{c.param, c.operation}));
    EXPECT_EQ(f.throwFile, "MonitorConfigurationAgent");
    EXPECT_EQ(f.throwLine, c.line) << c.param;
  }
  // With a place to write to, the same call fails only at the send.
  int channel = 0;
  // This call must fail as well, since there is nothing to send through. A first parameter other
  // than "channel" shows that the null check let it pass.
  EXPECT_NE(zttest::FaultFrom([&] { agent->GetActiveChannelSync(&channel); }).params[0], "channel");
}

// Replies are built by hand and given straight to OnActionResponse, so the dispatch is tested
// without a device or a network.
TEST(MonitorConfigurationAgentTest, TheDispatchReadsTheActiveChannelAndCallsByActionName) {
  Held<MonitorConfigurationAgent> agent(NewAgent());
  Held<MonitorSink> sink(new MonitorSink());
  agent->SetControlAsync(sink.ptr);
  // strtol on 32 bits: the leading number, 0 for none, held at the bounds.
  const std::vector<std::pair<const char*, const char*>> channels = {
      {"3", "3"},
      {"  12ab", "12"},
      {"", "0"},
      {"abc", "0"},
      {"99999999999", "2147483647"},
      {"-99999999999", "-2147483648"},
  };
  // Collects the lines in the order the replies are fed in; the order matters in the final
  // comparison.
  std::vector<std::string> expected;
  for (const auto& c : channels) {
    UpnpActionResponse response;
    // The last argument is the generation of the reply. It must be "1" here, or the dispatch would
    // take the reply for a stale one.
    agenttest::BuildReply(response, kUrn, "GetActiveChannel", "1");
    response.AddRespStr("activeChannel", c.first);
    agent->OnActionResponse(response);
    expected.push_back(std::string("OnGetActiveChannelAsync ") + c.second);
  }
  // One SetControlAsync since construction: generation 1; "0" is stale.
  const std::vector<std::pair<const char*, const char*>> replies = {
      {"SetChannelConfiguration", "1"},
      {"SetMonitorConfiguration", "1"},
      {"ResetConfiguration", "1"},
      {"SetActiveChannel", "1"},
      {"Identify", "1"},
      {"Zoom", "1"},
      {"ShiftZoomArea", "1"},
      {"ClearAlert", nullptr},
      {"SetLayout", "1"},
      {"GetVolume", "1"},
      {"Zoom", "0"},
  };
  // Eleven replies bring only eight lines. SetLayout and GetVolume have no callback, and the
  // second Zoom is of generation "0". ClearAlert carries no generation at all and is still
  // delivered.
  for (const auto& r : replies) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, r.first, r.second);
    agent->OnActionResponse(response);
  }
  // Leaves out the replies that must stay silent. With the six channel lines before them, these
  // eight make 14 in all.
  for (const char* line : {"OnSetChannelConfigurationAsync", "OnSetMonitorConfigurationAsync",
                           "OnResetConfigurationAsync", "OnSetActiveChannelAsync", "OnIdentifyAsync",
                           "OnZoomAsync", "OnShiftZoomAreaAsync", "OnClearAlertAsync"})
    expected.emplace_back(line);
  // Compares the whole list, so an extra callback fails the test just as a missing or misplaced
  // one does.
  EXPECT_EQ(sink->Lines(), expected);
}
