// StreamControlAgentTest.cpp: the stream control agent's entry, table orders, sink check, registration
// operations and reply dispatch.
#include "System/StreamControlAgent.h"

#include "StreamSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

typedef int (*StreamEntry)(DeviceAgent*, const char*, ServiceAgent**);
typedef Zentorr<DynamicRef<MultiLock>> Object;

constexpr const char* kUrn = "urn:schemas-varno-com:service:StreamControl:1";

StreamControlAgent* NewAgent() {
  const StreamEntry entry = reinterpret_cast<StreamEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("StreamControlAgent.so", "NewStreamControl", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  StreamControlAgent* agent = static_cast<StreamControlAgent*>(agentBase);
  return agent;
}

/// A completed reply of `action` to a request for session "s1", with the
/// UPnP error `code` and the reply arguments given.
struct Reply {
  const char* action;
  int code;
  agenttest::Arguments args;
};

void Build(UpnpActionResponse& response, const Reply& r) {
  response.Create(nullptr, nullptr);
  response.SetActionName(r.action);
  response.CreateRequest(kUrn, r.action);
  response.AddReqStr("sessionId", "s1");
  response.CreateResponse(kUrn, r.action);
  for (const auto& a : r.args) response.AddRespStr(a.first.c_str(), a.second);
  response.SetErrorCode(r.code);
}

}  // namespace

TEST(StreamControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("StreamControlAgent.so", "NewStreamControl", "StreamControl",
                        {
                            {"urn:schemas-varno-com:service:StreamControl:2", 1, "1"},
                            {"urn:schemas-varno-com:service:StreamControl", 1, "0"},
                            {"urn:schemas-other-com:service:StreamControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:Streamcontrol:1", -14, nullptr},
                        });
}

TEST(StreamControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef int (StreamControlAgent::*ById)(int, Object*);
  typedef int (StreamControlAgent::*ByGuid)(const CRkGuid&, Object*);
  const std::vector<long> classSlots = {
      zttest::SlotOf(static_cast<ById>(&StreamControlAgent::RegisterInterface)),
      zttest::SlotOf(static_cast<ByGuid>(&StreamControlAgent::RegisterInterface)),
      zttest::SlotOf(static_cast<ById>(&StreamControlAgent::UnregisterInterface)),
      zttest::SlotOf(static_cast<ByGuid>(&StreamControlAgent::UnregisterInterface)),
      zttest::SlotOf(&StreamControlAgent::PlaySync),
      zttest::SlotOf(&StreamControlAgent::PlayAsync),
      zttest::SlotOf(&StreamControlAgent::ReverseSync),
      zttest::SlotOf(&StreamControlAgent::ReverseAsync),
      zttest::SlotOf(&StreamControlAgent::FrameAdvanceSync),
      zttest::SlotOf(&StreamControlAgent::FrameAdvanceAsync),
      zttest::SlotOf(&StreamControlAgent::FrameReverseSync),
      zttest::SlotOf(&StreamControlAgent::FrameReverseAsync),
      zttest::SlotOf(&StreamControlAgent::PauseSync),
      zttest::SlotOf(&StreamControlAgent::PauseAsync),
      zttest::SlotOf(&StreamControlAgent::SeekSync),
      zttest::SlotOf(&StreamControlAgent::SeekAsync),
      zttest::SlotOf(&StreamControlAgent::SeekEventSync),
      zttest::SlotOf(&StreamControlAgent::SeekEventAsync),
      zttest::SlotOf(&StreamControlAgent::MarkEventSync),
      zttest::SlotOf(&StreamControlAgent::MarkEventAsync),
      zttest::SlotOf(&StreamControlAgent::GetSessionParametersSync),
      zttest::SlotOf(&StreamControlAgent::GetSessionParametersAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&StreamControlAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&StreamControlAgent::ValidateAsyncResponse), 45);
  EXPECT_EQ(zttest::SlotOf(&StreamControlAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IStreamControlAgent::SetControlAsync),
      zttest::SlotOf(&IStreamControlAgent::PlaySync),
      zttest::SlotOf(&IStreamControlAgent::PlayAsync),
      zttest::SlotOf(&IStreamControlAgent::ReverseSync),
      zttest::SlotOf(&IStreamControlAgent::ReverseAsync),
      zttest::SlotOf(&IStreamControlAgent::FrameAdvanceSync),
      zttest::SlotOf(&IStreamControlAgent::FrameAdvanceAsync),
      zttest::SlotOf(&IStreamControlAgent::FrameReverseSync),
      zttest::SlotOf(&IStreamControlAgent::FrameReverseAsync),
      zttest::SlotOf(&IStreamControlAgent::PauseSync),
      zttest::SlotOf(&IStreamControlAgent::PauseAsync),
      zttest::SlotOf(&IStreamControlAgent::SeekSync),
      zttest::SlotOf(&IStreamControlAgent::SeekAsync),
      zttest::SlotOf(&IStreamControlAgent::SeekEventSync),
      zttest::SlotOf(&IStreamControlAgent::SeekEventAsync),
      zttest::SlotOf(&IStreamControlAgent::MarkEventSync),
      zttest::SlotOf(&IStreamControlAgent::MarkEventAsync),
      zttest::SlotOf(&IStreamControlAgent::GetSessionParametersSync),
      zttest::SlotOf(&IStreamControlAgent::GetSessionParametersAsync),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  // The sink's own order: parameters before SeekEvent.
  EXPECT_EQ(zttest::SlotOf(&IStreamControlAsync::OnPlayAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&IStreamControlAsync::OnSeekAsync), 7);
  EXPECT_EQ(zttest::SlotOf(&IStreamControlAsync::OnGetSessionParametersAsync), 8);
  EXPECT_EQ(zttest::SlotOf(&IStreamControlAsync::OnSeekEventAsync), 9);
  EXPECT_EQ(zttest::SlotOf(&IStreamControlAsync::OnMarkEventAsync), 10);
}

TEST(StreamControlAgentTest, QueryInterfaceTheSinkCheckAndTheRegistrationOperations) {
  Held<StreamControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IStreamControlAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IStreamControlAgent*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);

  Held<StreamSink> first(new StreamSink());
  Held<StreamSink> noSink(new StreamSink());
  noSink->answersSink = false;
  zttest::Fault refusal;
  refusal.code = -2;
  refusal.catalogue = "System/MsgSystemGen";
  refusal.msg = 0x23007537u;
  refusal.params = {"IStreamControlAsync", "zentorrPtr"};
  refusal.throwFile = "StreamControlAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, refusal);

  Object* some = first.ptr;
  EXPECT_EQ(agent->RegisterInterface(5, nullptr), -9);
  EXPECT_EQ(agent->RegisterInterface(5, some), -7);
  EXPECT_EQ(agent->RegisterInterface(IStreamControlAsync::Guid(), nullptr), -9);
  EXPECT_EQ(agent->RegisterInterface(IStreamControlAsync::Guid(), some), -7);
  EXPECT_EQ(agent->UnregisterInterface(5, nullptr), -7);
  EXPECT_EQ(agent->UnregisterInterface(IStreamControlAsync::Guid(), some), -7);
}

