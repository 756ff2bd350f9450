// ImporterHostTest.cpp: the importer loaded through the framework, reading files that ffmpeg makes at test
// time; through the decoder its pictures match ffmpeg's own decode.
#include "DecoderIds.h"
#include "ImporterIds.h"

#include "EsParser/MediaTypes.h"
#include "MediaHarness.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"
#include "SdkTestSupport.h"
#include "TestStreams.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <sstream>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

namespace IMP = VARNO_MPF_PLUGIN_IMPORTER_FFMPEG;
namespace DEC = VARNO_DECODER_FFMPEG_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

const std::string kImporterFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avImporter.so";
const std::string kDecoderFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avDecoder.so";

std::vector<size_t> VideoPacketSizes(const std::string& path) {
  bool ok = false;
  const std::string out = zttest::RunCommand(
      "ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 '" + path + "'", &ok);
  std::vector<size_t> sizes;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) sizes.push_back(std::stoul(line));
  }
  return sizes;
}

class ImporterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // libavformat stays loaded after the importer is unloaded, so that what its own
    // libraries allocate when they load is still reachable when the leak check looks.
    s_formatVersion = avformat_version();
    s_framework = new mediatest::Framework(ZT_AVIMPORTER_SCRATCH, {kImporterFile, kDecoderFile});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    if (!avtest::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed: no test files";
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(IMP::kClsIdImporterFFMpeg);
    ASSERT_TRUE(m_allocator);
    m_importer = s_framework->Create(IMP::kClsIdImporterMediaObject);
    ASSERT_TRUE(m_importer);
    m_sink.RawPtrAssign(
        new mediatest::Sink(s_framework->Factory(), m_allocator, {MPF_PLUGINS::kMetaDataFrameWidth}), 0);
    m_sink->Run(1.0F);
    m_events.RawPtrAssign(new mediatest::EventRecorder({}), 0);
    As<MPF::IMediaEvent>(m_importer.RawPtr())
        ->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(IMP::FRAME_LOST_EVENT), nullptr);
  }
  void TearDown() override {
    if (!m_importer) return;
    try {
      Control(m_importer)->Stop();
    } catch (const RK_BASE::RkException&) {
      // A source whose output is not connected stops, then says so.
    }
    if (m_decoder) Control(m_decoder)->Stop();
    for (IRkUnknown* object : {m_importer.RawPtr(), m_decoder.RawPtr()}) {
      if (object == nullptr) continue;
      RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
      RkAutoRef<MPF::ICollection<IRkUnknown>> links(media->GetLinks(), 0);
      for (int i = 0; i < links->Count(); ++i) {
        RkAutoRef<MPF::ILink> link = mediatest::LinkAt(object, static_cast<unsigned>(i));
        if (link->IsConnected()) link->Disconnect(1);
      }
    }
    if (m_stamp) {
      RkAutoRef<MPF::ILink> link = mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_stamp.RawPtr()), 1);
      if (link->IsConnected()) link->Disconnect(1);
      m_stamp->CleanUp();
    }
    m_importer.RawPtrRelease();
    m_decoder.RawPtrRelease();
    m_sink->CleanUp();
  }
  static RkAutoRef<MPF::IMediaControl> Control(const RkAutoRef<IRkUnknown>& object) {
    return As<MPF::IMediaControl>(object.RawPtr());
  }
  void SetFile(const std::string& path) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(m_importer.RawPtr());
    params->BeginParams();
    params->SetString(MPF_PLUGINS::kSourceFile, path, 0);
    params->EndParams();
  }
  // importer -> sink
  void ConnectSink() {
    mediatest::LinkAt(m_importer.RawPtr(), 0)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
  }
  // importer -> codec stamp -> decoder -> sink
  void ConnectDecoder(int16_t codec) {
    m_decoder = s_framework->Create(DEC::kClsIdDecoderMediaObject);
    m_stamp.RawPtrAssign(new mediatest::CodecStamp(s_framework->Factory(), m_allocator, codec), 0);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM,
                                       MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000002")},
                                      "stamp"),
        0);
    m_stamp->Initialize(info.RawPtr());
    IRkUnknown* stamp = static_cast<MPF::IMediaObject*>(m_stamp.RawPtr());
    mediatest::LinkAt(m_importer.RawPtr(), 0)->Connect(mediatest::LinkAt(stamp, 0).RawPtr());
    mediatest::LinkAt(stamp, 1)->Connect(mediatest::LinkAt(m_decoder.RawPtr(), 0).RawPtr());
    mediatest::LinkAt(m_decoder.RawPtr(), 1)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sink.RawPtr()), 0).RawPtr());
    m_stamp->Run(1.0F);
    Control(m_decoder)->Run(1.0F);
  }

  static mediatest::Framework* s_framework;
  static unsigned s_formatVersion;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_importer;
  RkAutoRef<IRkUnknown> m_decoder;
  RkAutoRef<mediatest::CodecStamp> m_stamp;
  RkAutoRef<mediatest::Sink> m_sink;
  RkAutoRef<mediatest::EventRecorder> m_events;
  zttest::TempDir m_dir{"avimporter"};
};

