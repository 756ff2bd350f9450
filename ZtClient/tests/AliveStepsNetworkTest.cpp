// AliveStepsNetworkTest.cpp: announcements of system devices whose descriptions never come, heard on the
// SDK's callback path, while the control point goes on searching, looking devices up and stopping.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "SdkTestUtil.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace cptest;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

namespace {

// A steady clock, so a change of the system's time during a test can't stretch or shrink a
// measured span.
typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";
constexpr const char* kScriptType = "urn:schemas-varno-com:device:ScriptManager:1";
constexpr const char* kLocatorType = "urn:schemas-varno-com:service:SystemManagerLocator:1";

/// A peer on loopback whose description never comes: `kSilent` is accepted
/// (by the kernel) and never answers; `kNoAccept` never completes a
/// connection, its accept queue being held full.
class DeadPeer {
 public:
  enum Mode { kSilent, kNoAccept };
  explicit DeadPeer(Mode mode) {
    // The backlog makes the mode: 64 leaves the kernel room to finish connections that nobody
    // accepts, while 0 leaves a queue the fillers below can fill. If no listener could be made,
    // m_port stays 0 and Ok() answers false.
    m_listen = ListenLoopback(mode == kSilent ? 64 : 0, m_port);
    if (m_listen < 0) return;
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(m_port);
    // A queue of length 0 holds one connection (the kernel takes one more
    // than asked); a later SYN is dropped, so its connect never completes.
    // The second filler makes sure, and is itself left pending.
    for (int i = 0; mode == kNoAccept && i < 2; ++i) {
      // Non-blocking, because the second connect is meant to stay pending and would otherwise hold
      // up the constructor.
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) continue;
      m_fillers.push_back(fd);
      // EINPROGRESS is the normal first answer of a non-blocking connect. After another error the
      // queue may not be full, so the port goes back to 0 and Ok() turns false.
      if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 && errno != EINPROGRESS) m_port = 0;
    }
    // The handshakes go on in the kernel after connect returns; the pause lets them fill the queue
    // before a test uses the URL.
    if (mode == kNoAccept) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~DeadPeer() {
    for (int fd : m_fillers)
      if (fd >= 0) close(fd);
    if (m_listen >= 0) close(m_listen);
  }
  DeadPeer(const DeadPeer&) = delete;
  DeadPeer& operator=(const DeadPeer&) = delete;
  bool Ok() const { return m_port != 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/desc.xml"; }

 private:
  int m_listen = -1;
  unsigned short m_port = 0;
  std::vector<int> m_fillers;
};

/// Threads of the process, and those among them named `name`.
int Threads(const char* name = nullptr) {
  int count = 0;
  // Linux keeps one directory per live thread here, named by the thread's id. If it can't be
  // opened the answer is -1, which no real count can be.
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (name == nullptr) {
      ++count;
      continue;
    }
    // comm holds the thread's name and a newline, which getline drops, so the comparison is exact.
    // A thread that ended since readdir leaves the text empty and isn't counted under a name.
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string text;
    std::getline(comm, text);
    if (text == name) ++count;
  }
  closedir(dir);
  return count;
}

/// The test device takes no actions here.
int NoActions(Upnp_EventType, void*, void*) { return 0; }

/// An announcement as the SDK hands it to the control point's callback.
void HearAlive(ZentorrControlPoint* cp, const char* type, const std::string& udn,
               const std::string& location) {
  Upnp_Discovery d = {};
  // The type's text picks the field to fill: kLocatorType contains ":service:" and goes into
  // ServiceType, while kArbiterType goes into DeviceType. The other field stays empty from the
  // zeroing above.
  const bool service = std::strstr(type, ":service:") != nullptr;
  std::snprintf(service ? d.ServiceType : d.DeviceType, LINE_SIZE, "%s", type);
  std::snprintf(d.DeviceId, LINE_SIZE, "%s", udn.c_str());
  std::snprintf(d.Location, LINE_SIZE, "%s", location.c_str());
  d.Expires = 1800;
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The address is a local of this function, so the record's pointer holds just for the length of
  // the call below.
  d.DestAddr = &from;
  // The callback runs on the calling thread, so the time a caller measures around HearAlive is the
  // time the callback took.
  ZentorrControlPoint::UpnpCallback(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &d, cp);
}

class AliveStepsNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The SDK has to run before the control point starts. A failed ASSERT inside the helper leaves
    // just the helper, so the wrapper is what ends the set-up here.
    ASSERT_NO_FATAL_FAILURE(StartSdkWithTestDevice(udn, &NoActions, base, deviceHandle));
    cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    // A host name: the start neither listens for a system manager nor
    // registers with one, and its locator road stays open.
    config.SetSmIpAddr("smhost:60000");
    // Asked for before the start. The arbiter and log types aren't enabled here, yet the tests
    // expect a worker for them too.
    cp->EnableSystemCache(kScriptType);
    cp->Start("127.0.0.1", 0, &config);
    ASSERT_EQ(cp->IsActive(), 1);
  }
  void TearDown() override {
    // Comes before the SDK is shut down. Two of the tests have stopped the control point already,
    // so a second Stop has to do no harm.
    cp->Stop();
    EXPECT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_SUCCESS);
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  }
  bool Alive(const char* type) {
    ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
    return cp->IsSysDeviceAlive(type, &record) != 0;
  }
  /// A search for the test device and a look-up of its description both
  /// answer; false (with the reason in `why`) otherwise.
  bool SearchAndLookUpAnswer(std::string& why) {
    const Clock::time_point start = Clock::now();
    // The unsigned 5u picks the overload that searches; the one below takes the description's URL
    // instead. Held gives the agent back inside the lambda, so nothing is kept from either call.
    const zttest::Fault searched =
        zttest::FaultFrom([&] { Held<DeviceAgent> a(cp->GetDeviceAgent(udn.c_str(), 5u)); });
    const double searchSeconds = SecondsSince(start);
    const Clock::time_point lookUp = Clock::now();
    const zttest::Fault described = zttest::FaultFrom(
        [&] { Held<DeviceAgent> a(cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str())); });
    const double lookUpSeconds = SecondsSince(lookUp);
    // Filled on success as well, since the tests print it with their timings.
    why = "search " + std::to_string(searched.code) + " in " + std::to_string(searchSeconds) +
          " s, look-up " + std::to_string(described.code) + " in " + std::to_string(lookUpSeconds) + " s";
    // Both codes have to be 999. The look-up also has to end within 2 s; the search's time is
    // reported but not limited here.
    return searched.code == 999 && described.code == 999 && lookUpSeconds < 2.0;
  }

  // Members are built in the order they are declared, so both variables are unset before the
  // control point below is made, and they get their old values back after it is released.
  ScopedEnv smEnv{"VARNO_SM_NET_CONFIG", nullptr};
  ScopedEnv intervalEnv{"VARNO_STARTUP_INTERVAL", nullptr};
  zttest::LogCapture log;
  zttest::TempDir tmp{"ztalive"};
  std::string base;
  std::string udn = sdktest::NewUdn();
  UpnpDevice_Handle deviceHandle = -1;
  ControlPointConfig config;
  // Declared last and so released first, while the log, the directory and the configuration still
  // exist.
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
};

}  // namespace

