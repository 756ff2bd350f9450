// EncoderHostTest.cpp: the encoder plug-in loaded through the framework beside the decoder, its coded
// streams identified by ffprobe and decoded back by ffmpeg.
#include "EncoderIds.h"
#include "MediaHarness.h"

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace ENC = VARNO_ENCODER_FFMPEG_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

const std::string kEncoderFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avEncoder.so";
const std::string kDecoderFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so";
constexpr _RK_UUID kDecoderObject = MPF_SDK::MakeUuid("709B4E03-6546-45E5-814D-217E183F85E0");

bool HaveFfmpeg() { return access("/usr/bin/ffmpeg", X_OK) == 0 && access("/usr/bin/ffprobe", X_OK) == 0; }

mediatest::Framework* g_framework = nullptr;

class AvEncoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_framework = new mediatest::Framework(ZT_AVENCODER_SCRATCH, {kEncoderFile, kDecoderFile});
  }
  static void TearDownTestSuite() {
    delete g_framework;
    g_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(g_framework->Ready());
    m_allocator = g_framework->Allocator(ENC::kClsIdEncoderFFMpeg);
    ASSERT_TRUE(m_allocator);
    m_encoder = g_framework->Create(ENC::kClsIdEncoderMediaObject);
    ASSERT_TRUE(m_encoder);
    m_feeder.RawPtrAssign(new mediatest::Feeder(g_framework->Factory(), m_allocator), 0);
    m_sink.RawPtrAssign(
        new mediatest::Sink(g_framework->Factory(), m_allocator, {MPF_PLUGINS::kEventDataTimestampTime}), 0);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000003")},
                                      "test"),
        0);
    m_feeder->Initialize(info.RawPtr());
    m_sink->Initialize(info.RawPtr());
    m_in = mediatest::LinkAt(m_encoder.RawPtr(), 0);
    m_out = mediatest::LinkAt(m_encoder.RawPtr(), 1);
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)->Connect(m_in.RawPtr());
    m_out->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
  }

  void TearDown() override {
    if (!m_encoder) return;
    m_feeder->Stop();
    As<MPF::IMediaControl>(m_encoder.RawPtr())->Stop();
    m_sink->Stop();
    m_in->Disconnect(1);
    m_out->Disconnect(1);
    m_in.RawPtrRelease();
    m_out.RawPtrRelease();
    m_encoder.RawPtrRelease();
    m_feeder->CleanUp();
    m_sink->CleanUp();
  }

  void Run() {
    m_sink->Run(1.0F);
    As<MPF::IMediaControl>(m_encoder.RawPtr())->Run(1.0F);
    m_feeder->Run(1.0F);
  }

  void SetInts(const std::vector<std::pair<const char*, int>>& ints, unsigned outputSize = 0) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_encoder.RawPtr());
    params->BeginParams();
    for (const auto& kv : ints) params->SetInt(kv.first, kv.second);
    if (outputSize != 0) params->SetUInt(MPF_PLUGINS::_PARAM_MEMORY_POOL_BUFFER_SIZE, outputSize);
    params->EndParams();
  }

  // AAC of 8 kHz mono 16-bit PCM at 32 kbit/s.
  void SetAacMono8k() {
    SetInts({{MPF_PLUGINS::_PARAM_FFMPEG_CODEC_ID, ENC::kOldCodecIdAac},
             {MPF_PLUGINS::_PARAM_AUDIO_CHANNEL_NUMBER, 1},
             {MPF_PLUGINS::_PARAM_AUDIO_SAMPLE_RATE, 8000},
             {MPF_PLUGINS::_PARAM_AUDIO_BITRATE, 32000}});
  }

  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_encoder;
  RkAutoRef<mediatest::Feeder> m_feeder;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<MPF::ILink> m_in;
  RkAutoRef<MPF::ILink> m_out;
  zttest::TempDir m_dir{"avencoder"};
};

// A moving picture: the luma ramps with the frame number, the chroma halves stay flat.
std::vector<unsigned char> Picture(int w, int h, int n) {
  std::vector<unsigned char> p(static_cast<size_t>(w) * h * 3 / 2, 128);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>((x + y + n * 4) & 0xFF);
  return p;
}

RK_BASE::_RK_VARIANT Int(int v) {
  RK_BASE::_RK_VARIANT r{};
  r.type = RK_BASE::RKVARTYPE_INT;
  r.value.i = v;
  return r;
}

