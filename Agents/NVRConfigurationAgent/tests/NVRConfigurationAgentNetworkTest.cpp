// NVRConfigurationAgentNetworkTest.cpp: the NVR configuration agent against the bench's scripted device,
// through the interface the recorder configuration GUI agent uses.
#include "System/NVRConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "AgentBench/ValueText.h"
#include "System/DeviceAgent.h"
#include "System/NVRConfig.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// An NVRConfig as the GUI agent makes it: by object id through the loader.
NVRConfig* NewNvrConfig() {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(370, &value, 1);
  return static_cast<NVRConfig*>(value);
}

}  // namespace

TEST(NVRConfigurationNetworkTest, EveryCallGoesOutAndTheConfigurationComesBack) {
  AgentBench bench;
  ASSERT_TRUE(bench.Start()) << bench.error;
  Held<DeviceAgent> device(bench.NewDeviceAgent());
  ASSERT_NE(device.ptr, nullptr);
  Held<ServiceAgent> service(device->GetServiceAgent(kNvrType));
  ASSERT_NE(service.ptr, nullptr);
  service->SetUserID("op-4");
  void* view = nullptr;
  ASSERT_EQ(service->QueryInterface(INVRConfigurationAgent::kInterfaceId, &view), 1);
  INVRConfigurationAgent* nvr = static_cast<INVRConfigurationAgent*>(view);
  // Started by its device agent: the factory is there.
  Held<ZentorrFactory> factory(nvr->GetFactory());
  EXPECT_NE(factory.ptr, nullptr);
  ScriptBoard& board = ScriptBoard::Instance();

  Held<NVRConfig> sent(NewNvrConfig());
  ASSERT_NE(sent.ptr, nullptr);
  sent->SetLockedStorageDays(17);
  sent->SetPruningEnabled(1);
  nvr->SetConfigurationSync(sent.ptr);
  ASSERT_TRUE(board.WaitRecords(1, 10));
  const Recorded set = board.Records().back();
  ASSERT_EQ(NamesOf(set), std::vector<std::string>{"nvrConfig"});
  const std::string::size_type open = set.raw[0].find('>');
  const std::string::size_type close = set.raw[0].rfind("</");
  board.Script("GetConfiguration", Row{{{"nvrConfig", set.raw[0].substr(open + 1, close - open - 1)}}});
  Held<NVRConfig> got(NewNvrConfig());
  EXPECT_NE(XmlText(got.ptr), XmlText(sent.ptr));
  nvr->GetConfigurationSync(got.ptr);
  EXPECT_EQ(XmlText(got.ptr), XmlText(sent.ptr));
  EXPECT_EQ(got->GetLockedStorageDays(), 17u);

  // A null object still asks; a reply without "nvrConfig" changes nothing.
  nvr->GetConfigurationSync(nullptr);
  board.Script("GetConfiguration", Row{});
  Held<NVRConfig> untouched(NewNvrConfig());
  untouched->SetLockedStorageDays(9);
  const std::string before = XmlText(untouched.ptr);
  nvr->GetConfigurationSync(untouched.ptr);
  EXPECT_EQ(XmlText(untouched.ptr), before);
  nvr->ResetConfigurationSync();
  nvr->IdentifySync();
  const std::vector<Recorded> records = board.Records();
  ASSERT_EQ(records.size(), 6u);
  const char* actions[] = {"SetConfiguration", "GetConfiguration",   "GetConfiguration",
                           "GetConfiguration", "ResetConfiguration", "Identify"};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].action, actions[i]);
    EXPECT_EQ(records[i].userID, "op-4");
    if (i > 0) {
      EXPECT_TRUE(records[i].args.empty()) << actions[i];
    }
  }

  // A null configuration fails before anything is sent.
  EXPECT_EQ(zttest::FaultFrom([&] { nvr->SetConfigurationSync(nullptr); }).code, -7);
  EXPECT_EQ(board.Records().size(), 6u);
  board.Script("Identify", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { nvr->IdentifySync(); }).code, -33);
}
