// KvfExporterHostTest.cpp: the ".kvf" exporter loaded through the framework: its identity, one and two
// clip files read back by kvfdump, the stop before the end, and writes that fail.
#include "ExportFixtures.h"
#include "KvfExporterIds.h"
#include "Mp4Builder.h"

#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFErrors.h"
#include "RkFoundation/RkException.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace KVF = VARNO_EXPORTER_KVF_PLUGIN;
using exporttest::Bytes;
using exporttest::ExporterRig;
using exporttest::Stamp;
using exporttest::TimeText;

namespace {

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/kvfExporter.so";

mediatest::Framework* g_framework = nullptr;

std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(d);
  return names;
}

std::string Dump(const std::string& file, bool* ok) {
  bool ran = false;
  std::string out = zttest::RunCommand(std::string(KVFDUMP) + " " + file + " 2>&1", &ran);
  *ok = ran;
  return out;
}

class KvfExporterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_framework = new mediatest::Framework(ZT_KVFEXPORTER_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete g_framework;
    g_framework = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(g_framework->Ready()); }

  std::string Out() const { return m_dir.Path() + "/out.kvf"; }

  // Video and audio export of Mpeg-4 with a mu-law track, ending two seconds in.
  std::map<std::string, std::string> ClipParams(int endSecond) const {
    return {{"file_name", Out()},
            {"video_format", "Mpeg-4"},
            {"video_export", "1"},
            {"audio_export", "1"},
            {"audio_format", "G.711"},
            {"audio_bit_rate", "64000"},
            {"user_name", "Zo\xC3\xAB"},
            {"video_security_token", "vtoken"},
            {"audio_security_token", "atoken"},
            {"video_end_time", endSecond > 0 ? TimeText(endSecond) : "garbage"},
            {"audio_end_time", endSecond > 0 ? TimeText(endSecond) : "garbage"}};
  }

  // Video frames [first, last) at 40 ms and the audio frames of the same span at 20 ms (160
  // bytes each), interleaved as a recorder sends them; `offsetMs` moves the clip in time.
  void Feed(ExporterRig& rig, const exporttest::Streams& s, size_t first, size_t last, int64_t offsetMs = 0,
            int emptyAudioFrame = -1) {
    for (size_t i = first; i < last; ++i) {
      const int64_t t = static_cast<int64_t>(i) * 40 + offsetMs;
      ASSERT_EQ(rig.video->Write(s.mpeg4[i], Stamp(t)), 1);
      for (size_t k = 2 * i; k < 2 * i + 2; ++k) {
        const size_t at = (k * 160) % (s.mulaw.size() - 160);
        const size_t length = static_cast<int>(k) == emptyAudioFrame ? 0 : 160;
        ASSERT_EQ(
            rig.audio->Write(s.mulaw.data() + at, length, Stamp(static_cast<int64_t>(k) * 20 + offsetMs)), 1);
      }
    }
  }

  zttest::TempDir m_dir{"kvfexporter"};
};

