// StreamControlTest.cpp: the recorder client's RTP port search, its resolution tables and the texts
// it cuts from recorder URLs.
#include "StreamControl.h"
#include "TraceCapture.h"
#include "ZtTesting/DescriptorRoom.h"
#include "soapStub.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Holds an IPv4 UDP port bound on every address while it lives.
class HeldPort {
 public:
  explicit HeldPort(int port) : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    m_bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~HeldPort() { close(m_fd); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  bool Bound() const { return m_bound; }

 private:
  int m_fd;
  bool m_bound = false;
};

// An even port p with the pairs of p, p + 2 and p + 4 free now (the machine is shared, so found, not
// fixed).
int FreeRun(StreamControl& control) {
  // Each process starts elsewhere, so that cases running side by side rarely meet on a port.
  const int offset = static_cast<int>(getpid() % 800) * 20;
  for (int p = 42000 + offset; p < 60000; p += 10) {
    bool free = true;
    for (int q = p; q < p + 6 && free; ++q) free = !control.PortInUse(q);
    if (free) return p;
  }
  return -1;
}

// The local port a socket is bound to, 0 when none.
int LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

TEST(MediaExporterStreamControl, PortSearchLimitsWithoutAnyTest) {
  StreamControl control(nullptr);
  struct Case {
    int next;
    int last;
  } cases[] = {
      {65536, -1},     // past the highest port
      {65535, -1},     // the highest port, with no RTCP port above it: never bound
      {10040, 10040},  // a positive last port stops at the port itself
      {10041, 10040},
  };
  for (const Case& c : cases) {
    control.m_nNextPort = c.next;
    control.m_nLastPort = c.last;
    TraceCapture trace;
    EXPECT_EQ(control.FindAvailablePort(), -1) << c.next << " " << c.last;
    EXPECT_TRUE(trace.Lines().empty()) << "no port was tested";
    EXPECT_EQ(control.m_nNextPort, c.next);
  }
}

TEST(MediaExporterStreamControl, AFreePortIsTakenAndTheNextMovesOn) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  struct Case {
    int last;
    int next;
  } cases[] = {
      {-1, p + 80},
      {p + 40, p + 2},  // 80 on would pass the last port
      {p + 80, p + 80},
      {p + 1, p + 2},  // below the last port, so the first limit lets it through
  };
  for (const Case& c : cases) {
    control.m_nNextPort = p;
    control.m_nLastPort = c.last;
    EXPECT_EQ(control.FindAvailablePort(), p) << c.last;
    EXPECT_EQ(control.m_nNextPort, c.next) << c.last;
  }
}

TEST(MediaExporterStreamControl, ABusyPortIsRetestedThreeTimesThenSkippedByTwo) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  HeldPort held(p);
  ASSERT_TRUE(held.Bound());
  control.m_nNextPort = p;
  control.m_nLastPort = p + 2;  // the limit between retests stops only past the last port
  TraceCapture trace;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(control.FindAvailablePort(), p + 2);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  const std::string line = "cannot bind to port " + std::to_string(p) + " \n";
  EXPECT_EQ(trace.Joined(), line + line + line);
  EXPECT_EQ(control.m_nNextPort, p + 4);
}

TEST(MediaExporterStreamControl, ABusyPortAtTheLastPortEndsTheSearch) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  HeldPort held(p);
  ASSERT_TRUE(held.Bound());
  control.m_nNextPort = p;
  control.m_nLastPort = p + 1;
  EXPECT_EQ(control.FindAvailablePort(), -1);
  EXPECT_EQ(control.m_nNextPort, p);
}

