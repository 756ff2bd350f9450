// GuiStreamControlAgTest.cpp: the stream control agent sends each action of a session to the
// bench's scripted StreamControl service with the speeds and arguments it must, takes the end and
// start of a recording as positions, and reports failures each in its own way.
#include "GuiAgentBenchRoad.h"
#include "GuiStreamControlAg.h"

#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using agenttest::Arguments;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

class GuiStreamControlAgTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_STREAM_AGENT_CATALOGUE, STR_STREAMCONTROL_AGENT);
    if (IsSkipped() || HasFatalFailure()) return;
    // The test links the agent's type information, so its own class is found as the loader made it.
    agent = static_cast<CGuiStreamControlAg*>(plugin);
    ASSERT_NE(agent, nullptr);
    ScriptBoard::Instance().Clear();
    agent->SetDevice(device.get());
  }
  // The actions the StreamControl service got since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    for (Recorded& r : TakeRecords()) {
      if (r.type == "StreamControl") sent.push_back(r);
    }
    return sent;
  }
  static std::string Arg(const Recorded& r, const char* name) {
    for (const auto& a : r.args) {
      if (a.first == name) return a.second;
    }
    return "<none>";
  }

  CGuiStreamControlAg* agent = nullptr;
};

TEST_F(GuiStreamControlAgTest, PlayRaisesOnlySlowForwardSpeedsWhenAsked) {
  const struct {
    float speed;
    bool convert;
    float sent;
  } kCases[] = {{0.5F, true, 1.0F}, {0.5F, false, 0.5F},  {1.0F, true, 1.0F},    {4.0F, true, 4.0F},
                {0.0F, true, 0.0F}, {-1.0F, true, -1.0F}, {-1.0F, false, -1.0F}, {-0.5F, true, -0.5F}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.speed << (c.convert ? " converted" : ""));
    agent->Play("s1", c.speed, 4096, false, c.convert, nullptr);
    const std::vector<Recorded> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "Play");
    EXPECT_FALSE(sent[0].hasAsyncId);
    EXPECT_EQ(Arg(sent[0], "sessionId"), "s1");
    EXPECT_EQ(Arg(sent[0], "maxBytes"), "4096");
    EXPECT_FLOAT_EQ(std::stof(Arg(sent[0], "speed")), c.sent);
    EXPECT_EQ(sent[0].userID, "op-7");
  }
  // Reverse takes the same rule.
  EXPECT_TRUE(agent->Reverse("s1", 0.25F, 0, true));
  const std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FLOAT_EQ(std::stof(Arg(sent[0], "speed")), 1.0F);
  // Asynchronous without a sink plays synchronously.
  agent->Play("s2", 2.0F, 0, true, true, nullptr);
  const std::vector<Recorded> async = Sent();
  ASSERT_EQ(async.size(), 1u);
  EXPECT_FALSE(async[0].hasAsyncId);
}

TEST_F(GuiStreamControlAgTest, EndAndStartOfARecordingAreNoFailures) {
  ScriptBoard& board = ScriptBoard::Instance();
  for (int code : {800, 801, 802}) {
    SCOPED_TRACE(code);
    board.Script("Reverse", Row{{}, code, code, 0, false});
    board.Script("FrameAdvance", Row{{}, code, code, 0, false});
    board.Script("FrameReverse", Row{{}, code, code, 0, false});
    EXPECT_TRUE(agent->Reverse("s1", 1.0F, 0, false));
    EXPECT_TRUE(agent->FrameAdvance("s1"));
    EXPECT_TRUE(agent->FrameReverse("s1"));
  }
  EXPECT_TRUE(TakeDebugLines().filter(QStringLiteral("Exception")).isEmpty());
  // Other failures: the bool operations say false, Play and Seek pass them on.
  board.Script("Pause", Row{{}, 803, 803, 0, false});
  board.Script("FrameAdvance", Row{{}, 803, 803, 0, false});
  board.Script("Play", Row{{}, 803, 803, 0, false});
  board.Script("Seek", Row{{}, 803, 803, 0, false});
  EXPECT_FALSE(agent->Pause("s1"));
  EXPECT_FALSE(agent->FrameAdvance("s1"));
  EXPECT_THROW(agent->Play("s1", 1.0F, 0, false, false, nullptr), CRkException);
  EXPECT_THROW(agent->Seek("s1", "2026-01-01T00:00:00Z"), CRkException);
}

TEST_F(GuiStreamControlAgTest, MarksSeeksAndReadsTheStreamTime) {
  agent->MarkEvent(nullptr);
  Held<StreamParameters> stream(new StreamParameters());
  {
    Held<StreamSession> session(new StreamSession());
    session->SetSessionId("s9");
    session->SetStartTime("2026-03-04T05:06:07Z");
    stream->SetStreamSession(session.ptr);
  }
  agent->MarkEvent(stream.ptr);
  char mark[] = "MarkAlarm";
  EXPECT_TRUE(agent->SeekToEvent("s9", mark, 1));
  EXPECT_TRUE(agent->SeekToEvent("s9", mark, 0));
  ScriptBoard::Instance().Script("GetStreamTime",
                                 Row{{{"timeStamp", "2026-03-04T05:06:08Z"}}, 0, 0, 0, false});
  std::string stamp = "old";
  agent->GetStreamTime("s9", stamp);
  EXPECT_EQ(stamp, "2026-03-04T05:06:08Z");
  ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(5, 10));

  std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0].action, "MarkEvent");
  EXPECT_EQ(Arg(sent[0], "sessionId"), "");
  EXPECT_EQ(Arg(sent[0], "mark"), "MarkRecord");
  EXPECT_EQ(Arg(sent[0], "timeStamp"), "");
  EXPECT_EQ(Arg(sent[1], "sessionId"), "s9");
  EXPECT_EQ(Arg(sent[1], "mark"), "MarkRecord");
  EXPECT_EQ(Arg(sent[1], "timeStamp"), "2026-03-04T05:06:07Z");
  // The two seeks are asynchronous: their order on the wire is not fixed.
  std::vector<std::string> next;
  const Recorded* time = nullptr;
  for (std::size_t i = 2; i < sent.size(); ++i) {
    if (sent[i].action == "SeekEvent") {
      EXPECT_EQ(Arg(sent[i], "mark"), "MarkAlarm");
      next.push_back(Arg(sent[i], "next"));
    } else if (sent[i].action == "GetStreamTime") {
      time = &sent[i];
    }
  }
  std::sort(next.begin(), next.end());
  EXPECT_EQ(next, (std::vector<std::string>{"0", "1"}));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->args, (Arguments{{"sessionId", "s9"}}));
  EXPECT_EQ(time->userID, "op-7");

  // A device that does not answer leaves the time empty.
  ScriptBoard::Instance().Script("GetStreamTime", Row{{}, 501, 0, 0, false});
  agent->GetStreamTime("s9", stamp);
  EXPECT_EQ(stamp, "");
}

TEST_F(GuiStreamControlAgTest, WithoutAServiceAgentNothingIsSentAndTheBoolsSayTrue) {
  device->SetState(OFFLINE);
  agent->ClearAgent();
  EXPECT_TRUE(agent->Pause("s1"));
  EXPECT_TRUE(agent->FrameAdvance("s1"));
  EXPECT_NO_THROW(agent->Play("s1", 1.0F, 0, false, false, nullptr));
  std::string time = "old";
  agent->GetStreamTime("s1", time);
  EXPECT_EQ(time, "");
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
