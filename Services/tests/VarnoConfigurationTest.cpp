// VarnoConfigurationTest.cpp: the framework configuration service on a device running on loopback.
#include "DeviceServiceSupport.h"
#include "HostTestSupport.h"
#include "LoopbackWebServer.h"
#include "ServicesTestSupport.h"
#include "System/DeviceAgent.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/IVarnoConfigurationAgent.h"
#include "System/ServiceAgent.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using servicestest::Held;

namespace {

// Starts a real device on loopback from a description written into a temporary directory and sends
// it the actions of its configuration service. Queries are compared with the device's own objects;
// changes are followed through the live configuration, the stored files and the end of the run. A
// change that takes effect ends the run with code 10, so most tests finish with RunEnds and then
// Stop, and a test that expects no effect checks that the exit code is still 0. Cases that end the
// whole process, or must not touch the test's own, run inside EXPECT_EXIT.
constexpr const char* kType = "urn:schemas-varno-com:service:VarnoConfiguration:1";
constexpr const char* kId = "urn:varno-com:serviceId:VarnoConfiguration-1";
constexpr const char* kDeviceType = "urn:schemas-varno-com:device:VarnoHost:1";
constexpr const char* kUdn = "uuid:varno-host";
/// Why the cases that watch the description's writes need a network of
/// their own, whose loopback has no MAC: on the host's network the device's
/// start writes the host's MAC into its description, with a backup.
constexpr const char* kHostsMac =
    "no network of the case's own: the device's start writes the host's MAC into its description";

// The defaults give the fixture's own description. Replacing a single argument yields one that
// differs in just that point, which the SetDescription tests use for both good and bad files.
std::string DescriptionText(const std::string& udn = kUdn, const std::string& serviceType = kType,
                            const std::string& attributes = "") {
  return hosttest::Description(
      hosttest::Device(kDeviceType, udn, hosttest::Service(serviceType, kId), "", attributes));
}

// Turns a configuration into text for two uses: as the varnoConfig argument of a request, and to
// compare two configurations as a whole instead of setting by setting.
std::string ConfigText(VarnoConfig* config) {
  std::string text;
  config->ToStr("varnoConfig", text);
  return text;
}

// Joins the device's description, its launch and access to its configuration. The base class
// brings the host, the directory, the log and the calls.
class VarnoConfigurationTest : public servicestest::DeviceServiceTest {
 protected:
  // The same three names are written into the description below; if they differed, the calls would
  // not find the service.
  VarnoConfigurationTest() : DeviceServiceTest(kUdn, kType, kId) {}
  void SetUp() override {
    DeviceServiceTest::SetUp();
    // Written before Launch, which the tests call themselves, so that the device has a description
    // to start from and a test can still prepare files first.
    dir.Write("Public/Device.xml", DescriptionText());
  }

