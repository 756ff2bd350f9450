// KeyAgentTest.cpp: the key agent's entry, table orders and views, and its two actions on the bench.
#include "System/DmKeyServiceAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/ExportedPublicKey.h"
#include "System/IResponse.h"
#include "System/RkException.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

constexpr const char* kKeyUrn = "urn:schemas-varno-com:service:Key:1";
// 0xDEADBEEF and 65537.
constexpr const char* kModulus = "3q2+7w==";
constexpr const char* kExponent = "AQAB";

DmKeyServiceAgent* NewAgent() {
  typedef int (*KeyEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const KeyEntry entry =
      reinterpret_cast<KeyEntry>(const_cast<void*>(ZentorrLoader::LoadEntryProc("KeyAgent.so", "NewKey", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kKeyUrn, &agentBase), 1);
  DmKeyServiceAgent* agent = static_cast<DmKeyServiceAgent*>(agentBase);
  return agent;
}

std::string KeyXml(const char* n, const char* e) {
  return std::string("<key><nbuff>") + n + "</nbuff><ebuff>" + e + "</ebuff></key>";
}

std::string ModulusOf(ExportedPublicKey& key) {
  std::string n, e;
  key.ToBase64(n, e);
  return n;
}

}  // namespace

TEST(KeyAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  CheckEntry("KeyAgent.so", "NewKey", "Key",
             {
                 {"urn:schemas-varno-com:service:Key:1", 1, "1"},
                 {"urn:schemas-varno-com:service:Key:3", 1, "1"},
                 // Accepted here; the device agent refuses version 0.
                 {"urn:schemas-varno-com:service:Key", 1, "0"},
                 {"urn:schemas-varno-com:service:Key:x", 1, "0"},
                 {"urn:schemas-varno-com:anykind:Key:1", 1, "1"},
                 {"urn:schemas-varno-com:service:key:1", -14, nullptr},
                 {"urn:schemas-varno-com:service:Keys:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:Key:1", -13, nullptr},
                 {"urn:Schemas-varno-com:service:Key:1", -13, nullptr},
                 {"Key", -11, nullptr},
             });
}

TEST(KeyAgentTest, TheClassAppendsItsActionsAndTheInterfaceKeepsItsOrder) {
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&DmKeyServiceAgent::GetKeySync), 49},
      {zttest::SlotOf(&DmKeyServiceAgent::SetKeySync), 50},
      {zttest::SlotOf(static_cast<E_RESULT (DmKeyServiceAgent::*)(const CRkGuid&, INTERFACE_ZT*)>(
           &DmKeyServiceAgent::QueryInterface)),
       5},
      {zttest::SlotOf(&DmKeyServiceAgent::OnActionResponse), 46},
      // After the two destructors.
      {zttest::SlotOf(&IDmKeyServiceAgent::GetKeySync), 2},
      {zttest::SlotOf(&IDmKeyServiceAgent::SetKeySync), 3},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

TEST(KeyAgentTest, QueryInterfaceLendsTheKeyViewByGuidAndIdAndNothingElseOfItsOwn) {
  Held<DmKeyServiceAgent> agent(NewAgent());
  ASSERT_NE(agent.ptr, nullptr);
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IDmKeyServiceAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IDmKeyServiceAgent*>(agent.ptr));
  view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IDmKeyServiceAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<IDmKeyServiceAgent*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);
  EXPECT_EQ(agent->QueryInterface(IResponse::Guid(), &view), 1);
  EXPECT_EQ(agent->QueryInterface(IXMLSerializable::Guid(), &view), -2);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(agent->QueryInterface(IDmKeyServiceAgent::Guid(), nullptr), -9);
}

namespace {

/// The bench with the key agent its device agent loaded, asked for its
/// interface as callers ask.
class KeyNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kKeyType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-7");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IDmKeyServiceAgent::kInterfaceId, &view), 1);
    keys = static_cast<IDmKeyServiceAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IDmKeyServiceAgent* keys = nullptr;
};

}  // namespace

TEST_F(KeyNetworkTest, GetKeyCountsOnlyTrueOrOneAndReadsTheKeyOnlyThen) {
  struct Case {
    Arguments reply;
    int found;
    const char* modulus;  // the key's modulus afterwards
  };
  const std::string other = KeyXml("AQI=", kExponent);
  const std::vector<Case> rows = {
      {{{"found", "1"}, {"key", other}}, 1, "AQI="},
      {{{"found", "true"}, {"key", other}}, 1, "AQI="},
      {{{"found", "TRUE"}, {"key", other}}, 0, kModulus},
      {{{"found", "yes"}, {"key", other}}, 0, kModulus},
      {{{"found", "0"}, {"key", other}}, 0, kModulus},
      {{{"key", other}}, 0, kModulus},
      // Found without a key: the flag says so, the key stays.
      {{{"found", "1"}}, 1, kModulus},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  size_t sent = 0;
  for (const Case& row : rows) {
    board.Script("GetKey", Row{row.reply, 0, 0, 0, false});
    Held<ExportedPublicKey> key(new ExportedPublicKey());
    ASSERT_EQ(key->FromBase64(kModulus, kExponent), 1);
    int found = -1;
    keys->GetKeySync("uuid:camera-1", key.ptr, &found);
    EXPECT_EQ(found, row.found) << ::testing::PrintToString(row.reply);
    EXPECT_EQ(ModulusOf(*key.ptr), row.modulus) << ::testing::PrintToString(row.reply);
    ++sent;
  }
  // A null key is taken: the flag is still written.
  board.Script("GetKey", Row{{{"found", "1"}, {"key", other}}, 0, 0, 0, false});
  int found = -1;
  keys->GetKeySync("uuid:camera-1", nullptr, &found);
  EXPECT_EQ(found, 1);
  ++sent;

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), sent);
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.action, "GetKey");
    EXPECT_EQ(r.ns, kKeyUrn);
    EXPECT_EQ(r.userID, "op-7");
    EXPECT_EQ(r.args, (Arguments{{"udn", "uuid:camera-1"}}));
  }
}

