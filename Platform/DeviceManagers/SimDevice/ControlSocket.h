// ControlSocket.h: the owner-only Unix-domain socket over which tests and the launcher read and set the
// simulations.
#ifndef ZT_DEVICEMANAGERS_SIMDEVICE_CONTROLSOCKET_H
#define ZT_DEVICEMANAGERS_SIMDEVICE_CONTROLSOCKET_H

#include <functional>
#include <string>
#include <thread>

namespace simdevice {

/// Serves one line protocol on a Unix-domain socket: each line (at most
/// kMaxLine bytes before its newline) gets one line back from `answer`. A
/// longer line is answered "error" and its connection closed. The socket
/// file is made owner-only; nothing listens on the network.
class ControlSocket {
 public:
  static constexpr std::size_t kMaxLine = 1024;
  using Answer = std::function<std::string(const std::string& line)>;

  explicit ControlSocket(Answer answer) : m_answer(std::move(answer)) {}
  ~ControlSocket() { Stop(); }
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

  /// Listens at `path` (an earlier socket there is replaced) and serves on
  /// a thread of its own; false with the reason in `error`.
  bool Start(const std::string& path, std::string& error);
  /// Ends the serving thread and removes the socket file.
  void Stop();

 private:
  void Serve();

  Answer m_answer;
  std::string m_path;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
};

}  // namespace simdevice

#endif