TEST_F(KvfExporterTest, PluginIdentityAndObject) {
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(
      static_cast<PluginHostTest::ScratchFramework*>(g_framework)->Framework()->GetPlugins(nullptr), 0);
  ASSERT_EQ(plugins->Count(), 1);
  RkAutoRef<RK_BASE::IRkUnknown> item(plugins->Item(0), 0);
  RkAutoRef<MPF::IPlugin> plugin = mediatest::As<MPF::IPlugin>(item.RawPtr());
  EXPECT_EQ(plugin->GetName(), "Varno VarnoFormatExporter Plugin");
  EXPECT_TRUE(mediatest::Same(plugin->GetUuid(), KVF::kClsIdPlugin));
  auto* base = static_cast<MPF_SDK::BasePlugin*>(plugin.RawPtr());
  ASSERT_EQ(base->GetObjectInfoCount(), 1);
  EXPECT_EQ(base->GetDeviceCount(), 0);
  RkAutoRef<MPF::IObjectInfo> info(base->GetObjectInfoByIndex(0), 0);
  const MPF::_OBJECT_TYPE type = info->GetType();
  EXPECT_EQ(type.Class, MPF::OBJCLS_MEDIA);
  EXPECT_EQ(type.Subclass, MPF::OBJSUBCLS_OUTPUT_TARGET);
  EXPECT_TRUE(mediatest::Same(type.ClassId, KVF::kClsIdMediaObject));
  EXPECT_EQ(info->GetName(),
            "VarnoExporterKVF: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET");
  try {
    base->GetDeviceByIndex(0);
    ADD_FAILURE() << "a device";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_NOT_IMPLEMENTED);
    EXPECT_EQ(std::string(e.GetModuleId()), KVF::kModuleId);
  }
  EXPECT_EQ(base->CreateObject(KVF::kClsIdPlugin), nullptr);

  RkAutoRef<RK_BASE::IRkUnknown> object = g_framework->Create(KVF::kClsIdMediaObject);
  ASSERT_TRUE(object);
  EXPECT_EQ(mediatest::As<MPF::IObjectInfo>(object.RawPtr())->GetName(), info->GetName());
  const auto videoTypes = mediatest::LinkAt(object.RawPtr(), 0);
  const auto audioTypes = mediatest::LinkAt(object.RawPtr(), 1);
  ASSERT_TRUE(videoTypes && audioTypes);
  EXPECT_EQ(videoTypes->GetLinkType(), MPF::LINKTYPE_INPUT);
  EXPECT_EQ(audioTypes->GetLinkType(), MPF::LINKTYPE_INPUT);
  MPF::ICollection<MPF::_MEDIA_TYPE>* accepted = audioTypes->GetMediaTypes();
  ASSERT_EQ(accepted->Count(), 2);
  EXPECT_EQ(accepted->Item(0)->mediaSubclass, MPF::MEDIASUBCLS_AUDIO_PCM);
  EXPECT_EQ(accepted->Item(1)->mediaSubclass, MPF::MEDIASUBCLS_AUDIO_AAC);

  // Names of neither the object nor the base raise; the base's own still reach it.
  RkAutoRef<MPF::IObjectParams> params = mediatest::As<MPF::IObjectParams>(object.RawPtr());
  params->BeginParams();
  params->SetUInt("input_queue_size", 50);
  params->SetString("file_name", "/nonexistent/x.kvf", 0);
  try {
    params->SetString("ffmpeg_codec_id", "13", 0);
    ADD_FAILURE() << "an unknown name was taken";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_PARAMETER);
  }
  params->EndParams();
}

