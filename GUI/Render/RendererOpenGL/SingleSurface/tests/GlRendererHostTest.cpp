// GlRendererHostTest.cpp: glRenderer loaded by the media framework from a scratch plug-ins directory:
// renderer media objects made by its device, given parent windows on both screens and their layout by
// parameter batches, and fed ffmpeg frames through their input links.
// GoogleTest before the X headers, whose macros (None, Bool, Status) it would otherwise meet.
#include <gtest/gtest.h>

#include "GlFrames.h"
#include "GlRendererIds.h"
#include "GlTestSupport.h"

#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/RkAutoRef.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using GlTest::Capture;
using GlTest::FfmpegFrame;
using GlTest::TestFrame;
using RK_BASE::IRkUnknown;

namespace {

// Loads the renderer plug-in through the media framework and drives it through its interfaces
// against real X windows. The suite loads the plug-in once from a scratch directory; SetUp then
// takes the framework, its one video render device and that device's factory from the shared
// loader. Picture tests create objects, lay them out in parent windows, write frames into their
// first link and compare window captures with the source picture. Device-wide settings outlive a
// test, so a test that changes one puts it back. XInitThreads runs in static initialisation
// because Xlib wants it before its other calls once several threads use it.
const Status kThreadsReady = XInitThreads();
const _RK_UUID kObjectClass = MPF_SDK::MakeUuid("E3D89277-0024-4FB9-B1D8-D5E451F57955");

// T appears only in the return type, so it cannot be deduced and callers must name the interface
// they want.
template <class T>
RkAutoRef<T> As(IRkUnknown* object) {
  RkAutoRef<T> out;
  out.Query(object);
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

class GlRendererHostTest : public ::testing::Test {
 protected:
  // Leaves s_loader null when there is no X server or the link cannot be made; SetUp turns the
  // first case into a skip and the second into a failure.
  static void SetUpTestSuite() {
    if (!GlTest::XvfbUnavailable().empty()) return;
    const std::string dir = std::string(ZT_GL_SCRATCH) + "/plugins";
    // The result is ignored because the directory may remain from an earlier run; if it is really
    // missing, symlink below fails.
    mkdir(dir.c_str(), 0755);
    const std::string plugin = std::string(ZT_MEDIA_PLUGIN_DIR) + "/glRenderer.so";
    const std::string link = dir + "/glRenderer.so";
    // symlink refuses a name that already exists, so a link left by an earlier run has to go
    // first.
    unlink(link.c_str());
    if (symlink(plugin.c_str(), link.c_str()) != 0) return;
    std::string path = dir;
    s_loader = new MPF_SDK::MPFLibrary(path);
    // The two pictures differ, so a window that shows the other object's frames fails its
    // comparison.
    s_bars = new FfmpegFrame(
        GlTest::MakeFfmpegFrame("pal75bars", GlTest::kFrameWidth, GlTest::kFrameHeight, ZT_GL_SCRATCH));
    s_testsrc = new FfmpegFrame(
        GlTest::MakeFfmpegFrame("testsrc", GlTest::kFrameWidth, GlTest::kFrameHeight, ZT_GL_SCRATCH));
  }
  static void TearDownTestSuite() {
    GlTest::PinGlDriver();
    // Deleting null does nothing, so this also holds when the set-up returned early.
    delete s_loader;
    delete s_bars;
    delete s_testsrc;
    s_loader = nullptr;
    s_bars = s_testsrc = nullptr;
  }

  void SetUp() override {
    const std::string why = GlTest::XvfbUnavailable();
    // The skip comes before the assertions because without an X server s_loader and the pictures
    // are null.
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(kThreadsReady, 0);
    ASSERT_NE(s_loader, nullptr);
    ASSERT_FALSE(s_bars->yuv.empty()) << "ffmpeg made no frame";
    m_framework.RawPtrAssign(s_loader->GetFrameworkPtr(), 0);
    ASSERT_TRUE(m_framework);
    const MPF::_DEVICE_CLASS video = MPF::DEVCLS_VIDEO_RENDER;
    RkAutoRef<MPF::ICollection<IRkUnknown>> devices(m_framework->GetDevices(&video, nullptr), 0);
    ASSERT_TRUE(devices);
    // With exactly one device, Item(0) below is certain to be this plug-in's.
    ASSERT_EQ(devices->Count(), 1);
    RkAutoRef<IRkUnknown> device(devices->Item(0), 0);
    // Device and factory are two interfaces of the same object.
    m_device = As<MPF::IDevice>(device.RawPtr());
    m_factory = As<MPF::IFactory>(device.RawPtr());
    m_display = XOpenDisplay(":0");
    ASSERT_NE(m_display, nullptr);
  }
  void TearDown() override {
    // The renderer objects are let go before the factory, device and framework they came from, and
    // before the windows they were given are destroyed.
    m_objects.clear();
    m_factory.RawPtrRelease();
    m_device.RawPtrRelease();
    m_framework.RawPtrRelease();
    // GoogleTest calls TearDown after a skipped or failed SetUp too, when the display may never
    // have been opened.
    if (m_display == nullptr) return;
    for (Window w : m_windows) XDestroyWindow(m_display, w);
    XCloseDisplay(m_display);
  }

  Window Parent(int screen, int width, int height) {
    Window w = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(m_display, w);
    // Waits until the server has handled the create and map requests; they could otherwise sit in
    // this connection's buffer while another connection already uses the window id.
    XSync(m_display, False);
    m_windows.push_back(w);
    return w;
  }
  // The fixture keeps a reference of its own in m_objects, so a test that wants the object
  // destroyed must clear that list as well as drop its own references.
  RkAutoRef<IRkUnknown> NewObject() {
    RkAutoRef<IRkUnknown> object(m_factory->CreateObject(kObjectClass), 0);
    if (object) m_objects.push_back(object);
    return object;
  }
  static void Layout(IRkUnknown* object, int screen, Window parent, int left, int top) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(object);
    params->BeginParams();
    params->SetInt("screen_number", screen);
    // The window id travels as decimal text.
    params->SetString(MPF_PLUGINS::WINDOW_HANDLE, std::to_string(parent), 1);
    params->SetInt("left", left);
    params->SetInt("top", top);
    // The quad has the size of the frame, so nothing is scaled and frame pixel (x, y) lands at
    // (left + x, top + y), as Placement computes.
    params->SetInt("width", GlTest::kFrameWidth);
    params->SetInt("height", GlTest::kFrameHeight);
    params->SetInt(MPF_PLUGINS::kParamShowAnalytics, 1);
    params->SetInt(MPF_PLUGINS::kParamShowMotionBlocks, 1);
    params->EndParams();
  }
  static RkAutoRef<MPF::IInputLink> Input(IRkUnknown* object) {
    RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
    RkAutoRef<MPF::ICollection<IRkUnknown>> links(media->GetLinks(), 0);
    RkAutoRef<IRkUnknown> link(links->Item(0), 0);
    return As<MPF::IInputLink>(link.RawPtr());
  }
  // Writes frames into the objects' inputs and captures until the picture matches or the time is up.
  std::vector<std::string> ShowUntilMatch(
      const std::vector<std::pair<IRkUnknown*, const FfmpegFrame*>>& feeds, Window parent,
      const FfmpegFrame& picture, GlTest::Placement at, const std::string& png, bool write = true) {
    std::vector<std::string> failures;
    Capture capture;
    // 60 attempts with a 50 ms pause give the renderer at least 3 seconds before the mismatch is
    // reported.
    for (int attempt = 0; attempt < 60; ++attempt) {
      if (write) {
        // All the feeds get a new frame on each attempt, although just one window is compared, so
        // both objects keep drawing at the same time.
        for (const auto& feed : feeds)
          Input(feed.first)->WriteData(GlTest::NewFrame(*feed.second, true).RawPtr(), 1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      capture = GlTest::CaptureWindow(m_display, parent);
      failures = GlTest::CheckPicture(capture, picture, at, true, 6);
      if (failures.empty()) return failures;
    }
    // Reached only when no attempt matched; saves the last capture beside the returned failures.
    capture.SavePng(std::string(ZT_GL_SCRATCH) + "/" + png);
    return failures;
  }

  static MPF_SDK::MPFLibrary* s_loader;
  static FfmpegFrame* s_bars;
  static FfmpegFrame* s_testsrc;
  RkAutoRef<MPF::IFramework> m_framework;
  RkAutoRef<MPF::IDevice> m_device;
  RkAutoRef<MPF::IFactory> m_factory;
  std::vector<RkAutoRef<IRkUnknown>> m_objects;
  Display* m_display = nullptr;
  std::vector<Window> m_windows;
};

MPF_SDK::MPFLibrary* GlRendererHostTest::s_loader = nullptr;
FfmpegFrame* GlRendererHostTest::s_bars = nullptr;
FfmpegFrame* GlRendererHostTest::s_testsrc = nullptr;

}  // namespace

TEST_F(GlRendererHostTest, OneDeviceMakesTheObjectsWithGrowingIds) {
  EXPECT_EQ(m_device->GetName(), "RendererOpenGLDevice");
  EXPECT_TRUE(m_factory->CanCreateObject(kObjectClass));
  // The plug-in itself describes and creates nothing.
  RkAutoRef<MPF::ICollection<IRkUnknown>> plugins(m_framework->GetPlugins(nullptr), 0);
  ASSERT_EQ(plugins->Count(), 1);
  RkAutoRef<IRkUnknown> item(plugins->Item(0), 0);
  RkAutoRef<MPF::IPlugin> plugin = As<MPF::IPlugin>(item.RawPtr());
  EXPECT_EQ(plugin->GetName(), "Varno OpenGL Render Plugin");
  RkAutoRef<MPF::IFactory> pluginFactory = As<MPF::IFactory>(item.RawPtr());
  EXPECT_FALSE(pluginFactory->CanCreateObject(kObjectClass));
  try {
    pluginFactory->CreateObject(kObjectClass);
    ADD_FAILURE() << "the plug-in created an object";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_CLASS_ID);
  }

  RkAutoRef<IRkUnknown> first = NewObject();
  RkAutoRef<IRkUnknown> second = NewObject();
  ASSERT_TRUE(first && second);
  // Ids are compared relative to the first one, since objects made by earlier tests may have used
  // up some numbers.
  const int id = As<MPF_PLUGINS::ISingleSurfaceRenderer>(first.RawPtr())->GetRendererId();
  EXPECT_EQ(As<MPF_PLUGINS::ISingleSurfaceRenderer>(second.RawPtr())->GetRendererId(), id + 1);
  // Clearing the list and releasing `second` drops the test's references to that object, while
  // `first` stays alive. The next object must get id + 2, so the freed id + 1 is not handed out
  // again.
  m_objects.clear();
  second.RawPtrRelease();
  EXPECT_EQ(As<MPF_PLUGINS::ISingleSurfaceRenderer>(NewObject().RawPtr())->GetRendererId(), id + 2);

  // The object's faces: every frame format, its device without a reference, a null out-pointer refused.
  RkAutoRef<MPF_PLUGINS::IRenderer> renderer = As<MPF_PLUGINS::IRenderer>(first.RawPtr());
  EXPECT_EQ(renderer->IsFrameFormatSupported(MPF::FRAME_YV12), 1);
  EXPECT_EQ(renderer->IsFrameFormatSupported(MPF::FRAME_RGBA), 1);
  RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(first.RawPtr());
  // AddRef returns the new count. If it gives 6 here and Release goes back to 5, a GetDevice that
  // added a reference would make the AddRef below give 7.
  const int before = m_device->AddRef();
  m_device->Release();
  EXPECT_EQ(media->GetDevice(), m_device.RawPtr());
  EXPECT_EQ(m_device->AddRef(), before);
  m_device->Release();
  // The class id an object reports differs from kObjectClass, the id used to create it.
  EXPECT_TRUE(RK_CORE::RkUuid(MPF_SDK::MakeUuid("793F9750-71C2-493F-8A83-6FA3ED82462F")) ==
              RK_CORE::RkUuid(first->GetClassId()));
  try {
    first->QueryInterface(MPF_PLUGINS::ISingleSurfaceRenderer::Uuid(), nullptr);
    ADD_FAILURE() << "a null out-pointer was accepted";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
    EXPECT_STREQ(e.GetModuleId(), VARNO_RENDERER_OPENGL_PLUGIN::kModuleId);
  }
}

// The 352 by 288 quads lie wholly inside their windows: (40, 30) ends at (392, 318) in 640 by 480,
// (100, 50) at (452, 338) in 512 by 384, and the moved one at (552, 438).
TEST_F(GlRendererHostTest, FramesShowOnBothScreensAndAPausedObjectRepaintsWithItsNewLayout) {
  const Window left = Parent(0, 640, 480);
  const Window right = Parent(1, 512, 384);
  RkAutoRef<IRkUnknown> bars = NewObject();
  RkAutoRef<IRkUnknown> testsrc = NewObject();
  ASSERT_TRUE(bars && testsrc);
  Layout(bars.RawPtr(), 0, left, 40, 30);
  Layout(testsrc.RawPtr(), 1, right, 100, 50);
  As<MPF::IMediaControl>(bars.RawPtr())->Run(1.0F);
  As<MPF::IMediaControl>(testsrc.RawPtr())->Run(1.0F);
  const std::vector<std::pair<IRkUnknown*, const FfmpegFrame*>> feeds = {{bars.RawPtr(), s_bars},
                                                                         {testsrc.RawPtr(), s_testsrc}};
  std::vector<std::string> failures = ShowUntilMatch(feeds, left, *s_bars, {40, 30}, "host-screen0.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
  failures = ShowUntilMatch(feeds, right, *s_testsrc, {100, 50}, "host-screen1.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);

  // Paused, a batch that only moves the quad shows the last frame again at the new place.
  As<MPF::IMediaControl>(bars.RawPtr())->Pause();
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(bars.RawPtr());
  params->BeginParams();
  params->SetInt("left", 200);
  params->SetInt("top", 150);
  params->EndParams();
  // With no feeds and write false nothing new arrives, so a match has to come from the frame the
  // object kept. Size and window are not sent again and must survive the batch.
  failures = ShowUntilMatch({}, left, *s_bars, {200, 150}, "host-repaint.png", false);
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST_F(GlRendererHostTest, DestroyingAnObjectReleasesEveryQueuedFrame) {
  RkAutoRef<IRkUnknown> object = NewObject();
  ASSERT_TRUE(object);
  // A screen without a window: frames queue (nobody draws them) until the object goes.
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(object.RawPtr());
  params->BeginParams();
  params->SetInt("screen_number", 1);
  params->SetInt("render_command_max_size", 3);
  params->EndParams();
  As<MPF::IMediaControl>(object.RawPtr())->Run(1.0F);
  RkAutoRef<MPF::IInputLink> input = Input(object.RawPtr());
  std::vector<RkAutoRef<TestFrame>> frames;
  for (int i = 0; i < 4; ++i) {
    // The test keeps its own reference to each frame so that it can still read the counts after
    // the object is gone.
    frames.push_back(GlTest::NewFrame(*s_bars, false));
    input->WriteData(frames.back().RawPtr(), 1);
  }
  input.RawPtrRelease();
  // The renderer base keeps the last one for repaints; the device holds the rest.
  EXPECT_EQ(frames[0]->Refs(), 1);
  As<MPF::IMediaControl>(object.RawPtr())->Stop();
  // `params` refers to the same object, so it has to go along with m_objects and `object` before
  // the object can be destroyed.
  params.RawPtrRelease();
  m_objects.clear();
  object.RawPtrRelease();
  // The vector still holds the frames here, so Refs leaves out the test's own reference: 0 means
  // that nobody else holds the frame, and the 1 expected above means one other holder.
  for (auto& frame : frames) EXPECT_EQ(frame->Refs(), 0);
  params.RawPtrRelease();
  // The bound is device-wide: put it back for the other tests.
  RkAutoRef<IRkUnknown> other = NewObject();
  RkAutoRef<MPF::IObjectParams> reset = As<MPF::IObjectParams>(other.RawPtr());
  reset->BeginParams();
  reset->SetInt("render_command_max_size", 1);
  reset->EndParams();
}
