// ExportEndToEndTest.cpp: recorded exports through exportcli, and the list and playlist starts through
// the exporter itself, against the simulated installation: the recorder's recording played out as RTP
// under its stream control, written into a file that the file's own reader then reads. The exporter asks the
// registry on the system manager's fixed port, so the cases run again in a network namespace of their own,
// where the installation takes that port.
#include "MediaExporter/OstrelExporter.h"
#include "SimInstallation.h"
#include "StreamControl.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using siminstall::PlannedDevice;

/// The program's standard output, its exit status in *status.
std::string RunProgram(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return out;
  }
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
  const int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

/// The seconds of ffprobe's "duration" of `file`; -1 when it reads none. The decoder's complaints
/// about the recorders' metadata units, which it does not know, stay out of the answer.
double Duration(const std::string& file) {
  int status = -1;
  const std::string out =
      RunProgram("ffprobe -v fatal -show_entries format=duration -of csv=p=0 '" + file + "'", &status);
  char* end = nullptr;
  const double seconds = std::strtod(out.c_str(), &end);
  return status == 0 && end != out.c_str() ? seconds : -1;
}

std::string UtcText(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

PlannedDevice Planned(PlannedDevice::Kind kind, const std::string& name, const std::string& codec = "") {
  PlannedDevice device;
  device.kind = kind;
  device.name = name;
  device.codec = codec;
  return device;
}

// The cases below, each run again inside a namespace of its own.
const char* const kCases[] = {"AMinuteOfRecordingBecomesAKvfFileOfAMinute",
                              "TheFfmpegFormatsHoldTheMinuteAsFfprobeReadsIt",
                              "ARefusingRecorderFailsTheExport",
                              "ARecorderThatVanishesFailsTheExport",
                              "AStoppedKvfExportIsStillReadable",
                              "AnH264RecordingExportsToTheEnd",
                              "AMinuteWithItsSoundBecomesAKvfFileWithItsAudio",
                              "ThreeClipsOfTwoCamerasBecomeOneMpeg4FileWithTheirTimeStamps",
                              "APlaylistWritesItsSegmentsAndThenItsPlaylist",
                              "ADiskThatFillsFailsTheExport",
                              "AnExportPastWhatIsStillBeingRecordedEndsAtItsEnd"};

class ExportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by ExportEndToEnd.RunsInAPrivateNetwork";
    ASSERT_EQ(system("ip link set lo up"), 0);
    m_now = static_cast<long>(std::time(nullptr));
    simtest::SimInstallation::Options options;
    options.smBasePort = 60000;
    // The exporter's requests are unsigned: the recorder must not ask for a signature.
    options.securityMode = 0;
    PlannedDevice recorder = Planned(PlannedDevice::Kind::Recorder, "Rack");
    // Ten minutes of each camera, ended five minutes ago.
    for (const char* camera : {"Gate", "Yard"}) {
      siminstall::PlannedRecording r;
      r.camera = camera;
      r.start = "-900";
      r.end = "-300";
      recorder.recordings.push_back(r);
    }
    // And the gate's recording of the last two minutes, still being made.
    siminstall::PlannedRecording running;
    running.camera = "Gate";
    running.start = "-120";
    recorder.recordings.push_back(running);
    options.devices = {Planned(PlannedDevice::Kind::Camera, "Gate", "mpeg4"),
                       Planned(PlannedDevice::Kind::Camera, "Yard", "h264"), recorder};
    ASSERT_TRUE(m_installation.Start(options)) << m_installation.Error();
    // The exporter finds the recorder in the registry once it registered.
    StreamControl control(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      control.Setup("127.0.0.1", "127.0.0.1", 10000, -1);
      if (!control.m_nvrUuids.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(control.m_nvrUuids.empty()) << "the recorder never registered";
  }

  /// exportcli of `seconds` of `camera` from `fromAgo` seconds ago into `file`; its output.
  std::string Export(std::size_t camera, long fromAgo, long seconds, const std::string& file, int* status,
                     const std::string& extra = "") {
    const long start = m_now - fromAgo;
    // A later --timeout in `extra` holds over this one.
    return RunProgram(std::string(ZT_EXPORTCLI) + " --sm 127.0.0.1 --plugins " + ZT_MEDIA_PLUGIN_DIR +
                          " --camera '" + m_installation.Devices()[camera].udn + "' --start " +
                          UtcText(start) + " --end " + UtcText(start + seconds) + " --timeout 240 " + extra +
                          " '" + file + "'",
                      status);
  }

  /// The frames the ".kvf" file's video declaration counts; -1 when kvfdump cannot read it.
  static int KvfFrames(const std::string& file, std::string* dump) {
    int status = -1;
    *dump = RunProgram(std::string(ZT_KVFDUMP) + " '" + file + "'", &status);
    std::smatch frames;
    if (status != 0 || !std::regex_search(*dump, frames, std::regex("vdcl frames ([0-9]+)"))) return -1;
    return std::stoi(frames[1]);
  }

  /// The frames of every video declaration of the ".kvf" file; -1 when kvfdump cannot read it.
  static int AllKvfFrames(const std::string& file, std::string* dump) {
    if (KvfFrames(file, dump) < 0) return -1;
    int frames = 0;
    const std::regex declaration("vdcl frames ([0-9]+)");
    for (auto it = std::sregex_iterator(dump->begin(), dump->end(), declaration);
         it != std::sregex_iterator(); ++it)
      frames += std::stoi((*it)[1]);
    return frames;
  }

  /// Runs an export that `start` starts on a set-up exporter, polling as exportcli does, with
  /// `during` called at every poll before the end; the last status, the error code in *error.
  int RunExport(const std::function<bool(VarnoAPI::OstrelExporter&)>& start, VarnoAPI::ExportErrorCode* error,
                const std::function<void(int)>& during = nullptr) {
    VarnoAPI::OstrelExporter exporter;
    exporter.Setup(ZT_MEDIA_PLUGIN_DIR, "127.0.0.1", "127.0.0.1", "e2e", 40000, 40998, false);
    if (!start(exporter)) {
      *error = exporter.GetErrorCode();
      return -2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      status = exporter.PollStatus(0);
      if (status == 100 || status < 0) break;
      if (during) during(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (status >= 0 && status < 100) exporter.StopExport();
    *error = exporter.GetErrorCode();
    return status;
  }

  std::string Udn(std::size_t device) { return m_installation.Devices()[device].udn; }
  std::string Ago(long seconds) const { return UtcText(m_now - seconds); }

  simtest::SimInstallation m_installation;
  zttest::TempDir m_out;
  long m_now = 0;
};

// One test per case, each in a private network of its own, so that the cases run side by side
// rather than one after another inside a single test.
class ExportEndToEndNetwork : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportEndToEndNetwork, RunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork(std::string("ExportEndToEnd.") + GetParam(), &output)) << output;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportEndToEndNetwork, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(ExportEndToEnd, AMinuteOfRecordingBecomesAKvfFileOfAMinute) {
  const std::string file = m_out.Path("gate.kvf");
  int status = -1;
  const std::string progress = Export(0, 800, 60, file, &status, "--video-only");
  ASSERT_EQ(status, 0) << progress;
  EXPECT_NE(progress.find("\n100\n"), std::string::npos) << progress;
  std::string dump;
  // 25 frames a second; the clip ends at the first frame at or past its end.
  EXPECT_NEAR(KvfFrames(file, &dump), 60 * 25, 2 * 25) << dump;
  EXPECT_NE(dump.find("format \"Mpeg-4\" size 704x480"), std::string::npos) << dump;
}

TEST_F(ExportEndToEnd, AMinuteWithItsSoundBecomesAKvfFileWithItsAudio) {
  // The recorder's audio output holds the camera's sound beside its pictures.
  const std::string kvf = m_out.Path("gate-sound.kvf");
  int status = -1;
  std::string progress = Export(0, 800, 60, kvf, &status);
  ASSERT_EQ(status, 0) << progress;
  EXPECT_NE(progress.find("\n100\n"), std::string::npos) << progress;
  std::string dump;
  EXPECT_NEAR(KvfFrames(kvf, &dump), 60 * 25, 2 * 25) << dump;
  std::smatch sound;
  ASSERT_TRUE(
      std::regex_search(dump, sound, std::regex("adcl frames ([0-9]+) format \"G711\" bitrate 64000")))
      << dump;
  // Fifty packets of 20 ms a second.
  EXPECT_NEAR(std::stoi(sound[1]), 60 * 50, 2 * 50) << dump;

  // An ".avi" file holds the sound too, as mu-law beside the pictures, for the whole minute.
  const std::string avi = m_out.Path("gate-sound.avi");
  progress = Export(0, 800, 60, avi, &status);
  ASSERT_EQ(status, 0) << progress;
  EXPECT_NEAR(Duration(avi), 60.0, 2.0);
  const std::string streams = RunProgram(
      "ffprobe -v fatal -show_entries stream=codec_name,codec_type,sample_rate -of csv=p=0 '" + avi + "'",
      &status);
  ASSERT_EQ(status, 0) << streams;
  EXPECT_NE(streams.find("pcm_mulaw,audio,8000"), std::string::npos) << streams;
  // The track's length as its packets add up (an AVI sound track states none of its own).
  const std::string packets = RunProgram(
      "ffprobe -v fatal -select_streams a -show_entries packet=duration_time -of csv=p=0 '" + avi + "'",
      &status);
  ASSERT_EQ(status, 0);
  double seconds = 0;
  std::istringstream lines(packets);
  for (std::string line; std::getline(lines, line);) seconds += std::strtod(line.c_str(), nullptr);
  EXPECT_NEAR(seconds, 60.0, 2.0);
}

TEST_F(ExportEndToEnd, TheFfmpegFormatsHoldTheMinuteAsFfprobeReadsIt) {
  for (const char* extension : {".avi", ".mp4", ".3gp"}) {
    SCOPED_TRACE(extension);
    const std::string file = m_out.Path(std::string("gate") + extension);
    int status = -1;
    const std::string progress = Export(0, 800, 60, file, &status, "--video-only");
    ASSERT_EQ(status, 0) << progress;
    EXPECT_NEAR(Duration(file), 60.0, 2.0);
  }
}

TEST_F(ExportEndToEnd, ARefusingRecorderFailsTheExport) {
  ASSERT_EQ(m_installation.Control(2, "play refuse on"), "ok");
  int status = -1;
  const std::string progress = Export(0, 800, 60, m_out.Path("refused.kvf"), &status, "--video-only");
  EXPECT_EQ(status, 1) << progress;
  // The refused requests fail the session (1); the writer's end of the file, which the stop asks
  // for, may report the unfinished clip (6) before the session is over.
  EXPECT_TRUE(progress.find("the export failed (error 1)") != std::string::npos ||
              progress.find("the export failed (error 6)") != std::string::npos)
      << progress;
}

TEST_F(ExportEndToEnd, ARecorderThatVanishesFailsTheExport) {
  int status = -1;
  std::string progress;
  std::thread exporting(
      [&] { progress = Export(0, 800, 60, m_out.Path("gone.kvf"), &status, "--video-only"); });
  std::this_thread::sleep_for(std::chrono::seconds(4));
  m_installation.Control(2, "vanish");
  exporting.join();
  EXPECT_EQ(status, 1) << progress;
  EXPECT_NE(progress.find("the export failed (error "), std::string::npos) << progress;
}

TEST_F(ExportEndToEnd, AStoppedKvfExportIsStillReadable) {
  const std::string file = m_out.Path("stopped.kvf");
  int status = -1;
  // The recording's minute takes longer than the time-out, after which exportcli stops the export.
  const std::string progress = Export(0, 800, 300, file, &status, "--video-only --timeout 5");
  EXPECT_EQ(status, 1) << progress;
  EXPECT_NE(progress.find("no end within 5 s"), std::string::npos) << progress;
  std::string dump;
  EXPECT_GT(KvfFrames(file, &dump), 0) << dump;
}

}  // namespace

TEST_F(ExportEndToEnd, AnH264RecordingExportsToTheEnd) {
  // The recorder's H.264 access units as the receiver's recorder mode takes them, into each writer.
  const std::string kvf = m_out.Path("yard.kvf");
  int status = -1;
  std::string progress = Export(1, 800, 20, kvf, &status, "--video-only");
  EXPECT_EQ(status, 0) << progress;
  std::string dump;
  EXPECT_NEAR(KvfFrames(kvf, &dump), 20 * 25, 2 * 25) << dump;
  EXPECT_NE(dump.find("format \"H.264\""), std::string::npos) << dump;
  for (const char* extension : {".avi", ".mp4"}) {
    SCOPED_TRACE(extension);
    const std::string file = m_out.Path(std::string("yard") + extension);
    progress = Export(1, 800, 20, file, &status, "--video-only");
    EXPECT_EQ(status, 0) << progress;
    EXPECT_NEAR(Duration(file), 20.0, 2.0);
  }
}

TEST_F(ExportEndToEnd, AnExportPastWhatIsStillBeingRecordedEndsAtItsEnd) {
  // Twenty seconds ending five seconds from now: the recorder answers its query up to the present,
  // and the export goes on with what is recorded since, to its own end.
  const std::string kvf = m_out.Path("running.kvf");
  int status = -1;
  m_now = static_cast<long>(std::time(nullptr));
  std::string progress = Export(0, 15, 20, kvf, &status, "--video-only");
  ASSERT_EQ(status, 0) << progress;
  std::string dump;
  EXPECT_NEAR(KvfFrames(kvf, &dump), 20 * 25, 2 * 25) << dump;
  const std::string mp4 = m_out.Path("running.mp4");
  m_now = static_cast<long>(std::time(nullptr));
  progress = Export(0, 15, 20, mp4, &status, "--video-only");
  ASSERT_EQ(status, 0) << progress;
  EXPECT_NEAR(Duration(mp4), 20.0, 2.0);
}

TEST_F(ExportEndToEnd, ThreeClipsOfTwoCamerasBecomeOneMpeg4FileWithTheirTimeStamps) {
  using namespace VarnoAPI;
  OverlayInfo stamp{};
  stamp.type = OVERLAY_TYPE_TIMESTAMP;
  stamp.location = OVERLAY_LOCATION_TOP_LEFT;
  stamp.dateFormat = DATE_FORMAT_YYYY_MM_DD;
  stamp.timeFormat = TIME_FORMAT_HHMMSS;
  stamp.fontName = "Sans";
  stamp.fontSize = 16;
  stamp.fontColor = _COLOR::FromRgba(0xFF, 0, 0, 0xFF);
  stamp.fontBgColor = _COLOR::FromRgba(0, 0, 0, 0xFF);
  // Ten seconds of the MPEG-4 camera, ten of the H.264 one, ten of the first again.
  const struct {
    std::size_t camera;
    long fromAgo;
  } kClips[] = {{0, 800}, {1, 780}, {0, 760}};
  std::vector<ExportInfo> list;
  for (const auto& c : kClips) {
    ExportInfo entry;
    entry.sDeviceID = Udn(c.camera);
    entry.sStartTime = Ago(c.fromAgo);
    entry.sEndTime = Ago(c.fromAgo - 10);
    entry.bVideoOnly = true;
    entry.codec = CODEC_ID_MPEG4;
    entry.overlayNum = 1;
    entry.overlayInfo = &stamp;
    list.push_back(entry);
  }
  const std::string file = m_out.Path("three.kvf");
  ExportErrorCode error = EXPORT_STATUS_INTERNAL_ERROR;
  const int status = RunExport(
      [&](OstrelExporter& e) { return e.StartExport(file.c_str(), CODEC_ID_MPEG4, list.data(), 3); }, &error);
  EXPECT_EQ(status, 100);
  EXPECT_EQ(error, EXPORT_STATUS_NO_ERROR);
  std::string dump;
  EXPECT_NEAR(AllKvfFrames(file, &dump), 3 * 10 * 25, 3 * 25) << dump;
  // The H.264 clip was transcoded: the file holds MPEG-4 only.
  EXPECT_NE(dump.find("format \"Mpeg-4\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("H.264"), std::string::npos) << dump;
}

TEST_F(ExportEndToEnd, APlaylistWritesItsSegmentsAndThenItsPlaylist) {
  using namespace VarnoAPI;
  // Two adjacent clips of group 1 share its element; group 2 follows.
  const struct {
    std::size_t camera;
    long fromAgo;
    int group;
  } kClips[] = {{0, 800, 1}, {1, 780, 1}, {0, 760, 2}};
  std::vector<ExportInfo2> clips;
  for (const auto& c : kClips) {
    ExportInfo2 clip;
    clip.sDeviceID = Udn(c.camera);
    clip.sStartTime = Ago(c.fromAgo);
    clip.sEndTime = Ago(c.fromAgo - 10);
    clip.bVideoOnly = true;
    clip.nClipGroup = c.group;
    clips.push_back(clip);
  }
  const std::string data = m_out.Path("run1/data");
  const std::string playlist = data + "/playlist.xml";
  bool earlyPlaylist = false;
  ExportErrorCode error = EXPORT_STATUS_INTERNAL_ERROR;
  const int status = RunExport(
      [&](OstrelExporter& e) { return e.StartExport(m_out.Path("run1.ppx").c_str(), clips.data(), 3); },
      &error, [&](int) { earlyPlaylist = earlyPlaylist || std::ifstream(playlist).good(); });
  EXPECT_EQ(status, 100);
  EXPECT_EQ(error, EXPORT_STATUS_NO_ERROR);
  EXPECT_FALSE(earlyPlaylist) << "playlist.xml was there before the last clip ended";
  std::ifstream in(playlist);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist version=\"1.0.0\">\n"
            "\t<clip_group order=\"1\">\n"
            "\t\t<clip>\n\t\t\t<segment order=\"1\" name=\"Gate_1.kvf\" />\n\t\t</clip>\n"
            "\t\t<clip>\n\t\t\t<segment order=\"1\" name=\"Yard_1.kvf\" />\n\t\t</clip>\n"
            "\t</clip_group>\n"
            "\t<clip_group order=\"2\">\n"
            "\t\t<clip>\n\t\t\t<segment order=\"1\" name=\"Gate_2.kvf\" />\n\t\t</clip>\n"
            "\t</clip_group>\n</playlist>\n");
  for (const char* segment : {"Gate_1.kvf", "Yard_1.kvf", "Gate_2.kvf"}) {
    SCOPED_TRACE(segment);
    std::string dump;
    EXPECT_NEAR(KvfFrames(data + "/" + segment, &dump), 10 * 25, 2 * 25) << dump;
  }
}

TEST_F(ExportEndToEnd, ADiskThatFillsFailsTheExport) {
  // exportcli writes into a tmpfs of 256 KiB in a mount namespace of its own: a minute of video
  // does not fit, and the tmpfs goes with the namespace.
  const std::string disk = m_out.Path("disk");
  ASSERT_EQ(system(("mkdir -p '" + disk + "'").c_str()), 0);
  int status = -1;
  const std::string command =
      "unshare --mount --propagation private sh -c \"mount -t tmpfs -o size=256k tmpfs '" + disk + "' && " +
      ZT_EXPORTCLI + " --sm 127.0.0.1 --plugins " + ZT_MEDIA_PLUGIN_DIR + " --camera '" + Udn(0) +
      "' --start " + Ago(800) + " --end " + Ago(740) + " --timeout 240 --video-only '" + disk +
      "/full.kvf'\"";
  const std::string progress = RunProgram(command, &status);
  EXPECT_EQ(status, 1) << progress;
  EXPECT_NE(progress.find("the export failed (error 7)"), std::string::npos) << progress;
}
