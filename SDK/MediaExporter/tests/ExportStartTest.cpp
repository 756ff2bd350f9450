// ExportStartTest.cpp: what the starts check before any recorder is asked: a running session, the
// host address, the file's format and whether it can be written, and the playlist's name and data
// directory; and the state a playlist start leaves when its first clip has no recording.
#include "OstrelExporterPrivate.h"
#include "StreamControl.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "TraceCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace VarnoAPI;

bool Has(const TraceCapture& trace, const std::string& line) {
  const auto& lines = trace.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MediaExporterStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(m_dir), nullptr);
    StreamControl& control = *m_exporter.GetStreamControl();
    control.m_localIp = "127.0.0.1";
    // The registry's look-ups fail at once: nothing listens on port 1.
    control.m_pSystemManager->SetSMAddress("127.0.0.1", 1);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const std::string& name) const { return std::string(m_dir) + "/" + name; }

  char m_dir[32] = "/tmp/exporter-start-XXXXXX";
  OstrelExporterPrivate m_exporter;
};

TEST_F(MediaExporterStart, TheFileFormatAndTheFileAreCheckedInTurn) {
  const struct {
    const char* name;
    const char* line;  // the refusal, or null when the checks pass (the start then fails later)
  } cases[] = {
      {"clip.MP4", nullptr},
      {"clip.kvf", nullptr},
      {"clip.Avi", nullptr},
      {"clip.3gp", nullptr},
      {"clip.mpg", "The output file format is not supported\n"},
      {"clipkvf", "The output file format is not supported\n"},
      {"kvf", "The output file format is not supported\n"},  // a path without a dot is its own extension
      {"missing/clip.kvf", "Invalid file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TraceCapture trace;
    const std::string file = Path(c.name);
    EXPECT_FALSE(m_exporter.StartExport(file.c_str(), "cam", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                        "2026-12-28T10:01:00", true, nullptr));
    struct stat info {};
    if (!c.line) {
      EXPECT_TRUE(Has(trace, "No recording found\n")) << trace.Joined();
      EXPECT_EQ(stat(file.c_str(), &info), 0) << "created before the recorders are asked";
      EXPECT_EQ(info.st_size, 0);
    } else {
      EXPECT_NE(trace.Joined().find(c.line), std::string::npos) << trace.Joined();
      EXPECT_FALSE(Has(trace, "No recording found\n"));
    }
  }
}

TEST_F(MediaExporterStart, AnExistingFileIsEmptiedAndAMissingHostRefused) {
  const std::string file = Path("old.kvf");
  {
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("old content", f);
    fclose(f);
  }
  EXPECT_FALSE(m_exporter.StartExport(file.c_str(), "cam", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                      "2026-12-28T10:01:00", true, nullptr));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);

  m_exporter.GetStreamControl()->m_localIp.clear();
  TraceCapture trace;
  const std::string other = Path("other.kvf");
  EXPECT_FALSE(m_exporter.StartExport(other.c_str(), "cam", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                      "2026-12-28T10:01:00", true, nullptr));
  EXPECT_TRUE(Has(trace, "The host IP address  is not valid\n")) << trace.Joined();
  EXPECT_NE(stat(other.c_str(), &info), 0) << "refused before the file is made";
}

TEST_F(MediaExporterStart, ARunningSessionRefusesEveryStart) {
  m_exporter.BeginSession(nullptr);
  TraceCapture trace;
  const std::string file = Path("busy.kvf");
  EXPECT_FALSE(m_exporter.StartExport(file.c_str(), "cam", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                      "2026-12-28T10:01:00", true, nullptr));
  EXPECT_FALSE(m_exporter.StartExport(file.c_str(), "cam", "nvr", CODEC_ID_MPEG4, "2026-12-28T10:00:00",
                                      "2026-12-28T10:01:00", true, nullptr, nullptr));
  ExportInfo entry{};
  EXPECT_FALSE(m_exporter.StartExport(file.c_str(), CODEC_ID_MPEG4, &entry, 1));
  ExportInfo2 clip{};
  EXPECT_FALSE(m_exporter.StartPpxClipExport(Path("p.ppx").c_str(), &clip, 1));
  EXPECT_EQ(trace.Joined(),
            "Export has started\nExport has started\nExport has started\nExport has started\n");
  struct stat info {};
  EXPECT_NE(stat(file.c_str(), &info), 0);
  m_exporter.Reset();
}

