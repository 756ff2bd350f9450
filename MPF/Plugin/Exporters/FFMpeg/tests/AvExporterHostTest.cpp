// AvExporterHostTest.cpp: the FFmpeg exporter loaded through the framework: its identity, the three
// containers read back by ffprobe, the time base from the frame rate, the queues before the
// container is ready, and set-up failures.
#include "AvExporterIds.h"
#include "ExportFixtures.h"

#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFErrors.h"
#include "RkFoundation/RkException.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace AV = VARNO_EXPORTER_FFMPEG_PLUGIN;
using exporttest::Bytes;
using exporttest::ExporterRig;
using exporttest::Meta;
using exporttest::Stamp;
using exporttest::TimeText;

namespace {

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/avExporter.so";

mediatest::Framework* g_framework = nullptr;

// The stream facts a receiver stamps on video: size, rate and bit rate.
Meta VideoMeta(int64_t ms, double rate = 25.0, bool withSize = true) {
  Meta meta = Stamp(ms);
  if (withSize) {
    meta["stream_info_frame_width"] = mediatest::UInt32(352);
    meta["stream_info_frame_height"] = mediatest::UInt32(240);
  }
  if (rate > 0) meta["quartz_frame_rate"] = exporttest::Double(rate);
  meta["stream_info_bit_rate"] = mediatest::UInt32(400000);
  return meta;
}

std::string Probe(const std::string& args, const std::string& file) {
  return exporttest::Run("ffprobe -v error " + args + " -of default=noprint_wrappers=1 " + file + " 2>&1");
}

class AvExporterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_framework = new mediatest::Framework(ZT_AVEXPORTER_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete g_framework;
    g_framework = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(g_framework->Ready());
    if (!exporttest::HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  }

  // MPEG-4 video of the fixture, with a mu-law track when `audio`, ending at two seconds.
  void SetClip(ExporterRig& rig, const std::string& file, bool audio, int endSecond = 2) {
    std::map<std::string, std::string> texts = {{"file_name", file}};
    if (endSecond > 0) texts["video_end_time"] = texts["audio_end_time"] = TimeText(endSecond);
    rig.Set(texts, {{"ffmpeg_codec_id", 13},
                    {"has_audio", audio ? 1 : 0},
                    {"audio_codec_id", audio ? 0x10006 : 0},
                    {"audio_sample_rate", 8000},
                    {"audio_channel_number", 1},
                    {"audio_bit_rate", 64000}});
  }

  // Video frames [first, last) at 40 ms and two audio frames of 160 bytes each, each audio
  // frame followed by a metadata block that must not reach the container.
  void Feed(ExporterRig& rig, const exporttest::Streams& s, size_t first, size_t last, bool audio,
            double rate = 25.0) {
    static const unsigned char kBlock[] = {0x00, 0x00, 0x01, 0xB2, 0xAA, 0xBB, 0xCC, 0xDD};
    for (size_t i = first; i < last; ++i) {
      ASSERT_EQ(rig.video->Write(s.mpeg4[i], VideoMeta(static_cast<int64_t>(i) * 40, rate)), 1);
      if (!audio) continue;
      for (size_t k = 2 * i; k < 2 * i + 2; ++k) {
        const size_t at = (k * 160) % (s.mulaw.size() - 160);
        Bytes frame(s.mulaw.begin() + static_cast<long>(at), s.mulaw.begin() + static_cast<long>(at) + 160);
        frame.insert(frame.end(), kBlock, kBlock + sizeof kBlock);
        ASSERT_EQ(rig.audio->Write(frame, Stamp(static_cast<int64_t>(k) * 20)), 1);
      }
    }
  }

  zttest::TempDir m_dir{"avexporter"};
};

TEST_F(AvExporterTest, PluginIdentityAndObject) {
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(
      static_cast<PluginHostTest::ScratchFramework*>(g_framework)->Framework()->GetPlugins(nullptr), 0);
  ASSERT_EQ(plugins->Count(), 1);
  RkAutoRef<RK_BASE::IRkUnknown> item(plugins->Item(0), 0);
  RkAutoRef<MPF::IPlugin> plugin = mediatest::As<MPF::IPlugin>(item.RawPtr());
  EXPECT_EQ(plugin->GetName(), "Varno FFMpeg Exporter Plugin");
  EXPECT_TRUE(mediatest::Same(plugin->GetUuid(), AV::kClsIdPlugin));
  auto* base = static_cast<MPF_SDK::BasePlugin*>(plugin.RawPtr());
  ASSERT_EQ(base->GetObjectInfoCount(), 1);
  RkAutoRef<MPF::IObjectInfo> info(base->GetObjectInfoByIndex(0), 0);
  EXPECT_EQ(info->GetType().Subclass, MPF::OBJSUBCLS_OUTPUT_TARGET);
  EXPECT_TRUE(mediatest::Same(info->GetType().ClassId, AV::kClsIdMediaObject));
  EXPECT_EQ(info->GetName(),
            "VarnoExporterFFMpeg: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET");
  EXPECT_EQ(base->CreateObject(AV::kClsIdPlugin), nullptr);
  try {
    base->GetDeviceByIndex(0);
    ADD_FAILURE() << "a device";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_NOT_IMPLEMENTED);
  }
  RkAutoRef<RK_BASE::IRkUnknown> object = g_framework->Create(AV::kClsIdMediaObject);
  ASSERT_TRUE(object);
  ASSERT_TRUE(mediatest::LinkAt(object.RawPtr(), 0) && mediatest::LinkAt(object.RawPtr(), 1));
  RkAutoRef<MPF::IObjectParams> params = mediatest::As<MPF::IObjectParams>(object.RawPtr());
  params->BeginParams();
  params->SetUInt("input_queue_size", 50);
  EXPECT_THROW(params->SetString("video_format", "Mpeg-4", 0), RK_BASE::RkException);
  params->EndParams();
}

