// ConsoleLoginBench.cpp: the installed console's start to its login dialog on the screen, with the
// default simulated installation up, set beside a bare Qt program that opens one dialog; both
// timed the same way, from the spawn to a mapped window named "Login", interleaved. Then the
// console's end after SIGTERM at the dialog, against the pauses its shut-down must take (5.5 s).
// Then the administrator's login: from the OK key to the main view built and the console's event
// loop running (its start-up trace's last step), against the 1.5 s it may take and against a bare
// Qt dialog that logs in at the same system manager through the SDK's client, reads the user's
// language and shows one main window, timed the same way to its event loop's first turn. Last, with the
// administrator's workspace saved as one tile of the installation's first camera: from the main
// view's event loop, where the restored tile takes its camera and starts it, to the camera's first
// picture on the screen in the tile, against 1 s and against `gst-launch-1.0 rtspsrc ! decodebin !
// fakesink` from its start to its first buffer of the same camera.
// Runs in a network namespace of its own when it may (as root), so that no other installation on
// the machine answers.
#include "RatioReporter.h"

#include "XDriver/XDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSamples = 5;
// 5 s after the control point's stop and 0.5 s after the device manager's. The control point's
// own stop waits only for its last log pass, which ends as soon as that pass has run: not a pause.
constexpr double kShutDownPausesSeconds = 5.5;
constexpr double kMainViewTargetSeconds = 1.5;
constexpr double kFirstPictureTargetSeconds = 1.0;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const char* dir,
            const char* log) {
  std::vector<std::string> all = env;
  for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : all) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (dir != nullptr) posix_spawn_file_actions_addchdir_np(&actions, dir);
  if (log != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Seconds from `start` to a viewable window "Login", polled every 2 ms for at most 60 s; -1 when
// none came or the process ended first.
double UntilLoginWindow(zttest::XDriver& x, pid_t pid, double start) {
  while (Now() - start < 60) {
    if (x.FindTitled("Login")) return Now() - start;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    usleep(2000);
  }
  return -1;
}

// Seconds until `pid` ends, at most `bound`; -1 past it.
double UntilEnd(pid_t pid, double start, double bound) {
  while (Now() - start < bound) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return Now() - start;
    usleep(2000);
  }
  return -1;
}

bool Holds(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::string all;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) all.append(buffer, n);
  std::fclose(f);
  return all.find(text) != std::string::npos;
}

constexpr const char* kConsoleMainView = " s 36 event loop";

// Seconds from `start` until the process's own log `log` shows `mark`, its event loop after the
// main view, polled every 2 ms for at most 30 s; -1 when it did not or the process ended first.
double UntilMainView(const std::string& log, pid_t pid, double start, const char* mark = kConsoleMainView) {
  while (Now() - start < 30) {
    if (Holds(log, mark)) return Now() - start;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    usleep(2000);
  }
  return -1;
}

