// DynamicControlTest.cpp: requests to switch embedded devices and services on and off, their scan and
// batches.
//
// The tree is created, not started: the tests mark the devices active
// themselves and run the scan directly, well before the queue's own timer
// (5 seconds after a request) would.
#include "HostTestSupport.h"
#include "System/DynamicControl.h"
#include "System/IRunStatus.h"
#include "System/UpnpDeviceDescription.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace hosttest;

namespace {

typedef std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE> StateMap;

constexpr const char* kDynType = "urn:schemas-varno-com:device:HostDynamic:1";
constexpr const char* kGenericType = "urn:schemas-varno-com:device:HostGeneric:1";
constexpr const char* kVarnoType = "urn:schemas-varno-com:device:Varno:1";
const std::string kSvcA = "urn:varno-com:serviceId:DynA-1";  // runs
const std::string kSvcB = "urn:varno-com:serviceId:DynB-1";  // disabled in the description
const std::string kSvcE = "urn:varno-com:serviceId:DynE-1";  // runs
const std::string kDevE = "uuid:dyn-e";                      // runs
const std::string kDevE2 = "uuid:dyn-e2";                    // runs
const std::string kDevF = "uuid:dyn-f";                      // disabled in the description
const std::string kDevBroken = "uuid:dyn-broken";            // disabled; its set-up fails

const ZENTORR::DYNAMIC_UPNP_STATE kOff = ZENTORR::UPNP_STATE_DISABLED;
const ZENTORR::DYNAMIC_UPNP_STATE kOn = ZENTORR::UPNP_STATE_ENABLED;
const ZENTORR::DYNAMIC_UPNP_STATE kFailed = ZENTORR::UPNP_STATE_FAILED;
const ZENTORR::DYNAMIC_UPNP_STATE kRestart = ZENTORR::UPNP_STATE_RESTART;

/// What the batch did, in order, each step with the state of service A in
/// the device description on disk at that moment.
struct Journal {
  std::mutex lock;
  std::vector<std::string> steps;
  std::vector<StateMap> batches;
  void Add(const std::string& step) {
    UpnpDeviceDescription onDisk;
    onDisk.CreateFromFile(ZentorrDevice::description.c_str());
    const int state = static_cast<int>(onDisk.GetServiceState(kSvcA.c_str()));
    std::lock_guard<std::mutex> g(lock);
    steps.push_back(step + " | A=" + std::to_string(state));
  }
};

/// The embedded device under test: records the look-ups and creations the
/// batch makes on it, and (while `intercept`) takes its batches instead of
/// applying them.
class RecorderDevice : public ZentorrDevice {
 public:
  explicit RecorderDevice(Journal* journal) : m_journal(journal) {}
  void OnApplyDeviceServiceStateChanges(StateMap* changes) override {
    if (intercept) {
      // As the device itself, an empty batch is none.
      std::lock_guard<std::mutex> g(m_journal->lock);
      if (!changes->empty()) m_journal->batches.push_back(*changes);
      return;
    }
    ZentorrDevice::OnApplyDeviceServiceStateChanges(changes);
  }
  ZentorrService* GetService(const char* id, int recurse, int throwIfMissing) override {
    if (recording) m_journal->Add(std::string("GetService ") + id);
    return ZentorrDevice::GetService(id, recurse, throwIfMissing);
  }
  ZentorrDevice* GetSubDevice(const char* id, int recurse) override {
    if (recording) m_journal->Add(std::string("GetSubDevice ") + id);
    return ZentorrDevice::GetSubDevice(id, recurse);
  }
  void CreateDevice(const char* deviceType, ZentorrDevice** device) override {
    if (recording) m_journal->Add(std::string("CreateDevice ") + deviceType);
    ZentorrDevice::CreateDevice(deviceType, device);
  }
  int LogException(CRkException& exception) override {
    if (recording) {
      const zttest::Fault f = zttest::FaultOf(exception);
      m_journal->Add("Failure in " + f.throwFile);
    }
    return ZentorrDevice::LogException(exception);
  }
  bool intercept = true;
  bool recording = false;

 private:
  Journal* m_journal;
};

/// The root, which makes a recorder for the test's device type.
class TestRoot : public ZentorrDevice {
 public:
  explicit TestRoot(Journal* journal) : m_journal(journal) {}
  void CreateDevice(const char* deviceType, ZentorrDevice** device) override {
    if (std::string(deviceType) == kDynType) {
      *device = new RecorderDevice(m_journal);
      return;
    }
    ZentorrDevice::CreateDevice(deviceType, device);
  }

