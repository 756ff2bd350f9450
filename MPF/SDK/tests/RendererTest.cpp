// RendererTest.cpp: the renderer bases without a worker: watchdog, repaint, frame grabs, frame dimensions and
// parameters; the device base.
#include "MPF/SDK/Base3DRenderer.h"
#include "MPF/SDK/BaseDevice.h"
#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/ObjectInfo.h"

#include "MediaObjectTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using MPF_SDK::BaseRenderer;
using SdkTest::FrameBuffer;
using SdkTest::Owned;
using SdkTest::Raised;
using SdkTest::RefCount;
using SdkTest::TestRenderer;

namespace {

// Drives the renderer bases and the device base on the test's own thread, so every step happens in
// a fixed order. Buffers enter through PeekBuffer, time moves only when a test writes the clock's
// m_time, and timer ticks are fired by hand. The renderer tests follow state that lasts between
// calls: run state, last buffer, last dimensions and the parameter mask. Parameters are set
// between BeginParams and EndParams, and the mask is read before the closing call. Small
// subclasses of the 3D renderer and the device then check defaults, interface queries and
// reference counts.
constexpr unsigned long long kSecond = 10000000ULL;

class RendererTest : public ::testing::Test {
 protected:
  // Subscribes the sink to the one event the watchdog raises, so that Events() counts reported
  // silences.
  RendererTest() {
    m_renderer->RegisterForEvent(m_sink.RawPtr(), MPF::MakeEvent(MPF_SDK::STOPPED_RECEIVING_BUFFERS_EVENT),
                                 nullptr);
  }
  // Presents `buffer` as an upstream write would, on this thread.
  void Arrive(MPF::IBuffer* buffer) { m_renderer->PeekBuffer(nullptr, buffer); }
  // The timeout is in whole seconds, and 0 leaves the watchdog off. The value is set inside a
  // parameter block like other renderer parameters.
  void SetTimeout(unsigned seconds) {
    m_renderer->BeginParams();
    m_renderer->SetUInt(MPF_SDK::kRendererNoBufferTimeout, seconds);
    m_renderer->EndParams();
  }
  size_t Events() { return m_sink->Events().size(); }

