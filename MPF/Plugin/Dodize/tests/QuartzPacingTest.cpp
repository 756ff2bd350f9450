// QuartzPacingTest.cpp: the pacer on a clock and a sleep the test sets: frame-rate spacing with and without
// timer-error compensation, the rate found from timestamps, the sync-group modes and the events.
#include "QuartzMediaObject.h"

#include "EsParser/MediaTypes.h"
#include "MediaHarness.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/PluginKeys.h"
#include "MediaObjectTestSupport.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace Q = VARNO_MPF_PLUGIN_QUARTZ;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/playoutPacer.so";

/// A sync group whose time the test sets; it moves on with the pacer's sleeps.
class TestGroup : public MPF_SDK::BaseObject, public MPF::ISyncGroup {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void SetInitialSyncTime(unsigned seconds, unsigned microseconds) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initial.emplace_back(seconds, microseconds);
  }
  void AddPipeline(MPF::IPipeline*) override {}
  void RemovePipeline(MPF::IPipeline*) override {}
  MPF::ICollection<IRkUnknown>* GetPipelines() override { return nullptr; }
  void UpdateSyncTime(unsigned, unsigned) override {}
  void GetSyncTime(unsigned* seconds, unsigned* microseconds) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    *seconds = static_cast<unsigned>(m_micro / 1000000);
    *microseconds = static_cast<unsigned>(m_micro % 1000000);
  }
  void Advance(long long micro) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_micro += micro;
  }
  std::vector<std::pair<unsigned, unsigned>> Initial() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initial;
  }

 private:
  std::mutex m_mutex;
  long long m_micro = 1000LL * 1000000;
  std::vector<std::pair<unsigned, unsigned>> m_initial;
};

class QuartzTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_framework = new mediatest::Framework(ZT_DODIZE_SCRATCH, {kPluginFile}); }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(Q::kClsIdDodize);
    ASSERT_TRUE(m_allocator);
    m_pacer.RawPtrAssign(new Q::QuartzMediaObject(s_framework->Factory(), m_allocator), 0);
    m_feeder.RawPtrAssign(new mediatest::Feeder(s_framework->Factory(), m_allocator), 0);
    m_sink.RawPtrAssign(new mediatest::Sink(s_framework->Factory(), m_allocator), 0);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_pacer.RawPtr()), 1)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
    m_clock.RawPtrAssign(new SdkTest::TestClock, 0);
    m_pacer->SetSyncSource(m_clock.RawPtr());
    m_group.RawPtrAssign(new TestGroup, 0);
    m_pacer->SetSleepHook([this](long long micro) {
      std::lock_guard<std::mutex> lock(m_sleepMutex);
      m_sleeps.push_back(micro);
      m_clock->m_time += static_cast<unsigned long long>(micro) * 10;
      m_group->Advance(micro);
    });
    m_events.RawPtrAssign(
        new mediatest::EventRecorder(
            {MPF_PLUGINS::kEventDataStreamInfoFrameWidth, MPF_PLUGINS::kEventDataStreamInfoFrameHeight,
             MPF_PLUGINS::kEventDataStreamInfoFormat, MPF_PLUGINS::kEventDataStreamInfoBitRate,
             MPF_PLUGINS::kEventDataStreamInfoFrameRate, MPF_PLUGINS::kEventDataQuartzFrameRate,
             MPF_PLUGINS::kEventDataQuartzNumBuffersQueued}),
        0);
    for (uint32_t e : {Q::NEED_MORE_DATA_EVENT, Q::STREAM_INFO_VIDEO_FORMAT, Q::STREAM_INFO_VIDEO_DIMENSIONS,
                       Q::STREAM_INFO_FRAME_RATE, Q::STREAM_INFO_BIT_RATE}) {
      m_pacer->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(e), nullptr);
    }
    m_sink->Run(1.0F);
    m_pacer->Run(1.0F);
  }
  void TearDown() override {
    if (!m_pacer) return;
    m_pacer->Stop();
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_pacer.RawPtr()), 1)->Disconnect(1);
    m_pacer->CleanUp();
    m_feeder->CleanUp();
    m_sink->CleanUp();
  }
  void Set(const std::function<void(MPF::IObjectParams*)>& set) {
    m_pacer->BeginParams();
    set(m_pacer.RawPtr());
    m_pacer->EndParams();
  }
  RkAutoRef<MPF::IBuffer> Frame(const std::map<std::string, RK_BASE::_RK_VARIANT>& meta,
                                std::vector<unsigned char> bytes = {1, 2, 3, 4}) {
    return m_feeder->Make(bytes.data(), bytes.size(), meta);
  }
  static std::map<std::string, RK_BASE::_RK_VARIANT> Stamp(unsigned seconds, unsigned micro) {
    return {{MPF_PLUGINS::kEventDataTimestampTime, mediatest::UInt32(seconds)},
            {MPF_PLUGINS::kEventDataTimestampTimeMicro, mediatest::UInt32(micro)}};
  }
  int Process(MPF::IBuffer* buffer) { return m_pacer->ProcessBuffer(nullptr, buffer); }
  // Fixed 25 frames/s with timer-error compensation, from a fresh start.
  void RestartAt25WithCompensation() {
    m_pacer->Stop();
    Set([](MPF::IObjectParams* p) {
      p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25);
      p->SetUInt(MPF_PLUGINS::kParamQuartzTimerErrorCompensation, 1);
    });
    m_pacer->Run(1.0F);
  }
  std::vector<long long> Sleeps() {
    std::lock_guard<std::mutex> lock(m_sleepMutex);
    std::vector<long long> out;
    out.swap(m_sleeps);
    return out;
  }

  static mediatest::Framework* s_framework;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<Q::QuartzMediaObject> m_pacer;
  RkAutoRef<mediatest::Feeder> m_feeder;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<SdkTest::TestClock> m_clock;
  RkAutoRef<TestGroup> m_group;
  RkAutoRef<mediatest::EventRecorder> m_events;
  std::mutex m_sleepMutex;
  std::vector<long long> m_sleeps;
};