 private:
  Journal* m_journal;
};

/// Records the service steps the device tells its run-status agents.
class StepAgent : public Zentorr<DynamicRef<MultiLock>>, public RunStatusImpl {
 public:
  explicit StepAgent(Journal* journal) : m_journal(journal) {}
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IRunStatus::Guid())) {
      *out = static_cast<IRunStatus*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnServicePostStart(ZentorrService* service) override {
    m_journal->Add("PostStart " + service->GetServiceID());
  }
  void OnServicePostStop(ZentorrService* service) override {
    m_journal->Add("PostStop " + service->GetServiceID());
  }

 private:
  Journal* m_journal;
};

std::string Disabled(const char* mark) { return std::string(" disabled=\"") + mark + "\""; }

class DynamicControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    ZentorrDevice::clearEventQWait.store(0);
    // Its set-up stops at the service without a type, after the echo
    // service is made.
    const std::string broken =
        Device(kGenericType, kDevBroken,
               Service(kEchoType, "urn:varno-com:serviceId:DynX-1") +
                   "<service><serviceId>urn:varno-com:serviceId:DynY-1</serviceId></service>",
               "", Disabled("true"), false);
    const std::string dyn = Device(
        kDynType, "uuid:dyn-d",
        Service(kEchoType, kSvcA) + Service(kEchoType, kSvcB) + Service(kEchoType, kSvcE),
        Device(kGenericType, kDevE, "", "", "", false) + Device(kGenericType, kDevE2, "", "", "", false) +
            Device(kGenericType, kDevF, Service(kEchoType, "urn:varno-com:serviceId:DynF-1"), "",
                   Disabled("true"), false) +
            broken,
        "", false);
    const std::string varno = Device(kVarnoType, "uuid:dyn-v", "", "", "", false);
    std::string text = Description(Device(kRootType, "uuid:dyn-root", "", dyn + varno));
    // Service B starts switched off.
    const std::string b =
        "<service><serviceType>" + std::string(kEchoType) + "</serviceType><serviceId>" + kSvcB;
    text.replace(text.find(b), 8, "<service disabled=\"true\"");
    path = dir.Write("Public/Device.xml", text);
    root = new TestRoot(&journal);
    beforeQueue = static_cast<long>(time(nullptr));
    root->Create(path.c_str(), nullptr);
    dyn_ = static_cast<RecorderDevice*>(root->GetSubDevice("uuid:dyn-d", 0));
    ASSERT_NE(dyn_, nullptr);
    control = ZentorrDevice::m_dynamicControl;
    ASSERT_NE(control, nullptr);
  }
  void TearDown() override {
    for (auto& l : log.Lines()) fprintf(stderr, "LOG %d %s\n", l.first, l.second.c_str());
    if (dyn_ != nullptr) {
      dyn_->SetActive(0);
      dyn_->Release(-1);
    }
    if (root != nullptr) {
      // Never started: nothing of the SDK or the timers to stop.
      root->SetActive(0);
      root->Release(-1);
    }
  }
  /// Root and device active, services A and E and devices E and E2 running.
  void Run() {
    root->SetActive(1);
    dyn_->SetActive(1);
    for (const std::string& id : {kSvcA, kSvcE}) {
      ZentorrService* service = dyn_->GetService(id.c_str(), 0, 1);
      service->Start();
      service->Release(-1);
    }
    for (const std::string& udn : {kDevE, kDevE2}) Sub(udn)->SetActive(1);
  }
  /// An embedded device of the test device, without a reference; null when absent.
  ZentorrDevice* Sub(const std::string& udn) {
    ZentorrDevice* device = dyn_->GetSubDevice(udn.c_str(), 0);
    if (device != nullptr) device->Release(-1);
    return device;
  }
  bool HasService(const std::string& id) {
    ZentorrService* service = dyn_->GetService(id.c_str(), 0, 0);
    if (service != nullptr) service->Release(-1);
    return service != nullptr;
  }
  std::vector<StateMap> Batches() {
    std::lock_guard<std::mutex> g(journal.lock);
    return journal.batches;
  }

  HostDir dir;
  zttest::LogCapture log;
  Journal journal;
  std::string path;
  TestRoot* root = nullptr;
  RecorderDevice* dyn_ = nullptr;
  CDynamicControl* control = nullptr;
  long beforeQueue = 0;  // no later than the queue's creation
};

}  // namespace