TEST_F(KeyNetworkTest, SetKeySendsTheUdnThenTheKeysXmlAndRefusesNullsBeforeSending) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<ExportedPublicKey> key(new ExportedPublicKey());
  ASSERT_EQ(key->FromBase64(kModulus, kExponent), 1);
  keys->SetKeySync("uuid:camera-2", key.ptr);
  std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "SetKey");
  EXPECT_EQ(NamesOf(seen[0]), (std::vector<std::string>{"udn", "key"}));
  EXPECT_EQ(ArgOf(seen[0], "udn"), "uuid:camera-2");
  ASSERT_EQ(seen[0].raw.size(), 2u);
  // The key's own XML form, whatever its Base64 writer makes of it.
  std::string n, e;
  key->ToBase64(n, e);
  EXPECT_NE(seen[0].raw[1].find("<nbuff>" + n + "</nbuff>"), std::string::npos) << seen[0].raw[1];
  EXPECT_NE(seen[0].raw[1].find("<ebuff>" + e + "</ebuff>"), std::string::npos) << seen[0].raw[1];
  EXPECT_EQ(n, kModulus);

  // The argument writer refuses a null before anything goes out.
  const std::vector<zttest::Fault> refused = {
      zttest::FaultFrom([&] { keys->SetKeySync(nullptr, key.ptr); }),
      zttest::FaultFrom([&] { keys->SetKeySync("uuid:camera-2", nullptr); }),
      zttest::FaultFrom([&] {
        int found = 0;
        keys->GetKeySync(nullptr, key.ptr, &found);
      }),
  };
  for (const zttest::Fault& f : refused) {
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
  }
  EXPECT_EQ(board.Records().size(), 1u);
}

TEST_F(KeyNetworkTest, FaultsReachTheCallerAsTheServicesExceptionAndWriteNoFlag) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetKey", Row{{{"found", "1"}}, 501, -42, 0, false});
  int found = -1;
  // Caught by type here although the agent's plug-in threw it on.
  try {
    keys->GetKeySync("uuid:camera-3", nullptr, &found);
    ADD_FAILURE() << "no fault";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -42);
  }
  EXPECT_EQ(found, -1);
  board.Script("SetKey", Row{{}, 718, 0, 0, false});
  Held<ExportedPublicKey> key(new ExportedPublicKey());
  const zttest::Fault plain = zttest::FaultFrom([&] { keys->SetKeySync("uuid:camera-3", key.ptr); });
  EXPECT_EQ(plain.code, -19);
  EXPECT_EQ(plain.msg, 0x23007923u);
}

TEST_F(KeyNetworkTest, CallsGoToTheControlUrlUnderTheNegotiatedUrnWithFifteenSeconds) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<RecordingControlPoint> recorder(new RecordingControlPoint(bench.ControlPoint()));
  service->SetControlPoint(recorder.ptr);
  int found = 0;
  keys->GetKeySync("uuid:a", nullptr, &found);
  Held<ExportedPublicKey> key(new ExportedPublicKey());
  keys->SetKeySync("uuid:a", key.ptr);

  // Asked for version 3 of a service the agent speaks in version 1: its
  // requests name version 1.
  Held<ServiceAgent> loose(bench.ControlPoint()->GetServiceAgent("urn:schemas-varno-com:service:Key:3"));
  ASSERT_NE(loose.ptr, nullptr);
  EXPECT_EQ(loose->GetVersion(), "1");
  loose->SetControlURL(bench.ControlUrl(kKeyId).c_str());
  loose->SetControlPoint(recorder.ptr);
  void* view = nullptr;
  ASSERT_EQ(loose->QueryInterface(IDmKeyServiceAgent::Guid(), &view), 1);
  static_cast<IDmKeyServiceAgent*>(view)->GetKeySync("uuid:b", nullptr, &found);

  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  ASSERT_EQ(sends.size(), 3u);
  for (size_t i = 0; i < sends.size(); ++i) {
    EXPECT_EQ(sends[i].controlUrl, bench.ControlUrl(kKeyId)) << i;
    EXPECT_EQ(sends[i].serviceType, kKeyUrn) << i;
    EXPECT_EQ(sends[i].userID, i < 2 ? "op-7" : "0") << i;
    EXPECT_EQ(sends[i].timeout, 15) << i;
    EXPECT_FALSE(sends[i].async) << i;
  }
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].ns, kKeyUrn);
}
