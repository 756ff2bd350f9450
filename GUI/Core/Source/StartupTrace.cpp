// StartupTrace.cpp: step times against the process's own start, so that the time before main
// (loading the libraries) shows in the first step.
#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Seconds since boot at which the process started, from /proc; the trace's own start when
// /proc cannot tell.
double ProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: the fields follow its last ')'.
  const std::size_t close = text.rfind(')');
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (close != std::string::npos && ticks > 0) {
    const char* p = text.c_str() + close + 1;
    // Field 22 (starttime); the state is field 3, the first after the name.
    for (int field = 3; field < 22 && *p != '\0'; ++field) {
      while (*p == ' ') ++p;
      while (*p != ' ' && *p != '\0') ++p;
    }
    char* end = nullptr;
    const unsigned long long start = std::strtoull(p, &end, 10);
    if (end != p) return static_cast<double>(start) / static_cast<double>(ticks);
  }
  return -1;
}

double Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

bool StartupTrace::Enabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("ZT_TRACE_STARTUP");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
  }();
  return enabled;
}

void StartupTrace::Step(const char* step) {
  if (!Enabled()) return;
  static const double start = [] {
    const double s = ProcessStart();
    return s >= 0 ? s : Now();
  }();
  std::fprintf(stderr, "console: +%.3f s %s\n", Now() - start, step);
  std::fflush(stderr);
}
