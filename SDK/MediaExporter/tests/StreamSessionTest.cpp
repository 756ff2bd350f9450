// StreamSessionTest.cpp: the recorder sessions of a clip against scripted recorder services on
// loopback: play, seek, refresh and disconnect, their requests field by field and their refusals.
#include "DeviceTestServer.h"
#include "SoapTestServer.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "TraceCapture.h"
#include "VideoOutputTestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives a StreamControl against two scripted SOAP servers, one for the device services and one
// for the video output, and compares the calls they recorded, the control's public state and its
// trace lines with the expected ones. Local handlers wrap the scripted ones to add each request's
// user id to this list, which the lock guards because requests are served while the test thread
// reads it. The fixture empties all records before each test. A test chooses who receives a
// stream's requests by assigning that stream's endpoint: one of the servers, or an address where
// nobody listens.
std::mutex g_usersLock;
std::vector<std::string> g_users;

// The user id of the request's header, from its raw bytes (the servers' records do not keep it).
void RecordUser(struct soap* context) {
  // Takes the text between the first '>' after "userID" and the next '<'. With '>' at 10 and '<'
  // at 15 the length is 15 - 10 - 1 = 4, as for op-7. A request without the element still adds an
  // entry, "none", so the number of entries keeps matching the number of requests.
  const std::string& raw = soaptest::SoapTestServer::RawRequest(context);
  const size_t open = raw.find("userID");
  std::string user = "none";
  const size_t start = open == std::string::npos ? open : raw.find('>', open);
  if (start != std::string::npos) user = raw.substr(start + 1, raw.find('<', start) - start - 1);
  std::lock_guard<std::mutex> lock(g_usersLock);
  g_users.push_back(user);
}

// The scripted handler runs first and its result is passed on unchanged. The id is noted only
// afterwards, so the client can have its reply before the id is in the list; that is why tests
// read the list through Users().
int ServeDevice(struct soap* context) {
  const int result = soaptest::ServeDevice(context);
  RecordUser(context);
  return result;
}

int ServeVideoOutput(struct soap* context) {
  const int result = soaptest::ServeVideoOutput(context);
  RecordUser(context);
  return result;
}

