// XvfbPoolTest.cpp: which display names a pool case sends to its own server, and how a case finds
// that server's name.
#include "ZtTesting/XvfbPool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(XvfbPoolTest, OnlyDisplayZeroAndItsScreensGoToThePoolServer) {
  const struct {
    const char* name;
    const char* pool;
    const char* opened;  // nullptr: the name passed through unchanged
  } kCases[] = {
      {":0", ":3", ":3"},        {":0.0", ":3", ":3.0"}, {":0.1", ":3", ":3.1"}, {":00", ":3", nullptr},
      {":01", ":3", nullptr},    {":1", ":3", nullptr},  {":10", ":3", nullptr}, {":10.0", ":3", nullptr},
      {"host:0", ":3", nullptr}, {":", ":3", nullptr},   {"", ":3", nullptr},    {":0", "", nullptr},
      {":0.1", "", nullptr},
  };
  for (const auto& c : kCases) {
    std::string storage;
    const char* opened = zttest::XvfbRedirectedName(c.name, c.pool, &storage);
    if (c.opened == nullptr)
      EXPECT_EQ(opened, c.name) << "'" << c.name << "' with pool '" << c.pool << "'";
    else
      EXPECT_STREQ(opened, c.opened) << "'" << c.name << "'";
  }
  std::string storage;
  EXPECT_EQ(zttest::XvfbRedirectedName(nullptr, ":3", &storage), nullptr) << "DISPLAY stays the caller's";
}

TEST(XvfbPoolTest, ACaseReadsItsSlotsServerBesideTheFixturesNote) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/pool-2") << ":7\n";
  // The case changes its own environment, with no other thread of the test running.
  // NOLINTBEGIN(concurrency-mt-unsafe)
  ::setenv("ZT_XVFB_STATE", (dir + "/xvfb-state").c_str(), 1);
  ::unsetenv("ZT_XVFB_SLOT");
  EXPECT_FALSE(zttest::XvfbPoolCase());
  EXPECT_EQ(zttest::XvfbPoolDisplay(), "");
  ::setenv("ZT_XVFB_SLOT", "2", 1);
  EXPECT_TRUE(zttest::XvfbPoolCase());
  EXPECT_EQ(zttest::XvfbPoolDisplay(), ":7");
  ::setenv("ZT_XVFB_SLOT", "3", 1);
  EXPECT_TRUE(zttest::XvfbPoolCase());
  EXPECT_EQ(zttest::XvfbPoolDisplay(), "") << "a server that did not start";
  ::unsetenv("ZT_XVFB_SLOT");
  ::unsetenv("ZT_XVFB_STATE");
  // NOLINTEND(concurrency-mt-unsafe)
}

}  // namespace
