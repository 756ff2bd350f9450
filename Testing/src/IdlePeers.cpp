// IdlePeers.cpp: idle or slow peers held open against a server under test.
#include "ZtTesting/IdlePeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zttest {

namespace {

// A server that stopped accepting leaves connects waiting on its backlog:
// each waits this long at most.
void BoundConnect(int fd) {
  timeval bound{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
}

}  // namespace

IdlePeers::~IdlePeers() {
  for (const int fd : m_fds) ::close(fd);
}

bool IdlePeers::Keep(int fd, const std::string& first) {
  if (!first.empty() &&
      ::send(fd, first.data(), first.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(first.size())) {
    ::close(fd);
    return false;
  }
  m_fds.push_back(fd);
  m_closed.push_back(false);
  return true;
}

bool IdlePeers::AddTcp(int port, const std::string& from, int count, const std::string& first) {
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    BoundConnect(fd);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
      ::close(fd);
      return false;
    }
    if (!Keep(fd, first)) return false;
  }
  return true;
}

bool IdlePeers::AddTcpHosts(int port, int firstHost, int count, const std::string& first) {
  if (firstHost < 1 || firstHost + count - 1 > 254) return false;
  for (int i = 0; i < count; ++i) {
    if (!AddTcp(port, "127.0.0." + std::to_string(firstHost + i), 1, first)) return false;
  }
  return true;
}

bool IdlePeers::AddUnix(const std::string& path, int count, const std::string& first) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    BoundConnect(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return false;
    }
    if (!Keep(fd, first)) return false;
  }
  return true;
}

bool IdlePeers::ClosedWithin(std::size_t i, int ms) {
  if (m_closed[i]) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    pollfd p{m_fds[i], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[512];
    const ssize_t n = ::recv(m_fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      m_closed[i] = true;
      return true;
    }
  }
}

std::size_t IdlePeers::CountClosedWithin(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::size_t closed = 0;
  for (std::size_t i = 0; i < m_fds.size(); ++i) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    if (ClosedWithin(i, static_cast<int>(left > 0 ? left : 0))) ++closed;
  }
  return closed;
}

}  // namespace zttest
