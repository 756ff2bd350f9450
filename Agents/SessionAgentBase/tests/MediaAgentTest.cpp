// MediaAgentTest.cpp: the media agent base: its tables, QueryInterface, sink check and reply dispatch,
// and its six actions against the bench's scripted device.
#include "System/MediaAgent.h"

#include "MediaSink.h"
#include "System/StreamCatalog.h"
#include "System/StreamQuery.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

typedef std::chrono::steady_clock Clock;

/// A media agent of the VideoInput type, which the base leaves to its leaves.
MediaAgent* NewAgent() { return new MediaAgent(nullptr, "schemas-varno-com", "VideoInput", "1"); }

/// A completed reply of `action` with generation 1 and the given arguments.
void Reply(UpnpActionResponse& response, const char* action, const Arguments& args) {
  response.Create(nullptr, nullptr);
  response.SetActionName(action);
  response.CreateResponse("urn:schemas-varno-com:service:VideoInput:1", action);
  for (const auto& a : args) response.AddRespStr(a.first.c_str(), a.second.c_str());
  response.AddRespStr("asyncId", "1");
  response.SetErrorCode(0);
}

/// A sink whose Disconnect callback throws the device-style -42.
class ThrowingSink : public MediaSink {
 public:
  void OnDisconnectAsync() override {
    Hear("OnDisconnectAsync");
    CRkException failure;
    failure.SetEResult(-42);
    throw failure;
  }
};

}  // namespace

