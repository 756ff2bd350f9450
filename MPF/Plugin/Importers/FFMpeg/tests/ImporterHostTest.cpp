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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

using Packets = std::vector<std::vector<unsigned char>>;

// The bytes of each packet of the file's first video stream, as the demuxer reads them.
Packets VideoPackets(const std::string& path) {
  Packets packets;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return packets;
  int stream = -1;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    for (unsigned i = 0; i < format->nb_streams && stream < 0; ++i) {
      if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) stream = static_cast<int>(i);
    }
  }
  AVPacket* packet = av_packet_alloc();
  while (stream >= 0 && packet != nullptr && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && packet->size > 0) {
      packets.emplace_back(packet->data, packet->data + packet->size);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  return packets;
}

// The first of `got` from `from` on that is not the file's packet in turn (the file
// looping, its first at `from`); got.size() when all are.
size_t FirstOutOfTurn(const std::vector<mediatest::Received>& got, const Packets& packets, size_t from = 0) {
  for (size_t i = from; i < got.size(); ++i) {
    if (got[i].data != packets[(i - from) % packets.size()]) return i;
  }
  return got.size();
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

// Pause keeps the position; Stop starts the file over. The worker may go round the file
// before a pause lands, so what came is held against the file's packets in turn.
TEST_F(ImporterTest, PauseContinuesAndStopStartsOver) {
  const std::string path = m_dir.Path("p.m4v");
  ASSERT_TRUE(avtest::MakeStream(path, "176x144", 200, "-c:v mpeg4 -f m4v"));
  const Packets packets = VideoPackets(path);
  ASSERT_EQ(packets.size(), 200u);
  ConnectSink();
  SetFile(path);
  m_sink->Refuse(true);
  Control(m_importer)->Run(1.0F);
  ASSERT_TRUE(m_sink->WaitForRefused(2));
  // Refused: one packet is held, nothing more is read.
  m_sink->Refuse(false);
  ASSERT_GE(m_sink->WaitFor(3).size(), 3u);
  Control(m_importer)->Pause();
  const size_t paused = m_sink->Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(m_sink->Count(), paused);
  Control(m_importer)->Run(1.0F);
  std::vector<mediatest::Received> got = m_sink->WaitFor(paused + 2);
  ASSERT_GE(got.size(), paused + 2);
  // Continued: the packets after the pause follow those before it.
  EXPECT_EQ(FirstOutOfTurn(got, packets), got.size()) << "paused after " << paused;
  Control(m_importer)->Stop();
  const size_t stopped = m_sink->Count();
  Control(m_importer)->Run(1.0F);
  got = m_sink->WaitFor(stopped + 2);
  ASSERT_GE(got.size(), stopped + 2);
  EXPECT_EQ(FirstOutOfTurn(got, packets, stopped), got.size()) << "stopped after " << stopped;
}

// A packet held for a refusing consumer belongs to the position left: after a Stop, or a
// new file, the file's own packets come from its first, without the held one.
TEST_F(ImporterTest, StartingOverDropsTheHeldPacket) {
  const std::string first = m_dir.Path("first.m4v");
  const std::string second = m_dir.Path("second.m4v");
  ASSERT_TRUE(avtest::MakeStream(first, "176x144", 30, "-c:v mpeg4 -f m4v"));
  ASSERT_TRUE(avtest::MakeStream(second, "128x96", 30, "-c:v mpeg4 -f m4v"));
  const Packets firstPackets = VideoPackets(first);
  const Packets secondPackets = VideoPackets(second);
  ASSERT_EQ(firstPackets.size(), 30u);
  ASSERT_EQ(secondPackets.size(), 30u);
  for (const bool newFile : {false, true}) {
    SCOPED_TRACE(newFile ? "new file" : "stop");
    TearDown();
    SetUp();
    ConnectSink();
    SetFile(first);
    m_sink->Refuse(true);
    Control(m_importer)->Run(1.0F);
    ASSERT_TRUE(m_sink->WaitForRefused(1));
    if (newFile) {
      SetFile(second);
    } else {
      Control(m_importer)->Stop();
    }
    m_sink->Refuse(false);
    if (!newFile) Control(m_importer)->Run(1.0F);
    const std::vector<mediatest::Received> got = m_sink->WaitFor(3);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(FirstOutOfTurn(got, newFile ? secondPackets : firstPackets), got.size());
  }
}

// A batch that ends while the file is still opening is not lost: the file it names is
// opened next. A pipe holds the opening until the batch has ended.
TEST_F(ImporterTest, ABatchEndingWhileOpeningOpensItsFile) {
  const std::string first = m_dir.Path("first.m4v");
  const std::string second = m_dir.Path("second.m4v");
  const std::string pipe = m_dir.Path("pipe.m4v");
  ASSERT_TRUE(avtest::MakeStream(first, "176x144", 10, "-c:v mpeg4 -f m4v"));
  ASSERT_TRUE(avtest::MakeStream(second, "128x96", 30, "-c:v mpeg4 -f m4v"));
  const Packets firstPackets = VideoPackets(first);
  const Packets secondPackets = VideoPackets(second);
  // The whole file fits in the pipe: the write never waits for a reader that has gone
  // on to the new file.
  const avtest::Bytes bytes = avtest::ReadFile(first);
  ASSERT_LT(bytes.size(), 65536u);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ConnectSink();
  SetFile(pipe);
  Control(m_importer)->Run(1.0F);
  // The writer's end opens only once the worker opens the reading end, past the name.
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 2000; ++tries) {
    fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(fd, 0) << "the worker never opened the pipe";
  ASSERT_EQ(fcntl(fd, F_SETFL, 0), 0);
  SetFile(second);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  ASSERT_EQ(written, bytes.size());
  // What the pipe's opening read ahead may still come first; then the new file, from its top.
  const std::vector<mediatest::Received> got = m_sink->WaitFor(firstPackets.size() + 1);
  ASSERT_GE(got.size(), firstPackets.size() + 1);
  size_t from = 0;
  while (from < got.size() && from < firstPackets.size() && got[from].data == firstPackets[from]) ++from;
  ASSERT_LT(from, firstPackets.size()) << "the pipe was played to its end";
  EXPECT_EQ(FirstOutOfTurn(got, secondPackets, from), got.size()) << from;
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
