// ConfigTest.cpp: the "Varno" configuration, its defaults and normalisation, and the time and NTP handlers.
#include "HostAgents.h"
#include "HostTestSupport.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <sys/stat.h>

#include <ctime>
#include <string>

using namespace hosttest;

namespace {

// Loads the device's configuration from files the tests write and checks the resulting values, the
// file that is written back and what listeners are told. The configuration object is a static
// member of ZentorrDevice that SetUp does not fill, so a test that needs it calls
// InitializeVarnoConfig first. To imitate another process start, a test releases that object,
// clears the pointer and initialises again. Values are compared through getters, through the text
// of Private/Config.xml and through the journal that listeners write to.
int ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

/// A "Varno" section with the given inner elements.
std::string Section(const std::string& name, const std::string& inner) {
  // The name goes only into the attribute; the inner element stays Varno even for a section named
  // after a model. Both texts are inserted without escaping, so they must already be valid XML.
  return "<configuration section=\"" + name + "\"><Varno>" + inner + "</Varno></configuration>";
}

std::string Configurations(const std::string& sections) {
  return "<?xml version=\"1.0\"?>\n<configurations>" + sections + "</configurations>\n";
}

/// A created root device "uuid:config-root" of model "HostModel"; the
/// configuration is made by the test.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string path =
        dir.Write("Public/Device.xml", Description(Device(kRootType, "uuid:config-root", "")));
    root = new ZentorrDevice();
    root->Create(path.c_str(), nullptr);
  }
  // SetUp can end before the device is made, hence the null check.
  void TearDown() override {
    if (root != nullptr) root->Release(-1);
  }
  // Returns the shared pointer without adding a reference. Callers fetch it anew each time,
  // because a pointer kept from before a reload would refer to a released object.
  VarnoConfig* Config() { return ZentorrDevice::configPtr; }

  HostDir dir;
  zttest::LogCapture log;
  Journal journal;
  ZentorrDevice* root = nullptr;
};

}  // namespace

TEST_F(ConfigTest, FirstStartWritesTheBuiltInValuesThenTheModelDefaults) {
  // No configuration file exists yet, so this creates the directory and a file with the built-in
  // values and the default flag set.
  root->InitializeVarnoConfig();
  std::string text = ReadFile(dir.Path("Private/Config.xml"));
  EXPECT_NE(text.find("<configurations>"), std::string::npos) << text;
  EXPECT_NE(text.find("section=\"Varno\""), std::string::npos) << text;
  EXPECT_NE(text.find("<isDefault>1</isDefault>"), std::string::npos) << text;
  EXPECT_EQ(ModeOf(dir.Path("Private")), 0700);

  // A second process start of the model with defaults of its own.
  dir.Write("Private/DefConfig.xml",
            Configurations(Section("Other", "<renewInterval latency=\"90\">900</renewInterval>") +
                           Section("HostModel",
                                   "<renewInterval latency=\"70\">1200</renewInterval>"
                                   "<ntpAddress>ntp.example</ntpAddress>")));
  // The stored file still carries the default flag from the first start, and only the object in
  // memory is dropped.
  ZentorrDevice::configPtr->Release(-1);
  ZentorrDevice::configPtr = nullptr;
  // The names have to be known before the configuration is loaded, because values are published
  // only for registered variables.
  root->RegisterSystemVariable("SYS_CFG_UPnPRenewal");
  root->RegisterSystemVariable("SYS_CFG_NtpAddr");
  root->InitializeVarnoConfig();
  // The section named after the model wins with 1200 and 70; the values 900 and 90 of the section
  // Other are ignored.
  EXPECT_EQ(Config()->GetRenewInterval(), 1200u);
  EXPECT_EQ(Config()->GetRenewLatency(), 70u);
  EXPECT_EQ(Config()->IsDefault(), 1) << "a defaults section without the flag keeps it set";
  text = ReadFile(dir.Path("Private/Config.xml"));
  EXPECT_NE(text.find(">1200<"), std::string::npos) << text;
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("SYS_CFG_UPnPRenewal"), "1200");
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("SYS_CFG_NtpAddr"), "ntp.example");
  EXPECT_EQ(ZentorrDevice::ntpAddress, "ntp.example");
}

