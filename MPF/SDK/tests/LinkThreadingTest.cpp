// LinkThreadingTest.cpp: writers blocked on a full input queue and what wakes them; logging and counting from
// many threads.
#include "MPF/SDK/BaseInputLink.h"
#include "MPF/SDK/BaseOutputLink.h"
#include "MPF/SDK/Log.h"

#include "LinkTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <ace/Guard_T.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using SdkTest::kAudio;
using SdkTest::NewInput;
using SdkTest::NewOutput;
using SdkTest::TestOwner;

namespace {

using namespace std::chrono_literals;

// Long enough for a writer that should block to have got past the bound if it could.
constexpr auto kSettle = 100ms;
// The longest a woken writer may take; a test fails instead of hanging.
constexpr auto kBound = 10s;

class BlockedWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_output = NewOutput(m_owner, {kAudio});
    m_input = NewInput(m_owner, {kAudio}, 1);
    m_output->Connect(m_input.RawPtr());
    m_buffers = SdkTest::Buffers(8);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(m_input->WriteData(m_buffers[i].RawPtr(), 0), 1);
  }
  void TearDown() override {
    // Whatever a failed check left blocked is let go before the links are released.
    m_owner.m_state = MPF::OBJSTATE_STOPPED;
    for (int i = 0; i < 3; ++i) m_input->UnBlock();
    if (m_writer.valid()) m_writer.wait();
    m_output->Disconnect(1);
  }
  // Starts a writer of buffer `index` that may block; its result comes in m_writer.
  void StartWriter(int index, bool nested = false) {
    MPF::IBuffer* buffer = m_buffers[index].RawPtr();
    MPF_SDK::BaseInputLink* input = m_input.RawPtr();
    ACE_Recursive_Thread_Mutex* lock = &m_owner.m_commandQueueLock;
    m_writer = std::async(std::launch::async, [=] {
      if (!nested) return input->WriteData(buffer, 1);
      // The writer already holds the owner's lock, as code of the owner itself may.
      ACE_Guard<ACE_Recursive_Thread_Mutex> guard(*lock);
      return input->WriteData(buffer, 1);
    });
  }
  bool WriterBlocked() { return m_writer.wait_for(kSettle) == std::future_status::timeout; }
  int WriterResult() {
    if (m_writer.wait_for(kBound) != std::future_status::ready) {
      ADD_FAILURE() << "the writer was not woken";
      return -1;
    }
    return m_writer.get();
  }
  void PopOne() {
    MPF::IBuffer* popped = nullptr;
    m_input->Pop(&popped);
    ASSERT_NE(popped, nullptr);
    popped->Release();
  }

  TestOwner m_owner;
  RkAutoRef<MPF_SDK::BaseOutputLink> m_output;
  RkAutoRef<MPF_SDK::BaseInputLink> m_input;
  std::vector<RkAutoRef<SdkTest::TestBuffer>> m_buffers;
  std::future<int> m_writer;
};

}  // namespace

TEST_F(BlockedWriterTest, OnePopLetsTheWriterOnAndAFlushEmptiesTheQueue) {
  StartWriter(5);
  ASSERT_TRUE(WriterBlocked());
  PopOne();
  EXPECT_EQ(WriterResult(), 1);
  EXPECT_EQ(m_input->Count(), 5u);
  m_input->BeginFlush();
  EXPECT_EQ(m_input->Count(), 0u);
  EXPECT_EQ(SdkTest::RefCount(m_buffers[5].RawPtr()), 1);
  m_input->EndFlush();
}

TEST_F(BlockedWriterTest, WriterHoldingTheLockLetsItGoWhileItWaits) {
  StartWriter(5, true);
  ASSERT_TRUE(WriterBlocked());
  // Pop takes the same lock: it gets it only if the wait gave up every nesting level.
  auto popper = std::async(std::launch::async, [this] { PopOne(); });
  ASSERT_EQ(popper.wait_for(kBound), std::future_status::ready) << "the waiting writer kept the lock";
  EXPECT_EQ(WriterResult(), 1);
}

TEST_F(BlockedWriterTest, UnBlockReturnsZeroOnceTheOwnerLeftRunning) {
  StartWriter(5);
  ASSERT_TRUE(WriterBlocked());
  m_input->UnBlock();  // still running: the writer checks and waits on
  ASSERT_TRUE(WriterBlocked());
  m_owner.m_state = MPF::OBJSTATE_PAUSED;
  m_input->UnBlock();
  EXPECT_EQ(WriterResult(), 0);
  EXPECT_EQ(m_input->Count(), 5u);
  EXPECT_EQ(SdkTest::RefCount(m_buffers[5].RawPtr()), 1);
}

TEST_F(BlockedWriterTest, LowerBoundHoldsTheWriterUntilTheQueueIsBelowIt) {
  m_input->SetMaxItems(2);
  StartWriter(5);
  ASSERT_TRUE(WriterBlocked());
  PopOne();
  PopOne();
  PopOne();
  ASSERT_TRUE(WriterBlocked());  // 2 queued: not fewer than the bound
  PopOne();
  EXPECT_EQ(WriterResult(), 1);
  EXPECT_EQ(m_input->Count(), 2u);
}

TEST(SdkThreadingTest, ObjectsAndLogAreSharedBetweenThreads) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<MPF_SDK::BaseObject> object(new MPF_SDK::BaseObject, 0);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) {
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy's reference is under test
        RkAutoRef<MPF_SDK::BaseObject> copy(object);
        MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "thread %d line %d\n", t, i);
      }
    });
  }
  threads.emplace_back([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < 50; ++i) {
      MPF_SDK::Log::SetLogLevel(i % 2 ? MPF_SDK::LOGLEVEL_DEBUG : MPF_SDK::LOGLEVEL_ERROR);
      MPF_SDK::Log::SetLogFlags(i % 2 ? MPF_SDK::kLogThreadId : 0);
    }
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  });
  go = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(SdkTest::RefCount(object.RawPtr()), 1);
  for (const auto& line : log->Lines()) EXPECT_EQ(line.second.back(), '\n');
}
