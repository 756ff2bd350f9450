// MediaObjectWorkerTest.cpp: the state machine on the worker thread, the command queues, the buffer pump and
// the flushing of sources.
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/SourceMediaObject.h"

#include "MediaObjectTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <thread>

using SdkTest::kAudio;
using SdkTest::MediaTypes;
using SdkTest::Owned;
using SdkTest::Raised;
using SdkTest::RecordingObject;
using SdkTest::RecordingSource;
using SdkTest::WaitFor;

#if defined(__SANITIZE_THREAD__)
// Checks how a threaded media object orders its state changes, commands, buffers and flushes. Each
// test drives an object from the test thread and reads what its hooks recorded on the worker.
// Where timing would decide the outcome, the test holds the command queue lock while it queues
// buffers or starts a state change, then releases it and polls for the result. Short sleeps appear
// where something must not happen. The fixtures build linked pairs of objects and disconnect them
// before the objects are cleaned up.
#define SDK_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Asked in an inner #if, because a preprocessor without __has_feature cannot parse the call, even
// behind a defined() test on the same line.
#define SDK_TEST_UNDER_TSAN 1
#endif
#endif
#ifndef SDK_TEST_UNDER_TSAN
// Defined as 0 or 1 in the end, so that a plain #if can test it.
#define SDK_TEST_UNDER_TSAN 0
#endif

