// HostInfo.cpp: UUIDs and host address look-ups of the UPnP SDK layer.
#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <uuid/uuid.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Owns one getifaddrs() list for the duration of a look-up.
struct IfAddrs {
  ifaddrs* list = nullptr;
  IfAddrs() {
    if (getifaddrs(&list) != 0) list = nullptr;
  }
  ~IfAddrs() {
    if (list) freeifaddrs(list);
  }
};

std::string Ipv4Text(const sockaddr* sa) {
  char text[INET_ADDRSTRLEN] = {0};
  const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
  if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return {};
  return text;
}

int CopyOut(const std::string& text, char* out, size_t outLen) {
  if (text.empty() || !out || outLen <= text.size()) return -1;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

extern "C" int uuid_create(uuid_upnp* id) {
  if (!id) return 0;
  uuid_t raw;
  // uuid_generate_random reads the kernel's random source; UUIDs name
  // devices and sessions, so they must not be predictable.
  uuid_generate_random(raw);
  id->time_low = (uint32_t(raw[0]) << 24) | (uint32_t(raw[1]) << 16) | (uint32_t(raw[2]) << 8) | raw[3];
  id->time_mid = uint16_t((raw[4] << 8) | raw[5]);
  id->time_hi_and_version = uint16_t((raw[6] << 8) | raw[7]);
  id->clock_seq_hi_and_reserved = raw[8];
  id->clock_seq_low = raw[9];
  std::memcpy(id->node, raw + 10, 6);
  return 1;
}

extern "C" void uuid_unpack(const uuid_upnp* id, char* out) {
  if (!id || !out) return;
  std::snprintf(out, 37, "%8.8x-%4.4x-%4.4x-%2.2x%2.2x-%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x", id->time_low,
                id->time_mid, id->time_hi_and_version, id->clock_seq_hi_and_reserved, id->clock_seq_low,
                id->node[0], id->node[1], id->node[2], id->node[3], id->node[4], id->node[5]);
}

extern "C" int getlocalhostname(const char* ifName, char* out, size_t outLen) {
  if (!out || outLen == 0) return -1;
  if (!ifName) {
    const char* configured = std::getenv("VARNO_UPNP_NET_CONFIG");
    in_addr probe;
    if (configured && inet_pton(AF_INET, configured, &probe) == 1) return CopyOut(configured, out, outLen);
  }
  IfAddrs addrs;
  std::string loopback;
  for (ifaddrs* it = addrs.list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    if (!(it->ifa_flags & IFF_UP)) continue;
    if (ifName) {
      if (std::strcmp(it->ifa_name, ifName) == 0) return CopyOut(Ipv4Text(it->ifa_addr), out, outLen);
      continue;
    }
    if (it->ifa_flags & IFF_LOOPBACK) {
      if (loopback.empty()) loopback = Ipv4Text(it->ifa_addr);
      continue;
    }
    return CopyOut(Ipv4Text(it->ifa_addr), out, outLen);
  }
  if (ifName) return -1;
  return CopyOut(loopback, out, outLen);
}

extern "C" int getinterfacename(const char* address, char* out, size_t outLen) {
  if (!address || !out || outLen == 0) return -1;
  in_addr wanted;
  if (inet_pton(AF_INET, address, &wanted) != 1) return -1;
  IfAddrs addrs;
  std::string loopback;
  for (ifaddrs* it = addrs.list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    const in_addr listed = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
    if (listed.s_addr == wanted.s_addr) return CopyOut(it->ifa_name, out, outLen);
    // A loopback interface answers for every address of its prefix, not only the one it lists:
    // a device bound to 127.0.0.20 has its address as long as lo has 127.0.0.1/8. An interface
    // that lists the address itself still comes first.
    if (!(it->ifa_flags & IFF_LOOPBACK) || !it->ifa_netmask || !loopback.empty()) continue;
    const in_addr_t mask = reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr;
    if ((listed.s_addr & mask) == (wanted.s_addr & mask)) loopback = it->ifa_name;
  }
  return loopback.empty() ? -1 : CopyOut(loopback, out, outLen);
}