TEST_F(ConfigTest, NormalisingWritesOnlyAValueThatReadsBackDifferent) {
  struct Case {
    const char* stored;
    unsigned int interval;
    unsigned int latency;
    unsigned int watchdog;
    bool written;
  };
  // What a case does not store reads as 1800, 60 and 600. An interval of 120 is raised to 300 and
  // a watchdog of 5 to 10, and both are written back. A watchdog of 0 stays 0 instead of being
  // raised to 10, so the file is left alone.
  const Case cases[] = {
      {"<renewInterval latency=\"200\">120</renewInterval>", 300, 200, 600, true},
      // The interval's setter resets the latency, but each value is only
      // compared with its own reading.
      {"<renewInterval latency=\"400\">300</renewInterval>", 300, 60, 600, false},
      {"<shutdownWatchdogTimeout>5</shutdownWatchdogTimeout>", 1800, 60, 10, true},
      {"<shutdownWatchdogTimeout>0</shutdownWatchdogTimeout>", 1800, 60, 0, false},
  };
  for (const Case& c : cases) {
    dir.Write("Private/Config.xml",
              Configurations(Section("Varno", std::string(c.stored) + "<isDefault>0</isDefault>")));
    // Drops the previous case's object, so that the values compared below come from the file just
    // written.
    if (ZentorrDevice::configPtr != nullptr) ZentorrDevice::configPtr->Release(-1);
    ZentorrDevice::configPtr = nullptr;
    root->InitializeVarnoConfig();
    EXPECT_EQ(Config()->GetRenewInterval(), c.interval) << c.stored;
    EXPECT_EQ(Config()->GetRenewLatency(), c.latency) << c.stored;
    EXPECT_EQ(Config()->GetShutdownWatchdogTimeout(), c.watchdog) << c.stored;
    const std::string text = ReadFile(dir.Path("Private/Config.xml"));
    // No case stores a threadPool element, so finding one means that the complete configuration
    // has been written over the fragment.
    EXPECT_EQ(
        text.find("<renewInterval") != std::string::npos && text.find("<threadPool") != std::string::npos,
        c.written)
        << c.stored << "\n"
        << text;
  }
}

TEST_F(ConfigTest, ASecuritySectionKeepsTheFileOwnerOnly) {
  dir.Write("Private/Config.xml",
            Configurations(Section("Varno", "<isDefault>0</isDefault>") +
                           "<configuration section=\"security\"><security/></configuration>"));
  root->InitializeVarnoConfig();
  root->WriteVarnoConfig(Config());
  // The second write replaces a file that the device itself has written, so the mode checks below
  // cover both that file and its backup.
  root->WriteVarnoConfig(Config());
  // Writing the Varno section must carry the other sections of the same file along.
  EXPECT_NE(ReadFile(dir.Path("Private/Config.xml")).find("section=\"security\""), std::string::npos);
  EXPECT_EQ(ModeOf(dir.Path("Private/Config.xml")), 0600);
  EXPECT_EQ(ModeOf(dir.Path("Private/Config.xml.bak")), 0600);
  EXPECT_EQ(ModeOf(dir.Path("Private/Config.xml.wip")), -1) << "the work file does not stay";
}

TEST_F(ConfigTest, DstOffsetInForce) {
  // The cases lie 1000 seconds to either side of this moment, so a slow test run does not tip them
  // over.
  const int now = static_cast<int>(time(nullptr));
  struct Case {
    int change;
    int expected;
  };
  // A positive time is when daylight saving begins, a negative one when it ends. A start 1000
  // seconds ahead gives 0 and one in the past gives 60; an end still ahead gives 60 and a past end
  // gives 0. The last value is the smallest int, which has no positive counterpart, so it cannot
  // simply be negated.
  const Case cases[] = {{now + 1000, 0},     {now - 1000, 60},   {0, 60},
                        {-(now + 1000), 60}, {-(now - 1000), 0}, {-2147483647 - 1, 60}};
  for (const Case& c : cases) EXPECT_EQ(ZentorrDevice::CheckDstOffset(c.change, 60), c.expected) << c.change;
}

TEST_F(ConfigTest, TimeZoneValueTellsAgentsAndArmsTheTimer) {
  root->InitializeVarnoConfig();
  // The timer is defined with a callback that does nothing, so that its fire time can be read
  // without anything happening when it expires.
  ZentorrDevice::eventTimer.EtDefine(
      3, [](unsigned int, void*) {}, 0, 3, root);
  RecordingStatus status(journal, "status");
  root->AddStatusAgent(&status);
  const long future = static_cast<long>(time(nullptr)) + 5000;
  // The fields are change time, daylight offset and zone offset. The change is still 5000 seconds
  // away, so listeners hear -300 with 0 in force.
  const std::string value = std::to_string(future) + ",60,-300";
  root->TimeZoneUpdate(value.c_str());
  EXPECT_EQ(journal, (Journal{"status tz -300,0"}));
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(3), future);
  EXPECT_NE(ReadFile(dir.Path("Private/Config.xml")).find(std::to_string(future)), std::string::npos);

  journal.clear();
  root->TimeZoneUpdate(value.c_str());
  EXPECT_TRUE(journal.empty()) << "the same text does nothing";
  // Another text with the same pair in force: stored, nobody told.
  const std::string later = std::to_string(future + 10) + ",60,-300";
  root->TimeZoneUpdate(later.c_str());
  EXPECT_TRUE(journal.empty());
  // The pair in force is still -300,0, which is why nobody was told, but the new change time has
  // to be kept for later.
  EXPECT_EQ(Config()->GetDstChangeTime(), static_cast<int>(future + 10));

  // Daylight saving that ends in the future is in force now; a partial text
  // keeps the fields it does not name.
  const std::string ending = std::to_string(-future);
  // Only the first field is given, so 60 and -300 remain from before. The negative time is an end
  // that lies ahead, which puts 60 in force, and the timer is armed with its absolute value.
  root->TimeZoneUpdate(ending.c_str());
  EXPECT_EQ(journal, (Journal{"status tz -300,60"}));
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(3), future);
  root->RemoveStatusAgent(&status);
}