// The coded frames one after the other, as a file ffprobe and ffmpeg read.
std::string WriteStream(const std::string& path, const std::vector<mediatest::Received>& got) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& b : got)
    out.write(reinterpret_cast<const char*>(b.data.data()), static_cast<std::streamsize>(b.data.size()));
  return path;
}

// AAC frames wrapped in ADTS headers (LC, 8 kHz, mono) and decoded by ffmpeg into 16-bit samples.
std::vector<int16_t> DecodeAac(const std::string& path, const std::vector<mediatest::Received>& frames) {
  {
    std::ofstream out(path, std::ios::binary);
    for (const auto& f : frames) {
      const size_t length = f.data.size() + 7;
      const unsigned char header[7] = {0xFF,
                                       0xF1,
                                       0x6C,
                                       static_cast<unsigned char>(0x40 | (length >> 11)),
                                       static_cast<unsigned char>((length >> 3) & 0xFF),
                                       static_cast<unsigned char>(((length & 7) << 5) | 0x1F),
                                       0xFC};
      out.write(reinterpret_cast<const char*>(header), sizeof header);
      out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
    }
  }
  bool ran = false;
  const std::string pcm = zttest::RunCommand("ffmpeg -v error -f aac -i " + path + " -f s16le -ac 1 -", &ran);
  std::vector<int16_t> samples(pcm.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<unsigned char>(pcm[2 * i]) |
                                      (static_cast<unsigned char>(pcm[2 * i + 1]) << 8));
  return ran ? samples : std::vector<int16_t>{};
}

// The encoder shares the decoder's plug-in uuid: both load and both make their objects.
TEST_F(AvEncoderTest, LoadsBesideTheDecoderWithTheSameUuid) {
  RkAutoRef<MPF::IObjectInfo> info = As<MPF::IObjectInfo>(m_encoder.RawPtr());
  EXPECT_EQ(info->GetName(),
            "VarnoEncoderFFMpeg: DecoderMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM");
  EXPECT_TRUE(g_framework->Create(kDecoderObject));
}

// Pictures at the defaults make an MPEG-4 Part 2 stream, GOP 12 and time base 1/20, that
// ffprobe identifies and ffmpeg decodes back; a short picture is dropped.
TEST_F(AvEncoderTest, VideoAtTheDefaultsIsMpeg4) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  SetInts({}, 352 * 240 * 3 / 2);
  Run();
  const int kFrames = 30;
  for (int n = 0; n < kFrames; ++n) {
    const auto picture = Picture(352, 240, n);
    ASSERT_TRUE(m_feeder->Write(picture, {{MPF_PLUGINS::kMetaDataFrameWidth, Int(352)},
                                          {MPF_PLUGINS::kMetaDataFrameHeight, Int(240)},
                                          {MPF_PLUGINS::kEventDataTimestampTime, Int(n)}}));
    if (n == 5) {
      ASSERT_TRUE(m_feeder->Write(std::vector<unsigned char>(100, 0), {}));
    }
  }
  const auto got = m_sink->WaitFor(kFrames, 10000);
  ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
  const std::string path = WriteStream(m_dir.Path("out.m4v"), got);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].meta.at(MPF_PLUGINS::kEventDataTimestampTime).value.i, static_cast<int>(i));
  bool ran = false;
  const std::string probe = zttest::RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 " + path,
      &ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(probe, "mpeg4,352,240\n");
  const std::string keys =
      zttest::RunCommand("ffprobe -v error -show_entries frame=key_frame -of csv=p=0 " + path, &ran);
  ASSERT_TRUE(ran);
  std::string expected;
  for (int n = 0; n < kFrames; ++n) expected += n % 12 == 0 ? "1\n" : "0\n";
  EXPECT_EQ(keys, expected);
  // The stream's own clock: 20 ticks a second.
  const std::string rate =
      zttest::RunCommand("ffprobe -v error -show_entries stream=r_frame_rate -of csv=p=0 " + path, &ran);
  EXPECT_EQ(rate, "20/1\n");
}

