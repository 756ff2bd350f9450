// VarnoConfigurationAgentNetworkTest.cpp: the Varno configuration agent against the bench's scripted device:
// the arguments of every call, the replies read back, the asynchronous callbacks, and the system send
// captured in a network namespace.
#include "System/VarnoConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "AgentBench/CallCases.h"
#include "AgentBench/ValueText.h"
#include "System/DeviceAgent.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrFactory.h"
#include "VarnoSink.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// A new VarnoConfig of the agent's own factory.
VarnoConfig* NewConfig(IVarnoConfigurationAgent* agent) {
  Held<ZentorrFactory> factory(agent->GetFactory());
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  factory->CreateObject(880, &value);
  return static_cast<VarnoConfig*>(value);
}

/// The Varno configuration agent of the bench's device, loaded and started
/// by its device agent, reached through its interface.
class VarnoNetworkTest : public ::testing::Test {
 protected:
  void Launch(const std::string& address) {
    ASSERT_TRUE(bench.Start(address)) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kVarnoType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-7");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IVarnoConfigurationAgent::kInterfaceId, &view), 1);
    varno = static_cast<IVarnoConfigurationAgent*>(view);
    varno->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IVarnoConfigurationAgent* varno = nullptr;
  Held<VarnoSink> sink{new VarnoSink()};
};

}  // namespace

TEST_F(VarnoNetworkTest, EveryCallSendsItsArguments) {
  Launch("127.0.0.1");
  ScriptBoard& board = ScriptBoard::Instance();
  Held<VarnoConfig> config(NewConfig(varno));
  config->SetRenewInterval(777);
  const std::vector<CallCase> cases = {
      {"SetDescription",
       {{"location", "Gate 2"}, {"actionVersion", "1"}},
       false,
       [&] { varno->SetDescriptionSync("Gate 2"); }},
      {"SetDescription",
       {{"location", ""}, {"actionVersion", "1"}},
       true,
       [&] { varno->SetDescriptionAsync(""); }},
      {"SetConfiguration",
       {{"varnoConfig", ">777</renewInterval>"}},
       false,
       [&] { varno->SetConfigurationSync(nullptr, config.ptr); }},
      {"SetConfiguration",
       {{"modelName", "VX-200"}, {"varnoConfig", ">777</renewInterval>"}},
       true,
       [&] { varno->SetConfigurationAsync("VX-200", config.ptr); }},
      {"ResetConfiguration", {}, false, [&] { varno->ResetConfigurationSync(nullptr); }},
      {"ResetConfiguration",
       {{"modelName", "VX-200"}},
       true,
       [&] { varno->ResetConfigurationAsync("VX-200"); }},
      {"Restart", {}, false, [&] { varno->RestartSync(nullptr); }},
      {"Restart", {{"modelName", ""}}, true, [&] { varno->RestartAsync(""); }},
      {"ResetSynced", {{"modelName", "VX-200"}}, false, [&] { varno->ResetSyncedSync("VX-200"); }},
      {"ResetSynced", {}, true, [&] { varno->ResetSyncedAsync(nullptr); }},
      {"GetLocation", {}, true, [&] { varno->GetLocationAsync(); }},
      {"GetConfiguration", {}, true, [&] { varno->GetConfigurationAsync(); }},
      {"GetModelName", {}, true, [&] { varno->GetModelNameAsync(); }},
      {"GetModelNumber", {}, true, [&] { varno->GetModelNumberAsync(); }},
      // A null key still sends.
      {"GetPublicKey", {}, false, [&] { varno->GetPublicKeySync(nullptr); }},
  };
  board.Script("GetModelName", Row{{{"modelName", "VX-200"}}});
  board.Script("GetModelNumber", Row{{{"modelNumber", "42b"}}});
  board.Script("GetLocation", Row{{{"location", "Gate 2"}}});
  ExpectCalls(cases, "op-7", sink.ptr,
              {"OnGetConfigurationAsync value", "OnGetLocationAsync Gate 2", "OnGetModelNameAsync VX-200",
               "OnGetModelNumberAsync 42b", "OnResetConfigurationAsync", "OnResetSyncedAsync",
               "OnRestartAsync", "OnSetConfigurationAsync", "OnSetDescriptionAsync"});

  // A null location or configuration is the adder's fault; nothing goes out.
  const size_t before = board.Records().size();
  EXPECT_EQ(zttest::FaultFrom([&] { varno->SetDescriptionSync(nullptr); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { varno->SetConfigurationAsync("VX-200", nullptr); }).code, -7);
  EXPECT_EQ(board.Records().size(), before);
}

TEST_F(VarnoNetworkTest, RepliesAreReadIntoTheCallersTextsAndValues) {
  Launch("127.0.0.1");
  ScriptBoard& board = ScriptBoard::Instance();
  Held<VarnoConfig> answer(NewConfig(varno));
  answer->SetRenewInterval(991);
  Held<ExportedPrivateKey> privateKey(new ExportedPrivateKey());
  Held<ExportedPublicKey> publicKey(new ExportedPublicKey());
  ZentorrControlPoint::security.GenerateKeyPair(privateKey.ptr, publicKey.ptr);
  board.Script("GetConfiguration", Row{{{"varnoConfig", InnerXml(answer.ptr)}}});
  board.Script("GetPublicKey", Row{{{"publicKey", InnerXml(publicKey.ptr)}}});
  board.Script("GetLocation", Row{{{"location", " Gate 2 "}}});
  board.Script("GetModelName", Row{{{"modelName", "VX-200"}}});
  board.Script("GetModelNumber", Row{{{"modelNumber", "42b"}}});

  Held<VarnoConfig> config(NewConfig(varno));
  varno->GetConfigurationSync(config.ptr);
  EXPECT_EQ(config->GetRenewInterval(), 991u);
  varno->GetConfigurationSync(nullptr);
  Held<ExportedPublicKey> key(new ExportedPublicKey());
  varno->GetPublicKeySync(key.ptr);
  EXPECT_EQ(XmlText(key.ptr), XmlText(publicKey.ptr));
  std::string location, name, number;
  varno->GetLocationSync(location);
  varno->GetModelNameSync(name);
  varno->GetModelNumberSync(number);
  EXPECT_EQ(location, " Gate 2 ");
  EXPECT_EQ(name, "VX-200");
  EXPECT_EQ(number, "42b");

  board.Script("Restart", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { varno->RestartSync(nullptr); }).code, -33);
}

