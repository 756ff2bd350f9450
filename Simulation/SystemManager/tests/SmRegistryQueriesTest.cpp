// SmRegistryQueriesTest.cpp: device listings by UDN, type, parent, state and change number; attributes read,
// removed and selecting devices; removals kept as out-of-sync records; key changes and configuration writes
// by their rights; the pattern bound.
#include "System/SmRegistryQueries.h"

#include "System/SmKeyStore.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sm::SmDeviceQuery;
using sm::SmPattern;

// The two root types differ from the sub device's type in case as well: "varno" in lower case
// stands in all three through "varno-com", while "Varno" with a capital stands only in the sub
// device's type. The pattern cases below depend on that.
const char* const kCamera = "urn:schemas-varno-com:device:Camera:1";
const char* const kEncoder = "urn:schemas-varno-com:device:Encoder:1";

// Tree("uuid:cam", kCamera) gives the records "uuid:cam" and "uuid:cam-sub". Only the root has a
// friendly name and a service, so a search by either must leave the sub device out, and the
// friendly name repeats the UDN so that each tree has a value of its own.
std::vector<sm::SmDeviceRecord> Tree(const std::string& root, const char* type) {
  sm::SmDeviceRecord top;
  top.udn = root;
  top.attributes = {{"SYS_UpnpDeviceType", type}, {"SYS_UpnpFriendlyName", root}};
  top.services = {{"urn:varno-com:serviceId:VideoOutput-1", "urn:schemas-varno-com:service:VideoOutput:1",
                   "/control/VideoOutput-1", "/event/VideoOutput-1"}};
  sm::SmDeviceRecord sub;
  sub.udn = root + "-sub";
  sub.parentUdn = root;
  sub.attributes = {{"SYS_UpnpDeviceType", "urn:schemas-varno-com:device:Varno:1"}};
  return {top, sub};
}

// Keeps the order of the rows, so a comparison with a list checks the order of a listing as well
// as its members.
std::vector<std::string> Udns(const std::vector<sm::SmDeviceRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.udn);
  return out;
}