TEST(MediaAgentTest, TheClassAndTheInterfacesKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&MediaAgent::QueryAsync),
      zttest::SlotOf(&MediaAgent::QuerySync),
      zttest::SlotOf(&MediaAgent::ConnectAsync),
      zttest::SlotOf(&MediaAgent::ConnectSync),
      zttest::SlotOf(&MediaAgent::DisconnectAsync),
      zttest::SlotOf(&MediaAgent::DisconnectSync),
      zttest::SlotOf(&MediaAgent::GetActiveSessionsAsync),
      zttest::SlotOf(&MediaAgent::GetActiveSessionsSync),
      zttest::SlotOf(&MediaAgent::GetActiveSessionIdsAsync),
      zttest::SlotOf(&MediaAgent::GetActiveSessionIdsSync),
      zttest::SlotOf(&MediaAgent::GetSessionParametersAsync),
      zttest::SlotOf(&MediaAgent::GetSessionParametersSync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&MediaAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&MediaAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IMediaAgent::SetControlAsync),
      zttest::SlotOf(&IMediaAgent::QueryAsync),
      zttest::SlotOf(&IMediaAgent::QuerySync),
      zttest::SlotOf(&IMediaAgent::ConnectAsync),
      zttest::SlotOf(&IMediaAgent::ConnectSync),
      zttest::SlotOf(&IMediaAgent::DisconnectAsync),
      zttest::SlotOf(&IMediaAgent::DisconnectSync),
      zttest::SlotOf(&IMediaAgent::GetActiveSessionsAsync),
      zttest::SlotOf(&IMediaAgent::GetActiveSessionsSync),
      zttest::SlotOf(&IMediaAgent::GetActiveSessionIdsAsync),
      zttest::SlotOf(&IMediaAgent::GetActiveSessionIdsSync),
      zttest::SlotOf(&IMediaAgent::GetSessionParametersAsync),
      zttest::SlotOf(&IMediaAgent::GetSessionParametersSync),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&IMediaAsync::OnQueryAsync),
      zttest::SlotOf(&IMediaAsync::OnConnectAsync),
      zttest::SlotOf(&IMediaAsync::OnDisconnectAsync),
      zttest::SlotOf(&IMediaAsync::OnGetActiveSessionsAsync),
      zttest::SlotOf(&IMediaAsync::OnGetActiveSessionsIdsAsync),
      zttest::SlotOf(&IMediaAsync::OnGetSessionParametersAsync),
  };
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(MediaAgentTest, QueryInterfaceAnswersOnlyItsOwnViewsAndTheSinkNeedsIMediaAsync) {
  Held<MediaAgent> agent(NewAgent());
  struct Case {
    CRkGuid guid;
    int result;
    void* view;
  };
  const std::vector<Case> cases = {
      {IMediaAgent::Guid(), 1, static_cast<IMediaAgent*>(agent.ptr)},
      {IZentorr::Guid(), 1, static_cast<IZentorr*>(agent.ptr)},
      {IResponse::Guid(), -2, nullptr},
      {IMediaAsync::Guid(), -2, nullptr},
  };
  for (const Case& c : cases) {
    void* view = &view;
    EXPECT_EQ(agent->QueryInterface(c.guid, &view), c.result);
    EXPECT_EQ(view, c.view);
  }
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(CRkGuid(), &view), -7);
  EXPECT_EQ(agent->QueryInterface(IMediaAgent::Guid(), nullptr), -9);
  EXPECT_EQ(agent->QueryInterface(IMediaAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<IMediaAgent*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);

  Held<MediaSink> first(new MediaSink());
  agent->SetControlAsync(first.ptr);
  Held<MediaSink> controlOnly(new MediaSink());
  controlOnly->answersSink = false;
  for (IZentorr* refused : {static_cast<IZentorr*>(nullptr), static_cast<IZentorr*>(controlOnly.ptr)}) {
    const zttest::Fault f = zttest::FaultFrom([&] { agent->SetControlAsync(refused); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params, (std::vector<std::string>{"zentorrPtr", "MediaAgent::SetControlAsync"}));
  }
  IZentorr* kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
}

TEST(MediaAgentTest, TheDispatchNeedsEveryArgumentItReadsAndReportsDeviceStyleFailures) {
  Held<MediaAgent> agent(NewAgent());
  Held<ThrowingSink> sink(new ThrowingSink());
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    Arguments args;
    std::vector<std::string> lines;
  };
  const std::string context = "VideoInput::OnActionResponse";
  const std::vector<Case> cases = {
      {"GetActiveSessions",
       {{"activeSessions", "3"}, {"maxSessions", "5"}},
       {"OnGetActiveSessionsAsync 3 5"}},
      {"GetActiveSessions", {{"activeSessions", "3"}}, {"error -7 GetActiveSessions maxSessions," + context}},
      {"GetActiveSessions", {{"maxSessions", "3"}}, {"error -7 GetActiveSessions activeSessions," + context}},
      // Counts are 32-bit numbers: a 64-bit strtol would keep 4294967297.
      {"GetActiveSessions",
       {{"activeSessions", "4294967297"}, {"maxSessions", "-1"}},
       {"OnGetActiveSessionsAsync 2147483647 4294967295"}},
      {"GetActiveSessionIds",
       {{"sessionIds", "<session>a</session><session>b</session>"}},
       {"OnGetActiveSessionsIdsAsync a,b"}},
      {"GetActiveSessionIds", {}, {"error -7 GetActiveSessionIds sessionIds," + context}},
      {"Connect", {{"streamParameters", ParametersXml("s-1")}}, {"OnConnectAsync s-1"}},
      {"Connect", {}, {"error -7 Connect streamParameters," + context}},
      {"GetSessionParameters",
       {{"streamParameters", ParametersXml("s-2")}},
       {"OnGetSessionParametersAsync s-2"}},
      {"GetSessionParameters",
       {{"streamParameters", "<broken"}},
       {"error -7 GetSessionParameters streamParameters," + context}},
      {"Query", {}, {"error -7 Query streamCatalog," + context}},
      // The sink's own CRkException comes back to it.
      {"Disconnect", {}, {"OnDisconnectAsync", "error -42 Disconnect "}},
      {"RefreshSession", {}, {}},
  };
  for (const Case& c : cases) {
    const size_t before = sink->Lines().size();
    UpnpActionResponse response;
    Reply(response, c.action, c.args);
    agent->OnActionResponse(response);
    const std::vector<std::string> lines = sink->Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.lines)
        << c.action;
  }
  // Anything else a callback throws is dropped; the agent stays usable.
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse response;
  Reply(response, "GetActiveSessions", {{"activeSessions", "1"}, {"maxSessions", "2"}});
  agent->OnActionResponse(response);
  sink->ThrowFromCallbacks(false);
  UpnpActionResponse again;
  Reply(again, "GetActiveSessions", {{"activeSessions", "1"}, {"maxSessions", "2"}});
  agent->OnActionResponse(again);
  const std::vector<std::string> lines = sink->Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "OnGetActiveSessionsAsync 1 2");
  EXPECT_EQ(lines.back(), "OnGetActiveSessionsAsync 1 2");
}

/// The bench and a base agent on its VideoInput service, set up by hand.
class MediaAgentNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    agent->SetControlPoint(bench.ControlPoint());
    agent->SetDeviceUDN(bench.Udn().c_str());
    agent->SetServiceID(kVideoInputId);
    agent->SetControlURL(bench.ControlUrl(kVideoInputId).c_str());
    agent->Start();
    agent->SetUserID("op-7");
    agent->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<MediaAgent> agent{NewAgent()};
  Held<MediaSink> sink{new MediaSink()};
};

