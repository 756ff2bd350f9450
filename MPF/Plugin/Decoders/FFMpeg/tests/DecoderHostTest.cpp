// DecoderHostTest.cpp: the decoder plug-in loaded through the framework, fed access units of streams that
// ffmpeg makes at test time, its pictures compared with ffmpeg's own decode.
#include "DecoderIds.h"
#include "EsParser/MediaTypes.h"
#include "MediaHarness.h"
#include "PluginIdentity.h"
#include "TestStreams.h"

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"
#include "SdkTestSupport.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace DEC = VARNO_DECODER_FFMPEG_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so";

TEST(AvDecoderEntryTest, IdentityRowAndNoDevice) {
  mediatest::ExpectPluginIdentity(
      kPluginFile,
      {"Varno FFMpeg Decoder Plugin", MPF_SDK::MakeUuid("7B9744CD-346C-4294-ADAA-5886B8B2BE83"),
       "VarnoDecoderFFMpeg: DecoderMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM",
       MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
       MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0")},
      [](MPF_SDK::BasePlugin* plugin) { plugin->GetObjectInfoByIndex(1); }, MPF::F_INDEX_OUT_OF_RANGE);
}

class AvDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new mediatest::Framework(ZT_AVDECODER_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(DEC::kClsIdDecoderFFMPEG);
    ASSERT_TRUE(m_allocator);
    m_decoder = s_framework->Create(DEC::kClsIdDecoderMediaObject);
    ASSERT_TRUE(m_decoder);
    m_feeder.RawPtrAssign(new mediatest::Feeder(s_framework->Factory(), m_allocator), 0);
    m_sink.RawPtrAssign(
        new mediatest::Sink(s_framework->Factory(), m_allocator,
                            {MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataFrameHeight,
                             MPF_PLUGINS::kMetaDataInputCodecId}),
        0);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000001")},
                                      "test"),
        0);
    m_feeder->Initialize(info.RawPtr());
    m_sink->Initialize(info.RawPtr());
    m_events.RawPtrAssign(new mediatest::EventRecorder({MPF_PLUGINS::kEventDataNewFrameWidth,
                                                        MPF_PLUGINS::kEventDataNewFrameHeight,
                                                        MPF_PLUGINS::kEventDataNewDecodedFrameBufSize}),
                          0);
    RkAutoRef<MPF::IMediaEvent> events = As<MPF::IMediaEvent>(m_decoder.RawPtr());
    for (MPF::EVENT e : {MPF::MakeEvent(DEC::FRAME_LOST_EVENT), MPF::MakeEvent(DEC::FRAME_DIMENSIONS_CHANGED),
                         MPF::MakeEvent(DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL)}) {
      events->RegisterForEvent(m_events.RawPtr(), e, nullptr);
    }
    m_in = mediatest::LinkAt(m_decoder.RawPtr(), 0);
    m_out = mediatest::LinkAt(m_decoder.RawPtr(), 1);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)->Connect(m_in.RawPtr());
    m_out->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
  }

  void Run() {
    m_sink->Run(1.0F);
    As<MPF::IMediaControl>(m_decoder.RawPtr())->Run(1.0F);
    m_feeder->Run(1.0F);
  }

  void TearDown() override {
    if (!m_decoder) return;
    m_feeder->Stop();
    As<MPF::IMediaControl>(m_decoder.RawPtr())->Stop();
    m_sink->Stop();
    m_in->Disconnect(1);
    m_out->Disconnect(1);
    m_in.RawPtrRelease();
    m_out.RawPtrRelease();
    m_decoder.RawPtrRelease();
    m_feeder->CleanUp();
    m_sink->CleanUp();
  }

  void SetParams(const std::function<void(MPF::IObjectParams*)>& set) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_decoder.RawPtr());
    params->BeginParams();
    set(params.RawPtr());
    params->EndParams();
  }

  // Feeds every unit with its codec; true when the feeder could write them all.
  bool Feed(const std::vector<avtest::Bytes>& units, int16_t codec) {
    for (const avtest::Bytes& unit : units) {
      if (!m_feeder->Write(unit, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(codec)}}))
        return false;
    }
    return true;
  }

  static mediatest::Framework* s_framework;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_decoder;
  RkAutoRef<mediatest::Feeder> m_feeder;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<mediatest::EventRecorder> m_events;
  RkAutoRef<MPF::ILink> m_in;
  RkAutoRef<MPF::ILink> m_out;
  zttest::TempDir m_dir{"avdecoder"};
};

