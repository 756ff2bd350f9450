// GlDeviceTest.cpp: the device on both screens of the test X server: parent windows, frames shown in
// their quads in ffmpeg's colours with their overlays, repeated windows, windows destroyed under it and
// a missing fragment program.
// GoogleTest before the X headers, whose macros (None, Bool, Status) it would otherwise meet.
#include <gtest/gtest.h>

#include "RendererData.h"
#include "RendererDevice.h"

#include "MPF/SDK/MPFErrors.h"

#include "GlFrames.h"
#include "GlTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

using GlTest::Capture;
using GlTest::FfmpegFrame;
using GlTest::TestFrame;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDevice;

namespace {

const Status kThreadsReady = XInitThreads();

class GlDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GlTest::XvfbUnavailable().empty()) return;
    s_bars = new FfmpegFrame(
        GlTest::MakeFfmpegFrame("pal75bars", GlTest::kFrameWidth, GlTest::kFrameHeight, ZT_GL_SCRATCH));
    s_testsrc = new FfmpegFrame(
        GlTest::MakeFfmpegFrame("testsrc", GlTest::kFrameWidth, GlTest::kFrameHeight, ZT_GL_SCRATCH));
  }
  static void TearDownTestSuite() {
    delete s_bars;
    delete s_testsrc;
    s_bars = s_testsrc = nullptr;
  }

  void SetUp() override {
    const std::string why = GlTest::XvfbUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(kThreadsReady, 0);
    ASSERT_FALSE(s_bars->yuv.empty()) << "ffmpeg made no frame";
    m_display = XOpenDisplay(":0");
    ASSERT_NE(m_display, nullptr);
    m_device.RawPtrAssign(new RendererDevice(nullptr, 0, "test", RkAutoRef<MPF::IMemoryAllocator>()), 0);
  }
  void TearDown() override {
    GlTest::PinGlDriver();
    m_device.RawPtrRelease();
    VARNO_RENDERER_OPENGL_DEVICE::SetDataDirectory("");
    if (m_display == nullptr) return;
    for (Window w : m_windows) XDestroyWindow(m_display, w);
    XCloseDisplay(m_display);
  }

  Window Parent(int screen, int width, int height) {
    Window w = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(m_display, w);
    XSync(m_display, False);
    m_windows.push_back(w);
    return w;
  }
  void Commit(int id, std::map<std::string, std::string> params) { m_device->CommitParams(id, params); }
  void Layout(int id, int screen, Window parent, int left, int top) {
    Commit(id, {{"screen_number", std::to_string(screen)},
                {"window_handle", std::to_string(parent)},
                {"left", std::to_string(left)},
                {"top", std::to_string(top)},
                {"width", std::to_string(GlTest::kFrameWidth)},
                {"height", std::to_string(GlTest::kFrameHeight)},
                {"renderer_show_analytics", "1"},
                {"renderer_show_motion_blocks", "1"}});
  }
  // Pushes frames for a while and captures until the check passes or the time is up.
  std::vector<std::string> ShowUntilMatch(const std::map<int, const FfmpegFrame*>& feeds, Window parent,
                                          const FfmpegFrame& picture, GlTest::Placement at,
                                          const std::string& png, bool overlays = true) {
    std::vector<std::string> failures;
    Capture capture;
    for (int attempt = 0; attempt < 60; ++attempt) {
      for (const auto& feed : feeds)
        m_device->RenderBuffer(feed.first, GlTest::NewFrame(*feed.second, overlays).RawPtr());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      capture = GlTest::CaptureWindow(m_display, parent);
      failures = GlTest::CheckPicture(capture, picture, at, overlays, 6);
      if (failures.empty()) return failures;
    }
    capture.SavePng(std::string(ZT_GL_SCRATCH) + "/" + png);
    return failures;
  }

  static FfmpegFrame* s_bars;
  static FfmpegFrame* s_testsrc;
  Display* m_display = nullptr;
  std::vector<Window> m_windows;
  RkAutoRef<RendererDevice> m_device;
};

FfmpegFrame* GlDeviceTest::s_bars = nullptr;
FfmpegFrame* GlDeviceTest::s_testsrc = nullptr;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace

