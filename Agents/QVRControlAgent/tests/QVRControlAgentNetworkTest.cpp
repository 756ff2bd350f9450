// QVRControlAgentNetworkTest.cpp: the storage device control agent against the bench's scripted storage
// device: every action with its argument texts, and the strict reading of the "Collect" reply.
#include "System/QVRControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "QvrSink.h"
#include "System/CollectRequest.h"
#include "System/DeviceAgent.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"
#include "System/ZtNameValueSet.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// A new value of the class `guid` through the loader, as its type.
template <class T>
T* NewValue(const CRkGuid& guid) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(guid, &value, 1);
  return static_cast<T*>(value);
}

/// The bench with the storage device control agent its device agent
/// loaded, configured and started, and a sink set on it.
class QvrNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kQvrControlType);
    ASSERT_NE(service.ptr, nullptr);
    qvr = static_cast<QVRControlAgent*>(service.ptr);
    qvr->SetUserID("op-4");
    qvr->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  QVRControlAgent* qvr = nullptr;
  Held<QvrSink> sink{new QvrSink()};
};

}  // namespace

TEST_F(QvrNetworkTest, EveryActionCarriesItsValueAndTheWindowComesBackBothWays) {
  Held<CZtNameValueSet> pairs(new CZtNameValueSet());
  pairs->AddValue("cam-1", "uuid:cam-1");
  Held<StringList> devices(NewValue<StringList>(StringList::Guid()));
  devices->push_back("uuid:cam-2");
  Held<CCollectWindow> window(NewValue<CCollectWindow>(CCollectWindow::Guid()));
  ASSERT_FALSE(window->empty());
  (*window.ptr)[0].startTime = 3600;
  (*window.ptr)[0].endTime = 7200;

  ScriptBoard& board = ScriptBoard::Instance();
  qvr->AssignDevicesSync(pairs.ptr);
  qvr->RevokeDevicesSync(devices.ptr);
  qvr->SetCollectionWindowSync(window.ptr);
  qvr->SetCollectionWindowAsync(window.ptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines()[0], "OnSetCollectionWindowAsync");
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 4u);
  const std::vector<std::pair<const char*, Arguments>> sent = {
      {"AssignDevices", {{"devicePairs", "<item name=\"cam-1\" value=\"uuid:cam-1\""}}},
      {"RevokeDevices", {{"devices", "<string>uuid:cam-2</string>"}}},
      {"SetCollectionWindow", {{"collectWindow", "<startTime>3600</startTime>"}}},
      {"SetCollectionWindow", {{"collectWindow", "<startTime>3600</startTime>"}}},
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(seen[i].action, sent[i].first) << i;
    EXPECT_EQ(seen[i].userID, "op-4") << i;
    ExpectArguments(seen[i], sent[i].second, i == 3);
  }

  // A null value fails before anything is sent.
  board.Clear();
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->AssignDevicesSync(nullptr); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->RevokeDevicesSync(nullptr); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->SetCollectionWindowSync(nullptr); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->SetCollectionWindowAsync(nullptr); }).code, -7);
  EXPECT_TRUE(board.Records().empty());

  // A device fault: unchanged synchronously, to IControlAsync otherwise.
  Row fault;
  fault.upnpError = 501;
  fault.exceptionCode = -33;
  board.Script("SetCollectionWindow", fault);
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->SetCollectionWindowSync(window.ptr); }).code, -33);
  qvr->SetCollectionWindowAsync(window.ptr);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(sink->Lines()[1], "error -33 SetCollectionWindow");
}

TEST_F(QvrNetworkTest, CollectReadsStatusThenRetentionStrictly) {
  struct Case {
    Arguments reply;
    int code;      // 999: no failure
    int expected;  // `status` afterwards (it starts at 77)
  };
  const std::vector<Case> cases = {
      {{{"status", "2"}, {"retention", "0"}}, 999, 2},
      {{{"status", "4294967295"}, {"retention", "4294967295"}}, 999, -1},
      // A missing "status" (-30) or a signed one (the reader's -7) fails,
      // and `status` stays.
      {{{"retention", "0"}}, -30, 77},
      {{{"status", "-1"}, {"retention", "0"}}, -7, 77},
      // "retention" is read after "status" was stored.
      {{{"status", "3"}}, -30, 3},
      {{{"status", "3"}, {"retention", "-5"}}, -7, 3},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& c : cases) {
    Row row;
    row.reply = c.reply;
    board.Clear();
    board.Script("Collect", row);
    NVR_COMMON::QVR_STORAGE_STATUS status = static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(77);
    const zttest::Fault f = zttest::FaultFrom([&] { qvr->CollectSync(status, 12345); });
    const std::string shown = c.reply.empty() ? "" : c.reply[0].first + "=" + c.reply[0].second;
    EXPECT_EQ(f.code, c.code) << shown;
    if (c.code == -30) {
      EXPECT_EQ(f.msg, 0x030075DAu) << shown;
    }
    EXPECT_EQ(static_cast<int>(status), c.expected) << shown;
    const std::vector<Recorded> seen = board.Records();
    ASSERT_EQ(seen.size(), 1u);
    // Nothing is sent for the long argument.
    EXPECT_TRUE(seen[0].args.empty());
  }
}
