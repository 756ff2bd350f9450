// IdlePeers.h: connections a test holds open against a server, as idle or slow peers hold them.
#ifndef ZTTESTING_IDLEPEERS_H
#define ZTTESTING_IDLEPEERS_H

#include <cstddef>
#include <string>
#include <vector>

namespace zttest {

/// Opens connections and keeps them, each after sending its first bytes
/// (nothing when empty); closes them all when it goes. TCP connections come
/// from chosen loopback addresses, so that a server sees many peers.
class IdlePeers {
 public:
  IdlePeers() = default;
  ~IdlePeers();
  IdlePeers(const IdlePeers&) = delete;
  IdlePeers& operator=(const IdlePeers&) = delete;

  /// `count` connections from `from` (an IPv4 address) to 127.0.0.1:`port`;
  /// false when one cannot be made.
  bool AddTcp(int port, const std::string& from, int count, const std::string& first = "");
  /// One connection from each of `count` addresses 127.0.0.<firstHost>,
  /// 127.0.0.<firstHost + 1> and on (at most 254 hosts).
  bool AddTcpHosts(int port, int firstHost, int count, const std::string& first = "");
  /// `count` connections to the Unix-domain socket at `path`.
  bool AddUnix(const std::string& path, int count, const std::string& first = "");

  std::size_t Size() const { return m_fds.size(); }
  int Fd(std::size_t i) const { return m_fds[i]; }
  /// Whether connection `i` was closed by the server (read its end or a
  /// reset) within `ms`; what the server sent before is skipped.
  bool ClosedWithin(std::size_t i, int ms);
  /// How many of the connections the server closed within `ms` in all.
  std::size_t CountClosedWithin(int ms);

 private:
  bool Keep(int fd, const std::string& first);

  std::vector<int> m_fds;
  std::vector<bool> m_closed;
};

}  // namespace zttest

#endif
