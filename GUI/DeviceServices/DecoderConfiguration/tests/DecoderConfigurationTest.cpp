// DecoderConfigurationTest.cpp: the decoder configuration service: the empty configuration it
// answers whatever was set, the configuration read in both forms and dropped, the acknowledged
// reset and identify, the refusals, the replies without an owning device and the entry's URN checks.
#include "ConsoleServiceBench.h"

#include "System/DecoderConfig.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace consoletest;  // NOLINT(google-build-using-namespace)

constexpr const char* kUrn = "urn:schemas-varno-com:service:DecoderConfiguration:1";
const std::string kId = "urn:varno-com:serviceId:DecoderConfiguration-1";

/// The XML form of `config` as the text of an argument: what lies inside its root element.
std::string InnerXml(DecoderConfig& config) {
  std::string whole;
  if (config.ToStr("decoderConfig", whole) == 0) return "";
  const std::string open = "<decoderConfig>";
  const std::string::size_type start = whole.find(open);
  const std::string::size_type end = whole.rfind("</decoderConfig>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return whole.substr(start + open.size(), end - start - open.size());
}

/// The configuration the reply carries, as its text form; empty when it carries none.
std::string Answered(zttest::ServiceRequest& reply) {
  auto* got = new DecoderConfig();
  got->SetLanguage("not read");
  std::string text;
  if (reply.request.GetResponseArgument("decoderConfig", got) != 0) text = InnerXml(*got);
  got->Release(-1);
  return text;
}

class DecoderConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(ConsoleBench::Load());
    service = ConsoleBench::LoadService(kUrn, kId);
    ASSERT_NE(service, nullptr);
    auto* fresh = new DecoderConfig();
    empty = InnerXml(*fresh);
    fresh->SetLanguage("fr");
    french = InnerXml(*fresh);
    fresh->Release(-1);
    ASSERT_NE(empty, "");
    ASSERT_NE(french, empty);
  }
  void TearDown() override {
    if (service != nullptr) service->Release(-1);
  }

  ZentorrService* service = nullptr;
  std::string empty;
  std::string french;
};

TEST_F(DecoderConfigurationTest, AnswersAnEmptyConfigurationWhateverWasSet) {
  auto get = Call(service, "GetConfiguration");
  EXPECT_EQ(get->ErrorCode(), 0);
  EXPECT_EQ(get->ResponseName(), "GetConfigurationResponse");
  EXPECT_EQ(get->ResponseNamespace(), kUrn);
  EXPECT_EQ(get->ResponseArgumentNames(), std::vector<std::string>{"decoderConfig"});
  EXPECT_EQ(Answered(*get), empty);

  auto set = Call(service, "SetConfiguration", {{"decoderConfig", french}});
  EXPECT_EQ(set->ErrorCode(), 0);
  EXPECT_EQ(Answered(*Call(service, "GetConfiguration")), empty);
  // The console's current board plays no part: the answer is the same for another monitor.
  CDataStore::Instance()->SetCurrentBoard(1);
  service->SetServiceID("urn:varno-com:serviceId:DecoderConfiguration-2");
  EXPECT_EQ(Answered(*Call(service, "GetConfiguration")), empty);
  // Nothing reaches the main window.
  EXPECT_TRUE(ConsoleBench::Recorder().Take().empty());
}

TEST_F(DecoderConfigurationTest, SetConfigurationReadsEitherFormAndRefusesWhatIsNoConfiguration) {
  const struct {
    const char* name;
    // The argument's text (escaped on the way, as a peer sends it); "elements": the configuration
    // as child elements.
    std::string text;
    bool accepted;
  } kCases[] = {
      {"escaped text", french, true},
      {"child elements", "elements", true},
      {"no configuration", "", false},
      {"not well-formed", "<language>fr</serial>", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto request = Request(service, "SetConfiguration");
    DecoderConfig* sent = nullptr;
    if (c.text == "elements") {
      sent = new DecoderConfig();
      sent->SetLanguage("fr");
      request->request.AddRequestArgument("decoderConfig", sent);
    } else if (!c.text.empty()) {
      request->request.AddRequestArgument("decoderConfig", c.text.c_str());
    }
    RunOn(service, *request);
    if (sent != nullptr) sent->Release(-1);
    if (c.accepted) {
      EXPECT_EQ(request->ErrorCode(), 0);
      EXPECT_EQ(request->ResponseName(), "SetConfigurationResponse");
      EXPECT_TRUE(request->ResponseArgumentNames().empty());
    } else {
      EXPECT_TRUE(Refused(*request));
    }
  }
}

TEST_F(DecoderConfigurationTest, ResetAndIdentifyGetTheRuntimesEmptyReplyAndOtherNamesAreRefused) {
  const struct {
    const char* action;
    bool known;
  } kCases[] = {
      {"ResetConfiguration", true}, {"Identify", true},           {"identify", false},
      {"GETCONFIGURATION", false},  {"SetConfigurations", false}, {"Reset", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    auto reply = Call(service, c.action);
    EXPECT_EQ(c.known ? LeftToRuntime(*reply) : Refused(*reply), true);
  }
  EXPECT_TRUE(ConsoleBench::Recorder().Take().empty());
}

TEST_F(DecoderConfigurationTest, AServiceIdWithoutItsMonitorNumberIsRefused) {
  for (const char* id : {"urn:varno-com:serviceId:DecoderConfiguration", "urn:varno-com:serviceId:Decoder-1",
                         "urn:varno-com:serviceId:DecoderConfiguration-x"}) {
    SCOPED_TRACE(id);
    service->SetServiceID(id);
    EXPECT_TRUE(Refused(*Call(service, "GetConfiguration")));
  }
}

TEST_F(DecoderConfigurationTest, WithoutAnOwningDeviceTheConfigurationActionsGetTheRuntimesEmptyReply) {
  using Entry = int (*)(ZentorrDevice*, const char*, ZentorrService**);
  void* library = dlopen("UpnpDecoderConfiguration.so", RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<Entry>(dlsym(library, "NewDecoderConfiguration"));
  ASSERT_NE(entry, nullptr);
  ZentorrService* orphan = nullptr;
  ASSERT_EQ(entry(nullptr, kUrn, &orphan), 1);
  orphan->SetServiceID(kId.c_str());
  EXPECT_TRUE(LeftToRuntime(*Call(orphan, "GetConfiguration")));
  EXPECT_TRUE(LeftToRuntime(*Call(orphan, "SetConfiguration", {{"decoderConfig", french}})));
  EXPECT_TRUE(Refused(*Call(orphan, "Configure")));
  orphan->Release(-1);
  // The entry's checks of the type URN.
  const struct {
    const char* urn;
    int result;
  } kUrns[] = {
      {"urn:schemas-varno-com:device:DecoderConfiguration:1", 1},
      {"urn:schemas-varno-com:service:DecoderConfiguration:2", -15},
      {"urn:schemas-other-com:service:DecoderConfiguration:1", -13},
      {"urn:schemas-varno-com:service:DecoderConfig:1", -14},
      {"DecoderConfiguration", -11},
  };
  for (const auto& u : kUrns) {
    SCOPED_TRACE(u.urn);
    ZentorrService* made = nullptr;
    EXPECT_EQ(entry(nullptr, u.urn, &made), u.result);
    EXPECT_EQ(made != nullptr, u.result == 1);
    if (made != nullptr) made->Release(-1);
  }
  dlclose(library);
}

}  // namespace