// Compares whole trace lines, so the expected text must include its closing newline; a part of a
// line does not match.
bool Has(const TraceCapture& trace, const std::string& line) {
  const auto& lines = trace.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a control with both session ids set and neither stream marked stopped.
// Endpoints, and the audio connected flag where audio is wanted, are left to the test, since they
// decide which requests go out and where.
class MediaExporterStreamSession : public ::testing::Test {
 protected:
  void SetUp() override {
    soaptest::ResetDevice();
    soaptest::ResetVideoOutput();
    {
      // The list is global and outlives a test; ids left from the one before would satisfy Users()
      // too early and spoil its comparison.
      std::lock_guard<std::mutex> lock(g_usersLock);
      g_users.clear();
    }
    ASSERT_TRUE(m_device.Ok());
    ASSERT_TRUE(m_video.Ok());
    ASSERT_NE(m_control.m_pSystemManager, nullptr);
    // The service id look-ups fail at once, so the default StreamControl id is used.
    m_control.m_pSystemManager->SetSMAddress("127.0.0.1", 1);
    // Differs from the control's initial "0", so finding it in a request proves that it was taken
    // from this member.
    m_control.m_userId = "op-7";
    m_control.m_videoSessionId = "vs-1";
    m_control.m_audioSessionId = "as-1";
    m_control.m_bVideoStopped = false;
    m_control.m_bAudioStopped = false;
  }

  // The user ids seen once `count` requests were served: the server notes each after its reply.
  std::vector<std::string> Users(size_t count) {
    // Waits at least two seconds in all (400 rounds of 5 ms). The lock is dropped before each
    // sleep, or the handlers could not add the ids being waited for.
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard<std::mutex> lock(g_usersLock);
        // Returns the whole list, not just the first `count` ids, so a surplus request that is
        // already noted fails the caller's comparison.
        if (g_users.size() >= count) return g_users;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After the wait runs out the ids seen so far are returned, so the caller's comparison fails
    // and shows them instead of hanging.
    std::lock_guard<std::mutex> lock(g_usersLock);
    return g_users;
  }

  // The unqualified names pick the wrappers above, which note user ids. The servers are declared
  // before the control and so are destroyed after it, which keeps them there for as long as the
  // control lives.
  soaptest::SoapTestServer m_device{ServeDevice};
  soaptest::SoapTestServer m_video{ServeVideoOutput};
  StreamControl m_control{nullptr};
  // A recorder that is gone: nothing listens on port 1.
  const std::string m_gone = "http://127.0.0.1:1/control/VideoOutput-1";
};

TEST_F(MediaExporterStreamSession, PlayAndSeekReachTheStreamControlServiceWithTheirCounts) {
  // The StreamControl endpoint is derived from the stream's endpoint, so both point at the service
  // that answers StreamControl here.
  m_control.m_videoEndpoint = m_device.Url("/control/VideoOutput-1");
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  m_control.m_bAudioConnected = true;
  TraceCapture trace;
  EXPECT_TRUE(m_control.StreamControlPlay(true));
  // Doubles the initial 524288 to show that a video play reads the size at each call. The audio
  // play below still asks for 32768, so it does not follow this member.
  m_control.m_nRequestSize = 1048576;
  EXPECT_TRUE(m_control.StreamControlPlay(true));
  EXPECT_TRUE(m_control.StreamControlPlay(false));
  EXPECT_TRUE(m_control.StreamControlSeek("2026-12-28T10:00:00", true));
  EXPECT_TRUE(m_control.StreamControlSeek("2026-12-28T10:00:05", false));
  EXPECT_EQ(
      soaptest::DeviceCalls(),
      (std::vector<std::string>{"Play sessionId=vs-1 speed=1 maxBytes=524288 actionVersion='' asyncId=1",
                                "Play sessionId=vs-1 speed=1 maxBytes=1048576 actionVersion='' asyncId=1",
                                "Play sessionId=as-1 speed=1 maxBytes=32768 actionVersion='' asyncId=2",
                                "Seek sessionId=vs-1 startTime=2026-12-28T10:00:00",
                                "Seek sessionId=as-1 startTime=2026-12-28T10:00:05"}));
  // Three plays and two seeks, each carrying the control's user id.
  EXPECT_EQ(Users(5), std::vector<std::string>(5, "op-7"));
  EXPECT_TRUE(Has(trace, "StreamControl::StreamControlPlay() Video stream plays successfully\n"));
  EXPECT_TRUE(Has(trace, "StreamControl::StreamControlPlay() Audio stream plays successfully\n"));
  EXPECT_TRUE(Has(trace, "StreamControl::StreamControlSeek() Audio stream seek successfull\n"));
}

TEST_F(MediaExporterStreamSession, RefusalsSendNothing) {
  // Both endpoints lead to a live server, so a request that slipped past a refusal would be
  // answered and recorded instead of failing unnoticed.
  m_control.m_videoEndpoint = m_device.Url("/control/VideoOutput-1");
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  struct Case {
    const char* what;
    // Plain function pointers, so the lambdas can't capture; they work on the control they are
    // handed, which is a different one in each case.
    bool (*call)(StreamControl&);
    void (*spoil)(StreamControl&);
    const char* line;  // null: refused without a line
  } cases[] = {
      {"play without video session", [](StreamControl& c) { return c.StreamControlPlay(true); },
       [](StreamControl& c) { c.m_videoSessionId.clear(); },
       "StreamControl::StreamControlPlay(): Invalid video end point URL or session ID\n"},
      {"audio play without audio", [](StreamControl& c) { return c.StreamControlPlay(false); },
       [](StreamControl& c) { c.m_bAudioConnected = false; }, nullptr},
      {"audio play without audio endpoint", [](StreamControl& c) { return c.StreamControlPlay(false); },
       [](StreamControl& c) {
         // Audio has to count as connected here: without that the play is refused earlier and
         // without a line, as in the case before.
         c.m_bAudioConnected = true;
         c.m_audioEndpoint.clear();
       },
       "StreamControl::StreamControlPlay(): Invalid audio end point URL or session ID\n"},
      {"seek without time", [](StreamControl& c) { return c.StreamControlSeek("", true); },
       [](StreamControl&) {},
       "StreamControl::StreamControlSeek() Invalid vide end ppoint URL or session ID or start time\n"},
      {"refresh without video endpoint", [](StreamControl& c) { return c.StreamControlRefresh(); },
       [](StreamControl& c) { c.m_videoEndpoint.clear(); },
       "StreamControl::StreamControlRefresh() Invalid video end point URL or session ID\n"},
      {"disconnect without video session", [](StreamControl& c) { return c.StreamDisconnect(true); },
       [](StreamControl& c) { c.m_videoSessionId.clear(); },
       "StreamControl::StreamDisconnect() Invalid video end point URL or session ID\n"},
      {"audio disconnect without audio", [](StreamControl& c) { return c.StreamDisconnect(false); },
       [](StreamControl& c) { c.m_bAudioConnected = false; }, nullptr},
  };
  for (const Case& c : cases) {
    // A new control for each case keeps one case's spoiled member from causing the next case's
    // refusal.
    StreamControl control(nullptr);
    control.m_videoEndpoint = m_control.m_videoEndpoint;
    control.m_audioEndpoint = m_control.m_audioEndpoint;
    control.m_videoSessionId = "vs-1";
    control.m_audioSessionId = "as-1";
    control.m_bVideoStopped = false;
    c.spoil(control);
    // Started after construction and spoiling, so the constructor's line is not captured; the
    // count of one line below depends on that.
    TraceCapture trace;
    EXPECT_FALSE(c.call(control)) << c.what;
    if (c.line) {
      EXPECT_TRUE(Has(trace, c.line)) << c.what << "\n" << trace.Joined();
    } else {
      EXPECT_EQ(trace.Lines().size(), 1u) << c.what << "\n" << trace.Joined();  // the entry line only
    }
  }
  // Checked once after the loop, as the record is not reset between cases: a single request from
  // any of them would show.
  EXPECT_TRUE(soaptest::DeviceCalls().empty());
}

TEST_F(MediaExporterStreamSession, RefreshRenewsBothSessionsForTheirInterval) {
  // Each stream gets its own server here, so each call list shows the requests of one stream only.
  m_control.m_videoEndpoint = m_video.Url("/control/VideoOutput-1");
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  m_control.m_bAudioConnected = true;
  EXPECT_TRUE(m_control.StreamControlRefresh());
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"RefreshSession sessionId=vs-1 refreshInterval=900"}));
  EXPECT_EQ(soaptest::DeviceCalls(),
            (std::vector<std::string>{"RefreshSession sessionId=as-1 refreshInterval=900"}));
  EXPECT_EQ(Users(2), std::vector<std::string>(2, "op-7"));

  // A stopped audio stream is not refreshed; the video's result stands.
  soaptest::ResetDevice();
  // The audio is still connected and has its session id, so the stopped flag alone keeps its
  // refresh from being sent.
  m_control.m_bAudioStopped = true;
  EXPECT_TRUE(m_control.StreamControlRefresh());
  EXPECT_TRUE(soaptest::DeviceCalls().empty());

  // Connected audio without its session id fails after the video was refreshed.
  soaptest::ResetVideoOutput();
  m_control.m_bAudioStopped = false;
  m_control.m_audioSessionId.clear();
  TraceCapture trace;
  EXPECT_FALSE(m_control.StreamControlRefresh());
  // One video request despite the failure: the audio's session id is checked only after the video
  // was renewed, so a false result does not mean that nothing was sent.
  EXPECT_EQ(soaptest::VideoOutputCalls().size(), 1u);
  EXPECT_TRUE(
      Has(trace, "StreamControl::StreamControlRefresh() Invalid audio end point URL or session ID\n"));

  // A failed video refresh ends it before the audio.
  m_control.m_audioSessionId = "as-1";
  m_control.m_videoEndpoint = m_gone;
  // With the audio id restored and the stream not stopped, the audio could be refreshed; only the
  // failed video refresh before it explains the empty list.
  soaptest::ResetDevice();
  EXPECT_FALSE(m_control.StreamControlRefresh());
  EXPECT_TRUE(soaptest::DeviceCalls().empty());
}

