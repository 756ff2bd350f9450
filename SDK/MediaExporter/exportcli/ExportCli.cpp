// ExportCli.cpp: exportcli, one recorded export from the command line through the exporter SDK, for
// trying an installation by hand and for the end-to-end tests: it starts the export, prints the
// progress as it changes and ends with the export's result.
//
//   exportcli --sm <address> --camera <udn> --start <time> --end <time> [options] <file>
//
// Exit status: 0 when the export completed, 1 when it failed or was stopped, 2 for a wrong command.
#include "MediaExporter/OstrelExporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage: exportcli --sm <address> --camera <udn> --start <time> --end <time>\n"
      "                 [--host <address>] [--plugins <dir>] [--user <name>] [--ports <first>:<last>]\n"
      "                 [--codec mpeg4|h264] [--audio <udn>] [--video-only] [--timeout <seconds>] <file>\n"
      "times as YYYY-MM-DDTHH:MM:SS (UTC); the file's extension chooses the format (.kvf .avi .mp4 "
      ".3gp)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string sm;
  std::string host = "127.0.0.1";
  std::string plugins = ZT_EXPORTCLI_PLUGIN_DIR;
  std::string user = "exportcli";
  std::string camera;
  std::string audio;
  std::string start;
  std::string end;
  std::string file;
  int firstPort = 40000;
  int lastPort = 40998;
  long timeout = 900;
  bool videoOnly = false;
  VarnoAPI::VideoCodecType codec = VarnoAPI::CODEC_ID_MPEG4;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--video-only") {
      videoOnly = true;
      // NOLINTNEXTLINE(bugprone-branch-clone): a flag without its value and a bad value end alike
    } else if (arg.rfind("--", 0) == 0 && !hasValue) {
      Usage();
      return 2;
    } else if (arg == "--sm") {
      sm = argv[++i];
    } else if (arg == "--host") {
      host = argv[++i];
    } else if (arg == "--plugins") {
      plugins = argv[++i];
    } else if (arg == "--user") {
      user = argv[++i];
    } else if (arg == "--camera") {
      camera = argv[++i];
    } else if (arg == "--audio") {
      audio = argv[++i];
    } else if (arg == "--start") {
      start = argv[++i];
    } else if (arg == "--end") {
      end = argv[++i];
    } else if (arg == "--timeout") {
      timeout = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--ports") {
      // NOLINTNEXTLINE(cert-err34-c): both numbers must match, else the usage
      if (std::sscanf(argv[++i], "%d:%d", &firstPort, &lastPort) != 2) {
        Usage();
        return 2;
      }
    } else if (arg == "--codec") {
      const std::string name = argv[++i];
      if (name == "h264") {
        codec = VarnoAPI::CODEC_ID_H264;
      } else if (name != "mpeg4") {
        Usage();
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0 || !file.empty()) {
      Usage();
      return 2;
    } else {
      file = arg;
    }
  }
  if (sm.empty() || camera.empty() || start.empty() || end.empty() || file.empty() || timeout <= 0) {
    Usage();
    return 2;
  }

  VarnoAPI::OstrelExporter exporter;
  exporter.Setup(plugins.c_str(), sm.c_str(), host.c_str(), user.c_str(), firstPort, lastPort, false);
  if (!exporter.StartExport(file.c_str(), camera.c_str(), codec, start.c_str(), end.c_str(), videoOnly,
                            audio.empty() ? nullptr : audio.c_str())) {
    std::fprintf(stderr, "exportcli: the export did not start (error %d)\n", exporter.GetErrorCode());
    return 1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  int last = -2;
  for (;;) {
    const int status = exporter.PollStatus(0);
    if (status != last) {
      std::printf("%d\n", status);
      std::fflush(stdout);
      last = status;
    }
    if (status == 100) return 0;
    if (status < 0) {
      std::fprintf(stderr, "exportcli: the export failed (error %d)\n", exporter.GetErrorCode());
      return 1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "exportcli: no end within %ld s; stopping\n", timeout);
      exporter.StopExport();
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