TEST_F(DynamicControlTest, RequestsOnTheRootOrForServicesOfTheVarnoDeviceAreRefused) {
  ZentorrDevice* varno = root->GetSubDevice("uuid:dyn-v", 0);
  ASSERT_NE(varno, nullptr);
  const struct {
    ZentorrDevice* device;
    std::string name;
    int code;  // 0: queued
  } cases[] = {
      {root, kDevE, -1},
      {root, kSvcA, -1},
      {varno, "urn:varno-com:serviceId:Anything-1", -1},
      {varno, "uuid:dyn-v-child", 0},
      {dyn_, kSvcA, 0},
      {dyn_, "not a name of anything", 0},  // dropped at the scan, not here
  };
  for (const auto& c : cases) {
    if (c.code == 0) {
      EXPECT_NO_THROW(c.device->AddDeviceServiceControlQ(c.name, kOff, 0)) << c.name;
      continue;
    }
    const zttest::Fault fault =
        zttest::FaultFrom([&] { c.device->AddDeviceServiceControlQ(c.name, kOff, 0); });
    EXPECT_EQ(fault.code, c.code) << c.name;
    EXPECT_EQ(fault.catalogue, "System/MsgSystemUpnp");
    EXPECT_EQ(fault.msg, 0x0300792Cu);
  }
  varno->Release(-1);

  const zttest::Fault noName = zttest::FaultFrom([&] { control->AddToList(dyn_, nullptr, kOff, 0); });
  EXPECT_EQ(noName.code, -7);
  EXPECT_EQ(noName.params, (std::vector<std::string>{"id", "CDynamicControl::AddToList"}));
  EXPECT_NO_THROW(control->AddToList(nullptr, nullptr, kOff, 0)) << "no device: nothing";

  // Without the queue (no root created, or the root freed).
  ZentorrDevice::m_dynamicControl = nullptr;
  const zttest::Fault missing = zttest::FaultFrom([&] { dyn_->AddDeviceServiceControlQ(kSvcA, kOff, 0); });
  ZentorrDevice::m_dynamicControl = control;
  EXPECT_EQ(missing.code, -9);
  EXPECT_EQ(missing.params,
            (std::vector<std::string>{"m_dynamicControl", "ZentorrDevice::DeviceServiceControl"}));
}

