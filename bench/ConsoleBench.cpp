// ConsoleBench.cpp: the console's start-up to its event loop, against fixture plug-ins, set beside a
// bare Qt application showing one widget (the fixture device's start-up wait left out); and its
// shut-down, from the end of the loop to the end of the process, against the sum of its fixed sleeps
// (5.5 s). Interleaved samples, one process each, on an Xvfb of its own.
#include "RatioReporter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

constexpr int kSamples = 5;
// Divisor of the shut-down ratio: a shut-down of 6.05 s gives 6.05 / 5.5 = 1.1.
constexpr double kFixedSleepsSeconds = 5.5;

// Nanoseconds of a clock that all processes on the machine share, which is why a time printed by a
// child can be subtracted from one read here.
long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts `program` with `env` added to ours, stdout to `out` when given; its pid or -1.
pid_t Spawn(const char* program, const std::vector<std::string>& env, const char* out, const char* dir) {
  // The caller's entries go ahead of the inherited ones, because glibc's getenv returns the first
  // match: the DISPLAY given here hides one already set.
  std::vector<std::string> all = env;
  for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
  std::vector<char*> envp;
  // Pointers are taken only once the vector is complete, since growing it could move the strings
  // and leave them dangling.
  for (std::string& s : all) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC clears the previous sample's output, so a run that prints nothing leaves an empty file
  // and not an old time.
  if (out != nullptr) posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (dir != nullptr) posix_spawn_file_actions_addchdir_np(&actions, dir);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = -1;
  // posix_spawn returns its error number directly, and pid is meaningful only when that is 0.
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A file that cannot be opened gives an empty list, which the callers turn into -1 and main into a
// dropped sample.
QStringList Lines(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The time of the first trace line `event`, or -1.
long long At(const QStringList& trace, const char* event) {
  // A line is a time, a space and the event, which may itself hold spaces: "1200
  // device:AddOwnStatusAgent 1" matches "device:AddOwnStatusAgent 1" as a whole and yields 1200.
  for (const QString& line : trace)
    if (line.section(QLatin1Char(' '), 1) == QLatin1String(event))
      return line.section(QLatin1Char(' '), 0, 0).toLongLong();
  return -1;
}

}  // namespace

int main() {
  char xvfbDisplay[16];
  // Starts at 91 and goes up past each display whose socket file already exists.
  int display = 91;
  while (access(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), F_OK) == 0) ++display;
  std::snprintf(xvfbDisplay, sizeof xvfbDisplay, ":%d", display);
  pid_t xvfb = -1;
  {
    // Without -noreset the server would reset each time its last client leaves, which happens
    // between the samples' processes.
    const char* argv[] = {"Xvfb", xvfbDisplay,   "-screen",   "0",   "1280x1024x24", "-screen",
                          "1",    "1024x768x24", "-nolisten", "tcp", "-noreset",     nullptr};
    // A missing Xvfb ends the run with status 0, so it counts as skipped and not as failed.
    if (posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      std::printf("ConsoleBench: Xvfb is not installed\n");
      return 0;
    }
  }
  // Polls for the server's socket every 100 ms, for about 10 s at most, because clients started
  // earlier could not connect.
  for (int i = 0; i < 100 && access(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), F_OK) != 0; ++i)
    usleep(100000);
  const std::string displayEnv = std::string("DISPLAY=") + xvfbDisplay;
  const std::string trace = "/tmp/zt-console-bench-" + std::to_string(getpid()) + ".trace";
  const std::string bareOut = "/tmp/zt-console-bench-" + std::to_string(getpid()) + ".bare";

  std::vector<double> startRatios;
  std::vector<double> stopRatios;
  for (int i = 0; i < kSamples; ++i) {
    // The baseline.
    long long t0 = Now();
    // t0 is read before the spawn, so process creation and library loading count as start-up, as
    // they do for the console below.
    pid_t pid = Spawn(ZT_BARE_QT_WINDOW, {displayEnv, "QT_QPA_PLATFORM=xcb"}, bareOut.c_str(), nullptr);
    int status = 0;
    waitpid(pid, &status, 0);
    const QStringList bare = Lines(bareOut.c_str());
    const long long bareStart = bare.isEmpty() ? -1 : bare.first().toLongLong() - t0;

    // The console.
    unlink(trace.c_str());
    t0 = Now();
    pid = Spawn(
        ZT_CONSOLE_HOST,
        {displayEnv, "QT_QPA_PLATFORM=xcb", "ZT_CONSOLE_SCENARIO=loop-exit 0", "ZT_CONSOLE_TRACE=" + trace,
         "ZT_CONSOLE_TRACE_TIMES=1", std::string("VARNO_DEVICE_DIR=") + ZT_CONSOLE_DEVICE_DIR},
        nullptr, ZT_CONSOLE_DEVICE_DIR);
    waitpid(pid, &status, 0);
    // Read straight after waitpid, so that parsing the trace does not lengthen the measured
    // shut-down.
    const long long exited = Now();
    const QStringList lines = Lines(trace.c_str());
    const long long loop = At(lines, "view:loop");
    const long long deviceWait = At(lines, "device:AddOwnStatusAgent 1") - At(lines, "device:RunDevice");
    const long long quit = At(lines, "view:quit");
    // An incomplete sample is dropped and not repeated, so the spreads may rest on fewer than
    // kSamples ratios.
    if (bareStart <= 0 || loop < 0 || quit < 0 || deviceWait < 0) {
      std::printf("sample %d: incomplete run (status %d)\n", i, status);
      continue;
    }
    // With the loop reached 900 ms after t0 and a device wait of 500 ms, 400 ms remain; against a
    // bare start of 200 ms the ratio is 2.0.
    const long long consoleStart = loop - t0 - deviceWait;
    startRatios.push_back(static_cast<double>(consoleStart) / static_cast<double>(bareStart));
    stopRatios.push_back(static_cast<double>(exited - quit) / 1e9 / kFixedSleepsSeconds);
    std::printf(
        "sample %d: console start-up %.1f ms (device wait %.1f ms left out), bare Qt %.1f ms, "
        "shut-down %.3f s\n",
        i, static_cast<double>(consoleStart) / 1e6, static_cast<double>(deviceWait) / 1e6,
        static_cast<double>(bareStart) / 1e6, static_cast<double>(exited - quit) / 1e9);
  }
  // The server serves all samples and is stopped only after the last; waitpid then reaps it.
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  unlink(trace.c_str());
  unlink(bareOut.c_str());
  PrintRatioSpread("console start-up to the event loop / bare QApplication with one shown QWidget",
                   startRatios, " (reported)");
  PrintRatioSpread("console shut-down / its fixed sleeps (5.5 s)", stopRatios, " (target at most 1.2)", 3);
  return 0;
}