// The main road: a clip that starts with P frames, a 0-byte audio frame, end times that cut
// both streams at two seconds. ffmpeg's MPEG-4 layer has no fixed rate: the default ticks.
TEST_F(KvfExporterTest, OneClipFileReadsBack) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  rig.Set(ClipParams(2));
  rig.Run();
  // Frames 1..59: the I frame is frame 25; frame 50 (2.000 s) is the end and is not written.
  Feed(rig, s, 1, 60, 0, 7);
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  EXPECT_EQ(rig.Count(MPF::EVT_ID_AUDIO_COMPLETE), 1U);
  const std::set<std::string> during = Files(m_dir.Path());
  EXPECT_EQ(during.count("out.kvf_adat"), 1U);
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 2));
  EXPECT_EQ(rig.Count(MPF::EVT_ID_COMPLETE), 2U);
  EXPECT_EQ(rig.LastErrorFound(), 0);
  EXPECT_EQ(rig.Count(MPF::EVT_ID_EXPORT_WRITE_FAILED), 0U);
  // Every queued video buffer raises its stamp, dropped ones too; audio 2..99.
  EXPECT_EQ(rig.Count(MPF::EVT_ID_EXPORT_TIME_STAMP), 49U);
  EXPECT_EQ(rig.Count(MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP), 98U);

  // The side files are gone.
  const std::set<std::string> after = Files(m_dir.Path());
  for (const std::string& name : after) EXPECT_EQ(name.find("out.kvf_"), std::string::npos) << name;

  bool ok = false;
  const std::string dump = Dump(Out(), &ok);
  ASSERT_TRUE(ok) << dump;
  EXPECT_NE(dump.find("vdcl frames 25 iframes 1 format \"Mpeg-4\" size 352x240 ticks 1001/30030"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("vdcl start 1700000001.000 zone -60 dst 0 end 1700000001.960"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("adcl frames 98 format \"G.711\" bitrate 64000 largest 160"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("mnhd user \"Zo\xC3\xAB\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("mnhd start 1700000000.040"), std::string::npos) << dump;
  EXPECT_NE(dump.find("vtok \"vtoken\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("atok \"atoken\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("ifof entries 1\n  1 frame 1 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("afof entries 98\n  1 frame 1 short offset 0\n"), std::string::npos) << dump;

  // Frames first, video then audio, then the trailer; the first frame is the I frame with its
  // configuration, and the 0-byte audio frame is a record of its own.
  const Bytes file = PluginHostTest::ReadFile(Out());
  const std::vector<exporttest::Unit> units = exporttest::Units(file);
  ASSERT_GE(units.size(), 25U + 98U + 1U);
  for (size_t i = 0; i < 25; ++i) ASSERT_EQ(units[i].type, "vdat") << i;
  for (size_t i = 25; i < 25 + 98; ++i) ASSERT_EQ(units[i].type, "adat") << i;
  EXPECT_EQ(units[25 + 98].type, "mnhd");
  const Bytes& key = s.mpeg4[25];
  ASSERT_EQ(units[0].size, 8 + key.size());
  EXPECT_TRUE(std::equal(key.begin(), key.end(), file.begin() + static_cast<long>(units[0].offset) + 8));
  const std::string afofBase = "afof base " + std::to_string(units[25].offset) + "\n";
  EXPECT_NE(dump.find(afofBase), std::string::npos) << dump;
  size_t emptyRecords = 0;
  for (size_t i = 25; i < 25 + 98; ++i) emptyRecords += units[i].size == 8 ? 1 : 0;
  EXPECT_EQ(emptyRecords, 1U);
}

// Two clips into one file: the first stop leaves it open without a trailer, the second
// finalises it with one declaration covering both.
TEST_F(KvfExporterTest, TwoClipsShareOneFile) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  auto params = ClipParams(1);
  params["audio_export"] = "0";
  rig.Set(params, {{"total_clip_number", 2}});
  rig.Run();
  Feed(rig, s, 0, 26);  // 0..24 written, frame 25 at 1.000 s ends the clip
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  rig.Stop();
  bool ok = true;
  Dump(Out(), &ok);
  EXPECT_FALSE(ok) << "a trailer after the first of two clips";
  EXPECT_EQ(rig.Count(MPF::EVT_ID_COMPLETE), 1U);

  rig.Set({{"video_end_time", TimeText(3)}});
  rig.Run();
  Feed(rig, s, 25, 60, 1000);  // 25..49 at 2.0..2.96 s, frame 50 at 3.0 s ends it
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 2));
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 3));
  EXPECT_EQ(rig.LastErrorFound(), 0);
  const std::string dump = Dump(Out(), &ok);
  ASSERT_TRUE(ok) << dump;
  EXPECT_NE(dump.find("vdcl frames 50 iframes 2 "), std::string::npos) << dump;
  EXPECT_EQ(dump.find("adcl"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("atok"), std::string::npos) << dump;
  EXPECT_NE(dump.find("vdcl start 1700000000.000 zone -60 dst 0 end 1700000002.960"), std::string::npos)
      << dump;
}

// A stop before the end: without the finalising flag the file has no trailer, with it the
// file reads whole and the export is reported partial; an end time that does not parse
// leaves no end.
TEST_F(KvfExporterTest, StopBeforeTheEnd) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  for (const bool finalize : {false, true}) {
    SCOPED_TRACE(finalize);
    ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
    ASSERT_TRUE(rig.Ready());
    rig.Set(ClipParams(0), {{"finalize", finalize ? 1 : 0}});
    rig.Run();
    Feed(rig, s, 0, 60);
    // Everything handled before the stop, which drops what still waits at the inputs.
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP, 120));
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_EXPORT_TIME_STAMP, 60));
    rig.Stop();
    bool ok = false;
    const std::string dump = Dump(Out(), &ok);
    EXPECT_EQ(rig.Count(MPF::EVT_ID_AUDIO_COMPLETE), 0U);
    if (!finalize) {
      EXPECT_FALSE(ok) << dump;
      EXPECT_EQ(rig.Count(MPF::EVT_ID_COMPLETE), 0U);
      continue;
    }
    ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
    EXPECT_EQ(rig.LastErrorFound(), 1);
    ASSERT_TRUE(ok) << dump;
    EXPECT_NE(dump.find("vdcl frames 60 iframes 3 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("adcl frames 120 "), std::string::npos) << dump;
    for (const std::string& name : Files(m_dir.Path()))
      EXPECT_EQ(name.find("out.kvf_"), std::string::npos) << name;
  }
}

