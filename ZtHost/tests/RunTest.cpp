// RunTest.cpp: a device process's whole life through Run: shut-down, signals, exit codes, watchdogs.
#include "HostTestSupport.h"
#include "System/IRunStatus.h"
#include "System/LoggableEvent.h"
#include "System/ZentorrDevice.h"
#include "SystemLogAnswer.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

/// A run-status agent whose hooks run what the test gives them.
class Agent : public Zentorr<DynamicRef<MultiLock>>, public RunStatusImpl {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IRunStatus::Guid())) {
      *out = static_cast<IRunStatus*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnDevicePreStart(ZentorrDevice* device) override {
    if (preStart) preStart(device);
  }
  void OnFullyStarted(ZentorrDevice* device) override {
    if (fullyStarted) fullyStarted(device);
  }
  std::function<void(ZentorrDevice*)> preStart;
  std::function<void(ZentorrDevice*)> fullyStarted;
};

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::string Udn(const char* what) {
  return std::string("uuid:zthost-run-") + what + "-" + std::to_string(getpid());
}

class RunTest : public ::testing::Test {
 protected:
  explicit RunTest(const std::string& rows = kContainerRow) : dir(rows) {}
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    // A configured system-manager address that nothing answers: the start
    // skips its ten-second search for one. Set before any thread exists.
    ASSERT_EQ(setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1), 0);  // NOLINT(concurrency-mt-unsafe)
    // In a network of the case's own the device's own records fail at once
    // instead of searching for a system log until the stop.
    if (zttest::EnterPrivateNetwork()) systemLog = std::make_unique<SystemLogAnswer>();
  }
  void TearDown() override {
    if (agent != nullptr) agent->Release(-1);
    if (device != nullptr) device->Release(-1);
  }
  /// Runs `device` on its own thread over a root of `udn`; its exit code
  /// comes through the future.
  std::future<int> Launch(const std::string& udn, const std::string& services = Service(kEchoType, kEchoId)) {
    path = dir.Write("Public/Device.xml", Description(Device(kRootType, udn, services)));
    if (device == nullptr) device = new ZentorrDevice();
    if (agent != nullptr) device->RegisterInterface(IRunStatus::Guid(), agent);
    ZentorrDevice* d = device;
    const std::string p = path;
    return std::async(std::launch::async, [d, p] { return d->Run(p.c_str(), "127.0.0.1", 0, nullptr); });
  }
  bool Started() {
    return WaitFor([this] { return log.HasPrefix(6, "Varno Device Started (HostModel, "); }, 30);
  }

  HostDir dir;
  zttest::LogCapture log;
  std::unique_ptr<SystemLogAnswer> systemLog;
  ZentorrDevice* device = nullptr;
  Agent* agent = nullptr;
  std::string path;
};

constexpr const char* kNoHal = "No HAL manager in the library map: the device runs without watchdogs";

/// The map names a HAL manager whose library is not there.
class RunWithLostHalTest : public RunTest {
 protected:
  RunWithLostHalTest()
      : RunTest(std::string(kContainerRow) +
                "  <class linlib=\"ZtHostNoSuchHal.so\" "
                "guid=\"0575d0a4-ab83-4e62-b00c-d036811cafb1\">CRkHALManager</class>\n") {}
};

class RunWithHalTest : public RunTest {
 protected:
  RunWithHalTest() : RunTest(std::string(kContainerRow) + kHalRow) {}
};

}  // namespace

