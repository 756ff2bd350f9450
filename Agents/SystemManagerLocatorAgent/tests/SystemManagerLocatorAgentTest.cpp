// SystemManagerLocatorAgentTest.cpp: the locator agent's entry, tables and view, and GetLocation on the
// bench.
#include "System/DmLocatorServiceAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/RkException.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrSecurity.h"
#include "TestSystemManager.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

constexpr const char* kModulus = "3q2+7w==";
constexpr const char* kExponent = "AQAB";

std::string ModulusOf(ExportedPublicKey& key) {
  std::string n, e;
  key.ToBase64(n, e);
  return n;
}

}  // namespace

TEST(SystemManagerLocatorAgentTest, TheEntryTheTablesAndTheView) {
  CheckEntry("SystemManagerLocatorAgent.so", "NewSystemManagerLocator", "SystemManagerLocator",
             {
                 {"urn:schemas-varno-com:service:SystemManagerLocator:1", 1, "1"},
                 {"urn:schemas-varno-com:service:SystemManagerLocator:2", 1, "1"},
                 {"urn:schemas-varno-com:service:SystemManagerLocator", 1, "0"},
                 {"urn:schemas-varno-com:service:systemmanagerlocator:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:SystemManagerLocator:1", -13, nullptr},
                 {"SystemManagerLocator", -11, nullptr},
             });
  EXPECT_EQ(zttest::SlotOf(&DmLocatorServiceAgent::GetLocationSync), 49);
  EXPECT_EQ(zttest::SlotOf(&DmLocatorServiceAgent::OnActionResponse), 46);
  EXPECT_EQ(zttest::SlotOf(static_cast<E_RESULT (DmLocatorServiceAgent::*)(const CRkGuid&, INTERFACE_ZT*)>(
                &DmLocatorServiceAgent::QueryInterface)),
            5);
  EXPECT_EQ(zttest::SlotOf(&IDmLocatorServiceAgent::GetLocationSync), 2);
}

namespace {

/// The bench with the locator agent of its embedded Basic device, asked by
/// interface id 700 as the control point asks.
class LocatorNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    basic.ptr = device->GetDeviceAgent(kBasicDeviceType);
    ASSERT_NE(basic.ptr, nullptr);
    service.ptr = basic->GetServiceAgent(kLocatorType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("cp-1");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IDmLocatorServiceAgent::kInterfaceId, &view), 1);
    locator = static_cast<IDmLocatorServiceAgent*>(view);
    EXPECT_EQ(service->QueryInterface(IXMLSerializable::Guid(), &view), -2);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<DeviceAgent> basic{nullptr};
  Held<ServiceAgent> service{nullptr};
  IDmLocatorServiceAgent* locator = nullptr;
};

}  // namespace

TEST_F(LocatorNetworkTest, AddressPortAndKeyComeAsReadThePortAsThirtyTwoBitsThenItsLowSixteen) {
  struct Case {
    Arguments reply;
    const char* address;
    unsigned short port;
    const char* modulus;  // the key's modulus afterwards
  };
  const std::string key = "<key><nbuff>AQI=</nbuff><ebuff>AQAB</ebuff></key>";
  const std::vector<Case> rows = {
      {{{"address", "127.0.0.1"}, {"port", "49153"}, {"key", key}}, "127.0.0.1", 49153, "AQI="},
      {{{"address", "10.1.2.3"}, {"port", "70000"}}, "10.1.2.3", 4464, kModulus},
      {{{"port", "abc"}, {"key", key}}, "", 0, "AQI="},
      {{{"port", "-1"}}, "", 65535, kModulus},
      // Beyond 32 bits the value is held at the bound first: 2^32 + 1
      // would otherwise keep 1.
      {{{"port", "4294967297"}}, "", 65535, kModulus},
      {{{"port", "2147483648"}}, "", 65535, kModulus},
      {{{"port", "-2147483649"}}, "", 0, kModulus},
      {{}, "", 0, kModulus},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    board.Script("GetLocation", Row{row.reply, 0, 0, 0, false});
    Held<ExportedPublicKey> out(new ExportedPublicKey());
    ASSERT_EQ(out->FromBase64(kModulus, kExponent), 1);
    std::string address = "before";
    unsigned short port = 7;
    locator->GetLocationSync(address, &port, out.ptr);
    const std::string what = ::testing::PrintToString(row.reply);
    EXPECT_EQ(address, row.address) << what;
    EXPECT_EQ(port, row.port) << what;
    EXPECT_EQ(ModulusOf(*out.ptr), row.modulus) << what;
  }
  // A null key still gives address and port.
  board.Script("GetLocation", Row{{{"address", "h"}, {"port", "5"}, {"key", key}}, 0, 0, 0, false});
  std::string address;
  unsigned short port = 0;
  locator->GetLocationSync(address, &port, nullptr);
  EXPECT_EQ(address, "h");
  EXPECT_EQ(port, 5);

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), rows.size() + 1);
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.action, "GetLocation");
    EXPECT_EQ(r.ns, kLocatorType);
    EXPECT_EQ(r.userID, "cp-1");
    EXPECT_TRUE(r.args.empty());
  }
}

