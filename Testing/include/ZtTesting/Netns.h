// Netns.h: a network namespace joined to this one by a veth pair, for tests with peers that refuse loopback.
#ifndef ZTTESTING_NETNS_H
#define ZTTESTING_NETNS_H

#include <string>
#include <vector>

namespace zttest {

/// Runs `command` through the shell with its output discarded; true when it
/// exits with status 0.
bool RunQuiet(const std::string& command);

/// A network namespace and a veth pair between it and this namespace, named
/// and numbered after the process so that tests running side by side never
/// share one (one at a time per process). The host end gets hostIp, the end
/// inside the namespace peerIp, both of one /30 of 10.64.0.0/10, and
/// multicast inside the namespace goes out through the pair. Create answers
/// false where the process may not make one (it needs root) or a step fails,
/// so that the test skips; the destructor removes what Create made.
class Netns {
 public:
  Netns() = default;
  ~Netns();
  Netns(const Netns&) = delete;
  Netns& operator=(const Netns&) = delete;

  bool Create();
  /// The command `args` as run inside the namespace ("ip netns exec").
  std::vector<std::string> InNamespace(std::vector<std::string> args) const;

  std::string ns, hostIf, peerIf, hostIp, peerIp;

 private:
  bool m_made = false;
};

}  // namespace zttest

#endif
