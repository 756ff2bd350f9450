// Discovery.cpp: locating the system manager: VARNO_SM_NET_CONFIG, its multicast announcement and its
// locator service.
#include "ApiCommon/Trace.h"
#include "SoapCall.h"
#include "SystemManagerLocatorProxy.h"
#include "SystemManagerWrapperPrivate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace SMWRAPPER {

namespace {
// Searches [from, end) for the needle; end when it is absent.
const char* Find(const char* from, const char* end, const char* needle) {
  const size_t n = std::strlen(needle);
  if (static_cast<size_t>(end - from) < n) return end;
  const char* found = std::search(from, end, needle, needle + n);
  return found;
}
}  // namespace

bool ParseAnnouncement(const char* data, size_t length, std::string& address, std::string& port) {
  if (data == nullptr) return false;
  // The text ends at its first zero byte, or at `length` when it has none, so the caller need not
  // terminate it.
  const char* end = static_cast<const char*>(std::memchr(data, 0, length));
  if (end == nullptr) end = data + length;
  const char* location = Find(data, end, "LOCATION:");
  if (location == end) return false;
  // The URL must stand on the LOCATION line itself.
  const char* lineEnd = location;
  while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
  const char* http = Find(location, lineEnd, "http");
  static const char kScheme[] = "http://";
  // The length is tested before memcmp, which would otherwise read past the end of a line cut
  // short after "http".
  if (http == lineEnd || static_cast<size_t>(lineEnd - http) < sizeof kScheme - 1 ||
      std::memcmp(http, kScheme, sizeof kScheme - 1) != 0)
    return false;
  const char* host = http + sizeof kScheme - 1;
  const char* colon = std::find(host, lineEnd, ':');
  // No default port is assumed, and an empty host is refused; LocateSM relies on the host never
  // being empty.
  if (colon == lineEnd || colon == host) return false;
  const char* slash = std::find(colon + 1, lineEnd, '/');
  if (slash == lineEnd) return false;
  const std::string portText(colon + 1, slash);
  int value = 0;
  if (!ParsePort(portText, &value)) return false;
  address.assign(host, colon);
  port = portText;
  return true;
}

}  // namespace SMWRAPPER

namespace VarnoAPI {

namespace {

constexpr const char* DISCOVERY_ADDRESS = "239.255.255.250";
constexpr unsigned short kAnnouncementPort = 2901;
// In bytes; recvfrom cuts a longer datagram to this size, and only the part kept is parsed.
constexpr size_t kLargestAnnouncement = 1200;
// In seconds, the cap on one LocateSM call; AutoDiscoverSM repeats the call when it was given more
// time.
constexpr int kLongestWait = 20;

// The socket closed on every way out of an attempt.
class Socket {
 public:
  // Takes ownership of the descriptor; a negative one, from a failed socket call, is held but
  // never closed.
  explicit Socket(int fd) : m_fd(fd) {}
  ~Socket() {
    if (m_fd >= 0) close(m_fd);
  }
  // A copy would close the same descriptor a second time, by then perhaps reused for something
  // else.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return m_fd; }

 private:
  int m_fd;
};

// A port one above `text`, which must itself leave room for it.
bool NextPort(const std::string& text, std::string& port) {
  // "60000" gives "60001"; 65535 is refused because 65536 is no port. `port` is unchanged on
  // failure.
  int value = 0;
  if (!SMWRAPPER::ParsePort(text, &value) || value >= 65535) return false;
  port = std::to_string(value + 1);
  return true;
}

}  // namespace

// Judges a single datagram per call: one that is refused ends the attempt, and the caller decides
// whether to listen again. The outputs change only on success. Closing the socket on return also
// ends the group membership.
bool MulticastDiscovery::LocateSM(int seconds, std::string& address, std::string& port) {
  in_addr group{};
  // IPv4 multicast addresses begin with the bits 1110, so the top four bits must equal 0xE: 239 is
  // 0xEF and passes.
  if (inet_pton(AF_INET, DISCOVERY_ADDRESS, &group) != 1 || (ntohl(group.s_addr) >> 28) != 0xE) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "given address '%s' is not multicast\n", DISCOVERY_ADDRESS);
    return false;
  }
  Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (socket.Fd() < 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "cannot create socket\n");
    return false;
  }
  // Must be set before bind to have an effect; it lets other listeners that set it too share the
  // announcement port on this host.
  const int on = 1;
  if (setsockopt(socket.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "cannot setsockopt \n");
    return false;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(kAnnouncementPort);
  if (bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "cannot bind port %d \n", kAnnouncementPort);
    return false;
  }
  ip_mreq membership{};
  membership.imr_multiaddr = group;
  membership.imr_interface.s_addr = htonl(INADDR_ANY);
  if (setsockopt(socket.Fd(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
    return false;
  Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "Listening to multicast %s:%d\n", DISCOVERY_ADDRESS,
               kAnnouncementPort);

  pollfd readable = {socket.Fd(), POLLIN, 0};
  int ready;
  do {
    // A negative timeout would make poll wait forever, hence the floor of 0. A signal restarts the
    // wait with the full timeout.
    ready = poll(&readable, 1, std::max(seconds, 0) * 1000);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Failed to select\n");
    return false;
  }
  if (ready == 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "select times out\n");
    return false;
  }
  // One byte more than the largest announcement, so that the text always
  // ends inside the buffer.
  char buffer[kLargestAnnouncement + 1];
  sockaddr_in sender{};
  socklen_t senderLength = sizeof sender;
  const ssize_t received = recvfrom(socket.Fd(), buffer, kLargestAnnouncement, 0,
                                    reinterpret_cast<sockaddr*>(&sender), &senderLength);
  if (received < 0) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "Locating SM...\n");
    return false;
  }
  // The length is tested first, since an empty datagram leaves the buffer uninitialised.
  if (received == 0 || buffer[0] == 0) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "The message contains no data\n");
    return false;
  }
  // `received` is at most 1200, which is the index of the buffer's last byte.
  buffer[received] = 0;
  char from[INET_ADDRSTRLEN] = "";
  // If the sender cannot be written as text, `from` stays empty and matches no host, so the
  // announcement is refused below. The match is textual: a URL with a host name is refused even if
  // that name resolves to the sender.
  if (sender.sin_family != AF_INET || inet_ntop(AF_INET, &sender.sin_addr, from, sizeof from) == nullptr)
    from[0] = 0;
  Trace::Write(Trace::INFO, __FILE__, __LINE__, "Announcement from %s\n", from);
  std::string host, hostPort;
  if (std::strstr(buffer, "LOCATION:") == nullptr) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "No LOCATION found\n");
    return false;
  }
  if (!SMWRAPPER::ParseAnnouncement(buffer, static_cast<size_t>(received), host, hostPort)) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "No valid LOCATION URL found\n");
    return false;
  }
  // Only the host the announcement names may announce itself.
  if (host != from) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "The announcement of %s names another host\n", from);
    return false;
  }
  address = host;
  port = hostPort;
  return true;
}