TEST_F(MediaExporterStreamSession, DisconnectMarksTheStreamStoppedEvenWhenThePeerIsGone) {
  m_control.m_videoEndpoint = m_gone;
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  TraceCapture trace;
  EXPECT_FALSE(m_control.StopExport(true));
  // The flag says that the client is done with the stream, not that the recorder confirmed it.
  // Code that waits for the stop can thus go on when the recorder is gone.
  EXPECT_TRUE(m_control.m_bVideoStopped);
  EXPECT_TRUE(Has(trace, "StreamControl::StopExport()\n"));
  EXPECT_TRUE(Has(trace, "StreamControl::StreamDisconnect() Video stream disconnect failed\n"));

  // Audio that never connected is left alone: its flag stays as it was.
  EXPECT_FALSE(m_control.StopExport(false));
  // Returns false like the failed video disconnect above, yet leaves the flag alone. The result by
  // itself therefore does not tell whether the stream is now marked stopped.
  EXPECT_FALSE(m_control.m_bAudioStopped);

  m_control.m_bAudioConnected = true;
  EXPECT_TRUE(m_control.StopExport(false));
  EXPECT_TRUE(m_control.m_bAudioStopped);
  EXPECT_EQ(soaptest::DeviceCalls(), (std::vector<std::string>{"Disconnect sessionId=as-1 asyncId=none"}));

  m_control.m_videoEndpoint = m_video.Url("/control/VideoOutput-1");
  // The failed stop above already set the flag; clearing it makes the check below depend on this
  // disconnect.
  m_control.m_bVideoStopped = false;
  EXPECT_TRUE(m_control.StreamDisconnect(true));
  EXPECT_TRUE(m_control.m_bVideoStopped);
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"Disconnect sessionId=vs-1 asyncId=none"}));
  // One id from the audio disconnect and one from the last video disconnect; the attempt at the
  // gone recorder reached no server.
  EXPECT_EQ(Users(2), std::vector<std::string>(2, "op-7"));
}