struct ContainerCase {
  const char* name;
  bool audio;
  const char* formatName;
};

// Each container by its file name: the codec, size and frame count ffprobe reads, the audio
// packets cut before their metadata block, and a decode without an error.
TEST_F(AvExporterTest, ContainersReadBack) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  const ContainerCase cases[] = {{"out.avi", true, "avi"},
                                 {"out.mp4", false, "mov,mp4,m4a,3gp,3g2,mj2"},
                                 {"out.3gp", false, "mov,mp4,m4a,3gp,3g2,mj2"},
                                 {"out.unknownext", false, "mov,mp4,m4a,3gp,3g2,mj2"}};
  for (const ContainerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = m_dir.Path() + "/" + c.name;
    {
      ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
      ASSERT_TRUE(rig.Ready());
      SetClip(rig, file, c.audio);
      rig.Run();
      Feed(rig, s, 0, 60, c.audio);
      ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
      EXPECT_EQ(rig.Count(MPF::EVT_ID_COMPLETE), 1U);
      rig.Stop();
      EXPECT_EQ(rig.Count(MPF::EVT_ID_EXPORT_WRITE_FAILED), 0U);
      EXPECT_EQ(rig.Count(MPF::EVT_ID_EXPORT_TIME_STAMP), 50U);
    }
    const std::string video = Probe(
        "-count_frames -select_streams v -show_entries stream=codec_name,width,height,nb_read_frames", file);
    EXPECT_EQ(video, "codec_name=mpeg4\nwidth=352\nheight=240\nnb_read_frames=50\n");
    EXPECT_NE(Probe("-show_entries format=format_name", file).find(c.formatName), std::string::npos);
    EXPECT_EQ(exporttest::Run("ffmpeg -v error -nostdin -i " + file + " -f null - 2>&1"), "");
    if (!c.audio) continue;
    EXPECT_EQ(Probe("-select_streams a -show_entries stream=codec_name,sample_rate,channels", file),
              "codec_name=pcm_mulaw\nsample_rate=8000\nchannels=1\n");
    const std::string sizes = Probe("-select_streams a -show_entries packet=size", file);
    EXPECT_EQ(sizes.find("size=168"), std::string::npos) << "a metadata block was written";
    EXPECT_NE(sizes.find("size=160"), std::string::npos) << sizes;
  }
  // MP4 has its sync samples: the key frames ffprobe reads as such.
  EXPECT_EQ(
      Probe("-select_streams v -skip_frame nokey -show_entries frame=key_frame", m_dir.Path() + "/out.mp4"),
      "key_frame=1\nkey_frame=1\n");
}

// H.264 into MP4: the parameter sets of the first key frame become the stream's header, and
// the byte-stream frames are read back as the coded pictures they are.
TEST_F(AvExporterTest, H264IntoMp4) {
  exporttest::Streams s(m_dir.Path(), true);
  if (s.h264.empty()) GTEST_SKIP() << "no H.264 encoder";
  ASSERT_TRUE(s.ok);
  const std::string file = m_dir.Path() + "/h264.mp4";
  {
    ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    SetClip(rig, file, false, 1);
    rig.Set({}, {{"ffmpeg_codec_id", 28}});
    rig.Run();
    for (size_t i = 0; i < s.h264.size(); ++i) {
      Meta meta = VideoMeta(static_cast<int64_t>(i) * 40);
      meta["stream_info_frame_width"] = mediatest::UInt32(320);
      ASSERT_EQ(rig.video->Write(s.h264[i], meta), 1);
    }
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
    rig.Stop();
  }
  EXPECT_EQ(
      Probe("-count_frames -select_streams v -show_entries stream=codec_name,width,height,nb_read_frames",
            file),
      "codec_name=h264\nwidth=320\nheight=240\nnb_read_frames=25\n");
  EXPECT_EQ(exporttest::Run("ffmpeg -v error -nostdin -i " + file + " -f null - 2>&1"), "");
}

