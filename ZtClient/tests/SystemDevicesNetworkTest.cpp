// SystemDevicesNetworkTest.cpp: a control point against a test installation on loopback: key registration,
// the system manager and its registry, system devices, the log queue, events and signed messages.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "PeerKey.h"
#include "SdkTestUtil.h"
#include "TestSystemManager.h"
#include "System/DeviceAgent.h"
#include "System/DmdRenewal.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/ISystemStatus.h"
#include "System/ServiceAgent.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "System/ZtObjListPageReq.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"
#include "UpnpSdkBuffer.h"

#include <arpa/inet.h>
#include <gcrypt.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ctime>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace cptest;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

namespace {

/// A status agent that writes every call into `heard`.
class StatusProbe : public ISystemStatus {
 public:
  void OnDmAlive(const char* udn, const char* location) override {
    heard.Add(std::string("dm ") + udn + " " + location);
  }
  void OnDmByeBye() override { heard.Add("dm gone"); }
  void OnArbiterAlive(const char* udn, const char* location) override {
    heard.Add(std::string("arbiter ") + udn);
  }
  void OnArbiterByeBye() override { heard.Add("arbiter gone"); }
  void OnSystemLogAlive(const char* udn, const char* location) override {
    heard.Add(std::string("log ") + udn);
  }
  void OnSystemLogByeBye() override { heard.Add("log gone"); }
  void OnScriptManagerAlive(const char*, const char*) override {}
  void OnScriptManagerByeBye() override {}
  void OnNtpServerUpdate(const char*) override {}
  void OnSystemVariableUpdate(const char*, const char*) override {}
  void OnSystemShutdown() override {}
  void OnUserShutdown() override {}
  void OnReloadConfiguration(int*) override {}
  void OnSoftwareUpdate(int*) override {}
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification*) override {}
  void OnClearDiagnostic(int) override {}
  void OnTimeZoneUpdate(int, int) override {}
  Heard heard;
};

// The announcement of a device of the system type `type`.
void Announce(ZentorrControlPoint& cp, const std::string& type, const std::string& udn,
              const std::string& location, unsigned short maxAge = 1800) {
  UpnpDiscovery discovery;
  discovery.Create();
  discovery.SetADType(UPNP::AD_DEVICE);
  // "urn:schemas-varno-com:device:<Type>:1"
  const size_t typeStart = type.find(":device:") + 8;
  const size_t typeEnd = type.rfind(':');
  discovery.SetNamespace("schemas-varno-com");
  discovery.SetType(type.substr(typeStart, typeEnd - typeStart).c_str());
  discovery.SetVersion(type.substr(typeEnd + 1).c_str());
  discovery.SetDeviceUDN(udn.c_str());
  discovery.SetLocation(location.c_str());
  discovery.SetExpiration(maxAge);
  ASSERT_EQ(discovery.GetURN(), type);
  cp.OnAlive(discovery);
  discovery.Free();
}

// The control point, with its configured road open to the cases.
class ConfiguredControlPoint : public ZentorrControlPoint {
 public:
  using ZentorrControlPoint::ConfiguredRetryTime;
  using ZentorrControlPoint::SetSmConfiguration;
};

class SystemDevicesNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartKeyServerAndSdk(keys)) {
      skipped = true;
      GTEST_SKIP() << "no pair of free ports for the key server and the SDK";
    }
    base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
    ASSERT_TRUE(sm.Register(base));
    keys.SetReply(TestKeyServer::Reply(sm.smUdn, "0", dmKey.n, dmKey.e));
    sm.SetDevice(sm.logUdn, 2, sm.logLocation);
    sm.SetDevice(sm.arbiterUdn, 2, sm.arbiterLocation);
    cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    config.SetSmIpAddr(("127.0.0.1:" + std::to_string(keys.Port())).c_str());
  }
  void TearDown() override {
    if (skipped) return;
    cp->Stop();
    keys.Stop();
    sm.Unregister();
    UpnpFinish();
  }
  void Start() {
    cp->Start("127.0.0.1", 0, &config);
    ASSERT_EQ(cp->IsActive(), 1);
  }
  bool Alive(const char* type) {
    ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
    return cp->IsSysDeviceAlive(type, &record) != 0;
  }

  ScopedEnv smEnv{"VARNO_SM_NET_CONFIG", nullptr};
  ScopedEnv intervalEnv{"VARNO_STARTUP_INTERVAL", nullptr};
  zttest::LogCapture log;
  zttest::TempDir tmp{"ztsysdev"};
  std::string base;
  TestSystemManager sm;
  TestKeyServer keys;
  PeerKey dmKey;
  bool skipped = false;
  ControlPointConfig config;
  Held<ConfiguredControlPoint> cp{new ConfiguredControlPoint()};
};

}  // namespace

