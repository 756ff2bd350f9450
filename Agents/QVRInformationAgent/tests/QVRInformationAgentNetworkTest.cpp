// QVRInformationAgentNetworkTest.cpp: the recorder configuration GUI agent's sequence against the bench's
// scripted device, through the interfaces QueryInterface hands out: the recorder's storage configuration
// read, written and reset, the recorder identified, the storage device's information and status read.
#include "AgentBench/AgentBench.h"
#include "AgentBench/ValueText.h"
#include "QvrSink.h"
#include "System/DeviceAgent.h"
#include "System/INVRConfigurationAgent.h"
#include "System/IQVRInformationAgent.h"
#include "System/NVRConfig.h"
#include "System/QVRInfo.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// A new object of the storage types library, as the GUI agent makes it.
template <class Value>
Value* Load(const CRkGuid& guid) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(guid, &value, 1);
  return static_cast<Value*>(value);
}

NVRConfig* NewNvrConfig() {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(370, &value, 1);
  return static_cast<NVRConfig*>(value);
}

}  // namespace

TEST(RecorderSequenceTest, TheGuiAgentsSequenceRunsThroughTheHandedOutInterfaces) {
  AgentBench bench;
  ASSERT_TRUE(bench.Start()) << bench.error;
  Held<DeviceAgent> device(bench.NewDeviceAgent());
  ASSERT_NE(device.ptr, nullptr);
  Held<ServiceAgent> nvrAgent(device->GetServiceAgent(kNvrType));
  Held<ServiceAgent> qvrAgent(device->GetServiceAgent(kQvrInfoType));
  ASSERT_TRUE(nvrAgent.ptr != nullptr && qvrAgent.ptr != nullptr);
  nvrAgent->SetUserID("op-6");
  qvrAgent->SetUserID("op-6");
  void* view = nullptr;
  ASSERT_EQ(nvrAgent->QueryInterface(INVRConfigurationAgent::Guid(), &view), 1);
  INVRConfigurationAgent* nvr = static_cast<INVRConfigurationAgent*>(view);
  ASSERT_EQ(qvrAgent->QueryInterface(IQVRInformationAgent::Guid(), &view), 1);
  IQVRInformationAgent* qvr = static_cast<IQVRInformationAgent*>(view);
  ScriptBoard& board = ScriptBoard::Instance();

  // Read, change a field, write back, reset, identify.
  Held<NVRConfig> stored(NewNvrConfig());
  stored->SetStorageDays(30);
  board.Script("GetConfiguration", Row{{{"nvrConfig", InnerXml(stored.ptr)}}});
  Held<NVRConfig> config(NewNvrConfig());
  nvr->GetConfigurationSync(config.ptr);
  EXPECT_EQ(config->GetStorageDays(), 30u);
  config->SetStorageDays(45);
  nvr->SetConfigurationSync(config.ptr);
  nvr->ResetConfigurationSync();
  nvr->IdentifySync();

  // The hard-disk capacity from the storage device's information, and its status.
  Held<QVRInfo> answer(Load<QVRInfo>(QVRInfo::Guid()));
  answer->SetStorageCapacity(4000);
  answer->SetStorageAvailable(1500);
  board.Script("GetQVRInfo", Row{{{"info", InnerXml(answer.ptr)}}});
  board.Script("GetQVRStatus", Row{{{"status", "-1"}}});
  Held<QVRInfo> info(Load<QVRInfo>(QVRInfo::Guid()));
  qvr->GetQVRInfoSync(*info.ptr);
  EXPECT_EQ(info->GetStorageCapacity(), 4000u);
  EXPECT_EQ(info->GetStorageAvailable(), 1500u);
  unsigned int status = 0;
  qvr->GetQVRStatusSync(status);
  EXPECT_EQ(status, 4294967295u);

  const std::vector<Recorded> records = board.Records();
  ASSERT_EQ(records.size(), 6u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"GetConfiguration", {}},   {"SetConfiguration", {"nvrConfig"}},
      {"ResetConfiguration", {}}, {"Identify", {}},
      {"GetQVRInfo", {}},         {"GetQVRStatus", {}},
  };
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].action, expected[i].first);
    EXPECT_EQ(NamesOf(records[i]), expected[i].second);
    EXPECT_EQ(records[i].userID, "op-6");
  }
  EXPECT_NE(records[1].raw[0].find(">45<"), std::string::npos) << records[1].raw[0];
  EXPECT_EQ(records[4].ns, kQvrInfoType);

  // The asynchronous forms reach a sink registered on the agent.
  Held<QvrSink> sink(new QvrSink());
  static_cast<ServiceAgent*>(qvrAgent.ptr)->SetControlAsync(sink.ptr);
  qvr->GetQVRInfoAsync();
  qvr->GetQVRStatusAsync();
  ASSERT_TRUE(sink->WaitLines(2, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnGetQVRInfoAsync value", "OnGetQVRStatusAsync 4294967295"}));

  // No "info" leaves the caller's object as it was; a device fault passes unchanged.
  board.Script("GetQVRInfo", Row{});
  const std::string before = XmlText(info.ptr);
  qvr->GetQVRInfoSync(*info.ptr);
  EXPECT_EQ(XmlText(info.ptr), before);
  board.Script("GetQVRStatus", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { qvr->GetQVRStatusSync(status); }).code, -33);
}