  /// The device's configuration, held by the case to its end: a reload
  /// ends the run, whose stop drops the device's reference.
  VarnoConfig* Config() {
    // A call adds one more holder rather than replacing the last, so pointers returned earlier
    // stay valid while the test runs.
    held.push_back(std::make_unique<Held<VarnoConfig>>(host.Device()->GetVarnoConfig()));
    return held.back()->ptr;
  }
  // Released when the fixture is destroyed, which is after the test body and its Stop.
  std::vector<std::unique_ptr<Held<VarnoConfig>>> held;
};

TEST_F(VarnoConfigurationTest, AnswersTheDevicesOwnFactsAndRefusesUnknownNames) {
  ASSERT_TRUE(Launch());
  EXPECT_EQ(Call("GetModelName")->Response("modelName"), "HostModel");
  EXPECT_EQ(Call("GetModelNumber")->Response("modelNumber"), "7");
  const std::string location = Call("GetLocation")->Response("location");
  EXPECT_EQ(location, host.Device()->GetLocation());
  EXPECT_NE(location.find("http://127.0.0.1:"), std::string::npos);

  ZentorrSecurity* security = host.Device()->GetSecurity();
  // The first check takes whatever the mark is at the start; setting it to 1 then shows that the
  // answer follows the device's state and is not a constant.
  EXPECT_EQ(Call("IsRegistered")->Response("isRegistered"), std::to_string(security->IsRegistered()));
  security->SetRegistered(1);
  EXPECT_EQ(Call("IsRegistered")->Response("isRegistered"), "1");

  // The public half and nothing else.
  Held<ExportedPublicKey> own(new ExportedPublicKey());
  Held<ExportedPrivateKey> secret(new ExportedPrivateKey());
  // Both halves are fetched from the device, the private one only to compare against the answer.
  ASSERT_EQ(security->GetLocalKeyPair(secret.ptr, own.ptr), 1);
  auto key = Call("GetPublicKey");
  Held<ExportedPublicKey> answered(new ExportedPublicKey());
  ASSERT_EQ(key->request.GetResponseArgument("publicKey", answered.ptr), 1);
  std::string ownText, answeredText, secretText;
  own->ToStr("key", ownText);
  answered->ToStr("key", answeredText);
  secret->ToStr("key", secretText);
  EXPECT_EQ(answeredText, ownText);
  // A single argument in the reply rules out that the private half travels beside the public one.
  EXPECT_EQ(key->ResponseArgumentNames(), std::vector<std::string>{"publicKey"});
  EXPECT_NE(answeredText, secretText);

  // The runtime's empty reply; nothing changes.
  const std::string before = ConfigText(Config());
  // None of the three is given a model name here. They still reply without an error, so a caller
  // cannot tell from the reply whether anything was done.
  for (const char* action : {"ResetConfiguration", "DeleteSecurity", "ResetSecurity"}) {
    SCOPED_TRACE(action);
    auto reply = Call(action);
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->ResponseName(), std::string(action) + "Response");
    EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  }
  // The mark was set to 1 above, so a reset that took effect would show as 0.
  EXPECT_EQ(security->IsRegistered(), 1) << "ResetSecurity without a model name does nothing";
  EXPECT_EQ(ConfigText(Config()), before);

  // A different case, a name the service does not have and a trailing space are all refused, so
  // the name has to match exactly.
  for (const char* action : {"getModelName", "Reboot", "GetConfiguration "}) {
    auto reply = Call(action);
    EXPECT_EQ(reply->ErrorCode(), 401) << action;
    EXPECT_EQ(reply->ErrorText(), "Invalid Action") << action;
  }
  // Still 0, so none of the calls so far has asked for a restart.
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);

  // The framework configuration agent of a control point reads the same.
  ZentorrControlPoint* cp = host.Device()->GetControlPoint();
  Held<DeviceAgent> device(cp->GetDeviceAgent(kUdn, (ZentorrDevice::urlBase + "/Device.xml").c_str()));
  // Balances GetControlPoint. It is done before the assertion, so an early return from the test
  // cannot leave the reference behind.
  cp->Release(-1);
  ASSERT_NE(device.ptr, nullptr);
  Held<ServiceAgent> agent(device->GetServiceAgent(kType));
  ASSERT_NE(agent.ptr, nullptr);
  INTERFACE_ZT part = nullptr;
  // The configuration methods sit on their own interface, so it has to be asked for by its Guid
  // before the cast below; a negative result means it is not offered.
  ASSERT_GE(agent->QueryInterface(IVarnoConfigurationAgent::Guid(), &part), 0);
  Held<VarnoConfig> read(new VarnoConfig());
  static_cast<IVarnoConfigurationAgent*>(part)->GetConfigurationSync(read.ptr);
  // One side was read through the service into a new object and the other is the device's own, so
  // equal texts mean nothing was lost on the way.
  EXPECT_EQ(ConfigText(read.ptr), ConfigText(Config()));
}