TEST_F(AliveStepsNetworkTest, ThreeDeadSystemDevicesHoldNeitherTheCallbacksNorSearchesNorTheStop) {
  DeadPeer arbiter(DeadPeer::kSilent);
  DeadPeer systemLog(DeadPeer::kSilent);
  DeadPeer scripts(DeadPeer::kNoAccept);
  ASSERT_TRUE(arbiter.Ok() && systemLog.Ok() && scripts.Ok());
  // Taken after SetUp, so the threads that the SDK and the control point already run are part of
  // the base.
  const int before = Threads();
  // Each on a thread of its own, as the SDK's workers deliver them.
  const struct {
    const char* type;
    const DeadPeer* peer;
  } kDead[] = {{kArbiterType, &arbiter}, {kLogType, &systemLog}, {kScriptType, &scripts}};
  // Each thread writes its own element and the values are read after the joins, so no lock is
  // needed. A slot that was not written would show -1.
  std::vector<double> took(3, -1);
  std::vector<std::thread> heard;
  for (size_t i = 0; i < 3; ++i) {
    // i is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    heard.emplace_back([&, i] {
      const Clock::time_point start = Clock::now();
      HearAlive(cp.ptr, kDead[i].type, "uuid:dead-" + std::to_string(i), kDead[i].peer->Url());
      took[i] = SecondsSince(start);
    });
  }
  // The network goes on: the test device announces itself again.
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int most = Threads();
  std::string why;
  EXPECT_TRUE(SearchAndLookUpAnswer(why)) << why;
  // The peak is the larger of two samples, one before and one after the search and look-up.
  most = std::max(most, Threads());
  // The downloads are under way (5 and 10 s): the stop cancels them.
  const int workers = Threads("ztAlive");
  const Clock::time_point stopping = Clock::now();
  cp->Stop();
  const double stopSeconds = SecondsSince(stopping);
  const int workersAfter = Threads("ztAlive");
  for (std::thread& t : heard) t.join();
  std::printf(
      "callbacks returned after %.3f %.3f %.3f s; %s; threads %d before, %d at most; "
      "%d alive workers, %d after a stop of %.3f s\n",
      took[0], took[1], took[2], why.c_str(), before, most, workers, workersAfter, stopSeconds);
  // A callback that waited for the download itself would take 5 s or more, far above this limit.
  for (double seconds : took) EXPECT_LT(seconds, 0.5);
  // The allowance of 8 covers the three announcing threads and the three workers, with two to
  // spare for others started meanwhile.
  EXPECT_LE(most, before + 8);
  EXPECT_EQ(workers, 3);
  EXPECT_EQ(workersAfter, 0);
  EXPECT_LT(stopSeconds, 2.0);
  // A device whose description was not fetched must not count as alive, even though its
  // announcement was heard.
  for (const char* type : {kArbiterType, kLogType, kScriptType}) EXPECT_FALSE(Alive(type)) << type;
}

