// SmKeyServer.h: key registration over TCP: one bounded request, one reply, per connection.
#ifndef ZT_SYSTEMMANAGER_SMKEYSERVER_H
#define ZT_SYSTEMMANAGER_SMKEYSERVER_H

#include "SmCoreExport.h"
#include "System/PeerServer.h"

#include <functional>
#include <memory>
#include <string>

namespace sm {

class SmKeyStore;

/// The system manager's answer to key registration: a device sends its UDN,
/// name and public key as a name-value text in one send, without a
/// terminator; the reply carries the system manager's UDN, security mode
/// and public key, or "exception" when the request is malformed or the key
/// is refused. Connections are served side by side, within the port's
/// limits (by default at most kMaxRequest bytes within kRequestSeconds).
class SMCORE_EXPORT SmKeyServer {
 public:
  static constexpr std::size_t kMaxRequest = 2048;
  static constexpr int kRequestSeconds = 5;
  static constexpr std::size_t kMaxReply = 1024;
  static constexpr std::size_t kMaxKeyBytes = 33;
  static constexpr std::size_t kMaxUdnName = 128;
  static constexpr std::size_t kMaxDeviceName = 256;

  /// The system manager's own UDN and public key (Base64 modulus and
  /// exponent); false while it has none yet.
  using Identity = std::function<bool(std::string& udn, std::string& n, std::string& e)>;

  SmKeyServer(SmKeyStore& keys, Identity identity);
  ~SmKeyServer();
  SmKeyServer(const SmKeyServer&) = delete;
  SmKeyServer& operator=(const SmKeyServer&) = delete;

  /// The port's limits unless the program sets others.
  static peerserve::Limits DefaultLimits();

  /// Listens on `address`:`port` and serves on threads of its own; false
  /// when the port cannot be taken.
  bool Start(const std::string& address, int port, const peerserve::Limits& limits = DefaultLimits());
  void Stop();

  /// The reply to one request text from `peer` (its dotted address; empty
  /// for none: not counted per peer).
  std::string Answer(const std::string& request, const std::string& peer = std::string());

 private:
  void ServeOne(peerserve::Connection& connection);

  SmKeyStore& m_keys;
  Identity m_identity;
  std::unique_ptr<peerserve::PeerServer> m_server;
};

}  // namespace sm

#endif