TEST_F(GlDeviceTest, FramesShowInTheirQuadsOnBothScreensWithOverlays) {
  const Window left = Parent(0, 640, 480);
  const Window right = Parent(1, 512, 384);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  m_device->CreateRenderer(1);
  Layout(0, 0, left, 40, 30);
  Layout(1, 1, right, 100, 50);
  EXPECT_EQ(m_device->GetXInfo(0).refreshRateHz, 60);
  EXPECT_EQ(m_device->GetXInfo(1).updateRate, 333333ULL);
  std::vector<std::string> failures =
      ShowUntilMatch({{0, s_bars}, {1, s_testsrc}}, left, *s_bars, {40, 30}, "device-screen0.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
  failures =
      ShowUntilMatch({{0, s_bars}, {1, s_testsrc}}, right, *s_testsrc, {100, 50}, "device-screen1.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST_F(GlDeviceTest, AFrameShownAtHalfItsSizeShowsWhatFilteringItDownShowsAndAtFullSizeAgainAfterwards) {
  // Bars at twice the test size: each bar's middle, halved, is the middle of the test size's bar. The
  // overlays' checks are made for frames of the test size: none are sent.
  const FfmpegFrame large =
      GlTest::MakeFfmpegFrame("pal75bars", 2 * GlTest::kFrameWidth, 2 * GlTest::kFrameHeight, ZT_GL_SCRATCH);
  ASSERT_FALSE(large.yuv.empty()) << "ffmpeg made no frame";
  const Window parent = Parent(0, 800, 600);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, parent, 20, 10);
  std::vector<std::string> failures =
      ShowUntilMatch({{0, &large}}, parent, *s_bars, {20, 10}, "device-half.png", false);
  EXPECT_TRUE(failures.empty()) << Join(failures);
  EXPECT_TRUE(m_device->GetDescriptor(0).GetHalfTextures());
  // A luma checkerboard of single pixels shows as its mean, grey, not as one of its two levels.
  FfmpegFrame checkers;
  checkers.width = large.width;
  checkers.height = large.height;
  checkers.yuv.assign(large.yuv.size(), 128);
  for (int y = 0; y < checkers.height; ++y)
    for (int x = 0; x < checkers.width; ++x)
      checkers.yuv[static_cast<size_t>(y) * static_cast<size_t>(checkers.width) + static_cast<size_t>(x)] =
          (x + y) % 2 == 0 ? 16 : 236;
  FfmpegFrame grey;
  grey.width = GlTest::kFrameWidth;
  grey.height = GlTest::kFrameHeight;
  grey.rgb.assign(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height) * 3, 128);
  failures = ShowUntilMatch({{0, &checkers}}, parent, grey, {20, 10}, "device-half-checkers.png", false);
  EXPECT_TRUE(failures.empty()) << Join(failures);
  // The same renderer laid out at the frame's own size takes full-size textures again.
  Commit(0, {{"left", "0"},
             {"top", "0"},
             {"width", std::to_string(large.width)},
             {"height", std::to_string(large.height)}});
  failures = ShowUntilMatch({{0, &large}}, parent, large, {0, 0}, "device-half-then-full.png", false);
  EXPECT_TRUE(failures.empty()) << Join(failures);
  EXPECT_FALSE(m_device->GetDescriptor(0).GetHalfTextures());
}

