// SmRegistryTest.cpp: registry records: reports, change numbers across restarts, lapse with its grace,
// attribute writes.
#include "System/SmDescription.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Tests the registry of reported device trees over a store in a temporary directory, then the
// reader that turns a UPnP description into the same kind of records. Time is passed in as plain
// seconds, so reports, renewals and lapse checks run without waiting. A test feeds this root with
// one embedded device into the registry, then reads back states, attributes and change numbers.
// Restarts are played by opening a second store and registry on the same directory, which can see
// only what has already been written there.
std::vector<sm::SmDeviceRecord> Tree(const std::string& root) {
  sm::SmDeviceRecord top;
  top.udn = root;
  top.attributes = {{"SYS_UpnpDevDescUrl", "http://127.0.0.1:1/d.xml"}, {"SYS_UpnpFriendlyName", "Camera"}};
  top.services = {{"urn:varno-com:serviceId:Key-1", "urn:schemas-varno-com:service:Key:1", "/control/Key-1",
                   "/event/Key-1"}};
  sm::SmDeviceRecord sub;
  sub.udn = root + "-sub";
  sub.parentUdn = root;
  return {top, sub};
}

// Member order matters: the store opens inside dir and the registry works on the store, so they
// are built in that order and destroyed in reverse, with the registry ending while its directory
// still exists.
struct RegistryFixture : ::testing::Test {
  zttest::TempDir dir{"smreg"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  sm::SmRegistry registry{store};
};

// Two equal reports and an attribute write each have to raise the number, so a reader that
// remembers the last number it saw can ask for what came later.
TEST_F(RegistryFixture, ChangeNumbersGrowStrictlyAndSurviveARestart) {
  EXPECT_EQ(registry.Sequence(), 0);
  const std::int64_t first = registry.Report(Tree("uuid:a"), 300, 1000);
  const std::int64_t second = registry.Report(Tree("uuid:a"), 300, 1001);
  EXPECT_GT(second, first);
  ASSERT_TRUE(registry.SetAttribute("0", "uuid:a", "friendlyName", "Door"));
  const std::int64_t third = registry.Sequence();
  EXPECT_GT(third, second);

  // The fixture's registry is still open here, so the number and the states must already be in the
  // store and not wait for the first registry to end.
  sm::SmRegistry again(std::make_shared<sm::SmStore>(dir.Path()));
  EXPECT_EQ(again.Sequence(), third);
  EXPECT_GT(again.Report(Tree("uuid:b"), 300, 1002), third);
  int state = 0;
  ASSERT_TRUE(again.StateOf("uuid:a-sub", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

// The local operator's row: written before the device is known (it waits offline, never listed as
// online) and kept when the device's own reports come; on a known device its state is left alone.
TEST_F(RegistryFixture, AnOperatorsAttributeWaitsForItsDeviceAndOutlivesItsReports) {
  registry.PutOperatorAttribute("uuid:a", "SYS_NvrAssoc", "uuid:nvr");
  int state = 0;
  ASSERT_TRUE(registry.StateOf("uuid:a", state));
  EXPECT_EQ(state, sm::SmRegistry::kOffline);
  registry.Report(Tree("uuid:a"), 300, 1000);
  // The reported tree carries no SYS_NvrAssoc, so a report may update the attributes it names but
  // must not clear the others.
  registry.Report(Tree("uuid:a"), 300, 1001);
  std::string value;
  ASSERT_TRUE(registry.Attribute("uuid:a", "SYS_NvrAssoc", value));
  EXPECT_EQ(value, "uuid:nvr");
  ASSERT_TRUE(registry.StateOf("uuid:a", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);

  // Overwriting an operator's value counts as a change and takes a new number, though the device
  // stays online.
  const std::int64_t before = registry.Sequence();
  registry.PutOperatorAttribute("uuid:a", "SYS_NvrAssoc", "uuid:other");
  EXPECT_GT(registry.Sequence(), before);
  ASSERT_TRUE(registry.Attribute("uuid:a", "SYS_NvrAssoc", value));
  EXPECT_EQ(value, "uuid:other");
  ASSERT_TRUE(registry.StateOf("uuid:a", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

// The installation's stored configuration is a default: written where nothing is stored, and never
// over what an operator (or an earlier start) stored.
TEST_F(RegistryFixture, ADefaultConfigurationKeyIsWrittenOnlyWhereNoneIsStored) {
  std::string value;
  EXPECT_FALSE(registry.SysConfig("SYS_CFG_PTZLockTime", value));
  EXPECT_TRUE(registry.PutDefaultSysConfig("SYS_CFG_PTZLockTime", "45"));
  ASSERT_TRUE(registry.SysConfig("SYS_CFG_PTZLockTime", value));
  EXPECT_EQ(value, "45");
  // The result tells whether the default was written: false here, and the stored 45 stays.
  EXPECT_FALSE(registry.PutDefaultSysConfig("SYS_CFG_PTZLockTime", "10"));
  ASSERT_TRUE(registry.SysConfig("SYS_CFG_PTZLockTime", value));
  EXPECT_EQ(value, "45");
  // A stored empty value is a value too.
  EXPECT_TRUE(registry.PutDefaultSysConfig("SYS_CFG_SmtpAddr", ""));
  EXPECT_FALSE(registry.PutDefaultSysConfig("SYS_CFG_SmtpAddr", "127.0.0.1"));
  ASSERT_TRUE(registry.SysConfig("SYS_CFG_SmtpAddr", value));
  EXPECT_EQ(value, "");
}

// A tree is held for its lapse, raised to at least 300 seconds, plus 60 seconds of grace, and goes
// offline one second after that. Reported at 10000 with a lapse of 600, it is still online at
// 10660 and offline at 10661. With a lapse of 100 the limits are 10360 and 10361.
TEST_F(RegistryFixture, ATreeGoesOfflineOnlyAfterItsLapseAndAMinute) {
  const struct {
    int lapse;
    std::int64_t late;  // seconds after the report at which it goes offline
  } kCases[] = {{600, 600 + 60 + 1}, {100, 300 + 60 + 1}};  // below the minimum, 300 s hold
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lapse);
    // Each case has its own root. The first tree is reported again at 20000 and so is not due at
    // the second case's times, which keeps the count returned by Lapse at 2.
    const std::string root = "uuid:lapse-" + std::to_string(c.lapse);
    registry.Report(Tree(root), c.lapse, 10000);
    EXPECT_EQ(registry.Lapse(10000 + c.late - 1), 0);
    int state = 0;
    ASSERT_TRUE(registry.StateOf(root + "-sub", state));
    EXPECT_EQ(state, sm::SmRegistry::kOnline);
    const std::int64_t before = registry.Sequence();
    EXPECT_EQ(registry.Lapse(10000 + c.late), 2);  // the root and its embedded device
    ASSERT_TRUE(registry.StateOf(root + "-sub", state));
    EXPECT_EQ(state, sm::SmRegistry::kOffline);
    EXPECT_GT(registry.Sequence(), before);
    // Back with its next report.
    registry.Report(Tree(root), c.lapse, 20000);
    ASSERT_TRUE(registry.StateOf(root, state));
    EXPECT_EQ(state, sm::SmRegistry::kOnline);
  }
}

// A renewal of an online tree is kept in memory first and takes no change number; the next Lapse
// call writes it to the store. A second registry on the same directory then has to count from the
// renewal, not from the report.
TEST_F(RegistryFixture, ARenewalOfAnOnlineTreeIsOnFileAfterTheNextLapseCheck) {
  registry.Report(Tree("uuid:a"), 300, 1000);
  ASSERT_TRUE(registry.Renew("uuid:a", 300, 2000));
  const std::int64_t seq = registry.Sequence();
  // Counted from the report alone, the tree would have been due after 1000 + 300 + 60 = 1360, so
  // the 0 at 2000 also shows that Lapse takes the kept renewal into account.
  EXPECT_EQ(registry.Lapse(2000), 0);
  EXPECT_EQ(registry.Sequence(), seq) << "a renewal of an online tree is no change";
  // What a crash would leave: another program over the same file, this one never ending.
  sm::SmRegistry after(std::make_shared<sm::SmStore>(dir.Path()));
  EXPECT_EQ(after.Lapse(2000 + 300 + 60), 0);
  EXPECT_EQ(after.Lapse(2000 + 300 + 60 + 1), 2);
}

// No Lapse call runs on the first registry, so its renewal can reach the store only when that
// registry is destroyed at the end of the block. The second one then holds the tree until 3360 and
// drops it at 3361.
TEST_F(RegistryFixture, ARenewalOfAnOnlineTreeIsOnFileWhenTheRegistryEnds) {
  {
    sm::SmRegistry first(std::make_shared<sm::SmStore>(dir.Path()));
    first.Report(Tree("uuid:a"), 300, 1000);
    ASSERT_TRUE(first.Renew("uuid:a", 300, 3000));
    EXPECT_FALSE(first.Renew("uuid:a-sub", 300, 3000)) << "only a root renews";
  }
  sm::SmRegistry again(std::make_shared<sm::SmStore>(dir.Path()));
  EXPECT_EQ(again.Lapse(3000 + 300 + 60), 0);
  EXPECT_EQ(again.Lapse(3000 + 300 + 60 + 1), 2);
}

// The later of report and kept renewal decides both the start time and the lapse, and a tie goes
// to the report. Reported at 3000, the tree is held until 3000 + 600 + 60 = 3660. Reported at
// 2999, the renewal stands and it is held until 3000 + 300 + 60 = 3360.
TEST_F(RegistryFixture, AReportAtOrAfterAKeptRenewalTakesItsPlace) {
  // The renewal is kept at 3000 with a lapse of 300; then a report with a lapse of 600.
  const struct {
    std::int64_t reportedAt;
    std::int64_t lastReport;
    int lapse;
  } cases[] = {
      {3000, 3000, 600},
      {2999, 3000, 300},
  };
  for (const auto& c : cases) {
    const std::string root = "uuid:r" + std::to_string(c.reportedAt);
    registry.Report(Tree(root), 300, 1000);
    ASSERT_TRUE(registry.Renew(root, 300, 3000));
    registry.Report(Tree(root), 600, c.reportedAt);
    const std::int64_t due = c.lastReport + c.lapse + sm::SmRegistry::kGraceSeconds;
    EXPECT_EQ(registry.Lapse(due), 0) << c.reportedAt;
    EXPECT_EQ(registry.Lapse(due + 1), 2) << c.reportedAt;
  }
}

// A report describes its whole tree: an embedded device missing from it goes offline at once,
// without waiting for a lapse. Only devices of the same root are compared.
TEST_F(RegistryFixture, AnEmbeddedDeviceTheNextReportNoLongerDescribesGoesOffline) {
  registry.Report(Tree("uuid:a"), 300, 1000);
  registry.Report(Tree("uuid:other"), 300, 1000);
  std::vector<sm::SmDeviceRecord> smaller = Tree("uuid:a");
  smaller.pop_back();
  const std::int64_t before = registry.Sequence();
  const std::int64_t seq = registry.Report(smaller, 300, 1001);
  int state = 0;
  ASSERT_TRUE(registry.StateOf("uuid:a-sub", state));
  EXPECT_EQ(state, sm::SmRegistry::kOffline);
  ASSERT_TRUE(registry.StateOf("uuid:a", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
  ASSERT_TRUE(registry.StateOf("uuid:other-sub", state)) << "another tree is left alone";
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
  // One report yields two changes here, the root it describes and the embedded device it dropped.
  const auto changes = registry.ChangesAfter(before);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].udn, "uuid:a-sub");
  EXPECT_EQ(changes[1].state, sm::SmRegistry::kOffline);
  EXPECT_EQ(changes[1].seq, seq) << "under the report's own number";
  // The same report again: a device already offline is no change.
  registry.Report(smaller, 300, 1002);
  const auto again = registry.ChangesAfter(seq);
  // The root takes a new number with each report even when its content is the same, while the
  // dropped device keeps its old one and is not listed again.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].udn, "uuid:a");
  // Described again, it is back.
  registry.Report(Tree("uuid:a"), 300, 1003);
  ASSERT_TRUE(registry.StateOf("uuid:a-sub", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

TEST_F(RegistryFixture, OnlyTheSystemUserWritesAttributesOfKnownDevices) {
  registry.Report(Tree("uuid:a"), 300, 1000);
  std::string value;
  ASSERT_TRUE(registry.Attribute("uuid:a", "SYS_UpnpFriendlyName", value));
  EXPECT_EQ(value, "Camera");
  // A refused write must not use up a change number, or readers would be told of a change that
  // never happened.
  const std::int64_t before = registry.Sequence();
  for (const char* user : {"", "1", "admin"}) {
    SCOPED_TRACE(user);
    EXPECT_FALSE(registry.SetAttribute(user, "uuid:a", "friendlyName", "Door"));
  }
  // User 0 passes the right check, but the device must also be known; this write does not create a
  // row for it.
  EXPECT_FALSE(registry.SetAttribute("0", "uuid:nobody", "friendlyName", "Door"));
  EXPECT_EQ(registry.Sequence(), before);
  EXPECT_FALSE(registry.Attribute("uuid:a", "friendlyName", value));
  // The quote and the SQL text must be stored as plain data: the same string comes back, and
  // another attribute of the device can still be read afterwards.
  const std::string hostile = "x'; DELETE FROM attributes; --";
  ASSERT_TRUE(registry.SetAttribute("0", "uuid:a", "friendlyName", hostile));
  ASSERT_TRUE(registry.Attribute("uuid:a", "friendlyName", value));
  EXPECT_EQ(value, hostile);
  EXPECT_TRUE(registry.Attribute("uuid:a", "SYS_UpnpDevDescUrl", value));
}

// A write that names its right is let through for a login holding that right, and only for it; a
// write without one still takes an administrator.
TEST_F(RegistryFixture, AWriteNamingItsRightIsTakenFromALoginThatHoldsIt) {
  registry.Report(Tree("uuid:a"), 300, 1000);
  // The registry asks this callback about a user and the token named by the write. It grants a
  // single pair, so each refused case below differs from it in the user or the token.
  registry.SetRights(sm::SmRights([](const std::string& user, const std::string& token) {
    return user == "7" && token == "write-attributes";
  }));
  const struct {
    const char* user;
    const char* token;
    bool written;
  } kCases[] = {
      {"7", "write-attributes", true}, {"7", "", false},
      {"7", "other", false},           {"8", "write-attributes", false},
      {"", "write-attributes", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.token);
    // The value is made from the case's own user and token. The first case leaves "by
    // 7write-attributes" stored, and the later ones would otherwise take that for their own write.
    const std::string value = std::string("by ") + c.user + c.token;
    EXPECT_EQ(registry.SetAttribute(c.user, "uuid:a", "Note", value, c.token), c.written);
    std::string read;
    EXPECT_EQ(registry.Attribute("uuid:a", "Note", read) && read == value, c.written);
  }
}

}  // namespace

namespace {

// Builds a camera with one service and an embedded base device. The argument is placed in the
// device list beside that base, so it adds a further embedded device and not a second root.
std::string Description(const std::string& extraRoot) {
  return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
         "<deviceType>urn:schemas-varno-com:device:Camera:1</deviceType><friendlyName>Door</friendlyName>"
         "<manufacturer>Varno</manufacturer><modelName>C1</modelName><modelNumber>7</modelNumber>"
         "<serialNumber>S-1</serialNumber><UDN>uuid:cam</UDN><serviceList><service>"
         "<serviceType>urn:schemas-varno-com:service:LensControl:1</serviceType>"
         "<serviceId>urn:varno-com:serviceId:LensControl-1</serviceId><controlURL>/control/L</controlURL>"
         "<eventSubURL>/event/L</eventSubURL></service></serviceList><deviceList><device>"
         "<deviceType>urn:schemas-varno-com:device:Varno:1</deviceType><UDN>uuid:cam-base</UDN></device>" +
         extraRoot + "</deviceList></device></root>";
}

TEST(SmDescriptionTest, ReadsEveryDeviceWithItsAttributesAndServices) {
  std::vector<sm::SmDeviceRecord> tree;
  ASSERT_TRUE(sm::SmReadDescription(Description(""), "http://127.0.0.1:5/d.xml", tree));
  ASSERT_EQ(tree.size(), 2U);
  const sm::SmDeviceRecord& root = tree[0];
  EXPECT_EQ(root.udn, "uuid:cam");
  // The whole map is compared, so an extra key fails as well as a missing one. The description has
  // no model description and the root has no parent, yet both keys are expected with empty values.
  const std::map<std::string, std::string> expected = {
      {"SYS_UpnpDeviceType", "urn:schemas-varno-com:device:Camera:1"},
      {"SYS_UpnpFriendlyName", "Door"},
      {"SYS_UpnpManufacturer", "Varno"},
      {"SYS_UpnpModelName", "C1"},
      {"SYS_UpnpModelNumber", "7"},
      {"SYS_UpnpModelDesc", ""},
      {"SYS_UpnpSerialNumber", "S-1"},
      {"SYS_UpnpDevDescUrl", "http://127.0.0.1:5/d.xml"},
      {"SYS_UpnpParentDeviceUdn", ""},
      {"SYS_UpnpVarnoDeviceUdn", "uuid:cam-base"},
  };
  EXPECT_EQ(root.attributes, expected);
  ASSERT_EQ(root.services.size(), 1U);
  // The URLs stay as written in the description and are not joined with its address.
  EXPECT_EQ(root.services[0].controlUrl, "/control/L");
  EXPECT_EQ(root.services[0].eventUrl, "/event/L");
  EXPECT_EQ(tree[1].parentUdn, "uuid:cam");
  EXPECT_EQ(tree[1].attributes.at("SYS_UpnpParentDeviceUdn"), "uuid:cam");
  // Both records name uuid:cam-base, the embedded device of type Varno:1, even the record of that
  // device itself.
  EXPECT_EQ(tree[1].attributes.at("SYS_UpnpVarnoDeviceUdn"), "uuid:cam-base");
}

// A description is taken whole or not at all. In the last case the root and its first embedded
// device are readable, but one later device without a UDN must still leave the output empty.
TEST(SmDescriptionTest, RefusesTextWithoutAWholeTree) {
  const struct {
    const char* what;
    std::string text;
  } kCases[] = {
      {"not XML", "<root><device>"},
      {"no device", "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"></root>"},
      {"an embedded device without a UDN",
       Description("<device><deviceType>urn:schemas-varno-com:device:X:1</deviceType></device>")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<sm::SmDeviceRecord> tree;
    EXPECT_FALSE(sm::SmReadDescription(c.text, "http://127.0.0.1:5/d.xml", tree));
    EXPECT_TRUE(tree.empty());
  }
}

}  // namespace