TEST_F(DynamicControlTest, OverwriteZeroKeepsThePendingRequestAndTheScanTime) {
  Run();
  const long created = static_cast<long>(time(nullptr));
  EXPECT_GE(control->NextScanTime(), beforeQueue + 300) << "a scan every 300 s";
  EXPECT_LE(control->NextScanTime(), created + 300);

  dyn_->AddDeviceServiceControlQ(kSvcB, kOn, 0);
  dyn_->AddDeviceServiceControlQ(kDevF, kOff, 0);
  const long first = control->NextScanTime();
  EXPECT_GE(first, created + 5);
  EXPECT_LE(first, static_cast<long>(time(nullptr)) + 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  dyn_->AddDeviceServiceControlQ(kSvcB, kOff, 0);
  EXPECT_EQ(control->NextScanTime(), first) << "a kept request does not move the scan";
  dyn_->AddDeviceServiceControlQ(kDevF, kOn, 1);
  EXPECT_GT(control->NextScanTime(), first) << "a stored one moves it to 5 s after it";

  control->DynamicControlScan();
  ASSERT_EQ(Batches().size(), 1u);
  EXPECT_EQ(Batches()[0], (StateMap{{kDevF, kOn}, {kSvcB, kOn}}));
  control->DynamicControlScan();
  EXPECT_EQ(Batches().size(), 1u) << "the scan took the whole queue";
}

TEST_F(DynamicControlTest, ScanAcceptsOnlyRequestsThatFitWhatRuns) {
  Run();
  const StateMap requests = {
      {kSvcA, kRestart},                            // runs: off now, on again later
      {kSvcB, kOn},                                 // absent: on
      {"urn:varno-com:serviceId:DynC-1", kOff},     // absent: nothing to switch off
      {"urn:varno-com:serviceId:DynD-1", kFailed},  // a service never fails
      {kSvcE, kOn},                                 // runs already
      {kDevE, kRestart},                            // runs: failed now, on again later
      {kDevE2, kFailed},                            // runs: failed
      {kDevF, kOn},                                 // absent: on
      {"uuid:dyn-g", kRestart},                     // absent: nothing to restart
      {"uuid:dyn-h", kFailed},                      // absent: nothing to fail
      {"uuid:dyn-i", ZENTORR::DYNAMIC_UPNP_STATE(7)},
      {"neither-kind", kOff},
  };
  for (const auto& r : requests) dyn_->AddDeviceServiceControlQ(r.first, r.second, 0);
  const size_t logged = log.Lines().size();
  control->DynamicControlScan();
  ASSERT_EQ(Batches().size(), 1u);
  EXPECT_EQ(Batches()[0],
            (StateMap{{kSvcA, kOff}, {kSvcB, kOn}, {kDevE, kFailed}, {kDevE2, kFailed}, {kDevF, kOn}}));
  EXPECT_EQ(log.Lines().size(), logged) << "dropped requests leave no log entry";

  // The restarts come back as requests to switch on, at the next scan.
  ZentorrService* a = dyn_->GetService(kSvcA.c_str(), 0, 1);
  a->Stop();
  a->Release(-1);
  Sub(kDevE)->SetActive(0);
  control->DynamicControlScan();
  ASSERT_EQ(Batches().size(), 2u);
  EXPECT_EQ(Batches()[1], (StateMap{{kSvcA, kOn}, {kDevE, kOn}}));
}

TEST_F(DynamicControlTest, RequestsWaitUntilTheDeviceAndTheRootRun) {
  Run();
  for (ZentorrDevice* asleep : {static_cast<ZentorrDevice*>(dyn_), static_cast<ZentorrDevice*>(root)}) {
    asleep->SetActive(0);
    dyn_->AddDeviceServiceControlQ(kSvcB, kOn, 0);
    control->DynamicControlScan();
    EXPECT_TRUE(Batches().empty());
    EXPECT_GE(control->NextScanTime(), static_cast<long>(time(nullptr)) + CDynamicControl::kRequestDelay - 1)
        << "queued again for 5 s later";
    asleep->SetActive(1);
    control->DynamicControlScan();
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0], (StateMap{{kSvcB, kOn}}));
    journal.batches.clear();
  }
}

TEST_F(DynamicControlTest, BatchWithdrawsStartsRewritesAdvertisesStopsAndReportsInOrder) {
  Run();
  StepAgent* agent = new StepAgent(&journal);
  dyn_->RegisterInterface(IRunStatus::Guid(), agent);
  const std::string runtime = ZentorrDevice::runtimeDescription;
  ASSERT_NE(ReadFile(runtime).find(kSvcA), std::string::npos);
  ASSERT_EQ(ReadFile(runtime).find(kDevF), std::string::npos);
  const int echoes = EchoAlive();

  dyn_->intercept = false;
  dyn_->recording = true;
  StateMap off{{kSvcA, kOff}, {kDevF, kOn}};
  dyn_->OnApplyDeviceServiceStateChanges(&off);
  dyn_->recording = false;
  EXPECT_EQ(journal.steps,
            (std::vector<std::string>{
                "GetService " + kSvcA + " | A=1",                        // withdrawn from the old view
                "CreateDevice " + std::string(kGenericType) + " | A=1",  // made and started
                "GetSubDevice " + kDevF + " | A=0",      // the files are rewritten, then it is announced
                "PostStop " + kSvcA + " | A=0",          // stopped and dropped
                "Failure in ZentorrControlPoint | A=0",  // the report: no system manager here
            }));
  EXPECT_FALSE(HasService(kSvcA));
  ASSERT_NE(Sub(kDevF), nullptr);
  EXPECT_EQ(Sub(kDevF)->IsActive(), 1);
  EXPECT_EQ(EchoAlive(), echoes) << "one echo service stopped and dropped, one made with the device";
  // The description keeps every item with its mark; the runtime copy only what runs.
  UpnpDeviceDescription onDisk;
  onDisk.CreateFromFile(path.c_str());
  EXPECT_EQ(onDisk.GetServiceState(kSvcA.c_str()), kOff);
  EXPECT_EQ(onDisk.GetDeviceState(kDevF.c_str()), kOn);
  EXPECT_EQ(ReadFile(runtime).find(kSvcA), std::string::npos);
  EXPECT_NE(ReadFile(runtime).find(kDevF), std::string::npos);

  // And back: the service is made, started and told before it is announced.
  journal.steps.clear();
  dyn_->recording = true;
  StateMap on{{kSvcA, kOn}, {kDevF, kOff}};
  dyn_->OnApplyDeviceServiceStateChanges(&on);
  dyn_->recording = false;
  EXPECT_EQ(journal.steps, (std::vector<std::string>{
                               "GetSubDevice " + kDevF + " | A=0",
                               "GetService " + kSvcA + " | A=1",
                               "PostStart " + kSvcA + " | A=1",
                               "Failure in ZentorrControlPoint | A=1",
                           }));
  EXPECT_TRUE(HasService(kSvcA));
  EXPECT_EQ(Sub(kDevF), nullptr);
  onDisk.CreateFromFile(path.c_str());
  EXPECT_EQ(onDisk.GetServiceState(kSvcA.c_str()), kOn);
  EXPECT_EQ(onDisk.GetDeviceState(kDevF.c_str()), kOff);
  EXPECT_NE(ReadFile(runtime).find(kSvcA), std::string::npos);
  EXPECT_EQ(ReadFile(runtime).find(kDevF), std::string::npos);
  agent->Release(-1);
}