TEST_F(GlDeviceTest, ASecondWindowOfTheSameSizeChangesNothingAnotherSizeSetsUpAgain) {
  const Window first = Parent(0, 640, 480);
  // Never mapped: it would hide the first one from the capture.
  const Window same = XCreateSimpleWindow(m_display, RootWindow(m_display, 0), 0, 0, 640, 480, 0, 0, 0);
  m_windows.push_back(same);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, first, 10, 10);
  ASSERT_TRUE(ShowUntilMatch({{0, s_bars}}, first, *s_bars, {10, 10}, "device-first.png").empty());
  const VARNO_RENDERER_OPENGL_DEVICE::XInfo before = m_device->GetXInfo(0);
  Commit(0, {{"window_handle", std::to_string(same)}});
  const VARNO_RENDERER_OPENGL_DEVICE::XInfo after = m_device->GetXInfo(0);
  EXPECT_EQ(after.display, before.display);
  EXPECT_EQ(after.window, before.window);
  EXPECT_EQ(after.parentWindow, first);

  const Window larger = Parent(0, 800, 600);
  // Another size: a new child window and GL set-up in the running thread, and the instance's textures
  // and list made again in the new context.
  Commit(0, {{"window_handle", std::to_string(larger)}, {"left", "200"}, {"top", "100"}});
  EXPECT_EQ(m_device->GetXInfo(0).parentWindow, larger);
  EXPECT_NE(m_device->GetXInfo(0).window, before.window);
  const std::vector<std::string> failures =
      ShowUntilMatch({{0, s_bars}}, larger, *s_bars, {200, 100}, "device-larger.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST_F(GlDeviceTest, FramesThatDoNotHoldTheirSizeAreReleasedUnshown) {
  const Window parent = Parent(0, 640, 480);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, parent, 40, 30);
  ASSERT_TRUE(ShowUntilMatch({{0, s_bars}}, parent, *s_bars, {40, 30}, "device-before-bad.png").empty());
  // Too short by one byte, no size, a size of 0, a size beyond any texture: each is released and the
  // previous picture stays.
  std::vector<RkAutoRef<TestFrame>> bad;
  for (int i = 0; i < 4; ++i) bad.push_back(GlTest::NewFrame(*s_testsrc, false));
  bad[0]->data.pop_back();
  bad[1]->variants.clear();
  bad[2]->SetSize(0, GlTest::kFrameHeight);
  bad[3]->SetSize(1 << 20, 1);
  for (auto& frame : bad) {
    m_device->RenderBuffer(0, frame.RawPtr());
    for (int i = 0; i < 100 && frame->Refs() != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(frame->Refs(), 0);
  }
  const Capture capture = GlTest::CaptureWindow(m_display, parent);
  const std::vector<std::string> failures = GlTest::CheckPicture(capture, *s_bars, {40, 30}, true, 6);
  if (!failures.empty()) capture.SavePng(std::string(ZT_GL_SCRATCH) + "/device-after-bad.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

// The largest rectangle texture the display's GL takes, asked in a context of the test's own.
GLint MaxRectangleTextureSize(Display* display) {
  int attributes[] = {GLX_RGBA, None};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (visual == nullptr) return 0;
  XSetWindowAttributes set = {};
  set.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
  const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 1, 1, 0,
                                      visual->depth, InputOutput, visual->visual, CWColormap, &set);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  GLint size = 0;
  if (context != nullptr && glXMakeCurrent(display, window, context)) {
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &size);
    glXMakeCurrent(display, None, nullptr);
  }
  if (context != nullptr) glXDestroyContext(display, context);
  XDestroyWindow(display, window);
  XFreeColormap(display, set.colormap);
  XFree(visual);
  return size;
}

// A side one past the texture limit is released unshown, in either axis; a side at the limit is
// shown (the picture leaves the bars), in either axis.
TEST_F(GlDeviceTest, FramesAtTheTextureLimitShowAndOnePastAreReleased) {
  const GLint limit = MaxRectangleTextureSize(m_display);
  ASSERT_GT(limit, 2);
  const Window parent = Parent(0, 640, 480);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, parent, 40, 30);
  // A grey picture of the size, holding exactly its planes.
  const auto grey = [](int w, int h) {
    RkAutoRef<TestFrame> frame(new TestFrame, 0);
    frame->data.assign(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(w / 2) * (h / 2), 128);
    frame->SetSize(w, h);
    return frame;
  };
  const auto released = [](TestFrame* frame) {
    for (int i = 0; i < 100 && frame->Refs() != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frame->Refs() == 0;
  };
  const struct {
    int w, h;
    bool shown;
  } kCases[] = {{limit + 1, 2, false}, {2, limit + 1, false}, {limit, 2, true}, {2, limit, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_TRUE(ShowUntilMatch({{0, s_bars}}, parent, *s_bars, {40, 30}, "device-limit-bars.png").empty());
    RkAutoRef<TestFrame> frame = grey(c.w, c.h);
    m_device->RenderBuffer(0, frame.RawPtr());
    EXPECT_TRUE(released(frame.RawPtr()));
    bool left = false;
    for (int attempt = 0; attempt < 20 && !left; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      left =
          !GlTest::CheckPicture(GlTest::CaptureWindow(m_display, parent), *s_bars, {40, 30}, true, 6).empty();
    }
    EXPECT_EQ(left, c.shown);
  }
}

TEST_F(GlDeviceTest, WithoutTheFragmentProgramTheScreenStaysUninitedAndFramesAreReleased) {
  const std::string empty = std::string(ZT_GL_SCRATCH) + "/no-program";
  mkdir(empty.c_str(), 0755);
  VARNO_RENDERER_OPENGL_DEVICE::SetDataDirectory(empty);
  const Window parent = Parent(0, 320, 240);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, parent, 0, 0);
  RkAutoRef<TestFrame> frame = GlTest::NewFrame(*s_bars, true);
  m_device->RenderBuffer(0, frame.RawPtr());
  for (int i = 0; i < 200 && frame->Refs() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(frame->Refs(), 0);
  EXPECT_FALSE(m_device->IsScreenInited(0));
}

namespace {

int Reports7500(Display*, int, int* mask) {
  *mask = 0x100;
  return 7500;
}

}  // namespace

TEST_F(GlDeviceTest, RefreshRateComesFromTheDisplayWhenItKnowsIt) {
  RendererDevice::SetRefreshRateQuery(Reports7500);
  const Window parent = Parent(0, 320, 240);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, parent, 0, 0);
  RendererDevice::SetRefreshRateQuery(nullptr);
  EXPECT_EQ(m_device->GetXInfo(0).refreshRateHz, 75);
  EXPECT_EQ(m_device->GetXInfo(0).updateRate, 266666ULL);
}

