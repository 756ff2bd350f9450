// VideoAnalyticsTest.cpp: the video analytics service: its own number faults, lists and refusal.
#include "ServicesTestSupport.h"
#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/VideoAnalyticsSimulation.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::Simulation;
using devsim::VideoAnalyticsSimulation;

namespace {

class VideoAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(analytics);
  }
  ServiceDevice bench;
  std::shared_ptr<VideoAnalyticsSimulation> analytics = std::make_shared<VideoAnalyticsSimulation>();
};

std::string Config(const std::string& name) {
  Held<AlgorithmConfig> config(new AlgorithmConfig());
  config->SetProfileName(name);
  config->SetModeId("motion");
  return Simulation::XmlOf(config.ptr);
}

/// The argument form of a configuration: its element without the wrapper
/// the object writes around it.
std::string Argument(const std::string& config) {
  const std::string::size_type begin = config.find("<analyticConfig");
  const std::string end = "</analyticConfig>";
  const std::string::size_type last = config.rfind(end);
  if (begin == std::string::npos || last == std::string::npos) return config;
  return config.substr(begin, last + end.size() - begin);
}

typedef int (*NewAnalytics)(ZentorrDevice*, const char*, ZentorrService**);

}  // namespace

TEST_F(VideoAnalyticsTest, EntryTakesVersionTwoOnlyAndSaysSoEachTime) {
  const NewAnalytics entry = hosttest::Entry<NewAnalytics>("UpnpVideoAnalytics.so", "NewVideoAnalytics");
  const std::string line = std::string(56, '*') + "video analytics\n";
  ZentorrService* made = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(entry(bench.device, "urn:schemas-varno-com:service:VideoAnalytics:1", &made), -15);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(entry(bench.device, kAnalytics.type, &made), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line);
  ASSERT_NE(made, nullptr);
  made->Release(-1);
}

TEST_F(VideoAnalyticsTest, ProfilesGoInAndComeBackAndRunning) {
  const std::string config = Config("door");
  auto set = bench.Call(kAnalytics, "SetProfile", {{"id", "7"}, {"config", Argument(config)}});
  EXPECT_EQ(set->ErrorCode(), 0) << set->ErrorText();
  EXPECT_EQ(set->ResponseName(), "SetProfileResponse");
  EXPECT_EQ(set->ResponseNamespace(), kAnalytics.type);
  EXPECT_TRUE(analytics->CalledWith(2, {"7", config}));

  auto get = bench.Call(kAnalytics, "GetProfile", {{"id", "7"}});
  Held<AlgorithmConfig> back(new AlgorithmConfig());
  ASSERT_EQ(get->request.GetResponseArgument("config", back.ptr), 1);
  EXPECT_EQ(Simulation::XmlOf(back.ptr), config);

  // Nothing runs yet: the preset comes back, signed.
  EXPECT_EQ(bench.Call(kAnalytics, "GetActiveProfile")->Response("id"), "-1");
  EXPECT_EQ(bench.Call(kAnalytics, "ExecuteProfile", {{"id", "7"}})->ErrorCode(), 0);
  EXPECT_EQ(bench.Call(kAnalytics, "GetActiveProfile")->Response("id"), "7");
  EXPECT_EQ(bench.Call(kAnalytics, "StopProfile")->ResponseName(), "StopProfileResponse");
  EXPECT_EQ(bench.Call(kAnalytics, "DeleteProfile", {{"id", "7"}})->ErrorCode(), 0);
  EXPECT_TRUE(analytics->Get().profiles.empty());
  EXPECT_EQ(bench.Call(kAnalytics, "AlgorithmControl", {{"command", "-3"}})->ErrorCode(), 0);
  EXPECT_TRUE(analytics->CalledWith(12, {"-3"}));

  VideoAnalyticsSimulation::State state = analytics->Get();
  state.defaults["motion"] = Config("default");
  analytics->Set(state);
  auto defaults = bench.Call(kAnalytics, "GetDefaultConfiguration", {{"modeId", "motion"}});
  EXPECT_TRUE(analytics->CalledWith(8, {"motion"}));
  EXPECT_EQ(defaults->ResponseArgumentNames(), std::vector<std::string>{"config"});
  for (const char* action : {"GetSupportedModes", "GetProfileList"}) {
    SCOPED_TRACE(action);
    auto reply = bench.Call(kAnalytics, action);
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->ResponseArgumentNames().size(), 1u);
  }
}

