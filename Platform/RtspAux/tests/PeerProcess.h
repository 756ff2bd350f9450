// PeerProcess.h: an outside program a test talks to (a server, a sender), with its output read line by line.
#ifndef RTSPAUX_TESTS_PEERPROCESS_H
#define RTSPAUX_TESTS_PEERPROCESS_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace rtsptest {

/// Starts `argv` with its standard output on a pipe (standard error discarded); killed
/// and reaped when the object goes.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // The test's process has threads of its own (the media pipelines', the GUI's): a forked child may
    // call only what is safe after fork until it runs the program, and allocating is not (a lock another
    // thread held at the fork stays held in the child). posix_spawn builds nothing in the child.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    m_out = fds[0];
  }
  ~PeerProcess() {
    Stop();
    if (m_out >= 0) close(m_out);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  /// The next line of output, or false when none came within `ms`.
  bool ReadLine(std::string& line, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0 || m_out < 0) return false;
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) != 1) return false;
      char chunk[512];
      const ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return false;
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  /// Waits up to `ms` for a line that starts with `prefix`; the lines before it are kept
  /// in Seen().
  bool WaitFor(const std::string& prefix, int ms, std::string* line = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string l;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0 || !ReadLine(l, static_cast<int>(left))) return false;
      m_seen.push_back(l);
      if (l.compare(0, prefix.size(), prefix) == 0) {
        if (line != nullptr) *line = l;
        return true;
      }
    }
  }

  /// Every line read so far, and the lines that arrive within `ms`.
  const std::vector<std::string>& Seen(int ms = 0) {
    std::string l;
    while (ReadLine(l, ms)) m_seen.push_back(l);
    return m_seen;
  }

  /// Waits up to `ms` for the program to end by itself; true when it did.
  bool Wait(int ms) {
    for (int waited = 0; m_pid > 0 && waited <= ms; waited += 20) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return true;
      }
      usleep(20000);
    }
    return m_pid <= 0;
  }

  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    if (!Wait(2000)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
  std::vector<std::string> m_seen;
};

}  // namespace rtsptest

#endif