namespace {

using namespace std::chrono_literals;

// A zeroed argument for commands whose variant the recording hook drops anyway.
const RK_BASE::_RK_VARIANT kNoArg{};

class MediaObjectWorkerTest : public ::testing::Test {
 protected:
  // Lives in the base fixture, so it is built before the media objects of derived fixtures and
  // destroyed after them, and also captures what they log on their way out.
  SdkTest::ScopedLogCapture m_log;
};

TEST_F(MediaObjectWorkerTest, StateHandlersRunOnTheWorker) {
  Owned<RecordingObject> object(new RecordingObject(1));
  // A new object starts out stopped, and pausing from there is refused with an error, not ignored.
  EXPECT_EQ(Raised([&] { object->Pause(); }).GetErrorId(), MPF::F_STOPPED);
  object->Stop();
  // No WaitFor is needed: Stop returns only after its handler has run on the worker. Stopping an
  // object that is already stopped still calls the handler.
  EXPECT_EQ(object->Count("stop"), 1);

  object->Run(2.0F);
  EXPECT_EQ(object->GetState(), MPF::OBJSTATE_RUNNING);
  EXPECT_EQ(object->GetPlayRate(), 2.0F);
  object->Pause();
  object->Stop();
  // Run sets its state after its handler, Pause and Stop before theirs.
  const std::vector<std::pair<std::string, int>> expected = {{"stop", MPF::OBJSTATE_STOPPED},
                                                             {"run", MPF::OBJSTATE_STOPPED},
                                                             {"pause", MPF::OBJSTATE_PAUSED},
                                                             {"stop", MPF::OBJSTATE_STOPPED}};
  EXPECT_EQ(object->Calls(), expected);
  EXPECT_TRUE(m_log->Contains("[INFO] MediaObject \"Recording(0x"));
  EXPECT_TRUE(m_log->Contains(")\" Pause.\n"));
}

TEST_F(MediaObjectWorkerTest, ThrowingHandlerStillLetsRunReturn) {
  Owned<RecordingObject> object(new RecordingObject(1));
  object->m_throwInRun = true;
  // Run waits for the worker, so a handler that throws must still wake it, or this call would
  // hang. The state becomes running in spite of the exception.
  object->Run(1.0F);
  EXPECT_EQ(object->GetState(), MPF::OBJSTATE_RUNNING);
  // The dispatch logs the exception after it woke Run.
  EXPECT_TRUE(WaitFor([&] { return m_log->Contains("Exception @ "); }));
  // The worker goes on.
  object->Stop();
  // Shows that the worker thread outlived the exception and still serves commands.
  EXPECT_EQ(object->Count("stop"), 1);
}

TEST_F(MediaObjectWorkerTest, CustomCommandsWaitForRunning) {
  Owned<RecordingObject> object(new RecordingObject(1));
  object->Run(1.0F);
  object->Pause();
  object->SignalCustomCommand(7, kNoArg);
  // Command 3 is queued after custom command 7 but arrives first, since only custom commands are
  // held back while the object is paused.
  object->SignalCommand(3, kNoArg);
  ASSERT_TRUE(WaitFor([&] { return object->Count("command") == 1; }));
  // While paused the worker waits in slices of 100 ms instead of spinning on the queued
  // custom command.
  const int quantaBefore = object->m_quanta.load();
  std::this_thread::sleep_for(300ms);
  // In 300 ms, slices of 100 ms give about three passes; the limit of 10 leaves room for a few
  // extra wakes, while a spinning worker would go far beyond it.
  EXPECT_LE(object->m_quanta.load() - quantaBefore, 10);
  EXPECT_EQ(object->Count("command"), 1);
  object->Run(1.0F);
  ASSERT_TRUE(WaitFor([&] { return object->Count("command") == 2; }));
  auto calls = object->Calls();
  // The last recorded call is the held custom command 7, so it was kept through the pause and
  // delivered after the run.
  EXPECT_EQ(calls.back(), std::make_pair(std::string("command"), 7));
}

TEST_F(MediaObjectWorkerTest, RemovingQueuedCommands) {
  // Not running: custom commands stay queued.
  Owned<RecordingObject> object(new RecordingObject(1));
  for (int i = 0; i < 3; ++i) object->SignalCustomCommand(5, kNoArg);
  object->SignalCustomCommand(6, kNoArg);
  // The result says whether something was removed, not how many. Of the three queued 5s, the first
  // call with 0 takes one. The next call, with 1, takes the remaining two and still returns 1, so
  // the third call finds none and returns 0.
  EXPECT_EQ(object->RemoveCustomCommand(5, 0), 1);
  EXPECT_EQ(object->RemoveCustomCommand(5, 1), 1);
  EXPECT_EQ(object->RemoveCustomCommand(5, 1), 0);
  // Still there, so removing the 5s left other codes alone.
  EXPECT_EQ(object->RemoveCustomCommand(6, 0), 1);
  EXPECT_EQ(object->RemoveCommand(9), 0);
}

TEST_F(MediaObjectWorkerTest, CleanUpEndsTheWorkerOnce) {
  // Held by a plain pointer, since Owned would add a CleanUp of its own and hide the calls counted
  // here.
  auto* object = new RecordingObject(1);
  object->Run(1.0F);
  object->CleanUp();
  EXPECT_EQ(object->Count("exit"), 1);
  // Repeating the call must be harmless, because an owner can clean up explicitly before a release
  // that does so again.
  object->CleanUp();
  object->Release();  // cleans up a third time

  auto* plain = new RecordingObject(0);
  // Without a worker there is no thread to end, and CleanUp must cope with that too.
  plain->CleanUp();
  plain->Release();
}

TEST_F(MediaObjectWorkerTest, WorkerHasA256KiBStackAndIsJoinable) {
  struct StackProbe : public RecordingObject {
    StackProbe() : RecordingObject(1) {}
    // Commands are dispatched on the worker, so pthread_self here names the thread whose
    // attributes the test wants.
    void ProcessCommand(unsigned, RK_BASE::_RK_VARIANT) override {
      pthread_attr_t attr;
      size_t size = 0;
      // If the query fails, size stays 0 and the wait in the test runs into its time limit.
      if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        int detach = -1;
        pthread_attr_getdetachstate(&attr, &detach);
        m_joinable = detach == PTHREAD_CREATE_JOINABLE;
        // pthread_getattr_np can allocate inside attr, so it has to be destroyed after use.
        pthread_attr_destroy(&attr);
      }
      // Stored last on purpose: the test waits for a stack size other than 0 and then reads
      // m_joinable, which must be set by then.
      m_stack = size;
    }
    std::atomic<size_t> m_stack{0};
    std::atomic<bool> m_joinable{false};
  };
  Owned<StackProbe> object(new StackProbe);
  object->SignalCommand(1, kNoArg);
  ASSERT_TRUE(WaitFor([&] { return object->m_stack.load() != 0; }));
#if SDK_TEST_UNDER_TSAN
  EXPECT_GE(object->m_stack.load(), 256U * 1024U);  // the sanitizer adds room of its own
#else
  // The size must match exactly: 256 * 1024 = 262144 bytes.
  EXPECT_EQ(object->m_stack.load(), 256U * 1024U);
#endif
  EXPECT_TRUE(object->m_joinable.load());
}

