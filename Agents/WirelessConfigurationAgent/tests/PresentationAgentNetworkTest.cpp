// PresentationAgentNetworkTest.cpp: the wireless and gateway presentation address agents against the
// bench's scripted devices: the one action both ways, without a user id, and its failures wrapped.
#include "AgentBench/AgentBench.h"
#include "PresentationAgents.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

constexpr const char* kAction = "GetPresentationUrl";

Row ReplyWith(const std::string& url) {
  Row row;
  row.reply = {{"presentationUrl", url}};
  return row;
}

}  // namespace

/// The bench with the agent of one kind that its device agent loaded,
/// configured and started, and a sink set on it.
template <class Kind>
class PresentationNetworkTest : public ::testing::Test {
 protected:
  typedef typename Kind::Agent Agent;
  typedef UrlSink<typename Kind::Async> Sink;

  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(Kind::kBenchType);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<Agent*>(service.ptr);
    // The operator's id is set, and still not sent.
    agent->SetUserID("op-3");
    agent->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Agent* agent = nullptr;
  Held<Sink> sink{new Sink()};
};

TYPED_TEST_SUITE(PresentationNetworkTest, PresentationKinds);

TYPED_TEST(PresentationNetworkTest, TheAddressComesBackBothWaysWithoutUserIdOrAsyncId) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script(kAction, ReplyWith("http://10.1.2.3:8080/setup"));
  std::string url = "old";
  this->agent->GetPresentationUrlSync(url);
  EXPECT_EQ(url, "http://10.1.2.3:8080/setup");
  this->agent->GetPresentationUrlAsync();
  ASSERT_TRUE(this->sink->WaitLines(1, 10));
  EXPECT_EQ(this->sink->Lines()[0], "OnGetPresentationUrlAsync http://10.1.2.3:8080/setup");
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 2u);
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.type, TypeParam::kType);
    EXPECT_EQ(r.action, kAction);
    EXPECT_TRUE(r.args.empty());
    EXPECT_EQ(r.userID, "");
    EXPECT_FALSE(r.hasAsyncId);
  }
}

TYPED_TEST(PresentationNetworkTest, RepliesReachTheSinkAfterStopAndAcrossASinkChange) {
  ScriptBoard& board = ScriptBoard::Instance();
  Row held = ReplyWith("http://held/");
  held.hold = true;
  board.Script(kAction, held);
  this->agent->GetPresentationUrlAsync();
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(board.Holding(), 1);
  // The reply was asked for under the first sink: the second one hears it,
  // since nothing marks it stale.
  typedef typename TestFixture::Sink Sink;
  Held<Sink> second(new Sink());
  this->agent->SetControlAsync(second.ptr);
  this->agent->Stop();
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines()[0], "OnGetPresentationUrlAsync http://held/");
  EXPECT_TRUE(this->sink->Lines().empty());

  // An agent that was never started sends too.
  board.Script(kAction, ReplyWith("http://fresh/"));
  ServiceAgent* fresh = nullptr;
  ASSERT_EQ(CallEntry<TypeParam>(StandInOwner(), UrnOf<TypeParam>("1").c_str(), &fresh), 1);
  Held<typename TypeParam::Agent> made(static_cast<typename TypeParam::Agent*>(fresh));
  made->SetControlPoint(this->bench.ControlPoint());
  made->SetControlURL(this->bench.ControlUrl(TypeParam::kBenchId).c_str());
  made->SetControlAsync(this->sink.ptr);
  made->GetPresentationUrlAsync();
  ASSERT_TRUE(this->sink->WaitLines(1, 10));
  EXPECT_EQ(this->sink->Lines()[0], "OnGetPresentationUrlAsync http://fresh/");
}

TYPED_TEST(PresentationNetworkTest, FailuresAreWrappedWithTheMethodsName) {
  ScriptBoard& board = ScriptBoard::Instance();
  Row deviceFault;
  deviceFault.upnpError = 501;
  deviceFault.exceptionCode = -33;
  Row upnpFault;
  upnpFault.upnpError = 501;
  struct Case {
    Row row;
    int cause;
    unsigned causeMsg;  // 0: not compared
  };
  const std::vector<Case> cases = {{deviceFault, -33, 0}, {upnpFault, -19, 0}, {Row(), -30, 0x030075DAu}};
  for (const Case& c : cases) {
    board.Script(kAction, c.row);
    std::string url = "kept";
    const zttest::Fault f = zttest::FaultFrom([&] { this->agent->GetPresentationUrlSync(url); });
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(f.msg, 0x130075E2u);
    EXPECT_EQ(f.params, (std::vector<std::string>{"GetPresentationUrlSync"}));
    EXPECT_EQ(f.throwFile, TypeParam::kThrowFile);
    EXPECT_EQ(f.throwLine, 323u);
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(f.cause->code, c.cause);
    if (c.causeMsg != 0) {
      EXPECT_EQ(f.cause->msg, c.causeMsg);
    }
    EXPECT_EQ(url, "kept");
  }

  // Asynchronously: a device fault reaches IControlAsync; a reply without
  // the address calls nothing.
  board.Script(kAction, deviceFault);
  this->agent->GetPresentationUrlAsync();
  ASSERT_TRUE(this->sink->WaitLines(1, 10));
  EXPECT_EQ(this->sink->Lines()[0], "error -33 GetPresentationUrl");
  board.Clear();
  this->agent->GetPresentationUrlAsync();
  ASSERT_TRUE(board.WaitRecords(1, 10));
  board.Script(kAction, ReplyWith("http://after/"));
  this->agent->GetPresentationUrlAsync();
  ASSERT_TRUE(this->sink->WaitLines(2, 10));
  EXPECT_EQ(this->sink->Lines(), (std::vector<std::string>{"error -33 GetPresentationUrl",
                                                           "OnGetPresentationUrlAsync http://after/"}));

  // Without a control point nothing goes out: -7, wrapped.
  ServiceAgent* bare = nullptr;
  ASSERT_EQ(CallEntry<TypeParam>(StandInOwner(), UrnOf<TypeParam>("1").c_str(), &bare), 1);
  Held<typename TypeParam::Agent> made(static_cast<typename TypeParam::Agent*>(bare));
  const zttest::Fault none = zttest::FaultFrom([&] { made->GetPresentationUrlAsync(); });
  EXPECT_EQ(none.code, -1);
  EXPECT_EQ(none.throwLine, 371u);
  EXPECT_EQ(none.params, (std::vector<std::string>{"GetPresentationUrlAsync"}));
  ASSERT_NE(none.cause, nullptr);
  EXPECT_EQ(none.cause->code, -7);
}