mediatest::Framework* QuartzTest::s_framework = nullptr;

TEST_F(QuartzTest, FixedRateSpacesBuffers40msApart) {
  Set([](MPF::IObjectParams* p) { p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25); });
  EXPECT_EQ(m_pacer->GetMode(), Q::QuartzMediaObject::FIXED);
  EXPECT_EQ(m_pacer->GetCurrentFrameRate(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Process(Frame({}).RawPtr()), 1);
  // The first paced buffer does not sleep.
  EXPECT_EQ(Sleeps(), (std::vector<long long>{40000, 40000}));
  EXPECT_EQ(m_sink->Count(), 3u);
  EXPECT_EQ(m_pacer->GetCurrentFrameRate(), 25);
}

// With compensation the balance follows the clock: a buffer 30 ms after the first sleeps
// 40 − 30 + 40 = 50 ms; the next, 50 ms later, 40 ms.
TEST_F(QuartzTest, CompensationPaysTheSleepBalanceFromTheClock) {
  Set([](MPF::IObjectParams* p) {
    p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25);
    p->SetUInt(MPF_PLUGINS::kParamQuartzTimerErrorCompensation, 1);
  });
  Process(Frame({}).RawPtr());
  m_clock->m_time += 300000;
  Process(Frame({}).RawPtr());
  Process(Frame({}).RawPtr());
  EXPECT_EQ(Sleeps(), (std::vector<long long>{50000, 40000}));
  // More than 100 ms behind: the debt is forgotten, the next buffer sleeps its own 40 ms.
  m_clock->m_time += 2000000;
  Process(Frame({}).RawPtr());
  Process(Frame({}).RawPtr());
  EXPECT_EQ(Sleeps(), (std::vector<long long>{40000}));
}

