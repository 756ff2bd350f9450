// StreamControlAgentNetworkTest.cpp: the stream control agent against the bench's scripted device: every
// action both ways with the caller's time-outs, and the stream positions of device exceptions and UPnP
// errors.
#include "System/StreamControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "StreamSink.h"
#include "System/DeviceAgent.h"
#include "System/StreamParameters.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace agenttest;
using namespace STREAM_CONTROL;

namespace {

typedef std::chrono::steady_clock Clock;

/// The bench with its device agent and the stream control agent the device
/// agent loaded, configured and started.
class StreamNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kStreamType);
    ASSERT_NE(service.ptr, nullptr);
    stream = static_cast<StreamControlAgent*>(service.ptr);
    stream->SetUserID("op-5");
    stream->SetControlAsync(sink.ptr);
  }

  /// Waits for the next callback line and gives it ("" when none came).
  std::string NextLine(size_t before) {
    if (!sink->WaitLines(before + 1, 10)) return std::string();
    return sink->Lines()[before];
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  StreamControlAgent* stream = nullptr;
  Held<StreamSink> sink{new StreamSink()};
};

StreamParameters* NewParameters() {
  int result = 0;
  return ZentorrLoader::LoadClass<StreamParameters>(&result);
}

struct Case {
  const char* action;
  std::function<std::string(StreamControlAgent*)> sync;  // gives its out-parameter as text
  std::function<void(StreamControlAgent*)> async;
  Arguments sent;     // what goes out, both forms
  Arguments reply;    // what the device answers
  std::string out;    // the synchronous out-parameter
  const char* heard;  // the callback line
};

std::string PositionText(_STREAM_POS p) { return std::to_string(static_cast<int>(p)); }

}  // namespace