TEST_F(GlDeviceTest, AWindowThatDoesNotExistIsAnExceptionAndTheBatchIsNotStored) {
  m_device->CreateRenderer(0);
  // A window id no client holds: the X error becomes the device's exception, and the process goes on.
  const std::string bogus = std::to_string(RootWindow(m_display, 0) + 0x3ffff0);
  std::map<std::string, std::string> batch = {
      {"screen_number", "0"}, {"window_handle", bogus}, {"left", "7"}};
  try {
    m_device->CommitParams(0, batch);
    ADD_FAILURE() << "an unknown window was taken";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_EXCEPTION);
    EXPECT_STREQ(e.GetMsg(), "Failed to query window attributes of invalid window handle.");
  }
  EXPECT_EQ(m_device->GetDescriptor(0).GetScreenNumber(), -1);
  EXPECT_EQ(m_device->GetDescriptor(0).GetX(), 0);
  // The screen takes a real window afterwards.
  const Window parent = Parent(0, 640, 480);
  m_device->StartUp();
  Layout(0, 0, parent, 40, 30);
  const std::vector<std::string> failures =
      ShowUntilMatch({{0, s_bars}}, parent, *s_bars, {40, 30}, "device-after-error.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST_F(GlDeviceTest, AChildWindowGoneWithItsParentStopsTheDrawingAndAnyNewWindowSetsUpAgain) {
  const Window first = Parent(0, 640, 480);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  Layout(0, 0, first, 10, 10);
  ASSERT_TRUE(ShowUntilMatch({{0, s_bars}}, first, *s_bars, {10, 10}, "device-before-loss.png").empty());
  // The GUI destroys the parent, and with it the device's child window, while frames still come:
  // drawing on would hand Mesa's software driver a window size it never got, and overrun the heap.
  XDestroyWindow(m_display, first);
  XSync(m_display, False);
  m_windows.erase(std::find(m_windows.begin(), m_windows.end(), first));
  bool stopped = false;
  for (int i = 0; i < 150 && !stopped; ++i) {
    m_device->RenderBuffer(0, GlTest::NewFrame(*s_bars, true).RawPtr());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stopped = !m_device->IsScreenInited(0);
  }
  EXPECT_TRUE(stopped) << "the screen still draws into a window that is gone";
  // A window of the very size of the lost one is not the same window: the screen is set up in it.
  const Window second = Parent(0, 640, 480);
  Layout(0, 0, second, 10, 10);
  EXPECT_EQ(m_device->GetXInfo(0).parentWindow, second);
  const std::vector<std::string> failures =
      ShowUntilMatch({{0, s_bars}}, second, *s_bars, {10, 10}, "device-after-loss.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST_F(GlDeviceTest, WindowsOfChangingSizesWhileFramesComeAreEachTaken) {
  // Each size sets the screen up again while the render thread runs; an X error of the thread's own
  // requests must not pass for the new window's, nor the old context draw for the new window.
  const Window small = Parent(0, 320, 240);
  const Window large = Parent(0, 400, 300);
  m_device->StartUp();
  m_device->CreateRenderer(0);
  for (int turn = 0; turn < 8; ++turn) {
    const Window parent = turn % 2 == 0 ? small : large;
    EXPECT_NO_THROW(Layout(0, 0, parent, 0, 0)) << "turn " << turn;
    EXPECT_EQ(m_device->GetXInfo(0).parentWindow, parent) << "turn " << turn;
    for (int f = 0; f < 3; ++f) {
      m_device->RenderBuffer(0, GlTest::NewFrame(*s_bars, true).RawPtr());
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }
  const std::vector<std::string> failures =
      ShowUntilMatch({{0, s_bars}}, large, *s_bars, {0, 0}, "device-sizes.png");
  EXPECT_TRUE(failures.empty()) << Join(failures);
}
