// RefusalLogTest.cpp: the refusals of a peer address said once per interval, for a bounded number of
// addresses.
#include "Limits.h"
#include "RefusalLog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using upnpsdk::Clock;
using upnpsdk::RefusalLog;

TEST(RefusalLog, OncePerIntervalPerAddress) {
  RefusalLog log(seconds(upnpsdk::limits::kRefusalLogSeconds), upnpsdk::limits::kMaxRefusalLogPeers);
  const Clock::time_point t0 = Clock::now();
  EXPECT_TRUE(log.ShouldLog(1, t0));
  EXPECT_FALSE(log.ShouldLog(1, t0 + seconds(60) - milliseconds(1)));
  // Another address is logged on its own.
  EXPECT_TRUE(log.ShouldLog(2, t0 + seconds(1)));
  EXPECT_TRUE(log.ShouldLog(1, t0 + seconds(60)));
  EXPECT_FALSE(log.ShouldLog(1, t0 + seconds(61)));
}

TEST(RefusalLog, AtMost1024AddressesAtATime) {
  RefusalLog log(seconds(upnpsdk::limits::kRefusalLogSeconds), upnpsdk::limits::kMaxRefusalLogPeers);
  const Clock::time_point t0 = Clock::now();
  for (uint32_t a = 0; a < 1024; ++a) {
    EXPECT_TRUE(log.ShouldLog(a, t0 + milliseconds(a))) << a;
  }
  EXPECT_FALSE(log.ShouldLog(1024, t0 + seconds(30)));
  // Once the first address is due again its place is free for another.
  EXPECT_TRUE(log.ShouldLog(1024, t0 + seconds(60)));
  EXPECT_FALSE(log.ShouldLog(1025, t0 + seconds(60)));
  // An address still in the table is logged when due, full or not.
  EXPECT_TRUE(log.ShouldLog(5, t0 + seconds(60) + milliseconds(5)));
}

}  // namespace
