// HostilePeerTest.cpp: a device of the SDK layer attacked over loopback as a hostile peer on the network
// would; during and after each attack a normal client must be served within two seconds and the
// resident size must stay bounded. Built with the sanitizers, any report ends the process and fails
// the test. Each attack prints the slowest normal request it saw and the peak resident size.
#include "UpnpSdk.h"

#include "HttpServer.h"
#include "Limits.h"
#include "SdkState.h"
#include "SdkTestUtil.h"

#include <fcntl.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZT_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef ZT_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

// Freed memory waits in AddressSanitizer's quarantine before reuse (256 MiB
// by default), which would hide the device's own resident size; a small one
// still catches use after free right after the free.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

namespace {

// The normal client speaks from 127.0.0.1; attackers from other loopback
// addresses, as other hosts would.
constexpr const char* kSlowPeer = "127.0.0.2";
constexpr const char* kAttacker = "127.0.0.3";
constexpr const char* kSilentHost = "127.0.0.4";
constexpr const char* kClosedHost = "127.0.0.5";

/// The slowest a normal request may be answered during an attack.
constexpr double kServedWithinMs = 2000;
/// How much the resident size may grow during an attack (the sanitizers'
/// shadow and quarantine included).
constexpr double kRssGrowthMiB = 256;

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double RssMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Bytes the process holds from its allocator: the sanitizers' when they
/// stand in for it.
size_t HeapInUse() {
#ifdef ZT_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

std::string EchoRequest(const std::string& attributes = "") {
  std::string body = std::string(
                         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                         "<u:Echo xmlns:u=\"") +
                     kServiceType + "\"" + attributes + "><In>x</In></u:Echo></s:Body></s:Envelope>";
  return "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) +
         "#Echo\"\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::string Status(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

/// The device under attack: echoes actions and accepts every subscriber
/// with an initial event.
struct Device {
  UpnpDevice_Handle handle = -1;
  std::string udn;
  std::atomic<int> subscribers{0};
};

int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* dev = static_cast<Device*>(cookie);
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    std::string text = std::string("<u:EchoResponse xmlns:u=\"") + kServiceType + "\"><Out>" +
                       FirstText(req->ActionRequest, "In") + "</Out></u:EchoResponse>";
    ixmlParseBufferEx(text.c_str(), &req->ActionResult);
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    auto* req = static_cast<Upnp_Subscription_Request*>(event);
    IXML_Document* props = nullptr;
    ixmlParseBufferEx(
        "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>0</Value>"
        "</e:property></e:propertyset>",
        &props);
    UpnpAcceptSubscriptionExt(dev->handle, req->UDN, req->ServiceId, props, req->Sid);
    ixmlDocument_free(props);
    ++dev->subscribers;
  }
  return 0;
}

/// A host that takes TCP connections and never says a word: nobody accepts
/// them, the kernel holds them in a long backlog.
class SilentHost {
 public:
  explicit SilentHost(const char* address) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address, &a.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd, 4096), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    url = std::string("http://") + address + ":" + std::to_string(ntohs(a.sin_port)) + "/cb";
  }
  ~SilentHost() { close(fd); }
  int fd = -1;
  std::string url;
};

/// What a normal client saw during an attack, and the resident size.
struct Figures {
  double worstGetMs = 0;
  double worstActionMs = 0;
  int probes = 0;
  int failed = 0;
  double startMiB = 0;
  double peakMiB = 0;
};

class HostilePeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The attacks and the device share the process: room for both.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
      files.rlim_cur = std::min<rlim_t>(files.rlim_max, 16384);
      setrlimit(RLIMIT_NOFILE, &files);
    }
  }

  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    base = "http://127.0.0.1:" + std::to_string(port);
    device.udn = NewUdn();
    IXML_Document* desc = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Description(device.udn, NewUdn()).c_str(), &desc), IXML_SUCCESS);
    ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, &device,
                                        &device.handle),
              UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
    ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &clientHandle), UPNP_E_SUCCESS);
  }
  void TearDown() override { EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS); }

  /// One description GET and one action of a normal client; false when
  /// either was not answered properly within five seconds.
  bool Probe(double& getMs, double& actionMs) {
    auto t = std::chrono::steady_clock::now();
    std::string get = RawReply(port, "GET /desc.xml HTTP/1.1\r\nHOST: x\r\n\r\n");
    getMs = MsSince(t);
    t = std::chrono::steady_clock::now();
    std::string action = RawReply(port, EchoRequest());
    actionMs = MsSince(t);
    return Status(get) == "HTTP/1.1 200 OK" && get.find(device.udn) != std::string::npos &&
           Status(action) == "HTTP/1.1 200 OK" && action.find("<Out>x</Out>") != std::string::npos;
  }

  /// Runs `attack` on this thread while a normal client probes the device
  /// and the resident size is sampled; probes once more after it, checks
  /// and prints the figures.
  Figures Watch(const char* name, const std::function<void()>& attack) {
    Figures f;
    f.startMiB = f.peakMiB = RssMiB();
    std::atomic<bool> stop{false};
    std::mutex lock;
    auto note = [&](bool ok, double getMs, double actionMs) {
      std::lock_guard<std::mutex> g(lock);
      ++f.probes;
      f.failed += ok ? 0 : 1;
      f.worstGetMs = std::max(f.worstGetMs, getMs);
      f.worstActionMs = std::max(f.worstActionMs, actionMs);
    };
    std::thread prober([&] {
      while (!stop) {
        double getMs = 0, actionMs = 0;
        bool ok = Probe(getMs, actionMs);
        note(ok, getMs, actionMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::thread sampler([&] {
      while (!stop) {
        double now = RssMiB();
        {
          std::lock_guard<std::mutex> g(lock);
          f.peakMiB = std::max(f.peakMiB, now);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    attack();
    stop = true;
    prober.join();
    sampler.join();
    double getMs = 0, actionMs = 0;
    note(Probe(getMs, actionMs), getMs, actionMs);
    std::printf(
        "attack %-34s normal GET %7.1f ms, action %7.1f ms (slowest of %d), peak RSS %6.1f MiB (%+.1f)\n",
        name, f.worstGetMs, f.worstActionMs, f.probes, f.peakMiB, f.peakMiB - f.startMiB);
    std::fflush(stdout);
    EXPECT_EQ(f.failed, 0);
    EXPECT_LT(f.worstGetMs, kServedWithinMs);
    EXPECT_LT(f.worstActionMs, kServedWithinMs);
    EXPECT_LT(f.peakMiB - f.startMiB, kRssGrowthMiB);
    return f;
  }

  /// Connections from each address of `from`, `each` per address, each
  /// sending the headers of a 1 MiB body and 600 KiB of it and going quiet;
  /// returns once the device has read all that came, the connections in `fds`.
  void HoldHalfSentBodies(const std::vector<std::string>& from, int each, std::vector<int>* fds) {
    static const std::string part =
        "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nCONTENT-LENGTH: 1048576\r\n\r\n" +
        std::string(600 * 1024, ' ');
    std::vector<int> mine;
    for (int i = 0; i < each; ++i) {
      for (const std::string& address : from) {
        const int fd = ConnectLoopback(port, address.c_str());
        if (fd < 0) continue;
        mine.push_back(fd);
        send(fd, part.data(), part.size(), MSG_NOSIGNAL);
      }
    }
    for (int i = 0; i < 500 && UnreadAtDevice(port, from) + UnsentBy(mine) > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fds->insert(fds->end(), mine.begin(), mine.end());
  }

  size_t DeviceSubscriptions() {
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.handles.find(device.handle);
    return it == s.handles.end() ? 0 : it->second->subscriptions.size();
  }

  std::string Subscribe(const std::string& callbacks, const char* from, const char* timeout = "Second-1800") {
    return RawReply(port,
                    "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nNT: upnp:event\r\nCALLBACK: " +
                        callbacks + "\r\nTIMEOUT: " + timeout + "\r\n\r\n",
                    5, from);
  }

  void NotifyEvents(int count, int pauseMs) {
    IXML_Document* props = nullptr;
    ixmlParseBufferEx(
        "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>1</Value>"
        "</e:property></e:propertyset>",
        &props);
    for (int i = 0; i < count; ++i) {
      UpnpNotifyExt(device.handle, device.udn.c_str(), kServiceId, props);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    ixmlDocument_free(props);
  }

  unsigned short port = 0;
  std::string base;
  Device device;
  Recorder client;
  UpnpClient_Handle clientHandle = -1;
};

}  // namespace

// A thousand subscribers whose callback takes the connection and never
// answers, with events going out: deliveries hold no worker, and the
// subscriptions end after their failed attempts.
TEST_F(HostilePeerTest, SubscriberThatNeverAnswers) {
  SilentHost silent(kSilentHost);
  int accepted = 0;
  Watch("1 never-answering subscribers x1000", [&] {
    for (int i = 0; i < 1000; ++i) {
      if (Status(Subscribe("<" + silent.url + ">", kAttacker)) == "HTTP/1.1 200 OK") ++accepted;
    }
    NotifyEvents(20, 100);
  });
  EXPECT_EQ(accepted, 1000);
  // Three attempts of a few seconds each, and the table is empty again.
  auto t = std::chrono::steady_clock::now();
  while (DeviceSubscriptions() > 0 && MsSince(t) < 30000)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::printf("  subscriptions of the silent subscriber ended %.1f s after the attack\n", MsSince(t) / 1000);
  EXPECT_EQ(DeviceSubscriptions(), 0u);
}

// Subscribers naming four callback URLs that all take the connection and
// never answer, the most a CALLBACK header carries.
TEST_F(HostilePeerTest, SubscribersWithFourSilentCallbacks) {
  std::vector<std::unique_ptr<SilentHost>> hosts;
  std::string callbacks;
  for (int i = 0; i < 4; ++i) {
    hosts.push_back(std::make_unique<SilentHost>(kSilentHost));
    callbacks += "<" + hosts.back()->url + ">";
  }
  Watch("1 four silent callbacks x100", [&] {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Status(Subscribe(callbacks, kAttacker)), "HTTP/1.1 200 OK");
    NotifyEvents(40, 100);
  });
}

// A flood of SUBSCRIBEs asking for infinite leases, with callbacks nobody
// listens at: the table fills, the flood gets 503 while it lasts, and a
// normal subscriber gets in soon after it.
TEST_F(HostilePeerTest, SubscriptionFlood) {
  // A port that refuses connections.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, kClosedHost, &a.sin_addr);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  close(probe);
  std::string dead = std::string("<http://") + kClosedHost + ":" + std::to_string(ntohs(a.sin_port)) + "/cb>";
  std::atomic<int> ok{0}, busy{0}, infinite{0};
  Watch("2 subscription flood x4000", [&] {
    std::vector<std::thread> floods;
    for (int t = 0; t < 4; ++t) {
      floods.emplace_back([&] {
        for (int i = 0; i < 1000; ++i) {
          std::string reply = Subscribe(dead, kAttacker, "Second-infinite");
          if (Status(reply) == "HTTP/1.1 200 OK") ++ok;
          if (Status(reply) == "HTTP/1.1 503 Service Unavailable") ++busy;
          if (HeaderOf(reply, "TIMEOUT") != "Second-3600" && !HeaderOf(reply, "TIMEOUT").empty()) ++infinite;
        }
      });
    }
    for (auto& f : floods) f.join();
  });
  EXPECT_GE(ok.load(), 1024);
  EXPECT_GT(busy.load(), 0);
  EXPECT_EQ(infinite.load(), 0);
  SilentHost listener("127.0.0.1");
  auto t = std::chrono::steady_clock::now();
  std::string status;
  while (MsSince(t) < 15000) {
    status = Status(Subscribe("<" + listener.url + ">", "127.0.0.1"));
    if (status == "HTTP/1.1 200 OK") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::printf("  flood: %d accepted, %d refused; a normal subscriber got in %.1f s after it\n", ok.load(),
              busy.load(), MsSince(t) / 1000);
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

// Five hundred connections from one address, each sending its request a
// byte at a time and opening again when closed.
TEST_F(HostilePeerTest, SlowClients) {
  const std::string text = "GET /desc.xml HTTP/1.1\r\nHOST: x\r\nUSER-AGENT: slow\r\n";
  int opened = 0, closedByDevice = 0;
  Watch("3 slow clients x500", [&] {
    struct Slow {
      int fd = -1;
      size_t sent = 0;
    };
    std::vector<Slow> slow(500);
    auto start = std::chrono::steady_clock::now();
    while (MsSince(start) < 6000) {
      for (auto& c : slow) {
        if (c.fd < 0) {
          if (opened >= 5000) continue;
          c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
          sockaddr_in from{};
          from.sin_family = AF_INET;
          inet_pton(AF_INET, kSlowPeer, &from.sin_addr);
          if (bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(c.fd);
            c.fd = -1;
            continue;
          }
          sockaddr_in to{};
          to.sin_family = AF_INET;
          to.sin_port = htons(port);
          inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
          if (connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
            close(c.fd);
            c.fd = -1;
            continue;
          }
          c.sent = 0;
          ++opened;
          continue;
        }
        char sink[256];
        ssize_t n = recv(c.fd, sink, sizeof sink, MSG_DONTWAIT);
        bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
        if (!gone && c.sent < text.size()) {
          ssize_t w = send(c.fd, text.data() + c.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (w == 1) ++c.sent;
          if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) gone = true;
        }
        if (gone) {
          close(c.fd);
          c.fd = -1;
          ++closedByDevice;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& c : slow) {
      if (c.fd >= 0) close(c.fd);
    }
  });
  std::printf("  slow clients: %d connections opened, %d closed by the device\n", opened, closedByDevice);
  // The device kept only its per-address share; the rest it closed at once.
  EXPECT_GT(closedByDevice, 0);
}

// Connections from one address, then from four, each sending the headers of
// a 1 MiB body and 600 KiB of it and going quiet: what the device holds for
// them, as charged to its read budget and as its allocator counts it, stays
// within the address's share and the whole budget, and goes when they leave.
TEST_F(HostilePeerTest, HalfSentBodies) {
  constexpr size_t kMiB = 1024 * 1024;
  // Beside the bodies: the connections, their parsers and the probes.
  constexpr size_t kSlackBytes = 4 * kMiB;
  const struct {
    const char* name;
    std::vector<std::string> from;
    int each;
    size_t bound;
  } attacks[] = {
      {"5 half-sent bodies, one address x64", {kAttacker}, 64, upnpsdk::limits::kMaxBufferedBytesPerPeer},
      {"5 half-sent bodies, four addresses x160",
       {"127.0.5.1", "127.0.5.2", "127.0.5.3", "127.0.5.4"},
       40,
       upnpsdk::limits::kMaxBufferedBytes},
  };
  const size_t base = HeapInUse();
  for (const auto& a : attacks) {
    std::vector<int> fds;
    size_t held = 0;
    size_t heap = 0;
    Watch(a.name, [&] {
      HoldHalfSentBodies(a.from, a.each, &fds);
      held = upnpsdk::BufferedBytes();
      heap = HeapInUse() - std::min(base, HeapInUse());
    });
    std::printf("  %s: %.1f MiB charged, the heap %.1f MiB above its start\n", a.name,
                static_cast<double>(held) / kMiB, static_cast<double>(heap) / kMiB);
    EXPECT_EQ(fds.size(), a.from.size() * static_cast<size_t>(a.each));
    EXPECT_LE(held, a.bound);
    EXPECT_GE(held, a.bound / 4 * 3) << "the bodies did not fill the budget";
    EXPECT_LE(heap, a.bound + kSlackBytes);
    for (int fd : fds) close(fd);
    auto t = std::chrono::steady_clock::now();
    while (upnpsdk::BufferedBytes() > 0 && MsSince(t) < 5000)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(upnpsdk::BufferedBytes(), 0u);
    EXPECT_LE(HeapInUse(), base + kSlackBytes);
  }
}

// Four addresses fill the read budget with half-sent bodies between them: its
// last part stays for addresses that hold little of it, so the normal client
// and a fifth address are answered, while the bodies of a sixth take no more
// of that part than a small request needs.
TEST_F(HostilePeerTest, AFullBudgetKeepsItsLastPartForAddressesThatHoldLittle) {
  constexpr size_t kMiB = 1024 * 1024;
  const size_t full = upnpsdk::limits::kMaxBufferedBytes - upnpsdk::limits::kReservedBufferedBytes;
  std::vector<int> fds;
  Watch("4 addresses fill the budget", [&] {
    HoldHalfSentBodies({"127.0.5.1", "127.0.5.2", "127.0.5.3", "127.0.5.4"}, 40, &fds);
  });
  const size_t held = upnpsdk::BufferedBytes();
  EXPECT_LE(held, full);
  // Below it by less than the one body a refusal gave back.
  EXPECT_GT(held, full - kMiB) << "the bodies did not fill the budget";
  EXPECT_EQ(Status(RawReply(port, "GET /desc.xml HTTP/1.1\r\nHOST: x\r\n\r\n", 5, "127.0.6.1")),
            "HTTP/1.1 200 OK");
  // Four bodies of a sixth address: more than the room below the kept part.
  HoldHalfSentBodies({"127.0.6.2"}, 4, &fds);
  EXPECT_LE(upnpsdk::BufferedBytes(), full + upnpsdk::limits::kSmallPeerBufferedBytes);
  for (int fd : fds) close(fd);
}

// Actions whose element carries thousands of attributes, sixty at once from
// one address: however long their parsing takes, it holds only that
// address's share of the workers.
TEST_F(HostilePeerTest, AttributeBomb) {
  std::string attributes;
  for (int i = 0; i < 5000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
  const std::string bomb = EchoRequest(attributes);
  std::atomic<int> answered{0};
  Watch("4 attribute bombs x60", [&] {
    std::vector<std::thread> bombers;
    for (int i = 0; i < 60; ++i) {
      bombers.emplace_back([&] {
        if (!Status(RawReply(port, bomb, 60, kAttacker)).empty()) ++answered;
      });
    }
    for (auto& b : bombers) b.join();
  });
  std::printf("  attribute bombs: %d of 60 answered\n", answered.load());
}

// NOTIFYs for a subscription the client holds, with SEQ beyond 32 bits:
// refused, and nothing reaches the client.
TEST_F(HostilePeerTest, SeqBeyondThirtyTwoBits) {
  int timeout = 300;
  Upnp_SID sid = {0};
  ASSERT_EQ(UpnpSubscribeEx(clientHandle, (base + "/event/Test-1").c_str(), &timeout, sid, 0, 0),
            UPNP_E_SUCCESS);
  ASSERT_TRUE(client.WaitFor([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }));
  const std::string body =
      "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>x</Value></e:property>"
      "</e:propertyset>";
  std::atomic<int> refused{0};
  Watch("7 SEQ beyond 32 bits x2000", [&] {
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
      senders.emplace_back([&, t] {
        for (int i = 0; i < 500; ++i) {
          std::string seq = std::to_string(4294967296ull + static_cast<unsigned long long>(t * 500 + i));
          std::string reply = RawReply(
              port,
              "NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " + std::string(sid) +
                  "\r\nSEQ: " + seq + "\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
                  body,
              5, kAttacker);
          if (Status(reply) == "HTTP/1.1 412 Precondition Failed") ++refused;
        }
      });
    }
    for (auto& s : senders) s.join();
  });
  EXPECT_EQ(refused.load(), 2000);
  EXPECT_EQ(client.Count([](const Seen& s) { return s.type == UPNP_EVENT_RECEIVED; }), 1);
}