// An even port with it and the port 80 above free now (the machine is shared, so found, not fixed).
int FreePort(StreamControl& control) {
  // Each process starts elsewhere, so that cases running side by side rarely meet on a port.
  const int offset = static_cast<int>(getpid() % 800) * 20;
  // Process 1234 starts at 43000 + (1234 % 800) * 20 = 51680. The largest offset is 15980, so even
  // the highest start, 58980, leaves 102 candidates below 60000. Start and step are even, and so
  // is each candidate.
  for (int p = 43000 + offset; p < 60000; p += 10) {
    // Port p + 80 is where the search moves its next port after taking p with no last port set.
    // When no candidate fits, the -1 below stops the caller at its ASSERT_GT.
    if (!control.PortInUse(p) && !control.PortInUse(p + 80)) return p;
  }
  return -1;
}

TEST_F(MediaExporterStreamSession, RecordedVideoIsQueriedConnectedToALocalPortAndRead) {
  StreamParameters params;
  params.SetVideoStartTime("2026-01-01T00:00:00");
  params.SetVideoEndTime("2026-01-01T00:10:00");
  // The control keeps a pointer to this local record and writes what it learns from the recorder
  // into it, so the record has to stay alive during the calls below.
  m_control.m_pStreamParams = &params;
  m_control.m_localIp = "127.0.0.1";
  m_control.m_videoEndpoint = m_video.Url("/control/VideoOutput-1");
  const int port = FreePort(m_control);
  ASSERT_GT(port, 0);
  m_control.m_nNextPort = port;
  std::string source = "uuid:camera-1/urn:varno-com:serviceId:VideoOutput-1";
  TraceCapture trace;
  // Taken before the call, so the refresh time stored by a successful connect can't be smaller. A
  // record left at its initial 900 would fail that check.
  const long before = static_cast<long>(std::time(nullptr));
  ASSERT_TRUE(m_control.QueryAndConnectToVideo(source));
  const std::string transport = "rtp://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"Query asyncId=1 sourceURI=" + source + " eventURN=AllRecord",
                                      "Connect asyncId=1 transportURL=" + transport}));
  EXPECT_EQ(Users(3), std::vector<std::string>(3, "op-7")) << "query, connect and the refused seek";
  // The fixture's "vs-1" has been replaced by the id from the connect reply, which later requests
  // for this stream need.
  EXPECT_EQ(m_control.m_videoSessionId, "session-1");
  EXPECT_EQ(m_control.m_nNextPort, port + 80);
  EXPECT_EQ(params.GetVideoRtpAddress(), "127.0.0.1");
  EXPECT_EQ(params.GetVideoRtpPort(), std::to_string(port));
  EXPECT_EQ(params.GetVideoFrameWidth(), 704);
  EXPECT_EQ(params.GetVideoFrameHeight(), 576);
  // The bit rate and the GOP size of a new record are 200000 and 15, so 1024000 and 25 can't be
  // leftovers of its defaults.
  EXPECT_EQ(params.GetVideoBitRate(), 1024000);
  EXPECT_EQ(params.GetVideoFrameRate(), 25);
  EXPECT_EQ(params.GetVideoGopSize(), 25);
  EXPECT_GE(params.GetPreviousRefreshTime(), before);
  // This recorder answers no StreamControl: the failed seek is traced and the connection stands.
  EXPECT_TRUE(Has(trace, "StreamControl::QueryAndConnectToVideo(): Video seek failed on Search\n"));

  // A recorder that is gone fails the query, and the old session id is gone too.
  m_control.m_videoEndpoint = m_gone;
  TraceCapture failed;
  EXPECT_FALSE(m_control.QueryAndConnectToVideo(source));
  // The id is dropped even though the query never got an answer, so a later play can't go out with
  // the session of the previous connection.
  EXPECT_TRUE(m_control.m_videoSessionId.empty());
  EXPECT_TRUE(Has(failed, "StreamControl::QueryAndConnectToVideo(): Video query failed\n"));

  m_control.m_pStreamParams = nullptr;
  EXPECT_FALSE(m_control.QueryAndConnectToVideo(source));
}