// A disk that takes nothing: every frame write fails, and so does the trailer; the export
// ends reported with an error, its side files removed.
TEST_F(KvfExporterTest, FailedWritesAreReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  auto params = ClipParams(1);
  params["file_name"] = "/dev/full";
  params["base_temp_file_name"] = m_dir.Path() + "/side";
  rig.Set(params);
  rig.Run();
  Feed(rig, s, 0, 30);
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 2));
  EXPECT_EQ(rig.LastErrorFound(), 1);
  EXPECT_GE(rig.Count(MPF::EVT_ID_EXPORT_WRITE_FAILED), 1U);
  for (const std::string& name : Files(m_dir.Path()))
    EXPECT_EQ(name.find("side_"), std::string::npos) << name;
}

// An export file that never opens: the last stop still ends the export, reported as failed.
TEST_F(KvfExporterTest, FileThatNeverOpensEndsWithAnError) {
  exporttest::Streams s(m_dir.Path());
  ASSERT_TRUE(s.ok);
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  auto params = ClipParams(0);
  params["file_name"] = m_dir.Path() + "/missing/out.kvf";
  rig.Set(params, {{"finalize", 1}});
  rig.Run();
  Feed(rig, s, 0, 5);
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  EXPECT_EQ(rig.LastErrorFound(), 1);
  EXPECT_EQ(Files(m_dir.Path()).count("missing"), 0U);
}

// MPEG-4 with a fixed rate of 25: 1001 ticks a frame at 25025 a second.
TEST_F(KvfExporterTest, Mpeg4FixedRateTicks) {
  kvftest::Vol vol;
  vol.fixed = true;
  vol.resolution = 25;
  vol.fixedIncrement = 1;
  vol.width = 176;
  vol.height = 144;
  const unsigned bits = kvftest::IncrementBits(vol.resolution);
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  rig.Set({{"file_name", Out()},
           {"video_format", "Mpeg-4"},
           {"video_export", "1"},
           {"video_end_time", TimeText(1)}});
  rig.Run();
  for (unsigned i = 0; i < 26; ++i) {
    const Bytes frame = i % 25 == 0 ? kvftest::Join({kvftest::Header(vol), kvftest::Plane(0, i % 25, bits)})
                                    : kvftest::Plane(1, i % 25, bits);
    ASSERT_EQ(rig.video->Write(frame, Stamp(static_cast<int64_t>(i) * 40)), 1);
  }
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 2));
  bool ok = false;
  const std::string dump = Dump(Out(), &ok);
  ASSERT_TRUE(ok) << dump;
  EXPECT_NE(dump.find("vdcl frames 25 iframes 1 format \"Mpeg-4\" size 176x144 ticks 1001/25025"),
            std::string::npos)
      << dump;
}

// H.264 timing from the sequence parameters: x264 at 25 frames/s says 1 tick per frame at 50
// ticks a second, which the declaration holds as 2 and 50.
TEST_F(KvfExporterTest, H264DeclarationTicks) {
  exporttest::Streams s(m_dir.Path(), true);
  if (!s.ok) GTEST_SKIP() << "no H.264 encoder";
  ExporterRig rig(*g_framework, KVF::kClsIdPlugin, KVF::kClsIdMediaObject);
  ASSERT_TRUE(rig.Ready());
  rig.Set({{"file_name", Out()},
           {"video_format", "H.264"},
           {"video_export", "1"},
           {"video_end_time", TimeText(1)}});
  rig.Run();
  for (size_t i = 0; i < s.h264.size(); ++i)
    ASSERT_EQ(rig.video->Write(s.h264[i], Stamp(static_cast<int64_t>(i) * 40)), 1);
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 1));
  rig.Stop();
  ASSERT_TRUE(rig.WaitFor(MPF::EVT_ID_COMPLETE, 2));
  bool ok = false;
  const std::string dump = Dump(Out(), &ok);
  ASSERT_TRUE(ok) << dump;
  EXPECT_NE(dump.find("vdcl frames 25 iframes 1 format \"H.264\" size 320x240 ticks 2/50"), std::string::npos)
      << dump;
}

}  // namespace