mediatest::Framework* ImporterTest::s_framework = nullptr;
unsigned ImporterTest::s_formatVersion = 0;

// H.264 Annex B and MPEG-4 Part 2 files play through the decoder: every picture equals
// ffmpeg's decode of the same file, and the file loops.
class ImporterDecoderTest : public ImporterTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, int, const char*>> {
};

TEST_P(ImporterDecoderTest, FilesPlayThroughTheDecoderPictureForPicture) {
  const std::string path = m_dir.Path(std::get<0>(GetParam()));
  ASSERT_TRUE(avtest::MakeStream(path, "352x240", 20, std::get<2>(GetParam())));
  const std::vector<std::string> expected = avtest::FrameMd5(path);
  ASSERT_EQ(expected.size(), 20u);
  ConnectDecoder(static_cast<int16_t>(std::get<1>(GetParam())));
  SetFile(path);
  Control(m_importer)->Run(1.0F);
  const std::vector<mediatest::Received> got = m_sink->WaitFor(25);
  ASSERT_GE(got.size(), 25u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(avtest::Md5(got[i].data.data(), got[i].data.size()), expected[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ImporterDecoderTest,
    ::testing::Values(std::make_tuple("a.h264", MEDIA_PARSER::MEDIA_TYPE_H264, "-c:v libx264 -g 12 -f h264"),
                      std::make_tuple("a.m4v", MEDIA_PARSER::MEDIA_TYPE_MPEG4, "-c:v mpeg4 -g 12 -f m4v")));

// Only the video stream's packets, also when the first stream is audio; at the end the
// file starts over.
TEST_F(ImporterTest, WritesTheVideoPacketsAndLoops) {
  const std::string path = m_dir.Path("av.mkv");
  bool ok = false;
  zttest::RunCommand(
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.4 "
      "-f lavfi -i testsrc2=size=176x144:rate=25:duration=0.4 -map 0:a -map 1:v -c:a pcm_mulaw "
      "-c:v mpeg4 '" +
          path + "'",
      &ok);
  ASSERT_TRUE(ok);
  const std::vector<size_t> sizes = VideoPacketSizes(path);
  ASSERT_GE(sizes.size(), 5u);
  ConnectSink();
  SetFile(path);
  Control(m_importer)->Run(1.0F);
  const std::vector<mediatest::Received> got = m_sink->WaitFor(2 * sizes.size() + 1);
  ASSERT_GE(got.size(), 2 * sizes.size() + 1);
  for (size_t i = 0; i < 2 * sizes.size(); ++i) EXPECT_EQ(got[i].data.size(), sizes[i % sizes.size()]) << i;
  EXPECT_EQ(got[sizes.size()].data, got[0].data);
  EXPECT_TRUE(m_events->Events().empty());
}

// Pause keeps the position; Stop starts the file over.
TEST_F(ImporterTest, PauseContinuesAndStopStartsOver) {
  const std::string path = m_dir.Path("p.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "176x144", 200, "-c:v mpeg4 -f m4v"));
  ConnectSink();
  SetFile(path);
  m_sink->Refuse(true);
  Control(m_importer)->Run(1.0F);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Refused: one packet is held, nothing more is read.
  m_sink->Refuse(false);
  ASSERT_GE(m_sink->WaitFor(3).size(), 3u);
  Control(m_importer)->Pause();
  const size_t paused = m_sink->Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(m_sink->Count(), paused);
  Control(m_importer)->Run(1.0F);
  std::vector<mediatest::Received> got = m_sink->WaitFor(paused + 1);
  ASSERT_GT(got.size(), paused);
  // Continued: the next packet is not the first again (a 200-picture file is far from its end).
  EXPECT_NE(got[paused].data, got[0].data);
  Control(m_importer)->Stop();
  const size_t stopped = m_sink->Count();
  Control(m_importer)->Run(1.0F);
  got = m_sink->WaitFor(stopped + 1);
  ASSERT_GT(got.size(), stopped);
  EXPECT_EQ(got[stopped].data, got[0].data);
}

// Nothing to play: -39 and event 0xC0000 on each attempt, one attempt per 100 ms slice.
// A URL is not opened: only local files are.
TEST_F(ImporterTest, UnplayableSourcesRetryOncePerSlice) {
  const std::string audio = m_dir.Path("a.wav");
  bool ok = false;
  zttest::RunCommand(
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i sine=duration=1 '" + audio + "'", &ok);
  ASSERT_TRUE(ok);
  for (const std::string& source :
       {audio, m_dir.Path("missing.h264"), std::string("http://127.0.0.1:9/a.h264")}) {
    SCOPED_TRACE(source);
    TearDown();
    SetUp();
    SdkTest::ScopedLogCapture log;
    ConnectSink();
    SetFile(source);
    Control(m_importer)->Run(1.0F);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    Control(m_importer)->Stop();
    const size_t attempts = m_events->Of(IMP::FRAME_LOST_EVENT).size();
    EXPECT_GE(attempts, 2u);
    EXPECT_LE(attempts, 7u);
    EXPECT_TRUE(log->Contains("Failed to Initialize Importer"));
    EXPECT_EQ(m_sink->Count(), 0u);
  }
}

}  // namespace
