// VideoAnalyticsAgentTest.cpp: the video analytics agent's entry, table orders and reply dispatch, without
// a network.
#include "System/VideoAnalyticsAgent.h"

#include "System/InterfaceIds.h"
#include "VideoSink.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:VideoAnalytics:2";

typedef int (*AnalyticsEntry)(DeviceAgent*, const char*, ServiceAgent**);

VideoAnalyticsAgent* NewAgent() {
  const AnalyticsEntry entry = reinterpret_cast<AnalyticsEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("VideoAnalyticsAgent.so", "NewVideoAnalytics", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  VideoAnalyticsAgent* agent = static_cast<VideoAnalyticsAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(VideoAnalyticsAgentTest, TheEntrySpeaksTheLowerOfTwoAndTheAskedVersion) {
  agenttest::CheckEntry("VideoAnalyticsAgent.so", "NewVideoAnalytics", "VideoAnalytics",
                        {
                            {"urn:schemas-varno-com:service:VideoAnalytics:1", 1, "1"},
                            {"urn:schemas-varno-com:service:VideoAnalytics:2", 1, "2"},
                            {"urn:schemas-varno-com:service:VideoAnalytics:3", 1, "2"},
                            {"urn:schemas-other-com:service:VideoAnalytics:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:VideoAnalytic:1", -14, nullptr},
                        });
}

TEST(VideoAnalyticsAgentTest, TheClassAndTheInterfaceKeepTheirOrdersAndIds) {
  typedef VideoAnalyticsAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetProfileSync),
      zttest::SlotOf(&A::GetProfileAsync),
      zttest::SlotOf(&A::GetActiveProfileSync),
      zttest::SlotOf(&A::GetActiveProfileAsync),
      zttest::SlotOf(&A::SetProfileSync),
      zttest::SlotOf(&A::SetProfileAsync),
      zttest::SlotOf(&A::DeleteProfileSync),
      zttest::SlotOf(&A::DeleteProfileAsync),
      zttest::SlotOf(&A::GetSupportModesSync),
      zttest::SlotOf(&A::GetSupportModesAsync),
      zttest::SlotOf(&A::GetDefaultConfigurationSync),
      zttest::SlotOf(&A::GetDefaultConfigurationAsync),
      zttest::SlotOf(&A::GetProfileListSync),
      zttest::SlotOf(&A::GetProfileListAsync),
      zttest::SlotOf(&A::ExecuteSync),
      zttest::SlotOf(&A::ExecuteAsync),
      zttest::SlotOf(&A::StopProfileSync),
      zttest::SlotOf(&A::StopProfileAsync),
      zttest::SlotOf(&A::InstallAlgorithmSync),
      zttest::SlotOf(&A::InstallAlgorithmAsync),
      zttest::SlotOf(&A::RemoveAlgorithmSync),
      zttest::SlotOf(&A::RemoveAlgorithmAsync),
      zttest::SlotOf(&A::AlgorithmControlSync),
      zttest::SlotOf(&A::AlgorithmControlAsync),
  };
  // After ServiceAgent's 49 operations; SetControlAsync stays the base's.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&A::OnActionResponse), 46);
  typedef IVideoAnalyticsAgent I;
  EXPECT_EQ(zttest::SlotOf(&I::GetProfileSync), 2);
  EXPECT_EQ(zttest::SlotOf(&I::ExecuteSync), 16);
  EXPECT_EQ(zttest::SlotOf(&I::AlgorithmControlAsync), 25);
  EXPECT_EQ(zttest::SlotOf(&I::OnActionResponse), 26);
  typedef IVideoAnalyticsAsync S;
  EXPECT_EQ(zttest::SlotOf(&S::OnGetProfileAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&S::OnGetSupportModesAsync), 6);
  EXPECT_EQ(zttest::SlotOf(&S::OnAlgorithmControlAsync), 13);
  // The sink's GUID text is the one interface id 1460 names.
  EXPECT_TRUE(IVideoAnalyticsAsync::Guid().IsEqual(ZENTORR::QiInterfaceIdToGuid(1460)));

  Held<VideoAnalyticsAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IVideoAnalyticsAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IVideoAnalyticsAgent*>(agent.ptr));
}

TEST(VideoAnalyticsAgentTest, TheDispatchCallsByNameAndDropsWhatItCannotRead) {
  Held<VideoAnalyticsAgent> agent(NewAgent());
  Held<VideoSink> sink(new VideoSink());
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    agenttest::Arguments reply;
    const char* heard;
  };
  const std::vector<Case> cases = {
      {"GetProfile", {{"config", "<analyticConfig type=\"vmd\"/>"}}, "OnGetProfileAsync vmd"},
      // Object replies are read leniently: without the value, a new one.
      {"GetProfile", {}, "OnGetProfileAsync "},
      {"GetActiveProfile", {{"id", "5"}}, "OnGetActiveProfileAsync 5"},
      {"GetActiveProfile", {{"id", ""}}, "OnGetActiveProfileAsync 0"},
      // Strict: without "id", or with one that is no number, no callback.
      {"GetActiveProfile", {}, nullptr},
      {"GetActiveProfile", {{"id", "five"}}, nullptr},
      {"SetProfile", {}, "OnSetProfileAsync"},
      {"DeleteProfile", {}, "OnDeleteProfileAsync"},
      {"GetSupportedModes",
       {{"supportedModes", "<mode><type>vmd</type><userName>Motion</userName></mode>"}},
       "OnGetSupportModesAsync 1"},
      {"GetDefaultConfiguration",
       {{"config", "<analyticConfig type=\"trip\"/>"}},
       "OnGetDefaultConfigurationAsync trip"},
      {"GetProfileList",
       {{"profileList", "<profile id=\"3\" active=\"true\">door</profile>"}},
       "OnGetProfileListAsync 3"},
      {"ExecuteProfile", {}, "OnExecuteAsync"},
      {"StopProfile", {}, "OnStopProfileAsync"},
      {"InstallAlgorithms", {}, "OnInstallAlgorithmAsync"},
      {"RemoveAlgorithms", {}, "OnRemoveAlgorithmAsync"},
      {"AlgorithmControl", {}, "OnAlgorithmControlAsync"},
      {"GetSupportModes", {}, nullptr},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, c.action, nullptr);
    for (const auto& arg : c.reply) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
    agent->OnActionResponse(response);
    if (c.heard != nullptr) expected.emplace_back(c.heard);
  }
  EXPECT_EQ(sink->Lines(), expected);

  // A sink that answers only IControlAsync is taken, and its replies are
  // dropped: no callback through a view it does not have.
  Held<VideoSink> controlOnly(new VideoSink());
  controlOnly->answersSink = false;
  agent->SetControlAsync(controlOnly.ptr);
  for (const char* action : {"StopProfile", "GetProfile"}) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, action, nullptr);
    agent->OnActionResponse(response);
  }
  EXPECT_TRUE(controlOnly->Lines().empty());
}