TEST_F(VarnoConfigurationTest, RefusedArgumentsNameTheirFault) {
  ASSERT_TRUE(Launch());
  // Well-formed, but its port 0 ends the read half-way, after the reader
  // has reset what it reads into.
  Held<VarnoConfig> half(new VarnoConfig());
  // 5000 is a legal port that is easy to find in the text; the object is used to build the rest of
  // the XML correctly before the port is spoilt.
  half->AddSsdpPort(5000, 1);
  std::string halfText = ConfigText(half.ptr);
  const std::string::size_type port = halfText.find(">5000<");
  ASSERT_NE(port, std::string::npos) << halfText;
  // Six characters are the two brackets and the four digits of >5000<; together they become >0<,
  // which leaves the XML well-formed.
  halfText.replace(port, 6, ">0<");
  // This and the next setting mark the live configuration, so that a failed update that had reset
  // it would show in the comparison at the end.
  Config()->SetRenewInterval(1200);
  Config()->SetNtpAddress("10.9.9.9");
  // The partial update reads its argument too.
  Config()->SetAllowSystemUpdate(1);
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int code;
    unsigned msg;
    // The line separates faults that otherwise look alike. An unreadable configuration fails on
    // 145 without a model name and on 157 with the device's own, the partial and the full update.
    // For SetDescription the versions 0, -3 and abc stop at 205 like a missing one, while version
    // 1 gets past it and fails on the missing location at 215.
    unsigned line;
  } kCases[] = {
      // The version is checked before the location is looked at.
      {"SetDescription", {}, -15, 0x230075C9, 205},
      {"SetDescription", {{"actionVersion", "0"}}, -15, 0x230075C9, 205},
      {"SetDescription",
       {{"actionVersion", "-3"}, {"location", "http://127.0.0.1:9/d.xml"}},
       -15,
       0x230075C9,
       205},
      {"SetDescription",
       {{"actionVersion", "abc"}, {"location", "http://127.0.0.1:9/d.xml"}},
       -15,
       0x230075C9,
       205},
      {"SetDescription", {{"actionVersion", "1"}}, -7, 0x23007530, 215},
      {"Restart", {}, -7, 0x23007530, 231},
      {"ResetSynced", {}, -7, 0x23007530, 275},
      {"SetConfiguration", {{"varnoConfig", "<unclosed"}}, -7, 0x23007530, 145},
      {"SetConfiguration", {{"modelName", "HostModel"}, {"varnoConfig", "<unclosed"}}, -7, 0x23007530, 157},
      {"SetConfiguration", {{"modelName", "HostModel"}, {"varnoConfig", halfText}}, -7, 0x23007530, 157},
  };
  // Taken after the settings above and before the first refused request, so only the requests
  // could cause a difference.
  const std::string before = ConfigText(Config());
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.arguments.size()));
    auto reply = Call(c.action, c.arguments);
    EXPECT_EQ(reply->ErrorCode(), 500);
    EXPECT_EQ(reply->FaultOfReply().code, c.code);
    // The request is sent a second time because the reply holds just the code, while the thrown
    // fault also has the message, file and line.
    const zttest::Fault fault = Throw(c.action, c.arguments);
    EXPECT_EQ(fault.code, c.code);
    EXPECT_EQ(fault.msg, c.msg);
    EXPECT_EQ(fault.throwFile, "VarnoConfiguration");
    EXPECT_EQ(fault.throwLine, c.line);
    // Only the version fault has this code; it names the action and a version text as its
    // parameters, which the other cases do not share.
    if (c.code == -15) {
      EXPECT_EQ(fault.params, (std::vector<std::string>{"SetDescription", "01.03"}));
    }
  }
  // A failed full update leaves the configuration whole.
  EXPECT_EQ(ConfigText(Config()), before);
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
}

