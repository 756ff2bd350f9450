// RendererDeviceTest.cpp: the device's instances, frame queues and parameter batches, without a display.
// GoogleTest before the X headers, whose macros (None, Bool, Status) it would otherwise meet.
#include <gtest/gtest.h>

#include "RendererDevice.h"

#include "MPF/SDK/MPFErrors.h"

#include "GlTestSupport.h"

#include <map>
#include <string>

using GlTest::TestFrame;
using VARNO_RENDERER_OPENGL_DEVICE::MEDIA_TIME;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDescriptor;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDevice;

namespace {

class RendererDeviceTest : public ::testing::Test {
 protected:
  RendererDeviceTest()
      : m_device(new RendererDevice(nullptr, 0, "test", RkAutoRef<MPF::IMemoryAllocator>()), 0) {}

  // Takes the map by value so that tests can write a braced list, and hands CommitParams a named
  // object.
  void Commit(int id, std::map<std::string, std::string> params) { m_device->CommitParams(id, params); }
  // The returned RkAutoRef holds the test's own reference, the one TestFrame::Refs leaves out; a
  // count of 0 therefore means that the device holds none.
  static RkAutoRef<TestFrame> Frame() { return RkAutoRef<TestFrame>(new TestFrame, 0); }

  RkAutoRef<RendererDevice> m_device;
};

}  // namespace

TEST_F(RendererDeviceTest, QueuesHoldAtMostTheBoundPlusOneAndReleaseWhatTheyDrop) {
  m_device->CreateRenderer(0);
  RkAutoRef<TestFrame> a = Frame();
  // No screen yet: nothing queued, no reference taken.
  m_device->RenderBuffer(0, a.RawPtr());
  EXPECT_EQ(a->Refs(), 0);
  // With a valid screen the instance starts to queue. The bound is still its default here, under
  // which two frames wait.
  Commit(0, {{"screen_number", "0"}});
  RkAutoRef<TestFrame> b = Frame();
  RkAutoRef<TestFrame> c = Frame();
  m_device->RenderBuffer(0, a.RawPtr());
  m_device->RenderBuffer(0, b.RawPtr());
  EXPECT_EQ(m_device->QueuedFrames(0), 2U);
  m_device->RenderBuffer(0, c.RawPtr());
  EXPECT_EQ(m_device->QueuedFrames(0), 2U);
  // The third frame pushed out the oldest: a is released, while b and c are each held once by the
  // queue.
  EXPECT_EQ(a->Refs(), 0);
  EXPECT_EQ(b->Refs(), 1);
  EXPECT_EQ(c->Refs(), 1);
  // An unknown id is ignored and keeps the count.
  m_device->RenderBuffer(5, a.RawPtr());
  EXPECT_EQ(a->Refs(), 0);

  // A larger bound: three frames then wait, the fourth drops the oldest.
  Commit(0, {{"render_command_max_size", "3"}});
  // b and c are still waiting, so d and e fill the queue to 3 + 1 = 4 and f then pushes out b.
  RkAutoRef<TestFrame> d = Frame();
  RkAutoRef<TestFrame> e = Frame();
  RkAutoRef<TestFrame> f = Frame();
  m_device->RenderBuffer(0, d.RawPtr());
  m_device->RenderBuffer(0, e.RawPtr());
  EXPECT_EQ(m_device->QueuedFrames(0), 4U);
  m_device->RenderBuffer(0, f.RawPtr());
  EXPECT_EQ(m_device->QueuedFrames(0), 4U);
  EXPECT_EQ(b->Refs(), 0);

  // Destroying the instance releases every queued frame at once.
  m_device->DestroyRenderer(0);
  EXPECT_FALSE(m_device->HasDescriptor(0));
  // Checked straight after the call: the references must be gone when DestroyRenderer returns, not
  // at some later draw.
  for (TestFrame* frame : {c.RawPtr(), d.RawPtr(), e.RawPtr(), f.RawPtr()}) EXPECT_EQ(frame->Refs(), 0);
  m_device->DestroyRenderer(0);  // unknown now: nothing
}

