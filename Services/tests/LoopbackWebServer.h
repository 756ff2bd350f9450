// LoopbackWebServer.h: python's static web server on 127.0.0.1 over a temporary directory of the test.
#ifndef ZT_SERVICES_TESTS_LOOPBACKWEBSERVER_H
#define ZT_SERVICES_TESTS_LOOPBACKWEBSERVER_H

#include "ZtTesting/TempDir.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace servicestest {

/// Serves the files of a temporary directory with `python3 -m http.server`
/// bound to 127.0.0.1 at a port of the system's choice, until destroyed.
/// Ok() is false where python3 is missing or the server did not announce
/// its port within 10 s.
class LoopbackWebServer {
 public:
  LoopbackWebServer() : m_dir("ztweb") {
    int out[2];
    if (m_dir.Path().empty() || pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(m_dir.Path().c_str()) != 0) _exit(127);
      execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    if (m_pid < 0) {
      close(out[0]);
      return;
    }
    // "Serving HTTP on 127.0.0.1 port <n> (http://127.0.0.1:<n>/) ..."
    std::string line;
    char c = 0;
    pollfd ready{out[0], POLLIN, 0};
    while (line.size() < 512 && poll(&ready, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
      line += c;
    close(out[0]);
    const std::string::size_type at = line.find(" port ");
    if (at != std::string::npos) m_port = std::atoi(line.c_str() + at + 6);
  }
  ~LoopbackWebServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  LoopbackWebServer(const LoopbackWebServer&) = delete;
  LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

  bool Ok() const { return m_port > 0; }
  /// Puts `content` at `path` below the served directory.
  void Put(const std::string& path, const std::string& content) const { m_dir.Write(path, content); }
  std::string Path(const std::string& relative) const { return m_dir.Path(relative); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
  }

 private:
  zttest::TempDir m_dir;
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace servicestest

#endif
