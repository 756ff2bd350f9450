// Net.h: URLs and socket helpers of the SDK layer, every wait bounded by a deadline.
#ifndef ZT_PLATFORM_UPNPSDK_NET_H
#define ZT_PLATFORM_UPNPSDK_NET_H

#include "Deadline.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace upnpsdk {

struct Url {
  std::string scheme;  // lower case
  std::string host;
  uint16_t port = 80;
  std::string path;  // begins with "/"
  std::string hostPort;
};

/// Splits an absolute http/httpu/httpmu URL. False for anything else.
bool ParseUrl(const char* url, Url& out);

/// Resolves a host (numeric or name) to an IPv4 address.
bool ResolveIpv4(const std::string& host, uint16_t port, sockaddr_in& out);

/// The address the SDK runs on, dotted; empty when it stops. Connections to a loopback address
/// from an SDK on a loopback address other than 127.0.0.1 leave from it: the kernel would pick
/// 127.0.0.1, and a peer that checks the caller against the URLs it advertised refuses that.
void SetSourceAddress(const std::string& ip);

/// A non-blocking TCP socket for a connection to `to`, from the SDK's address as above; the fd or
/// a negative UPNP_E_* code.
int OpenTcpSocket(const sockaddr_in& to);

/// Connects a non-blocking TCP socket within the deadline. Returns the fd or
/// a negative UPNP_E_* code (UPNP_E_CANCELED when `cancel` asks).
int ConnectTcp(const sockaddr_in& to, Deadline deadline, const Cancel& cancel = Cancel());

/// Writes every byte before the deadline. 0 or a negative UPNP_E_* code.
int SendAll(int fd, const char* data, size_t len, Deadline deadline);

void CloseFd(int fd);

}  // namespace upnpsdk

#endif