TEST_F(RendererDeviceTest, BatchesChangeTheDescriptor) {
  m_device->CreateRenderer(3);
  m_device->CreateRenderer(3);  // an existing id keeps its descriptor
  // Every value travels as text. The batch also carries a key the device does not know, which must
  // not keep the others from being applied.
  Commit(3, {{"left", "10"},
             {"top", "20"},
             {"width", "300"},
             {"height", "200"},
             {"tex_l", "0.25"},
             {"tex_r", "0.75"},
             {"aspect_ratio", "1.5"},
             {"maintain_aspect_ratio", "0"},
             {"visible", "0"},
             {"renderer_show_analytics", "1"},
             {"renderer_show_motion_blocks", "2"},
             {"renderer_motion_block_color", "4278190335"},
             {"disconnect", "1"},
             {"unknown", "x"}});
  // A copy of the descriptor, not a view of it, so it has to be fetched again after each later
  // commit.
  RendererDescriptor rd = m_device->GetDescriptor(3);
  EXPECT_EQ(rd.GetX(), 10);
  EXPECT_EQ(rd.GetY(), 20);
  EXPECT_EQ(rd.GetW(), 300);
  EXPECT_EQ(rd.GetH(), 200);
  EXPECT_DOUBLE_EQ(rd.GetTL(), 0.25);
  EXPECT_DOUBLE_EQ(rd.GetTR(), 0.75);
  EXPECT_DOUBLE_EQ(rd.GetAspectRatio(), 1.5);
  EXPECT_FALSE(rd.GetMaintainAspectRatio());
  EXPECT_FALSE(rd.GetVisible());
  EXPECT_TRUE(rd.GetRenderAnalytics());
  // The text was "2": a value other than 0 and 1 still switches the option on.
  EXPECT_TRUE(rd.GetRenderMotionBlocks());
  // 4278190335 is 0xFF0000FF, above the largest signed 32-bit number, so the text must be read as
  // an unsigned value to keep its top bit.
  EXPECT_EQ(rd.GetMotionBlockColor(), 0xFF0000FFUL);
  EXPECT_NE(rd.GetMDRenderer(), nullptr);
  EXPECT_FALSE(rd.DisplayListValidity());
  // Texts that are no numbers count as 0; no screen yet means no zoom group.
  Commit(3, {{"left", "abc"}, {"visible", "yes"}});
  rd = m_device->GetDescriptor(3);
  // The earlier 10 is overwritten with 0; a text that cannot be read does not leave the old value
  // in place.
  EXPECT_EQ(rd.GetX(), 0);
  EXPECT_FALSE(rd.GetVisible());
  EXPECT_EQ(rd.GetZoomGroupId(), 0);
  // A screen gives a zoom group once; a screen outside 0 and 1 is stored and keeps the group.
  Commit(3, {{"screen_number", "1"}});
  // The instance had group 0 until now, so the 1 comes from this commit.
  EXPECT_EQ(m_device->GetDescriptor(3).GetZoomGroupId(), 1);
  Commit(3, {{"screen_number", "5"}});
  rd = m_device->GetDescriptor(3);
  EXPECT_EQ(rd.GetScreenNumber(), 5);
  EXPECT_EQ(rd.GetZoomGroupId(), 1);
  // Its window is ignored, and its frames are not queued.
  Commit(3, {{"window_handle", "12345"}});
  RkAutoRef<TestFrame> frame = Frame();
  m_device->RenderBuffer(3, frame.RawPtr());
  EXPECT_EQ(frame->Refs(), 0);
  // An unknown id changes nothing.
  Commit(9, {{"left", "1"}});
  // Committing parameters does not create an instance; that takes CreateRenderer.
  EXPECT_FALSE(m_device->HasDescriptor(9));
}

TEST_F(RendererDeviceTest, QueueBoundIsAtLeastOne) {
  for (const char* value : {"0", "-4", "junk"}) {
    m_device->CreateRenderer(1);
    // Raises the bound to 5 first, so that the 1 found below must come from the value under test
    // and not from an earlier state.
    Commit(1, {{"render_command_max_size", "5"}});
    Commit(1, {{"render_command_max_size", value}});
    EXPECT_EQ(m_device->GetRenderCommandMaxSize(), 1) << value;
  }
}