// The pair found is held from its choice on: no other socket binds either port, the receiver gets
// copies of the held sockets, and the next clip's search takes it again at once (its receiver may still
// hold its copies). A pair that search does not take is closed when it is over.
TEST(MediaExporterStreamControl, AFoundPairIsHeldForItsReceiverUntilAClipsSearchLeavesIt) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  control.m_nNextPort = p;
  ASSERT_EQ(control.FindAvailablePort(), p);
  for (int q : {p, p + 1}) {
    HeldPort other(q);
    EXPECT_FALSE(other.Bound()) << "port " << q << " was free while held";
  }
  int rtp = -1;
  int rtcp = -1;
  ASSERT_TRUE(control.DuplicatePair(p, &rtp, &rtcp));
  EXPECT_EQ(LocalPort(rtp), p);
  EXPECT_EQ(LocalPort(rtcp), p + 1);
  EXPECT_FALSE(control.DuplicatePair(p + 2, &rtp, &rtcp)) << "no pair is held there";

  // The next clip: its search starts at the same port and takes the held pair without a retest.
  control.BeginPortSearch();
  control.m_nNextPort = p;
  TraceCapture trace;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(control.FindAvailablePort(), p);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_TRUE(trace.Lines().empty());
  control.ReleaseUnusedPairs();
  EXPECT_FALSE(HeldPort(p).Bound()) << "the pair this clip took was let go";

  // A clip that takes another port: the last pair goes once the search is over, not before.
  control.BeginPortSearch();
  control.m_nNextPort = p + 2;
  EXPECT_EQ(control.FindAvailablePort(), p + 2);
  EXPECT_FALSE(HeldPort(p).Bound());
  control.ReleaseUnusedPairs();
  close(rtp);
  close(rtcp);
  EXPECT_TRUE(HeldPort(p).Bound()) << "a pair no clip took is kept";
  EXPECT_TRUE(HeldPort(p + 1).Bound());
  EXPECT_FALSE(HeldPort(p + 2).Bound());
}

// A pair whose RTCP port is taken would fail the receiver's RTCP socket: it is busy as a whole.
TEST(MediaExporterStreamControl, APairWhoseRtcpPortIsTakenIsSkipped) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  HeldPort partner(p + 1);
  ASSERT_TRUE(partner.Bound());
  control.m_nNextPort = p;
  control.m_nLastPort = p + 2;
  TraceCapture trace;
  EXPECT_EQ(control.FindAvailablePort(), p + 2);
  const std::string line = "cannot bind to port " + std::to_string(p + 1) + " \n";
  EXPECT_EQ(trace.Joined(), line + line + line);
  EXPECT_TRUE(HeldPort(p).Bound()) << "the RTP port of a busy pair is not kept";
}

// A pair whose second socket can't be had gives its first back, and so do the copies of a held pair:
// with room for one descriptor, the search finds nothing and the room is still there.
TEST(MediaExporterStreamControl, APairThatFailsAtItsSecondSocketLeavesNothingOpen) {
  StreamControl control(nullptr);
  const int p = FreeRun(control);
  ASSERT_GT(p, 0);
  control.m_nNextPort = p;
  ASSERT_EQ(control.FindAvailablePort(), p);
  {
    zttest::DescriptorRoom room(1);
    ASSERT_TRUE(room.Ok());
    int rtp = -1;
    int rtcp = -1;
    EXPECT_FALSE(control.DuplicatePair(p, &rtp, &rtcp));
    EXPECT_EQ(rtp, -1);
    EXPECT_EQ(room.Left(), 1);
    control.m_nNextPort = p + 2;
    control.m_nLastPort = p + 3;
    TraceCapture trace;
    EXPECT_EQ(control.FindAvailablePort(), -1);
    EXPECT_EQ(room.Left(), 1);
  }
  EXPECT_TRUE(HeldPort(p + 2).Bound()) << "the RTP port of the pair that failed is not kept";
}

