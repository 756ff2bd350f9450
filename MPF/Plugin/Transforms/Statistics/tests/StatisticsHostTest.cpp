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

#include <chrono>
#include <ctime>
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

// Two samples at the same instant, or with the clock stepped back by one tick between them,
// span nothing: no rates. One tick forward is a span.
TEST(StatCalcTest, ClockStandingStillOrSteppingBackGivesNoRates) {
  const struct {
    long step;
    double rate;
    uint32_t bitrate;
  } kCases[] = {{0, 0, 0}, {-1, 0, 0}, {1, 2e6, 16000000u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.step);
    g_now = {7, 500000};
    ST::StatCalc calc(TestClock);
    calc.DataReceived(1);
    Advance(c.step);
    calc.DataReceived(1);
    EXPECT_EQ(calc.Count(), 2u);
    EXPECT_DOUBLE_EQ(calc.DataRate(), c.rate);
    EXPECT_EQ(calc.Bitrate(), c.bitrate);
  }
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

// The size comes from the stream information of MPEG-4 and of H.264 in both forms: with start
// codes, and as bare units when the metadata says so.
struct SizeCase {
  const char* what;
  int16_t codec;
  int16_t byteStream;
  const char* size;
  uint32_t width;
  uint32_t height;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.what; }

class StatisticsSizeTest : public StatisticsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StatisticsSizeTest, FirstReportCarriesTheStreamSize) {
  if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test stream";
  const SizeCase& c = GetParam();
  zttest::TempDir dir("statistics");
  const bool h264 = c.codec == MEDIA_PARSER::MEDIA_TYPE_H264;
  const std::string path = dir.Path(h264 ? "f.h264" : "f.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, c.size, 1, h264 ? "-c:v libx264 -f h264" : "-c:v mpeg4 -f m4v"));
  avtest::Bytes unit = (h264 ? avtest::CutH264 : avtest::CutMpeg4)(avtest::ReadFile(path))[0];
  if (c.byteStream == 0) {
    // The sequence parameter set alone, without its start code.
    const std::vector<avtest::Unit> units = avtest::Units(unit);
    ASSERT_GE(units.size(), 2u);
    ASSERT_EQ(unit[units[0].header] & 0x1F, 7);
    unit = avtest::Bytes(unit.begin() + static_cast<long>(units[0].header),
                         unit.begin() + static_cast<long>(units[1].begin));
  }
  Set(1, 1);
  ASSERT_EQ(
      m_feeder->Write(unit, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(c.codec)},
                             {MPF_PLUGINS::kMetaDataH264ByteStreamFmt, mediatest::Int16(c.byteStream)}}),
      1);
  const std::vector<mediatest::Event> sizes = m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(mediatest::AsUInt(sizes[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), c.width);
  EXPECT_EQ(mediatest::AsUInt(sizes[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StatisticsSizeTest,
    ::testing::Values(SizeCase{"H264ByteStream", MEDIA_PARSER::MEDIA_TYPE_H264, 1, "176x96", 176, 96},
                      SizeCase{"BareH264", MEDIA_PARSER::MEDIA_TYPE_H264, 0, "176x96", 176, 96},
                      SizeCase{"Mpeg4", MEDIA_PARSER::MEDIA_TYPE_MPEG4, 1, "160x112", 160, 112}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.what); });

// Reports come once more than the interval has passed since the last, in whole seconds of the
// wall clock: with 1, the second report comes 2 seconds after a first made just after a
// second began, never 1. Interval 0 reports nothing. Units the writer marks as not paceable
// (parameter sets) are not counted: no rates come of them.
TEST_F(StatisticsTest, IntervalIsStrictlyExceededAndUnpacedUnitsAreNotCounted) {
  if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test stream";
  zttest::TempDir dir("statistics");
  const std::string path = dir.Path("i.h264");
  ASSERT_TRUE(avtest::MakeStream(path, "176x96", 1, "-c:v libx264 -f h264"));
  const avtest::Bytes unit = avtest::CutH264(avtest::ReadFile(path))[0];
  const std::map<std::string, RK_BASE::_RK_VARIANT> meta = {
      {MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_H264)}};
  const auto write = [&] {
    RkAutoRef<MPF::IBuffer> buffer = m_feeder->Make(unit.data(), unit.size(), meta);
    ASSERT_TRUE(buffer);
    buffer->SetPaceable(0);
    ASSERT_EQ(m_feeder->WriteBuffer(buffer.RawPtr(), nullptr), 1);
  };
  Set(1, 0);
  for (int i = 0; i < 3; ++i) write();
  EXPECT_TRUE(m_events->Events().empty());

  Set(1, 1);
  const time_t start = time(nullptr);
  while (time(nullptr) == start) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto first = std::chrono::steady_clock::now();
  write();
  ASSERT_EQ(m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS).size(), 1u);
  std::chrono::steady_clock::duration second{};
  while (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(2600)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write();
    if (m_events->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS).size() == 2) {
      second = std::chrono::steady_clock::now() - first;
      break;
    }
  }
  EXPECT_GE(second, std::chrono::milliseconds(1800));
  EXPECT_LE(second, std::chrono::milliseconds(2400));
  EXPECT_TRUE(m_events->Of(ST::STREAM_INFO_FRAME_RATE).empty());
  EXPECT_TRUE(m_events->Of(ST::STREAM_INFO_BIT_RATE).empty());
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