TEST_F(SystemDevicesNetworkTest, AConfiguredSystemManagerIsRegisteredWithAndComesAlive) {
  StatusProbe status;
  cp->AddStatusAgent(&status);
  Start();
  ASSERT_TRUE(keys.WaitForRequests(1, 5));
  // The request: sorted names, "devUdn" before "deviceName", one send.
  std::string n;
  std::string e;
  ExportedPublicKey* own = new ExportedPublicKey();
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, own), 1);
  own->ToBase64(n, e);
  own->Release(-1);
  const std::string udn = cp->GetDeviceUDN();
  EXPECT_EQ(keys.Requests()[0], "[keyRegRequest]\ndevUdn=" + udn + "\ndeviceName=" + udn +
                                    "\nkeyNBits=256\npubKeyEBuff=AQAB=\npubKeyNBuff=" + n + "\n");
  // The runtime's Base64 dialect ends a full last group with "=" too.
  EXPECT_EQ(e, "AQAB=");
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.smUdn);
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  EXPECT_TRUE(status.heard.WaitFor("dm " + sm.smUdn + " " + sm.smLocation, 1));
  EXPECT_TRUE(log.HasPrefix(5, "Registered with the key server " + sm.smUdn + " (SHA1:"));
  // Saved, owner-only, with the key server.
  struct stat st = {};
  ASSERT_EQ(stat(tmp.Path("Private/Config.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Registered with the key server's key: validation is on; this process's
  // own messages (signed with its key) pass, an unsigned one does not.
  membuffer unsignedMessage;
  membuffer_init(&unsignedMessage);
  membuffer_assign_str(&unsignedMessage, "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 0\r\n\r\n");
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &unsignedMessage,
                                                  &ZentorrControlPoint::security),
            UPNP_E_BAD_HTTPMSG);
  membuffer_destroy(&unsignedMessage);
  // A device of the installation is reached over signed and checked messages.
  Announce(*cp.ptr, TestSystemManager::kLogType, sm.logUdn, sm.logLocation);
  EXPECT_TRUE(Alive(TestSystemManager::kLogType));
  cp->RemoveStatusAgent(&status);
}

// A key server busy with a site's devices starting together drops a registration: the control point
// registers again within seconds rather than a minute later, and the system manager comes alive.
TEST_F(SystemDevicesNetworkTest, ARegistrationTheKeyServerDroppedIsMadeAgainWithinSeconds) {
  StatusProbe status;
  cp->AddStatusAgent(&status);
  keys.DropNext(1);
  Start();
  EXPECT_EQ(keys.Dropped(), 1);
  EXPECT_TRUE(log.Has(3, "Unable to complete configuration of SM based on environment variable"));
  EXPECT_FALSE(Alive(TestSystemManager::kSmType));
  ASSERT_TRUE(keys.WaitForRequests(1, 10)) << "no second registration within 10 s";
  EXPECT_TRUE(status.heard.WaitFor("dm " + sm.smUdn + " " + sm.smLocation, 10));
  EXPECT_TRUE(Alive(TestSystemManager::kSmType));
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  cp->RemoveStatusAgent(&status);
}

// Registrations the key server drops one after the other: each retry waits twice as long as the
// one before, at a moment between half of its span and all of it; a registration that succeeds
// starts the count again, so the next failure is tried again within 2 s, not after a minute.
TEST_F(SystemDevicesNetworkTest, EachFailureInARowDoublesTheRetrysWaitAndASuccessStartsItAgain) {
  if (skipped) return;
  Start();
  ASSERT_TRUE(keys.WaitForRequests(1, 5));
  ASSERT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  // The retry comes at now + span - r, r from 0 to span / 2, now read between the two clocks.
  const auto failsWithSpan = [this](long span) {
    SCOPED_TRACE(span);
    ZentorrControlPoint::security.SetRegistered(0);
    keys.DropNext(1);
    const long before = static_cast<long>(std::time(nullptr));
    EXPECT_EQ(cp->SetSmConfiguration(), 0);
    const long after = static_cast<long>(std::time(nullptr));
    const long at = cp->ConfiguredRetryTime();
    EXPECT_GE(at, before + span / 2);
    EXPECT_LE(at, after + span);
  };
  for (const long span : {2L, 4L, 8L, 16L}) failsWithSpan(span);
  ZentorrControlPoint::security.SetRegistered(0);
  EXPECT_EQ(cp->SetSmConfiguration(), 1);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  failsWithSpan(2);
  EXPECT_EQ(keys.Dropped(), 5);
  ZentorrControlPoint::security.SetRegistered(0);
  EXPECT_EQ(cp->SetSmConfiguration(), 1);
}