TEST_F(MediaExporterStreamSession, RecordedAudioIsQueriedConnectedAndSeekedToItsWindow) {
  StreamParameters params;
  params.SetAudioStartTime("2026-01-01T00:00:00");
  params.SetAudioEndTime("2026-01-01T01:00:00");
  m_control.m_pStreamParams = &params;
  m_control.m_localIp = "127.0.0.1";
  // The StreamControl endpoint derived from this one is on the same server, which does answer
  // Seek; unlike in the video test, the seek is therefore recorded and succeeds.
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  m_control.m_audioSessionId.clear();
  const int port = FreePort(m_control);
  ASSERT_GT(port, 0);
  m_control.m_nNextPort = port;
  std::string source = "uuid:mic-1/urn:varno-com:serviceId:AudioOutput-1";
  ASSERT_TRUE(m_control.QueryAndConnectToAudio(source));
  const std::string transport = "rtp://127.0.0.1:" + std::to_string(port);
  // The order matters: the query comes first, the connect needs the port found after it, and the
  // seek needs the session id from the connect reply.
  EXPECT_EQ(soaptest::DeviceCalls(),
            (std::vector<std::string>{
                "Query asyncId=2 sourceURI=" + source + " eventURN=AllRecord startTime=2026-01-01T00:00:00",
                "Connect asyncId=2 transportURL=" + transport,
                "Seek sessionId=audio-1 startTime=2026-01-01T00:00:00"}));
  EXPECT_EQ(Users(3), std::vector<std::string>(3, "op-7"));
  EXPECT_TRUE(m_control.m_bAudioConnected);
  EXPECT_EQ(m_control.m_audioSessionId, "audio-1");
  EXPECT_EQ(params.GetAudioRtpAddress(), "127.0.0.1");
  EXPECT_EQ(params.GetAudioRtpPort(), std::to_string(port));
  EXPECT_EQ(params.GetAudioBitRate(), 64000);
  EXPECT_EQ(params.GetAudioSampleRate(), 8000);
  EXPECT_EQ(params.GetAudioFormat(), "G711");
  // The window asked for comes back unchanged, since the recorded span does not cut into it here.
  EXPECT_EQ(params.GetAudioStartTime(), "2026-01-01T00:00:00");
  EXPECT_EQ(params.GetAudioEndTime(), "2026-01-01T01:00:00");

  // No free port: nothing is connected.
  soaptest::ResetDevice();
  m_control.m_bAudioConnected = false;
  // One past the highest port, so the search gives up at once without testing a socket.
  m_control.m_nNextPort = 65536;
  TraceCapture trace;
  EXPECT_FALSE(m_control.QueryAndConnectToAudio(source));
  EXPECT_FALSE(m_control.m_bAudioConnected);
  // The query comes before the port search, so it has gone out by the time the search fails; no
  // Connect may follow it.
  EXPECT_EQ(soaptest::DeviceCalls().size(), 1u) << "the query only";
  EXPECT_TRUE(Has(trace, "StreamControl::QueryAndConnectToAudio() No more port available\n"));
}