TEST(VarnoSystemConfigurationTest, TheConfigurationIsMulticastSignedToTheOwnersDeviceTypeOrToEveryDevice) {
  // The namespace pair is made from a network of the case's own, where the
  // bench's device finds no other test's peers.
  zttest::EnterPrivateNetwork();
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
  AgentBench bench;
  ASSERT_TRUE(bench.Start(net.hostIp)) << bench.error;
  MulticastCapture capture(net.ns);
  ASSERT_TRUE(capture.Ready());

  Held<DeviceAgent> device(bench.NewDeviceAgent());
  ASSERT_NE(device.ptr, nullptr);
  Held<ServiceAgent> owned(device->GetServiceAgent(kVarnoType));
  ASSERT_NE(owned.ptr, nullptr);
  owned->SetUserID("op-9");
  VarnoConfigurationAgent* agent = static_cast<VarnoConfigurationAgent*>(owned.ptr);
  Held<VarnoSink> sink(new VarnoSink());
  agent->SetControlAsync(sink.ptr);
  Held<VarnoConfig> config(NewConfig(agent));
  config->SetRenewInterval(555);
  agent->SetSystemConfiguration("VX-200", config.ptr);
  const std::vector<std::string> got = capture.Take(700);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], got[2]);
  // Signed, addressed to the owner's device type, the whole request.
  EXPECT_EQ(got[0].rfind("POST /* HTTP/1.1\r\nPRAGMA: {UUID=", 0), 0u) << got[0];
  EXPECT_NE(got[0].find(":SetConfiguration"), std::string::npos);
  EXPECT_NE(got[0].find(kVarnoType), std::string::npos);
  EXPECT_NE(got[0].find("<modelName>VX-200</modelName>"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find(">555</renewInterval>"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find("<deviceType>" + bench.DeviceType() + "</deviceType>"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find("<userID>op-9</userID>"), std::string::npos);
  EXPECT_TRUE(sink->Lines().empty());

  // The control point's own agent has no owner: the same request, signed,
  // with no "deviceType", which every device takes.
  Held<ServiceAgent> loose(bench.ControlPoint()->GetServiceAgent(kVarnoType));
  ASSERT_NE(loose.ptr, nullptr);
  loose->SetUserID("op-9");
  static_cast<VarnoConfigurationAgent*>(loose.ptr)->SetSystemConfiguration("VX-200", config.ptr);
  // Late copies of the first request may still come in: they carry its
  // "deviceType".
  std::vector<std::string> fresh;
  for (const std::string& datagram : capture.Take(700)) {
    if (datagram.find("deviceType>") == std::string::npos) fresh.push_back(datagram);
  }
  ASSERT_GE(fresh.size(), 3u);
  for (const std::string& datagram : fresh) EXPECT_EQ(datagram, fresh[0]);
  EXPECT_EQ(fresh[0].rfind("POST /* HTTP/1.1\r\nPRAGMA: {UUID=", 0), 0u) << fresh[0];
  EXPECT_NE(fresh[0].find(">555</renewInterval>"), std::string::npos) << fresh[0];
  EXPECT_NE(fresh[0].find("<userID>op-9</userID>"), std::string::npos) << fresh[0];
}
