// BufferGuardTest.cpp: the buffer guard undoes map and lock once, however its scope ends; the running average
// with its window and ageing.
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/RunningAverage.h"

#include "MPF/SDK/RkThrow.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using MPF_SDK::BufferGuard;
using MPF_SDK::RunningAverage;
using SdkTest::Raised;

namespace {

/// Records the calls that change a buffer's map and lock state.
class CallBuffer : public SdkTest::TestBuffer {
 public:
  // The call is recorded before the pointer is returned. The pointer leads into a member, so it is
  // good for as long as this object lives.
  unsigned char* Map() override {
    m_calls.push_back("map");
    return m_data;
  }
  void Unmap() override {
    m_calls.push_back("unmap");
    // The entry is already in m_calls when this throws, so a failing unmap still shows in the
    // recorded order.
    if (m_failUnmap) MPF_THROW_MSG(MPF_SDK::kFrameworkModuleId, MPF::F_INVALID_VALUE, "unmap failed");
  }
  void LockForReading() override { m_calls.push_back("read"); }
  void LockForWriting() override { m_calls.push_back("write"); }
  void Unlock() override { m_calls.push_back("unlock"); }
  // The value has nothing to do with the four bytes of m_data, so reading 7 through a guard proves
  // the call was passed on. It leaves no entry in m_calls.
  unsigned GetSize() override { return 7; }