mediatest::Framework* AvDecoderTest::s_framework = nullptr;

class AvDecoderStreamTest : public AvDecoderTest {
 protected:
  void SetUp() override {
    if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test streams";
    AvDecoderTest::SetUp();
  }
};

// The pictures of both codecs equal ffmpeg's decode; only the first raises the size event;
// each carries its size and the input's metadata; buffers before any codec is named go.
TEST_F(AvDecoderStreamTest, PicturesMatchFfmpegAndCarryTheirSize) {
  const struct {
    const char* name;
    int16_t codec;
    const char* options;
    std::vector<avtest::Bytes> (*cut)(const avtest::Bytes&);
  } kCases[] = {
      {"a.h264", MEDIA_PARSER::MEDIA_TYPE_H264, "-c:v libx264 -g 12 -f h264", avtest::CutH264},
      {"a.m4v", MEDIA_PARSER::MEDIA_TYPE_MPEG4, "-c:v mpeg4 -g 12 -f m4v", avtest::CutMpeg4},
  };
  Run();
  size_t before = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir.Path(c.name);
    ASSERT_TRUE(avtest::MakeStream(path, "352x240", 25, c.options));
    const std::vector<std::string> expected = avtest::FrameMd5(path);
    ASSERT_EQ(expected.size(), 25u);
    const std::vector<avtest::Bytes> units = c.cut(avtest::ReadFile(path));
    if (before == 0) {
      // Nothing names the codec yet: dropped without an event.
      ASSERT_TRUE(m_feeder->Write(units[0], {}));
      ASSERT_TRUE(m_feeder->Write(units[1], {}));
    }
    ASSERT_TRUE(Feed(units, c.codec));
    const std::vector<mediatest::Received> got = m_sink->WaitFor(before + expected.size() - 3);
    ASSERT_GE(got.size(), before + expected.size() - 3);
    for (size_t i = before; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i - before]);
      ASSERT_EQ(got[i].meta.count(MPF_PLUGINS::kMetaDataFrameWidth), 1u);
      EXPECT_EQ(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameWidth).type, RK_BASE::RKVARTYPE_UINT);
      EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), 352u);
      EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), 240u);
      EXPECT_EQ(got[i].meta.count(MPF_PLUGINS::kMetaDataInputCodecId), 1u);
    }
    before = m_sink->WaitFor(before + expected.size(), 300).size();
  }
  const std::vector<mediatest::Event> sized = m_events->Of(DEC::FRAME_DIMENSIONS_CHANGED);
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(mediatest::AsUInt(sized[0].values.at(MPF_PLUGINS::kEventDataNewFrameWidth)), 352u);
  EXPECT_EQ(mediatest::AsUInt(sized[0].values.at(MPF_PLUGINS::kEventDataNewFrameHeight)), 240u);
  EXPECT_TRUE(m_events->Of(DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL).empty());
}

// A stream joined after its first sequence parameter set: nothing until the next one, then
// the same pictures as ffmpeg's decode from there.
TEST_F(AvDecoderStreamTest, VideoWaitsForStreamInformation) {
  const std::string path = m_dir.Path("b.h264");
  ASSERT_TRUE(
      avtest::MakeStream(path, "320x240", 20, "-c:v libx264 -g 10 -bf 0 -x264-params scenecut=0 -f h264"));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  std::vector<avtest::Bytes> units = avtest::CutH264(avtest::ReadFile(path));
  ASSERT_EQ(units.size(), 20u);
  units.erase(units.begin(), units.begin() + 3);
  Run();
  ASSERT_TRUE(Feed(units, MEDIA_PARSER::MEDIA_TYPE_H264));
  const std::vector<mediatest::Received> got = m_sink->WaitFor(10);
  ASSERT_EQ(got.size(), 10u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[10 + i]) << i;
  }
  EXPECT_TRUE(m_events->Of(DEC::FRAME_LOST_EVENT).empty());
}

// What libavcodec logs in this process while a case decodes: a patched-up picture says so.
std::vector<std::string>& CodecLines() {
  static std::vector<std::string> lines;
  return lines;
}

void KeepCodecLine(void*, int, const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  CodecLines().emplace_back(line);
}