  // Declared first, so it is built before the clock, sink and renderer and destroyed after them;
  // messages logged while they go away are still captured.
  SdkTest::ScopedLogCapture m_log;
  RkAutoRef<SdkTest::TimerClock> m_clock{new SdkTest::TimerClock, 0};
  RkAutoRef<SdkTest::TestEventSink> m_sink{new SdkTest::TestEventSink, 0};
  Owned<TestRenderer> m_renderer{new TestRenderer(0)};
};

TEST_F(RendererTest, WatchdogNeedsATimeoutAndAClock) {
  m_renderer->Run(1.0F);  // no timeout, no clock
  m_renderer->Stop();
  SetTimeout(2);
  m_renderer->Run(1.0F);  // no clock
  m_renderer->Stop();
  // Neither run may have asked the clock for a timer. The clock was not even attached yet, so the
  // case that follows, a clock with a timeout of 0, is the one that tests the timeout on its own.
  EXPECT_EQ(m_clock->m_created, 0);
  SetTimeout(0);
  m_renderer->SetSyncSource(m_clock.RawPtr());
  m_renderer->Run(1.0F);
  EXPECT_EQ(m_clock->m_created, 0);
}

TEST_F(RendererTest, WatchdogRaisesOncePerSilence) {
  m_renderer->SetSyncSource(m_clock.RawPtr());
  SetTimeout(2);
  // Clock time counts ten million units to the second. Starting at 100 s instead of 0 shows that
  // silence is measured from the start of the run.
  m_clock->m_time = 100 * kSecond;
  m_renderer->Run(1.0F);
  ASSERT_EQ(m_clock->m_created, 1);
  SdkTest::TestTimer* timer = m_clock->m_timer.RawPtr();
  // The timer's period equals the timeout, 20,000,000 units, and it repeats. It therefore keeps
  // ticking after a report, and the renderer itself has to remember that it has already raised the
  // event.
  EXPECT_EQ(timer->m_period, 2 * kSecond);
  EXPECT_EQ(timer->m_oneShot, 0);

  // 19,999,999 units have passed, which come to 1 whole second, below the limit of 2.
  m_clock->m_time = 102 * kSecond - 1;  // 1.9999999 s: whole seconds count
  timer->Tick();
  EXPECT_EQ(Events(), 0U);
  // Exactly 2 s have passed; reaching the limit is enough.
  m_clock->m_time = 102 * kSecond;
  timer->Tick();
  ASSERT_EQ(Events(), 1U);
  EXPECT_EQ(m_sink->Events()[0].first, 0x001F0000U);
  // Ten seconds of silence, but it is the same silence that was already reported, so the count
  // stays at 1.
  m_clock->m_time = 110 * kSecond;
  timer->Tick();
  EXPECT_EQ(Events(), 1U);

  // An accepted buffer arms it again, measured from the buffer's arrival.
  RkAutoRef<FrameBuffer> buffer(new FrameBuffer, 0);
  Arrive(buffer.RawPtr());
  // The buffer arrived at 110 s, so only 1 s has passed; at 112 s it is 2 s and the second event
  // comes.
  m_clock->m_time = 111 * kSecond;
  timer->Tick();
  EXPECT_EQ(Events(), 1U);
  m_clock->m_time = 112 * kSecond;
  timer->Tick();
  EXPECT_EQ(Events(), 2U);

  // A second run re-arms the same timer.
  m_renderer->Run(1.0F);
  EXPECT_EQ(m_clock->m_created, 1);
  // The run cancels the timer once and sets it again, so no second timer is created.
  EXPECT_EQ(timer->m_cancels, 1);
  EXPECT_EQ(timer->m_sets, 2);
  // This run began at 112 s, so the limit is reached at 114 s. It also shows that a new run clears
  // the report made in the previous one.
  m_clock->m_time = 114 * kSecond;
  timer->Tick();
  EXPECT_EQ(Events(), 3U);

  // Pausing drops the timer; the next run creates a new one.
  m_renderer->Pause();
  EXPECT_EQ(timer->m_cancels, 2);
  m_renderer->Run(1.0F);
  EXPECT_EQ(m_clock->m_created, 2);
}

TEST_F(RendererTest, LateTickAfterDestructionReachesNobody) {
  // Lives outside the inner block so that the timer's sink can outlast the renderer it served.
  RkAutoRef<MPF::ITimerSink> sink;
  {
    Owned<TestRenderer> renderer(new TestRenderer(0));
    renderer->SetSyncSource(m_clock.RawPtr());
    renderer->BeginParams();
    renderer->SetUInt(MPF_SDK::kRendererNoBufferTimeout, 1);
    renderer->EndParams();
    renderer->Run(1.0F);
    // Assignment takes a reference of its own, which keeps the sink alive once the renderer has
    // been destroyed.
    sink = m_clock->m_timer->m_sink;
  }
  // Far beyond the 1 s timeout, so a sink that still reached its renderer would try to raise the
  // event.
  m_clock->m_time = 1000 * kSecond;
  sink->Notify(nullptr);  // the renderer is gone: nothing happens
  // Only the test's reference is left, so nothing else still holds the sink.
  EXPECT_EQ(RefCount(sink.RawPtr()), 1);
}

TEST_F(RendererTest, RepaintOnlyWhilePaused) {
  m_renderer->Repaint();  // stopped
  m_renderer->Run(1.0F);
  m_renderer->Pause();
  m_renderer->Repaint();  // paused, nothing presented yet: empty references
  // One entry in all: the Repaint while stopped added nothing, and the one while paused presented
  // a null buffer.
  ASSERT_EQ(m_renderer->Presented().size(), 1U);
  EXPECT_EQ(m_renderer->Presented()[0].second, nullptr);
  m_renderer->Run(1.0F);
  RkAutoRef<FrameBuffer> buffer(new FrameBuffer({1, 2, 3}), 0);
  Arrive(buffer.RawPtr());
  m_renderer->Repaint();  // running
  // The arriving buffer made the second entry; Repaint while running added none.
  EXPECT_EQ(m_renderer->Presented().size(), 2U);
  m_renderer->Pause();
  m_renderer->Repaint();
  ASSERT_EQ(m_renderer->Presented().size(), 3U);
  // The third entry comes from the paused Repaint and shows the buffer that arrived before the
  // pause.
  EXPECT_EQ(m_renderer->Presented()[2].second, buffer.RawPtr());
}

TEST_F(RendererTest, GetFrameCopiesTheLastPicture) {
  unsigned char dst[8] = {};
  uint32_t size = sizeof dst;
  uint32_t width = 9;
  uint32_t height = 9;
  // Having no frame is an ordinary result: the call returns 0 and logs a message, but does not
  // throw.
  EXPECT_EQ(m_renderer->GetFrame(dst, MPF::FRAME_YV12, size, width, height), 0);  // no frame yet
  EXPECT_TRUE(m_log->Contains("doesn't have last rendered frame or frame format is unsupported."));
  EXPECT_EQ(m_renderer->GetFrameSize(MPF::FRAME_YV12), 0U);

  m_renderer->Run(1.0F);
  RkAutoRef<FrameBuffer> buffer(new FrameBuffer({1, 2, 3, 4, 5}), 0);
  buffer->SetDimensions(640, 480);
  Arrive(buffer.RawPtr());
  EXPECT_EQ(m_renderer->GetFrameSize(MPF::FRAME_RGBA), 5U);  // the format is not looked at
  // The renderer holds a frame and dst has room for it, so the 0 comes from the format: GetFrame
  // refuses RGBA, whereas GetFrameSize just above answered 5 for it.
  EXPECT_EQ(m_renderer->GetFrame(dst, MPF::FRAME_RGBA, size, width, height), 0);

  // Exactly the frame's five bytes, the smallest size that is accepted.
  size = 5;
  ASSERT_EQ(m_renderer->GetFrame(dst, MPF::FRAME_YV12, size, width, height), 1);
  EXPECT_EQ(std::memcmp(dst, "\1\2\3\4\5", 5), 0);
  // Width and height are outputs: the 9s they started with are replaced by the buffer's
  // dimensions.
  EXPECT_EQ(width, 640U);
  EXPECT_EQ(height, 480U);
  EXPECT_EQ(buffer->m_maps, 0);
  EXPECT_EQ(buffer->m_locks, 0);

  // One byte too few. Unlike a missing frame or an unsupported format, bad arguments throw.
  size = 4;
  auto small = Raised([&] { m_renderer->GetFrame(dst, MPF::FRAME_YV12, size, width, height); });
  EXPECT_EQ(small.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_NE(std::string(small.GetMsg()).find("Passed in buffer size[4] is smaller than the frame size[5]"),
            std::string::npos);
  auto null = Raised([&] { m_renderer->GetFrame(nullptr, MPF::FRAME_YV12, size, width, height); });
  EXPECT_EQ(null.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_TRUE(
      m_log->Contains("[ERROR] Invalid frame pointer passed to get frame in media object\"TestRenderer(0x"));

  // Stopping lets go of the last frame, so a call that succeeded before now returns 0.
  m_renderer->Stop();
  size = 5;
  EXPECT_EQ(m_renderer->GetFrame(dst, MPF::FRAME_YV12, size, width, height), 0);
}

TEST_F(RendererTest, GetMetaDataReportsDimensionChanges) {
  RkAutoRef<FrameBuffer> sized(new FrameBuffer, 0);
  sized->SetDimensions(640, 480);
  RkAutoRef<FrameBuffer> bare(new FrameBuffer, 0);
  // The result tells whether the dimensions differ from those last seen: 1 for the first 640 by
  // 480 buffer, 0 for the same one again.
  EXPECT_EQ(m_renderer->GetMetaData(sized.RawPtr()), 1);
  EXPECT_EQ(m_renderer->GetMetaData(sized.RawPtr()), 0);
  // A buffer without dimensions first counts as a change from 640 by 480. Given again, it is no
  // change and the size is still zero, and that combination throws.
  EXPECT_EQ(m_renderer->GetMetaData(bare.RawPtr()), 1);
  auto e = Raised([&] { m_renderer->GetMetaData(bare.RawPtr()); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_RENDERER_INIT_FAILURE);
  EXPECT_NE(std::string(e.GetMsg()).find("is zero in n media object\"TestRenderer(0x"), std::string::npos);

  Owned<TestRenderer> fresh(new TestRenderer(0));
  // A new renderer throws at the first such buffer, since zero dimensions are no change from its
  // initial state.
  EXPECT_EQ(Raised([&] { fresh->GetMetaData(bare.RawPtr()); }).GetErrorId(), MPF::F_RENDERER_INIT_FAILURE);
  // This buffer type does not provide the metadata interface, which is reported with its own error
  // id, apart from zero dimensions.
  RkAutoRef<SdkTest::TestBuffer> noMetaData(new SdkTest::TestBuffer, 0);
  EXPECT_EQ(Raised([&] { fresh->GetMetaData(noMetaData.RawPtr()); }).GetErrorId(), MPF::F_MISSING_INTERFACE);
}

TEST_F(RendererTest, ParametersSetTheirMaskBits) {
  // The arguments are top, left, width and height, in that order. Setting them directly leaves the
  // mask at 0; the same values given as parameters set a bit.
  m_renderer->SetDisplayRect(10, 20, 300, 200);
  EXPECT_EQ(m_renderer->GetTop(), 10U);
  EXPECT_EQ(m_renderer->GetLeft(), 20U);
  EXPECT_EQ(m_renderer->GetWidth(), 300U);
  EXPECT_EQ(m_renderer->GetHeight(), 200U);
  EXPECT_EQ(m_renderer->GetParamMask(), 0U);

  // Each row holds a key, a value as text and the mask expected after it. Both aspect keys share
  // one bit, the four rectangle keys share another, and the last two keys set none.
  const struct {
    const char* key;
    const char* value;
    uint32_t mask;
  } kCases[] = {{"aspect_ratio", "1.5", 0x02},
                {"maintain_aspect_ratio", "0", 0x02},
                {"top", "10", 0x04},
                {"left", "20", 0x04},
                {"width", "30", 0x04},
                {"height", "40", 0x04},
                {"background_color", "255", 0x20},
                {"renderer_no_buffer_timeout", "5", 0x00},
                {"output_write_blocking", "0", 0x00}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    m_renderer->BeginParams();
    m_renderer->SetString(c.key, c.value, 1);
    // Read before EndParams. Each row expects only its own bit, so nothing may carry over from the
    // block before it.
    EXPECT_EQ(m_renderer->GetParamMask(), c.mask);
    m_renderer->EndParams();
  }
  // The mask belongs to one block, but the values themselves outlive it.
  EXPECT_EQ(m_renderer->GetAspectRatio(), 1.5);
  EXPECT_EQ(m_renderer->GetMaintainAspectRatio(), 0U);
  EXPECT_EQ(m_renderer->GetTop(), 10U);
  EXPECT_EQ(m_renderer->GetLeft(), 20U);
  EXPECT_EQ(m_renderer->GetBackgroundColor(), 255U);
  EXPECT_EQ(Raised([&] {
              m_renderer->BeginParams();
              m_renderer->SetString("unknown", "1", 1);
            }).GetErrorId(),
            MPF::F_UNKNOWN_PARAMETER);

  void* out = nullptr;
  EXPECT_EQ(m_renderer->QueryInterface(MPF_PLUGINS::IRenderer::Uuid(), &out), 1);
  static_cast<MPF_PLUGINS::IRenderer*>(out)->Release();
  // The renderer base reports a null output pointer under the SDK's module id; the 3D renderer
  // further down reports it under the Framework's.
  EXPECT_EQ(
      Raised([&] { m_renderer->QueryInterface(MPF_PLUGINS::IRenderer::Uuid(), nullptr); }).GetModuleId(),
      SdkTest::ModuleId("/MPF/SDK"));
  EXPECT_EQ(RK_CORE::RkUuid(m_renderer->GetClassId()), RK_CORE::RkUuid(MPF_SDK::kClsIdBaseRenderer));
}

class Test3DRenderer : public MPF_SDK::Base3DRenderer {
 public:
  // Passes no plugin-side objects and an empty allocator reference, which is enough because the
  // test only touches parameters and interface queries.
  Test3DRenderer()
      : Base3DRenderer("Test3D", SdkTest::kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 0) {}
  void SetWindowHandle(void*) override {}
  int IsFrameFormatSupported(MPF::_FRAME_FORMAT) override { return 1; }
};

TEST(Base3DRendererTest, TextureParameters) {
  SdkTest::ScopedLogCapture log;
  Owned<Test3DRenderer> renderer(new Test3DRenderer);
  // The default coordinates run from 0 to 1 both ways, which covers the whole texture.
  EXPECT_EQ(renderer->GetTextureLeft(), 0.0);
  EXPECT_EQ(renderer->GetTextureRight(), 1.0);
  EXPECT_EQ(renderer->GetTextureTop(), 0.0);
  EXPECT_EQ(renderer->GetTextureBottom(), 1.0);
  EXPECT_EQ(renderer->GetMagFilter(), MPF_SDK::TEXTURE_FILTER_LINEAR);
  EXPECT_EQ(renderer->GetMinFilter(), MPF_SDK::TEXTURE_FILTER_LINEAR);

  renderer->BeginParams();
  // Filters are chosen by the exact text of their enumerator names. Both filters share the bit
  // 0x10.
  renderer->SetString("texture_min_filter", "TEXTURE_FILTER_GAUSSIANQUAD", 1);
  EXPECT_EQ(renderer->GetMinFilter(), MPF_SDK::TEXTURE_FILTER_GAUSSIANQUAD);
  EXPECT_EQ(renderer->GetParamMask(), 0x10U);
  renderer->EndParams();
  // A fresh block, so the mask seen below was set by this block's own calls.
  renderer->BeginParams();
  renderer->SetString("texture_mag_filter", "TEXTURE_FILTER_POINT", 1);
  renderer->SetString("texture_min_filter", "linear", 1);  // case matters: unchanged
  EXPECT_EQ(renderer->GetMagFilter(), MPF_SDK::TEXTURE_FILTER_POINT);
  EXPECT_EQ(renderer->GetMinFilter(), MPF_SDK::TEXTURE_FILTER_GAUSSIANQUAD);
  EXPECT_EQ(renderer->GetParamMask(), 0x10U);
  renderer->EndParams();
  renderer->BeginParams();
  renderer->SetDouble("tex_r", 0.5);
  EXPECT_EQ(renderer->GetTextureRight(), 0.5);
  EXPECT_EQ(renderer->GetParamMask(), 0x08U);
  // A key handled by the renderer base adds its bit to the same mask: 0x08 | 0x02 = 0x0A.
  renderer->SetDouble("aspect_ratio", 2.0);  // the renderer base's key
  EXPECT_EQ(renderer->GetParamMask(), 0x0AU);
  renderer->EndParams();

  renderer->BeginParams();
  // The arguments are left, right, top and bottom. Even inside a parameter block, the direct
  // setter leaves the mask at 0.
  renderer->SetTextureCoordinates(0.25, 0.75, 0.1, 0.9);
  EXPECT_EQ(renderer->GetParamMask(), 0U);
  EXPECT_EQ(renderer->GetTextureLeft(), 0.25);
  EXPECT_EQ(renderer->GetTextureRight(), 0.75);
  EXPECT_EQ(renderer->GetTextureTop(), 0.1);
  EXPECT_EQ(renderer->GetTextureBottom(), 0.9);
  renderer->EndParams();

  for (const auto& id :
       {MPF_PLUGINS::I3DRenderer::Uuid(), MPF_PLUGINS::IRenderer::Uuid(), MPF::IMediaObject::Uuid()}) {
    void* out = nullptr;
    ASSERT_EQ(renderer->QueryInterface(id, &out), 1);
    // Gives back the reference each successful query added; without it the renderer would outlive
    // its owner.
    static_cast<RK_BASE::IRkUnknown*>(out)->Release();
  }
  EXPECT_EQ(
      Raised([&] { renderer->QueryInterface(MPF_PLUGINS::I3DRenderer::Uuid(), nullptr); }).GetModuleId(),
      SdkTest::ModuleId("/MPF/Framework"));
}

// Another test source has a class of this name; both sit in unnamed namespaces, so they do not
// clash. This one supplies the object list that the device base turns into a collection.
class TestDevice : public MPF_SDK::BaseDevice {
 public:
  TestDevice(MPF::IPlugin* plugin, unsigned instance, RkAutoRef<MPF::IMemoryAllocator> allocator,
             std::vector<MPF::IObjectInfo*> infos)
      : BaseDevice(MPF::DEVCLS_VIDEO_RENDER, MPF::DEVSUBCLS_NONE,
                   MPF_SDK::MakeUuid("5B0E2A10-7E44-4C11-9A57-0C0A6B1D2E01"), "TestDevice", plugin, instance,
                   SdkTest::kTestModule, std::move(allocator)),
        m_infos(std::move(infos)) {}
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID&) override { return nullptr; }
  int CanCreateObject(const _RK_UUID&) override { return 0; }
  unsigned GetObjectCount() override {
    // Counts the calls, so that a test can see how often the base asks for the size.
    ++m_countCalls;
    return static_cast<unsigned>(m_infos.size());
  }
  MPF::IObjectInfo* GetObjectInfoByIndex(unsigned index) override {
    MPF::IObjectInfo* info = m_infos[index];
    // The caller receives its own reference. A null entry is passed on as null, which is the case
    // the base has to skip.
    if (info) info->AddRef();
    return info;
  }

  // Plain pointers without references: whoever builds the device must keep the descriptions alive
  // while it uses them.
  std::vector<MPF::IObjectInfo*> m_infos;
  int m_countCalls = 0;
};

TEST(BaseDeviceTest, ThreeInterfacesOfOneObject) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  // An invented address that is only stored and compared. The test would crash if the device ever
  // called into its plugin.
  auto* plugin = reinterpret_cast<MPF::IPlugin*>(0x1000);
  RkAutoRef<TestDevice> device(
      new TestDevice(plugin, 1, RkAutoRef<MPF::IMemoryAllocator>(allocator.RawPtr(), 1), {}), 0);
  // One reference for the test and one moved into the device.
  EXPECT_EQ(RefCount(allocator.RawPtr()), 2);

  void* factory = nullptr;
  void* asDevice = nullptr;
  void* params = nullptr;
  ASSERT_EQ(device->QueryInterface(MPF::IFactory::Uuid(), &factory), 1);
  ASSERT_EQ(device->QueryInterface(MPF::IDevice::Uuid(), &asDevice), 1);
  ASSERT_EQ(device->QueryInterface(MPF::IObjectParams::Uuid(), &params), 1);
  // The device's own reference plus one for each of the three queries.
  EXPECT_EQ(RefCount(device.RawPtr()), 4);
  // Each interface is a separate part of the object with its own address, so each untyped pointer
  // has to be cast back to exactly the type that was asked for.
  EXPECT_NE(factory, asDevice);
  EXPECT_NE(asDevice, params);
  EXPECT_NE(factory, params);
  static_cast<MPF::IFactory*>(factory)->Release();
  static_cast<MPF::IDevice*>(asDevice)->Release();
  static_cast<MPF::IObjectParams*>(params)->Release();
  EXPECT_EQ(RefCount(device.RawPtr()), 1);
  EXPECT_EQ(Raised([&] { device->QueryInterface(MPF::IDevice::Uuid(), nullptr); }).GetModuleId(),
            SdkTest::ModuleId("/MPF/Framework"));

  EXPECT_EQ(device->GetPlugin(), plugin);
  EXPECT_EQ(device->GetInstanceId(), 1U);
  EXPECT_EQ(device->GetName(), "TestDevice");
  EXPECT_EQ(device->GetType().Class, MPF::DEVCLS_VIDEO_RENDER);
  {
    // The returned holder has a reference of its own, the third, and drops it at the end of this
    // block.
    auto held = device->GetMemoryAllocator();
    EXPECT_EQ(RefCount(allocator.RawPtr()), 3);
  }
  // A device with no objects yields an empty collection, not a null pointer.
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> none(device->GetObjectInfo(), 0);
  EXPECT_EQ(none->Count(), 0);
  device.RawPtrRelease();
  // Destroying the device released the allocator, so only the test's reference is left.
  EXPECT_EQ(RefCount(allocator.RawPtr()), 1);
}

TEST(BaseDeviceTest, ObjectInfoSkipsNullEntries) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<MPF::IObjectInfo> first(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, RK_EMPTY_UUID},
                                    "first"),
      0);
  RkAutoRef<MPF::IObjectInfo> third(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, RK_EMPTY_UUID},
                                    "third"),
      0);
  RkAutoRef<TestDevice> device(new TestDevice(nullptr, 0, RkAutoRef<MPF::IMemoryAllocator>(),
                                              {first.RawPtr(), nullptr, third.RawPtr()}),
                               0);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> infos(device->GetObjectInfo(), 0);
  // The size is asked for once, not again on each step of the loop over the objects.
  EXPECT_EQ(device->m_countCalls, 1);
  // Three slots, one of them null, give two entries.
  ASSERT_EQ(infos->Count(), 2);
  EXPECT_EQ(RefCount(first.RawPtr()), 2);  // the collection holds the only other reference
  // The entries close up over the gap: "third" was at index 2 in the device and is at index 1
  // here.
  RkAutoRef<RK_BASE::IRkUnknown> item(infos->Item(1), 0);
  RkAutoRef<MPF::IObjectInfo> info;
  info.Query(item.RawPtr());
  EXPECT_EQ(info->GetName(), "third");
}

}  // namespace
