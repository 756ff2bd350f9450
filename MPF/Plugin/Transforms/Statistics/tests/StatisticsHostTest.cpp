// StatisticsHostTest.cpp: the sliding window on a clock the test sets, and the statistics object loaded
// through the framework, fed the access units of an ffmpeg-made stream.
#include "StatCalc.h"
#include "StatisticsIds.h"

#include "EsParser/MediaTypes.h"
#include "MediaHarness.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/PluginKeys.h"
#include "TestStreams.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ST = VARNO_STATISTICS_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

// The time the next sample arrives at.
timeval g_now;
timeval TestClock() { return g_now; }
void Advance(long micro) {
  g_now.tv_usec += micro;
  g_now.tv_sec += g_now.tv_usec / 1000000;
  g_now.tv_usec %= 1000000;
}

TEST(StatCalcTest, WindowHoldsSampleSizePlusOne) {
  g_now = {1000, 990000};
  ST::StatCalc calc(TestClock);
  EXPECT_EQ(calc.NumSeconds(), 0);
  calc.DataReceived(1000);
  // One sample spans nothing: no rate at all.
  EXPECT_EQ(calc.DataRate(), 0);
  EXPECT_EQ(calc.Bitrate(), 0u);
  for (int i = 1; i < 150; ++i) {
    Advance(40000);
    calc.DataReceived(1000);
  }
  EXPECT_EQ(calc.Count(), 101u);
  EXPECT_DOUBLE_EQ(calc.NumSeconds(), 4.0);
  EXPECT_DOUBLE_EQ(calc.DataRate(), 25.25);
  EXPECT_EQ(calc.Bitrate(), 202000u);
  calc.SetSampleSize(10);
  EXPECT_EQ(calc.Count(), 10u);
  EXPECT_NEAR(calc.NumSeconds(), 0.36, 1e-9);
}

// The byte sum is 32-bit, as the reports have always been computed.
TEST(StatCalcTest, BitSumWrapsIn32Bits) {
  g_now = {5, 0};
  ST::StatCalc calc(TestClock);
  calc.DataReceived(0x20000000u);  // 8 times this wraps to 0
  Advance(500000);
  calc.DataReceived(0x20000000u);
  EXPECT_EQ(calc.Bitrate(), 0u);
  Advance(500000);
  calc.DataReceived(1);
  EXPECT_EQ(calc.Bitrate(), 8u);
}

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/streamStatistics.so";

class StatisticsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new mediatest::Framework(ZT_STATISTICS_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(ST::kClsIdStatistics);
    ASSERT_TRUE(m_allocator);
    m_object = s_framework->Create(ST::kClsIdStatisticsMediaObject);
    ASSERT_TRUE(m_object);
    m_feeder.RawPtrAssign(new mediatest::Feeder(s_framework->Factory(), m_allocator), 0);
    m_sink.RawPtrAssign(new mediatest::Sink(s_framework->Factory(), m_allocator), 0);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)
        ->Connect(mediatest::LinkAt(m_object.RawPtr(), 0).RawPtr());
    mediatest::LinkAt(m_object.RawPtr(), 1)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
    m_events.RawPtrAssign(
        new mediatest::EventRecorder(
            {MPF_PLUGINS::kEventDataStreamInfoFrameWidth, MPF_PLUGINS::kEventDataStreamInfoFrameHeight,
             MPF_PLUGINS::kEventDataStreamInfoBitRate, MPF_PLUGINS::kEventDataStreamInfoFrameRate}),
        0);
    RkAutoRef<MPF::IMediaEvent> events = As<MPF::IMediaEvent>(m_object.RawPtr());
    for (uint32_t e : {ST::FRAME_LOST_EVENT, ST::STREAM_INFO_VIDEO_DIMENSIONS, ST::STREAM_INFO_FRAME_RATE,
                       ST::STREAM_INFO_BIT_RATE}) {
      events->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(e), nullptr);
    }
    m_sink->Run(1.0F);
    As<MPF::IMediaControl>(m_object.RawPtr())->Run(1.0F);
  }
  void TearDown() override {
    if (!m_object) return;
    As<MPF::IMediaControl>(m_object.RawPtr())->Stop();
    for (unsigned i = 0; i < 2; ++i) {
      RkAutoRef<MPF::ILink> link = mediatest::LinkAt(m_object.RawPtr(), i);
      if (link->IsConnected()) link->Disconnect(1);
    }
    m_object.RawPtrRelease();
    m_feeder->CleanUp();
    m_sink->CleanUp();
  }
  void Set(int enabled, unsigned interval) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_object.RawPtr());
    params->BeginParams();
    params->SetInt(MPF_PLUGINS::kParamStatisticsEnabled, enabled);
    params->SetUInt(MPF_PLUGINS::kParamEventInterval, interval);
    params->EndParams();
  }

  static mediatest::Framework* s_framework;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_object;
  RkAutoRef<mediatest::Feeder> m_feeder;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<mediatest::EventRecorder> m_events;
};

