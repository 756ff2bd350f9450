// SessionListenerTest.cpp: the session's event listener as the pipeline's objects drive it: progress
// from the writer's time events, the request size from the pacer's bit rate, clip ends, write
// failures, and the exporter's polling of a session's pipeline owner.
#include "Bootstrap.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "OstrelExporterPrivate.h"
#include "RkCore/RkVariant.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SuiteName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace VarnoAPI;

// Drives the session's event listener and its exporter directly, without a running media pipeline.
// The fixture turns plain calls into media events and hands them to the listener, which writes its
// progress, its done flags and the owner's clip index and error code; the tests read those back.
// Tests that begin a session also depend on the owner serving queued commands asynchronously, so
// they wait for the export to end before checking the outcome. Times are offsets from one base
// second, which makes a clip of 100 seconds give one percent per second.
constexpr long kStart = 1798451200;  // 2026-12-28T10:00:00Z

// Polls every 10 ms for up to 20 seconds and returns as soon as the condition holds. The steady
// clock keeps the limit independent of changes to the system time.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, so a condition that became true during the final sleep still counts.
  return condition();
}

// The owner is declared before the listener because the listener is built with its address;
// destruction runs in reverse, so the listener goes first.
class MEDIAEXPORTER_SUITE(MediaExporterSessionListener) : public ::testing::Test {
 protected:
  // The listener is a plain member, not a counted heap object. This reference stands for the
  // fixture, and the reference counts checked below include it.
  void SetUp() override { m_listener.AddRef(); }
  void TearDown() override { m_listener.m_owner = nullptr; }

  // Without a key the event carries no data object at all, which is not the same as data holding
  // 0: the listener treats a bare completion as a clip end and one with data as a writer's report.
  void Raise(uint16_t id, const char* key = nullptr, int value = 0) {
    if (!key) {
      m_listener.Notify(MPF::MakeEvent(MPF::MakeEventCode(id)), nullptr, nullptr);
      return;
    }
    RkAutoRef<MPF_SDK::EventData> data(new MPF_SDK::EventData("/test"), 0);
    data->SetVariant(key, RK_CORE::RkVariant(value));
    m_listener.Notify(MPF::MakeEvent(MPF::MakeEventCode(id)), data.RawPtr(), nullptr);
  }
  // The time travels as an int in the event data, so base plus offset has to stay within the range
  // of int.
  void Video(long seconds) {
    Raise(MPF::EVT_ID_EXPORT_TIME_STAMP, MPF_PLUGINS::kEventDataTimestampTime, static_cast<int>(seconds));
  }
  void Audio(long seconds) {
    Raise(MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP, MPF_PLUGINS::kEventDataTimestampTime,
          static_cast<int>(seconds));
  }