TEST_F(RendererDeviceTest, InterfacesAndObjectRow) {
  // Without the "debug_render" marker the core lock blocks.
  EXPECT_FALSE(VARNO_RENDERER_OPENGL_DEVICE::LockupDetectionOn());
  void* out = nullptr;
  ASSERT_EQ(m_device->QueryInterface(MPF_PLUGINS::ISingleSurfaceRendererDevice::Uuid(), &out), 1);
  // No instance exists in this test, so both zoom calls must cope with an empty device.
  static_cast<MPF_PLUGINS::ISingleSurfaceRendererDevice*>(out)->ZoomTo(0);
  static_cast<MPF_PLUGINS::ISingleSurfaceRendererDevice*>(out)->ZoomOut();
  // Gives back the reference that QueryInterface took for the caller.
  static_cast<MPF_PLUGINS::ISingleSurfaceRendererDevice*>(out)->Release();
  try {
    m_device->QueryInterface(MPF::IDevice::Uuid(), nullptr);
    // Reached only if the call did not throw, so a silent return fails the test too.
    ADD_FAILURE() << "a null out-pointer was accepted";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
    EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  }
  EXPECT_EQ(m_device->GetObjectCount(), 1U);
  EXPECT_TRUE(m_device->CanCreateObject(MPF_SDK::MakeUuid("E3D89277-0024-4FB9-B1D8-D5E451F57955")));
  EXPECT_FALSE(m_device->CanCreateObject(MPF_SDK::MakeUuid("793F9750-71C2-493F-8A83-6FA3ED82462F")));
  RkAutoRef<MPF::IObjectInfo> info(m_device->GetObjectInfoByIndex(0), 0);
  EXPECT_EQ(info->GetName(),
            "VarnoRendererOpenGL: RendererMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET");
  EXPECT_EQ(m_device->GetType().Class, MPF::DEVCLS_VIDEO_RENDER);
  EXPECT_EQ(m_device->GetName(), "RendererOpenGLDevice");
}

TEST(RendererDeviceDisplayTest, TheScreenIsOpenedOnTheDisplayTheProcessShowsItsWindowsOn) {
  // The part up to the display number is kept and the screen number is set or replaced after it. A
  // dot counts only behind the last colon: "host.example:5" keeps its dot and gains ".1", whereas
  // ":93.0" has its "0" replaced. "[::1]:7" shows that earlier colons belong to the host. An unset
  // or empty name stands for display :0.
  const struct {
    const char* display;
    int screen;
    const char* name;
  } kCases[] = {{nullptr, 1, ":0.1"},
                {"", 0, ":0.0"},
                {":93", 1, ":93.1"},
                {":93.0", 1, ":93.1"},
                {":93.1", 0, ":93.0"},
                {"host:5.0", 1, "host:5.1"},
                {"unix:12", 0, "unix:12.0"},
                {"[::1]:7", 1, "[::1]:7.1"},
                {"host.example:5", 1, "host.example:5.1"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(RendererDevice::ScreenDisplayName(c.display, c.screen), c.name)
        << (c.display != nullptr ? c.display : "(unset)");
  }
}

TEST(RendererDeviceRefreshTest, RatesFromHundredthsOfAHertz) {
  // The rate is cut to whole hertz, and one that comes out as 0 falls back to 60, as 99 / 100
  // does. The update time is 20,000,000 divided by that whole rate, again cut: 5994 gives 59 and
  // 20,000,000 / 59 = 338983, where the uncut 59.94 would give 333667.
  const struct {
    int hundredths;
    int hz;
    MEDIA_TIME update;
  } kCases[] = {
      {6000, 60, 333333}, {0, 60, 333333}, {99, 60, 333333}, {7500, 75, 266666}, {5994, 59, 338983}};
  for (const auto& c : kCases) {
    // Both start at 0, which no case expects, so an output left unwritten shows up as a failure.
    int hz = 0;
    MEDIA_TIME update = 0;
    RendererDevice::RefreshFromHundredths(c.hundredths, hz, update);
    EXPECT_EQ(hz, c.hz) << c.hundredths;
    EXPECT_EQ(update, c.update) << c.hundredths;
  }
}