// The installation set up anew: another system manager, with a UDN and a key of its own, answers
// at the configured address. The console registers with it when the installer's fingerprint names
// its key. Without a fingerprint the stored registration stands; a fingerprint of yet another key
// asks the manager, and the key it brings is refused. A fingerprint of the registration's own key
// asks nothing.
TEST_F(SystemDevicesNetworkTest,
       AnotherSystemManagerIsRegisteredWithWhenTheInstallersFingerprintNamesItsKey) {
  if (skipped) return;
  const auto fingerprintOf = [](const PeerKey& peer) {
    ExportedPublicKey* key = new ExportedPublicKey();
    key->FromBase64(peer.n.c_str(), peer.e.c_str());
    std::string fingerprint = ZentorrSecurity::Fingerprint(key);
    key->Release(-1);
    return fingerprint;
  };
  StatusProbe status;
  cp->AddStatusAgent(&status);
  Start();
  ASSERT_TRUE(status.heard.WaitFor("dm " + sm.smUdn + " " + sm.smLocation, 5));
  ASSERT_EQ(keys.Requests().size(), 1u);
  {
    // The fingerprint of the registration's own key: nothing to register.
    ScopedEnv pin{"VARNO_SM_KEY_FINGERPRINT", fingerprintOf(dmKey).c_str()};
    cp->SetSmConfiguration();
    EXPECT_EQ(keys.Requests().size(), 1u) << "registered twice with the same system manager";
    EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.smUdn);
  }
  // The reset: the old manager is gone, a new one serves the configured address.
  sm.Unregister();
  TestSystemManager fresh;
  ASSERT_TRUE(fresh.Register(base));
  PeerKey freshKey;
  keys.SetReply(TestKeyServer::Reply(fresh.smUdn, "0", freshKey.n, freshKey.e));
  // Without the installer's word the stored registration stands, and names a manager not there.
  EXPECT_EQ(cp->SetSmConfiguration(), 0);
  EXPECT_EQ(keys.Requests().size(), 1u) << "a registration was made again without the installer's word";
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.smUdn);
  PeerKey otherKey;
  {
    ScopedEnv pin{"VARNO_SM_KEY_FINGERPRINT", fingerprintOf(otherKey).c_str()};
    EXPECT_EQ(cp->SetSmConfiguration(), 0);
    EXPECT_EQ(keys.Requests().size(), 2u) << "the manager at the configured address was not asked";
    EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.smUdn);
  }
  const std::string fingerprint = fingerprintOf(freshKey);
  ScopedEnv pin{"VARNO_SM_KEY_FINGERPRINT", fingerprint.c_str()};
  EXPECT_EQ(cp->SetSmConfiguration(), 1);
  EXPECT_EQ(keys.Requests().size(), 3u);
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), fresh.smUdn);
  EXPECT_TRUE(log.HasPrefix(5, "Registered with the key server " + fresh.smUdn + " (" + fingerprint + ")"));
  EXPECT_TRUE(status.heard.WaitFor("dm " + fresh.smUdn + " " + fresh.smLocation, 5));
  // Kept for the console's next start; found again, it is not asked again.
  std::ifstream file(tmp.Path("Private/Config.xml"));
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find(fresh.smUdn), std::string::npos);
  EXPECT_EQ(saved.find(sm.smUdn), std::string::npos);
  EXPECT_EQ(cp->SetSmConfiguration(), 1);
  EXPECT_EQ(keys.Requests().size(), 3u);
  cp->RemoveStatusAgent(&status);
  fresh.Unregister();
}

TEST_F(SystemDevicesNetworkTest, PeersKeysComeFromTheRegistryOnceAndSignedMessagesAreChecked) {
  Start();
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  PeerKey peer;
  sm.SetKey("uuid:peer", peer.n, peer.e, 1);
  sm.SetKey("uuid:refused", peer.n, peer.e, 0);
  const std::string message = "NOTIFY /x HTTP/1.1\r\nHOST: 127.0.0.1:1\r\nCONTENT-LENGTH: 2\r\n\r\nhi";
  const std::string signedText = peer.Sign(message, "uuid:peer");
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(signedText.c_str()), 1);
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(signedText.c_str()), 1);
  EXPECT_EQ(sm.CountCalls("GetKey deviceUdn=uuid:peer queryFlags=12"), 1);
  std::string tampered = signedText;
  tampered[tampered.size() - 1] = '!';
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(tampered.c_str()), 0);
  // Signed by the peer's key but claiming another identity.
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(peer.Sign(message, "uuid:refused").c_str()),
            0);
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(peer.Sign(message, "uuid:refused").c_str()),
            0);
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(peer.Sign(message, "uuid:nobody").c_str()),
            0);
  EXPECT_EQ(ZentorrControlPoint::security.ValidateSecurityPragma(peer.Sign(message, "uuid:nobody").c_str()),
            0);
  // Refusals are remembered: the registry is asked once for each.
  EXPECT_EQ(sm.CountCalls("GetKey deviceUdn=uuid:refused"), 1);
  EXPECT_EQ(sm.CountCalls("GetKey deviceUdn=uuid:nobody"), 1);
}