TEST_F(RunTest, ShutdownFromAnotherThreadStopsTheDevice) {
  std::future<int> run = Launch(Udn("plain"));
  ASSERT_TRUE(Started());
  EXPECT_TRUE(log.Has(6, "Upnp Started Successfully (127.0.0.1, 0, 0, 1800)"));
  EXPECT_EQ(device->IsActive(), 1);
  EXPECT_EQ(ZentorrDevice::location, ZentorrDevice::urlBase + "/Device.xml");
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  EXPECT_EQ(device->IsActive(), 0);
  EXPECT_TRUE(log.HasPrefix(6, "Varno Device Stopped (HostModel, "));
  // A map without a HAL manager is a PC without the hardware: one debug line, no warning and no
  // loader error about it or the watchdogs it would have given.
  int said = 0;
  for (const zttest::LogCapture::Line& line : log.Lines()) {
    if (line == zttest::LogCapture::Line(7, kNoHal)) ++said;
    EXPECT_FALSE(line.first <= 4 && (line.second.find("HAL") != std::string::npos ||
                                     line.second.find("watchdog") != std::string::npos ||
                                     line.second.find("creation mapping") != std::string::npos))
        << line.first << " " << line.second;
  }
  EXPECT_EQ(said, 1);
}

constexpr const char* kDropped =
    "Dropping Event Container. The corresponding EventRouter will not get any events";
constexpr const char* kReportingId = "urn:varno-com:serviceId:EventReporting-1";
constexpr const char* kNotReported =
    "No event reporting in the device's description: its loggable events are not kept";

// Event reporting by what the description gives the tree: none at all (a device with no router to
// feed, as the console's own), one that comes up (here the echo plug-in under the reporting id, so
// the look-up finds it), and one described whose plug-in is not there. Only the last is an error.
struct ReportingCase {
  const char* name;
  std::string reporting;  // the service element beside the echo, if any
  bool error;
  bool kept;
};

void PrintTo(const ReportingCase& c, std::ostream* out) { *out << c.name; }

class RunReportingTest : public RunTest, public ::testing::WithParamInterface<ReportingCase> {};

TEST_P(RunReportingTest, AStartWithoutEventReportingIsAnErrorOnlyWhenTheDescriptionGaveIt) {
  const ReportingCase& c = GetParam();
  std::future<int> run = Launch(Udn(c.name), Service(kEchoType, kEchoId) + c.reporting);
  ASSERT_TRUE(Started());
  EXPECT_EQ(log.Has(3, kDropped), c.error);
  EXPECT_EQ(log.Has(7, kNotReported), !c.error && !c.kept);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 1), 1);
  EXPECT_EQ(device->GetEventContainer() != nullptr, c.kept);
  EXPECT_EQ(device->QueueEvent(static_cast<LoggableEvent*>(object)) > 0, c.kept);
  object->Release(-1);
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Described, RunReportingTest,
    ::testing::Values(
        ReportingCase{"none", "", false, false},
        ReportingCase{"present", Service(kEchoType, kReportingId), false, true},
        ReportingCase{"lost", Service("urn:schemas-varno-com:service:HostNoSuchReporting:1", kReportingId),
                      true, false}),
    [](const ::testing::TestParamInfo<ReportingCase>& info) { return std::string(info.param.name); });

TEST_F(RunWithLostHalTest, AHalManagerTheMapNamesButCannotLoadIsWarnedAbout) {
  std::future<int> run = Launch(Udn("lost-hal"));
  ASSERT_TRUE(Started());
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  EXPECT_TRUE(log.Has(4, "Unable to load HALManager"));
  EXPECT_TRUE(log.Has(4, "Unable to initialization \"device startup\" watchdog"));
  EXPECT_TRUE(log.Has(4, "Unable to initialization \"device shutdown\" watchdog"));
  EXPECT_FALSE(log.Has(7, kNoHal));
}