  OstrelExporterPrivate m_owner;
  EventListener m_listener{&m_owner};
};

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), ProgressFollowsTheVideoAndIsCappedBelowTheEnd) {
  m_listener.Setup(kStart + 100);
  Video(kStart);
  EXPECT_EQ(m_listener.m_progress.load(), 0) << "the first time only sets the start";
  // 25 of 100 seconds after the first time, so 25 * 100 / 100 = 25.
  Video(kStart + 25);
  EXPECT_EQ(m_listener.m_progress.load(), 25);
  Video(kStart + 99);
  EXPECT_EQ(m_listener.m_progress.load(), 99);
  Video(kStart + 100);
  EXPECT_EQ(m_listener.m_progress.load(), 99) << "100 only once the export ended";
  // Events after the clip's end no longer move it.
  Raise(MPF::EVT_ID_COMPLETE);
  Video(kStart + 10);
  EXPECT_EQ(m_listener.m_progress.load(), 99);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), AnOpenEndKeepsTheProgressAtZero) {
  m_listener.Setup(-1);  // what Setup makes of "INFINITE"
  Video(kStart);
  Video(kStart + 50);
  EXPECT_EQ(m_listener.m_progress.load(), 0);
  // The same rule seen from the pipeline owner: the open end goes in as text through Setup, and
  // polling answers 0 rather than an error.
  bootstrap pipeline(&m_owner);
  pipeline.Setup("/plugins", "INFINITE");
  EXPECT_EQ(pipeline.PollStatus(0), 0);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), WithAudioTheSlowerStreamCounts) {
  // Has to be set before the events, since this flag makes the listener weigh the audio times
  // against the video.
  m_owner.GetStreamControl()->m_bAudioConnected = true;
  m_listener.Setup(kStart + 100);
  Video(kStart);
  Audio(kStart + 20);  // the audio's first time is its own start
  Video(kStart + 60);
  Audio(kStart + 50);
  // The division truncates 37.5 to 37. Video stands at 60, so the smaller audio value is the one
  // reported.
  EXPECT_EQ(m_listener.m_progress.load(), 37) << "audio (50 - 20) * 100 / (100 - 20)";
  Audio(kStart + 95);
  // Audio is now at 75 * 100 / 80 = 93, which leaves the video's 60 as the minimum.
  EXPECT_EQ(m_listener.m_progress.load(), 60) << "now the video is behind";
  m_owner.GetStreamControl()->m_bAudioConnected = false;
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), SegmentsShareTheScale) {
  m_listener.m_totalSegments = 3;
  m_listener.m_currentSegment = 2;
  m_listener.Setup(kStart + 100);
  Video(kStart);
  Video(kStart + 50);
  // Each term is truncated by itself: 16 for half of the current segment plus 33 for the finished
  // one gives 49. Adding first and dividing 150 by 3 would give 50.
  EXPECT_EQ(m_listener.m_progress.load(), 49) << "50 / 3 + 100 / 3";
  m_listener.m_totalSegments = 1;
  // The same time is sent again, so only the changed segment count can move the result; the
  // current segment is still 2 and has no effect.
  Video(kStart + 50);
  EXPECT_EQ(m_listener.m_progress.load(), 50) << "one segment: no scaling";
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), TheBitRateSetsTwoSecondsOfStreamPerRequest) {
  Raise(MPF::EVT_ID_STREAM_INFO_BIT_RATE, MPF_PLUGINS::kEventDataStreamInfoBitRate, 4000000);
  // 4,000,000 bits per second for two seconds is 8,000,000 bits, or 1,000,000 bytes.
  EXPECT_EQ(m_owner.GetStreamControl()->m_nRequestSize, 1000000);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), ClipEndsAdvanceTheClipAndClearAStaleRefusal) {
  m_listener.Setup(kStart + 100);
  // Stands for a refusal left over from before the clip ended; the bare completion below has to
  // clear it.
  m_owner.LogError(EXPORT_STATUS_FRAME_REQUEST_FAILED);
  Raise(MPF::EVT_ID_COMPLETE);
  EXPECT_TRUE(m_listener.m_videoDone);
  EXPECT_EQ(m_owner.m_clipIndex.load(), 1);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_NO_ERROR);

  Raise(MPF::EVT_ID_COMPLETE, "error_found", 0);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_NO_ERROR);
  EXPECT_EQ(m_owner.m_clipIndex.load(), 1) << "the writer's closing report is no clip end";
  // A nonzero error flag in the report marks the export as partial, while the zero above left the
  // code alone.
  Raise(MPF::EVT_ID_AUDIO_COMPLETE, "error_found", 1);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_PARTIALLY_COMPLETE);
  Raise(MPF::EVT_ID_AUDIO_COMPLETE);
  EXPECT_TRUE(m_listener.m_audioDone);

  // Clears the partial result so that the code checked next can only come from the buffer event.
  m_owner.LogError(EXPORT_STATUS_NO_ERROR);
  Raise(MPF::EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_INTERNAL_ERROR);
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), MoreThanTenWriteFailuresStopTheExportOnce) {
  m_owner.BeginSession(new StreamParameters());
  m_listener.Setup(kStart + 100);
  // Ten failures are the last tolerated count; the eleventh, raised below, trips the stop.
  for (int i = 0; i < 10; ++i) Raise(MPF::EVT_ID_EXPORT_WRITE_FAILED);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_NO_ERROR) << "ten are borne";
  EXPECT_FALSE(m_listener.m_videoDone);
  Raise(MPF::EVT_ID_EXPORT_WRITE_FAILED);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_WRITE_FAILED);
  EXPECT_TRUE(m_listener.m_videoDone);
  EXPECT_TRUE(m_listener.m_audioDone);
  // The stop is served on another thread, so the end of the session has to be awaited before the
  // late reports are raised.
  ASSERT_TRUE(WaitFor([&] { return !m_owner.Exporting(); })) << "the user stop was served";
  // The writer's end of the file after that stop finds the clip unfinished: the writes stay the cause.
  Raise(MPF::EVT_ID_COMPLETE, "error_found", 1);
  Raise(MPF::EVT_ID_AUDIO_COMPLETE, "error_found", 1);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_WRITE_FAILED);
  // With the code cleared, a further failure that still counted would show up as a new error.
  m_owner.LogError(EXPORT_STATUS_NO_ERROR);
  Raise(MPF::EVT_ID_EXPORT_WRITE_FAILED);
  EXPECT_EQ(m_owner.GetErrorCode(), EXPORT_STATUS_NO_ERROR) << "both streams are done: nothing more";
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), OnlyItsOwnInterfacesAreHandedOut) {
  void* out = nullptr;
  // A null result pointer is refused with 0 even for an interface the listener has.
  EXPECT_EQ(m_listener.QueryInterface(MPF::IMediaEventSink::Uuid(), nullptr), 0);
  ASSERT_EQ(m_listener.QueryInterface(MPF::IMediaEventSink::Uuid(), &out), 1);
  // The cast matters because a base subobject may sit at another address than the listener itself.
  EXPECT_EQ(out, static_cast<MPF::IMediaEventSink*>(&m_listener));
  ASSERT_EQ(m_listener.QueryInterface(RK_BASE::IRkUnknown::Uuid(), &out), 1);
  // 1 from the fixture, 2 from the successful queries and 1 from this call make 4; the Release
  // below takes back only this last one.
  EXPECT_EQ(m_listener.AddRef(), 4) << "one of the fixture, one per interface handed out";
  out = nullptr;
  EXPECT_EQ(m_listener.QueryInterface(MPF::IMediaEvent::Uuid(), &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m_listener.Release(), 3);
  const _RK_UUID id = m_listener.GetClassId();
  const unsigned char expected[16] = {0x53, 0xF1, 0x8B, 0x89, 0x25, 0xD5, 0x48, 0xAB,
                                      0xA1, 0x0F, 0x04, 0xFF, 0xD7, 0xE3, 0xB9, 0xC6};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id.uc[i], expected[i]) << i;
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener),
       PollingReadsTheSessionAndAnswersHundredOnceItEnded) {
  m_owner.BeginSession(new StreamParameters());
  auto* pipeline = new bootstrap(&m_owner);
  pipeline->Setup("/plugins", "2026-12-28T10:01:40");
  // The session must already have begun. From here the exporter holds the pipeline owner and drops
  // it when the session ends, so the local pointer must not be used after the stop.
  m_owner.AdoptBootstrap(pipeline);
  pipeline->Listener()->m_progress = 40;
  EXPECT_EQ(m_owner.PollStatus(0), 40);
  // Set by hand in place of a completion event. An ended session answers 100 only if a clip was
  // finished; otherwise it answers -1, as the next test shows.
  m_owner.m_clipIndex = 1;  // the clip ended
  m_owner.AddCommandToQueue(OstrelExporterPrivate::CMD_STOP);
  ASSERT_TRUE(WaitFor([&] { return !m_owner.Exporting(); }));
  EXPECT_EQ(m_owner.Bootstrap(), nullptr);
  EXPECT_EQ(m_owner.PollStatus(0), 100);
  EXPECT_EQ(m_owner.PollStatus(0), 100) << "on every later call";
}

