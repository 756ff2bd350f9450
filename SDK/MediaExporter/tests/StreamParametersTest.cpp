// StreamParametersTest.cpp: the session's stream record: its defaults and whole-field access.
#include "StreamParameters.h"
#include "TraceCapture.h"

#include "SuiteName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// Exercises the session's stream record in three ways: a fresh object's values and its two trace
// lines, setters read back through getters, and one text read while a second thread keeps
// rewriting it. No recorder or network takes part. The macro gives the tests one shared suite
// name.
#define EXPORTERSTREAMPARAMETERS_SUITE MEDIAEXPORTER_SUITE(MediaExporterStreamParameters)

namespace {

TEST(EXPORTERSTREAMPARAMETERS_SUITE, DefaultsAndLifecycleLines) {
  // The capture must start before the record and outlive the inner scope, or the constructor or
  // destructor line would be missing from the final comparison.
  TraceCapture trace;
  {
    StreamParameters p;
    EXPECT_EQ(p.GetVideoBitRate(), 200000);
    EXPECT_EQ(p.GetVideoGopSize(), 15);
    EXPECT_EQ(p.GetAudioChannelNumber(), 1);
    EXPECT_EQ(p.GetPreviousRefreshTime(), 900L);
    EXPECT_FALSE(p.IsGDA3100Camera());
    for (int v : {p.GetVideoOutputCodecId(), p.GetVideoInputCodecId(), p.GetVideoFrameWidth(),
                  p.GetVideoFrameHeight(), p.GetVideoFrameRate(), p.GetAudioBitRate(), p.GetAudioSampleSize(),
                  p.GetAudioSampleRate(), p.GetClipNumber()})
      EXPECT_EQ(v, 0);
    for (const std::string& text :
         {p.GetVideoRtpAddress(), p.GetVideoRtpPort(), p.GetVideoSourceIp(), p.GetLocalIp(),
          p.GetAudioSourceIp(), p.GetAudioRtpAddress(), p.GetAudioRtpPort(), p.GetAudioFormat(),
          p.GetVideoStartTime(), p.GetVideoEndTime(), p.GetAudioStartTime(), p.GetAudioEndTime()})
      EXPECT_TRUE(text.empty()) << text;
  }
  EXPECT_EQ(trace.Joined(), "Streamparameters constructor\nStreamparameters destructor\n");
}

TEST(EXPORTERSTREAMPARAMETERS_SUITE, EachSetterReachesItsOwnField) {
  StreamParameters p;
  p.SetVideoRtpAddress("10.0.0.1");
  p.SetVideoRtpPort("5000");
  p.SetAudioRtpAddress("10.0.0.2");
  p.SetAudioRtpPort("5002");
  p.SetVideoStartTime("2026-12-28T10:00:00");
  p.SetAudioEndTime("2026-12-28T11:00:00");
  p.SetPreviousRefreshTime(1234567890L);
  p.SetVideoFrameRate(25);
  p.SetAudioSampleRate(8000);
  p.SetGDA3100Camera(true);
  EXPECT_EQ(p.GetVideoRtpAddress(), "10.0.0.1");
  EXPECT_EQ(p.GetVideoRtpPort(), "5000");
  EXPECT_EQ(p.GetAudioRtpAddress(), "10.0.0.2");
  EXPECT_EQ(p.GetAudioRtpPort(), "5002");
  EXPECT_EQ(p.GetVideoStartTime(), "2026-12-28T10:00:00");
  // Never set above, so a start time setter that wrote into its neighbour's field would show here.
  EXPECT_TRUE(p.GetVideoEndTime().empty());
  EXPECT_EQ(p.GetAudioEndTime(), "2026-12-28T11:00:00");
  EXPECT_EQ(p.GetPreviousRefreshTime(), 1234567890L);
  EXPECT_EQ(p.GetVideoFrameRate(), 25);
  EXPECT_EQ(p.GetAudioSampleRate(), 8000);
  EXPECT_TRUE(p.IsGDA3100Camera());
}

TEST(EXPORTERSTREAMPARAMETERS_SUITE, ATextReadWhileSetIsOldOrNewNeverMixed) {
  StreamParameters p;
  // The texts differ in both letter and length, so a read that mixes them in content or in size
  // equals neither.
  const std::string a(200, 'a');
  const std::string b(300, 'b');
  // Set before the writer starts; otherwise the reader could meet the initial empty text and count
  // it as mixed.
  p.SetVideoSourceIp(a);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000 && !stop; ++i) {
      p.SetVideoSourceIp(i % 2 ? b : a);
      p.SetGDA3100Camera(i % 2 != 0);
    }
  });
  // Touched by the reading thread alone, so it needs no atomic; checking it after the join gives
  // one failure instead of up to 20000.
  bool whole = true;
  for (int i = 0; i < 20000; ++i) {
    const std::string seen = p.GetVideoSourceIp();
    if (seen != a && seen != b) whole = false;
    (void)p.IsGDA3100Camera();
  }
  stop = true;
  writer.join();
  EXPECT_TRUE(whole);
}

}  // namespace
