// SmPtzServer.h: the plain SOAP PTZ control service of the system manager, over its PTZ lock book.
#ifndef ZT_SYSTEMMANAGER_SMPTZSERVER_H
#define ZT_SYSTEMMANAGER_SMPTZSERVER_H

#include "System/PeerServer.h"

#include <functional>
#include <memory>
#include <string>

namespace sm {

class SmPtzLocks;

/// Where the service sends a camera's driving once the lock book allows it:
/// the driving login, the camera's UDN and the values as asked; false when
/// the camera could not be driven. Unset members drive nothing.
struct SmPtzDrive {
  std::function<bool(int login, const std::string& camera, int x, int y, int z)> velocity;
  std::function<bool(int login, const std::string& camera, unsigned inOut)> zoom;
};

/// Serves "/ptzcontrol" on one TCP port, connections side by side within
/// the port's limits (one request each): camera locks, their information and the dwell
/// time from the lock book, and SetVelocity and Zoom sent on through the
/// drive for the lock holder or on an unlocked camera. The caller is the
/// login id of the request's header (framework or plain form), taken only
/// from the peer that opened the login. Operations it does not offer fault
/// with "ns1:ActionNotSupportedFault".
class SmPtzServer {
 public:
  static constexpr int kDefaultPort = 59876;
  static constexpr const char* kPath = "/ptzcontrol";

  explicit SmPtzServer(std::shared_ptr<SmPtzLocks> locks, SmPtzDrive drive = {});
  ~SmPtzServer();
  SmPtzServer(const SmPtzServer&) = delete;
  SmPtzServer& operator=(const SmPtzServer&) = delete;

  /// Listens on `address`:`port`; false when the port cannot be had.
  bool Start(const std::string& address, int port, const peerserve::Limits& limits = peerserve::Limits());
  /// Ends the serving threads and closes the port.
  void Stop();

 private:
  void Serve(peerserve::Connection& connection);

  std::shared_ptr<SmPtzLocks> m_locks;
  SmPtzDrive m_drive;
  std::unique_ptr<peerserve::PeerServer> m_server;
};

}  // namespace sm

#endif