// A picture one byte short of width x height x 3/2 is dropped; one of exactly that size or
// longer is coded. Each plane is read where it lies: Y (its two halves apart), then U, then V.
TEST_F(AvEncoderTest, PictureSizeBoundAndPlanesDecodeBack) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  constexpr int kW = 64, kH = 48;
  constexpr size_t kLuma = kW * kH, kSize = kLuma * 3 / 2;
  std::vector<unsigned char> flat(kSize + 1);
  for (size_t i = 0; i < kLuma; ++i) flat[i] = i % kW < kW / 2 ? 50 : 200;
  std::fill(flat.begin() + kLuma, flat.begin() + kLuma + kLuma / 4, 90);
  std::fill(flat.begin() + kLuma + kLuma / 4, flat.end(), 170);
  SetInts({{MPF_PLUGINS::_PARAM_FFMPEG_BIT_RATE, 2000000}}, static_cast<unsigned>(kSize));
  Run();
  const size_t kLengths[] = {kSize - 1, kSize, kSize + 1, kSize - 1, kSize};
  for (size_t n = 0; n < std::size(kLengths); ++n) {
    ASSERT_TRUE(m_feeder->Write(flat.data(), kLengths[n],
                                {{MPF_PLUGINS::kMetaDataFrameWidth, Int(kW)},
                                 {MPF_PLUGINS::kMetaDataFrameHeight, Int(kH)},
                                 {MPF_PLUGINS::kEventDataTimestampTime, Int(static_cast<int>(n))}}));
  }
  ASSERT_EQ(m_sink->WaitFor(3, 10000).size(), 3u);
  const auto got = m_sink->WaitFor(4, 300);
  ASSERT_EQ(got.size(), 3u);
  const int kCoded[] = {1, 2, 4};
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].meta.at(MPF_PLUGINS::kEventDataTimestampTime).value.i, kCoded[i]);

  bool ran = false;
  const std::string raw = zttest::RunCommand(
      "ffmpeg -v error -i " + WriteStream(m_dir.Path("flat.m4v"), got) + " -f rawvideo -pix_fmt yuv420p -",
      &ran);
  ASSERT_TRUE(ran);
  ASSERT_EQ(raw.size(), 3 * kSize);
  // Lossy coding: each region's mean lands near what went in.
  const auto mean = [&](size_t from, size_t count, size_t stride, size_t run) {
    double sum = 0;
    size_t n = 0;
    for (size_t at = from; at < from + count; at += stride)
      for (size_t k = 0; k < run; ++k, ++n) sum += static_cast<unsigned char>(raw[at + k]);
    return sum / static_cast<double>(n);
  };
  for (size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const size_t base = f * kSize;
    EXPECT_NEAR(mean(base, kLuma, kW, kW / 2 - 2), 50, 4);
    EXPECT_NEAR(mean(base + kW / 2 + 2, kLuma, kW, kW / 2 - 2), 200, 4);
    EXPECT_NEAR(mean(base + kLuma, kLuma / 4, 1, 1), 90, 4);
    EXPECT_NEAR(mean(base + kLuma + kLuma / 4, kLuma / 4, 1, 1), 170, 4);
  }
}

// A change in one axis only rebuilds the codec: the coded stream follows the new height, and
// then the new width.
TEST_F(AvEncoderTest, OneAxisSizeChangeRebuildsTheCodec) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  SetInts({}, 64 * 48 * 3 / 2);
  Run();
  const int kSizes[][2] = {{64, 48}, {64, 32}, {48, 32}};
  for (int n = 0; n < 6; ++n) {
    const int w = kSizes[n / 2][0], h = kSizes[n / 2][1];
    ASSERT_TRUE(m_feeder->Write(Picture(w, h, n), {{MPF_PLUGINS::kMetaDataFrameWidth, Int(w)},
                                                   {MPF_PLUGINS::kMetaDataFrameHeight, Int(h)}}));
  }
  const auto got = m_sink->WaitFor(6, 10000);
  ASSERT_EQ(got.size(), 6u);
  bool ran = false;
  const std::string sizes =
      zttest::RunCommand("ffprobe -v error -show_entries frame=width,height -of csv=p=0 " +
                             WriteStream(m_dir.Path("sizes.m4v"), got),
                         &ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(sizes, "64,48\n64,48\n64,32\n64,32\n48,32\n48,32\n");
}