TEST_F(LocatorNetworkTest, AFaultIsTheServicesExceptionAndWritesNoOutput) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetLocation", Row{{{"address", "x"}, {"port", "1"}}, 501, -42, 0, false});
  std::string address = "before";
  unsigned short port = 7;
  try {
    locator->GetLocationSync(address, &port, nullptr);
    ADD_FAILURE() << "no fault";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -42);
  }
  board.Script("GetLocation", Row{{}, 718, 0, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { locator->GetLocationSync(address, &port, nullptr); }).code, -19);
  EXPECT_EQ(address, "before");
  EXPECT_EQ(port, 7);
}

TEST_F(LocatorNetworkTest, TheControlPointRegistersItsKeyWhereTheLocatorSaysUnderItsPin) {
  // The bench device advertises the locator where the control point looks
  // for it.
  bool ran = false;
  zttest::RunCommand("command -v gssdp-discover", &ran);
  if (ran) {
    const std::string out =
        zttest::RunCommand(std::string("gssdp-discover -i lo -n 4 -t ") + kLocatorType + " 2>&1", &ran);
    EXPECT_NE(out.find(bench.BasicUdn()), std::string::npos) << out;
  } else {
    std::printf("gssdp-discover is not installed: the advertisement is not checked\n");
  }

  // The key server's key pair, made here.
  Held<ExportedPrivateKey> serverPrivate(new ExportedPrivateKey());
  Held<ExportedPublicKey> serverKey(new ExportedPublicKey());
  ZentorrControlPoint::security.GenerateKeyPair(serverPrivate.ptr, serverKey.ptr);
  std::string n, e;
  ASSERT_EQ(serverKey->ToBase64(n, e), 1);
  cptest::TestKeyServer keys;
  ASSERT_TRUE(keys.Start(0));
  keys.SetReply(cptest::TestKeyServer::Reply("uuid:key-server", "1", n, e));
  ScriptBoard::Instance().Script("GetLocation",
                                 Row{{{"address", "127.0.0.1"},
                                      {"port", std::to_string(keys.Port())},
                                      {"key", "<key><nbuff>" + n + "</nbuff><ebuff>" + e + "</ebuff></key>"}},
                                     0,
                                     0,
                                     0,
                                     false});

  // The control point's road: the key object from its factory, the three
  // results as the agent read them, handed to its registration.
  ZentorrControlPoint* cp = bench.ControlPoint();
  Held<ZentorrFactory> factory(cp->GetFactory());
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  factory->CreateObject(40, &made);
  Held<ExportedPublicKey> located(static_cast<ExportedPublicKey*>(made));
  std::string address;
  unsigned short port = 0;
  locator->GetLocationSync(address, &port, located.ptr);
  ASSERT_EQ(port, keys.Port());

  // A pin that the server's key does not match refuses it.
  Held<ExportedPublicKey> other(new ExportedPublicKey());
  ASSERT_EQ(other->FromBase64("3q2+7w==", "AQAB"), 1);
  ZentorrControlPoint::security.SetPinnedKeyServerKey(other.ptr);
  EXPECT_EQ(zttest::FaultFrom([&] {
              cp->RegisterPublicKey(address.c_str(), port, bench.BasicUdn().c_str(), located.ptr);
            }).code,
            -7);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 0);

  ZentorrControlPoint::security.SetPinnedKeyServerKey(located.ptr);
  EXPECT_EQ(cp->RegisterPublicKey(address.c_str(), port, bench.BasicUdn().c_str(), located.ptr), 1);
  EXPECT_EQ(ZentorrControlPoint::security.IsRegistered(), 1);
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), "uuid:key-server");
  EXPECT_EQ(ZentorrControlPoint::security.GetLocatorUdn(), bench.BasicUdn());
  ASSERT_EQ(keys.Requests().size(), 2u);
  EXPECT_NE(keys.Requests()[1].find("devUdn=" + cp->GetDeviceUDN()), std::string::npos) << keys.Requests()[1];
  keys.Stop();
}