TEST(StreamControlAgentTest, TheDispatchTurnsPositionErrorsIntoPositionsAndReportsItsFaults) {
  Held<StreamControlAgent> agent(NewAgent());
  Held<StreamSink> sink(new StreamSink());
  agent->SetControlAsync(sink.ptr);
  const std::vector<std::pair<Reply, std::vector<std::string>>> rows = {
      {{"Play", 0, {{"streamPos", "3"}}}, {"OnPlayAsync s1 3"}},
      // A position action without a position calls nothing.
      {{"Play", 0, {}}, {}},
      {{"Reverse", 800, {}}, {"OnReverseAsync s1 0"}},
      {{"FrameAdvance", 801, {}}, {"OnFrameAdvanceAsync s1 2"}},
      {{"FrameReverse", 802, {}}, {"OnFrameReverseAsync s1 1"}},
      // Any action's 800 to 802 are successes; 803 is a failure.
      {{"Pause", 801, {}}, {"OnPauseAsync s1"}},
      {{"Play", 803, {}}, {"error 803 Play"}},
      {{"Pause", 799, {}}, {"error 799 Pause"}},
      {{"Seek", 0, {}}, {"OnSeekAsync s1 "}},
      {{"SeekEvent", 0, {{"seekTime", "t2"}}}, {"OnSeekEventAsync s1 t2"}},
      {{"MarkEvent", 800, {}}, {"OnMarkEventAsync s1"}},
      {{"GetStreamParameters", 0, {}}, {}},
      {{"GetStreamParameters",
        0,
        {{"streamParameters", "<streamSession><sessionId>p9</sessionId></streamSession>"}}},
       {"OnGetSessionParametersAsync p9"}},
      {{"Unknown", 0, {}}, {}},
  };
  size_t heard = 0;
  for (const auto& row : rows) {
    UpnpActionResponse response;
    Build(response, row.first);
    agent->OnActionResponse(response);
    const std::vector<std::string> lines = sink->Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(heard), lines.end()), row.second)
        << row.first.action << " " << row.first.code;
    heard = lines.size();
  }

  // A sink that no longer answers the stream sink hears the -2 through its
  // OnActionError.
  sink->answersSink = false;
  UpnpActionResponse response;
  Build(response, {"Pause", 0, {}});
  agent->OnActionResponse(response);
  EXPECT_EQ(sink->Lines().back(), "error -2 Pause");
}
