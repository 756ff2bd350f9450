// ExportSessionBench.cpp: a recorded export of the simulated recorder on loopback, as the exporter runs it:
// the wall time of a 60 s clip to ".kvf" against the clip's duration, and the time from StartExport to
// the first RTP packet with the SOAP requests sent before it. The exporter asks the registry on the system
// manager's fixed port, so the program runs itself again in a network namespace of its own (root only);
// the packets are counted on its loopback.
#include "MediaExporter/OstrelExporter.h"
#include "RecorderOfOneCamera.h"
#include "SimInstallation.h"
#include "StreamControl.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 5;
constexpr long kClipSeconds = 60;
constexpr int kFirstRtpPort = 41000;

std::string UtcText(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

/// Watches the loopback: the SOAP requests (TCP segments opening with "POST ") and the first UDP
/// datagram to the exporter's RTP ports, from Arm() on.
class Watcher {
 public:
  Watcher() {
    m_fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_IP);
    at.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      close(m_fd);
      m_fd = -1;
    }
    if (m_fd >= 0) m_thread = std::thread([this] { Run(); });
  }
  ~Watcher() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  bool Ok() const { return m_fd >= 0; }
  void Arm() {
    m_posts = 0;
    m_postsBeforeRtp = -1;
    m_firstRtp = Clock::time_point{};
    m_armed = true;
  }
  /// False until the first RTP datagram came.
  bool FirstRtp(Clock::time_point* at, int* posts) const {
    if (m_postsBeforeRtp.load() < 0) return false;
    *at = m_firstRtp;
    *posts = m_postsBeforeRtp;
    return true;
  }

 private:
  void Run() {
    std::vector<unsigned char> packet(65536);
    while (!m_stop) {
      pollfd in{m_fd, POLLIN, 0};
      if (poll(&in, 1, 100) <= 0) continue;
      sockaddr_ll from{};
      socklen_t size = sizeof from;
      const ssize_t got =
          recvfrom(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
      // Each datagram on the loopback is seen going out and coming in: only the latter counts.
      if (got < static_cast<ssize_t>(sizeof(iphdr)) || !m_armed || from.sll_pkttype == PACKET_OUTGOING)
        continue;
      const auto* ip = reinterpret_cast<const iphdr*>(packet.data());
      const std::size_t header = static_cast<std::size_t>(ip->ihl) * 4;
      if (ip->protocol == IPPROTO_TCP && static_cast<std::size_t>(got) > header + sizeof(tcphdr)) {
        const auto* tcp = reinterpret_cast<const tcphdr*>(packet.data() + header);
        const std::size_t data = header + static_cast<std::size_t>(tcp->doff) * 4;
        if (static_cast<std::size_t>(got) >= data + 5 && std::memcmp(packet.data() + data, "POST ", 5) == 0)
          ++m_posts;
      } else if (ip->protocol == IPPROTO_UDP && static_cast<std::size_t>(got) >= header + sizeof(udphdr)) {
        const auto* udp = reinterpret_cast<const udphdr*>(packet.data() + header);
        const int port = ntohs(udp->dest);
        if (port >= kFirstRtpPort && port < kFirstRtpPort + 400 && m_postsBeforeRtp.load() < 0) {
          m_firstRtp = Clock::now();
          m_postsBeforeRtp = m_posts.load();
        }
      }
    }
  }

  int m_fd = -1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_armed{false};
  std::atomic<int> m_posts{0};
  std::atomic<int> m_postsBeforeRtp{-1};
  Clock::time_point m_firstRtp;
};

void Print(const char* what, std::vector<double> values, const char* unit) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  std::printf("%s: min %.3f median %.3f max %.3f%s (%zu samples)\n", what, values.front(),
              values[values.size() / 2], values.back(), unit, values.size());
}

int Inside() {
  if (std::system("ip link set lo up") != 0) return 1;
  simtest::SimInstallation installation;
  if (!installation.Start(simtest::RecorderOfOneCamera("-3600", "-60"))) {
    std::printf("ExportSessionBench: no installation: %s\n", installation.Error().c_str());
    return 1;
  }
  StreamControl control(nullptr);
  const auto registered = Clock::now() + std::chrono::seconds(60);
  do {
    control.Setup("127.0.0.1", "127.0.0.1", 10000, -1);
  } while (control.m_nvrUuids.empty() && Clock::now() < registered &&
           (std::this_thread::sleep_for(std::chrono::milliseconds(200)), true));
  Watcher watcher;
  if (control.m_nvrUuids.empty() || !watcher.Ok()) {
    std::printf("ExportSessionBench: the recorder never registered or the loopback cannot be watched\n");
    return 1;
  }
  zttest::TempDir out;
  const long now = static_cast<long>(std::time(nullptr));
  std::vector<double> ratios, firstRtpMs, posts;
  for (int i = 0; i < kSamples; ++i) {
    // A minute of its own each time, so that no sample profits from another's.
    const long start = now - 3000 + i * 2 * kClipSeconds;
    VarnoAPI::OstrelExporter exporter;
    exporter.Setup(ZT_MEDIA_PLUGIN_DIR, "127.0.0.1", "127.0.0.1", "bench", kFirstRtpPort, kFirstRtpPort + 398,
                   false);
    const std::string file = out.Path("clip" + std::to_string(i) + ".kvf");
    watcher.Arm();
    const auto began = Clock::now();
    if (!exporter.StartExport(file.c_str(), installation.Devices()[0].udn.c_str(), VarnoAPI::CODEC_ID_MPEG4,
                              UtcText(start).c_str(), UtcText(start + kClipSeconds).c_str(), true, nullptr)) {
      std::printf("sample %d: the export did not start (error %d)\n", i, exporter.GetErrorCode());
      continue;
    }
    int status = 0;
    const auto deadline = began + std::chrono::seconds(300);
    while ((status = exporter.PollStatus(0)) >= 0 && status < 100 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double wall = std::chrono::duration<double>(Clock::now() - began).count();
    Clock::time_point rtp;
    int before = 0;
    if (watcher.FirstRtp(&rtp, &before)) {
      firstRtpMs.push_back(std::chrono::duration<double, std::milli>(rtp - began).count());
      posts.push_back(before);
    }
    if (status != 100) {
      std::printf("sample %d: the export ended at %d (error %d)\n", i, status, exporter.GetErrorCode());
      exporter.StopExport();
      continue;
    }
    ratios.push_back(wall / kClipSeconds);
  }
  Print("60 s clip to .kvf, wall time / clip duration (target at most 0.5)", ratios, "");
  Print("StartExport to the first RTP packet", firstRtpMs, " ms");
  Print("SOAP requests before the first RTP packet", posts, "");
  return ratios.size() >= kSamples ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--inside") == 0) return Inside();
  if (geteuid() != 0) {
    std::printf("ExportSessionBench: needs root for a network namespace of its own; not run\n");
    return 0;
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
  const std::string command = std::string("unshare --net '") + self + "' --inside";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