TEST_F(DynamicControlTest, ADeviceThatCannotBeSetUpIsRecordedFailedAndFreed) {
  Run();
  const int echoes = EchoAlive();
  dyn_->intercept = false;
  dyn_->recording = true;
  StateMap on{{kDevBroken, kOn}};
  dyn_->OnApplyDeviceServiceStateChanges(&on);
  dyn_->recording = false;
  EXPECT_EQ(Sub(kDevBroken), nullptr);
  EXPECT_EQ(EchoAlive(), echoes) << "the half-built device and its service are freed";
  {
    CZtMutexAutoLock lock(ZentorrDevice::failedDevices.GetLock(), 1);
    EXPECT_EQ(ZentorrDevice::failedDevices.Size(), 0u) << "taken into the descriptions";
  }
  UpnpDeviceDescription onDisk;
  onDisk.CreateFromFile(path.c_str());
  EXPECT_EQ(onDisk.GetDeviceState(kDevBroken.c_str()), kFailed);
  EXPECT_EQ(ReadFile(ZentorrDevice::runtimeDescription).find(kDevBroken), std::string::npos);
  // Looked up to be announced, found absent: nothing is announced.
  std::vector<std::string> lookUps;
  for (const std::string& step : journal.steps)
    if (step.rfind("GetSubDevice", 0) == 0) lookUps.push_back(step);
  EXPECT_EQ(lookUps, (std::vector<std::string>{"GetSubDevice " + kDevBroken + " | A=1"}));
}

TEST_F(DynamicControlTest, NothingIsAppliedUnlessTheRootAndTheDeviceRun) {
  dyn_->intercept = false;
  const std::string before = ReadFile(path);
  StateMap off{{kSvcA, kOff}};
  const struct { int rootActive, deviceActive; } cases[] = {{0, 0}, {1, 0}, {0, 1}};
  for (const auto& c : cases) {
    root->SetActive(c.rootActive);
    dyn_->SetActive(c.deviceActive);
    dyn_->OnApplyDeviceServiceStateChanges(&off);
    EXPECT_TRUE(HasService(kSvcA)) << c.rootActive << c.deviceActive;
  }
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(DynamicControlTest, TheQueuesOwnTimerAppliesABurstFiveSecondsAfterItsLastRequest) {
  Run();
  const auto asked = std::chrono::steady_clock::now();
  dyn_->AddDeviceServiceControlQ(kSvcB, kOn, 0);
  dyn_->AddDeviceServiceControlQ(kDevF, kOn, 0);
  bool applied = false;
  for (int i = 0; i < 160 && !applied; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    applied = !Batches().empty();
  }
  ASSERT_TRUE(applied);
  EXPECT_GE(std::chrono::steady_clock::now() - asked,
            std::chrono::seconds(CDynamicControl::kRequestDelay - 1));
  EXPECT_EQ(Batches()[0], (StateMap{{kDevF, kOn}, {kSvcB, kOn}})) << "one batch for the burst";
}