TEST_F(ConfigTest, NtpServerIsStoredToldAndNeverTakenWhenItIsNoHostName) {
  root->InitializeVarnoConfig();
  RecordingStatus status(journal, "status");
  root->AddStatusAgent(&status);
  RecordingAgent* time = new RecordingAgent(journal, "time");
  time->runStatus = false;
  time->timeServer = true;
  ASSERT_EQ(root->RegisterInterface(ITimeServer::Guid(), time), 1);

  // Shell characters, a leading dash, a space and a leading dot are each refused without an
  // exception, and the stored address stays empty.
  for (const char* bad : {"ntp.example; reboot", "$(id)", "-oProxy", "a b", ".ntp.example"}) {
    root->NtpServerUpdate(bad);
    EXPECT_EQ(Config()->GetNtpAddress(), "") << bad;
  }
  EXPECT_TRUE(journal.empty());
  root->NtpServerUpdate("10.0.0.5");
  // Status listeners come before time server agents, and both are told although no HAL manager is
  // there to apply the address.
  EXPECT_EQ(journal, (Journal{"status ntp 10.0.0.5", "time ntp 10.0.0.5"}));
  EXPECT_TRUE(log.Has(4, "No HAL Manager available to set the NTP address to be used on the system."));
  EXPECT_NE(ReadFile(dir.Path("Private/Config.xml")).find("10.0.0.5"), std::string::npos);
  journal.clear();
  root->NtpServerUpdate("10.0.0.5");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(zttest::FaultFrom([&] { root->NtpServerUpdate(nullptr); }).code, -9);
  // A host name has 253 characters at most.
  const std::string longest = std::string(249, 'a') + ".net";
  root->NtpServerUpdate((longest + "x").c_str());
  EXPECT_EQ(Config()->GetNtpAddress(), "10.0.0.5");
  root->NtpServerUpdate(longest.c_str());
  EXPECT_EQ(Config()->GetNtpAddress(), longest);
  root->RemoveStatusAgent(&status);
  time->Release(-1);
}

TEST_F(ConfigTest, ReloadShutsDownUnlessAnAgentTakesItOver) {
  root->InitializeVarnoConfig();
  RecordingAgent* agent = new RecordingAgent(journal, "agent");
  agent->shutdown = true;
  // An answer of 0 means that the agent takes care of the reload itself, so no shutdown is
  // requested and the exit code stays 0.
  agent->answer = 0;
  ASSERT_EQ(root->RegisterInterface(5040, agent), 1);
  root->ReloadConfiguration();
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
  EXPECT_EQ(journal, (Journal{"agent reload"}));
  ASSERT_EQ(root->UnregisterInterface(5040, agent), 1);
  // With the agent withdrawn nobody takes the reload over, and the device shuts down with exit
  // code 10.
  root->ReloadConfiguration();
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 10);
  agent->Release(-1);
}

TEST_F(ConfigTest, SetVarnoConfigTakesOverAReferenceAndWrites) {
  root->InitializeVarnoConfig();
  VarnoConfig* config = root->GetVarnoConfig();
  ASSERT_NE(config, nullptr);
  // AddRef returns the count after adding, so subtracting 1 gives the count before the probe, and
  // the release below undoes it. With a count of 2, AddRef gives 3 and `before` becomes 2.
  const int before = config->AddRef(1) - 1;
  config->Release(-1);
  // The object is changed in place and is the one the device already uses, so SetVarnoConfig has
  // nothing to swap and its effect shows only in the file.
  config->SetRenewInterval(900);
  config->SetDefault(0);
  root->SetVarnoConfig(config);
  EXPECT_EQ(config->AddRef(1) - 1, before) << "the same object: only the write";
  config->Release(-1);
  // The first release undid the second probe; this one returns the reference that GetVarnoConfig
  // gave.
  config->Release(-1);
  EXPECT_NE(ReadFile(dir.Path("Private/Config.xml")).find(">900<"), std::string::npos);
  const zttest::Fault fault = zttest::FaultFrom([&] { root->SetVarnoConfig(nullptr); });
  EXPECT_EQ(fault.code, -7);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"configPtr", "ZentorrDevice::SetVarnoConfig"}));
}