TEST_F(SystemDevicesNetworkTest, SystemDevicesAreTakenOnlyWhenTheRegistryHoldsThemUsable) {
  StatusProbe status;
  cp->AddStatusAgent(&status);
  Start();
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  // Announced, but unknown to the registry or not online there.
  Announce(*cp.ptr, TestSystemManager::kLogType, "uuid:stranger", sm.logLocation);
  EXPECT_FALSE(Alive(TestSystemManager::kLogType));
  sm.SetDevice(sm.arbiterUdn, 3, sm.arbiterLocation);
  Announce(*cp.ptr, TestSystemManager::kArbiterType, sm.arbiterUdn, sm.arbiterLocation);
  EXPECT_FALSE(Alive(TestSystemManager::kArbiterType));
  // Usable: taken, and the status agents hear it.
  Announce(*cp.ptr, TestSystemManager::kLogType, sm.logUdn, sm.logLocation);
  EXPECT_TRUE(Alive(TestSystemManager::kLogType));
  EXPECT_TRUE(status.heard.WaitFor("log " + sm.logUdn, 1));
  EXPECT_TRUE(log.HasPrefix(6, std::string(TestSystemManager::kLogType) + " Online(" + sm.logUdn));
  // A device announcement of the system manager itself changes nothing.
  Announce(*cp.ptr, TestSystemManager::kSmType, "uuid:another-manager", sm.smLocation);
  EXPECT_EQ(status.heard.Count("dm "), 1);
  // Gone on its bye-bye; one from another device is ignored.
  cp->RemoveStatusAgent(&status);
}

