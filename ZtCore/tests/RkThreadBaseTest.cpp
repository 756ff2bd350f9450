// RkThreadBaseTest.cpp: worker start, wake, deadline and stop of CRkThreadBase, and the signal thread.
#include "System/RkThreadBase.h"

#include "System/SignalHandling.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace {

class Worker : public CRkThreadBase {
 public:
  std::atomic<int> starts{0}, stops{0}, signals{0}, deadlines{0}, polls{0};
  int startAnswer = 1;
  bool pastDeadline = false;
  bool pollForStop = false;

  ~Worker() override { TbStop(); }

 protected:
  int TbGetWaitTime(timespec& deadline) override {
    if (!pastDeadline) return 0;
    deadline.tv_sec = 1;  // long past
    return 1;
  }
  int TbOnStart(unsigned long* handle) override {
    ++starts;
    return startAnswer;
  }
  int TbOnSignal(unsigned long* handle, int timedOut) override {
    ++(timedOut != 0 ? deadlines : signals);
    if (pollForStop) {
      // A long handler polls for a stop request.
      while (!TbThreadHaveStopSignal(handle)) ++polls;
    }
    return 1;
  }
  void TbOnStop() override { ++stops; }
};

TEST(CRkThreadBaseTest, StartTwiceRunsOneWorkerAndRestartsAfterStop) {
  Worker w;
  w.TbStop();  // no worker: returns at once
  EXPECT_FALSE(w.TbSignal());
  EXPECT_TRUE(w.TbStart());
  EXPECT_TRUE(w.TbStart());
  ASSERT_TRUE(WaitUntil([&] { return w.starts.load() == 1; }));
  EXPECT_TRUE(w.TbIsRunning());
  w.TbStop();
  EXPECT_FALSE(w.TbIsRunning());
  EXPECT_EQ(w.starts.load(), 1);
  EXPECT_EQ(w.stops.load(), 1);
  EXPECT_TRUE(w.TbStart());
  ASSERT_TRUE(WaitUntil([&] { return w.starts.load() == 2; }));
}

TEST(CRkThreadBaseTest, SignalWakesWorkerWithoutDeadline) {
  Worker w;
  ASSERT_TRUE(w.TbStart());
  // A signal sent before the worker waits is not remembered.
  ASSERT_TRUE(WaitUntil([&] { return w.starts.load() == 1; }));
  for (int i = 1; i <= 3; ++i) {
    // The worker holds the mutex except in its wait, so TbSignal reaches it there.
    ASSERT_TRUE(w.TbSignal());
    ASSERT_TRUE(WaitUntil([&] { return w.signals.load() == i; }));
  }
  w.TbStop();
  EXPECT_EQ(w.deadlines.load(), 0);
}

TEST(CRkThreadBaseTest, PastDeadlineWakesWorkerOverAndOver) {
  Worker w;
  w.pastDeadline = true;
  ASSERT_TRUE(w.TbStart());
  ASSERT_TRUE(WaitUntil([&] { return w.deadlines.load() >= 3; }));
  w.TbStop();
}

TEST(CRkThreadBaseTest, WorkerRefusingToStartSkipsOnStopAndStaysRunning) {
  Worker w;
  w.startAnswer = 0;
  ASSERT_TRUE(w.TbStart());
  ASSERT_TRUE(WaitUntil([&] { return w.starts.load() == 1; }));
  EXPECT_TRUE(w.TbIsRunning());
  EXPECT_TRUE(w.TbStart());  // still holds its handle: no new worker
  w.TbStop();
  EXPECT_FALSE(w.TbIsRunning());
  EXPECT_EQ(w.starts.load(), 1);
  EXPECT_EQ(w.stops.load(), 0);
}

TEST(CRkThreadBaseTest, StopPollSeesStopRequest) {
  Worker w;
  w.pollForStop = true;
  ASSERT_TRUE(w.TbStart());
  ASSERT_TRUE(WaitUntil([&] { return w.starts.load() == 1; }));
  ASSERT_TRUE(w.TbSignal());
  // Each poll without a stop answers false after about 5 ms.
  ASSERT_TRUE(WaitUntil([&] { return w.polls.load() >= 3; }));
  w.TbStop();
  EXPECT_EQ(w.stops.load(), 1);
}

class MaskProbe : public CSignalHandling {
 public:
  ~MaskProbe() override { TbStop(); }
  std::atomic<bool> probed{false};
  sigset_t mask;

 protected:
  int TbOnStart(unsigned long* handle) override {
    const int result = CSignalHandling::TbOnStart(handle);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    probed = true;
    return result;
  }
};

TEST(CSignalHandlingTest, UnblocksAllButFirstRealTimeSignalsOnItsWorker) {
  const int before = CSignalHandling::m_count.load();
  // Started from a thread with every signal blocked, as the device
  // process's main thread is; the worker inherits that mask.
  std::thread starter([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    MaskProbe probe;
    EXPECT_EQ(CSignalHandling::m_count.load(), before + 1);
    ASSERT_TRUE(probe.TbStart());
    ASSERT_TRUE(WaitUntil([&] { return probe.probed.load(); }));
    for (int sig = SIGRTMIN; sig <= SIGRTMIN + 10; ++sig) EXPECT_EQ(sigismember(&probe.mask, sig), 1) << sig;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGRTMIN + 11, SIGRTMAX})
      EXPECT_EQ(sigismember(&probe.mask, sig), 0) << sig;
  });
  starter.join();
  EXPECT_EQ(CSignalHandling::m_count.load(), before);
}

}  // namespace