TEST_F(AliveStepsNetworkTest, DeadPeersHoldAWorkerFiveSecondsToConnectAndTenInAll) {
  DeadPeer silent(DeadPeer::kSilent);
  DeadPeer refusing(DeadPeer::kNoAccept);
  DeadPeer locator(DeadPeer::kSilent);
  ASSERT_TRUE(silent.Ok() && refusing.Ok() && locator.Ok());
  // One start serves all the limits below, so each measured time runs from just before the first
  // announcement.
  const Clock::time_point start = Clock::now();
  // Four kinds, four workers at once: none waits for another.
  HearAlive(cp.ptr, kArbiterType, "uuid:silent", silent.Url());
  HearAlive(cp.ptr, kLogType, "uuid:refusing", refusing.Url());
  HearAlive(cp.ptr, kScriptType, "uuid:refusing-too", refusing.Url());
  HearAlive(cp.ptr, kLocatorType, "uuid:locator", locator.Url());
  EXPECT_LT(SecondsSince(start), 0.5);
  // Ordered by when the failures are due, because the loop waits for them in turn against one
  // clock. With the silent peer first, the refusing one would be looked at after about 10 s and
  // miss its limit of 6. The refusing URL was announced under two types, hence its count of 2.
  const struct {
    std::string url;
    int count;
    double low;
    double high;
  } kEnds[] = {{refusing.Url(), 2, 5.0, 6.0}, {silent.Url(), 1, 10.0, 11.0}, {locator.Url(), 1, 10.0, 11.0}};
  for (const auto& end : kEnds) {
    SCOPED_TRACE(end.url);
    // The port in the URL tells the three peers apart, so the whole line is compared, together
    // with log level 3.
    const std::string line = "Unable to download the XML document found at URL \"" + end.url + "\"";
    auto count = [&] {
      int n = 0;
      for (const auto& l : log.Lines()) n += l.first == 3 && l.second == line ? 1 : 0;
      return n;
    };
    // Up to 1200 waits of 10 ms make at least 12 s, longer than the latest limit of 11 s, so a
    // failure that never comes ends in the checks below and not in a hang.
    for (int i = 0; i < 1200 && count() < end.count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = SecondsSince(start);
    EXPECT_EQ(count(), end.count);
    // A failure that comes too early is wrong too: it would mean the worker gave up before its
    // time. The 0.05 s allows for small timing differences.
    EXPECT_GE(seconds, end.low - 0.05);
    EXPECT_LT(seconds, end.high);
  }
  EXPECT_TRUE(log.HasPrefix(3, "OnAlive - Exception Occured Attempting to Cache System Device: ("));
}

TEST_F(AliveStepsNetworkTest, TenThousandAnnouncementsHoldNeitherTheCallbacksNorSearchesNorTheStop) {
  DeadPeer silent(DeadPeer::kSilent);
  DeadPeer refusing(DeadPeer::kNoAccept);
  ASSERT_TRUE(silent.Ok() && refusing.Ok());
  const int before = Threads();
  constexpr int kSenders = 4;
  constexpr int kEach = 2500;
  const char* const kSystemTypes[] = {kArbiterType, kLogType, kScriptType};
  // Shared by the four senders, hence atomic; the test's own thread also polls it while they run.
  std::atomic<int> sent{0};
  std::atomic<int> most{before};
  std::vector<std::thread> senders;
  const Clock::time_point start = Clock::now();
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) {
        const int n = s * kEach + i;
        // Three in ten of a system type, from 300 devices, all dead.
        if (n % 10 < 3) {
          // The device number alone decides id, type and peer, so an id always comes with the same
          // type and URL. For n = 1201 the device is 1: kLogType at the refusing peer. As 300 is a
          // multiple of 10, the last digit stays 0, 1 or 2, which gives 90 different ids.
          const int device = n % 300;
          HearAlive(cp.ptr, kSystemTypes[device % 3], "uuid:dead-" + std::to_string(device),
                    device % 2 == 0 ? silent.Url() : refusing.Url());
        } else {
          // This type is none of the three above; it makes up the other 7000 announcements, each
          // with an id of its own.
          HearAlive(cp.ptr, "urn:schemas-varno-com:device:Camera:1", "uuid:camera-" + std::to_string(n),
                    "http://127.0.0.1:1/desc.xml");
        }
        ++sent;
        // Counting threads reads a directory, so it is done for one announcement in 500, which
        // makes 20 samples in all.
        if (n % 500 == 0) {
          const int now = Threads();
          int seen = most.load();
          // A failed exchange reloads seen, so the loop ends once this sample is stored or another
          // sender has stored one at least as high.
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
        }
      }
    });
  }
  std::string why;
  // Asked while the senders are still at work, which is the point of the check.
  EXPECT_TRUE(SearchAndLookUpAnswer(why)) << why;
  // Waits at most about 30 s, so a callback that blocks shows up as a short count below.
  for (int i = 0; i < 3000 && sent.load() < kSenders * kEach; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const double sendSeconds = SecondsSince(start);
  // Read before the stop, so announcements heard after it can't make up the number.
  const int count = sent.load();
  const int workers = Threads("ztAlive");
  const Clock::time_point stopping = Clock::now();
  cp->Stop();
  const double stopSeconds = SecondsSince(stopping);
  for (std::thread& t : senders) t.join();
  std::printf(
      "%d announcements heard in %.3f s; %s; threads %d before, %d at most; %d alive workers; "
      "stop %.3f s\n",
      count, sendSeconds, why.c_str(), before, most.load(), workers, stopSeconds);
  EXPECT_EQ(count, kSenders * kEach);
  EXPECT_LE(most.load(), before + kSenders + 8);
  // One worker for each of the three types at most, however many devices of that type announce
  // themselves.
  EXPECT_LE(workers, 3);
  EXPECT_LT(stopSeconds, 2.0);
  EXPECT_EQ(Threads("ztAlive"), 0);
  EXPECT_TRUE(log.HasPrefix(4, "The announcement of uuid:dead-"));
}
