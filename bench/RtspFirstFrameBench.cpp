// RtspFirstFrameBench.cpp: from start to the first picture of a live H.264 camera mount, through our RTSP
// receiver plug-in, against ffprobe reading its first frame from the same mount.
//
// ffprobe can only run as a program of its own, so ours does too: this program runs itself with
// --receive, which loads the framework, creates the receiver, plays the URL, waits for the first
// picture's NAL unit to come out of the receiver and exits. Both sides are whole processes, started
// and reaped the same way, taking turns (A B C A B C ...) against one SimRtspServer; the ratios of each
// turn are summed up as minimum, median and maximum. No viewer stays on the mount between runs, so
// that every run starts the camera's pipeline afresh and gets a key frame at once.
//
//   RtspFirstFrameBench                     the benchmark
//   RtspFirstFrameBench --receive <url>     one run of ours; prints "first=<seconds from Run>"
#include "MPF/SDK/BaseMediaObject.h"
#include "ProcessSample.h"
#include "RatioReporter.h"
#include "ReceiverRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kModule[] = RK_MODULE_ID_PREFIX "/bench/RtspFirstFrame";
constexpr int kTurns = 9;

// Notes the time the first NAL unit of a picture arrives; takes every buffer at once.
class FirstPicture : public MPF_SDK::BaseMediaObject {
 public:
  FirstPicture()
      : BaseMediaObject("FirstPicture", kModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 0, 0) {}
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    const auto* data = static_cast<const unsigned char*>(buffer->Map());
    const size_t length = buffer->GetDataLength();
    const int type = length > 4 ? (data[4] & 0x1F) : 0;
    buffer->Unmap();
    if ((type == 1 || type == 5) && !arrived.load()) {
      at = std::chrono::steady_clock::now();
      arrived = true;
    }
    return 1;
  }
  std::atomic<bool> arrived{false};
  std::chrono::steady_clock::time_point at;
};

// One run of ours, as the child. Exits 0 only when a picture came within 20 s.
int Receive(const std::string& url) {
  rtsprun::Receiver receiver;
  if (!receiver) return 1;
  RkAutoRef<FirstPicture> sink(new FirstPicture, 0);
  const auto start = receiver.Play(url, sink.RawPtr());
  while (!sink->arrived.load() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int code = 1;
  if (sink->arrived.load()) {
    std::printf("first=%.6f\n", std::chrono::duration<double>(sink->at - start).count());
    code = 0;
  }
  receiver.Stop();
  return code;
}

std::string SelfPath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = 0;
  return path;
}

double Figure(const std::string& file, const char* key) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.rfind(key);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + std::strlen(key), nullptr);
}

// SimRtspServer with one H.264 camera mount on a free loopback port; its pid and port.
bool StartServer(pid_t* pid, int* port) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  *pid = fork();
  if (*pid == 0) {
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execl(SIM_RTSP_SERVER, SIM_RTSP_SERVER, "--port", "0", "--mount", "cam1:h264:Camera 1", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) == 1) {
    char chunk[64];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<size_t>(n));
  }
  close(out[0]);
  if (line.compare(0, 5, "PORT ") != 0) return false;
  *port = static_cast<int>(std::strtol(line.c_str() + 5, nullptr, 10));
  return *port > 0;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 3 && std::strcmp(argv[1], "--receive") == 0) return Receive(argv[2]);
  if (access("/usr/bin/ffprobe", X_OK) != 0) {
    std::printf("RtspFirstFrameBench: ffprobe is not installed; nothing measured\n");
    return 0;
  }
  pid_t server = -1;
  int port = 0;
  if (!StartServer(&server, &port)) {
    std::printf(
        "RtspFirstFrameBench: SimRtspServer did not start (GStreamer's x264enc missing?); nothing "
        "measured\n");
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    return 0;
  }
  const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/cam1";
  const std::vector<std::string> ours = {SelfPath(), "--receive", url};
  // ffprobe decodes the first frame and stops; over UDP, as our receiver takes it.
  const std::vector<std::string> ffprobe = {
      "/usr/bin/ffprobe", "-v",   "error", "-select_streams", "v:0", "-show_frames",
      "-read_intervals",  "%+#1", "-of",   "csv=p=0",         url};
  // The same without its stream analysis (it otherwise reads about a second of the stream first).
  std::vector<std::string> quick = ffprobe;
  quick.insert(quick.begin() + 1, {"-analyzeduration", "0", "-probesize", "32"});
  char log[] = "/tmp/rtsp-firstframe-logXXXXXX";
  const int fd = mkstemp(log);
  if (fd >= 0) close(fd);
  // The teardown of one run's session ends the camera's pipeline; the next run starts it again.
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
  // One run each warms the libraries and the page cache.
  procbench::Measure(ours, log);
  settle();
  procbench::Measure(ffprobe);
  settle();
  std::vector<double> ourWall;
  std::vector<double> theirWall;
  std::vector<double> ourFirst;
  std::vector<double> quickWall;
  std::vector<double> ratios;
  std::vector<double> quickRatios;
  for (int turn = 0; turn < kTurns; ++turn) {
    const procbench::Sample a = procbench::Measure(ours, log);
    const double first = a.wall > 0 ? Figure(log, "first=") : -1;
    settle();
    const procbench::Sample b = procbench::Measure(ffprobe);
    settle();
    const procbench::Sample c = procbench::Measure(quick);
    settle();
    if (c.wall > 0) quickWall.push_back(c.wall);
    if (a.wall > 0 && c.wall > 0) quickRatios.push_back(a.wall / c.wall);
    if (a.wall > 0) ourWall.push_back(a.wall);
    if (b.wall > 0) theirWall.push_back(b.wall);
    if (first > 0) ourFirst.push_back(first);
    if (a.wall > 0 && b.wall > 0) ratios.push_back(a.wall / b.wall);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  unlink(log);
  std::printf(
      "RtspFirstFrameBench: SimRtspServer's live H.264 mount (640x480, 25 frames/s, key frame every 25);\n"
      "  each side a whole process, from start to its first picture and exit, %d turns A B C\n",
      kTurns);
  PrintRatioSpread("rtspReceiver (RtspFirstFrameBench --receive), wall s", ourWall, "", 3);
  PrintRatioSpread("  of which Run to the first picture's NAL unit, wall s", ourFirst, "", 3);
  PrintRatioSpread("ffprobe -show_frames -read_intervals %+#1, wall s", theirWall, "", 3);
  PrintRatioSpread("ffprobe -analyzeduration 0 -probesize 32, the same, wall s", quickWall, "", 3);
  PrintRatioSpread("time ours/ffprobe, whole processes", ratios, " (target <= 1.5)");
  PrintRatioSpread("time ours/ffprobe without stream analysis, whole processes", quickRatios);
  return 0;
} catch (const std::exception& e) {
  std::printf("RtspFirstFrameBench: %s\n", e.what());
  return 1;
}
