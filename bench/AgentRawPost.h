// AgentRawPost.h: the outside baseline of the agents' benchmarks: the signed request bytes the control
// point sends for an action, and a raw HTTP POST of them.
#ifndef ZT_BENCH_AGENTRAWPOST_H
#define ZT_BENCH_AGENTRAWPOST_H

#include "AgentBench/AgentBench.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrSecurity.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace agentbench {

/// One POST of `bytes` to 127.0.0.1:`port` over a new connection, read to
/// the end into `answer` when given; false when the answer is no 200.
inline bool Post(unsigned short port, const std::string& bytes, std::string* answer = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  for (size_t sent = 0; ok && sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    ok = n > 0;
    if (ok) sent += static_cast<size_t>(n);
  }
  std::string got;
  while (ok) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) {
      ok = false;
      break;
    }
    char buffer[16384];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  ok = ok && got.compare(0, 12, "HTTP/1.1 200") == 0;
  if (answer != nullptr) answer->swap(got);
  return ok;
}

/// The signed bytes the control point sends for `action` of `type` to
/// `control`, its arguments added by `fill(request)`, and the port of that
/// URL; false when the request could not be signed.
template <typename Fill>
bool SignedBytes(agenttest::AgentBench& bench, const std::string& control, const char* type,
                 const char* action, Fill&& fill, std::string& bytes, unsigned short& port) {
  UpnpActionRequest request;
  request.Create();
  request.CreateRequest(type, action);
  fill(request);
  request.SetUserID("op-1");
  request.SetUCN(bench.ControlPoint()->GetDeviceUDN().c_str());
  request.ToStr(control.c_str(), type, bytes);
  request.Free();
  if (ZentorrControlPoint::security.InsertSecurityPragma(bytes) != 1) return false;
  // "http://127.0.0.1:<port>/control/...".
  const std::string::size_type host = control.find("//") + 2;
  port = static_cast<unsigned short>(
      std::strtol(control.substr(control.find(':', host) + 1).c_str(), nullptr, 10));
  return true;
}

}  // namespace agentbench

#endif
