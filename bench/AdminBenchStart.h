// AdminBenchStart.h: what the administration's timed-loop benchmarks share: the offscreen GUI they
// run on from the administration's test directory, and their millisecond clock.
#ifndef ZT_BENCH_ADMINBENCHSTART_H
#define ZT_BENCH_ADMINBENCHSTART_H

#include "GuiTesting/GuiTestHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

inline double MillisecondsOf(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

/// Runs from ZT_ADMIN_BENCH_DIR with an offscreen application unless a platform is set; false,
/// with the reason printed under `bench`'s name, when either cannot be had.
inline bool StartAdminBench(const char* bench) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (chdir(ZT_ADMIN_BENCH_DIR) != 0) {
    std::printf("%s: no directory %s\n", bench, ZT_ADMIN_BENCH_DIR);
    return false;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("%s: %s\n", bench, GuiTestHost::SkipReason().toStdString().c_str());
    return false;
  }
  return true;
}

#endif