  std::vector<std::string> m_calls;
  // Stays set once a test sets it, so every later unmap of this buffer fails too.
  bool m_failUnmap = false;
  unsigned char m_data[4] = {};
};

using Calls = std::vector<std::string>;

TEST(BufferGuardTest, UndoesMapAndLockOnceWhenTheScopeEnds) {
  SdkTest::ScopedLogCapture log;
  CallBuffer buffer;
  {
    BufferGuard guard(&buffer);
    guard.LockForWriting();
    guard.Map();
    // Each Map reaches the buffer, yet the guard remembers only that it is mapped: two maps are
    // undone by one unmap. The unmap comes before the unlock, the reverse of how they were taken.
    guard.Map();
  }
  EXPECT_EQ(buffer.m_calls, (Calls{"write", "map", "map", "unmap", "unlock"}));

  buffer.m_calls.clear();
  try {
    BufferGuard guard(&buffer);
    guard.LockForReading();
    // Repeated locks behave like repeated maps: two reads are answered by one unlock.
    guard.LockForReading();
    guard.Map();
    // An unmap by hand settles the map, so the destructor has just the lock left to undo.
    guard.Unmap();
    // Unwinding destroys the guard before the handler is entered, so the list is complete when it
    // is compared below.
    throw std::runtime_error("scope left by an exception");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(buffer.m_calls, (Calls{"read", "read", "map", "unmap", "unlock"}));

  buffer.m_calls.clear();
  {
    BufferGuard guard(&buffer);
    guard.LockForReading();
    // After this the destructor has nothing to do. The guard still refers to the buffer, as the
    // size query shows.
    guard.Unlock();
    EXPECT_EQ(guard.GetSize(), 7U);
  }
  EXPECT_EQ(buffer.m_calls, (Calls{"read", "unlock"}));
}

TEST(BufferGuardTest, SetBufferCleansUpTheFirstBuffer) {
  CallBuffer first;
  CallBuffer second;
  BufferGuard guard(&first);
  guard.Map();
  // The old buffer is released at the switch, not when the guard dies. The new one is neither
  // mapped nor locked by it.
  guard.SetBuffer(&second);
  EXPECT_EQ(first.m_calls, (Calls{"map", "unmap"}));
  EXPECT_TRUE(second.m_calls.empty());
  EXPECT_EQ(guard.GetBuffer(), &second);
}

TEST(BufferGuardTest, NullBufferRaisesAndDestroysQuietly) {
  SdkTest::ScopedLogCapture log;
  // Building a guard on null raises nothing; the error comes with the first call that needs the
  // buffer.
  BufferGuard guard(nullptr);
  // The calls that need the raw buffer, wrapped so that one loop can check them. A failure trace
  // shows the index: 0 is GetSize, 9 is Map, 13 is Unlock.
  const std::vector<std::function<void()>> calls = {[&] { guard.GetSize(); },
                                                    [&] { guard.GetDataLength(); },
                                                    [&] { guard.SetDataLength(1); },
                                                    [&] { guard.GetOffset(); },
                                                    [&] { guard.SetOffset(1); },
                                                    [&] { guard.GetPaceable(); },
                                                    [&] { guard.SetPaceable(1); },
                                                    [&] { guard.GetDiscontinuity(); },
                                                    [&] { guard.SetDiscontinuity(1); },
                                                    [&] { guard.Map(); },
                                                    [&] { guard.Unmap(); },
                                                    [&] { guard.LockForReading(); },
                                                    [&] { guard.LockForWriting(); },
                                                    [&] { guard.Unlock(); }};
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    auto e = Raised(calls[i]);
    EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
    EXPECT_STREQ(e.GetMsg(), "Raw buffer pointer is NULL.");
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  }
  // The null here is the output pointer, not the buffer, and it has its own message.
  auto e = Raised([&] { guard.QueryInterface(RK_BASE::IRkUnknown::Uuid(), nullptr); });
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
}

TEST(BufferGuardTest, CleanUpFailurePassesFromSetBufferAndIsLoggedByTheDestructor) {
  SdkTest::ScopedLogCapture log;
  CallBuffer buffer;
  buffer.m_failUnmap = true;
  {
    BufferGuard guard(&buffer);
    guard.LockForWriting();
    guard.Map();
    // The unmap error reaches the caller of SetBuffer with its id unchanged. The guard must stay
    // usable afterwards, since the test goes on with it.
    EXPECT_EQ(Raised([&] { guard.SetBuffer(nullptr); }).GetErrorId(), MPF::F_INVALID_VALUE);
    // The lock is given back all the same, and nothing is undone twice.
    EXPECT_EQ(buffer.m_calls, (Calls{"write", "map", "unmap", "unlock"}));
    // This time the buffer is only mapped, so the destructor's failing unmap is the last call and
    // no unlock follows it. An exception leaving a destructor would normally end the program,
    // hence a log entry in its place.
    guard.SetBuffer(&buffer);
    guard.Map();
  }
  EXPECT_EQ(buffer.m_calls, (Calls{"write", "map", "unmap", "unlock", "map", "unmap"}));
  EXPECT_TRUE(log->Contains("[ERROR] BufferGuard: releasing the buffer failed."));
}

// A wall clock the test moves.
timeval g_now{1000, 0};
// Has the shape the average expects of a time source: fill in the time and return 0.
int TestTime(timeval* now) {
  *now = g_now;
  return 0;
}
// Carries full seconds over so that tv_usec stays below 1000000: from 1000 s, 1200000 gives 1001 s
// and 200000 us. Expects a step that is not negative. The clock is not reset between tests, so
// they rely on differences only.
void Advance(long microseconds) {
  long usec = g_now.tv_usec + microseconds;
  g_now.tv_sec += usec / 1000000;
  g_now.tv_usec = usec % 1000000;
}

TEST(RunningAverageTest, WindowKeepsTheNewestSamples) {
  // Room for three samples, and a lifetime of 0 turns ageing off. The fourth sample pushes out
  // 1.0, leaving (2 + 3 + 4) / 3 = 3.
  RunningAverage average(3, 0.0);
  for (double v : {1.0, 2.0, 3.0, 4.0}) average.AddSample(v);
  double mean = -1.0;
  EXPECT_EQ(average.GetAverage(mean), 3);
  EXPECT_DOUBLE_EQ(mean, 3.0);

  // A smaller window drops nothing until the next sample, which replaces the oldest.
  RunningAverage shrinking(4, 0.0);
  for (double v : {1.0, 2.0, 3.0, 4.0}) shrinking.AddSample(v);
  shrinking.SetTotalSamples(2);
  EXPECT_EQ(shrinking.GetAverage(mean), 4);
  EXPECT_DOUBLE_EQ(mean, 2.5);
  // Four samples stay although the window is now two: 5.0 takes the place of 1.0, so the mean goes
  // from 10 / 4 = 2.5 to 14 / 4 = 3.5.
  EXPECT_EQ(shrinking.AddSample(5.0), 4);
  EXPECT_EQ(shrinking.GetAverage(mean), 4);
  EXPECT_DOUBLE_EQ(mean, 3.5);

  // A window of 0 stores nothing.
  RunningAverage disabled(0, 0.0);
  EXPECT_EQ(disabled.AddSample(5.0), 0);
  // Preset to a value no empty average gives, so the 0.0 below must have been written by the call.
  mean = -1.0;
  EXPECT_EQ(disabled.GetAverage(mean), 0);
  EXPECT_EQ(mean, 0.0);

  // Copies carry samples and settings; the extended sum keeps small samples beside big ones.
  RunningAverage precise(3, 0.0);
  // Near 1e17 neighbouring doubles lie 16 apart, so a plain double sum would lose the 1.0. Kept,
  // it leaves a sum of 1 and a mean of one third.
  precise.AddSample(1e17);
  precise.AddSample(1.0);
  precise.AddSample(-1e17);
  RunningAverage copy(precise);
  EXPECT_EQ(copy.GetAverage(mean), 3);
  EXPECT_NEAR(mean, 1.0 / 3.0, 1e-9);
  // Clear drops the samples but keeps the window size of 3.
  copy.Clear();
  EXPECT_EQ(copy.GetNumSamples(), 0);
  EXPECT_EQ(copy.GetTotalSamples(), 3);
}

TEST(RunningAverageTest, SamplesAgeOutPerWholeLifetime) {
  RunningAverage average(10, 0.5);
  average.SetTimeSource(&TestTime);
  double mean = 0.0;
  EXPECT_EQ(average.GetNumSamples(), 0);  // no sample yet: nothing to prune
  for (double v : {1.0, 2.0, 3.0}) average.AddSample(v);
  // 1.2 s holds two whole lifetimes of 0.5 s, so the two oldest samples go and 3.0 remains.
  Advance(1200000);
  EXPECT_EQ(average.GetAverage(mean), 1);
  EXPECT_DOUBLE_EQ(mean, 3.0);
  // The 0.2 s left over were dropped with the two samples: 0.4 s more prune nothing.
  Advance(400000);
  EXPECT_EQ(average.GetNumSamples(), 1);
  // 0.4 s and 0.2 s make 0.6 s, one whole lifetime, so the last sample goes. This works only
  // because the count taken at 0.4 s pruned nothing and so did not restart the age.
  Advance(200000);
  EXPECT_EQ(average.GetAverage(mean), 0);
  EXPECT_EQ(mean, 0.0);

  // Exactly one lifetime drops one sample; just below it drops none.
  RunningAverage edge(10, 0.5);
  edge.SetTimeSource(&TestTime);
  edge.AddSample(1.0);
  edge.AddSample(2.0);
  Advance(499999);
  EXPECT_EQ(edge.GetNumSamples(), 2);
  // Brings the age from 499999 to 500000 us, exactly the lifetime; the limit itself counts as
  // expired.
  Advance(1);
  EXPECT_EQ(edge.GetNumSamples(), 1);

  RunningAverage forever(10, 0.0);
  forever.SetTimeSource(&TestTime);
  forever.AddSample(1.0);
  // 100 s pass, but without a lifetime nothing is pruned.
  Advance(100000000);
  EXPECT_EQ(forever.GetNumSamples(), 1);
}

}  // namespace
