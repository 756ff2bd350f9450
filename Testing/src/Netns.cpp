// Netns.cpp: making and removing the network namespace and veth pair of a test process.
#include "ZtTesting/Netns.h"

#include <unistd.h>

#include <cstdlib>

namespace zttest {

namespace {

// Addresses must be usable at once: no duplicate-address wait. A host
// without IPv6 has nothing to wait for.
bool NoDad(const std::string& prefix, const std::string& ifName) {
  std::string file = "/proc/sys/net/ipv6/conf/" + ifName + "/accept_dad";
  RunQuiet(prefix + "sh -c 'test ! -e " + file + " || echo 0 > " + file + "'");
  return true;
}

}  // namespace

bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool Netns::Create() {
  if (geteuid() != 0) return false;
  unsigned pid = static_cast<unsigned>(getpid());
  std::string tag = std::to_string(pid);
  ns = "ztupnp" + tag;
  hostIf = "zth" + tag;
  peerIf = "ztp" + tag;
  // One /30 of 10.64.0.0/10 per process id.
  unsigned b = 64 + ((pid >> 14) & 63), c = (pid >> 6) & 255, d = (pid & 63) * 4;
  std::string net = "10." + std::to_string(b) + "." + std::to_string(c) + ".";
  hostIp = net + std::to_string(d + 1);
  peerIp = net + std::to_string(d + 2);
  std::string in = "ip netns exec " + ns + " ";
  m_made = RunQuiet("ip netns add " + ns);
  if (!m_made) return false;
  return RunQuiet("ip link add " + hostIf + " type veth peer name " + peerIf) &&
         RunQuiet("ip link set " + peerIf + " netns " + ns) && NoDad("", hostIf) && NoDad(in, peerIf) &&
         RunQuiet("ip addr add " + hostIp + "/30 dev " + hostIf) &&
         RunQuiet("ip link set " + hostIf + " up") &&
         RunQuiet(in + "ip addr add " + peerIp + "/30 dev " + peerIf) &&
         RunQuiet(in + "ip link set " + peerIf + " up") && RunQuiet(in + "ip link set lo up") &&
         RunQuiet(in + "ip route add 224.0.0.0/4 dev " + peerIf);
}

Netns::~Netns() {
  if (!m_made) return;
  RunQuiet("ip link del " + hostIf);
  RunQuiet("ip netns del " + ns);
}

std::vector<std::string> Netns::InNamespace(std::vector<std::string> args) const {
  args.insert(args.begin(), {"ip", "netns", "exec", ns});
  return args;
}

}  // namespace zttest