// The time base from "quartz_frame_rate": rounded to the nearest whole rate, and below one
// frame a second the numerator grows instead.
TEST_F(AvExporterTest, FrameRateGivesTimeBase) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  const std::pair<double, const char*> cases[] = {{25.0, "1/25"}, {29.97, "1/30"}, {0.2, "1/1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string file = m_dir.Path() + "/rate.avi";
    {
      ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
      ASSERT_TRUE(rig.Ready());
      SetClip(rig, file, false, 0);
      rig.Set({}, {{"finalize", 1}});
      rig.Run();
      Feed(rig, s, 0, 10, false, c.first);
      ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_EXPORT_TIME_STAMP, 10));
      rig.Stop();
    }
    EXPECT_EQ(Probe("-select_streams v -show_entries stream=time_base", file),
              std::string("time_base=") + c.second + "\n");
  }
}

// A stream that never gives its size: the queue keeps only its newest buffers; once the size
// comes, those and the rest are written. One that never gives it leaves no file.
TEST_F(AvExporterTest, QueueBeforeReadyIsBounded) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  const std::string file = m_dir.Path() + "/late.avi";
  {
    ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    SetClip(rig, file, false, 0);
    rig.Set({}, {{"max_queued_buffers", 5}});
    rig.Run();
    for (size_t i = 10; i < 30; ++i)
      ASSERT_EQ(rig.video->Write(s.mpeg4[i], VideoMeta(static_cast<int64_t>(i) * 40, 25.0, false)), 1);
    EXPECT_EQ(access(file.c_str(), F_OK), -1);
    // Frames 25..29 are kept, the I frame first; 30..39 come with their size.
    for (size_t i = 30; i < 40; ++i)
      ASSERT_EQ(rig.video->Write(s.mpeg4[i], VideoMeta(static_cast<int64_t>(i) * 40)), 1);
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_EXPORT_TIME_STAMP, 15));
    rig.Set({}, {{"finalize", 1}});
    rig.Stop();
  }
  EXPECT_EQ(Probe("-count_frames -select_streams v -show_entries stream=nb_read_frames", file),
            "nb_read_frames=15\n");

  const std::string never = m_dir.Path() + "/never.avi";
  {
    ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    SetClip(rig, never, false, 0);
    rig.Set({}, {{"max_queued_buffers", 5}, {"finalize", 1}});
    rig.Run();
    for (size_t i = 0; i < 20; ++i)
      ASSERT_EQ(rig.video->Write(s.mpeg4[i], VideoMeta(static_cast<int64_t>(i) * 40, 0.0)), 1);
    rig.Stop();
  }
  EXPECT_EQ(access(never.c_str(), F_OK), -1);
}

// Audio ending first: its completion follows every later buffer, audio or video, until the
// video ends, and none after.
TEST_F(AvExporterTest, AudioEndingFirst) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  SetClip(rig, m_dir.Path() + "/a.avi", true);
  rig.Set({{"audio_end_time", TimeText(1)}});
  rig.Run();
  // Audio 0..59: frame 50 (1.000 s) ends it, 50..59 each raise the event.
  for (size_t k = 0; k < 60; ++k)
    ASSERT_EQ(rig.audio->Write(s.mulaw.data() + k * 160, 160, Stamp(static_cast<int64_t>(k) * 20)), 1);
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_AUDIO_COMPLETE, 10));
  // Video 0..59: 0..50 raise it, frame 50 (2.000 s) ends the clip.
  for (size_t i = 0; i < 60; ++i)
    ASSERT_EQ(rig.video->Write(s.mpeg4[i], VideoMeta(static_cast<int64_t>(i) * 40)), 1);
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  rig.Stop();
  EXPECT_EQ(rig.Count(MPF::EVT_ID_AUDIO_COMPLETE), 10U + 51U);
  EXPECT_EQ(rig.Count(MPF::EVT_ID_COMPLETE), 1U);
  const std::vector<mediatest::Event> events = rig.events->Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().code, MPF::MakeEventCode(MPF::EVT_ID_COMPLETE));
}

// A stop before the end with the finalising flag: the container is closed readable and the
// export reported partial. Set-up failures (no directory, a codec number the exporter does
// not write) leave no file and no crash.
TEST_F(AvExporterTest, StopBeforeEndAndSetUpFailures) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  const std::string file = m_dir.Path() + "/cut.mp4";
  {
    ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    SetClip(rig, file, false, 0);
    rig.Set({}, {{"finalize", 1}});
    rig.Run();
    Feed(rig, s, 0, 30, false);
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_EXPORT_TIME_STAMP, 30));
    rig.Stop();
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
    EXPECT_EQ(rig.LastErrorFound(), 1);
  }
  EXPECT_EQ(Probe("-count_frames -select_streams v -show_entries stream=nb_read_frames", file),
            "nb_read_frames=30\n");

  const std::pair<std::string, int> failures[] = {{m_dir.Path() + "/missing/x.avi", 13},
                                                  {m_dir.Path() + "/codec.avi", 99}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.first);
    ExporterRig rig(*g_framework, AV::kClsIdPlugin, AV::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    SetClip(rig, f.first, false, 0);
    rig.Set({}, {{"ffmpeg_codec_id", f.second}});
    rig.Run();
    Feed(rig, s, 0, 5, false);
    rig.Stop();
    EXPECT_EQ(access(f.first.c_str(), F_OK), -1);
  }
}

}  // namespace