mediatest::Framework* StatisticsTest::s_framework = nullptr;

TEST_F(StatisticsTest, OnlyExactlyOneEnablesMeasuring) {
  Set(2, 1);
  const std::vector<unsigned char> bytes(100, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_feeder->Write(bytes, {}), 1);
  EXPECT_EQ(m_sink->Count(), 3u);
  EXPECT_TRUE(m_events->Events().empty());
}

// The first buffer reports at once: the size read from the stream, but no rates, since
// one sample spans nothing; the next report comes only once more than the interval has
// passed, with both rates.
TEST_F(StatisticsTest, ReportsSizeAndRates) {
  if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test stream";
  zttest::TempDir dir("statistics");
  const std::string path = dir.Path("s.h264");
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 10, "-c:v libx264 -g 5 -f h264"));
  const std::vector<avtest::Bytes> units = avtest::CutH264(avtest::ReadFile(path));
  Set(1, 1);
  const std::map<std::string, RK_BASE::_RK_VARIANT> meta = {
      {MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_H264)}};
  ASSERT_EQ(m_feeder->Write(units[0], meta), 1);
  std::vector<mediatest::Event> sizes = m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(mediatest::AsUInt(sizes[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), 352u);
  EXPECT_EQ(mediatest::AsUInt(sizes[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)), 240u);
  EXPECT_TRUE(m_events->Of(ST::STREAM_INFO_FRAME_RATE).empty());
  EXPECT_TRUE(m_events->Of(ST::STREAM_INFO_BIT_RATE).empty());

  for (size_t i = 1; i < units.size(); ++i) ASSERT_EQ(m_feeder->Write(units[i], meta), 1);
  EXPECT_EQ(m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS).size(), 1u);
  // Strictly more than one second: two seconds of wall clock at most.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ASSERT_EQ(m_feeder->Write(units[1], meta), 1);
  EXPECT_EQ(m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS).size(), 2u);
  const std::vector<mediatest::Event> rates = m_events->Of(ST::STREAM_INFO_FRAME_RATE);
  ASSERT_EQ(rates.size(), 1u);
  const RK_BASE::_RK_VARIANT rate = rates[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameRate);
  EXPECT_EQ(rate.type, RK_BASE::RKVARTYPE_DOUBLE);
  EXPECT_GT(RK_CORE::RkVariant(rate).GetAsDouble(), 0);
  EXPECT_EQ(m_events->Of(ST::STREAM_INFO_BIT_RATE).size(), 1u);

  // Another codec forgets the size.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ASSERT_EQ(m_feeder->Write(units[1], {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(6)}}), 1);
  EXPECT_EQ(m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS).size(), 2u);
  EXPECT_EQ(m_events->Of(ST::STREAM_INFO_FRAME_RATE).size(), 2u);
}

TEST_F(StatisticsTest, AFailedWriteRaisesFrameLostAndRethrows) {
  Set(1, 0);
  mediatest::LinkAt(m_object.RawPtr(), 1)->Disconnect(1);
  bool thrown = false;
  try {
    m_feeder->Write({1, 2, 3}, {});
  } catch (const RK_BASE::RkException&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(m_events->Of(ST::FRAME_LOST_EVENT).size(), 1u);
}

}  // namespace