// Timestamps 40 ms apart: after 15 intervals the decided rate is 25, written to the
// buffer and raised once as a change; AUTO then paces at it.
TEST_F(QuartzTest, AutoFindsTheRateFromTimestamps) {
  Set([](MPF::IObjectParams* p) { p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_AUTO", 0); });
  std::vector<RkAutoRef<MPF::IBuffer>> frames;
  for (unsigned i = 0; i < 17; ++i) {
    auto meta = Stamp(100 + (i * 40000) / 1000000, (i * 40000) % 1000000);
    meta[MPF_PLUGINS::kMetaDataInputCodecId] = mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_H264);
    frames.push_back(Frame(meta));
    EXPECT_EQ(m_pacer->PeekBuffer(nullptr, frames.back().RawPtr()), 1);
  }
  RkAutoRef<MPF::IMetaData> early = As<MPF::IMetaData>(frames[14].RawPtr());
  EXPECT_FALSE(early->HasValue(MPF_PLUGINS::kMetaDataQuartzFrameRate));
  RkAutoRef<MPF::IMetaData> last = As<MPF::IMetaData>(frames[15].RawPtr());
  ASSERT_TRUE(last->HasValue(MPF_PLUGINS::kMetaDataQuartzFrameRate));
  EXPECT_NEAR(RK_CORE::RkVariant(last->GetVariant(MPF_PLUGINS::kMetaDataQuartzFrameRate)).GetAsDouble(), 25,
              1e-6);
  const std::vector<mediatest::Event> rates = m_events->Of(Q::STREAM_INFO_FRAME_RATE);
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_NEAR(RK_CORE::RkVariant(rates[0].values.at(MPF_PLUGINS::kEventDataQuartzFrameRate)).GetAsDouble(),
              25, 1e-6);
  EXPECT_EQ(m_events->Of(Q::STREAM_INFO_VIDEO_FORMAT).size(), 1u);

  for (int i = 0; i < 3; ++i) Process(frames[static_cast<size_t>(i)].RawPtr());
  for (long long s : Sleeps()) EXPECT_NEAR(s, 40000, 1);
  EXPECT_NEAR(m_pacer->GetCurrentFrameRate(), 25, 1e-6);
}

// SYNC holds a frame until the group's time reaches it, giving the buffer back every
// 100 ms; without a group every buffer goes back at once.
TEST_F(QuartzTest, SyncWaitsForTheGroupsTime) {
  Set([](MPF::IObjectParams* p) { p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_SYNC", 0); });
  RkAutoRef<MPF::IBuffer> frame = Frame(Stamp(1000, 350000));
  EXPECT_EQ(Process(frame.RawPtr()), 0);
  EXPECT_TRUE(Sleeps().empty());
  m_pacer->JoinSyncGroup(m_group.RawPtr());
  int back = 0;
  while (Process(frame.RawPtr()) == 0 && back < 10) ++back;
  EXPECT_EQ(back, 3);
  const std::vector<long long> sleeps = Sleeps();
  ASSERT_EQ(sleeps.size(), 4u);
  EXPECT_EQ(sleeps[0], 100000);
  EXPECT_EQ(sleeps[2], 100000);
  EXPECT_NEAR(sleeps[3], 50000, 1);
  EXPECT_EQ(m_sink->Count(), 1u);
  // Due or late: goes at once.
  EXPECT_EQ(Process(Frame(Stamp(999, 0)).RawPtr()), 1);
  EXPECT_TRUE(Sleeps().empty());
}

// A frame due within 100 ms is waited for in one sleep and goes; a little more and the buffer
// is given back after a 100 ms slice, to go on the next call after the rest.
TEST_F(QuartzTest, SyncWaitsInOneSleepUpTo100ms) {
  Set([](MPF::IObjectParams* p) { p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_SYNC", 0); });
  m_pacer->JoinSyncGroup(m_group.RawPtr());
  const struct {
    unsigned ahead;
    std::vector<int> results;
    std::vector<long long> sleeps;
  } kCases[] = {{99999, {1}, {99999}}, {100010, {0, 1}, {100000, 10}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ahead);
    unsigned seconds = 0, micro = 0;
    m_group->GetSyncTime(&seconds, &micro);
    const unsigned long long due = seconds * 1000000ULL + micro + c.ahead;
    RkAutoRef<MPF::IBuffer> frame =
        Frame(Stamp(static_cast<unsigned>(due / 1000000), static_cast<unsigned>(due % 1000000)));
    std::vector<int> results;
    for (size_t i = 0; i < c.results.size(); ++i) results.push_back(Process(frame.RawPtr()));
    EXPECT_EQ(results, c.results);
    const std::vector<long long> sleeps = Sleeps();
    ASSERT_EQ(sleeps.size(), c.sleeps.size());
    for (size_t i = 0; i < sleeps.size(); ++i) EXPECT_NEAR(sleeps[i], c.sleeps[i], 1) << i;
  }
}

// The clock stepping back, by one tick or by far, counts as no time passed: the balance is
// paid as if the clock had stood still, never read as a debt of ages to be forgotten.
TEST_F(QuartzTest, CompensationClockSteppingBackCountsAsNoTime) {
  const struct {
    long long step;
    std::vector<long long> sleeps;
  } kCases[] = {{0, {80000}}, {-1, {80000}}, {-10000000, {80000}}, {1, {79999}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.step);
    RestartAt25WithCompensation();
    m_clock->m_time = 1000ULL * 10000000;  // 1000 s: room to step back
    Process(Frame({}).RawPtr());
    m_clock->m_time += static_cast<unsigned long long>(c.step);
    Process(Frame({}).RawPtr());
    EXPECT_EQ(Sleeps(), c.sleeps);
  }
}

TEST_F(QuartzTest, AudioLiveSetsTheGroupsTimeOnce) {
  Set([](MPF::IObjectParams* p) {
    p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_AUDIO_LIVE", 0);
  });
  m_pacer->JoinSyncGroup(m_group.RawPtr());
  EXPECT_EQ(Process(Frame({}).RawPtr()), 1);
  EXPECT_EQ(Process(Frame(Stamp(5000, 250)).RawPtr()), 1);
  EXPECT_EQ(Process(Frame(Stamp(5001, 0)).RawPtr()), 1);
  EXPECT_EQ(m_group->Initial(), (std::vector<std::pair<unsigned, unsigned>>{{5000, 250}}));
  EXPECT_TRUE(Sleeps().empty());
}

// An empty queue under a minimum raises 0x70000 with the depth on each release.
TEST_F(QuartzTest, QueueBelowTheMinimumRaisesNeedMoreData) {
  Set([](MPF::IObjectParams* p) { p->SetUInt(MPF_PLUGINS::kParamQuartzMinQueuedFrames, 3); });
  Process(Frame({}).RawPtr());
  Process(Frame({}).RawPtr());
  const std::vector<mediatest::Event> events = m_events->Of(Q::NEED_MORE_DATA_EVENT);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(mediatest::AsUInt(events[0].values.at(MPF_PLUGINS::kEventDataQuartzNumBuffersQueued)), 0u);
}

TEST_F(QuartzTest, ParametersAndModes) {
  Set([](MPF::IObjectParams* p) { p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_SYNC", 0); });
  Set([](MPF::IObjectParams* p) { p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_NONE", 0); });
  EXPECT_EQ(m_pacer->GetMode(), Q::QuartzMediaObject::SYNC);
  Set([](MPF::IObjectParams* p) { p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25); });
  EXPECT_EQ(m_pacer->GetMode(), Q::QuartzMediaObject::FIXED);
  EXPECT_TRUE(mediatest::Same(m_pacer->GetClassId(), Q::kClsIdDodize));
  EXPECT_EQ(m_pacer->GetQueuedBufferCount(), 0u);
  int error = 0;
  try {
    m_pacer->JoinSyncGroup(nullptr);
  } catch (const RK_BASE::RkException& e) {
    error = e.GetErrorId();
  }
  EXPECT_EQ(error, MPF::F_NULL_POINTER);
}

// An ffmpeg-made H.264 frame with its parameter sets: format, size and bit rate events.
TEST_F(QuartzTest, StreamAnalysisRaisesFormatSizeAndBitRate) {
  bool ok = false;
  zttest::RunCommand("ffmpeg -hide_banner -version >/dev/null 2>&1", &ok);
  if (!ok) GTEST_SKIP() << "ffmpeg is not installed: no test stream";
  zttest::TempDir dir("quartz");
  const std::string path = dir.Path("q.h264");
  zttest::RunCommand(
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=704x480:rate=25 "
      "-frames:v 2 -c:v libx264 -b:v 400k -bufsize 400k -x264-params nal-hrd=cbr -f h264 '" +
          path + "'",
      &ok);
  ASSERT_TRUE(ok);
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RkAutoRef<MPF::IBuffer> frame = Frame({}, bytes);
  m_pacer->PeekBuffer(nullptr, frame.RawPtr());
  m_pacer->PeekBuffer(nullptr, Frame({}, bytes).RawPtr());
  const std::vector<mediatest::Event> format = m_events->Of(Q::STREAM_INFO_VIDEO_FORMAT);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(RK_CORE::RkVariant(format[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFormat)).GetAsInt32(), 2);
  const std::vector<mediatest::Event> size = m_events->Of(Q::STREAM_INFO_VIDEO_DIMENSIONS);
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(mediatest::AsUInt(size[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), 704u);
  EXPECT_EQ(mediatest::AsUInt(size[0].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)), 480u);
  const std::vector<mediatest::Event> bitRate = m_events->Of(Q::STREAM_INFO_BIT_RATE);
  ASSERT_EQ(bitRate.size(), 1u);
  EXPECT_GT(mediatest::AsUInt(bitRate[0].values.at(MPF_PLUGINS::kEventDataStreamInfoBitRate)), 0u);
  RkAutoRef<MPF::IMetaData> meta = As<MPF::IMetaData>(frame.RawPtr());
  EXPECT_EQ(mediatest::AsUInt(meta->GetVariant(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), 704u);
}

// A size change in one axis only is raised too, with both values, and written to the buffer.
TEST_F(QuartzTest, OneAxisSizeChangeIsRaised) {
  bool ok = false;
  zttest::RunCommand("ffmpeg -hide_banner -version >/dev/null 2>&1", &ok);
  if (!ok) GTEST_SKIP() << "ffmpeg is not installed: no test stream";
  zttest::TempDir dir("quartz");
  const unsigned kSizes[][2] = {{176, 144}, {176, 96}, {128, 96}};
  for (const auto& size : kSizes) {
    const std::string path = dir.Path("s.h264");
    zttest::RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" +
                           std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                           " -frames:v 1 -c:v libx264 -f h264 '" + path + "'",
                       &ok);
    ASSERT_TRUE(ok);
    std::ifstream in(path, std::ios::binary);
    RkAutoRef<MPF::IBuffer> frame = Frame({}, std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                                                         std::istreambuf_iterator<char>()));
    m_pacer->PeekBuffer(nullptr, frame.RawPtr());
    RkAutoRef<MPF::IMetaData> meta = As<MPF::IMetaData>(frame.RawPtr());
    EXPECT_EQ(mediatest::AsUInt(meta->GetVariant(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), size[0]);
    EXPECT_EQ(mediatest::AsUInt(meta->GetVariant(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)), size[1]);
  }
  const std::vector<mediatest::Event> sizes = m_events->Of(Q::STREAM_INFO_VIDEO_DIMENSIONS);
  ASSERT_EQ(sizes.size(), 3u);
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mediatest::AsUInt(sizes[i].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)),
              kSizes[i][0]);
    EXPECT_EQ(mediatest::AsUInt(sizes[i].values.at(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)),
              kSizes[i][1]);
  }
}

// Fed through its input link, whose depth the corrections read: the worker is held inside
// the second buffer's sleep while the test queues a backlog, then drains it, each buffer
// seeing the depth left behind it.
class QuartzQueueTest : public QuartzTest {
 protected:
  void SetUp() override {
    QuartzTest::SetUp();
    if (HasFatalFailure()) return;
    m_pacer->SetSleepHook([this](long long micro) {
      std::unique_lock<std::mutex> lock(m_sleepMutex);
      m_sleeps.push_back(micro);
      m_clock->m_time += static_cast<unsigned long long>(micro) * 10;
      m_group->Advance(micro);
      m_entered.notify_all();
      m_release.wait(lock, [this] { return !m_hold; });
    });
    m_alarms.RawPtrAssign(new mediatest::EventRecorder({MPF_PLUGINS::kEventDataQuartzLatency}), 0);
    m_pacer->RegisterForEvent(m_alarms.RawPtr(), MPF::MakeEvent(Q::MAX_LATENCY_EXCEEDED_EVENT), nullptr);
    // Room for the whole backlog: the default five would block the writer.
    m_pacer->SetInputQueueSize(0, 16);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_pacer.RawPtr()), 0).RawPtr());
    m_feeder->Run(1.0F);
  }
  void TearDown() override {
    Hold(false);
    m_feeder->Stop();
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)->Disconnect(1);
    QuartzTest::TearDown();
  }
  void Hold(bool hold) {
    std::lock_guard<std::mutex> lock(m_sleepMutex);
    m_hold = hold;
    m_release.notify_all();
  }
  int Write() {
    return m_feeder->Write({1, 2, 3, 4}, {{MPF_PLUGINS::kMetaDataInputCodecId,
                                           mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_H264)}});
  }
  // Two buffers, the second held in its sleep; then `backlog` more, drained at once.
  bool Drain(unsigned backlog) {
    const size_t before = m_sink->Count();
    Hold(true);
    if (!Write() || !Write()) return false;
    {
      std::unique_lock<std::mutex> lock(m_sleepMutex);
      if (!m_entered.wait_for(lock, std::chrono::seconds(10), [this] { return !m_sleeps.empty(); }))
        return false;
    }
    for (unsigned i = 0; i < backlog; ++i) {
      if (!Write()) return false;
    }
    Hold(false);
    return m_sink->WaitFor(before + backlog + 2, 10000).size() == before + backlog + 2;
  }

  std::condition_variable m_entered;
  std::condition_variable m_release;
  bool m_hold = false;
  RkAutoRef<mediatest::EventRecorder> m_alarms;
};

