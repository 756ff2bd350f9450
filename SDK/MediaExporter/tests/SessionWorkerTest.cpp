// SessionWorkerTest.cpp: the exporter's worker thread and its stop state machine against scripted
// recorder services on loopback: refused plays and their retries, stops of one stream and of both,
// the user's stop, a failed session refresh and destruction during a session.
#include "DeviceTestServer.h"
#include "OstrelExporterPrivate.h"
#include "SoapTestServer.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SuiteName.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "TraceCapture.h"
#include "VideoOutputTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace VarnoAPI;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Polls until the condition holds; generous, since each refused video play waits two seconds.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class MEDIAEXPORTER_SUITE(MediaExporterSessionWorker) : public ::testing::Test {
 protected:
  void SetUp() override {
    soaptest::ResetDevice();
    soaptest::ResetVideoOutput();
    ASSERT_TRUE(m_device.Ok());
    ASSERT_TRUE(m_video.Ok());
    m_exporter = std::make_unique<OstrelExporterPrivate>();
    StreamControl& control = Control();
    ASSERT_NE(control.m_pSystemManager, nullptr);
    // The service id look-ups fail at once, so the default StreamControl id is used.
    control.m_pSystemManager->SetSMAddress("127.0.0.1", 1);
    control.m_videoSessionId = "vs-1";
    control.m_audioSessionId = "as-1";
  }

  StreamControl& Control() { return *m_exporter->GetStreamControl(); }

  // A session as a start leaves it: streams connected at the given endpoints, sessions fresh.
  void Begin(const std::string& videoEndpoint, const std::string& audioEndpoint = "") {
    StreamControl& control = Control();
    control.m_videoEndpoint = videoEndpoint;
    control.m_audioEndpoint = audioEndpoint;
    control.m_bAudioConnected = !audioEndpoint.empty();
    control.m_bVideoStopped = false;
    control.m_bAudioStopped = audioEndpoint.empty();
    auto* params = new StreamParameters();
    params->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)));
    m_exporter->BeginSession(params);
  }

  bool Ended() {
    return WaitFor([this] { return !m_exporter->Exporting(); });
  }

  soaptest::SoapTestServer m_device{soaptest::ServeDevice};
  soaptest::SoapTestServer m_video{soaptest::ServeVideoOutput};
  std::unique_ptr<OstrelExporterPrivate> m_exporter;
  // A recorder that is gone: nothing listens on port 1.
  const std::string m_gone = "http://127.0.0.1:1/control/VideoOutput-1";
};

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), ThreeRefusedVideoPlaysStopTheVideoAndFailTheSession) {
  TraceCapture trace;
  Begin(m_gone);
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_PLAY_VIDEO);
  ASSERT_TRUE(Ended()) << trace.Joined();
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_FRAME_REQUEST_FAILED);
  EXPECT_TRUE(Control().m_bVideoStopped);
  EXPECT_EQ(Count(trace.Joined(), "StreamControl::StreamControlPlay()\n"), 3u) << "three attempts in all";
  // No clip end advanced the index, so nothing follows: the session is over and polled as failed.
  EXPECT_EQ(m_exporter->PollStatus(0), -1);
  EXPECT_EQ(m_exporter->m_clipIndex.load(), 0);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), AStopDropsThePlaysThatWaitForTheirRetry) {
  TraceCapture trace;
  Begin(m_gone);
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_PLAY_VIDEO);
  // The first refusal puts the play back and pauses two seconds; the stop's pause is one, then it
  // clears what waits.
  ASSERT_TRUE(WaitFor([&] { return Count(trace.Joined(), "StreamControl::StreamControlPlay()\n") == 1; }));
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_USER_STOP);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Count(trace.Joined(), "StreamControl::StreamControlPlay()\n"), 1u);
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_NO_ERROR);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), AVideoStopAloneKeepsTheSessionUntilTheAudioStops) {
  Begin(m_video.Url("/control/VideoOutput-1"), m_device.Url("/control/AudioOutput-1"));
  m_exporter->m_clipIndex = 1;  // the clip's video reached its end
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP_VIDEO);
  ASSERT_TRUE(WaitFor([&] { return Control().m_bVideoStopped.load(); }));
  // The stop runs under the state lock, which polling takes too: once it answers, the stop is over.
  m_exporter->PollStatus(0);
  EXPECT_TRUE(m_exporter->Exporting());
  EXPECT_FALSE(Control().m_bAudioStopped);
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP_AUDIO);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(Control().m_bAudioStopped);
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_NO_ERROR);
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"Disconnect sessionId=vs-1 asyncId=none"}));
  EXPECT_EQ(soaptest::DeviceCalls(), (std::vector<std::string>{"Disconnect sessionId=as-1 asyncId=none"}));
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), AStopEndsBothStreamsAndResetsTheOverlaysOnly) {
  const _COLOR red = _COLOR::FromRgba(0xFF, 0, 0, 0xFF);
  m_exporter->OverlayData(OVERLAY_TYPE_TIMESTAMP, OVERLAY_LOCATION_TOP_LEFT, nullptr, "Sans", 14, red, red, 0,
                          DATE_FORMAT_YYYY_MM_DD, TIME_FORMAT_HHMMSS);
  m_exporter->OverlayData(OVERLAY_TYPE_CAMERANAME, 5, 6, nullptr, "Mono", 9, red, red, 0, DATE_FORMAT_MDYYYY,
                          TIME_FORMAT_HHMMSSTT);
  Begin(m_video.Url("/control/VideoOutput-1"), m_device.Url("/control/AudioOutput-1"));
  m_exporter->m_clipIndex = 1;
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(Control().m_bVideoStopped);
  EXPECT_TRUE(Control().m_bAudioStopped);
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_NO_ERROR);
  for (OverlayType type : {OVERLAY_TYPE_TIMESTAMP, OVERLAY_TYPE_CAMERANAME}) {
    EXPECT_EQ(m_exporter->Overlay(type).location, OVERLAY_LOCATION_UNKNOWN) << type;
    EXPECT_EQ(m_exporter->Overlay(type).x, -1) << type;
  }
  EXPECT_EQ(m_exporter->Overlay(OVERLAY_TYPE_TIMESTAMP).fontName, "Sans");
  EXPECT_EQ(m_exporter->Overlay(OVERLAY_TYPE_CAMERANAME).fontSize, 9);
  EXPECT_EQ(m_exporter->GetDateFormat(), DATE_FORMAT_YYYY_MM_DD);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), AUserStopEndsTheExportBeforeItsLastClip) {
  Begin(m_video.Url("/control/VideoOutput-1"));
  m_exporter->m_clipCount = 3;
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_USER_STOP);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_NO_ERROR) << "no failure recorded for the user's stop";
  EXPECT_EQ(m_exporter->m_clipCount, 1);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), ADueRefreshThatFailsStopsTheSession) {
  Begin(m_gone);
  // Renewed 840 s ago: due exactly now. At 839 s the play would go out unrefreshed.
  Control().m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)) - 840);
  TraceCapture trace;
  m_exporter->AddCommandToQueue(OstrelExporterPrivate::CMD_PLAY_VIDEO);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_REFRESH_FAILED);
  EXPECT_EQ(Count(trace.Joined(), "StreamControl::StreamControlRefresh()\n"), 1u);
  EXPECT_EQ(Count(trace.Joined(), "StreamControl::StreamControlPlay()\n"), 0u);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), ARefreshNotYetDueIsNotSent) {
  Begin(m_gone);
  Control().m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)) - 839);
  TraceCapture trace;
  EXPECT_EQ(m_exporter->PlayExport(true), 0) << "the gone recorder refuses the play itself";
  EXPECT_EQ(Count(trace.Joined(), "StreamControl::StreamControlRefresh()\n"), 0u);
  EXPECT_EQ(m_exporter->GetErrorCode(), EXPORT_STATUS_NO_ERROR);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionWorker), DestructionDuringASessionDisconnectsTheStreams) {
  Begin(m_video.Url("/control/VideoOutput-1"), m_device.Url("/control/AudioOutput-1"));
  TraceCapture trace;
  m_exporter.reset();
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"Disconnect sessionId=vs-1 asyncId=none"}));
  EXPECT_EQ(soaptest::DeviceCalls(), (std::vector<std::string>{"Disconnect sessionId=as-1 asyncId=none"}));
  EXPECT_EQ(Count(trace.Joined(), "OstrelExporterPrivate::Exiting the queue\n"), 1u);
}

}  // namespace
