// MVSControlAgentNetworkTest.cpp: the storage manager control agent against the bench's scripted storage
// manager: both actions with their argument texts.
#include "System/MVSControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/CollectRequest.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench with the storage manager control agent its device agent
/// loaded, configured and started.
class MvsNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kMvsControlType);
    ASSERT_NE(service.ptr, nullptr);
    mvs = static_cast<MVSControlAgent*>(service.ptr);
    mvs->SetUserID("op-5");
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  MVSControlAgent* mvs = nullptr;
};

}  // namespace

TEST_F(MvsNetworkTest, ReportStorageStatusSendsDeviceStatusAndRetentionAsUnsigned32BitDecimals) {
  struct Case {
    std::string device;
    int status;
    long retention;
    Arguments sent;
  };
  const std::vector<Case> cases = {
      {"", 0, -1, {{"device", ""}, {"status", "0"}, {"retention", "4294967295"}}},
      {"uuid:nvr-1", 3, 30, {{"device", "uuid:nvr-1"}, {"status", "3"}, {"retention", "30"}}},
      {"a&b", -2, 4294967296L + 7, {{"device", "a&b"}, {"status", "4294967294"}, {"retention", "7"}}},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& c : cases) {
    board.Clear();
    mvs->ReportStorageStatus(c.device, static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(c.status), c.retention);
    const std::vector<Recorded> seen = board.Records();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, "ReportStorageStatus");
    EXPECT_EQ(seen[0].userID, "op-5");
    ExpectArguments(seen[0], c.sent, false);
  }
}

TEST_F(MvsNetworkTest, RequestCollectCarriesTheRequestAndFailuresPassUnchanged) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(CCollectRequest::Guid(), &made, 1);
  Held<CCollectRequest> request(static_cast<CCollectRequest*>(made));
  request->SetUdn("uuid:cam-9");
  ScriptBoard& board = ScriptBoard::Instance();
  mvs->RequestCollect(request.ptr);
  std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].action, "RequestCollect");
  ExpectArguments(seen[0], {{"collectRequest", "<udn>uuid:cam-9</udn>"}}, false);

  board.Clear();
  EXPECT_EQ(zttest::FaultFrom([&] { mvs->RequestCollect(nullptr); }).code, -7);
  EXPECT_TRUE(board.Records().empty());

  Row fault;
  fault.upnpError = 501;
  fault.exceptionCode = -33;
  board.Script("RequestCollect", fault);
  board.Script("ReportStorageStatus", fault);
  EXPECT_EQ(zttest::FaultFrom([&] { mvs->RequestCollect(request.ptr); }).code, -33);
  EXPECT_EQ(zttest::FaultFrom([&] {
              mvs->ReportStorageStatus("d", static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(1), 1);
            }).code,
            -33);
}