TEST_F(VarnoConfigurationTest, SetConfigurationOutsideItsAddressChangesNothing) {
  ASSERT_TRUE(Launch());
  Held<VarnoConfig> given(new VarnoConfig());
  given->SetRenewInterval(900);
  // The partial update is tested elsewhere with this setting at 1. At 0, a request with an empty
  // model name must change nothing either.
  Config()->SetAllowSystemUpdate(0);
  const std::string before = ConfigText(Config());
  // A longer name and one in lower case stand for near misses: the model has to match exactly. An
  // empty name does not count as the device's own here, although Restart and ResetSecurity accept
  // it.
  for (const char* model : {"", "OtherModel", "HostModel2", "hostmodel"}) {
    auto reply = Call("SetConfiguration", {{"modelName", model}, {"varnoConfig", ConfigText(given.ptr)}});
    // A request meant for another model is no error: it gets the normal reply and is ignored.
    EXPECT_EQ(reply->ErrorCode(), 0) << model;
    EXPECT_EQ(reply->ResponseName(), "SetConfigurationResponse");
  }
  EXPECT_EQ(ConfigText(Config()), before);
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
}

TEST_F(VarnoConfigurationTest, APartialUpdateTakesOnlyItsFourSettingsAndAsksForARestart) {
  ASSERT_TRUE(Launch());
  VarnoConfig* config = Config();
  config->SetAllowSystemUpdate(1);
  // Set to 1 beforehand so that the update can be seen to clear it.
  config->SetDefault(1);
  const unsigned ttl = config->GetSsdpTTL();
  Held<VarnoConfig> given(new VarnoConfig());
  given->SetRenewInterval(900);
  given->SetStartupInterval(120, 0);
  given->SetNtpAddress("10.1.1.1");
  given->SetSmIpAddr("10.0.0.5:61000");
  // Three more than the live value, so the two differ whatever the default is and an unwanted copy
  // would be noticed.
  given->SetSsdpTTL(ttl + 3);
  given->SetAllowSystemUpdate(0);
  // Leaving out the model name is what selects the partial update; with the device's own name the
  // same text would replace everything.
  auto reply = Call("SetConfiguration", {{"varnoConfig", ConfigText(given.ptr)}});
  ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(config->GetRenewInterval(), 900u);
  EXPECT_EQ(config->GetStartupInterval(), 120u);
  EXPECT_EQ(config->GetNtpAddress(), "10.1.1.1");
  EXPECT_EQ(config->GetSmIpAddr(), "10.0.0.5:61000");
  EXPECT_EQ(config->GetSsdpTTL(), ttl) << "not one of the four";
  EXPECT_EQ(config->AllowSystemUpdate(), 1) << "not one of the four";
  EXPECT_EQ(config->IsDefault(), 0);
  // The new address must also be on disk, since the restarted device would otherwise come up with
  // the old settings.
  const std::string stored = hosttest::ReadFile(dir.Path("Private/Config.xml"));
  EXPECT_NE(stored.find("10.0.0.5"), std::string::npos) << stored;
  EXPECT_TRUE(RunEnds(10));
  // Stop returns the code the run ended with: 10, the same as after Restart.
  EXPECT_EQ(host.Stop(), 10);
}

TEST_F(VarnoConfigurationTest, AFullUpdateForTheOwnModelReplacesTheWholeConfiguration) {
  ASSERT_TRUE(Launch());
  VarnoConfig* config = Config();
  // Off on purpose: unlike the partial update, the one addressed by model name works without it.
  config->SetAllowSystemUpdate(0);
  Held<VarnoConfig> given(new VarnoConfig());
  // The partial update left this setting alone, so a change here shows that the whole
  // configuration was taken.
  given->SetSsdpTTL(config->GetSsdpTTL() + 3);
  given->SetNtpAddress("10.2.2.2");
  given->SetDefault(1);
  const unsigned ttl = given->GetSsdpTTL();
  auto reply = Call("SetConfiguration", {{"modelName", "HostModel"}, {"varnoConfig", ConfigText(given.ptr)}});
  ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(config->GetSsdpTTL(), ttl);
  EXPECT_EQ(config->GetNtpAddress(), "10.2.2.2");
  // The request carried 1, yet the result is 0: an updated configuration no longer counts as the
  // default, whatever the sender says.
  EXPECT_EQ(config->IsDefault(), 0);
  EXPECT_TRUE(RunEnds(10));
  EXPECT_EQ(host.Stop(), 10);
}

