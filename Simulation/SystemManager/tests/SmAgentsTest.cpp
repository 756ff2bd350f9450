// SmAgentsTest.cpp: a control point given the system manager's address: key registration, the key and locator
// agents.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/DeviceAgent.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IDmKeyServiceAgent.h"
#include "System/IDmLocatorServiceAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <string>

namespace {

using zttest::Held;

constexpr const char* kKeyType = "urn:schemas-varno-com:service:Key:1";
constexpr const char* kLocatorDeviceType = "urn:schemas-varno-com:device:SystemManagerLocatorDevice:1";
constexpr const char* kBasicType = "urn:schemas-upnp-org:device:Basic:1";
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kLocatorType = "urn:schemas-varno-com:service:SystemManagerLocator:1";

std::string Modulus(ExportedPublicKey* key) {
  std::string n, e;
  key->ToBase64(n, e);
  return n;
}

class SmAgentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A network of the case's own, where the program's own records find its
    // system log at once (see SmRoad::AnswerSystemLog).
    if (zttest::EnterPrivateNetwork()) road.AnswerSystemLog();
    ASSERT_TRUE(sm.Start()) << sm.Error();
    ASSERT_NO_FATAL_FAILURE(road.Start(sm));
    location = sm.DescriptionUrl();
  }

  zttest::LogCapture log;
  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"smagents"};
  std::string location;
};

TEST_F(SmAgentsTest, AControlPointRegistersAndReadsKeysThroughTheKeyAgent) {
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.RootUdn());

  Held<DeviceAgent> root(road.Cp()->GetDeviceAgent(sm.RootUdn().c_str(), location.c_str()));
  ASSERT_NE(root.ptr, nullptr);
  Held<ServiceAgent> keyService(root->GetServiceAgent(kKeyType));
  auto* keys = smtest::ViewOf<IDmKeyServiceAgent>(keyService.ptr);
  ASSERT_NE(keys, nullptr);

  Held<ExportedPublicKey> own(new ExportedPublicKey());
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, own.ptr), 1);
  Held<ExportedPublicKey> read(new ExportedPublicKey());
  int found = -1;
  keys->GetKeySync(road.Cp()->GetDeviceUDN().c_str(), read.ptr, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Modulus(read.ptr), Modulus(own.ptr));
  keys->GetKeySync("uuid:nobody", read.ptr, &found);
  EXPECT_EQ(found, 0);
  // Only the system itself writes keys; this control point is no administrator.
  EXPECT_THROW(keys->SetKeySync("uuid:other", own.ptr), CRkException);
  keys->GetKeySync("uuid:other", read.ptr, &found);
  EXPECT_EQ(found, 0);
}

TEST_F(SmAgentsTest, TheLocatorAgentReadsWhereKeysAreRegistered) {
  Held<DeviceAgent> root(road.Cp()->GetDeviceAgent(sm.RootUdn().c_str(), location.c_str()));
  ASSERT_NE(root.ptr, nullptr);
  Held<DeviceAgent> locatorDevice(root->GetDeviceAgent(kLocatorDeviceType));
  ASSERT_NE(locatorDevice.ptr, nullptr);
  Held<DeviceAgent> basic(locatorDevice->GetDeviceAgent(kBasicType));
  ASSERT_NE(basic.ptr, nullptr);
  Held<ServiceAgent> service(basic->GetServiceAgent(kLocatorType));
  auto* locator = smtest::ViewOf<IDmLocatorServiceAgent>(service.ptr);
  ASSERT_NE(locator, nullptr);
  std::string address;
  unsigned short port = 0;
  Held<ExportedPublicKey> key(new ExportedPublicKey());
  locator->GetLocationSync(address, &port, key.ptr);
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(port, sm.KeyPort());
  // The system manager's own key, as its key service holds it under its UDN.
  Held<ServiceAgent> keyService(root->GetServiceAgent(kKeyType));
  auto* keys = smtest::ViewOf<IDmKeyServiceAgent>(keyService.ptr);
  ASSERT_NE(keys, nullptr);
  Held<ExportedPublicKey> own(new ExportedPublicKey());
  int found = 0;
  keys->GetKeySync(sm.RootUdn().c_str(), own.ptr, &found);
  ASSERT_EQ(found, 1);
  EXPECT_FALSE(Modulus(key.ptr).empty());
  EXPECT_EQ(Modulus(key.ptr), Modulus(own.ptr));
}

