// k2_log.cpp: composing and sending log lines, and the signal-moved threshold.
#include "Toolkit/k2_log.h"

#include <syslog.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>

#include "Toolkit/k2_string.h"

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler writes these");

std::atomic<int> debugLevel{6};
std::atomic<bool> printToTerm{false};

namespace {

const char* const kLevelNames[7] = {"LOG_LEVEL_UNSUPPORTED1",
                                    "LOG_LEVEL_UNSUPPORTED2",
                                    "LOG_CRIT",
                                    "LOG_ERR",
                                    "LOG_WARNING",
                                    "LOG_NOTICE",
                                    "LOG_INFO"};

// Threshold changes made by the handler, and how many of them the mask has followed.
std::atomic<int> g_changes{0};
std::atomic<int> g_applied{0};

int UpTo(int level) {
  if (level < 0) return 0;
  if (level >= 31) return -1;  // every bit
  return static_cast<int>((1U << (static_cast<unsigned>(level) + 1U)) - 1U);
}

void ApplyPendingMask() {
  const int changes = g_changes.load();
  // setlogmask takes syslog's own lock, so it is safe from any thread outside a signal handler.
  if (g_applied.exchange(changes) != changes)
    setlogmask(UpTo(debugLevel.load()));  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace

void k2_log(const char* where, int line, int level, const char* msg) {
  ApplyPendingMask();
  const char* name = level >= 0 && level <= 6 ? kLevelNames[level] : kLevelNames[0];
  k2_string text;
  text.format("%s::%s:%d - %s\n", name, where != nullptr ? where : "", line, msg != nullptr ? msg : "");
  if (text.c_str() == nullptr) return;
  syslog(level, "%s", text.c_str());
  if (printToTerm.load()) std::fputs(text.c_str(), stdout);
}

void k2_log_f(const char* where, int line, int level, const char* fmt, ...) {
  k2_string msg;
  va_list args;
  va_start(args, fmt);
  msg.format(fmt, &args);
  va_end(args);
  k2_log(where, line, level, msg.c_str());
}

int k2_log_set_mask(int level) {
  setlogmask(UpTo(level));  // NOLINT(concurrency-mt-unsafe): guarded by syslog's own lock
  return -1;
}

int install_log_sig() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): installed once by the program at start-up
  if (std::signal(SIGUSR1, &log_level_handler) == SIG_ERR) return -1;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): as above
  if (std::signal(SIGUSR2, &log_level_handler) == SIG_ERR) return -1;
  return 0;
}

void log_level_handler(int sig) {
  if (sig == SIGUSR1) {
    if (debugLevel.load() <= 5) {
      debugLevel.fetch_add(1);
    } else {
      printToTerm.store(!printToTerm.load());
    }
  } else if (sig == SIGUSR2) {
    if (debugLevel.load() > 2) debugLevel.fetch_sub(1);
  }
  g_changes.fetch_add(1);
}