// A threaded object fed through one input link by an unthreaded upstream object.
class PumpTest : public MediaObjectWorkerTest {
 protected:
  void SetUp() override {
    // Both links get the same media types, so that the two ends can agree when they connect.
    auto types = MediaTypes({kAudio});
    m_in = m_object->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    m_out = m_upstream->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
    m_out->Connect(m_in.RawPtr());
    m_input = SdkTest::AsInput(m_in.RawPtr());
    m_buffers = SdkTest::Buffers(4);
  }
  void TearDown() override {
    // Stopped before the link is cut, so the pump is no longer running when its input goes away.
    m_object->Stop();
    m_out->Disconnect(1);
  }

  // The order of members matters: they are destroyed from the last up, so buffers and link
  // references go before the objects that the links belong to.
  Owned<RecordingObject> m_object{new RecordingObject(1)};
  Owned<RecordingObject> m_upstream{new RecordingObject(0)};
  RkAutoRef<MPF::ILink> m_in;
  RkAutoRef<MPF::ILink> m_out;
  RkAutoRef<MPF::IInputLink> m_input;
  std::vector<RkAutoRef<SdkTest::TestBuffer>> m_buffers;
};

TEST_F(PumpTest, RefusedBufferIsOfferedAgainFirst) {
  // One refusal gives three offers for two buffers: buffer 0 refused, buffer 0 accepted, then
  // buffer 1.
  m_object->m_refusals = 1;
  m_object->Run(1.0F);
  {
    // Keeps the worker from the queue until both buffers are in it. The mutex is recursive, so
    // WriteData can take it again on this thread.
    ACE_Guard<ACE_Recursive_Thread_Mutex> hold(m_object->GetCommandQueueLock());
    EXPECT_EQ(m_input->WriteData(m_buffers[0].RawPtr(), 1), 1);
    EXPECT_EQ(m_input->WriteData(m_buffers[1].RawPtr(), 1), 1);
  }
  ASSERT_TRUE(WaitFor([&] { return m_object->Buffers().size() == 3; }));
  const std::vector<MPF::IBuffer*> expected = {m_buffers[0].RawPtr(), m_buffers[0].RawPtr(),
                                               m_buffers[1].RawPtr()};
  EXPECT_EQ(m_object->Buffers(), expected);
}

TEST_F(PumpTest, SignalProcessBufferFollowsTheState) {
  // The object has not run yet, and a stopped object takes no buffer signal.
  EXPECT_EQ(Raised([&] { m_object->SignalProcessBuffer(); }).GetErrorId(), MPF::F_WRONG_STATE);
  m_object->Run(1.0F);
  std::thread pauser;
  {
    // The pause sets its state before it queues its command, which waits for this lock:
    // the buffer is then queued while paused and waits for the next run.
    ACE_Guard<ACE_Recursive_Thread_Mutex> hold(m_object->GetCommandQueueLock());
    EXPECT_EQ(m_input->WriteData(m_buffers[0].RawPtr(), 1), 1);
    // Has to be another thread: Pause blocks on the lock held here, whereas on this thread the
    // recursive mutex would let it through.
    pauser = std::thread([&] { m_object->Pause(); });
    ASSERT_TRUE(WaitFor([&] { return m_object->GetState() == MPF::OBJSTATE_PAUSED; }));
  }
  pauser.join();
  // Longer than one 100 ms wait of a paused worker, so a buffer wrongly served during the pause
  // would have shown up by now.
  std::this_thread::sleep_for(150ms);
  EXPECT_TRUE(m_object->Buffers().empty());
  m_object->SignalProcessBuffer();  // accepted while paused
  m_object->Run(1.0F);
  ASSERT_TRUE(WaitFor([&] { return m_object->Buffers().size() == 1; }));
}