// Units of a picture cut into four slices, one a buffer with the last of each picture marked as
// the RTSP receiver marks them: every picture comes out whole, equal to ffmpeg's, and none was
// patched up slice by slice.
TEST_F(AvDecoderStreamTest, MarkedUnitsComeOutAsWholePictures) {
  const std::string path = m_dir.Path("s.h264");
  ASSERT_TRUE(
      avtest::MakeStream(path, "352x240", 10, "-c:v libx264 -g 5 -bf 0 -x264-params slices=4 -f h264"));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  ASSERT_EQ(expected.size(), 10u);
  const avtest::Bytes bytes = avtest::ReadFile(path);
  std::vector<size_t> starts;
  std::vector<bool> last;
  size_t lastSlice = 0;
  bool open = false;  // a slice came since the last mark
  for (const zttest::Unit& u : zttest::Units(bytes)) {
    const int type = bytes[u.header] & 0x1F;
    const bool slice = type == 1 || type == 5;
    // A parameter set, or a slice at macroblock 0, begins the next picture.
    if (open && (type == 7 || (slice && (bytes[u.header + 1] & 0x80)))) {
      last[lastSlice] = true;
      open = false;
    }
    if (slice) {
      lastSlice = starts.size();
      open = true;
    }
    starts.push_back(u.begin);
    last.push_back(false);
  }
  if (open) last[lastSlice] = true;
  const std::vector<avtest::Bytes> units = zttest::Cut(bytes, starts);
  ASSERT_EQ(std::count(last.begin(), last.end(), true), 10);
  CodecLines().clear();
  av_log_set_callback(&KeepCodecLine);
  Run();
  for (size_t i = 0; i < units.size(); ++i) {
    ASSERT_TRUE(m_feeder->Write(
        units[i], {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_H264)},
                   {MPF_PLUGINS::kMetaDataH264AccessUnitEnd, mediatest::Int16(last[i])}}));
  }
  const std::vector<mediatest::Received> got = m_sink->WaitFor(10);
  av_log_set_callback(av_log_default_callback);
  ASSERT_EQ(got.size(), 10u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i]) << i;
  }
  EXPECT_TRUE(std::none_of(CodecLines().begin(), CodecLines().end(), [](const std::string& line) {
    return line.find("concealing") != std::string::npos;
  }));
}

// No stream parser claims JPEG: each picture, whole with its own tables and frame header, opens
// the gate, and every one comes out at its size.
TEST_F(AvDecoderStreamTest, JpegPicturesNeedNoStreamInformation) {
  const std::string path = m_dir.Path("j.mjpeg");
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 5, "-c:v mjpeg -pix_fmt yuvj420p -f mjpeg"));
  const std::vector<avtest::Bytes> units = avtest::CutMjpeg(avtest::ReadFile(path));
  ASSERT_EQ(units.size(), 5u);
  Run();
  ASSERT_TRUE(Feed(units, MEDIA_PARSER::MEDIA_TYPE_MJPEG));
  const std::vector<mediatest::Received> got = m_sink->WaitFor(5);
  ASSERT_EQ(got.size(), 5u);
  for (const mediatest::Received& picture : got) {
    EXPECT_EQ(picture.data.size(), 352u * 240u * 3u / 2u);
    EXPECT_EQ(mediatest::AsUInt(picture.meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), 352u);
    EXPECT_EQ(mediatest::AsUInt(picture.meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), 240u);
  }
}

// 1080p pictures decode on the worker's own 256 KiB stack and fit the default buffer size.
TEST_F(AvDecoderStreamTest, FullHdFitsTheWorkerStackAndDefaultBuffers) {
  const std::string path = m_dir.Path("hd.h264");
  ASSERT_TRUE(avtest::MakeStream(path, "1920x1080", 4, "-c:v libx264 -preset veryfast -bf 0 -f h264"));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  Run();
  ASSERT_TRUE(Feed(avtest::CutH264(avtest::ReadFile(path)), MEDIA_PARSER::MEDIA_TYPE_H264));
  const std::vector<mediatest::Received> got = m_sink->WaitFor(4);
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].data.size(), 1920u * 1080 * 3 / 2);
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i]) << i;
  }
}