TEST_F(StreamNetworkTest, EveryActionGoesOutBothWaysWithTheCallersTimeOutAndComesBack) {
  const std::vector<Case> rows = {
      {"Play",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->PlaySync("s1", 2.0f, 0, p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->PlayAsync("s1", 2.0f, 0, 15); },
       {{"sessionId", "s1"}, {"speed", "2"}, {"maxBytes", "0"}, {"actionVersion", "1"}},
       {{"streamPos", "3"}},
       "3",
       "OnPlayAsync s1 3"},
      {"Play",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->PlaySync("s1", 0.5f, 4294967295u, p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->PlayAsync("s1", 0.5f, 4294967295u, 15); },
       {{"sessionId", "s1"}, {"speed", "0.5"}, {"maxBytes", "4294967295"}, {"actionVersion", "1"}},
       {{"streamPos", "2"}},
       "2",
       "OnPlayAsync s1 2"},
      {"Reverse",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->ReverseSync("s2", -1.0f, 7, p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->ReverseAsync("s2", -1.0f, 7, 15); },
       {{"sessionId", "s2"}, {"speed", "-1"}, {"maxBytes", "7"}, {"actionVersion", "1"}},
       {{"streamPos", "1"}},
       "1",
       "OnReverseAsync s2 1"},
      {"Reverse",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->ReverseSync("s2", 1234567.0f, 7, p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->ReverseAsync("s2", 1234567.0f, 7, 15); },
       {{"sessionId", "s2"}, {"speed", "1.23457e+06"}, {"maxBytes", "7"}, {"actionVersion", "1"}},
       {{"streamPos", "0"}},
       "0",
       "OnReverseAsync s2 0"},
      {"FrameAdvance",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->FrameAdvanceSync("s3", p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->FrameAdvanceAsync("s3", 15); },
       {{"sessionId", "s3"}, {"actionVersion", "1"}},
       {{"streamPos", "3"}},
       "3",
       "OnFrameAdvanceAsync s3 3"},
      {"FrameReverse",
       [](StreamControlAgent* a) {
         _STREAM_POS p = RESPONSE_END_OF_STREAM;
         a->FrameReverseSync("s4", p, 15);
         return PositionText(p);
       },
       [](StreamControlAgent* a) { a->FrameReverseAsync("s4", 15); },
       {{"sessionId", "s4"}, {"actionVersion", "1"}},
       {{"streamPos", "2"}},
       "2",
       "OnFrameReverseAsync s4 2"},
      {"Pause",
       [](StreamControlAgent* a) {
         a->PauseSync("s5", 15);
         return std::string();
       },
       [](StreamControlAgent* a) { a->PauseAsync("s5", 15); },
       {{"sessionId", "s5"}},
       {},
       "",
       "OnPauseAsync s5"},
      {"Seek",
       [](StreamControlAgent* a) {
         std::string t = "old";
         a->SeekSync("s6", "t0", t, 30);
         return t;
       },
       [](StreamControlAgent* a) { a->SeekAsync("s6", "t0", 30); },
       {{"sessionId", "s6"}, {"startTime", "t0"}},
       {{"seekTime", "t9"}},
       "t9",
       "OnSeekAsync s6 t9"},
      {"Seek",
       [](StreamControlAgent* a) {
         std::string t = "old";
         a->SeekSync("s6", "t0", t, 15);
         return t;
       },
       [](StreamControlAgent* a) { a->SeekAsync("s6", "t0", 15); },
       {{"sessionId", "s6"}, {"startTime", "t0"}},
       {},
       "",
       "OnSeekAsync s6 "},
      {"SeekEvent",
       [](StreamControlAgent* a) {
         std::string t;
         a->SeekEventSync("s7", "m", "ts", 5, t, 15);
         return t;
       },
       [](StreamControlAgent* a) { a->SeekEventAsync("s7", "m", "ts", 5, 15); },
       {{"sessionId", "s7"}, {"mark", "m"}, {"timeStamp", "ts"}, {"next", "1"}},
       {{"seekTime", "t8"}},
       "t8",
       "OnSeekEventAsync s7 t8"},
      {"SeekEvent",
       [](StreamControlAgent* a) {
         std::string t;
         a->SeekEventSync("s7", "m", "ts", 0, t, 15);
         return t;
       },
       [](StreamControlAgent* a) { a->SeekEventAsync("s7", "m", "ts", 0, 15); },
       {{"sessionId", "s7"}, {"mark", "m"}, {"timeStamp", "ts"}, {"next", "0"}},
       {{"seekTime", "t7"}},
       "t7",
       "OnSeekEventAsync s7 t7"},
      {"MarkEvent",
       [](StreamControlAgent* a) {
         a->MarkEventSync("s8", "MarkRecord", "ts", 15);
         return std::string();
       },
       [](StreamControlAgent* a) { a->MarkEventAsync("s8", "MarkRecord", "ts", 15); },
       {{"sessionId", "s8"}, {"mark", "MarkRecord"}, {"timeStamp", "ts"}},
       {},
       "",
       "OnMarkEventAsync s8"},
      {"GetStreamParameters",
       [](StreamControlAgent* a) {
         Held<StreamParameters> p(NewParameters());
         a->GetSessionParametersSync("s9", p.ptr, 15);
         return p->GetSessionId();
       },
       [](StreamControlAgent* a) { a->GetSessionParametersAsync("s9", 15); },
       {{"sessionId", "s9"}},
       {{"streamParameters", "<streamSession><sessionId>p9</sessionId></streamSession>"}},
       "p9",
       "OnGetSessionParametersAsync p9"},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    SCOPED_TRACE(std::string(row.action) + " " + row.heard);
    board.Clear();
    board.Script(row.action, Row{row.reply, 0, 0, 0, false});
    EXPECT_EQ(row.sync(stream), row.out);
    const size_t before = sink->Lines().size();
    row.async(stream);
    ASSERT_TRUE(board.WaitRecords(2, 10));
    EXPECT_EQ(NextLine(before), row.heard);
    const std::vector<Recorded> seen = board.Records();
    EXPECT_EQ(seen[0].action, row.action);
    EXPECT_EQ(seen[0].args, row.sent);
    EXPECT_EQ(seen[0].userID, "op-5");
    Arguments withId = row.sent;
    withId.emplace_back("asyncId", "1");
    EXPECT_EQ(seen[1].args, withId);
    EXPECT_EQ(seen[1].userID, "op-5");
  }

  // The caller's time-out is the one sent, in both forms: 1 s runs out
  // while the reply is held (until the test lets it go, 20 s at most).
  board.Script("Pause", Row{{}, 0, 0, 0, true});
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(zttest::FaultFrom([&] { stream->PauseSync("s5", 1); }).code, -19);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2900));
  const size_t before = sink->Lines().size();
  stream->PauseAsync("s5", 1);
  EXPECT_EQ(NextLine(before).rfind("error ", 0), 0u);
  board.Release();
}

