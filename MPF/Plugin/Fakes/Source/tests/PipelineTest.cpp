// PipelineTest.cpp: the framework library opened by name, its plug-in scan finding the test source, and the
// source playing a record file into a renderer through run, pause, stop and flush cycles.
#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/PluginKeys.h"
#include "RkCore/RkUuid.h"

#include "MediaObjectTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SdkTest::Owned;
using SdkTest::WaitFor;

namespace {

using namespace std::chrono_literals;

// Runs the source inside the real framework: the library is opened, its factory creates the source
// by class id, and a renderer made here receives the buffers. The file holds 1000 records whose
// contents follow from their index, so the renderer can tell from a buffer alone whether it is
// whole and in order. The tests drive both ends through state changes and then look at the
// renderer's counters. The pipeline tests run with and without a worker in the renderer, and a
// last test covers two loaders sharing one framework.
constexpr _RK_UUID kFakeSourceClass = MPF_SDK::MakeUuid("90629E31-E3F7-426D-BE6A-304B82CE099E");
constexpr _RK_UUID kSystemClockClass = MPF_SDK::MakeUuid("84E23CE4-7118-4E23-847E-1920E7D5D44D");
constexpr uint32_t kRecords = 1000;

// Record i: its index, then 8 + i % 23 bytes derived from it, so a record cut short or
// mixed with another is seen.
std::string RecordBody(uint32_t index) {
  // Index 25 gives 4 + 8 + 2 = 14 bytes. The length repeats every 23 records, but the index at the
  // front and the bytes derived from it still differ.
  std::string body(4 + 8 + index % 23, '\0');
  std::memcpy(&body[0], &index, 4);
  for (size_t j = 4; j < body.size(); ++j) body[j] = static_cast<char>(index * 31 + j);
  return body;
}

/// A renderer that checks what it presents: whole records, in file order.
class CheckingRenderer : public MPF_SDK::BaseRenderer {
 public:
  CheckingRenderer(MPF::IFactory* factory, int threaded)
      : BaseRenderer("CheckingRenderer", SdkTest::kTestModule, factory, RkAutoRef<MPF::IMemoryAllocator>(),
                     threaded) {}
  void SetWindowHandle(void*) override {}
  int IsFrameFormatSupported(MPF::_FRAME_FORMAT) override { return 1; }
  int ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    Check(buffer);
    return 1;
  }
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override {
    // Without a worker the buffer is checked here, with one in ProcessBuffer, so the two paths do
    // not both count it. The base class still decides what the writer is told.
    if (!IsThreaded() && buffer) Check(buffer);
    return BaseRenderer::PeekBuffer(link, buffer);
  }

  void Check(MPF::IBuffer* buffer) {
    buffer->LockForReading();
    const unsigned length = buffer->GetDataLength();
    const unsigned char* data = buffer->Map();
    uint32_t index = 0;
    // A buffer too short for an index leaves index at 0 and counts as broken.
    bool whole = length >= 4;
    if (whole) {
      std::memcpy(&index, data, 4);
      // The index is checked against the record count first; then the expected body is built anew,
      // and the comparison covers length and contents together.
      whole =
          index < kRecords && RecordBody(index) == std::string(reinterpret_cast<const char*>(data), length);
    }
    buffer->Unmap();
    buffer->Unlock();
    // Taken after the comparison, so the mutex covers just the counters that the test thread
    // reads.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!whole) ++m_broken;
    // In order: forward by less than half the file from the last one (flushes drop some).
    if (m_count && (index + kRecords - m_last) % kRecords >= kRecords / 2) ++m_outOfOrder;
    // The distance wraps with the file: from 998 to 1 it is 3 and passes, from 5 to 4 it is 999
    // and counts as out of order. The same record twice gives 0, which also passes, as a repaint
    // needs.
    m_last = index;
    ++m_count;
  }
  // Counts broken buffers too, so progress and correctness are checked separately.
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }
  int Broken() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_broken;
  }
  int OutOfOrder() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outOfOrder;
  }

 private:
  std::mutex m_mutex;
  size_t m_count = 0;
  uint32_t m_last = 0;
  int m_broken = 0;
  int m_outOfOrder = 0;
};

class PipelineTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Takes over the reference that the library hands out; TearDown gives it back explicitly,
    // before the library object itself goes.
    m_framework.RawPtrAssign(m_library.GetFrameworkPtr(), 0);
    ASSERT_TRUE(m_framework);
    m_factory.Query(m_framework.RawPtr());
    // CTest runs the cases side by side, each in its own process.
    m_path = ::testing::TempDir() + "pipeline-records-" + std::to_string(getpid());
    // The stream closes when SetUp returns, so the file is complete before Build makes the source
    // load it.
    std::ofstream file(m_path, std::ios::binary);
    for (uint32_t i = 0; i < kRecords; ++i) {
      const std::string body = RecordBody(i);
      const uint32_t length = static_cast<uint32_t>(body.size());
      file.write(reinterpret_cast<const char*>(&length), 4);  // the console is little-endian
      file << body;
    }
  }
  void TearDown() override {
    // Stopped while connected, since the stop flushes downstream; the last release of the
    // source then ends its worker.
    if (m_sourceControl) m_sourceControl->Stop();
    // The link is undone while the renderer still exists; the renderer is released further down.
    if (m_out && m_out->IsConnected()) m_out->Disconnect(1);
    m_sourceControl.RawPtrRelease();
    m_sourceObject.RawPtrRelease();
    m_renderer.reset();
    m_factory.RawPtrRelease();
    m_framework.RawPtrRelease();
    std::remove(m_path.c_str());
  }

  // The source from the framework's factory and the renderer of this test, connected.
  void Build(int rendererThreaded) {
    RkAutoRef<RK_BASE::IRkUnknown> created(m_factory->CreateObject(kFakeSourceClass), 0);
    ASSERT_TRUE(created);
    // Both pointers, and the parameter interface below, are views of the same created object, so
    // the source lives until the last of them is released.
    m_sourceObject.Query(created.RawPtr());
    m_sourceControl.Query(created.RawPtr());
    RkAutoRef<MPF::IObjectParams> params;
    params.Query(created.RawPtr());
    params->BeginParams();
    params->SetString(MPF_PLUGINS::kFakeSourceMode, MPF_PLUGINS::kFakeSourceModeVideo, 1);
    params->SetString(MPF_PLUGINS::kSourceFile, m_path, 1);
    // Loads the file, so the source has its data before it is connected and run.
    params->EndParams();

    m_renderer.reset(new Owned<CheckingRenderer>(new CheckingRenderer(m_factory.RawPtr(), rendererThreaded)));
    auto types = SdkTest::MediaTypes({SdkTest::kVideo});
    RkAutoRef<MPF::ILink> in = (*m_renderer)->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_sourceObject->GetLinks(), 0);
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(0), 0);
    m_out.Query(item.RawPtr());
    m_out->Connect(in.RawPtr());
  }

  // Declared first and so destroyed last, after the pointers to objects that came out of it.
  MPF_SDK::MPFLibrary m_library{ZT_MEDIA_PLUGIN_DIR, "libMediaFlow.so"};
  RkAutoRef<MPF::IFramework> m_framework;
  RkAutoRef<MPF::IFactory> m_factory;
  std::string m_path;
  RkAutoRef<MPF::IMediaObject> m_sourceObject;
  RkAutoRef<MPF::IMediaControl> m_sourceControl;
  std::unique_ptr<Owned<CheckingRenderer>> m_renderer;
  RkAutoRef<MPF::ILink> m_out;
};

TEST_P(PipelineTest, ScanFindsTheTestSource) {
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(m_framework->GetPlugins(&kFakeSourceClass), 0);
  ASSERT_EQ(plugins->Count(), 1);
  RkAutoRef<RK_BASE::IRkUnknown> item(plugins->Item(0), 0);
  RkAutoRef<MPF::IPlugin> plugin;
  plugin.Query(item.RawPtr());
  EXPECT_EQ(plugin->GetName(), "Varno Fake Source Plugin");
}