// Stream information counts only within the first 256 bytes of a buffer: a video object layer
// whose start code ends on byte 256 opens the stream, one a byte further does not.
TEST_F(AvDecoderStreamTest, StreamInformationCountsWithinTheFirst256Bytes) {
  const std::string path = m_dir.Path("g.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "176x144", 3, "-c:v mpeg4 -f m4v"));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  const std::vector<avtest::Bytes> units = avtest::CutMpeg4(avtest::ReadFile(path));
  ASSERT_EQ(units.size(), 3u);
  const avtest::Bytes layer = {0, 0, 1, 0x20};
  const auto at = std::search(units[0].begin(), units[0].end(), layer.begin(), layer.end());
  ASSERT_NE(at, units[0].end());
  const size_t code = static_cast<size_t>(at - units[0].begin()) + 3;
  ASSERT_LT(code + 8, 255u);
  // User data ahead of the stream headers moves the layer's start code to `last`.
  const auto shifted = [&](size_t last) {
    avtest::Bytes padded = {0, 0, 1, 0xB2};
    padded.resize(last - code, 'u');
    std::vector<avtest::Bytes> moved = units;
    moved[0].insert(moved[0].begin(), padded.begin(), padded.end());
    return moved;
  };
  Run();
  ASSERT_TRUE(Feed(shifted(256), MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  ASSERT_TRUE(Feed(shifted(255), MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  ASSERT_EQ(m_sink->WaitFor(3).size(), 3u);
  const std::vector<mediatest::Received> got = m_sink->WaitFor(4, 300);
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i]) << i;
  }
}

// A size change in one axis only is a new size: each raises the event with both values, and
// every picture carries its own size. A buffer naming codec 0 keeps the running codec.
TEST_F(AvDecoderStreamTest, OneAxisSizeChangesRaiseTheEvent) {
  const char* const kSizes[] = {"176x144", "176x96", "128x96"};
  const uint32_t kExpected[][2] = {{176, 144}, {176, 96}, {128, 96}};
  Run();
  for (size_t n = 0; n < 3; ++n) {
    const std::string path = m_dir.Path("s" + std::to_string(n) + ".m4v");
    ASSERT_TRUE(avtest::MakeStream(path, kSizes[n], 2, "-c:v mpeg4 -f m4v"));
    const std::vector<avtest::Bytes> units = avtest::CutMpeg4(avtest::ReadFile(path));
    ASSERT_TRUE(Feed({units[0]}, MEDIA_PARSER::MEDIA_TYPE_MPEG4));
    ASSERT_TRUE(Feed({units.begin() + 1, units.end()}, 0));
  }
  const std::vector<mediatest::Received> got = m_sink->WaitFor(6);
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), kExpected[i / 2][0]);
    EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), kExpected[i / 2][1]);
    EXPECT_EQ(got[i].data.size(), kExpected[i / 2][0] * kExpected[i / 2][1] * 3 / 2);
  }
  const std::vector<mediatest::Event> sized = m_events->Of(DEC::FRAME_DIMENSIONS_CHANGED);
  ASSERT_EQ(sized.size(), 3u);
  for (size_t i = 0; i < sized.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mediatest::AsUInt(sized[i].values.at(MPF_PLUGINS::kEventDataNewFrameWidth)), kExpected[i][0]);
    EXPECT_EQ(mediatest::AsUInt(sized[i].values.at(MPF_PLUGINS::kEventDataNewFrameHeight)), kExpected[i][1]);
  }
}

