// UpnpSdkConcurrencyBench.cpp: SOAP round trips of 1, 4, 16 and 64 concurrent clients against the
// server of this SDK layer and of pupnp 1.8.4 on this host. Both servers run as programs of their
// own (UpnpSdkBench --serve, PupnpBench --serve) on the address of the first interface that is not
// loopback (pupnp takes no other; the kernel carries traffic to the host's own address over
// loopback), and one client, written here, times both the same way: a connection per round trip,
// as UPnP control points do. The clients come from one address or from 16 (loopback aliases), and
// the two servers take turns sample by sample (ours, pupnp, ours, ...).
// Usage: UpnpSdkConcurrencyBench [seconds-per-sample] [samples-per-server] [clients [addresses]]
// (the last two pick one case of the table: 1, 4, 16 or 64 clients from 1 or 16 addresses)
// UPNPSDK_BENCH_SERVER names another build's UpnpSdkBench to serve as this layer (to compare
// two versions of it against the same pupnp).
#include "BenchCommon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kClients[] = {1, 4, 16, 64};
constexpr int kAliases = 16;

/// A server program run for the whole benchmark; it ends when its stdin closes.
class ServerProcess {
 public:
  bool Start(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    FILE* from = fdopen(out[0], "r");
    if (m_pid < 0 || !from) return false;
    char line[256] = {0};
    while (std::fgets(line, sizeof line, from)) {
      // NOLINTNEXTLINE(cert-err34-c): the line comes from our own bench programs.
      if (std::sscanf(line, "port=%d", &m_port) == 1) break;
      std::fputs(line, stdout);
    }
    std::fclose(from);
    return m_port > 0;
  }
  void Stop() {
    if (m_stdin >= 0) close(m_stdin);
    m_stdin = -1;
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  ~ServerProcess() { Stop(); }
  int Port() const { return m_port; }
  /// Processor seconds the server has used so far (user and system).
  double CpuSeconds() const {
    FILE* f = std::fopen(("/proc/" + std::to_string(m_pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char text[1024] = {0};
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    // utime and stime are the 14th and 15th fields: the 12th and 13th after
    // the command's closing parenthesis.
    const char* p = std::strrchr(text, ')');
    if (!p) return 0;
    for (int field = 0; field < 12 && p; ++field) p = std::strchr(p + 1, ' ');
    if (!p) return 0;
    char* end = nullptr;
    const unsigned long long utime = std::strtoull(p + 1, &end, 10);
    const unsigned long long stime = std::strtoull(end, nullptr, 10);
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

std::string Request(const std::string& host, int port) {
  std::string body =
      std::string(
          "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:Echo xmlns:u=\"") +
      bench::kServiceType + "\"><In>x</In></u:Echo></s:Body></s:Envelope>";
  return "POST /control/Bench HTTP/1.1\r\nHOST: " + host + ":" + std::to_string(port) +
         "\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
         "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" + bench::kServiceType +
         "#Echo\"\r\nCONNECTION: close\r\n\r\n" + body;
}

// One round trip on a new connection, from `source` when it is set: true when the answer
// is the action's response.
bool RoundTrip(const sockaddr_in& server, const sockaddr_in* source, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  bool ok = true;
  if (source) {
    // The port is picked at connect, with the server known: far more ports to go round.
    int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    ok = bind(fd, reinterpret_cast<const sockaddr*>(source), sizeof *source) == 0;
  }
  ok = ok && connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
  ok = ok && send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  char answer[4096];
  size_t got = 0;
  while (ok) {
    ssize_t n = recv(fd, answer + got, sizeof answer - 1 - got, 0);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n > 0) got += static_cast<size_t>(n);
    if (got == sizeof answer - 1) ok = false;
  }
  // Ended with a reset once the server has closed its side: a server that
  // closes first keeps each connection in TIME_WAIT for a minute, and a new
  // connection that happens to reuse one of those port pairs waits a second
  // for its SYN to be taken, which the benchmark would count against the
  // server measured after the one that left them.
  linger abort{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(fd);
  answer[got] = 0;
  return ok && std::strncmp(answer, "HTTP/1.1 200", 12) == 0 && std::strstr(answer, "EchoResponse");
}

struct Sample {
  double rate = 0;   // round trips per second
  double cpuUs = 0;  // server processor time per round trip
  double p50Us = 0;  // median latency
  double p99Us = 0;  // 99th percentile
  long failures = 0;
};

double Percentile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// The first IPv4 interface that is up and not loopback: its name and address.
bool HostInterface(std::string& name, in_addr& addr) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) ||
        !(i->ifa_flags & IFF_UP)) {
      continue;
    }
    name = i->ifa_name;
    addr = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
    found = true;
  }
  freeifaddrs(list);
  return found;
}

Sample Load(in_addr host, int port, int clients, bool manyAddresses, double seconds) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  server.sin_addr = host;
  char hostText[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &host, hostText, sizeof hostText);
  const std::string request = Request(hostText, port);
  std::atomic<bool> stop{false};
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::vector<long> failures(static_cast<size_t>(clients), 0);
  std::vector<std::thread> threads;
  auto start = std::chrono::steady_clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 16 + static_cast<uint32_t>(c % kAliases));
      std::vector<double>& lat = latencies[static_cast<size_t>(c)];
      lat.reserve(1 << 16);
      while (!stop.load(std::memory_order_relaxed)) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = RoundTrip(server, manyAddresses ? &source : nullptr, request);
        auto t1 = std::chrono::steady_clock::now();
        if (ok) {
          lat.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        } else {
          ++failures[static_cast<size_t>(c)];
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  Sample s;
  s.rate = static_cast<double>(all.size()) / elapsed;
  for (long f : failures) s.failures += f;
  s.p50Us = Percentile(all, 0.5);
  s.p99Us = Percentile(all, 0.99);
  return s;
}

Sample Run(in_addr host, const ServerProcess& server, int clients, bool manyAddresses, double seconds) {
  const double cpuBefore = server.CpuSeconds();
  Sample s = Load(host, server.Port(), clients, manyAddresses, seconds);
  const double rounds = s.rate * seconds;
  if (rounds > 0) s.cpuUs = (server.CpuSeconds() - cpuBefore) * 1e6 / rounds;
  return s;
}

struct Side {
  std::vector<double> rate, p50, p99, cpu;
  long failures = 0;
  void Add(const Sample& s) {
    rate.push_back(s.rate);
    p50.push_back(s.p50Us);
    p99.push_back(s.p99Us);
    cpu.push_back(s.cpuUs);
    failures += s.failures;
  }
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 2.0;
  int samples = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 5;
  if (seconds <= 0) seconds = 2.0;
  if (samples < 5) samples = 5;
  signal(SIGPIPE, SIG_IGN);
  if (!*PUPNP_BENCH) {
    std::printf("pupnp 1.8.4 not found at build time: nothing to compare with\n");
    return 1;
  }
  ServerProcess ours;
  ServerProcess pupnp;
  std::string ifName;
  in_addr host{};
  if (!HostInterface(ifName, host)) {
    std::printf("no interface but loopback: pupnp takes no loopback address\n");
    return 1;
  }
  char hostText[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &host, hostText, sizeof hostText);
  std::string oursPath = OURS_SERVER;
  if (const char* env = std::getenv("UPNPSDK_BENCH_SERVER")) oursPath = env;
  // pupnp first: it wants the first port of the dynamic range, ours takes the next free one.
  if (!pupnp.Start({PUPNP_BENCH, "--serve", ifName}) || !ours.Start({oursPath, "--serve", hostText})) {
    std::printf("a server did not start (this layer port %d, pupnp port %d)\n", ours.Port(), pupnp.Port());
    return 1;
  }
  std::printf("servers on %s (%s); ", ifName.c_str(), hostText);
  std::printf(
      "%d samples of %.1f s per server and case, interleaved; latency and server\n"
      "processor time per round trip (cpu/rt) in microseconds\n\n",
      samples, seconds);
  std::printf("%-9s %7s | %10s %6s %6s %6s | %10s %6s %6s %6s | %s\n", "addresses", "clients", "ours rt/s",
              "p50", "p99", "cpu/rt", "pupnp rt/s", "p50", "p99", "cpu/rt", "rt/s ratio min/median/max");
  const int onlyClients = argc > 3 ? static_cast<int>(std::strtol(argv[3], nullptr, 10)) : 0;
  const int onlyAddresses = argc > 4 ? static_cast<int>(std::strtol(argv[4], nullptr, 10)) : 0;
  for (bool many : {false, true}) {
    if (onlyAddresses && onlyAddresses != (many ? kAliases : 1)) continue;
    for (int clients : kClients) {
      if (onlyClients && onlyClients != clients) continue;
      // A short run of each first, so neither meets the case with cold threads.
      Run(host, ours, clients, many, 0.2);
      Run(host, pupnp, clients, many, 0.2);
      Side a;
      Side b;
      for (int i = 0; i < samples; ++i) {
        a.Add(Run(host, ours, clients, many, seconds));
        b.Add(Run(host, pupnp, clients, many, seconds));
      }
      bench::Ratios r = bench::PairRatios(a.rate, b.rate);
      std::printf("%-9d %7d | %10.0f %6.0f %6.0f %6.1f | %10.0f %6.0f %6.0f %6.1f | %.2f/%.2f/%.2f",
                  many ? kAliases : 1, clients, bench::Median(a.rate), bench::Median(a.p50),
                  bench::Median(a.p99), bench::Median(a.cpu), bench::Median(b.rate), bench::Median(b.p50),
                  bench::Median(b.p99), bench::Median(b.cpu), r.min, r.median, r.max);
      if (a.failures || b.failures) std::printf("  (failed: ours %ld, pupnp %ld)", a.failures, b.failures);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::printf("(figures are medians of the samples; ratios above 1 mean this layer is faster)\n");
  ours.Stop();
  pupnp.Stop();
  return 0;
}
