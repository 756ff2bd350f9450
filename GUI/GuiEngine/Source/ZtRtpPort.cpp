// ZtRtpPort.cpp: the process's held RTP port pairs and their sockets.
#include "System/ZtRtpPort.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct HeldPair {
  int rtp;
  int rtcp;
  std::string device;  // the UDN of the device the port was named to, empty for none
};

std::mutex g_mutex;
std::map<int, HeldPair> g_held;
int g_first = CZtRtpPort::kDefaultFirstPort;
int g_last = CZtRtpPort::kDefaultLastPort;
// Where the next search starts, so that a port just given back is not the next one handed out
// while others are free.
int g_next = 0;

// A UDP socket bound to `port` on every address, or -1. No address reuse: a socket of another
// process could share the port with one that allows it.
int BindUdp(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Both ports of the pair bound, or neither.
bool BindPair(int port, HeldPair* pair) {
  const int rtp = BindUdp(port);
  if (rtp < 0) return false;
  const int rtcp = BindUdp(port + 1);
  if (rtcp < 0) {
    ::close(rtp);
    return false;
  }
  *pair = HeldPair{rtp, rtcp, std::string()};
  return true;
}

// The lowest even port of the range and the highest whose pair fits.
int FirstEven(int first) { return first % 2 == 0 ? first : first + 1; }
int LastEven(int last) { return (last - 1) % 2 == 0 ? last - 1 : last - 2; }

}  // namespace

CZtRtpPort::~CZtRtpPort() { ReleasePort(); }

int CZtRtpPort::AllocatePort() { return AllocatePort(std::string()); }

int CZtRtpPort::AllocatePort(const std::string& device) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const int held = m_port.load();
  if (held != 0) {
    const auto found = g_held.find(held);
    if (found != g_held.end()) found->second.device = device;
    return held;
  }
  const int low = FirstEven(g_first);
  const int high = LastEven(g_last);
  if (low > high) return 0;
  const int count = (high - low) / 2 + 1;
  int start = g_next < low || g_next > high ? low : g_next;
  for (int i = 0; i < count; ++i) {
    const int port = low + ((start - low) / 2 + i) % count * 2;
    HeldPair pair{};
    if (g_held.count(port) != 0 || !BindPair(port, &pair)) continue;
    pair.device = device;
    g_held.emplace(port, pair);
    g_next = port + 2;
    m_port = port;
    return port;
  }
  return 0;
}

void CZtRtpPort::ReleasePort() {
  std::lock_guard<std::mutex> lock(g_mutex);
  const int held = m_port.exchange(0);
  if (held == 0) return;
  const auto found = g_held.find(held);
  if (found == g_held.end()) return;
  ::close(found->second.rtp);
  ::close(found->second.rtcp);
  g_held.erase(found);
}

bool CZtRtpPort::DuplicateSockets(int port, const std::string& device, int* rtpSocket, int* rtcpSocket) {
  if (rtpSocket == nullptr || rtcpSocket == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = g_held.find(port);
  if (found == g_held.end() || found->second.device != device) return false;
  const int rtp = ::fcntl(found->second.rtp, F_DUPFD_CLOEXEC, 0);
  if (rtp < 0) return false;
  const int rtcp = ::fcntl(found->second.rtcp, F_DUPFD_CLOEXEC, 0);
  if (rtcp < 0) {
    ::close(rtp);
    return false;
  }
  *rtpSocket = rtp;
  *rtcpSocket = rtcp;
  return true;
}

bool CZtRtpPort::HeldForAnother(int port, const std::string& device) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = g_held.find(port);
  return found != g_held.end() && found->second.device != device;
}

bool CZtRtpPort::SetPortRange(int first, int last) {
  if (first < 1 || last > 65535 || FirstEven(first) > LastEven(last)) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_first = first;
  g_last = last;
  g_next = 0;
  return true;
}
