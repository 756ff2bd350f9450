// TricklingPeer.cpp: the trickling HTTP peer, on a thread of its own, every wait bounded.
#include "ZtTesting/TricklingPeer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zttest {

TricklingPeer::TricklingPeer(uint16_t port, std::chrono::milliseconds interval, int bytes)
    : m_interval(interval), m_bytes(bytes) {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return;
  const int on = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listen, 4) != 0 ||
      getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

TricklingPeer::~TricklingPeer() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) close(m_listen);
}

void TricklingPeer::Serve() {
  while (!m_stop) {
    pollfd ready{m_listen, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // The request is read until its envelope ends, for two seconds at most.
    std::string request;
    char buffer[4096];
    for (int i = 0; i < 40 && request.find("Envelope>") == std::string::npos; ++i) {
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, 50) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(m_bytes) +
        "\r\n\r\n";
    bool open = send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (int i = 0; open && !m_stop && i < m_bytes; ++i) {
      std::this_thread::sleep_for(m_interval);
      open = send(fd, " ", 1, MSG_NOSIGNAL) == 1;
    }
    close(fd);
  }
}

}  // namespace zttest