TEST_F(RunTest, AddressAndPortComeFromTheEnvironmentWhenNoneIsGiven) {
  // Before any thread of the test exists; the other tests give an address,
  // so the variable is never read there.
  ASSERT_EQ(setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1:0", 1), 0);  // NOLINT(concurrency-mt-unsafe)
  path = dir.Write("Public/Device.xml", Description(Device(kRootType, Udn("env"), "")));
  device = new ZentorrDevice();
  ZentorrDevice* d = device;
  const std::string p = path;
  std::future<int> run =
      std::async(std::launch::async, [d, p] { return d->Run(p.c_str(), nullptr, 0, nullptr); });
  ASSERT_TRUE(Started());
  EXPECT_TRUE(log.Has(6, "Upnp Started Successfully (127.0.0.1, 0, 0, 1800)"));
  EXPECT_EQ(ZentorrDevice::urlBase.rfind("http://127.0.0.1:", 0), 0u);
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
}

TEST_F(RunTest, StartOfARunningRootOnlyTellsItIsFullyStarted) {
  agent = new Agent();
  std::atomic<int> fully{0};
  agent->fullyStarted = [&](ZentorrDevice*) { ++fully; };
  std::future<int> run = Launch(Udn("again"));
  ASSERT_TRUE(Started());
  ASSERT_TRUE(WaitFor([&] { return fully.load() == 1; }, 10));
  device->Start(nullptr, 0);
  EXPECT_EQ(fully.load(), 2);
  int started = 0;
  for (const auto& line : log.Lines()) started += line.second.rfind("Varno Device Started", 0) == 0 ? 1 : 0;
  EXPECT_EQ(started, 1);
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  device->Stop();
}

TEST_F(RunTest, StoredStatesOfFailedDevicesReachBothDescriptions) {
  const std::string broken =
      "<device><deviceType>urn:schemas-varno-com:device:HostGeneric:1</deviceType>"
      "<UDN>uuid:zthost-broken</UDN></device>";
  path = dir.Write("Public/Device.xml", Description(Device(kRootType, Udn("states"), "", broken)));
  device = new ZentorrDevice();
  ZentorrDevice* d = device;
  const std::string p = path;
  std::future<int> run =
      std::async(std::launch::async, [d, p] { return d->Run(p.c_str(), "127.0.0.1", 0, nullptr); });
  ASSERT_TRUE(Started());
  std::ifstream described(path), runtime(ZentorrDevice::runtimeDescription);
  std::stringstream describedText, runtimeText;
  describedText << described.rdbuf();
  runtimeText << runtime.rdbuf();
  EXPECT_NE(describedText.str().find("disabled=\"failed\""), std::string::npos) << describedText.str();
  EXPECT_EQ(runtimeText.str().find("uuid:zthost-broken"), std::string::npos) << runtimeText.str();
  {
    CZtMutexAutoLock lock(ZentorrDevice::failedDevices.GetLock(), 1);
    EXPECT_EQ(ZentorrDevice::failedDevices.Size(), 0u);
  }
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
}

TEST_F(RunTest, DescriptionWithoutDeviceEndsWithOne) {
  path = dir.Write("Public/Device.xml", "<?xml version=\"1.0\"?><root><specVersion/></root>");
  device = new ZentorrDevice();
  EXPECT_EQ(device->Run(path.c_str(), "127.0.0.1", 0, nullptr), 1);
  EXPECT_FALSE(log.HasPrefix(6, "Varno Device Stopped"));
  EXPECT_FALSE(log.Has(4, "Unable to initialization \"device shutdown\" watchdog"));
}

TEST_F(RunTest, ShutdownDuringTheStartWaitsForTheStart) {
  agent = new Agent();
  std::atomic<bool> returned{false};
  std::thread early;
  agent->preStart = [&](ZentorrDevice* d) {
    if (d->IsRoot() == 0 || early.joinable()) return;
    // Ignored while starting, and not lost either.
    kill(getpid(), SIGTERM);
    early = std::thread([d, &returned] {
      d->Shutdown(0);
      returned = true;
    });
  };
  bool blockedDuringStart = false;
  agent->fullyStarted = [&](ZentorrDevice*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    blockedDuringStart = !returned.load();
  };
  std::future<int> run = Launch(Udn("early"));
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  early.join();
  EXPECT_TRUE(blockedDuringStart);
  EXPECT_TRUE(log.HasPrefix(6, "Varno Device Stopped"));
}

TEST_F(RunTest, SigtermAfterTheStartStopsTheDevice) {
  std::future<int> run = Launch(Udn("signal"));
  ASSERT_TRUE(Started());
  // The start is logged before the run puts its handlers back: a signal in between is ignored,
  // as during the start.
  ASSERT_TRUE(WaitFor(
      [] {
        struct sigaction now {};
        return sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler != SIG_IGN;
      },
      30));
  kill(getpid(), SIGTERM);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  // The first signal set both to be ignored: another does nothing.
  kill(getpid(), SIGTERM);
  kill(getpid(), SIGINT);
}

TEST_F(RunTest, AddressChangeDuringTheStartEndsWithTen) {
  agent = new Agent();
  agent->fullyStarted = [](ZentorrDevice*) { ZentorrDevice::OnIpAddressChange(0, nullptr, nullptr); };
  std::future<int> run = Launch(Udn("moved"));
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 10);
  EXPECT_TRUE(log.HasPrefix(6, "Varno Device Stopped"));
}

