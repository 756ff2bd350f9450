// LogTest.cpp: log lines and the signal-moved threshold, seen in what a forked child sends to syslog.
#include "Toolkit/k2_log.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace {

struct ChildResult {
  std::string output;  // the child's standard output and error, in order
  int status = -1;
};

/// Runs `body` in a forked child whose standard output and error go to one
/// pipe; bounded by `seconds`, while `meanwhile` is called with the child's id
/// and its output so far.
ChildResult RunChild(const std::function<void()>& body, int seconds,
                     const std::function<void(pid_t, const std::string&)>& meanwhile = nullptr) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    body();
    std::fflush(stdout);
    _exit(0);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) {
    if (meanwhile) meanwhile(pid, result.output);
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, meanwhile ? 0 : 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) {
      open = false;
    } else {
      result.output.append(chunk, static_cast<size_t>(n));
    }
  }
  if (open) kill(pid, SIGKILL);
  close(fds[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

TEST(k2_logTest, LinesAndTheSignalledThreshold) {
  const ChildResult child = RunChild(
      [] {
        openlog("t", LOG_PERROR, LOG_USER);
        const auto step = [](const char* text) {
          std::printf("== %s\n", text);
          std::fflush(stdout);
        };
        k2_log("conn", 42, 3, "lost");
        k2_log("fmt", 1, 4, "100%s %d");
        k2_log("dbg", 2, 7, "debug passes the default mask");
        k2_log_f("f", 3, 6, "%s=%d", "n", 5);
        if (install_log_sig() != 0) step("install failed");
        raise(SIGUSR1);  // at 6: the echo goes on, the mask follows 6
        step("echo on");
        k2_log("a", 4, 6, "info");
        k2_log("a", 5, 7, "debug dropped");
        raise(SIGUSR1);
        step("echo off");
        k2_log("b", 6, 6, "info quiet");
        for (int i = 0; i < 5; ++i) raise(SIGUSR2);
        step("threshold 2");
        k2_log("c", 7, 3, "err dropped");
        k2_log("c", 8, 2, "crit");
        raise(SIGUSR1);
        step("threshold 3");
        k2_log("d", 9, 3, "err");
        k2_log("d", 10, 4, "warning dropped");
        if (k2_log_set_mask(4) != -1) step("set_mask answered");
        k2_log("e", 11, 4, "warning");
        k2_log("e", 12, 5, "notice dropped");
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the forked child has one thread
        std::printf("== mask %x level %d\n", setlogmask(0), debugLevel.load());
      },
      20);
  ASSERT_TRUE(WIFEXITED(child.status)) << child.output;
  EXPECT_EQ(child.output,
            "t: LOG_ERR::conn:42 - lost\n"
            "t: LOG_WARNING::fmt:1 - 100%s %d\n"
            "t: LOG_LEVEL_UNSUPPORTED1::dbg:2 - debug passes the default mask\n"
            "t: LOG_INFO::f:3 - n=5\n"
            "== echo on\n"
            "t: LOG_INFO::a:4 - info\n"
            "LOG_INFO::a:4 - info\n"
            "LOG_LEVEL_UNSUPPORTED1::a:5 - debug dropped\n"  // the echo does not follow the mask
            "== echo off\n"
            "t: LOG_INFO::b:6 - info quiet\n"
            "== threshold 2\n"
            "t: LOG_CRIT::c:8 - crit\n"
            "== threshold 3\n"
            "t: LOG_ERR::d:9 - err\n"
            "t: LOG_WARNING::e:11 - warning\n"
            "== mask 1f level 3\n");
}

// Signals that arrive while syslog holds its lock must not deadlock the logging thread.
TEST(k2_logTest, SignalsDuringLoggingDoNotDeadlock) {
  int sent = 0;
  const ChildResult child = RunChild(
      [] {
        openlog("t", 0, LOG_USER);
        install_log_sig();
        std::printf("ready\n");
        std::fflush(stdout);
        // The signals also toggle the echo: its lines go nowhere.
        const int out = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        for (int i = 0; i < 20000; ++i) k2_log("loop", i, 2, "line");
        std::fflush(stdout);
        dup2(out, 1);
        std::printf("done\n");
      },
      20,
      [&sent](pid_t pid, const std::string& output) {
        if (output.empty()) return;  // the handlers are not installed yet
        kill(pid, (sent++ % 2) != 0 ? SIGUSR1 : SIGUSR2);
        usleep(50);
      });
  EXPECT_TRUE(child.output == "ready\ndone\n")
      << "after " << sent << " signals: " << child.output.substr(0, 200);
  EXPECT_TRUE(WIFEXITED(child.status));
  EXPECT_GT(sent, 10);
}

}  // namespace