// The audio window is narrowed to the span the recorder holds, never widened: a recording that starts
// later or ends earlier moves that edge, one that covers the window leaves it.
TEST_F(MediaExporterStreamSession, TheAudioWindowIsNarrowedToTheRecordedSpan) {
  // The window asked for is 00:00 to 01:00 in each case. A span from 00:10 to 00:50 moves both
  // edges inwards, one that reaches beyond the window on both sides moves neither, and one with
  // equal edges also leaves them.
  const struct {
    const char* spanStart;
    const char* spanEnd;
    const char* start;
    const char* end;
  } cases[] = {
      {"2026-01-01T00:10:00", "2026-01-01T00:50:00", "2026-01-01T00:10:00", "2026-01-01T00:50:00"},
      {"2025-12-31T23:00:00", "2026-01-01T02:00:00", "2026-01-01T00:00:00", "2026-01-01T01:00:00"},
      {"2026-01-01T00:00:00", "2026-01-01T01:00:00", "2026-01-01T00:00:00", "2026-01-01T01:00:00"},
  };
  m_control.m_localIp = "127.0.0.1";
  m_control.m_audioEndpoint = m_device.Url("/control/AudioOutput-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spanStart);
    // Drops the calls of the round before, so that the last call checked below belongs to this
    // round.
    soaptest::ResetDevice();
    soaptest::SetAudioSpan(c.spanStart, c.spanEnd);
    // A new record each round, because the call writes the narrowed edges back: reused, it would
    // start the second case at 00:10 instead of 00:00.
    StreamParameters params;
    params.SetAudioStartTime("2026-01-01T00:00:00");
    params.SetAudioEndTime("2026-01-01T01:00:00");
    m_control.m_pStreamParams = &params;
    m_control.m_audioSessionId.clear();
    m_control.m_bAudioConnected = false;
    // Looked up again each round, since the control may still hold the pair it found in the round
    // before.
    const int port = FreePort(m_control);
    ASSERT_GT(port, 0);
    m_control.m_nNextPort = port;
    std::string source = "uuid:mic-1/urn:varno-com:serviceId:AudioOutput-1";
    ASSERT_TRUE(m_control.QueryAndConnectToAudio(source));
    const std::vector<std::string> calls = soaptest::DeviceCalls();
    ASSERT_FALSE(calls.empty());
    // The seek has to use the narrowed start, not the one asked for: 00:10:00 in the first case.
    EXPECT_EQ(calls.back(), std::string("Seek sessionId=audio-1 startTime=") + c.start);
    EXPECT_EQ(params.GetAudioStartTime(), c.start);
    EXPECT_EQ(params.GetAudioEndTime(), c.end);
    // The record ends with this round while the control lives on, so the pointer must not be left
    // behind.
    m_control.m_pStreamParams = nullptr;
  }
}

}  // namespace