TEST_F(RunTest, DerivedDeviceClassRunsWithItsOverrides) {
  device = ZentorrLoader::LoadDevice(nullptr, kCamType, nullptr);
  ASSERT_NE(device, nullptr);
  void* part = nullptr;
  ASSERT_EQ(device->QueryInterface(IRunStatus::kInterfaceId, &part), 1);
  EXPECT_EQ(device->RegisterInterface(IRunStatus::kInterfaceId, device), 1);
  std::future<int> run = Launch(Udn("cam"));
  ASSERT_TRUE(Started());
  EXPECT_TRUE(log.Has(6, "cam control point"));
  EXPECT_TRUE(log.Has(6, "cam config"));
  // The run status reaches the agents after the start line is written.
  EXPECT_TRUE(WaitFor([&] { return log.Has(6, "cam fully started " + Udn("cam")); }, 10));
  device->SecurityModeUpdate(3);
  EXPECT_TRUE(log.Has(6, "cam security 3"));
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  // Its configuration arms no shut-down watchdog, and says nothing of it.
  EXPECT_FALSE(log.Has(4, "Unable to initialization \"device shutdown\" watchdog"));
  device->UnregisterInterface(IRunStatus::kInterfaceId, device);
}

TEST_F(RunWithHalTest, WatchdogsAreArmedStrobedAndWithdrawnInOrder) {
  std::future<int> run = Launch(Udn("hal"));
  ASSERT_TRUE(Started());
  device->Shutdown(0);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(run.get(), 0);
  const std::string start = "457d18ac-261f-4093-9285-d90d4d3f6468";
  const std::string stop = "4c3c97d9-a55f-4de7-9afe-614f64fc8173";
  const std::vector<std::string> expected = {"fixture load HcWatchdog",
                                             "fixture identity " + Udn("hal") + " 60 0 0",
                                             "fixture register " + start + " 300 1",
                                             "fixture strobe " + start,
                                             "fixture strobe " + start,
                                             "fixture strobe " + start,
                                             "fixture strobe " + start,
                                             "fixture unregister " + start,
                                             "fixture register " + stop + " 600 1",
                                             "fixture strobe " + stop,
                                             "fixture strobe " + stop,
                                             "fixture unregister " + stop};
  std::vector<std::string> seen;
  for (const auto& line : log.Lines()) {
    if (line.second.rfind("fixture ", 0) == 0 && line.second.rfind("fixture event", 0) != 0 &&
        line.second.rfind("fixture client", 0) != 0) {
      std::string text = line.second;
      for (auto& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      seen.push_back(text);
    }
  }
  std::vector<std::string> lower;
  for (std::string text : expected) {
    for (auto& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    lower.push_back(text);
  }
  EXPECT_EQ(seen, lower);
  EXPECT_FALSE(log.HasPrefix(4, "Unable to initialization"));
}
