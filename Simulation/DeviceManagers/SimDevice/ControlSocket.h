// ControlSocket.h: the owner-only Unix-domain socket over which tests and the launcher read and set the
// simulations.
#ifndef ZT_DEVICEMANAGERS_SIMDEVICE_CONTROLSOCKET_H
#define ZT_DEVICEMANAGERS_SIMDEVICE_CONTROLSOCKET_H

#include "System/PeerServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace simdevice {

/// Serves one line protocol on a Unix-domain socket: each line (at most
/// kMaxLine bytes before its newline) gets one line back from `answer`. A
/// longer line is answered "error" and its connection closed. The socket
/// file is made owner-only; nothing listens on the network. Clients are
/// served side by side, `answer` one line at a time; a connection without a
/// next line within the read time is closed, and a client beyond the bound
/// pushes out the oldest idle one.
class ControlSocket {
 public:
  static constexpr std::size_t kMaxLine = 1024;
  static constexpr int kDefaultReadSeconds = 10;
  static constexpr int kDefaultMaxClients = 16;
  using Answer = std::function<std::string(const std::string& line)>;

  explicit ControlSocket(Answer answer, int readSeconds = kDefaultReadSeconds,
                         int maxClients = kDefaultMaxClients);
  ~ControlSocket() { Stop(); }
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

  /// Listens at `path` (an earlier socket there is replaced) and serves on
  /// a thread of its own; false with the reason in `error`.
  bool Start(const std::string& path, std::string& error);
  /// Ends the serving threads and removes the socket file.
  void Stop();

 private:
  void Serve(peerserve::Connection& connection);

  Answer m_answer;
  std::mutex m_answering;
  peerserve::Limits m_limits;
  std::string m_path;
  std::unique_ptr<peerserve::PeerServer> m_server;
};

}  // namespace simdevice

#endif