// Two announcements of one arrival on two threads, and a status agent added while an arrival's
// step waits for the status agents: every agent hears the arrival once.
TEST_F(SystemDevicesNetworkTest, EachStatusAgentHearsAnArrivalOnce) {
  StatusProbe status;
  cp->AddStatusAgent(&status);
  Start();
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  {
    std::thread other([&] { Announce(*cp.ptr, TestSystemManager::kLogType, sm.logUdn, sm.logLocation); });
    Announce(*cp.ptr, TestSystemManager::kLogType, sm.logUdn, sm.logLocation);
    other.join();
  }
  ASSERT_TRUE(Alive(TestSystemManager::kLogType));
  EXPECT_EQ(status.heard.Count("log "), 1);

  // The late agent is told of the system manager first, and holds the status agents there until
  // the arbiter's step has taken its record: the rest of the forward then names the arbiter.
  class Late : public StatusProbe {
   public:
    explicit Late(std::function<bool()> arbiterAlive) : m_arbiterAlive(std::move(arbiterAlive)) {}
    void OnDmAlive(const char* udn, const char* location) override {
      StatusProbe::OnDmAlive(udn, location);
      entered = true;
      for (int i = 0; i < 1000 && !m_arbiterAlive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::atomic<bool> entered{false};

   private:
    std::function<bool()> m_arbiterAlive;
  } late([this] { return Alive(TestSystemManager::kArbiterType); });
  std::thread arbiter([&] {
    for (int i = 0; i < 1000 && !late.entered; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Announce(*cp.ptr, TestSystemManager::kArbiterType, sm.arbiterUdn, sm.arbiterLocation);
  });
  cp->AddStatusAgent(&late);
  arbiter.join();
  ASSERT_TRUE(Alive(TestSystemManager::kArbiterType));
  EXPECT_EQ(late.heard.Count("arbiter "), 1);
  EXPECT_EQ(status.heard.Count("arbiter "), 1);
  cp->RemoveStatusAgent(&late);
  cp->RemoveStatusAgent(&status);
}

TEST_F(SystemDevicesNetworkTest, LogRecordsReachTheSystemLogDevice) {
  Start();
  Announce(*cp.ptr, TestSystemManager::kLogType, sm.logUdn, sm.logLocation);
  ASSERT_TRUE(Alive(TestSystemManager::kLogType));
  CZtMsgDeprecated message;
  message.Set("System/MsgSystemGen", 0x030075BDu);
  EXPECT_EQ(cp->LogMessage(message, nullptr, "urn:x:device:D:1", nullptr, "operator", 7), 1);
  ASSERT_TRUE(sm.WaitForCall("Log ", 5));
  const std::vector<std::string> calls = sm.Calls();
  std::string logCall;
  for (const std::string& c : calls)
    if (c.compare(0, 4, "Log ") == 0) logCall = c;
  EXPECT_NE(logCall.find(cp->GetDeviceUDN()), std::string::npos) << logCall;
  EXPECT_NE(logCall.find("operator"), std::string::npos) << logCall;
  // Exceptions are logged once, under a new log id.
  CRkException e("System/MsgSystemGen", -7, 0x23007530u, "arg", "Op");
  EXPECT_EQ(cp->LogException(e), 1);
  ASSERT_NE(e.GetLogId(), nullptr);
  const std::string id = e.GetLogId();
  EXPECT_EQ(id.compare(0, 5, "uuid:"), 0);
  EXPECT_EQ(cp->LogException(e), 1);
  ASSERT_TRUE(sm.WaitForCall("Log logEntry", 5));
  for (int i = 0; i < 50 && sm.CountCalls("Log ") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(sm.CountCalls("Log "), 2);
}

TEST_F(SystemDevicesNetworkTest, EventsOfADirectSubscriptionReachTheirReceiver) {
  Start();
  Held<Probe> receiver(new Probe({IEvent::kInterfaceId}));
  unsigned int timeout = 300;
  std::string sid;
  // The receiver is not counted: it leaves the registry before it goes.
  struct Unregister {
    ZentorrControlPoint* cp;
    std::string* sid;
    ~Unregister() {
      if (!sid->empty()) cp->RemoveNotificationAgent(sid->c_str());
    }
  } unregister{cp.ptr, &sid};
  // The event URL is derived from the key: URL base, "/event/", the rest.
  const std::string key = sm.logUdn + "/urn:varno-com:serviceId:SystemLog";
  const zttest::Fault subscribed =
      zttest::FaultFrom([&] { cp->SendSubscriptionSync(key.c_str(), &timeout, sid, receiver.ptr); });
  ASSERT_EQ(subscribed.code, 999) << subscribed.msg << " " << ::testing::PrintToString(subscribed.params);
  ASSERT_FALSE(sid.empty());
  EXPECT_TRUE(sm.WaitForCall("SUBSCRIBE urn:varno-com:serviceId:SystemLog", 5));
  // Ours only once the initial event is in: a change sent before the device
  // has sent the initial event once reached no one.
  for (int i = 0; i < 100 && receiver->heard.Count("event " + sid) < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sm.Notify(sm.logUdn, "SystemLog", sdktest::PropertySetText("42")), UPNP_E_SUCCESS);
  // The initial event and ours: once both are in, nothing is on its way that
  // the control point, without the receiver, would refuse, ending the
  // subscription before the cancellation reaches it.
  for (int i = 0; i < 100 && receiver->heard.Count("event " + sid) < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(receiver->heard.Count("event " + sid), 2);
  cp->RemoveNotificationAgent(sid.c_str());
  const zttest::Fault cancelled =
      zttest::FaultFrom([&] { cp->SendCancellationSync(nullptr, nullptr, nullptr, sid.c_str()); });
  EXPECT_EQ(cancelled.code, 999) << cancelled.msg << " " << ::testing::PrintToString(cancelled.params);
  // A subscription id of 44 characters or more is cut to 43 for the SDK:
  // no such subscription there.
  const zttest::Fault f = zttest::FaultFrom(
      [&] { cp->SendCancellationSync(nullptr, nullptr, nullptr, (sid + std::string(50, 'x')).c_str()); });
  EXPECT_EQ(f.code, -19);
}

// A subscription still held when the control point stops (the console's device-manager client
// cancels its own after the stop) ended with the stop: its cancellation then is no failure. While
// the control point runs, one the SDK does not hold still is.
TEST_F(SystemDevicesNetworkTest, ACancellationAfterTheStopFindsItsSubscriptionEndedWithIt) {
  Start();
  Held<Probe> receiver(new Probe({IEvent::kInterfaceId}));
  unsigned int timeout = 300;
  std::string sid;
  const std::string key = sm.logUdn + "/urn:varno-com:serviceId:SystemLog";
  const zttest::Fault subscribed =
      zttest::FaultFrom([&] { cp->SendSubscriptionSync(key.c_str(), &timeout, sid, receiver.ptr); });
  ASSERT_EQ(subscribed.code, 999) << subscribed.msg << " " << ::testing::PrintToString(subscribed.params);
  ASSERT_FALSE(sid.empty());
  cp->RemoveNotificationAgent(sid.c_str());
  const zttest::Fault unknown =
      zttest::FaultFrom([&] { cp->SendCancellationSync(nullptr, nullptr, nullptr, "uuid:never-made"); });
  EXPECT_EQ(unknown.code, -19);
  cp->Stop();
  const zttest::Fault cancelled =
      zttest::FaultFrom([&] { cp->SendCancellationSync(nullptr, nullptr, nullptr, sid.c_str()); });
  EXPECT_EQ(cancelled.code, 999) << cancelled.msg << " " << ::testing::PrintToString(cancelled.params);
  EXPECT_TRUE(log.Has(7, "Subscription " + sid + " ended with the control point's stop"));
}

namespace {

/// The arbiter's agent listens on the delivery group's fixed port: the case
/// runs in a network of its own, loopback up with multicast and the group's
/// route on it, where one can be made (before any thread of the case).
class ArbiterNetworkTest : public SystemDevicesNetworkTest {
 protected:
  void SetUp() override {
    if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo") != 0) {
      skipped = true;
      GTEST_SKIP() << "no private network namespace here (needs root)";
    }
    SystemDevicesNetworkTest::SetUp();
  }
};

/// The event arbiter's side: a datagram to the delivery group from
/// 127.0.0.1, and its acknowledgement.
std::string NotifyAndHearAck(const std::string& text) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = inet_addr("127.0.0.1");
  in_addr loopback = local.sin_addr;
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(2902);
  group.sin_addr.s_addr = inet_addr("239.255.255.250");
  std::string ack;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) == 0 &&
      sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group) ==
          static_cast<ssize_t>(text.size())) {
    pollfd ready{fd, POLLIN, 0};
    std::vector<char> buffer(65536);
    const ssize_t n = poll(&ready, 1, 5000) == 1 ? recv(fd, buffer.data(), buffer.size(), 0) : -1;
    if (n > 0) ack.assign(buffer.data(), static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  return ack;
}

}  // namespace

TEST_F(ArbiterNetworkTest, WithTheArbiterAliveSubscriptionsGoThroughIt) {
  Start();
  Announce(*cp.ptr, TestSystemManager::kArbiterType, sm.arbiterUdn, sm.arbiterLocation);
  ASSERT_TRUE(Alive(TestSystemManager::kArbiterType));
  Held<Probe> receiver(new Probe({IEvent::kInterfaceId}));
  unsigned int timeout = 77;
  std::string sid;
  cp->SendSubscriptionSync("uuid:x/urn:varno-com:serviceId:Alarm#zone", &timeout, sid, receiver.ptr);
  EXPECT_EQ(sid, "uuid:arbiter-sid-1");
  EXPECT_EQ(timeout, 77u);
  EXPECT_EQ(sm.CountCalls("SubscribeToEvent callbackURL=httpmu://239.255.255.250:2902/ duration=77 "
                          "eventURI=uuid:x/urn:varno-com:serviceId:Alarm#zone guaranteedDelivery=1"),
            1);
  // The arbiter's agent listens on the group and hands its events to the
  // control point, which routes them by subscription id.
  std::string notify = "NOTIFY /notify HTTP/1.1\r\nHOST: 239.255.255.250:2902\r\nSID: " + sid +
                       "\r\nSEQ: 4\r\n\r\n<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\" "
                       "requireAck=\"1\"><e:property><Zone>1</Zone></e:property></e:propertyset>";
  ASSERT_EQ(ZentorrControlPoint::security.InsertSecurityPragma(notify), 1);
  const std::string ack = NotifyAndHearAck(notify);
  EXPECT_NE(ack.find("SID: uuid:arbiter-sid-1\r\nSEQ: 4\r\nContent-Length: 0\r\n\r\n"), std::string::npos)
      << ack;
  EXPECT_TRUE(receiver->heard.WaitFor("event uuid:arbiter-sid-1", 5));
  // Cancelled at the arbiter; one it does not hold goes to the SDK.
  cp->SendCancellationSync(nullptr, nullptr, nullptr, sid.c_str());
  EXPECT_EQ(sm.CountCalls("UnsubscribeFromEvent arbiterSubscriptionID=uuid:arbiter-sid-1"), 1);
  const zttest::Fault f =
      zttest::FaultFrom([&] { cp->SendCancellationSync(nullptr, nullptr, nullptr, "uuid:direct-one"); });
  EXPECT_EQ(f.code, -19);
  EXPECT_EQ(f.params.at(0), "UpnpUnSubscribe");
}

TEST_F(SystemDevicesNetworkTest, KeyRegistrationFailuresLeaveTheControlPointUnregistered) {
  if (skipped) return;
  cp->InitializeSecurity();
  // The exception's text as one line of the reply.
  std::string sent =
      CRkException("System/MsgSystemGen", -7, 0x23007530u, "sent", "ByTheServer").ToStr("exception");
  for (char& ch : sent) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  struct Case {
    std::string reply;
    int code;
    std::vector<std::string> params;
  } cases[] = {
      {TestKeyServer::Reply("", "1", dmKey.n, dmKey.e), -7, {"udn", "ZentorrSecurity::SetKeyServerUdn"}},
      {"[keyRegReply]\nexception=" + sent + "\n", -7, {"sent", "ByTheServer"}},
      // An exception text that can't be read back is still a failure.
      {"[keyRegReply]\nexception=<exception><eResult>\n", -6, {}},
  };
  for (const Case& c : cases) {
    keys.SetReply(c.reply);
    const zttest::Fault f =
        zttest::FaultFrom([&] { cp->RegisterPublicKey("127.0.0.1", keys.Port(), nullptr, nullptr); });
    EXPECT_EQ(f.code, c.code) << c.reply;
    EXPECT_EQ(f.params, c.params) << c.reply;
    EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 0);
  }
  // A pinned key server key that the reply does not carry is refused.
  PeerKey other;
  ExportedPublicKey* pinned = new ExportedPublicKey();
  pinned->FromBase64(other.n.c_str(), other.e.c_str());
  ZentorrControlPoint::security.SetPinnedKeyServerKey(pinned);
  keys.SetReply(TestKeyServer::Reply(sm.smUdn, "0", dmKey.n, dmKey.e));
  EXPECT_EQ(
      zttest::FaultFrom([&] { cp->RegisterPublicKey("127.0.0.1", keys.Port(), nullptr, nullptr); }).code, -7);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 0);
  // The matching key is taken; a reply without a mode registers with mode 2.
  pinned->FromBase64(dmKey.n.c_str(), dmKey.e.c_str());
  ZentorrControlPoint::security.SetPinnedKeyServerKey(pinned);
  keys.SetReply(TestKeyServer::Reply(sm.smUdn, "", dmKey.n, dmKey.e));
  EXPECT_EQ(cp->RegisterPublicKey("127.0.0.1", keys.Port(), nullptr, nullptr), 1);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  EXPECT_EQ(ZentorrControlPoint::security.GetMode(), 2u);
  ZentorrControlPoint::security.SetPinnedKeyServerKey(nullptr);
  pinned->Release(-1);
  // Registered again (the flag cleared by hand): the key held in the
  // configuration is the pin now.
  ZentorrControlPoint::security.SetRegistered(0);
  keys.SetReply(TestKeyServer::Reply(sm.smUdn, "0", other.n, other.e));
  EXPECT_EQ(
      zttest::FaultFrom([&] { cp->RegisterPublicKey("127.0.0.1", keys.Port(), nullptr, nullptr); }).code, -7);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 0);
}