// Two exporters of two processes search one range at the same moment: each keeps what it found, and
// the two never meet on a port.
TEST(MediaExporterStreamControl, TwoProcessesSearchingAtOnceGetDisjointPairsThatTheyHold) {
  constexpr int kEach = 1;
  StreamControl probe(nullptr);
  const int p = FreeRun(probe);
  ASSERT_GT(p, 0);
  int start[2];
  int end[2];
  ASSERT_EQ(pipe2(start, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(end, O_CLOEXEC), 0);
  pid_t pids[2] = {-1, -1};
  int reports[2] = {-1, -1};
  for (int c = 0; c < 2; ++c) {
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    pids[c] = fork();
    ASSERT_GE(pids[c], 0);
    if (pids[c] == 0) {
      char word = 0;
      if (read(start[0], &word, 1) != 1) _exit(2);
      StreamControl control(nullptr);
      control.m_nNextPort = p;
      control.m_nLastPort = p + 5;
      // The port found, negated when the receiver's copies are not bound to its pair.
      int found[kEach] = {};
      for (int& port : found) {
        port = control.FindAvailablePort();
        int rtp = -1;
        int rtcp = -1;
        if (port < 0 || !control.DuplicatePair(port, &rtp, &rtcp)) continue;
        if (LocalPort(rtp) != port || LocalPort(rtcp) != port + 1) port = -port;
        close(rtp);
        close(rtcp);
      }
      if (write(report[1], found, sizeof found) != static_cast<ssize_t>(sizeof found)) _exit(3);
      if (read(end[0], &word, 1) != 1) _exit(4);
      _exit(0);
    }
    close(report[1]);
    reports[c] = report[0];
  }
  ASSERT_EQ(write(start[1], "gg", 2), 2);
  std::vector<int> found;
  for (int c = 0; c < 2; ++c) {
    int got[kEach] = {};
    size_t read_bytes = 0;
    while (read_bytes < sizeof got) {
      pollfd ready{reports[c], POLLIN, 0};
      if (poll(&ready, 1, 30000) != 1) break;
      const ssize_t n = read(reports[c], reinterpret_cast<char*>(got) + read_bytes, sizeof got - read_bytes);
      if (n <= 0) break;
      read_bytes += static_cast<size_t>(n);
    }
    EXPECT_EQ(read_bytes, sizeof got) << "child " << c << " did not report";
    found.push_back(got[0]);
  }
  // Each child's search found a pair of the run, and the two are different.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_GT(found[0], 0);
  EXPECT_GT(found[1], 0);
  EXPECT_NE(found[0], found[1]) << "both processes were handed port " << found[0];
  for (int port : found) {
    if (port <= 0) continue;
    EXPECT_FALSE(HeldPort(port).Bound()) << "port " << port << " was free while a process held it";
    EXPECT_FALSE(HeldPort(port + 1).Bound());
  }
  ASSERT_EQ(write(end[1], "ee", 2), 2);
  for (int c = 0; c < 2; ++c) {
    int status = 0;
    EXPECT_EQ(waitpid(pids[c], &status, 0), pids[c]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    close(reports[c]);
  }
  for (int fd : {start[0], start[1], end[0], end[1]}) close(fd);
}

TEST(MediaExporterStreamControl, ResolutionNamesAreExactAndCaseSensitive) {
  struct Case {
    const char* name;
    bool ntsc;
    int width;
    int height;  // 0: unknown name
  } cases[] = {
      {"SIF", true, 320, 240},   {"qsif", false, 320, 240}, {"2CIF", true, 704, 240},
      {"2sif", false, 704, 288}, {"4SIF", true, 704, 480},  {"4SIF", false, 0, 0},
      {"cif", false, 352, 288},  {"QCIF", true, 176, 112},  {"QCIF", false, 176, 114},
      {"4cif", false, 704, 576}, {"D1", false, 720, 480},   {"d1", true, 0, 0},
      {"PALD1", false, 0, 0},    {"Cif", true, 0, 0},       {"", true, 0, 0},
  };
  for (const Case& c : cases) {
    int width = -7;
    int height = -7;
    TraceCapture trace;
    const bool known = StreamControl::GetResolution(c.name, width, height, c.ntsc);
    EXPECT_EQ(known, c.height != 0) << c.name;
    if (known) {
      EXPECT_EQ(width, c.width) << c.name;
      EXPECT_EQ(height, c.height) << c.name;
      EXPECT_TRUE(trace.Lines().empty());
    } else {
      EXPECT_EQ(width, -7) << c.name;
      EXPECT_EQ(height, -7) << c.name;
      EXPECT_EQ(trace.Joined(), "Wrong resolution string\n");
    }
  }
  const char* names[] = {"SIF", "QSIF", "2SIF", "4SIF", "D1", "CIF", "QCIF", "2CIF", "4CIF", "PALD1"};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(StreamControl::ConvertResolutionToString(static_cast<VideoOutput__RESOLUTIONS>(i)), names[i]);
  EXPECT_EQ(StreamControl::ConvertResolutionToString(static_cast<VideoOutput__RESOLUTIONS>(10)), "");
  EXPECT_EQ(StreamControl::ConvertResolutionToString(static_cast<VideoOutput__RESOLUTIONS>(-1)), "");
}

TEST(MediaExporterStreamControl, RecorderUrlsAreCutAsTheRecordersWriteThem) {
  const std::string description = "http://10.1.2.3:49152/description/nvr.xml";
  EXPECT_EQ(StreamControl::BaseUrl(description), "http://10.1.2.3:49152/description");
  EXPECT_EQ(StreamControl::HostOf(StreamControl::BaseUrl(description)), "10.1.2.3");
  EXPECT_EQ(StreamControl::HostOf("http://10.1.2.3:80"), "10.1.2.3");

  struct Refused {
    const char* base;
  } refused[] = {{"http://nvr.local:49152/d"}, {"http://[::1]:49152/d"}, {"http://10.1.2.3/d"}, {"10.1.2.3"}};
  for (const Refused& r : refused) EXPECT_EQ(StreamControl::HostOf(r.base), "") << r.base;

  EXPECT_EQ(StreamControl::StreamControlEndpoint("http://10.1.2.3:49152/control/VideoOutput-1",
                                                 "urn:varno-com:serviceId:StreamControl-1"),
            "http://10.1.2.3:49152/control/StreamControl-1");
  // The last "/control" counts.
  EXPECT_EQ(StreamControl::StreamControlEndpoint("http://10.1.2.3:1/control/x/control/AudioOutput-1",
                                                 "urn:varno-com:serviceId:StreamControl-2"),
            "http://10.1.2.3:1/control/x/control/StreamControl-2");
  EXPECT_EQ(StreamControl::StreamControlEndpoint("http://10.1.2.3:1/VideoOutput-1", "StreamControl-1"), "");

  StreamControl control(nullptr);
  control.m_localIp = "192.168.7.8";
  EXPECT_EQ(control.TransportUrl(10080), "rtp://192.168.7.8:10080");

  std::string address = "unchanged";
  std::string port = "unchanged";
  EXPECT_TRUE(StreamControl::SplitTransportUrl("rtp://192.168.7.8:10080", address, port));
  EXPECT_EQ(address, "192.168.7.8");
  EXPECT_EQ(port, "10080");
  EXPECT_TRUE(StreamControl::SplitTransportUrl("rtp://192.168.7.8", address, port));
  EXPECT_EQ(port, "");
  for (const char* bad : {"rtp://host.example:10080", "rtp:", "", "rtp://[::1]:5"}) {
    address = port = "unchanged";
    EXPECT_FALSE(StreamControl::SplitTransportUrl(bad, address, port)) << bad;
    EXPECT_EQ(address, "unchanged") << bad;
  }
}

TEST(MediaExporterStreamControl, StartsWithTheInitialValues) {
  TraceCapture trace;
  {
    StreamControl control(nullptr);
    EXPECT_EQ(control.m_nFirstPort, 8000);
    EXPECT_EQ(control.m_nNextPort, 8000);
    EXPECT_EQ(control.m_nLastPort, -1);
    EXPECT_EQ(control.m_nRequestSize, 524288);
    EXPECT_EQ(control.m_userId, "0");
    EXPECT_NE(control.m_pSystemManager, nullptr);
    EXPECT_TRUE(control.m_bTryAudio);
    EXPECT_FALSE(control.m_bAudioConnected);
    EXPECT_TRUE(control.m_bVideoStopped);
    EXPECT_TRUE(control.m_bAudioStopped);
  }
  EXPECT_EQ(trace.Joined(), "StreamControl::StreamControl()\nStreamControl::~StreamControl()\n");
}

}  // namespace