// A new codec closes the gate again: MPEG-4 pictures after H.264 wait for a video object layer,
// and until then nothing is even tried (no lost frame).
TEST_F(AvDecoderStreamTest, ACodecChangeClosesTheGate) {
  const std::string h264 = m_dir.Path("k.h264"), mpeg4 = m_dir.Path("k.m4v");
  ASSERT_TRUE(avtest::MakeStream(h264, "176x144", 3, "-c:v libx264 -bf 0 -f h264"));
  ASSERT_TRUE(avtest::MakeStream(mpeg4, "176x144", 3, "-c:v mpeg4 -f m4v"));
  const std::vector<avtest::Bytes> units = avtest::CutMpeg4(avtest::ReadFile(mpeg4));
  ASSERT_EQ(units.size(), 3u);
  Run();
  ASSERT_TRUE(Feed(avtest::CutH264(avtest::ReadFile(h264)), MEDIA_PARSER::MEDIA_TYPE_H264));
  ASSERT_EQ(m_sink->WaitFor(3).size(), 3u);
  ASSERT_TRUE(Feed({units.begin() + 1, units.end()}, MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  ASSERT_TRUE(Feed(units, MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  ASSERT_EQ(m_sink->WaitFor(6).size(), 6u);
  EXPECT_EQ(m_sink->WaitFor(7, 300).size(), 6u);
  EXPECT_TRUE(m_events->Of(DEC::FRAME_LOST_EVENT).empty());
}

TEST_F(AvDecoderStreamTest, TooSmallOutputRaisesTheNeededSize) {
  const std::string path = m_dir.Path("c.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 3, "-c:v mpeg4 -f m4v"));
  SetParams([](MPF::IObjectParams* p) { p->SetUInt(MPF_PLUGINS::_PARAM_MEMORY_POOL_BUFFER_SIZE, 65536); });
  Run();
  ASSERT_TRUE(Feed(avtest::CutMpeg4(avtest::ReadFile(path)), MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  ASSERT_TRUE(m_events->WaitFor(DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL, 3));
  const mediatest::Event e = m_events->Of(DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL)[0];
  EXPECT_EQ(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataNewFrameWidth)), 352u);
  EXPECT_EQ(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataNewFrameHeight)), 240u);
  EXPECT_EQ(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataNewDecodedFrameBufSize)), 126720u);
  EXPECT_EQ(m_sink->Count(), 0u);
  EXPECT_TRUE(m_events->Of(DEC::FRAME_DIMENSIONS_CHANGED).empty());
}

// A refused picture holds back all input; once taken, every picture follows in order.
TEST_F(AvDecoderStreamTest, ARefusedPictureHoldsTheInputBack) {
  const std::string path = m_dir.Path("d.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "176x144", 6, "-c:v mpeg4 -f m4v"));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  m_sink->Refuse(true);
  Run();
  ASSERT_TRUE(Feed(avtest::CutMpeg4(avtest::ReadFile(path)), MEDIA_PARSER::MEDIA_TYPE_MPEG4));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(m_sink->Count(), 0u);
  m_sink->Refuse(false);
  const std::vector<mediatest::Received> got = m_sink->WaitFor(6);
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i]) << i;
  }
}

TEST_F(AvDecoderTest, MuLawBecomesPcmUpToTheUserData) {
  Run();
  std::vector<unsigned char> audio(200, 0x00);
  audio[1] = 0x80;
  audio[2] = 0xFF;
  ASSERT_TRUE(m_feeder->Write(
      audio, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW)},
              {MPF_PLUGINS::kMetaDataUserDataOffset, mediatest::UInt32(160)}}));
  const std::vector<mediatest::Received> got = m_sink->WaitFor(1);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].data.size(), 320u);
  const int16_t first[] = {-32124, 32124, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<int16_t>(got[0].data[2 * i] | (got[0].data[2 * i + 1] << 8)), first[i]);
  }
  EXPECT_EQ(got[0].meta.count(MPF_PLUGINS::kMetaDataFrameWidth), 0u);
  EXPECT_TRUE(m_events->Events().empty());

  // An offset at or past the end of the buffer: all of it is sound. At 0 nothing is, and the
  // buffer is a lost frame.
  const struct {
    uint32_t offset;
    size_t pcmBytes;
  } kOffsets[] = {{199, 398}, {200, 400}, {201, 400}, {1000, 400}, {0, 0}};
  size_t written = 1;
  for (const auto& c : kOffsets) {
    SCOPED_TRACE(c.offset);
    ASSERT_TRUE(m_feeder->Write(
        audio, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW)},
                {MPF_PLUGINS::kMetaDataUserDataOffset, mediatest::UInt32(c.offset)}}));
    if (c.pcmBytes == 0) continue;
    const std::vector<mediatest::Received> more = m_sink->WaitFor(++written);
    ASSERT_EQ(more.size(), written);
    EXPECT_EQ(more.back().data.size(), c.pcmBytes);
  }
  ASSERT_TRUE(m_events->WaitFor(DEC::FRAME_LOST_EVENT, 1));
  EXPECT_EQ(m_sink->Count(), written);
}

// MPEG-1 is named by the parser but never decoded: the buffer fails with -22, and later
// buffers of the same codec are dropped quietly.
TEST_F(AvDecoderTest, AnUnsupportedCodecIsRefused) {
  SdkTest::ScopedLogCapture log;
  Run();
  const std::vector<unsigned char> unit = {0, 0, 1, 0xB3, 1, 2, 3, 4};
  ASSERT_TRUE(m_feeder->Write(unit, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(6)}}));
  ASSERT_TRUE(m_feeder->Write(unit, {{MPF_PLUGINS::kMetaDataInputCodecId, mediatest::Int16(6)}}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(log->Contains("Invalid decoder codec id:  6"));
  EXPECT_EQ(m_sink->Count(), 0u);
  EXPECT_TRUE(m_events->Events().empty());
}

}  // namespace
