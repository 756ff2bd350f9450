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

}  // namespace