TEST_F(StreamNetworkTest, StreamPositionsComeFromDeviceExceptionsAndUpnpErrors) {
  ScriptBoard& board = ScriptBoard::Instance();
  // Synchronous: the exception the control point rebuilds from the fault's
  // "exception" element (it must arrive whole to carry 800 to 802).
  const std::vector<std::pair<int, int>> positions = {{800, 0}, {801, 2}, {802, 1}};
  for (const auto& p : positions) {
    board.Script("Reverse", Row{{}, p.first, p.first, 0, false});
    _STREAM_POS position = RESPONSE_MID_OF_STREAM;
    stream->ReverseSync("s1", 1.0f, 0, position, 15);
    EXPECT_EQ(static_cast<int>(position), p.second) << p.first;
    board.Script("FrameReverse", Row{{}, p.first, p.first, 0, false});
    position = RESPONSE_MID_OF_STREAM;
    stream->FrameReverseSync("s1", position, 15);
    EXPECT_EQ(static_cast<int>(position), p.second) << p.first;
  }
  _STREAM_POS position = RESPONSE_MID_OF_STREAM;
  board.Script("Reverse", Row{{}, 803, 803, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { stream->ReverseSync("s1", 1.0f, 0, position, 15); }).code, 803);
  // Without the "exception" element the control point's -19 reaches the caller.
  board.Script("Play", Row{{}, 800, 0, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { stream->PlaySync("s1", 1.0f, 0, position, 15); }).code, -19);
  // Other actions pass 800 to 802 on.
  board.Script("Pause", Row{{}, 800, 800, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { stream->PauseSync("s1", 15); }).code, 800);
  // No "streamPos", no change; no "streamParameters", no change and no fault.
  board.Script("FrameAdvance", Row());
  position = RESPONSE_BGN_OF_STREAM;
  stream->FrameAdvanceSync("s1", position, 15);
  EXPECT_EQ(position, RESPONSE_BGN_OF_STREAM);
  Held<StreamParameters> parameters(NewParameters());
  parameters->SetSessionId("kept");
  stream->GetSessionParametersSync("s1", parameters.ptr, 15);
  EXPECT_EQ(parameters->GetSessionId(), "kept");

  // Asynchronous: the UPnP error code, whatever the action.
  board.Script("Pause", Row{{}, 801, 801, 0, false});
  board.Script("Play", Row{{}, 802, 0, 0, false});
  stream->PauseAsync("s2", 15);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  stream->PlayAsync("s3", 1.0f, 0, 15);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  board.Script("Play", Row{{}, 803, 0, 0, false});
  stream->PlayAsync("s3", 1.0f, 0, 15);
  ASSERT_TRUE(sink->WaitLines(3, 10));
  EXPECT_EQ(sink->Lines(),
            (std::vector<std::string>{"OnPauseAsync s2", "OnPlayAsync s3 1", "error 803 Play"}));
}