TEST_F(SystemDevicesNetworkTest, AKeyServerThatSaysNothingFailsAfterFifteenSeconds) {
  if (skipped) return;
  cp->InitializeSecurity();
  keys.SetReply("");
  const auto start = std::chrono::steady_clock::now();
  const zttest::Fault f =
      zttest::FaultFrom([&] { cp->RegisterPublicKey("127.0.0.1", keys.Port(), nullptr, nullptr); });
  EXPECT_EQ(f.code, -31);
  EXPECT_EQ(f.msg, 0x1300753Eu);
  EXPECT_EQ(f.params, std::vector<std::string>{"0"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(14));
}

namespace {

void AnnounceLocator(ZentorrControlPoint& cp, const std::string& udn, const std::string& location) {
  UpnpDiscovery discovery;
  discovery.Create();
  discovery.SetADType(UPNP::AD_SERVICE);
  discovery.SetNamespace("schemas-varno-com");
  discovery.SetType("SystemManagerLocator");
  discovery.SetVersion("1");
  discovery.SetDeviceUDN(udn.c_str());
  discovery.SetLocation(location.c_str());
  discovery.SetExpiration(1800);
  cp.OnAlive(discovery);
  discovery.Free();
}

}  // namespace

TEST_F(SystemDevicesNetworkTest, TheLocatorLeadsToTheKeyServerAndTheSystemManager) {
  if (skipped) return;
  sm.SetLocation("127.0.0.1", keys.Port(), dmKey.n, dmKey.e);
  // A host name configures nothing: the system manager is left to its
  // locator, whose announcement comes after the start.
  config.SetSmIpAddr("smhost:60000");
  Start();
  EXPECT_FALSE(Alive(TestSystemManager::kSmType));
  AnnounceLocator(*cp.ptr, sm.smUdn, sm.smLocation);
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  EXPECT_EQ(ZentorrControlPoint::security.GetLocatorUdn(), sm.basicUdn);
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.smUdn);
  ZentorrControlPoint::SYSDEVICE_INFO& record = ZentorrControlPoint::sysDeviceInfo[0];
  {
    CZtMutexAutoLock lock(&record.lock);
    EXPECT_EQ(record.location, sm.smLocation);
    EXPECT_GT(record.expiry, static_cast<RK_INT32>(std::time(nullptr) + 3500));
  }
  // The locator's key is served from the configuration.
  gcry_sexp_t key = nullptr;
  EXPECT_EQ(ZentorrControlPoint::security.GetPublicKey(sm.basicUdn.c_str(), &key), 1);
  gcry_sexp_release(key);
  // At most one attempt a minute.
  AnnounceLocator(*cp.ptr, sm.smUdn, sm.smLocation);
  EXPECT_EQ(sm.CountCalls("GetLocation"), 1);
  EXPECT_EQ(keys.Requests().size(), 1u);
}