std::string FirstLine(const std::string& path) {
  std::string line;
  FILE* f = std::fopen(path.c_str(), "r");
  char buffer[256];
  if (f != nullptr && std::fgets(buffer, sizeof buffer, f) != nullptr) line = buffer;
  if (f != nullptr) std::fclose(f);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Lists the fixture tab widget in the installed catalogue of `device`, with its library beside the
// others; false when the catalogue or the library could not be written.
bool AddFixtureTab(const std::string& device) {
#ifdef ZT_FIXTURE_TAB_LIBRARY
  const std::string copy = "cp '" ZT_FIXTURE_TAB_LIBRARY "' '" + device + "/lib/libMainViewFakeTab.so'";
  if (std::system(copy.c_str()) != 0) return false;
  const std::string catalogue = device + "/Private/GuiCatalogue.xml";
  FILE* f = std::fopen(catalogue.c_str(), "r");
  if (f == nullptr) return false;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  const std::size_t end = text.rfind("</GuiCatalogue>");
  if (end == std::string::npos) return false;
  text.insert(end, "  <Plugin name=\"ZtTabWidget\" type=\"Widget\" library=\"libMainViewFakeTab.so\"/>\n");
  f = std::fopen(catalogue.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
#else
  (void)device;
  return false;
#endif
}

// Whether a 1x1 workspace's tile shows the simulated camera's colour bars: a row across the
// upper part of the tile holds at least five of the six saturated bar colours (yellow, cyan,
// green, magenta, red, blue). Neither the login dialog nor the tile's texts have them.
bool TileShowsPicture(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, root, &attributes) == 0) return false;
  constexpr int kTabBar = 40;
  const int y = kTabBar + (attributes.height - kTabBar) * 3 / 10;
  XImage* image =
      XGetImage(display, root, 0, y, static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool seen[8] = {};
  for (int i = 0; i < 64; ++i) {
    const unsigned long pixel = XGetPixel(image, attributes.width * (4 + i * 92 / 63) / 100, 0);
    const unsigned channels[3] = {static_cast<unsigned>((pixel >> 16) & 0xFF),
                                  static_cast<unsigned>((pixel >> 8) & 0xFF),
                                  static_cast<unsigned>(pixel & 0xFF)};
    int code = 0;
    bool clear = true;
    for (unsigned c : channels) {
      if (c > 60 && c < 170) clear = false;
      code = code * 2 + (c >= 170 ? 1 : 0);
    }
    // Neither black (0) nor white (7): a bar colour.
    if (clear && code != 0 && code != 7) seen[code] = true;
  }
  XDestroyImage(image);
  int colours = 0;
  for (bool b : seen) colours += b ? 1 : 0;
  return colours >= 5;
}

// Seconds from `start` to a picture in the tile, polled every 5 ms for at most 20 s; -1 when none
// came or the process ended first.
double UntilPicture(Display* display, pid_t pid, double start) {
  while (Now() - start < 20) {
    if (TileShowsPicture(display)) return Now() - start;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    usleep(5000);
  }
  return -1;
}

struct Camera {
  std::string udn;
  std::string rtsp;
};

// The installation's first camera, from its run file's "device" lines (name, kind, directory, UDN,
// description, RTSP URL, tab separated).
Camera FirstCamera(const std::string& runFile) {
  FILE* f = std::fopen(runFile.c_str(), "r");
  char line[2048];
  Camera camera;
  while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
    std::vector<std::string> fields;
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (std::size_t at = 0;;) {
      const std::size_t tab = text.find('\t', at);
      fields.push_back(text.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (fields.size() >= 7 && fields[0] == "device" && fields[6].compare(0, 7, "rtsp://") == 0) {
      camera.udn = fields[4];
      camera.rtsp = fields[6];
      break;
    }
  }
  if (f != nullptr) std::fclose(f);
  return camera;
}

bool WriteFile(const std::string& path, const std::string& text) {
  const std::string folder = path.substr(0, path.rfind('/'));
  if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0) return false;
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
  if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
    if (std::system("ip link set lo up") != 0)
      std::printf("ConsoleLoginBench: no loopback in the namespace\n");
  } else {
    std::printf("ConsoleLoginBench: on the machine's network (no namespace of its own)\n");
  }
  char work[] = "/tmp/zt-login-bench-XXXXXX";
  if (mkdtemp(work) == nullptr) return 1;
  const std::string dir = work;
  const std::string device = dir + "/device";
  const std::string root = dir + "/installation";
  const std::string runtime = dir + "/runtime";
  mkdir(runtime.c_str(), 0700);
  const std::string log = dir + "/bench.log";
  std::printf("ConsoleLoginBench: logs in %s\n", log.c_str());

  {  // The console as installed.
    const pid_t pid =
        Spawn({ZT_CMAKE_COMMAND, "--install", ZT_BUILD_DIR, "--prefix", device}, {}, nullptr, log.c_str());
    int status = 1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || status != 0) {
      std::printf("ConsoleLoginBench: cmake --install failed\n");
      return 1;
    }
  }

  const pid_t installation =
      Spawn({ZT_BUILD_DIR "/bin/SimInstall", "--default", "--root", root}, {}, nullptr, log.c_str());
  const double launched = Now();
  while (access((root + "/console.env").c_str(), F_OK) != 0 && Now() - launched < 120) usleep(20000);
  if (access((root + "/console.env").c_str(), F_OK) != 0) {
    std::printf("ConsoleLoginBench: the installation did not come up within 120 s\n");
    Stop(installation);
    return 1;
  }
  std::string smNetConfig;
  {
    FILE* f = std::fopen((root + "/console.env").c_str(), "r");
    char line[512];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
      const std::string text = line;
      const std::string key = "export VARNO_SM_NET_CONFIG='";
      if (text.compare(0, key.size(), key) == 0)
        smNetConfig = text.substr(key.size(), text.find('\'', key.size()) - key.size());
    }
    if (f != nullptr) std::fclose(f);
  }

  zttest::OwnXvfb xvfb;
  std::optional<zttest::XDriver> display;
  zttest::XDriver& x = display.emplace();
  if (!xvfb.Start("1280x1024x24", 20, log) || !x.Open(xvfb.Display())) {
    std::printf("ConsoleLoginBench: no Xvfb: %s%s\n", xvfb.Error().c_str(), x.Error().c_str());
    Stop(installation);
    return 1;
  }
  const std::string displayName = xvfb.Display();

  const std::vector<std::string> env = {
      "DISPLAY=" + displayName,
      "QT_QPA_PLATFORM=xcb",
      "XDG_RUNTIME_DIR=" + runtime,
      "VARNO_DEVICE_DIR=" + device,
      "VARNO_SM_NET_CONFIG=" + smNetConfig,
      "VARNO_UPNP_NET_CONFIG=127.0.0.1",
      "VARNO_SERVICE_ScriptSchedule=urn:schemas-varno-com:service:ScriptingSchedule:1"};
  std::vector<double> startRatios;
  std::vector<double> stopRatios;
  for (int i = 0; i < kSamples; ++i) {
    double start = Now();
    const pid_t bare = Spawn({ZT_BARE_QT_DIALOG}, env, nullptr, log.c_str());
    const double bareTime = UntilLoginWindow(x, bare, start);
    Stop(bare);

    start = Now();
    const pid_t console = Spawn({device + "/bin/console"}, env, device.c_str(), log.c_str());
    const double consoleTime = UntilLoginWindow(x, console, start);
    double stopTime = -1;
    if (consoleTime > 0) {
      kill(console, SIGTERM);
      stopTime = UntilEnd(console, Now(), 60);
    }
    if (stopTime < 0) Stop(console);
    if (bareTime <= 0 || consoleTime <= 0 || stopTime < 0) {
      std::printf("sample %d: incomplete (bare %.3f s, console %.3f s, end %.3f s)\n", i, bareTime,
                  consoleTime, stopTime);
      continue;
    }
    startRatios.push_back(consoleTime / bareTime);
    stopRatios.push_back(stopTime / kShutDownPausesSeconds);
    std::printf(
        "sample %d: console to its login dialog %.3f s, bare Qt dialog %.3f s, console end after SIGTERM "
        "%.3f s\n",
        i, consoleTime, bareTime, stopTime);
  }

  // The administrator's login, typed into the dialog, then OK (Return) as the clock starts.
  const std::string password = FirstLine(root + "/SystemManager/Private/initial-admin-password");
  const bool tab = AddFixtureTab(device);
  if (!tab) std::printf("ConsoleLoginBench: no fixture tab widget in the device directory: no main view\n");
  // One login, typed into the dialog of `argv` after it showed and its program heard the system
  // manager, then OK (Return) as the clock starts: seconds to `mark` in its log, -1 when none came.
  const auto login = [&](const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& own, const char* mark) {
    const pid_t pid = Spawn(argv, environment, device.c_str(), own.c_str());
    const zttest::XWin dialog = UntilLoginWindow(x, pid, Now()) > 0 ? x.FindTitled("Login") : zttest::XWin{};
    double mainView = -1;
    // The console's dialog takes a login once it has heard the system manager: a moment after it
    // shows. The bare dialog waits as long, so that both are typed into alike.
    usleep(1500000);
    if (dialog && x.Type("admin") && x.Press("Tab") && x.Type(password)) {
      const double start = Now();
      if (x.Press("Return")) mainView = UntilMainView(own, pid, start, mark);
    }
    if (mainView > 0) {
      kill(pid, SIGTERM);
      if (UntilEnd(pid, Now(), 60) < 0) Stop(pid);
    } else {
      Stop(pid);
    }
    return mainView;
  };
  std::vector<double> mainViewRatios;
  std::vector<double> mainViewToBareRatios;
  for (int i = 0; i < kSamples && !password.empty() && tab; ++i) {
    const double bare = login({ZT_BARE_QT_LOGIN}, env, dir + "/bare-login-" + std::to_string(i) + ".log",
                              "bare: main view event loop");
    std::vector<std::string> traced = env;
    traced.emplace_back("ZT_TRACE_STARTUP=1");
    const double mainView = login({device + "/bin/console"}, traced,
                                  dir + "/console-login-" + std::to_string(i) + ".log", kConsoleMainView);
    if (mainView <= 0 || bare <= 0) {
      std::printf("login sample %d: incomplete (console %.3f s, bare Qt login %.3f s)\n", i, mainView, bare);
      continue;
    }
    mainViewRatios.push_back(mainView / kMainViewTargetSeconds);
    mainViewToBareRatios.push_back(mainView / bare);
    std::printf("login sample %d: OK to the main view %.3f s, bare Qt login to its main window %.3f s\n", i,
                mainView, bare);
  }
  if (password.empty()) std::printf("ConsoleLoginBench: no administrator password in the installation\n");

  // The administrator's workspace: one tile, the first camera. The workspace restores it at the
  // main view, and the tile starts the camera once the device list names it.
  const Camera camera = FirstCamera(root + "/SimInstall.run");
  std::string config =
      "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>1x1</layout>\n";
  for (int k = 0; k < 16; ++k)
    config += std::string(" <channel>\n  <udn>") + (k == 0 ? camera.udn : std::string("NULL")) +
              "</udn>\n </channel>\n";
  config += "</MonitorConfig>\n";
  // The folder the login samples made goes first: a first start lists the saved file from the
  // templates, as an operator's first session with a workspace handed to him does.
  const std::string folder = device + "/Packages/UserConfigs/admin";
  // The renderer reads its fragment program from the working directory; the installation does not
  // deliver it.
  const bool saved = !camera.udn.empty() && std::system(("rm -rf '" + folder + "'").c_str()) == 0 &&
                     WriteFile(folder + "/MonitorConfig_1.xml", config) &&
                     std::system(("cp '" ZT_RENDERER_PROGRAM "' '" + device + "/yuv.pso'").c_str()) == 0;
  if (!saved) std::printf("ConsoleLoginBench: no camera in the installation's run file: no first picture\n");
  Display* screen = XOpenDisplay(displayName.c_str());
  std::vector<double> pictureRatios;
  std::vector<double> pictureToGstRatios;
  for (int i = 0; i < kSamples && !password.empty() && tab && saved && screen != nullptr; ++i) {
    double start = Now();
    const pid_t gst = Spawn({"gst-launch-1.0", "-q", "rtspsrc", "location=" + camera.rtsp, "!", "decodebin",
                             "!", "fakesink", "num-buffers=1"},
                            {}, nullptr, log.c_str());
    const double gstTime = UntilEnd(gst, start, 30);
    if (gstTime < 0) Stop(gst);

    const std::string own = dir + "/console-picture-" + std::to_string(i) + ".log";
    std::vector<std::string> traced = env;
    traced.emplace_back("ZT_TRACE_STARTUP=1");
    const pid_t console = Spawn({device + "/bin/console"}, traced, device.c_str(), own.c_str());
    const zttest::XWin dialog =
        UntilLoginWindow(x, console, Now()) > 0 ? x.FindTitled("Login") : zttest::XWin{};
    usleep(1500000);
    double picture = -1;
    if (dialog && x.Type("admin") && x.Press("Tab") && x.Type(password) && x.Press("Return")) {
      start = Now();
      if (UntilMainView(own, console, start) > 0) picture = UntilPicture(screen, console, Now());
    }
    kill(console, SIGTERM);
    if (UntilEnd(console, Now(), 60) < 0) Stop(console);
    if (picture <= 0 || gstTime <= 0) {
      std::printf("picture sample %d: incomplete (tile %.3f s, gst-launch %.3f s)\n", i, picture, gstTime);
      continue;
    }
    pictureRatios.push_back(picture / kFirstPictureTargetSeconds);
    pictureToGstRatios.push_back(picture / gstTime);
    std::printf(
        "picture sample %d: main view to the tile's first picture %.3f s, gst-launch to its first buffer "
        "%.3f s\n",
        i, picture, gstTime);
  }
  if (screen != nullptr) XCloseDisplay(screen);
  // The display connection goes before its server: Xlib ends the process with status 1 when it
  // finds the server gone, as it would on closing the connection afterwards.
  display.reset();
  xvfb.Stop();
  kill(installation, SIGTERM);
  UntilEnd(installation, Now(), 120);
  Stop(installation);
  PrintRatioSpread("console start to its login dialog / bare Qt program to its dialog", startRatios,
                   " (target: the console's dialog within 2 s)");
  PrintRatioSpread("console end after SIGTERM at the login dialog / its shut-down pauses (5.5 s)", stopRatios,
                   " (target at most (5.5 + 1) / 5.5 = 1.18)", 3);
  PrintRatioSpread("login OK to the main view / 1.5 s", mainViewRatios, " (target at most 1)", 3);
  PrintRatioSpread("login OK to the main view / bare Qt login at the same system manager to its main window",
                   mainViewToBareRatios, "", 3);
  PrintRatioSpread("main view to the restored tile's first picture / 1 s", pictureRatios,
                   " (target at most 1)", 3);
  PrintRatioSpread("main view to the restored tile's first picture / gst-launch rtspsrc to its first buffer",
                   pictureToGstRatios, "", 3);
  return 0;
}
