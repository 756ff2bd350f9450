// VideoAnalyticsNetworkTest.cpp: the video analytics service on a running device, driven by its agent.
//
// Apart from the other agents' tests: the analytics types and the alarm
// configuration type each define the alarm severities.
#include "ServicesNetworkSupport.h"
#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/StringList.h"
#include "System/VideoAnalyticsAgent.h"

#include <gtest/gtest.h>

#include <string>

using namespace servicesnet;

TEST_F(ServicesNetworkTest, TheVideoAnalyticsAgentRunsAProfile) {
  Held<ServiceAgent> service(device->GetServiceAgent(kAnalyticsType));
  ASSERT_NE(service.ptr, nullptr);
  auto* agent = static_cast<VideoAnalyticsAgent*>(service.ptr);
  Held<AlgorithmConfig> config(new AlgorithmConfig());
  config->SetProfileName("door");
  config->SetModeId("motion");
  EXPECT_NO_THROW(agent->SetProfileSync(7, *config.ptr));
  EXPECT_EQ(analytics->Get().profiles.count(7), 1u);
  Held<AlgorithmConfig> back(new AlgorithmConfig());
  EXPECT_NO_THROW(agent->GetProfileSync(7, *back.ptr));
  std::string name;
  back->GetProfileName(name);
  EXPECT_EQ(name, "door");

  int active = 0;
  EXPECT_NO_THROW(agent->GetActiveProfileSync(active));
  EXPECT_EQ(active, -1);
  EXPECT_NO_THROW(agent->ExecuteSync(7));
  EXPECT_NO_THROW(agent->GetActiveProfileSync(active));
  EXPECT_EQ(active, 7);
  EXPECT_NO_THROW(agent->StopProfileSync());
  EXPECT_NO_THROW(agent->AlgorithmControlSync(VIDEO_ANALYTICS::ALGORITHM_RESTART));
  EXPECT_TRUE(analytics->CalledWith(12, {"2"}));

  Held<StringList> urls(new StringList("url"));
  urls->Push("http://127.0.0.1/a.pkg");
  EXPECT_NO_THROW(agent->InstallAlgorithmSync(*urls.ptr, 10));
  EXPECT_TRUE(analytics->CalledWith(10, {"http://127.0.0.1/a.pkg"}));
  Held<AlgorithmModes> modes(new AlgorithmModes());
  EXPECT_NO_THROW(agent->RemoveAlgorithmSync(*modes.ptr, 10));
  EXPECT_TRUE(analytics->Called(11));
  EXPECT_NO_THROW(agent->GetSupportModesSync(*modes.ptr));
  Held<AlgorithmProfileList> list(new AlgorithmProfileList());
  EXPECT_NO_THROW(agent->GetProfileListSync(*list.ptr));
  EXPECT_NO_THROW(agent->GetDefaultConfigurationSync("motion", *back.ptr));
  EXPECT_TRUE(analytics->CalledWith(8, {"motion"}));
  EXPECT_NO_THROW(agent->DeleteProfileSync(7));
  EXPECT_TRUE(analytics->Get().profiles.empty());
}