// The arguments go in as the locator's address and port and come out as the system manager's: the
// address it answers, and its port plus one.
bool SystemManagerWrapperPrivate::GetLocation(std::string& address, std::string& port) {
  SMWRAPPER::SoapCall<SystemManagerLocatorProxy> call(
      *this, "http://" + address + ":" + port + "/control/SystemManagerLocator-1", SMWRAPPER::Header::None);
  auto* request = soap_new__SystemManagerLocator__GetLocation(&call.proxy);
  auto* response = soap_new__SystemManagerLocator__GetLocationResponse(&call.proxy);
  // When either allocation failed, the call is not sent and the same failure path is taken.
  if (request == nullptr || response == nullptr || call.proxy.GetLocation(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "SystemManagerLocator failed to GetLocation\n");
    return false;
  }
  // Held apart until it proves valid, so that address and port change together or not at all.
  std::string next;
  if (!NextPort(response->port, next)) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "SystemManagerLocator answered no valid port\n");
    return false;
  }
  address = response->address;
  port = next;
  return true;
}

// The environment variable takes precedence: once it is set, even to a malformed value, multicast
// is not tried and `seconds` has no influence.
int SystemManagerWrapperPrivate::AutoDiscoverSM(int seconds) {
  std::string address, port;
  int result = 0;
  const char* config = std::getenv("VARNO_SM_NET_CONFIG");  // NOLINT(concurrency-mt-unsafe): read only
  if (config != nullptr) {
    const std::string value(config);
    const size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || !NextPort(value.substr(colon + 1), port)) {
      Trace::Write(Trace::ERROR, __FILE__, __LINE__, "VARNO_SM_NET_CONFIG names no address and port\n");
      return 0;
    }
    address = value.substr(0, colon);
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "VARNO_SM_NET_CONFIG SM IP %s\n", address.c_str());
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "VARNO_SM_NET_CONFIG SM port %s\n", port.c_str());
    result = address == m_strSMAddress && port == m_strSMPort ? 1 : 2;
    // In this function the flag only limits logging: success is reported once, and again only
    // after a failed multicast attempt has reset it.
    if (!m_bLocated) {
      Trace::Write(Trace::INFO, __FILE__, __LINE__, "VARNO_SM_NET_CONFIG environment varible found!\n");
      m_bLocated = true;
    }
  } else if (m_pDiscovery != nullptr && seconds > 0) {
    const int wait = std::min(seconds, kLongestWait);
    // `wait` is at least 1 here, so the counter always advances. With `seconds` 5 there is one
    // attempt of 5; with 40 the counter takes 20 and 40, giving at most two attempts.
    for (int counter = wait;; counter += wait) {
      // GetLocation needs the pair that LocateSM has just filled in and replaces it. If it fails,
      // the announced pair remains in the locals, but `result` is still 0 and nothing is stored.
      if (m_pDiscovery->LocateSM(wait, address, port) && GetLocation(address, port)) {
        result = address == m_strSMAddress && port == m_strSMPort ? 1 : 2;
        if (!m_bLocated) {
          Trace::Write(Trace::INFO, __FILE__, __LINE__, "Automatically Discover System Manager succeeded!\n");
          m_bLocated = true;
        }
        break;
      }
      m_bLocated = false;
      // LocateSM can fail at once, for instance when the port cannot be bound; the pause keeps the
      // loop from spinning then.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (counter >= seconds) break;
    }
  }
  // With 1 the stored pair is already equal, and with 0 the earlier one is kept.
  if (result == 2) {
    m_strSMAddress = address;
    m_strSMPort = port;
  }
  return result;
}

}  // namespace VarnoAPI
