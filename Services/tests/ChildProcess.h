// ChildProcess.h: a program the test starts, with its output read back through a pipe.
#ifndef ZT_SERVICES_TESTS_CHILDPROCESS_H
#define ZT_SERVICES_TESTS_CHILDPROCESS_H

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace servicestest {

/// Runs `argv` in `workdir` (empty: the test's own) with `environment`
/// ("NAME=value") added, its standard output and error in one pipe. Ended
/// with SIGTERM when destroyed (SIGKILL after 5 s).
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
               const std::string& workdir = "") {
    int out[2];
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return;
    // The test has threads of its own: a forked child may call only what is safe after fork until it
    // runs the program, and allocating is not. posix_spawn builds nothing in the child.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    // This process's environment with `environment` put first (the first of a name wins).
    std::vector<std::string> added = environment;
    std::vector<char*> env;
    for (std::string& e : added) env.push_back(e.data());
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      return;
    }
    m_pid = pid;
    m_out = out[0];
  }
  ~ChildProcess() {
    if (m_out >= 0) close(m_out);
    Terminate(5);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_out >= 0; }
  /// Sends SIGTERM and waits up to `seconds` for the end; its wait status,
  /// or -1 when it had to be killed (or never ran).
  int Terminate(int seconds) {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = -1;
    for (int i = 0; i < seconds * 20; ++i) {
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return status;
      }
      usleep(50 * 1000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
  }
  /// What it printed so far.
  const std::string& Output() const { return m_text; }

  /// Reads its output until `done` says so of all of it, it closes its
  /// output, or `milliseconds` pass; `tick` runs with the output between
  /// reads. Whether `done` said so.
  bool ReadUntil(const std::function<bool(const std::string&)>& done, int milliseconds,
                 const std::function<void(const std::string&)>& tick = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done(m_text) && m_out >= 0 && std::chrono::steady_clock::now() < until) {
      if (tick) tick(m_text);
      pollfd ready{m_out, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) break;
      // Bounded: nothing a test waits for comes after megabytes.
      if (m_text.size() < (8u << 20)) m_text.append(chunk, static_cast<size_t>(n));
    }
    return done(m_text);
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_text;
};

}  // namespace servicestest

#endif
