// UserDataHostTest.cpp: the user-data transform loaded through the media framework, between a test source
// and a recording sink, reading metadata blocks built apart from the library.
#include "UserDataIds.h"

#include "MPF/SDK/IMediaObject.h"
#include "MediaObjectTestSupport.h"
#include "PluginHostSupport.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using PluginHostTest::Recorder;
using RK_BASE::IRkUnknown;
using testframes::Append;
using testframes::Block;
using testframes::Bytes;
using testframes::Hex;
using testframes::Section;
namespace UD = VARNO_USER_DATA_PLUGIN;

namespace {

// Drives the transform between a recorder that sends and a recorder that notes what arrives. One
// framework with the plug-in loaded serves the whole suite, while each test gets its own transform
// and recorders, linked in SetUp and unlinked in TearDown. The tests build a frame from blocks and
// sections, hand it to Pass, and compare the bytes, named values, blobs and sample time seen at
// the sink with what went in.
const MPF::_MEDIA_TYPE kVideo = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
const MPF::_MEDIA_TYPE kAudio = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
const Bytes kUserData = {0x00, 0x00, 0x01, 0xB2};

// Wraps one time stamp as section 640 in a block of its own; zone and dst are signed, so negative
// offsets can be tried.
Bytes Stamp(uint32_t seconds, uint32_t micro, int16_t zone, int16_t dst) {
  return Block("VRNO", Section(640, testframes::TimestampData(seconds, micro, zone, dst)));
}

class UserDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new PluginHostTest::ScratchFramework(
        ZT_USERDATA_SCRATCH, {std::string(ZT_MEDIA_PLUGIN_DIR) + "/userDataParser.so"});
  }
  // Runs after the last TearDown, so the objects the tests made from the plug-in are released
  // before the framework goes.
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(s_framework->Factory(), nullptr);
    m_object = s_framework->Create(UD::kClsIdUserDataMediaObject);
    ASSERT_TRUE(m_object);
    m_source = PluginHostTest::NewRecorder({kVideo, kAudio}, false);
    m_sink = PluginHostTest::NewRecorder({kVideo, kAudio}, true, false);
    PluginHostTest::Surround(m_object.RawPtr(), m_source.RawPtr(), m_sink.RawPtr());
  }
  // The links are undone while all three objects are still held; only then are the references
  // dropped.
  void TearDown() override {
    PluginHostTest::Unsurround(m_object.RawPtr(), m_source.RawPtr());
    m_source.RawPtrRelease();
    m_sink.RawPtrRelease();
    m_object.RawPtrRelease();
  }

  // Sends one buffer through and returns what the sink saw. With the default codec of -1 the
  // buffer carries no "input_codec_id", so the search for the user data offset does not run.
  PluginHostTest::Seen Pass(const Bytes& data, int codec = -1) {
    RkAutoRef<MPF::IBuffer> buffer =
        PluginHostTest::NewBuffer(PluginHostTest::AsBase(m_object.RawPtr()), data);
    if (codec >= 0) PluginHostTest::SetUint(buffer.RawPtr(), "input_codec_id", static_cast<unsigned>(codec));
    // A recognisable starting value: a test that reads 12345 at the sink knows the transform left
    // the sample time alone, and any other value shows it was replaced.
    buffer->SetSampleTime(12345);
    try {
      m_source->Send(buffer.RawPtr());
    } catch (const RK_BASE::RkException& e) {
      // An exception becomes a test failure with its origin, and the check below then also fails,
      // because no buffer reached the sink.
      ADD_FAILURE() << "raised " << e.GetErrorId() << ": " << (e.GetMsg() ? e.GetMsg() : "") << " at "
                    << (e.GetSrcFile() ? e.GetSrcFile() : "") << ":" << e.GetLineNum();
    }
    // The transform works on the sending thread, so the result can be fetched without waiting.
    // Expecting exactly one entry also holds for a second Pass in the same test, so earlier
    // buffers must not remain in the list.
    std::vector<PluginHostTest::Seen> seen = m_sink->TakeSeen();
    EXPECT_EQ(seen.size(), 1U);
    return seen.empty() ? PluginHostTest::Seen() : seen[0];
  }

  static PluginHostTest::ScratchFramework* s_framework;
  RkAutoRef<IRkUnknown> m_object;
  RkAutoRef<Recorder> m_source;
  RkAutoRef<Recorder> m_sink;
};