TEST_F(SmAgentsTest, TheRegistryAgentReadsAttributesAndMayNotWriteThem) {
  Held<DeviceAgent> root(road.Cp()->GetDeviceAgent(sm.RootUdn().c_str(), location.c_str()));
  ASSERT_NE(root.ptr, nullptr);
  Held<ServiceAgent> service(root->GetServiceAgent(kRegistryType));
  auto* registry = smtest::ViewOf<IDmDeviceRegistryServiceAgent>(service.ptr);
  ASSERT_NE(registry, nullptr);
  std::string value = "unset";
  int found = -1;
  registry->GetDeviceAttributeValueSync(sm.RootUdn(), "SYS_UpnpFriendlyName", &value, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(value, "System manager");
  registry->GetDeviceAttributeValueSync(sm.RootUdn(), "noSuchAttribute", &value, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(value, "");
  registry->SysCfgGetSync("SYS_CFG_NoSuchKey", &value, &found);
  EXPECT_EQ(found, 0);
  // Writes are the system's own: this control point's claim of a user is not taken.
  int eResult = -1;
  EXPECT_THROW(registry->SetDeviceAttributeValueSync(sm.RootUdn(), "friendlyName", "Door", 1, &eResult),
               CRkException);
  registry->GetDeviceAttributeValueSync(sm.RootUdn(), "friendlyName", &value, &found);
  EXPECT_EQ(found, 0);

  // The registration window is open from the first start, and not this control point's to close.
  unsigned int window = 7;
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 1U);
  EXPECT_THROW(registry->SetKeyRegWinStateSync(0), CRkException);
  registry->GetKeyRegWinStateSync(&window);
  EXPECT_EQ(window, 1U);
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The registration a control point holds once it has one, within `seconds`: the key server's UDN.
std::string RegisteredWith(int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (ZentorrControlPoint::security.IsRegistered() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ZentorrControlPoint::security.GetKeyServerUdn();
}

}  // namespace

// The installation set up anew: a control point registered with one system manager, started again
// with that registration, meets the next system manager on the same ports, with a UDN and a key of
// its own. It keeps to its registration until the installer's fingerprint of the new key (the
// fingerprint in the new manager's ready line) is given; then it registers with the new one and
// reads its description over signed messages.
TEST(SmResetTest, ARegisteredControlPointJoinsTheNextSystemManagerOnceItsFingerprintIsGiven) {
  zttest::LogCapture log;
  const bool own = zttest::EnterPrivateNetwork();
  std::string config;
  std::string firstUdn;
  int port = 0;
  {
    smtest::SystemManagerProcess first;
    ASSERT_TRUE(first.Start()) << first.Error();
    smtest::SmRoad road{"smreset-first"};
    if (own) road.AnswerSystemLog();
    ASSERT_NO_FATAL_FAILURE(road.Start(first));
    ASSERT_EQ(RegisteredWith(10), first.RootUdn());
    config = ReadText(road.Path("Private/Config.xml"));
    firstUdn = first.RootUdn();
    port = first.KeyPort();
  }
  ASSERT_NE(config.find(firstUdn), std::string::npos);
  smtest::SystemManagerProcess second;
  second.SetBasePort(port);
  ASSERT_TRUE(second.Start()) << second.Error();
  ASSERT_NE(second.RootUdn(), firstUdn);
  const std::string ready = second.ReadyLine();
  const std::string::size_type at = ready.find(" fingerprint=");
  ASSERT_NE(at, std::string::npos) << ready;
  const std::string fingerprint = ready.substr(at + 13, ready.find(" udn=") - at - 13);
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "with the fingerprint" : "without it");
    // Set while no control point runs, and taken away once this one has stopped (declared first,
    // it goes last).
    struct Fingerprint {
      Fingerprint(bool given, const std::string& value) : set(given) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no thread of a control point runs
        if (set) setenv("VARNO_SM_KEY_FINGERPRINT", value.c_str(), 1);
      }
      ~Fingerprint() {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the control point has stopped
        if (set) unsetenv("VARNO_SM_KEY_FINGERPRINT");
      }
      bool set;
    } pin(given, fingerprint);
    smtest::SmRoad road{given ? "smreset-given" : "smreset-kept"};
    std::filesystem::create_directories(road.Path("Private"));
    std::ofstream(road.Path("Private/Config.xml"), std::ios::binary | std::ios::trunc) << config;
    ASSERT_NO_FATAL_FAILURE(road.Start(second));
    if (!given) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), firstUdn);
      // Stopped here, so that the road's end leaves the second system manager running: the next
      // road registers with it (a road that ends with its control point running stops the system
      // manager it used).
      road.Cp()->Stop();
      continue;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ZentorrControlPoint::security.GetKeyServerUdn() != second.RootUdn() &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), second.RootUdn());
    Held<DeviceAgent> root(
        road.Cp()->GetDeviceAgent(second.RootUdn().c_str(), second.DescriptionUrl().c_str()));
    EXPECT_NE(root.ptr, nullptr);
  }
}
