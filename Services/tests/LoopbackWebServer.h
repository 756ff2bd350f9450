// LoopbackWebServer.h: python's static web server on 127.0.0.1 over a temporary directory of the test.
#ifndef ZT_SERVICES_TESTS_LOOPBACKWEBSERVER_H
#define ZT_SERVICES_TESTS_LOOPBACKWEBSERVER_H

#include "ChildProcess.h"
#include "ZtTesting/TempDir.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace servicestest {

/// Serves the files of a temporary directory with `python3 -m http.server`
/// bound to 127.0.0.1 at a port of the system's choice, until destroyed.
/// Ok() is false where python3 is missing or the server did not announce
/// its port within 10 s.
class LoopbackWebServer {
 public:
  LoopbackWebServer() : m_dir("ztweb") {
    if (m_dir.Path().empty()) return;
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1"},
        std::vector<std::string>{}, m_dir.Path());
    // "Serving HTTP on 127.0.0.1 port <n> (http://127.0.0.1:<n>/) ..."
    auto announced = [](const std::string& out) { return out.find(") ...") != std::string::npos; };
    if (!m_server->Started() || !m_server->ReadUntil(announced, 10000)) return;
    const std::string& line = m_server->Output();
    const std::string::size_type at = line.find(" port ");
    if (at != std::string::npos) m_port = static_cast<int>(std::strtol(line.c_str() + at + 6, nullptr, 10));
  }

  bool Ok() const { return m_port > 0; }
  /// Puts `content` at `path` below the served directory.
  void Put(const std::string& path, const std::string& content) const { m_dir.Write(path, content); }
  std::string Path(const std::string& relative) const { return m_dir.Path(relative); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
  }

 private:
  zttest::TempDir m_dir;
  std::unique_ptr<ChildProcess> m_server;
  int m_port = 0;
};

}  // namespace servicestest

#endif
