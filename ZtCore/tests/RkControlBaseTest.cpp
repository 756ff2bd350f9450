// RkControlBaseTest.cpp: the start and stop states of CRkControlBase, synchronous and asynchronous.
#include "System/RkControlBase.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "ThreadTestSupport.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// What the hooks saw; kept outside the component so that it outlives it.
struct Journal {
  // Atomic because with an asynchronous start or stop the hooks run on another thread while the
  // test reads the counters.
  std::atomic<int> creates{0}, frees{0}, starts{0}, stops{0}, startErrors{0}, stopErrors{0};
  std::atomic<int> lastErrorCode{0};
  std::atomic<bool> startErrorOnOtherThread{false};
  std::atomic<bool> release{true};  // StartAux waits until this is set
};

enum class Act { Ok, Negative, ThrowRk, ThrowStd };

// A component whose hooks count their calls in the journal and then succeed or fail as the test
// has chosen. Set the Act fields before the call that runs the hook.
class Component : public CRkControlBase {
 public:
  explicit Component(Journal& journal) : j(journal) {}
  Journal& j;
  Act startAct = Act::Ok;
  Act stopAct = Act::Ok;
  Act createAct = Act::Ok;
  // The constructing thread, which is also the one that calls Start; OnStartException compares
  // against it to tell where the error was reported.
  std::thread::id caller = std::this_thread::get_id();

 protected:
  // Turns an Act into the ways a hook can end: a result of 1, a negative result, a framework
  // exception with code -77, or a foreign exception.
  static int Do(Act act) {
    switch (act) {
      case Act::Negative:
        return -1;
      case Act::ThrowRk:
        throw RkMakeException<0x03007532>(-77, "System/MsgSystemGen", 1, "Source/Test");
      case Act::ThrowStd:
        throw std::runtime_error("hook failed");
      default:
        return 1;
    }
  }
  void CreateAux() override {
    ++j.creates;
    // The result is dropped, so for creation only the throwing acts count as failures.
    Do(createAct);
  }
  void FreeAux() override { ++j.frees; }
  int StartAux() override {
    ++j.starts;
    // Passes at once unless a test has cleared `release`. The count above goes up first, so
    // `starts` shows that the hook was entered, not that it finished.
    WaitUntil([&] { return j.release.load(); });
    return Do(startAct);
  }
  int StopAux() override {
    ++j.stops;
    return Do(stopAct);
  }
  void OnStartException(CRkException& e) override {
    ++j.startErrors;
    j.lastErrorCode = e.GetEResult();
    j.startErrorOnOtherThread = std::this_thread::get_id() != caller;
  }
  void OnStopException(CRkException& e) override { ++j.stopErrors; }
};

// Components are counted objects: the creator's reference is released at the end.
struct Holder {
  explicit Holder(Journal& j) : c(new Component(j)) {}
  ~Holder() { c->Release(-1); }
  Component* operator->() { return c; }
  Component* c;
};

TEST(CRkControlBaseTest, GoesThroughItsStatesAndIgnoresRepeatedRequests) {
  Journal j;
  {
    Holder c(j);
    EXPECT_EQ(c->GetState(), CRkControlBase::STATE_STOPPED);
    c->Stop();  // stopped already: no hook
    c->Start();
    EXPECT_TRUE(c->IsActive(0));
    // Create was not called here: Start creates the component first when needed.
    EXPECT_EQ(c->IsCreated(), 1);
    c->Start();
    EXPECT_EQ(j.creates.load(), 1);
    EXPECT_EQ(j.starts.load(), 1);
    c->Stop();
    c->Stop();
    EXPECT_EQ(c->GetState(), CRkControlBase::STATE_STOPPED);
    EXPECT_EQ(j.stops.load(), 1);
    c->Free();
    EXPECT_EQ(c->IsCreated(), 0);
    EXPECT_EQ(j.frees.load(), 1);
  }
  // Destroying a component that was already freed does not call the hook again.
  EXPECT_EQ(j.frees.load(), 1);
}

TEST(CRkControlBaseTest, FailedStartStopsAndThrowsUnexpected) {
  // Both failures reach the caller as the same exception with code -6. They differ in cleanup: a
  // negative result makes Start call StopAux once, a foreign exception does not.
  const struct {
    Act act;
    int stopsAfterStart;
  } kCases[] = {{Act::Negative, 1}, {Act::ThrowStd, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.act));
    Journal j;
    Holder h(j);
    h->startAct = c.act;
    try {
      h->Start();
      FAIL() << "Start did not throw";
    } catch (CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -6);
      EXPECT_EQ(e.GetThrowLine(), 382u);
      EXPECT_STREQ(e.GetThrowSrcFile(), "RkControlBase");
      EXPECT_EQ(zttest::MsgIdOf(e), 0x03007532u);
    }
    EXPECT_EQ(j.stops.load(), c.stopsAfterStart);
  }
}