TEST_F(MediaExporterStart, PlaylistNamesAndAFirstClipWithoutRecordings) {
  TraceCapture trace;
  ExportInfo2 clip{};
  clip.sDeviceID = "cam";
  clip.nClipGroup = 3;
  EXPECT_FALSE(m_exporter.StartPpxClipExport(nullptr, &clip, 1));
  EXPECT_TRUE(Has(trace, "sFileInfo can not be empty\n"));
  const std::string undotted = Path("run1");
  EXPECT_FALSE(m_exporter.StartPpxClipExport(undotted.c_str(), &clip, 1));
  EXPECT_TRUE(Has(trace, "sFileInfo " + undotted + " is invalid\n"));
  EXPECT_FALSE(m_exporter.StartPpxClipExport(Path("run1.ppx").c_str(), &clip, 0));

  EXPECT_TRUE(m_exporter.StartPpxClipExport(Path("run1.ppx").c_str(), &clip, 1));
  EXPECT_TRUE(Has(trace, "No recording found from NVR(s)\n"));
  EXPECT_FALSE(m_exporter.Exporting());
  struct stat info {};
  ASSERT_EQ(stat(Path("run1/data").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_NE(stat(Path("run1/data/playlist.xml").c_str(), &info), 0) << "written only after the last clip";
  EXPECT_EQ(m_exporter.PollStatus(0), -1) << "a new exporter: as the previous export left it";
}

}  // namespace

namespace {

bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

TEST_F(MediaExporterStart, ThePlaylistIsWrittenAfterTheLastClipOnlyWhenNothingStoppedItEarly) {
  const struct {
    const char* name;
    int clips;
    OstrelExporterPrivate::COMMAND stop;
    bool written;
    ExportErrorCode code;
  } cases[] = {
      {"last clip ended", 1, OstrelExporterPrivate::CMD_STOP, true, EXPORT_STATUS_NO_ERROR},
      {"user stop", 1, OstrelExporterPrivate::CMD_USER_STOP, false, EXPORT_STATUS_NO_ERROR},
      // The second clip finds no recording: the export ends failed, without a playlist.
      {"next clip fails", 2, OstrelExporterPrivate::CMD_STOP, false, EXPORT_STATUS_INTERNAL_ERROR},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_exporter.LogError(EXPORT_STATUS_NO_ERROR);
    ExportInfo2 clips[2] = {};
    for (ExportInfo2& clip : clips) {
      clip.sDeviceID = "cam";
      clip.nClipGroup = 3;
    }
    const std::string name = Path("run" + std::to_string(++run) + ".ppx");
    ASSERT_TRUE(m_exporter.StartPpxClipExport(name.c_str(), clips, c.clips));
    // As if the first clip's session ran: its streams stopped, its stop now queued.
    m_exporter.BeginSession(nullptr);
    m_exporter.AddCommandToQueue(c.stop);
    ASSERT_TRUE(WaitUntil([&] { return !m_exporter.Exporting(); }));
    // The session is briefly not running while the next clip is tried; the stop holds the state lock
    // throughout, which polling takes too: once it answers, the stop is over.
    m_exporter.PollStatus(0);
    const std::string playlist = Path("run" + std::to_string(run) + "/data/playlist.xml");
    struct stat info {};
    EXPECT_EQ(stat(playlist.c_str(), &info) == 0, c.written);
    EXPECT_EQ(m_exporter.GetErrorCode(), c.code);
  }
}

}  // namespace