// Each reset that is addressed reloads the configuration, which ends the
// run: one reset per device.
TEST_F(VarnoConfigurationTest, ResetSyncedClearsTheSyncedMarkOnlyWhenAddressed) {
  ASSERT_TRUE(Launch());
  VarnoConfig* config = Config();
  config->SetSynced(1);
  // Addressed to another model, the action replies without an error but keeps the mark and the run
  // as they are.
  EXPECT_EQ(Call("ResetSynced", {{"modelName", "OtherModel"}})->ErrorCode(), 0);
  EXPECT_EQ(config->IsSynced(), 1);
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
  EXPECT_EQ(Call("ResetSynced", {{"modelName", "HostModel"}})->ErrorCode(), 0);
  // Read through the pointer held by the fixture, which stays valid although the reload is ending
  // the run.
  EXPECT_EQ(config->IsSynced(), 0);
  EXPECT_TRUE(RunEnds(10));
  EXPECT_EQ(host.Stop(), 10);
}

TEST_F(VarnoConfigurationTest, ResetSecurityClearsTheRegisteredMarkOnlyWhenAddressed) {
  ASSERT_TRUE(Launch());
  ZentorrSecurity* security = host.Device()->GetSecurity();
  security->SetRegistered(1);
  EXPECT_EQ(Call("ResetSecurity", {{"modelName", "OtherModel"}})->ErrorCode(), 0);
  EXPECT_EQ(security->IsRegistered(), 1);
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
  // An empty name counts as addressed here, whereas leaving the argument out, as in the first
  // test, does nothing.
  EXPECT_EQ(Call("ResetSecurity", {{"modelName", ""}})->ErrorCode(), 0);
  EXPECT_EQ(security->IsRegistered(), 0);
  // The reset also has to be written out, so the stored file must hold the security part before
  // the device comes up again.
  EXPECT_NE(hosttest::ReadFile(dir.Path("Private/Config.xml")).find("security"), std::string::npos);
  EXPECT_TRUE(RunEnds(10));
  EXPECT_EQ(host.Stop(), 10);
}

TEST_F(VarnoConfigurationTest, RestartEndsTheProcessWithTheRestartCodeAfterTheReply) {
  // The block runs in a child process, since the restart ends the process it happens in. The codes
  // 90 to 95 name the step that failed and cannot be mistaken for the expected 10. A restart for
  // another model must leave the exit code at 0 and the run going; an empty model name counts as
  // addressed. The reply is checked before the end of the run, which shows that the caller still
  // gets its answer.
  EXPECT_EXIT(
      {
        if (!Launch()) std::_Exit(90);
        if (Call("Restart", {{"modelName", "OtherModel"}})->ErrorCode() != 0) std::_Exit(91);
        if (ZentorrDevice::GetExitCode() != 0 || RunEnds(3)) std::_Exit(92);
        auto reply = Call("Restart", {{"modelName", ""}});
        if (reply->ErrorCode() != 0 || reply->ResponseName() != "RestartResponse") std::_Exit(93);
        if (ZentorrDevice::GetExitCode() != 10) std::_Exit(94);
        if (!RunEnds(6)) std::_Exit(95);
        std::_Exit(host.Stop());
      },
      ::testing::ExitedWithCode(10), "");
}