TEST(CRkControlBaseTest, NegativeStartLeavesStoppedSoStopCallsNoHook) {
  Journal j;
  Holder h(j);
  h->startAct = Act::Negative;
  EXPECT_THROW(h->Start(), CRkException);
  EXPECT_EQ(h->GetState(), CRkControlBase::STATE_STOPPED);
  h->Stop();
  // The one stop comes from the failed Start itself; the explicit Stop found the component stopped
  // already.
  EXPECT_EQ(j.stops.load(), 1);
}

TEST(CRkControlBaseTest, FrameworkExceptionFromStartLeavesStarting) {
  Journal j;
  Holder h(j);
  h->startAct = Act::ThrowRk;
  try {
    h->Start();
    FAIL() << "Start did not throw";
  } catch (CRkException& e) {
    // A framework exception passes through with its own code instead of being turned into -6.
    EXPECT_EQ(e.GetEResult(), -77);
  }
  // The state stays at starting, so another Start does nothing. Stop is the way out: it is
  // accepted in this state, runs StopAux and brings the component back to stopped.
  EXPECT_EQ(h->GetState(), CRkControlBase::STATE_STARTING);
  EXPECT_FALSE(h->IsActive(0));
  h->Start();  // starting: no effect
  EXPECT_EQ(j.starts.load(), 1);
  h->Stop();
  EXPECT_EQ(j.stops.load(), 1);
  EXPECT_EQ(h->GetState(), CRkControlBase::STATE_STOPPED);
}

TEST(CRkControlBaseTest, ForeignFailuresOfCreateAndStopBecomeUnexpected) {
  Journal j;
  Holder h(j);
  h->createAct = Act::ThrowStd;
  try {
    h->Create();
    FAIL() << "Create did not throw";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
    EXPECT_EQ(e.GetThrowLine(), 82u);
  }
  EXPECT_EQ(h->IsCreated(), 0);

  h->createAct = Act::Ok;
  h->stopAct = Act::ThrowStd;
  // The failed Create left nothing behind, so Start can create the component afresh.
  h->Start();
  try {
    h->Stop();
    FAIL() << "Stop did not throw";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
    EXPECT_EQ(e.GetThrowLine(), 421u);
  }
  // A foreign exception from StopAux leaves the component in the stopping state, not back in
  // active or stopped.
  EXPECT_EQ(h->GetState(), CRkControlBase::STATE_STOPPING);
}

TEST(CRkControlBaseTest, AsyncStartReturnsFirstAndReportsFailureOnStartThread) {
  Journal j;
  Holder h(j);
  h->SetStartAsync(1);
  h->startAct = Act::ThrowRk;
  // Has to be cleared before Start; otherwise StartAux could fail and report before the check
  // below.
  j.release = false;
  h->Start();
  // Start came back while StartAux still waits for its release.
  EXPECT_EQ(j.startErrors.load(), 0);
  j.release = true;
  ASSERT_TRUE(WaitUntil([&] { return j.startErrors.load() == 1; }));
  EXPECT_EQ(j.lastErrorCode.load(), -77);
  EXPECT_TRUE(j.startErrorOnOtherThread.load());
}

TEST(CRkControlBaseTest, AsyncStartThenAsyncStopEndStopped) {
  Journal j;
  Holder h(j);
  h->SetStartAsync(1);
  h->SetStopAsync(1);
  h->Start();
  h->Stop();
  // The stop joins the pending start first, so the order holds.
  ASSERT_TRUE(WaitUntil([&] { return h->GetState() == CRkControlBase::STATE_STOPPED; }));
  h->Free();
  // The start hook did run: the early Stop waited for it instead of cancelling it.
  EXPECT_EQ(j.starts.load(), 1);
  EXPECT_EQ(j.stops.load(), 1);
}

TEST(CRkControlBaseTest, DestroyingActiveObjectCallsNoSubclassHook) {
  Journal j;
  {
    Holder h(j);
    h->Start();
  }
  // While a base class destructor runs, virtual calls no longer reach the derived class, so
  // Component's hooks stay silent. A subclass that relies on StopAux or FreeAux must be stopped
  // and freed before its last reference goes.
  EXPECT_EQ(j.stops.load(), 0);
  EXPECT_EQ(j.frees.load(), 0);
}

}  // namespace