TEST_P(PipelineTest, BuffersArriveWholeAndInOrderThroughStateCycles) {
  Build(GetParam());
  auto& renderer = *m_renderer;
  renderer->Run(1.0F);
  m_sourceControl->Run(1.0F);
  // 2010 buffers from a file of 1000 records, so the step from record 999 back to 0 is covered
  // twice before the state changes begin.
  ASSERT_TRUE(WaitFor([&] { return renderer->Count() >= 2 * kRecords + 10; }));  // wraps twice

  for (int cycle = 0; cycle < 20; ++cycle) {
    // Taken before the state change. The wait at the end of the cycle needs 20 buffers beyond it,
    // so a pipeline that stays stuck after a change fails in that very cycle.
    const size_t before = renderer->Count();
    switch (cycle % 4) {
      case 0:
        m_sourceControl->Pause();
        m_sourceControl->Run(1.0F);
        break;
      case 1:
        m_sourceControl->Stop();
        // The source's flush reached the renderer.
        EXPECT_EQ(renderer->IsFlushing(), 1);
        m_sourceControl->Run(1.0F);
        EXPECT_EQ(renderer->IsFlushing(), 0);
        break;
      case 2:
        // Both ends are paused before the flush, and the renderer runs again before the source
        // does. Buffers dropped by the flush leave a gap, which the order check accepts below half
        // the file.
        renderer->Pause();
        m_sourceControl->Pause();
        m_sourceControl->Flush();
        renderer->Run(1.0F);
        m_sourceControl->Run(1.0F);
        break;
      default:
        // Here just the receiver stops and starts, while the source goes on writing against it.
        renderer->Stop();
        renderer->Run(1.0F);
        break;
    }
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() >= before + 20; })) << cycle;
  }
  EXPECT_EQ(renderer->Broken(), 0);
  EXPECT_EQ(renderer->OutOfOrder(), 0);

  // The last picture can be grabbed; a repaint presents it again only while paused.
  m_sourceControl->Stop();
  renderer->Pause();
  // Large enough for the longest record: 4 + 8 + 22 = 34 bytes.
  std::vector<unsigned char> frame(64);
  uint32_t size = static_cast<uint32_t>(frame.size());
  uint32_t width = 0;
  uint32_t height = 0;
  // The size goes in as the room available and is used below as the length of the picture, which
  // must be the complete record named by its index.
  ASSERT_EQ(renderer->GetFrame(frame.data(), MPF::FRAME_YV12, size, width, height), 1);
  uint32_t index = 0;
  std::memcpy(&index, frame.data(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data()), size), RecordBody(index));
  const size_t count = renderer->Count();
  renderer->Repaint();
  // The source is stopped, so the one extra presentation can come from nothing but the repaint.
  ASSERT_TRUE(WaitFor([&] { return renderer->Count() == count + 1; }));
  renderer->Run(1.0F);
  renderer->Repaint();
  std::this_thread::sleep_for(50ms);
  // While running, a repaint must not add to the count; the short sleep gives a late one time to
  // show.
  EXPECT_EQ(renderer->Count(), count + 1);
}

TEST_P(PipelineTest, ThousandsOfStateCyclesWithBuffersInFlight) {
  Build(GetParam());
  auto& renderer = *m_renderer;
  renderer->Run(1.0F);
  m_sourceControl->Run(1.0F);
  // Unlike the test above, no cycle waits for buffers, so the state calls meet writes and
  // presentations at arbitrary points.
  for (int cycle = 0; cycle < 2000; ++cycle) {
    switch (cycle % 5) {
      case 0:
        m_sourceControl->Pause();
        break;
      case 1:
        m_sourceControl->Stop();
        break;
      case 2:
        renderer->Pause();
        m_sourceControl->Flush();
        break;
      case 3:
        renderer->Stop();
        break;
      default:
        renderer->Run(1.0F);
        m_sourceControl->Run(1.0F);
        break;
    }
    // After the renderer's stop both ends run again, and the default case that follows calls Run
    // on objects already running. The last cycle, 1999, is such a case, so the loop ends with both
    // running.
    if (cycle % 5 == 3) {
      renderer->Run(1.0F);
      m_sourceControl->Run(1.0F);
    }
  }
  const size_t before = renderer->Count();
  // Fifty more buffers show that the pipeline still moves; the counters then cover all cycles.
  ASSERT_TRUE(WaitFor([&] { return renderer->Count() >= before + 50; }));
  EXPECT_EQ(renderer->Broken(), 0);
  EXPECT_EQ(renderer->OutOfOrder(), 0);
}