TEST_F(PumpTest, StopClearsThePendingCountAndRunArmsItForWhatIsQueued) {
  // Two places on input 0, which the two writes below fill.
  m_object->SetInputQueueSize(0, 2);
  m_object->Run(1.0F);
  std::thread pauser;
  {
    // Paused with a full queue: a third writer blocks.
    ACE_Guard<ACE_Recursive_Thread_Mutex> hold(m_object->GetCommandQueueLock());
    EXPECT_EQ(m_input->WriteData(m_buffers[0].RawPtr(), 1), 1);
    EXPECT_EQ(m_input->WriteData(m_buffers[1].RawPtr(), 1), 1);
    // This thread stops the object, whatever its variable is called. The state turns to stopped
    // while the stop command still waits for the lock, so both buffers are left in the queue.
    pauser = std::thread([&] { m_object->Stop(); });
    ASSERT_TRUE(WaitFor([&] { return m_object->GetState() == MPF::OBJSTATE_STOPPED; }));
  }
  pauser.join();
  std::this_thread::sleep_for(150ms);
  EXPECT_TRUE(m_object->Buffers().empty());
  // The next run serves the buffers still queued, so that writers find room again.
  m_object->Run(1.0F);
  // No new write or signal came in between: the run itself has to notice the two buffers left from
  // before the stop.
  ASSERT_TRUE(WaitFor([&] { return m_object->Buffers().size() == 2; }));
  EXPECT_EQ(m_input->WriteData(m_buffers[2].RawPtr(), 1), 1);
  EXPECT_EQ(m_input->WriteData(m_buffers[3].RawPtr(), 1), 1);
  // With the two served above, these three writes make five. The queue holds two, so the third
  // write can have to wait until the pump makes room.
  EXPECT_EQ(m_input->WriteData(m_buffers[0].RawPtr(), 1), 1);
  ASSERT_TRUE(WaitFor([&] { return m_object->Buffers().size() == 5; }));
}

TEST_F(MediaObjectWorkerTest, RendererPumpRetriesARefusedBufferFirst) {
  Owned<SdkTest::TestRenderer> renderer(new SdkTest::TestRenderer(1));
  Owned<RecordingObject> upstream(new RecordingObject(0));
  auto types = MediaTypes({kAudio});
  RkAutoRef<MPF::ILink> in = renderer->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> out = upstream->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  out->Connect(in.RawPtr());
  auto input = SdkTest::AsInput(in.RawPtr());
  // As in the pump test above, one refusal makes the first buffer appear twice.
  renderer->m_refusals = 1;
  renderer->Run(1.0F);
  // One byte each, with different values, so that the grabbed frame tells which buffer it came
  // from.
  RkAutoRef<SdkTest::FrameBuffer> first(new SdkTest::FrameBuffer({1}), 0);
  RkAutoRef<SdkTest::FrameBuffer> second(new SdkTest::FrameBuffer({2}), 0);
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> hold(renderer->GetCommandQueueLock());
    EXPECT_EQ(input->WriteData(first.RawPtr(), 1), 1);
    EXPECT_EQ(input->WriteData(second.RawPtr(), 1), 1);
  }
  ASSERT_TRUE(WaitFor([&] { return renderer->Presented().size() == 3; }));
  const auto presented = renderer->Presented();
  EXPECT_EQ(presented[0].second, first.RawPtr());
  EXPECT_EQ(presented[1].second, first.RawPtr());
  EXPECT_EQ(presented[2].second, second.RawPtr());
  // The last presented buffer is what a frame grab copies.
  ASSERT_TRUE(WaitFor([&] { return renderer->GetFrameSize(MPF::FRAME_YV12) == 1; }));
  unsigned char byte = 0;
  uint32_t size = 1;
  uint32_t width = 0;
  uint32_t height = 0;
  EXPECT_EQ(renderer->GetFrame(&byte, MPF::FRAME_YV12, size, width, height), 1);
  // The byte 2 exists only in the second buffer, so the grab copied that one and not the refused
  // first.
  EXPECT_EQ(byte, 2);
  // Repaint goes through the worker while paused.
  renderer->Pause();
  renderer->Repaint();
  // The renderer is paused and no new buffer was written, so the fourth entry can only be the kept
  // buffer presented again.
  ASSERT_TRUE(WaitFor([&] { return renderer->Presented().size() == 4; }));
  EXPECT_EQ(renderer->Presented()[3].second, second.RawPtr());
  renderer->Stop();
  out->Disconnect(1);
}

