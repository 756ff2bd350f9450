// MetaDataInjectorHostTest.cpp: the metadata injector loaded through the media framework, between a test
// source and a recording sink; what it writes is read back with the stream metadata parser.
#include "MetaDataInjectorIds.h"

#include "PluginHostSupport.h"
#include "SdkTestSupport.h"
#include "StreamMetadata/MetaDataParser.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <string>
#include <vector>

using PluginHostTest::Recorder;
using RK_BASE::IRkUnknown;
namespace MI = VARNO_META_DATA_INJECTOR_PLUGIN;

namespace {

using Bytes = std::vector<unsigned char>;

const MPF::_MEDIA_TYPE kVideo = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
// An IDR slice behind a start code: what the media parser takes for H.264.
const Bytes kH264 = {0x00, 0x00, 0x00, 0x01, 0x65, 0x88, 0x84, 0x00, 0x21, 0xFF, 0x10, 0x20};

struct Stamp {
  bool found = false;
  timeval time = {};
  unsigned zone = 0;
  unsigned dst = 0;
};

Stamp Read(Bytes data) {
  VarnoAPI::MetaDataParser parser;
  Stamp stamp;
  parser.SetData(data.data(), static_cast<unsigned>(data.size()));
  stamp.found = parser.GetTimestamp(false, &stamp.time, nullptr, &stamp.dst, &stamp.zone);
  return stamp;
}

long Now() {
  timeval now;
  gettimeofday(&now, nullptr);
  return now.tv_sec;
}

class MetaDataInjectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new PluginHostTest::ScratchFramework(
        ZT_INJECTOR_SCRATCH, {std::string(ZT_MEDIA_PLUGIN_DIR) + "/metadataInjector.so"});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(s_framework->Factory(), nullptr);
    m_object = s_framework->Create(MI::kClsIdMetaDataInjectorMediaObject);
    ASSERT_TRUE(m_object);
    m_source = PluginHostTest::NewRecorder({kVideo}, false);
    m_sink = PluginHostTest::NewRecorder({kVideo}, true, false);
    PluginHostTest::Surround(m_object.RawPtr(), m_source.RawPtr(), m_sink.RawPtr());
    PluginHostTest::SetParams(m_object.RawPtr(),
                              {{"inject_timestamp", "1"}, {"utc_offset", "-120"}, {"dst_offset", "60"}});
  }
  void TearDown() override {
    PluginHostTest::Unsurround(m_object.RawPtr(), m_source.RawPtr());
    m_source.RawPtrRelease();
    m_sink.RawPtrRelease();
    m_object.RawPtrRelease();
  }

  // Sends one frame (with room behind its data) and returns what reached the sink.
  std::vector<PluginHostTest::Seen> Pass(const Bytes& data,
                                         const std::map<std::string, unsigned>& values = {}, int paceable = 1,
                                         unsigned room = 256) {
    RkAutoRef<MPF::IBuffer> buffer =
        PluginHostTest::NewBuffer(PluginHostTest::AsBase(m_object.RawPtr()), data, paceable, room);
    for (const auto& value : values)
      PluginHostTest::SetUint(buffer.RawPtr(), value.first.c_str(), value.second);
    m_source->Send(buffer.RawPtr());
    return m_sink->TakeSeen();
  }

  static PluginHostTest::ScratchFramework* s_framework;
  RkAutoRef<IRkUnknown> m_object;
  RkAutoRef<Recorder> m_source;
  RkAutoRef<Recorder> m_sink;
};

PluginHostTest::ScratchFramework* MetaDataInjectorTest::s_framework = nullptr;