TEST_F(VideoAnalyticsTest, AlgorithmListsAreReadAsTheyCome) {
  const std::string two = "<url>http://a/1.pkg</url><url>http://a/2.pkg</url>";
  EXPECT_EQ(bench.Call(kAnalytics, "InstallAlgorithms", {{"algorithmUrl", "<list>" + two + "</list>"}})
                ->ErrorCode(),
            0);
  EXPECT_TRUE(analytics->CalledWith(10, {"http://a/1.pkg", "http://a/2.pkg"}));
  // Without any "url" entry the list is the failure.
  const zttest::Fault none =
      bench.Throw(kAnalytics, "InstallAlgorithms", {{"algorithmUrl", "<list><uri>x</uri></list>"}});
  EXPECT_EQ(none.code, -7);
  EXPECT_EQ(none.params, (std::vector<std::string>{"algorithmUrl", "VideoAnalytics::InstallAlgorithms"}));
  EXPECT_EQ(none.throwLine, 177u);

  analytics->ClearCalls();
  auto removed = bench.Call(kAnalytics, "RemoveAlgorithms");
  EXPECT_EQ(removed->ErrorCode(), 0) << "a missing list hands an empty one on";
  Held<AlgorithmModes> empty(new AlgorithmModes());
  EXPECT_TRUE(analytics->CalledWith(11, {Simulation::XmlOf(empty.ptr)}));
}

TEST_F(VideoAnalyticsTest, ArgumentFaultsAreTheServicesOwnWithTheirLines) {
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    const char* named;
    unsigned line;
  } kCases[] = {
      {"SetProfile", {{"config", Argument(Config("x"))}}, "id", 71},
      {"SetProfile", {{"id", "-1"}, {"config", Config("x")}}, "id", 71},
      {"SetProfile", {{"id", "1"}}, "config", 77},
      {"GetProfile", {{"id", "x"}}, "id", 90},
      {"DeleteProfile", {}, "id", 105},
      {"GetDefaultConfiguration", {{"modeId", ""}}, "modeId", 127},
      {"GetDefaultConfiguration", {}, "modeId", 127},
      {"ExecuteProfile", {{"id", "4294967296"}}, "id", 150},
      {"InstallAlgorithms", {}, "algorithmUrl", 177},
      {"AlgorithmControl", {}, "command", 196},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.named);
    EXPECT_EQ(bench.Call(kAnalytics, c.action, c.arguments)->FaultOfReply().code, -7);
    const zttest::Fault fault = bench.Throw(kAnalytics, c.action, c.arguments);
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.named, std::string("VideoAnalytics::") + c.action}));
    EXPECT_EQ(fault.throwFile, "VideoAnalytics");
    EXPECT_EQ(fault.throwLine, c.line);
  }
  EXPECT_TRUE(analytics->Calls().empty());

  auto unknown = bench.Call(kAnalytics, "getProfile", {{"id", "1"}});
  EXPECT_EQ(unknown->ErrorCode(), 500);
  EXPECT_EQ(unknown->ErrorText(), "Invalid Action");
  bench.manager->Detach(IVideoAnalyticsManager::Guid());
  const zttest::Fault missing = bench.Throw(kAnalytics, "StopProfile");
  EXPECT_EQ(missing.params, (std::vector<std::string>{"IVideoAnalyticsManager", "managerPtr"}));
  EXPECT_EQ(missing.throwLine, 62u);
}
