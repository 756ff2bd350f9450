// StreamControlTest.cpp: the recorder client's RTP port search, its resolution tables and the texts
// it cuts from recorder URLs.
#include "StreamControl.h"
#include "TraceCapture.h"
#include "soapStub.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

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

// An even port p with p, p + 2 and p + 4 free now (the machine is shared, so found, not fixed).
int FreeRun(StreamControl& control) {
  // Each process starts elsewhere, so that cases running side by side rarely meet on a port.
  const int offset = static_cast<int>(getpid() % 800) * 20;
  for (int p = 42000 + offset; p < 60000; p += 10) {
    if (!control.PortInUse(p) && !control.PortInUse(p + 2) && !control.PortInUse(p + 4)) return p;
  }
  return -1;
}

TEST(MediaExporterStreamControl, PortSearchLimitsWithoutAnyTest) {
  StreamControl control(nullptr);
  struct Case {
    int next;
    int last;
  } cases[] = {
      {65536, -1},     // past the highest port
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