PluginHostTest::ScratchFramework* UserDataTest::s_framework = nullptr;

TEST_F(UserDataTest, TimeStampValuesAndTheSourceClocksSampleTime) {
  // An MPEG-4 picture start code with two bytes of payload, then the user data start code and the
  // block, as in a video frame.
  Bytes frame = Hex("00 00 01 B6 55 66");
  Append(frame, kUserData);
  Append(frame, Stamp(1700000000, 250000, -120, 60));
  PluginHostTest::Seen seen = Pass(frame);
  EXPECT_EQ(seen.data, frame);
  EXPECT_EQ(seen.values.at("timestamp_time"), 1700000000U);
  EXPECT_EQ(seen.values.at("timestamp_microtm"), 250000U);
  // Offsets are sign-extended into unsigned 32 bits.
  EXPECT_EQ(seen.values.at("timestamp_timezone"), 0xFFFFFF88U);
  EXPECT_EQ(seen.values.at("timestamp_dstoffset"), 60U);
  // Without a sync source the sample time is 0, whatever the buffer had.
  EXPECT_EQ(seen.sampleTime, 0U);

  // The clock is set on a transform that has already passed a buffer, so this also checks that the
  // sync source is looked up for each buffer.
  RkAutoRef<SdkTest::TestClock> clock(new SdkTest::TestClock, 0);
  clock->m_time = 987654321;
  PluginHostTest::As<MPF::IMediaConfig>(m_object.RawPtr())->SetSyncSource(clock.RawPtr());
  EXPECT_EQ(Pass(frame).sampleTime, 987654321U);
}

TEST_F(UserDataTest, MotionAndDrawingSectionsAreCopiedByteForByte) {
  const Bytes motion = Hex("03 03 FF 01");
  const Bytes drawing = Hex("01 00 02 00 01 00 02 00 03 00 04 05");
  // Both sections sit in one block, with no start code before it and no time stamp section. That
  // is why the sample time must still be 12345 below.
  Bytes raw = Section(760, motion);
  Append(raw, Section(1460, drawing));
  PluginHostTest::Seen seen = Pass(Block("VRNO", raw));
  EXPECT_EQ(seen.blobs.at("motion_data"), motion);
  EXPECT_EQ(seen.blobs.at("drawing_data"), drawing);
  EXPECT_EQ(seen.values.count("timestamp_time"), 0U);
  EXPECT_EQ(seen.sampleTime, 12345U);

  // Nothing carries over to the next buffer: a security block alone gives no values.
  seen = Pass(testframes::SecurityBlock("{UUID=a;HASH=MD5;ENC=b;SIG=QUJD;}"));
  EXPECT_TRUE(seen.values.empty());
  EXPECT_TRUE(seen.blobs.empty());
}

// Each row gives a frame, its codec number and the offset expected, if any. In the third row the
// code starts at 2 in 6 bytes and just fits. Three bytes are too short to hold it, 40 zeros never
// supply the 01, and the last row has the code at 160 but a codec other than 8.
TEST_F(UserDataTest, MulawFramesGetTheOffsetOfTheirUserData) {
  const auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) Append(all, part);
    return all;
  };
  const struct {
    const char* name;
    Bytes frame;
    int codec;
    bool hasOffset;
    unsigned offset;
  } kCases[] = {
      {"160 samples, then the block", cat({Bytes(160, 0x7F), kUserData, Stamp(5, 6, 0, 0)}), 8, true, 160},
      {"at the very start", cat({kUserData, Stamp(5, 6, 0, 0)}), 8, true, 0},
      {"at the last place it fits", Hex("7F 7F 00 00 01 B2"), 8, true, 2},
      {"three bytes", Hex("00 00 01"), 8, false, 0},
      {"no user data", Bytes(40, 0x00), 8, false, 0},
      {"another codec", cat({Bytes(160, 0x7F), kUserData}), 1, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const PluginHostTest::Seen seen = Pass(c.frame, c.codec);
    EXPECT_EQ(seen.values.count("user_data_offset"), c.hasOffset ? 1U : 0U);
    // The count is tested again so that a missing value fails only its own row and the lookup is
    // not tried.
    if (c.hasOffset && seen.values.count("user_data_offset") == 1) {
      EXPECT_EQ(seen.values.at("user_data_offset"), c.offset);
    }
  }
}

}  // namespace
