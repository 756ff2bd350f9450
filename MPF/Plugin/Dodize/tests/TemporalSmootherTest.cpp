// TemporalSmootherTest.cpp: the jitter estimator's intervals, latent intervals, resets and counters.
#include "TemporalSmoother.h"

#include <gtest/gtest.h>

namespace {

using VARNO_MPF_PLUGIN_QUARTZ::TemporalSmoother;

// The pacer's threshold: the single-precision 0.1, widened.
constexpr double kThreshold = static_cast<double>(0.1F);

// A wall clock that stands still, so that no latent sample ages out during a test.
int StillClock(timeval* now) {
  *now = {1000, 0};
  return 0;
}

TemporalSmoother Make(int totalSamples = 100, int totalUpdates = 100) {
  TemporalSmoother s(kThreshold, totalSamples, 0.6, totalUpdates);
  s.SetTimeSource(StillClock);
  return s;
}

TEST(TemporalSmootherTest, OnlyClearlyLateIntervalsAreLatent) {
  TemporalSmoother s = Make();
  for (double t : {1000.0, 1040.0, 1080.0, 1120.0}) EXPECT_EQ(s.Update(t), 0);
  // Interval 80 against an average of 50: 80 > 55.
  EXPECT_EQ(s.Update(1200), 80);
  EXPECT_EQ(s.GetNumSamples(), 1);
  // Same time as before: an interval of 0, nothing latent.
  EXPECT_EQ(s.Update(1200), 80);
}

// An interval of exactly (1 + threshold) × average is not latent. With threshold 1 and the
// intervals 0 and 20, the average is 10 and the bound 20: the interval equals the bound.
TEST(TemporalSmootherTest, TheBoundItselfIsNotLatent) {
  TemporalSmoother s(1.0, 100, 0.6, 100);
  s.SetTimeSource(StillClock);
  s.Update(10);
  s.Update(10);
  EXPECT_EQ(s.Update(30), 0);
  EXPECT_EQ(s.GetNumSamples(), 0);
  // Intervals 0, 20 and 0, then 60: average 20, bound 40: latent.
  s.Update(30);
  EXPECT_EQ(s.Update(90), 60);
}

TEST(TemporalSmootherTest, ZeroTimesResetsAndCounters) {
  TemporalSmoother s = Make(100, 3);
  // A time of 0 leaves "last time" unset: the next update adds no interval.
  s.Update(0);
  s.Update(500);
  s.Update(540);
  s.Update(580);
  s.Update(700);
  EXPECT_EQ(s.GetUpdateCount(), 3);
  EXPECT_GT(s.GetNumSamples(), 0);
  s.ResetAverage();
  EXPECT_EQ(s.GetUpdateCount(), 0);
  EXPECT_EQ(s.GetNumSamples(), 0);
  EXPECT_EQ(s.Update(2000), 0);
  EXPECT_EQ(s.Update(2040), 0);
  s.ResetUpdateCount();
  EXPECT_EQ(s.GetUpdateCount(), 0);

  // No window: nothing is ever kept.
  TemporalSmoother none = Make(0, 100);
  for (double t : {1.0, 2.0, 10.0, 50.0}) EXPECT_EQ(none.Update(t), 0);
}

}  // namespace