TEST_F(VarnoConfigurationTest, SetDescriptionReplacesTheDescriptionKeepsItsBackupAndRestarts) {
  if (!privateNetwork) GTEST_SKIP() << kHostsMac;
  servicestest::LoopbackWebServer web;
  if (!web.Ok()) GTEST_SKIP() << "python3 -m http.server did not start";
  const std::string old = hosttest::ReadFile(dir.Path("Public/Device.xml"));
  // The added attribute is only a mark to look for later; the device's UDN and type stay the same,
  // as a description must keep them to be accepted.
  const std::string renamed = DescriptionText(kUdn, kType, " xml:lang=\"en\"");
  web.Put("new.xml", renamed);
  // The device runs in a child process, but it works on the same directory, so the parent can read
  // the files it leaves and then start a device of its own from them.
  EXPECT_EXIT(
      {
        if (!Launch()) std::_Exit(90);
        auto reply = Call("SetDescription", {{"actionVersion", "1"}, {"location", web.Url("new.xml")}});
        if (reply->ErrorCode() != 0) std::_Exit(91);
        if (!RunEnds(15)) std::_Exit(95);
        std::_Exit(host.Stop());
      },
      ::testing::ExitedWithCode(10), "");
  const std::string now = hosttest::ReadFile(dir.Path("Public/Device.xml"));
  EXPECT_NE(now.find("xml:lang"), std::string::npos) << now;
  // The backup must equal the text read before the launch, not just exist.
  EXPECT_EQ(hosttest::ReadFile(dir.Path("Public/Device.xml.bak")), old);
  // The restarted device runs from the new description.
  ASSERT_TRUE(Launch());
  EXPECT_EQ(host.Device()->GetDeviceUDN(), kUdn);
  EXPECT_EQ(Call("GetModelName")->Response("modelName"), "HostModel");
}

TEST_F(VarnoConfigurationTest, ADescriptionThatWouldChangeTheDeviceIsNeverWritten) {
  if (!privateNetwork) GTEST_SKIP() << kHostsMac;
  servicestest::LoopbackWebServer web;
  if (!web.Ok()) GTEST_SKIP() << "python3 -m http.server did not start";
  // Each of the files spoils one thing: here the UDN, then the device type, then the service type.
  web.Put("udn.xml", DescriptionText("uuid:someone-else"));
  web.Put("type.xml", hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:Other:1", kUdn,
                                                             hosttest::Service(kType, kId))));
  // The slash is written as %2F here and plainly in the next file, so both spellings of a path
  // inside a service type are covered.
  web.Put("path.xml", DescriptionText(kUdn, "urn:schemas-varno-com:service:..%2Fx.so:1"));
  web.Put("slash.xml", DescriptionText(kUdn, "urn:schemas-varno-com:service:lib/x:1"));
  // The elements are left open, so this one already fails as XML.
  web.Put("broken.xml", "<root><device>");
  ASSERT_TRUE(Launch());
  const std::string old = hosttest::ReadFile(dir.Path("Public/Device.xml"));
  // Set so that the check at the end can show that a refused description leaves it alone.
  Config()->SetSynced(1);
  // The last name was not put on the server, which makes the download itself fail.
  for (const char* file : {"udn.xml", "type.xml", "path.xml", "slash.xml", "broken.xml", "missing.xml"}) {
    SCOPED_TRACE(file);
    // Counted before the call, because the failure may be logged before the reply has been looked
    // at.
    const size_t lines = log.Lines().size();
    auto reply = Call("SetDescription", {{"actionVersion", "2"}, {"location", web.Url(file)}});
    // The reply reports no error even for a bad file, since fetching and checking happen on
    // another thread; the log is where the failure shows.
    ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    // Waiting here makes the files take turns, so a new line in the log belongs to the current
    // one.
    EXPECT_TRUE(servicestest::WaitUntil([&] { return log.Lines().size() > lines; }, 10))
        << "the failure is logged";
  }
  // Every thread is over once its failure is logged; a last good one shows
  // the order: nothing written before it.
  EXPECT_EQ(hosttest::ReadFile(dir.Path("Public/Device.xml")), old);
  EXPECT_TRUE(hosttest::ReadFile(dir.Path("Public/Device.xml.bak")).empty());
  EXPECT_EQ(Config()->IsSynced(), 1);
  // No restart was asked for by any of the six, so the device goes on with the description it has.
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
}

}  // namespace
