// ExportEndToEndTest.cpp: recorded exports through exportcli against the simulated installation: the
// recorder's recording played out as RTP under its stream control, written into a file that the
// file's own reader then reads. The exporter asks the registry on the system manager's fixed port, so
// the cases run again in a network namespace of their own, where the installation takes that port.
#include "SimInstallation.h"
#include "StreamControl.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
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
                              "AnH264RecordingExportsToTheEnd"};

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

  simtest::SimInstallation m_installation;
  zttest::TempDir m_out;
  long m_now = 0;
};

TEST(ExportEndToEndNetwork, EachCaseRunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  for (const char* name : kCases) {
    std::string output;
    EXPECT_TRUE(zttest::RunInPrivateNetwork(std::string("ExportEndToEnd.") + name, &output)) << output;
  }
}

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