TEST_F(MEDIAEXPORTER_SUITE(MediaExporterSessionListener), ANegativeProgressFailsTheSession) {
  // The caller of PollStatus sees -1 for both values; only the error code tells an internal error
  // from missing activity.
  const struct {
    int progress;
    ExportErrorCode code;
  } cases[] = {{-1, EXPORT_STATUS_INTERNAL_ERROR}, {-2, EXPORT_STATUS_NO_ACTIVITY_FAILED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    // Removes the code left by the previous case, so each pass proves its own.
    m_owner.LogError(EXPORT_STATUS_NO_ERROR);
    m_owner.BeginSession(new StreamParameters());
    auto* pipeline = new bootstrap(&m_owner);
    m_owner.AdoptBootstrap(pipeline);
    pipeline->Listener()->m_progress = c.progress;
    // Polling itself queues the stop here; the test sends no command of its own.
    EXPECT_EQ(m_owner.PollStatus(0), -1);
    EXPECT_EQ(m_owner.GetErrorCode(), c.code);
    // The queued stop ends the session, which no clip end advanced: it fails.
    ASSERT_TRUE(WaitFor([&] { return !m_owner.Exporting(); }));
    EXPECT_EQ(m_owner.PollStatus(0), -1);
  }
}

}  // namespace
