// SystemLogAnswer.h: answers the searches for the system-log device of a test's own network at once.
#ifndef ZT_ZTHOST_TESTS_SYSTEMLOGANSWER_H
#define ZT_ZTHOST_TESTS_SYSTEMLOGANSWER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hosttest {

/// Whether the calling thread's network is one of the test's own, as
/// zttest::EnterPrivateNetwork makes it: another than the network of the
/// process that started the test (false where that cannot be read).
inline bool InOwnNetwork() {
  struct stat own {};
  struct stat parent {};
  const std::string parentNet = "/proc/" + std::to_string(::getppid()) + "/ns/net";
  return ::stat("/proc/thread-self/ns/net", &own) == 0 && ::stat(parentNet.c_str(), &parent) == 0 &&
         (own.st_ino != parent.st_ino || own.st_dev != parent.st_dev);
}

/// Answers every SSDP search for the system-log device type in this
/// process's network at once, with a description address of the test's
/// choice. A device's control point hands its own records (the device's
/// start and stop among them) to the system log, and the first look-up for
/// it searches the network for up to four seconds on the log queue's
/// thread; the control point's stop waits for that thread. Where no system
/// log answers at all, the search runs its whole time; where one does, it
/// answers at a random moment within the search's window (as every device
/// spreads its answers), and not at all once it has begun to stop. Answered
/// here, the look-up ends at once: at a description address where nothing
/// listens it fails (and the next ones fail at once too for as long as a
/// test runs), at the system log's own it finds it. Meant for a network of
/// the test's own (`zttest::EnterPrivateNetwork`): on the host's network it
/// would answer other processes' searches too. Open it before the device
/// (or the program) starts, so that the first search is heard.
class SystemLogAnswer {
 public:
  static constexpr const char* kType = "urn:schemas-varno-com:device:SystemLogDevice:1";
  /// Port 9 (discard) has no listener: the description cannot be fetched.
  static constexpr const char* kUnreachable = "http://127.0.0.1:9/SystemLog.xml";

  /// Listens on `address`'s membership of the SSDP group (the device's
  /// address) and answers with `location`; with an empty one, the searches
  /// wait for SetLocation.
  explicit SystemLogAnswer(const std::string& location = kUnreachable, const char* address = "127.0.0.1")
      : m_location(location) {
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
  ~SystemLogAnswer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  SystemLogAnswer(const SystemLogAnswer&) = delete;
  SystemLogAnswer& operator=(const SystemLogAnswer&) = delete;

  /// Answers the searches that waited for it, and every later one, with
  /// `location`.
  void SetLocation(const std::string& location) {
    std::lock_guard<std::mutex> held(m_lock);
    m_location = location;
    for (const sockaddr_in& to : m_waiting) Answer(to);
    m_waiting.clear();
  }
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
      const std::string::size_type value = header.find_first_not_of(' ', 3);
      return value == std::string::npos ? std::string() : header.substr(value);
    }
    return std::string();
  }

  // Under m_lock, with a location.
  void Answer(const sockaddr_in& to) {
    const std::string answer = std::string("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n") +
                               "LOCATION: " + m_location + "\r\nSERVER: Linux UPnP/1.0 test\r\nST: " + kType +
                               "\r\nUSN: uuid:system-log-answer::" + kType + "\r\n\r\n";
    if (::sendto(m_fd, answer.data(), answer.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) > 0)
      ++m_answered;
  }

  void Serve() {
    while (!m_stop) {
      pollfd ready{m_fd, POLLIN, 0};
      if (::poll(&ready, 1, 50) != 1) continue;
      char buffer[2048];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n =
          ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0 || length != sizeof from ||
          Target(std::string(buffer, static_cast<std::size_t>(n))) != kType)
        continue;
      std::lock_guard<std::mutex> held(m_lock);
      if (!m_location.empty()) {
        Answer(from);
      } else if (m_waiting.size() < 64) {
        m_waiting.push_back(from);
      }
    }
  }

  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::mutex m_lock;
  std::string m_location;
  std::vector<sockaddr_in> m_waiting;
  std::thread m_thread;
};

}  // namespace hosttest

#endif
