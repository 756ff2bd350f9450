// SmRegistryTest.cpp: registry records: reports, change numbers across restarts, lapse with its grace,
// attribute writes.
#include "System/SmRegistry.h"
#include "System/SmStore.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Builds the report the tests send: a root with two attributes and one service, then an embedded
// device that names the root as its parent. Tree("uuid:a") yields uuid:a and uuid:a-sub, so a
// whole tree going offline counts as two devices.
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

// The members build on each other in this order: the store needs the directory's path and the
// registry needs the store. Reordering them would hand an unconstructed member to the next one.
struct RegistryFixture : ::testing::Test {
  zttest::TempDir dir{"smreg"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  sm::SmRegistry registry{store};
};

TEST_F(RegistryFixture, ChangeNumbersGrowStrictlyAndSurviveARestart) {
  EXPECT_EQ(registry.Sequence(), 0);
  const std::int64_t first = registry.Report(Tree("uuid:a"), 300, 1000);
  // An unchanged tree reported again still has to move the number.
  const std::int64_t second = registry.Report(Tree("uuid:a"), 300, 1001);
  EXPECT_GT(second, first);
  ASSERT_TRUE(registry.SetAttribute("0", "uuid:a", "friendlyName", "Door"));
  const std::int64_t third = registry.Sequence();
  EXPECT_GT(third, second);

  // A second registry on a store of its own stands for the restart: it can learn the last number
  // and the device states only from the directory.
  sm::SmRegistry again(std::make_shared<sm::SmStore>(dir.Path()));
  EXPECT_EQ(again.Sequence(), third);
  EXPECT_GT(again.Report(Tree("uuid:b"), 300, 1002), third);
  int state = 0;
  ASSERT_TRUE(again.StateOf("uuid:a-sub", state));
  EXPECT_EQ(state, sm::SmRegistry::kOnline);
}

TEST_F(RegistryFixture, ATreeGoesOfflineOnlyAfterItsLapseAndAMinute) {
  const struct {
    int lapse;
    std::int64_t late;  // seconds after the report at which it goes offline
  } kCases[] = {{600, 600 + 60 + 1}, {100, 300 + 60 + 1}};  // below the minimum, 300 s hold
  // With a lapse of 600 the tree is still online at 10660 and goes at 10661; with 100 the minimum
  // makes that 10360 and 10361. The first tree was last reported at 20000, so it does not add to
  // the second case's count.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lapse);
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

TEST_F(RegistryFixture, OnlyTheSystemUserWritesAttributesOfKnownDevices) {
  registry.Report(Tree("uuid:a"), 300, 1000);
  std::string value;
  ASSERT_TRUE(registry.Attribute("uuid:a", "SYS_UpnpFriendlyName", value));
  EXPECT_EQ(value, "Camera");
  // Refused writes must leave no trace: neither a new change number nor the attribute itself.
  const std::int64_t before = registry.Sequence();
  for (const char* user : {"", "1", "admin"}) {
    SCOPED_TRACE(user);
    EXPECT_FALSE(registry.SetAttribute(user, "uuid:a", "friendlyName", "Door"));
  }
  EXPECT_FALSE(registry.SetAttribute("0", "uuid:nobody", "friendlyName", "Door"));
  EXPECT_EQ(registry.Sequence(), before);
  EXPECT_FALSE(registry.Attribute("uuid:a", "friendlyName", value));
  // The quote and the SQL inside are plain value text: it reads back unchanged, and the device's
  // other attribute is still there afterwards.
  const std::string hostile = "x'; DELETE FROM attributes; --";
  ASSERT_TRUE(registry.SetAttribute("0", "uuid:a", "friendlyName", hostile));
  ASSERT_TRUE(registry.Attribute("uuid:a", "friendlyName", value));
  EXPECT_EQ(value, hostile);
  EXPECT_TRUE(registry.Attribute("uuid:a", "SYS_UpnpDevDescUrl", value));
}

}  // namespace
