// PtzRoadSupport.h: what the PTZ road tests read of the simulated camera: the words of its control
// socket's answers, and the datagrams of its velocity channel on a loopback port of the test's own.
#ifndef ZT_PTZ_TESTS_PTZROADSUPPORT_H
#define ZT_PTZ_TESTS_PTZROADSUPPORT_H

#include "GuiAgentRoad.h"
#include "SimInstallation.h"
#include "ZtTesting/PrivateNetwork.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace ptzroad {

/// Starts the agents' road with one simulated pan-tilt-zoom dome camera sending H.264. The lock
/// service has a fixed port, so the system manager serves it on `ptzPort` only in a network of the
/// test's own; whether it does goes to `lockService`.
inline bool StartPtzCamera(int ptzPort, bool* lockService, std::string* error) {
  siminstall::PlannedDevice camera = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Dome");
  camera.ptz = true;
  camera.codec = "h264";
  *lockService = zttest::PrivateNetworkAvailable();
  std::vector<std::string> smExtra;
  if (*lockService) smExtra = {"--ptz-port", std::to_string(ptzPort)};
  return guiagenttest::Road::Start({camera}, error, smExtra);
}

/// How often `word` stands as a whole word in `text`.
inline int Count(const std::string& text, const std::string& word) {
  std::istringstream words(text);
  int n = 0;
  for (std::string w; words >> w;) n += w == word ? 1 : 0;
  return n;
}

/// Whether a "SetVelocity" datagram carries the rotation `x`, `y`.
inline bool CarriesRotation(const std::string& datagram, int x, int y) {
  const std::string::size_type rotation = datagram.find("<rotation>");
  return datagram.find("<u:SetVelocity ") != std::string::npos && rotation != std::string::npos &&
         datagram.find("<x>" + std::to_string(x) + "</x>", rotation) != std::string::npos &&
         datagram.find("<y>" + std::to_string(y) + "</y>", rotation) != std::string::npos;
}

/// A datagram socket on the loopback that the camera's velocity URL names.
class VelocityReceiver {
 public:
  VelocityReceiver() {
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
      return;
    port = ntohs(local.sin_port);
  }
  ~VelocityReceiver() {
    if (m_socket >= 0) ::close(m_socket);
  }
  VelocityReceiver(const VelocityReceiver&) = delete;
  VelocityReceiver& operator=(const VelocityReceiver&) = delete;
  /// The datagrams that came within `ms` of the last one (the first within `firstMs`).
  std::vector<std::string> Take(int ms, int firstMs = 10000) {
    std::vector<std::string> got;
    for (int wait = firstMs;; wait = ms) {
      pollfd p{m_socket, POLLIN, 0};
      if (::poll(&p, 1, wait) != 1) return got;
      std::string buffer(65536, '\0');
      const ssize_t n = ::recv(m_socket, buffer.data(), buffer.size(), 0);
      if (n <= 0) return got;
      buffer.resize(static_cast<std::size_t>(n));
      got.push_back(buffer);
    }
  }
  /// Whether a datagram waiting now carries the rotation `x`, `y`; every waiting one is read.
  bool Carried(int x, int y) {
    const std::vector<std::string> got = Take(0, 0);
    return std::any_of(got.begin(), got.end(),
                       [&](const std::string& d) { return CarriesRotation(d, x, y); });
  }
  int port = 0;

 private:
  int m_socket = -1;
};

}  // namespace ptzroad

#endif