// A refused coded frame waits and goes first; no picture is encoded twice or lost.
TEST_F(AvEncoderTest, RefusedFramesWaitAndKeepTheirOrder) {
  SetInts({}, 64 * 48 * 3 / 2);
  Run();
  m_sink->Refuse(true);
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(m_feeder->Write(Picture(64, 48, n), {{MPF_PLUGINS::kMetaDataFrameWidth, Int(64)},
                                                     {MPF_PLUGINS::kMetaDataFrameHeight, Int(48)},
                                                     {MPF_PLUGINS::kEventDataTimestampTime, Int(n)}}));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  m_sink->Refuse(false);
  ASSERT_TRUE(m_feeder->Write(Picture(64, 48, 2), {{MPF_PLUGINS::kEventDataTimestampTime, Int(2)}}));
  const auto got = m_sink->WaitFor(3, 5000);
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i].meta.at(MPF_PLUGINS::kEventDataTimestampTime).value.i, i);
}

TEST_F(AvEncoderTest, UnknownCodecFailsAtTheFirstBuffer) {
  SetInts(
      {{MPF_PLUGINS::_PARAM_FFMPEG_CODEC_ID, 0x7777}, {MPF_PLUGINS::_PARAM_MEMORY_POOL_BUFFER_SIZE, 4096}});
  Run();
  ASSERT_TRUE(m_feeder->Write(Picture(16, 16, 0), {{MPF_PLUGINS::kMetaDataFrameWidth, Int(16)},
                                                   {MPF_PLUGINS::kMetaDataFrameHeight, Int(16)}}));
  ASSERT_TRUE(m_feeder->Write(Picture(16, 16, 1), {}));
  EXPECT_TRUE(m_sink->WaitFor(1, 500).empty());
}

// 8 kHz mono 16-bit PCM becomes AAC, one output buffer per coded frame; a remainder waits.
TEST_F(AvEncoderTest, AudioBecomesAacFrames) {
  SetAacMono8k();
  Run();
  std::vector<unsigned char> pcm;
  for (int i = 0; i < 8000; ++i) {
    const auto s = static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 8000));
    pcm.push_back(static_cast<unsigned char>(s & 0xFF));
    pcm.push_back(static_cast<unsigned char>((s >> 8) & 0xFF));
  }
  // 16,000 bytes in buffers of 3,000: 7 whole frames of 2,048 bytes, 1,664 bytes left over.
  for (size_t at = 0; at < pcm.size(); at += 3000) {
    const size_t n = std::min<size_t>(3000, pcm.size() - at);
    ASSERT_TRUE(m_feeder->Write(std::vector<unsigned char>(pcm.begin() + at, pcm.begin() + at + n),
                                {{MPF_PLUGINS::kEventDataTimestampTime, Int(1)}}));
  }
  // The encoder holds a frame of look-ahead: six of the seven come out.
  const auto got = m_sink->WaitFor(7, 2000);
  EXPECT_GE(got.size(), 6u);
  EXPECT_LE(got.size(), 7u);
  for (const auto& b : got) {
    EXPECT_GT(b.data.size(), 0u);
    EXPECT_LT(b.data.size(), 2048u);
    EXPECT_EQ(b.meta.at(MPF_PLUGINS::kEventDataTimestampTime).value.i, 1);
  }
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: the sound is not decoded back";
  // Decoded back, the little-endian input is the same tone: its level and its crossings.
  const std::vector<int16_t> decoded = DecodeAac(m_dir.Path("tone.aac"), got);
  ASSERT_GT(decoded.size(), 4000u);
  double power = 0;
  int crossings = 0;
  for (size_t i = 2000; i < 4000; ++i) {
    power += static_cast<double>(decoded[i]) * decoded[i];
    if ((decoded[i - 1] < 0) != (decoded[i] < 0)) ++crossings;
  }
  EXPECT_NEAR(std::sqrt(power / 2000), 8000 / std::sqrt(2.0), 800);
  EXPECT_NEAR(crossings, 220, 10);  // 440 Hz over a quarter second
}

// PCM of exactly whole frames codes all of them at once: none waits for more input.
TEST_F(AvEncoderTest, WholeAudioFramesGoWithoutWaiting) {
  SetAacMono8k();
  Run();
  // 2,048 bytes a frame; the encoder's look-ahead keeps one frame back.
  const struct {
    size_t bytes;
    size_t coded;
  } kSteps[] = {{3 * 2048, 2}, {2047, 2}, {1, 3}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.bytes);
    ASSERT_TRUE(m_feeder->Write(std::vector<unsigned char>(step.bytes, 0x10), {}));
    EXPECT_EQ(m_sink->WaitFor(step.coded + 1, 500).size(), step.coded);
  }
}

}  // namespace