TEST_F(MetaDataInjectorTest, AnH264FrameIsPrecededByAnSeiWithTheCurrentTime) {
  const long before = Now();
  const std::vector<PluginHostTest::Seen> seen = Pass(kH264);
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].paceable, 0);
  ASSERT_GE(seen[0].data.size(), 2U);
  EXPECT_EQ(seen[0].data[0], 0x06);
  EXPECT_EQ(seen[0].data[1], 0x05);
  const Stamp stamp = Read(seen[0].data);
  ASSERT_TRUE(stamp.found);
  EXPECT_GE(stamp.time.tv_sec, before);
  EXPECT_LE(stamp.time.tv_sec, Now());
  EXPECT_EQ(stamp.zone, 0xFFFFFF88U);
  EXPECT_EQ(stamp.dst, 60U);
  // The frame itself goes on unchanged.
  EXPECT_EQ(seen[1].paceable, 1);
  EXPECT_EQ(seen[1].data, kH264);
}

TEST_F(MetaDataInjectorTest, TheBuffersOwnTimeStampCountsOnlyWhenAllFourValuesArePresent) {
  std::map<std::string, unsigned> values = {{"timestamp_time", 1600000000},
                                            {"timestamp_microtm", 123456},
                                            {"timestamp_timezone", 0xFFFFFFC4},  // -60, sign-extended
                                            {"timestamp_dstoffset", 30}};
  std::vector<PluginHostTest::Seen> seen = Pass(kH264, values);
  ASSERT_EQ(seen.size(), 2U);
  Stamp stamp = Read(seen[0].data);
  ASSERT_TRUE(stamp.found);
  EXPECT_EQ(stamp.time.tv_sec, 1600000000);
  EXPECT_EQ(stamp.time.tv_usec, 123456);
  EXPECT_EQ(stamp.zone, 0xFFFFFFC4U);
  EXPECT_EQ(stamp.dst, 30U);

  values.erase("timestamp_dstoffset");
  seen = Pass(kH264, values);
  ASSERT_EQ(seen.size(), 2U);
  stamp = Read(seen[0].data);
  ASSERT_TRUE(stamp.found);
  EXPECT_NE(stamp.time.tv_sec, 1600000000);
  EXPECT_EQ(stamp.zone, 0xFFFFFF88U);
  EXPECT_EQ(stamp.dst, 60U);
}

TEST_F(MetaDataInjectorTest, OtherCodecsGetTheBlockAppendedInPlace) {
  // The codec of the metadata wins over what the data looks like.
  std::vector<PluginHostTest::Seen> seen = Pass(kH264, {{"input_codec_id", 1}});
  ASSERT_EQ(seen.size(), 1U);
  const Bytes& out = seen[0].data;
  ASSERT_GT(out.size(), kH264.size() + 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(kH264.size())), kH264);
  EXPECT_EQ(
      Bytes(out.begin() + static_cast<long>(kH264.size()), out.begin() + static_cast<long>(kH264.size()) + 4),
      Bytes({0x00, 0x00, 0x01, 0xB2}));
  EXPECT_TRUE(Read(out).found);

  // Without room behind the data the frame goes on unstamped, with a log line: a frame
  // that fills its whole buffer (the pool may hand out more than was asked for).
  SdkTest::ScopedLogCapture log;
  const unsigned size = PluginHostTest::AsBase(m_object.RawPtr())->GetBuffer(kH264.size(), 1000)->GetSize();
  Bytes full = kH264;
  full.resize(size, 0x11);
  seen = Pass(full, {{"input_codec_id", 1}}, 1, 0);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].data, full);
  EXPECT_TRUE(log->Contains("[ERROR] Could not inject meta data"));
}

TEST_F(MetaDataInjectorTest, FramesPassUntouchedWhenStampingDoesNotApply) {
  SdkTest::ScopedLogCapture log;
  // Unknown data: refused with its line.
  const Bytes unknown(32, 0x55);
  std::vector<PluginHostTest::Seen> seen = Pass(unknown);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].data, unknown);
  EXPECT_TRUE(log->Contains("[ERROR] Will not add meta data to unknown media type"));
  // A buffer that is not paceable.
  seen = Pass(kH264, {}, 0);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].data, kH264);
  // Only 1 turns stamping on.
  PluginHostTest::SetParams(m_object.RawPtr(), {{"inject_timestamp", "2"}});
  seen = Pass(kH264);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].data, kH264);
}

}  // namespace