TEST_F(MediaAgentNetworkTest, EveryActionGoesOutAndComesBackBothWays) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Connect", Row{{{"streamParameters", ParametersXml("s-9")}}});
  board.Script("GetSessionParameters", Row{{{"streamParameters", ParametersXml("s-9")}}});
  board.Script("GetActiveSessions", Row{{{"activeSessions", "2"}, {"maxSessions", "8"}}});
  board.Script("GetActiveSessionIds", Row{{{"sessionIds", "<session>s-9</session><session>s-10</session>"}}});
  board.Script("Query", Row{{{"streamCatalog", ""}}});
  Held<StreamQuery> query(new StreamQuery());
  Held<StreamCatalog> catalog(new StreamCatalog());
  Held<StreamParameters> request(new StreamParameters());
  Held<StreamParameters> reply(new StreamParameters());
  Held<StringList> ids(new StringList());
  unsigned int active = 99;
  unsigned int most = 99;

  agent->QuerySync(query.ptr, catalog.ptr, 60);
  agent->ConnectSync(request.ptr, reply.ptr);
  EXPECT_EQ(reply->GetSessionId(), "s-9");
  agent->DisconnectSync("s-9");
  agent->GetActiveSessionsSync(&active, &most);
  EXPECT_EQ(active, 2u);
  EXPECT_EQ(most, 8u);
  agent->GetActiveSessionIdsSync(ids.ptr);
  EXPECT_EQ(ids->GetItemTag(), "session");
  EXPECT_EQ(std::vector<std::string>(ids->begin(), ids->end()), (std::vector<std::string>{"s-9", "s-10"}));
  Held<StreamParameters> asked(new StreamParameters());
  agent->GetSessionParametersSync("s-9", asked.ptr);
  EXPECT_EQ(asked->GetSessionId(), "s-9");

  agent->QueryAsync(query.ptr, 60);
  agent->ConnectAsync(request.ptr);
  agent->DisconnectAsync("s-9");
  agent->GetActiveSessionsAsync();
  agent->GetActiveSessionIdsAsync();
  agent->GetSessionParametersAsync("s-9");
  ASSERT_TRUE(board.WaitRecords(12, 10));
  ASSERT_TRUE(sink->WaitLines(6, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard,
            (std::vector<std::string>{"OnConnectAsync s-9", "OnDisconnectAsync",
                                      "OnGetActiveSessionsAsync 2 8", "OnGetActiveSessionsIdsAsync s-9,s-10",
                                      "OnGetSessionParametersAsync s-9", "OnQueryAsync value"}));
  struct Expected {
    const char* action;
    std::vector<std::string> names;
  };
  const std::vector<Expected> expected = {
      {"Query", {"streamQuery"}}, {"Connect", {"streamParameters"}}, {"Disconnect", {"sessionId"}},
      {"GetActiveSessions", {}},  {"GetActiveSessionIds", {}},       {"GetSessionParameters", {"sessionId"}},
  };
  const std::vector<Recorded> seen = board.Records();
  for (const Expected& e : expected) {
    int found = 0;
    for (const Recorded& r : seen) {
      if (r.action != e.action) continue;
      std::vector<std::string> names = e.names;
      if (r.hasAsyncId) names.push_back("asyncId");
      EXPECT_EQ(NamesOf(r), names) << e.action;
      EXPECT_EQ(r.userID, "op-7");
      if (e.names == std::vector<std::string>{"sessionId"}) {
        EXPECT_EQ(ArgOf(r, "sessionId"), "s-9");
      }
      ++found;
    }
    EXPECT_EQ(found, 2) << e.action;
  }
}

TEST_F(MediaAgentNetworkTest, QueryTakesTheCallersTimeOutAndNullValuesSendNothing) {
  ScriptBoard& board = ScriptBoard::Instance();
  // 1 s runs out while the reply is held (until the test lets it go, 20 s
  // at most), where the fixed 15 would not.
  board.Script("Query", Row{{}, 0, 0, 0, true});
  Held<StreamQuery> query(new StreamQuery());
  const Clock::time_point start = Clock::now();
  const zttest::Fault late = zttest::FaultFrom([&] { agent->QuerySync(query.ptr, nullptr, 1); });
  EXPECT_EQ(late.code, -19);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2900));
  agent->QueryAsync(query.ptr, 1);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  // The SDK's own time-out code.
  EXPECT_EQ(sink->Lines().back().rfind("error -207 Query", 0), 0u) << sink->Lines().back();
  board.Release();

  ASSERT_TRUE(board.WaitRecords(2, 10));
  const size_t sent = board.Records().size();
  Held<StreamParameters> reply(new StreamParameters());
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { agent->ConnectSync(nullptr, reply.ptr); },
           [&] { agent->ConnectAsync(nullptr); },
           [&] { agent->QuerySync(nullptr, nullptr, 15); },
           [&] { agent->QueryAsync(nullptr, 15); },
       }) {
    const zttest::Fault f = zttest::FaultFrom(call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  }
  // A reply without "streamParameters" leaves the caller's object alone.
  reply->SetSessionId("mine");
  agent->ConnectSync(Held<StreamParameters>(new StreamParameters()).ptr, reply.ptr);
  EXPECT_EQ(reply->GetSessionId(), "mine");
  // Absent counts are 0.
  unsigned int active = 9;
  unsigned int most = 9;
  agent->GetActiveSessionsSync(&active, &most);
  EXPECT_EQ(active, 0u);
  EXPECT_EQ(most, 0u);
  EXPECT_EQ(board.Records().size(), sent + 2);
}