// 25 frames/s, tweak 3 ms, maximum latency 0.2 s: m = 5 queued frames. The backlog of nine
// drains with depths 8 down to 0: depth 8 and 7 (n − m ≥ 2) take a whole frame period off,
// 6 and 5 (n − m ≤ 1) the tweak, below 5 nothing. With smoothing and a minimum latency of
// the same 5 frames, smoothing defers to that rule from depth 5 up and adds the tweak below.
TEST_F(QuartzQueueTest, LatencyCorrectionsFollowTheQueueDepth) {
  const struct {
    const char* name;
    unsigned smoothing;
    std::vector<long long> sleeps;
  } kCases[] = {
      {"maximum latency", 0, {40000, 37000, 37000, 40000, 40000, 40000, 40000, 40000}},
      {"smoothing", 1, {43000, 37000, 37000, 43000, 43000, 43000, 43000, 43000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_pacer->Stop();
    Set([&](MPF::IObjectParams* p) {
      p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25);
      p->SetInt(MPF_PLUGINS::kParamTweakValue, 3);
      p->SetDouble(MPF_PLUGINS::kParamQuartzMaxLatency, 0.2);
      p->SetDouble(MPF_PLUGINS::kParamQuartzMinLatency, 0.2);
      p->SetUInt(MPF_PLUGINS::kParamQuartzEnableSmoothing, c.smoothing);
    });
    m_pacer->Run(1.0F);
    const size_t before = m_sink->Count();
    ASSERT_TRUE(Drain(9));
    EXPECT_EQ(Sleeps(), c.sleeps);
    EXPECT_EQ(m_sink->Count(), before + 11);
  }
}

// Alarm threshold 0.1 s at the 30 frames/s decided without any timing: more than 3 queued.
// The analysis runs as each buffer is queued, seeing the depth before it.
TEST_F(QuartzQueueTest, LatencyAlarmAboveTheThreshold) {
  Set([](MPF::IObjectParams* p) {
    p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25);
    p->SetDouble(MPF_PLUGINS::kParamQuartzLatencyAlarm, 0.1);
  });
  ASSERT_TRUE(Drain(6));
  const std::vector<mediatest::Event> alarms = m_alarms->Of(Q::MAX_LATENCY_EXCEEDED_EVENT);
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0].code, 0x1D0000u);
  EXPECT_NEAR(RK_CORE::RkVariant(alarms[0].values.at(MPF_PLUGINS::kEventDataQuartzLatency)).GetAsDouble(),
              4.0 / 30, 1e-9);
  EXPECT_NEAR(RK_CORE::RkVariant(alarms[1].values.at(MPF_PLUGINS::kEventDataQuartzLatency)).GetAsDouble(),
              5.0 / 30, 1e-9);
}