TEST(DownloadTest, FilesComeWholeOrFailWithTheStatus) {
  zttest::LogCapture log;
  zttest::TempDir tmp("ztdownload");
  tmp.Write("www/empty.txt", "");
  tmp.Write("www/some.txt", "some text");
  ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpSetWebServerRootDir(tmp.Path("www").c_str()), UPNP_E_SUCCESS);
  const std::string base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  // Every request is signed: the control point's keys first.
  cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  cp->InitializeSecurity();
  unsigned char* data = nullptr;
  int length = -1;
  cp->GetFileFromURL((base + "/some.txt").c_str(), &data, &length, 5);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 9);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "some text");
  delete[] data;
  cp->GetFileFromURL((base + "/empty.txt").c_str(), &data, &length, 5);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(data[0], 0);
  delete[] data;
  const zttest::Fault f =
      zttest::FaultFrom([&] { cp->GetFileFromURL((base + "/missing.txt").c_str(), &data, &length, 5); });
  EXPECT_EQ(f.code, -19);
  EXPECT_EQ(f.params, (std::vector<std::string>{"UpnpOpenHttpGet", "-108"}));
  EXPECT_EQ(data, nullptr);
  EXPECT_TRUE(log.Has(6, "Unable to get file " + base + "/missing.txt, received http status 404"));
  // Into an open file.
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(cp->GetFileFromURL((base + "/some.txt").c_str(), out, 5), 0);
  EXPECT_EQ(std::ftell(out), 9);
  std::fclose(out);
  EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
}

