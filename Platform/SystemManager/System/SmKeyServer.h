// SmKeyServer.h: key registration over TCP: one bounded request, one reply, per connection.
#ifndef ZT_SYSTEMMANAGER_SMKEYSERVER_H
#define ZT_SYSTEMMANAGER_SMKEYSERVER_H

#include "SmCoreExport.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace sm {

class SmKeyStore;

/// The system manager's answer to key registration: a device sends its UDN,
/// name and public key as a name-value text in one send, without a
/// terminator; the reply carries the system manager's UDN, security mode
/// and public key, or "exception" when the request is malformed or the key
/// is refused. Requests are read one connection at a time, at most
/// kMaxRequest bytes within kRequestSeconds.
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

  /// Listens on `address`:`port` and serves on a thread of its own; false
  /// when the port cannot be taken.
  bool Start(const std::string& address, int port);
  void Stop();

  /// The reply to one request text from `peer` (its dotted address; empty
  /// for none: not counted per peer).
  std::string Answer(const std::string& request, const std::string& peer = std::string());

 private:
  void Serve();
  void ServeOne(int fd);

  SmKeyStore& m_keys;
  Identity m_identity;
  int m_listener = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace sm

#endif