// Minimum 3 queued. The first buffer leaves an empty queue (starved: event); the second, held
// in its sleep while three more queue, leaves exactly 3 (primed: quiet); then depth 2 starves
// again (event), depth 1 is priming again (quiet), depth 0 starves (event).
TEST_F(QuartzQueueTest, AStarvedQueueMustPrimeAgain) {
  Set([](MPF::IObjectParams* p) {
    p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25);
    p->SetUInt(MPF_PLUGINS::kParamQuartzMinQueuedFrames, 3);
  });
  Hold(true);
  ASSERT_TRUE(Write());
  ASSERT_TRUE(m_events->WaitFor(Q::NEED_MORE_DATA_EVENT, 1, 10000));
  ASSERT_TRUE(Write());
  {
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    ASSERT_TRUE(m_entered.wait_for(lock, std::chrono::seconds(10), [this] { return !m_sleeps.empty(); }));
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Write());
  Hold(false);
  ASSERT_EQ(m_sink->WaitFor(5, 10000).size(), 5u);
  // The event follows the write: the last one may still be on its way.
  m_events->WaitFor(Q::NEED_MORE_DATA_EVENT, 3, 2000);
  std::vector<unsigned> depths;
  for (const mediatest::Event& e : m_events->Of(Q::NEED_MORE_DATA_EVENT))
    depths.push_back(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataQuartzNumBuffersQueued)));
  EXPECT_EQ(depths, (std::vector<unsigned>{0, 2, 0}));
}

