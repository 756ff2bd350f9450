// UnreachableSystemLog.h: a system-log device that answers searches for it and cannot be reached.
#ifndef ZT_ZTHOST_TESTS_UNREACHABLESYSTEMLOG_H
#define ZT_ZTHOST_TESTS_UNREACHABLESYSTEMLOG_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>

namespace hosttest {

/// Answers every SSDP search for the system-log device type in this
/// process's network at once, with a description address where nothing
/// listens. A device's control point hands its own records (the device's
/// start and stop among them) to the system log; with no system log in the
/// network, the first look-up for it waits out its whole search (four
/// seconds) on the log queue's thread, and the control point's stop waits
/// for that thread. Answered, the look-up fails at once, and the next ones
/// fail at once too for as long as a test runs: no record reaches a system
/// log either way. Meant for a network of the test's own
/// (`zttest::EnterPrivateNetwork`): on the host's network it would answer
/// other processes' searches too. Open it before the device starts.
class UnreachableSystemLog {
 public:
  static constexpr const char* kType = "urn:schemas-varno-com:device:SystemLogDevice:1";

  /// Listens on `address`'s SSDP group membership (the device's address).
  explicit UnreachableSystemLog(const char* address = "127.0.0.1") {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return;
    const int on = 1;
    // Beside the device's own SSDP socket on the same port.
    (void)::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(1900);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = inet_addr("239.255.255.250");
    membership.imr_interface.s_addr = inet_addr(address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    m_thread = std::thread([this] { Serve(); });
  }
  ~UnreachableSystemLog() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  UnreachableSystemLog(const UnreachableSystemLog&) = delete;
  UnreachableSystemLog& operator=(const UnreachableSystemLog&) = delete;

  /// False when the group could not be joined: searches then go unanswered.
  bool Listening() const { return m_fd >= 0; }
  /// Searches answered so far.
  int Answered() const { return m_answered.load(); }

 private:
  // The search target of an M-SEARCH, "" for any other datagram.
  static std::string Target(const std::string& datagram) {
    if (datagram.compare(0, 9, "M-SEARCH ") != 0) return std::string();
    std::string::size_type line = datagram.find("\r\n");
    while (line != std::string::npos && line + 2 < datagram.size()) {
      const std::string::size_type begin = line + 2;
      line = datagram.find("\r\n", begin);
      const std::string header = datagram.substr(begin, line == std::string::npos ? line : line - begin);
      if (header.size() < 3 || std::toupper(static_cast<unsigned char>(header[0])) != 'S' ||
          std::toupper(static_cast<unsigned char>(header[1])) != 'T' || header[2] != ':')
        continue;
      std::string::size_type value = header.find_first_not_of(' ', 3);
      return value == std::string::npos ? std::string() : header.substr(value);
    }
    return std::string();
  }

  void Serve() {
    // Port 9 (discard) has no listener: the description cannot be fetched.
    const std::string answer =
        std::string("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n") +
        "LOCATION: http://127.0.0.1:9/SystemLog.xml\r\nSERVER: Linux UPnP/1.0 test\r\n" + "ST: " + kType +
        "\r\nUSN: uuid:unreachable-system-log::" + kType + "\r\n\r\n";
    while (!m_stop) {
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, 50) != 1) continue;
      char buffer[2048];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n =
          ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0 || Target(std::string(buffer, static_cast<std::size_t>(n))) != kType) continue;
      if (::sendto(m_fd, answer.data(), answer.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from),
                   length) > 0)
        ++m_answered;
    }
  }

  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::thread m_thread;
};

}  // namespace hosttest

#endif