TEST_F(SystemDevicesNetworkTest, TheRegistryAnswersTheSearchForAMissingSystemDevice) {
  if (skipped) return;
  Start();
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  // Several devices of the type: the last of the page is taken.
  sm.SetDevice("uuid:first-log", 2, sm.logLocation);
  sm.AddListed(TestSystemManager::kLogType, "uuid:first-log", sm.logLocation);
  sm.AddListed(TestSystemManager::kLogType, sm.logUdn, sm.logLocation);
  cp->SearchSystemDevice(TestSystemManager::kLogType, 2);
  EXPECT_GE(sm.CountCalls("GetDevices"), 1);
  for (int i = 0; i < 50 && !Alive(TestSystemManager::kLogType); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(Alive(TestSystemManager::kLogType));
  ZentorrControlPoint::SYSDEVICE_INFO& record = ZentorrControlPoint::sysDeviceInfo[2];
  CZtMutexAutoLock lock(&record.lock);
  EXPECT_EQ(record.udn, sm.logUdn);
  // The registry's answer holds for an hour.
  EXPECT_GT(record.expiry, static_cast<RK_INT32>(std::time(nullptr) + 3500));
}

TEST_F(SystemDevicesNetworkTest, TheRegistryAnswersDeviceAliveReportsPageByPage) {
  Start();
  ASSERT_TRUE(Alive(TestSystemManager::kSmType));
  sm.SetAlivePages({"<item><name>SYS_CFG_NtpAddr</name><value>ntp.example</value></item>"
                    "<pageResp><next>2</next><queryId>q</queryId></pageResp>",
                    "<item><name>Zone</name><value>z</value></item>"},
                   1);
  CZtAutoRef<DeviceAgent> device(cp->GetDeviceAgent(TestSystemManager::kSmType, 2u), 0);
  ASSERT_FALSE(device.IsEmpty());
  CZtAutoRef<ServiceAgent> agent(device->GetServiceAgent("urn:schemas-varno-com:service:DeviceRegistry:1"),
                                 0);
  ASSERT_FALSE(agent.IsEmpty());
  void* part = nullptr;
  ASSERT_EQ(agent->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &part), 1);
  IDmDeviceRegistryServiceAgent* registry = static_cast<IDmDeviceRegistryServiceAgent*>(part);

  CZtAutoRef<CDmdRenewal> renewal(new CDmdRenewal(), 0);
  renewal->SetUdn("uuid:reporter");
  CZtAutoRef<CZtObjListPageReq> pageReq(new CZtObjListPageReq(), 0);
  CZtAutoRef<CDmdAttrPage> page(new CDmdAttrPage(), 0);
  int eResult = -1;
  registry->DeviceAlive2Sync(renewal.operator->(), pageReq.operator->(), page.operator->(), &eResult);
  EXPECT_EQ(eResult, 1);
  ASSERT_EQ(page->Size(), 1u);
  EXPECT_EQ((*page)[0]->GetName(), "SYS_CFG_NtpAddr");
  ASSERT_NE(page->GetPageResp(), nullptr);
  *pageReq = *page->GetPageResp();
  EXPECT_EQ(pageReq->GetNext(), 2u);
  page->Clear();
  registry->GetPageSync(pageReq.operator->(), page.operator->());
  ASSERT_EQ(page->Size(), 1u);
  EXPECT_EQ((*page)[0]->GetValue(), "z");
  EXPECT_EQ(page->GetPageResp(), nullptr);
  page->Clear();
  registry->GetPageSync(pageReq.operator->(), page.operator->());
  EXPECT_EQ(page->Empty(), 1) << "no page after the last";
  registry->DeviceByeByeSync("uuid:reporter");
  EXPECT_EQ(sm.CountCalls("DeviceAlive2 "), 1);
  EXPECT_EQ(sm.CountCalls("GetPage "), 2);
  EXPECT_EQ(sm.CountCalls("DeviceByeBye deviceUdn=uuid:reporter"), 1);
}