// AUDIO_PLAYBACK waits for the group's time once, then lets everything through; its queue
// event is the audio one.
TEST_F(QuartzTest, AudioPlaybackWaitsForTheGroupOnce) {
  Set([](MPF::IObjectParams* p) {
    p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_AUDIO_PLAYBACK", 0);
    p->SetUInt(MPF_PLUGINS::kParamQuartzMinQueuedFrames, 3);
  });
  m_pacer->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(Q::NEED_MORE_AUDIO_DATA_EVENT), nullptr);
  m_pacer->JoinSyncGroup(m_group.RawPtr());
  RkAutoRef<MPF::IBuffer> first = Frame(Stamp(1000, 250000));
  EXPECT_EQ(Process(first.RawPtr()), 0);
  EXPECT_EQ(Process(first.RawPtr()), 0);
  EXPECT_EQ(Process(first.RawPtr()), 1);
  const std::vector<long long> waits = Sleeps();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_NEAR(waits[2], 50000, 1);
  EXPECT_EQ(Process(Frame(Stamp(1005, 0)).RawPtr()), 1);
  EXPECT_TRUE(Sleeps().empty());
  EXPECT_EQ(m_sink->Count(), 2u);
  EXPECT_EQ(m_events->Of(Q::NEED_MORE_AUDIO_DATA_EVENT).size(), 2u);
  EXPECT_TRUE(m_events->Of(Q::NEED_MORE_DATA_EVENT).empty());
}

// A balance of exactly −100 ms is kept and paid back by later buffers; one millisecond
// more is forgotten.
TEST_F(QuartzTest, ExactlyMinus100msOfBalanceStays) {
  const struct {
    unsigned long long late;
    std::vector<long long> sleeps;
  } kCases[] = {{1800000, {20000}}, {1810000, {40000, 40000, 40000}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.late);
    RestartAt25WithCompensation();
    Process(Frame({}).RawPtr());
    m_clock->m_time += c.late;
    for (int i = 0; i < 4; ++i) Process(Frame({}).RawPtr());
    EXPECT_EQ(Sleeps(), c.sleeps);
  }
}

}  // namespace