// Registry and queries work on one shared store, so what a report writes is what the queries read.
// The directory is declared first because the store takes its path, and it goes last for the same
// reason.
struct QueriesFixture : ::testing::Test {
  void SetUp() override {
    // Each report counts as a change with its own number: the camera's tree takes 1 and the
    // encoder's a later one.
    registry.Report(Tree("uuid:cam", kCamera), 300, 1000);
    registry.Report(Tree("uuid:enc", kEncoder), 300, 1000);
  }
  zttest::TempDir dir{"smqueries"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  sm::SmRegistry registry{store};
  sm::SmRegistryQueries queries{store};
};

TEST_F(QueriesFixture, ListingsSelectByUdnTypeParentStateAndChange) {
  const std::int64_t camSeq = 1;  // the first report's change
  // A query names UDNs, type patterns, parent, states and change number, and an empty field does
  // not narrow the listing. A pattern holds its text, whether it is an expression and whether it
  // is inverted. Several patterns must all hold: "varno" matches all four devices, then the
  // inverted "Encoder" takes out uuid:enc and leaves three.
  const struct {
    const char* name;
    SmDeviceQuery query;
    std::vector<std::string> udns;
  } kCases[] = {
      {"all", {}, {"uuid:cam", "uuid:cam-sub", "uuid:enc", "uuid:enc-sub"}},
      {"by udn", {{"uuid:enc-sub", "uuid:none"}, {}, "", {}, 0}, {"uuid:enc-sub"}},
      {"exact type", {{}, {{kCamera, false, false}}, "", {}, 0}, {"uuid:cam"}},
      {"exact type is whole", {{}, {{"Camera", false, false}}, "", {}, 0}, {}},
      {"type expression",
       {{}, {{"device:(Camera|Encoder):", true, false}}, "", {}, 0},
       {"uuid:cam", "uuid:enc"}},
      {"inverted type", {{}, {{"Varno", true, true}}, "", {}, 0}, {"uuid:cam", "uuid:enc"}},
      {"type and exclusion",
       {{}, {{"varno", true, false}, {"Encoder", true, true}}, "", {}, 0},
       {"uuid:cam", "uuid:cam-sub", "uuid:enc-sub"}},
      {"parent", {{}, {}, "uuid:enc", {}, 0}, {"uuid:enc-sub"}},
      {"offline only", {{}, {}, "", {sm::SmRegistry::kOffline}, 0}, {}},
      {"changed after the first report", {{}, {}, "", {}, camSeq}, {"uuid:enc", "uuid:enc-sub"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at a value the registry does not give, so a call that left it unwritten would show.
    // The current number comes back even when no device is listed.
    std::int64_t sequence = -1;
    EXPECT_EQ(Udns(queries.Devices(c.query, sequence)), c.udns);
    EXPECT_EQ(sequence, registry.Sequence());
  }
  std::int64_t sequence = 0;
  const auto rows = queries.Devices({{"uuid:cam"}, {}, "", {}, 0}, sequence);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].type, kCamera);
  EXPECT_EQ(rows[0].state, sm::SmRegistry::kOnline);
  ASSERT_EQ(rows[0].attributes.size(), 2U);
  // Attributes come back in the order reported, so index 1 is the friendly name, which Tree sets
  // to the UDN.
  EXPECT_EQ(rows[0].attributes[1].second, "uuid:cam");
  ASSERT_EQ(rows[0].services.size(), 1U);
  EXPECT_EQ(rows[0].services[0].controlUrl, "/control/VideoOutput-1");
}

TEST_F(QueriesFixture, ARemovedTreeStaysAsOutOfSyncUntilItReportsAgain) {
  const std::int64_t before = registry.Sequence();
  // The first two calls fail for want of a right, the third because the UDN is unknown although
  // "0" may write. None of them may move the change number, or clients would fetch changes that
  // did not happen.
  EXPECT_FALSE(queries.DeleteDevice("", "uuid:cam"));
  EXPECT_FALSE(queries.DeleteDevice("1", "uuid:cam"));
  EXPECT_FALSE(queries.DeleteDevice("0", "uuid:none"));
  EXPECT_EQ(registry.Sequence(), before);
  ASSERT_TRUE(queries.DeleteDevice("0", "uuid:cam"));
  EXPECT_FALSE(queries.DeleteDevice("0", "uuid:cam"));  // once removed, it is not there to remove

  std::int64_t sequence = 0;
  // Removing the root marks its sub device as well. The rows remain so that a client asking from
  // an older number learns of the removal, but their attributes and services are gone.
  const auto removed = queries.Devices({{}, {}, "", {sm::SmRegistryQueries::kOutOfSync}, before}, sequence);
  EXPECT_EQ(Udns(removed), (std::vector<std::string>{"uuid:cam", "uuid:cam-sub"}));
  for (const auto& row : removed) {
    EXPECT_TRUE(row.attributes.empty());
    EXPECT_TRUE(row.services.empty());
  }
  EXPECT_TRUE(queries.Services("uuid:cam").empty());
  // A client that already knows the removal hears nothing more of it.
  EXPECT_TRUE(queries.Devices({{}, {}, "", {sm::SmRegistryQueries::kOutOfSync}, sequence}, sequence).empty());

  registry.Report(Tree("uuid:cam", kCamera), 300, 2000);
  int state = 0;
  // The sub device is checked because it was removed only through its parent, and must come back
  // with the parent's report.
  ASSERT_TRUE(registry.StateOf("uuid:cam-sub", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

TEST_F(QueriesFixture, ServiceLookUps) {
  std::string value;
  const std::string id = "urn:varno-com:serviceId:VideoOutput-1";
  // Three names are answered from the service's own record: its type, control URL and event URL.
  // Any other name, an unknown service and an unknown device are all plain "not found" with no
  // value.
  const struct {
    const char* udn;
    std::string service;
    const char* name;
    bool found;
    const char* value;
  } kCases[] = {
      {"uuid:cam", id, "SYS_UpnpServiceType", true, "urn:schemas-varno-com:service:VideoOutput:1"},
      {"uuid:cam", id, "SYS_UpnpControlUrl", true, "/control/VideoOutput-1"},
      {"uuid:cam", id, "SYS_UpnpEventSubUrl", true, "/event/VideoOutput-1"},
      {"uuid:cam", id, "other", false, ""},
      {"uuid:cam", "urn:varno-com:serviceId:Other-1", "SYS_UpnpControlUrl", false, ""},
      {"uuid:none", id, "SYS_UpnpControlUrl", false, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this a value found by the row before could remain and be taken for the answer of a
    // row that finds nothing.
    value.clear();
    EXPECT_EQ(queries.ServiceAttribute(c.udn, c.service, c.name, value), c.found);
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(queries.ServiceTypesOf(kEncoder),
            (std::vector<std::string>{"urn:schemas-varno-com:service:VideoOutput:1"}));
  EXPECT_TRUE(queries.ServiceTypesOf("urn:schemas-varno-com:device:Monitor:1").empty());
}

TEST_F(QueriesFixture, KeysAndConfigurationChangeOnlyByTheirRights) {
  sm::SmKeyStore keys(store);
  // The window decides the outcome: the same kind of request is accepted while it is open, as it
  // is in a new store, and pending once it is closed. The test goes on with one key of each state.
  ASSERT_EQ(keys.Register("uuid:cam", "Camera", "bg==", "AQAB"), sm::SmKeyStore::Outcome::kAccepted);
  keys.SetWindowOpen(false);
  ASSERT_EQ(keys.Register("uuid:enc", "Encoder", "bg==", "AQAB"), sm::SmKeyStore::Outcome::kPending);

  // Without a login's answer only the system writes; an operator's login is no administrator.
  sm::SmRegistryQueries ruled(store);
  // Login 7 is granted whatever the token, login 8 only when a token comes with the question. So 8
  // stands for a login with rights to single actions, and 7 for an administrator.
  ruled.SetRights(sm::SmRights([](const std::string& user, const std::string& token) {
    return user == "7" || (user == "8" && !token.empty());
  }));
  // "0" passes although the function above answers false for it, so the system is let through
  // without being asked about. "8" may write configuration, where a token is handed over, but not
  // keys.
  const struct {
    const char* user;
    bool keys;
    bool config;
  } kCases[] = {
      {"", false, false}, {"1", false, false}, {"8", false, true}, {"7", true, true}, {"0", true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(ruled.MayWrite(c.user, nullptr), c.keys);
    // The flags before the name and the state tell which of the two is written. Here only the name
    // changes and the key stays pending.
    EXPECT_EQ(ruled.ChangeKey(c.user, "uuid:enc", true, "Door", false, 0), c.keys);
    // Each user writes its own number as the value, so the value left at the end names the last
    // writer that was let through: 8, then 7, then 0.
    EXPECT_EQ(ruled.SetSysConfig(c.user, "SYS_CFG_SiteName", c.user), c.config);
  }
  std::string value;
  ASSERT_TRUE(registry.SysConfig("SYS_CFG_SiteName", value));
  EXPECT_EQ(value, "0");
  EXPECT_FALSE(ruled.SetSysConfig("0", "", "empty name"));

  // The reverse of the change above: the state is written and the empty name is not, which is why
  // "Door" is still there afterwards.
  ASSERT_TRUE(queries.ChangeKey("0", "uuid:enc", false, "", true, sm::SmKeyRecord::kAccepted));
  EXPECT_FALSE(queries.ChangeKey("0", "uuid:none", false, "", true, 1));
  sm::SmKeyRecord record;
  ASSERT_TRUE(keys.FindAccepted("uuid:enc", record));
  EXPECT_EQ(record.name, "Door");
  const auto listed = queries.Keys();
  ASSERT_EQ(listed.size(), 2U);
  EXPECT_EQ(listed[1].udn, "uuid:enc");

  // The operator is refused, the administrator deletes, and a second deletion reports false
  // because there is nothing left to delete.
  EXPECT_FALSE(ruled.DeleteKey("8", "uuid:enc"));
  EXPECT_TRUE(ruled.DeleteKey("7", "uuid:enc"));
  EXPECT_FALSE(ruled.DeleteKey("7", "uuid:enc"));
  EXPECT_FALSE(keys.Find("uuid:enc", record));
}

TEST_F(QueriesFixture, AttributesAreReadRemovedAndSelectDevices) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(queries.Attributes("uuid:cam"),
            (Pairs{{"SYS_UpnpDeviceType", kCamera}, {"SYS_UpnpFriendlyName", "uuid:cam"}}));
  EXPECT_TRUE(queries.Attributes("uuid:none").empty());
  const std::string camera = kCamera;
  const std::string none = "none";
  // A null value asks for the name alone, whatever its value. The sub devices have no friendly
  // name and are left out.
  EXPECT_EQ(queries.DevicesWithAttribute("SYS_UpnpFriendlyName", nullptr),
            (std::vector<std::string>{"uuid:cam", "uuid:enc"}));
  EXPECT_EQ(queries.DevicesWithAttribute("SYS_UpnpDeviceType", &camera),
            (std::vector<std::string>{"uuid:cam"}));
  EXPECT_TRUE(queries.DevicesWithAttribute("SYS_UpnpDeviceType", &none).empty());

  // A removal is a change of the device; a refused or empty one changes nothing.
  const std::int64_t before = registry.Sequence();
  EXPECT_FALSE(queries.DeleteAttribute("", "uuid:cam", "SYS_UpnpFriendlyName"));
  EXPECT_FALSE(queries.DeleteAttribute("0", "uuid:cam", "missing"));
  EXPECT_EQ(registry.Sequence(), before);
  ASSERT_TRUE(queries.DeleteAttribute("0", "uuid:cam", "SYS_UpnpFriendlyName"));
  std::int64_t sequence = 0;
  // The number belongs to the single device: uuid:cam is listed as changed, its sub device is not.
  EXPECT_EQ(Udns(queries.Devices({{}, {}, "", {}, before}, sequence)),
            (std::vector<std::string>{"uuid:cam"}));
  EXPECT_EQ(queries.DevicesWithAttribute("SYS_UpnpFriendlyName", nullptr),
            (std::vector<std::string>{"uuid:enc"}));

  // Written as B, then A, and listed as A, then B: the listing goes by name, not by the order of
  // writing.
  ASSERT_TRUE(queries.SetSysConfig("0", "SYS_CFG_B", "2"));
  ASSERT_TRUE(queries.SetSysConfig("0", "SYS_CFG_A", "1"));
  EXPECT_EQ(queries.SysConfigs(), (Pairs{{"SYS_CFG_A", "1"}, {"SYS_CFG_B", "2"}}));
}

TEST_F(QueriesFixture, DeleteDevicesRemovesTheListedTreesByItsOwnRight) {
  sm::SmRegistryQueries ruled(store);
  ruled.SetRights(sm::SmRights([](const std::string& user, const std::string& token) {
    // The token is made from the service and the action, so a right granted for DeleteDevices does
    // not open DeleteDevice, although both remove devices.
    return user == "8" && token == sm::SmUsers::WriteToken("DeviceRegistry", "DeleteDevices");
  }));
  // A refusal is -1, which keeps it apart from 0, a permitted call that removed nothing.
  EXPECT_EQ(ruled.DeleteDevices("", {"uuid:cam"}), -1);
  EXPECT_EQ(ruled.DeleteDevices("7", {"uuid:cam"}), -1);
  EXPECT_FALSE(ruled.DeleteDevice("8", "uuid:cam"));  // another action's right
  // Two are counted: uuid:cam and uuid:enc-sub. The unknown UDN is passed over, and uuid:cam-sub
  // goes with its root without being counted.
  EXPECT_EQ(ruled.DeleteDevices("8", {"uuid:cam", "uuid:none", "uuid:enc-sub"}), 2);
  int state = 0;
  ASSERT_TRUE(registry.StateOf("uuid:cam-sub", state));
  EXPECT_EQ(state, sm::SmRegistryQueries::kOutOfSync);
  // Removal goes down the tree only: the encoder stays online although its sub device was removed.
  ASSERT_TRUE(registry.StateOf("uuid:enc", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

TEST(SmMatchesTest, ExpressionsAreBoundedAndInversionFlipsTheAnswer) {
  // The bound itself is still allowed. One character more is refused as an expression, even though
  // the text would match itself.
  const std::string longest(SmPattern::kMaxPatternLength, 'a');
  // Inversion is applied to the final answer, so an expression that does not compile matches
  // nothing when plain and everything when inverted, as the two "(" rows show.
  const struct {
    SmPattern pattern;
    std::string value;
    bool matches;
  } kCases[] = {
      {{"Camera", false, false}, "Camera", true},
      {{"Camera", false, false}, "camera", false},
      {{"^Cam", true, false}, "Camera", true},
      {{"^Cam", true, true}, "Camera", false},
      {{"(", true, false}, "(", false},  // does not compile: matches nothing
      {{"(", true, true}, "(", true},
      {{longest, true, false}, longest, true},
      {{longest + "a", true, false}, longest + "a", false},
  };
  for (const auto& c : kCases) {
    // Cut to 16 characters because the patterns at the bound would flood the trace.
    SCOPED_TRACE(c.pattern.text.substr(0, 16));
    EXPECT_EQ(sm::SmMatches(c.pattern, c.value), c.matches);
  }
}

}  // namespace