// A threaded source linked to a threaded object downstream. A flush begun at the source shows at
// once in IsFlushing on both, while the downstream handler runs on that object's own worker and
// has to be waited for.
class SourceFlushTest : public MediaObjectWorkerTest {
 protected:
  void SetUp() override {
    auto types = MediaTypes({kAudio});
    m_out = m_source->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
    m_in = m_downstream->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    m_out->Connect(m_in.RawPtr());
  }
  void TearDown() override { m_out->Disconnect(1); }

  Owned<RecordingSource> m_source{new RecordingSource(1)};
  Owned<RecordingObject> m_downstream{new RecordingObject(1)};
  RkAutoRef<MPF::ILink> m_out;
  RkAutoRef<MPF::ILink> m_in;
};

TEST_F(SourceFlushTest, StopBeginsAndRunEndsTheFlushDownstream) {
  m_source->Stop();
  EXPECT_EQ(m_source->IsFlushing(), 1);
  EXPECT_EQ(m_downstream->IsFlushing(), 1);
  EXPECT_TRUE(m_log->Contains("[INFO] Begin flush triggered in source media object\"Recording(0x"));
  ASSERT_TRUE(WaitFor([&] { return m_downstream->Count("beginflush") == 1; }));
  m_source->Stop();
  // Leaves time for a stray second flush to arrive; the count must stay at 1, since stopping again
  // during a flush does not begin another.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(m_downstream->Count("beginflush"), 1);

  m_source->Run(1.0F);
  EXPECT_EQ(m_source->IsFlushing(), 0);
  EXPECT_EQ(m_downstream->IsFlushing(), 0);
  EXPECT_TRUE(m_log->Contains("[INFO] End flush triggered in source media object\"Recording(0x"));
  // The end of the flush was queued before the run command.
  const auto calls = m_source->Calls();
  ASSERT_GE(calls.size(), 2U);
  // The last two entries are compared, because the earlier stops have put calls of their own
  // before them.
  EXPECT_EQ(calls[calls.size() - 2].first, "endflush");
  EXPECT_EQ(calls.back().first, "run");
}

TEST_F(SourceFlushTest, FlushOnlyWhenNotRunning) {
  m_source->Run(1.0F);
  // Flushing a running source does nothing and raises no error.
  m_source->Flush();
  EXPECT_EQ(m_source->IsFlushing(), 0);
  m_source->Pause();
  m_source->Flush();
  EXPECT_EQ(m_source->IsFlushing(), 1);
  // The flush is kept apart from the state: the source stays paused, and the next Run ends the
  // flush.
  EXPECT_EQ(m_source->GetState(), MPF::OBJSTATE_PAUSED);
  m_source->Run(1.0F);
  EXPECT_EQ(m_source->IsFlushing(), 0);
}

TEST_F(MediaObjectWorkerTest, UnconnectedSourceFailsAfterTheStateChange) {
  Owned<RecordingSource> source(new RecordingSource(1));
  auto types = MediaTypes({kAudio});
  RkAutoRef<MPF::ILink> out = source->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  // Succeeds without a connection, as no flush is under way that would have to be ended
  // downstream.
  source->Run(1.0F);
  // The state and the flush flag are set before the begin of the flush is passed on, so the error
  // leaves the source stopped and flushing, not as it was.
  EXPECT_EQ(Raised([&] { source->Stop(); }).GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  EXPECT_EQ(source->GetState(), MPF::OBJSTATE_STOPPED);
  EXPECT_EQ(source->IsFlushing(), 1);
  // Run fails before running while the flush is under way.
  const int runs = source->Count("run");
  EXPECT_EQ(Raised([&] { source->Run(1.0F); }).GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  // The failure comes from ending the flush, which precedes the run command, so the handler is not
  // called again and the state stays stopped.
  EXPECT_EQ(source->Count("run"), runs);
  EXPECT_EQ(source->GetState(), MPF::OBJSTATE_STOPPED);
}

}  // namespace