TEST_P(PipelineTest, WatchdogOnTheFrameworksClockRaisesOncePerSilence) {
  Build(GetParam());
  auto& renderer = *m_renderer;
  RkAutoRef<RK_BASE::IRkUnknown> created(m_factory->CreateObject(kSystemClockClass), 0);
  RkAutoRef<MPF::IReferenceClock> clock;
  clock.Query(created.RawPtr());
  // The renderer gets its clock, the sink and the timeout before it first runs.
  renderer->SetSyncSource(clock.RawPtr());
  RkAutoRef<SdkTest::TestEventSink> sink(new SdkTest::TestEventSink, 0);
  renderer->RegisterForEvent(sink.RawPtr(), MPF::MakeEvent(MPF_SDK::STOPPED_RECEIVING_BUFFERS_EVENT),
                             nullptr);
  renderer->BeginParams();
  renderer->SetUInt(MPF_SDK::kRendererNoBufferTimeout, 1);
  renderer->EndParams();

  // Buffers flow: no event.
  renderer->Run(1.0F);
  m_sourceControl->Run(1.0F);
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(sink->Events().empty());
  // Silence: one event, however long it lasts.
  m_sourceControl->Pause();
  ASSERT_TRUE(WaitFor([&] { return sink->Events().size() == 1; }));
  std::this_thread::sleep_for(2500ms);
  // The count must still be 1 after the further wait: a watchdog that fired again for the same
  // silence would have added events by now.
  EXPECT_EQ(sink->Events().size(), 1U);
  EXPECT_EQ(sink->Events()[0].first, 0x001F0000U);
  // Buffers again, then a new silence: a second event.
  m_sourceControl->Run(1.0F);
  // Lets buffers arrive again, which ends the first silence; the next pause then counts as a new
  // one.
  std::this_thread::sleep_for(300ms);
  m_sourceControl->Pause();
  ASSERT_TRUE(WaitFor([&] { return sink->Events().size() == 2; }));
  renderer->UnregisterForAllEvents(sink.RawPtr());
  renderer->Stop();
}

// Value 0 runs the tests with a renderer that has no worker, 1 with one that has; the names make
// the two runs readable in the test output.
INSTANTIATE_TEST_SUITE_P(RendererThreading, PipelineTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? std::string("Worker") : std::string("NoWorker");
                         });

TEST(MPFLibraryHostTest, TwoLoadersShareOneFrameworkUntilTheLastCleansUp) {
  // Held by pointer, so that this loader can be destroyed in the middle of the test while the
  // second one lives on.
  auto first = std::make_unique<MPF_SDK::MPFLibrary>(ZT_MEDIA_PLUGIN_DIR, "libMediaFlow.so");
  RkAutoRef<MPF::IFramework> a(first->GetFrameworkPtr(), 0);
  ASSERT_TRUE(a);
  std::string dir = ZT_MEDIA_PLUGIN_DIR;
  MPF_SDK::MPFLibrary second(dir);  // the default library name, found by bare name
  RkAutoRef<MPF::IFramework> b(second.GetFrameworkPtr(), 0);
  // Both loaders must hand out the very same framework object, not two of the same kind.
  EXPECT_EQ(a.RawPtr(), b.RawPtr());
  // The reference is given back before its loader goes, so from here on the second loader and b
  // are what the test holds.
  a.RawPtrRelease();
  first.reset();
  // The framework is still up for the second loader: its plug-ins are still loaded.
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(b->GetPlugins(&kFakeSourceClass), 0);
  EXPECT_EQ(plugins->Count(), 1);
}

}  // namespace
