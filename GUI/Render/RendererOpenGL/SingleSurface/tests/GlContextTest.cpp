// GlContextTest.cpp: the reference frame on the GL matrix stack, and the overlay drawer's pixels, in a GL
// context of their own under Xvfb.
// GoogleTest before the X headers, whose macros (None, Bool, Status) it would otherwise meet.
#include <gtest/gtest.h>

#include "OGLMetaDataRenderer.h"
#include "RendererData.h"
#include "RkFrame.h"

#include "GlTestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

namespace {

// Two threads share each of the device's connections in the device tests: Xlib must know it first.
const Status kThreadsReady = XInitThreads();

constexpr int kSize = 200;

// A double-buffered GL window on screen 0, current while the test runs.
class GlContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = GlTest::XvfbUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_NE(kThreadsReady, 0);
    m_display = XOpenDisplay(":0.0");
    ASSERT_NE(m_display, nullptr);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        None};
    m_visual = glXChooseVisual(m_display, DefaultScreen(m_display), attributes);
    ASSERT_NE(m_visual, nullptr);
    XSetWindowAttributes set = {};
    set.colormap =
        XCreateColormap(m_display, RootWindow(m_display, m_visual->screen), m_visual->visual, AllocNone);
    m_window = XCreateWindow(m_display, RootWindow(m_display, m_visual->screen), 0, 0, kSize, kSize, 0,
                             m_visual->depth, InputOutput, m_visual->visual, CWColormap, &set);
    XMapWindow(m_display, m_window);
    m_context = glXCreateContext(m_display, m_visual, nullptr, True);
    ASSERT_NE(m_context, nullptr);
    ASSERT_TRUE(glXMakeCurrent(m_display, m_window, m_context));
    GlTest::PinGlDriver();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  void TearDown() override {
    if (m_display == nullptr) return;
    glXMakeCurrent(m_display, None, nullptr);
    if (m_context != nullptr) glXDestroyContext(m_display, m_context);
    if (m_window != 0) XDestroyWindow(m_display, m_window);
    if (m_visual != nullptr) XFree(m_visual);
    XCloseDisplay(m_display);
  }
  static GlTest::Rgb Pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }
  static void ModelView(float* m) { glGetFloatv(GL_MODELVIEW_MATRIX, m); }

  Display* m_display = nullptr;
  XVisualInfo* m_visual = nullptr;
  Window m_window = 0;
  GLXContext m_context = nullptr;
};

}  // namespace

TEST_F(GlContextTest, CameraTransformIsTheLookAtOfTheFrame) {
  RkFrame frame;
  frame.SetOrigin(1, 2, 3);
  frame.RotateLocalY(0.7F);
  frame.RotateLocalX(0.3F);
  float origin[3];
  float forward[3];
  float up[3];
  frame.GetOrigin(origin);
  frame.GetForwardVector(forward);
  frame.GetUpVector(up);
  float expected[16];
  glLoadIdentity();
  gluLookAt(origin[0], origin[1], origin[2], origin[0] + forward[0], origin[1] + forward[1],
            origin[2] + forward[2], up[0], up[1], up[2]);
  ModelView(expected);
  float got[16];
  glLoadIdentity();
  frame.ApplyCameraTransform(false);
  ModelView(got);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5F) << i;

  // As an object: the GL matrix is GetMatrix, and maps a point as TransformPoint does.
  glLoadIdentity();
  frame.ApplyActorTransform(false);
  ModelView(got);
  frame.GetMatrix(expected, false);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6F) << i;
  const float point[3] = {0.5F, -2.0F, 4.0F};
  float mapped[3];
  frame.TransformPoint(point, mapped);
  for (int r = 0; r < 3; ++r)
    EXPECT_NEAR(mapped[r], got[r] * point[0] + got[4 + r] * point[1] + got[8 + r] * point[2] + got[12 + r],
                1e-5F);
  // Rotation only leaves the origin out.
  glLoadIdentity();
  frame.ApplyActorTransform(true);
  ModelView(got);
  EXPECT_FLOAT_EQ(got[12], 0.0F);
  EXPECT_FLOAT_EQ(got[13], 0.0F);
  EXPECT_FLOAT_EQ(got[14], 0.0F);
}

TEST_F(GlContextTest, OverlayPrimitivesBlendAtTheirOwnAlphas) {
  VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer drawer;
  const VarnoAPI::_COLOR red = VarnoAPI::_COLOR::FromRgba(255, 0, 0, 0);  // its alpha is ignored
  const VarnoAPI::_COLOR blue = VarnoAPI::_COLOR::FromRgba(0, 0, 255, 255);
  const VarnoAPI::_COLOR white = VarnoAPI::_COLOR::FromRgba(255, 255, 255, 255);
  // Rectangles at 128 of 255 over black.
  drawer.DrawRectangle({10, 10, 0}, {50, 50, 0}, red, true);
  // A filled polygon at 200, edged in another colour; an open one outlined in its colour.
  VarnoAPI::_VECTOR square[4] = {{100, 100, 0}, {150, 100, 0}, {150, 150, 0}, {100, 150, 0}};
  drawer.DrawPolygon(square, 4, white, blue, true);
  VarnoAPI::_VECTOR none[1] = {{0, 0, 0}};
  drawer.DrawPolygon(none, 0, white, blue, false);  // empty primitives only
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  glFinish();
  EXPECT_TRUE(GlTest::Near(Pixel(30, 30), {128, 0, 0}, 2)) << GlTest::Text(Pixel(30, 30));
  EXPECT_TRUE(GlTest::Near(Pixel(125, 125), {0, 0, 200}, 2)) << GlTest::Text(Pixel(125, 125));
  EXPECT_TRUE(GlTest::Near(Pixel(75, 75), {0, 0, 0}, 0));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlContextTest, TextIsBlackOnAnOpaqueWhiteBox) {
  VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer drawer;
  // Without Initialize there is no font: nothing is drawn.
  drawer.DrawText("car", {20, 20, 0}, VarnoAPI::_COLOR::FromRgba(255, 0, 0, 255));
  glFinish();
  EXPECT_TRUE(GlTest::Near(Pixel(30, 25), {0, 0, 0}, 0));

  drawer.Initialize();
  drawer.SetRenderDimensions(1000, 1000);  // font height 23
  drawer.DrawText("WWW", {20, 20, 0}, VarnoAPI::_COLOR::FromRgba(255, 0, 0, 255));
  glFinish();
  int white = 0;
  int black = 0;
  int other = 0;
  for (int y = 20; y < 60; ++y)
    for (int x = 20; x < 120; ++x) {
      const GlTest::Rgb p = Pixel(x, y);
      if (GlTest::Near(p, {255, 255, 255}, 0)) {
        ++white;
      } else if (p.r == p.g && p.g == p.b) {
        black += p.r < 64 ? 1 : 0;
      } else {
        ++other;
      }
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(black, 30);
  EXPECT_EQ(other, 0);
  // The biases are back as they were.
  GLfloat bias = 1.0F;
  glGetFloatv(GL_RED_BIAS, &bias);
  EXPECT_FLOAT_EQ(bias, 0.0F);
}

TEST_F(GlContextTest, AFontFileThatCannotBeReadDrawsNoText) {
  const std::string empty = std::string(ZT_GL_SCRATCH) + "/no-font";
  mkdir(empty.c_str(), 0755);
  VARNO_RENDERER_OPENGL_DEVICE::SetDataDirectory(empty);
  VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer drawer;
  drawer.Initialize();
  VARNO_RENDERER_OPENGL_DEVICE::SetDataDirectory("");
  EXPECT_FALSE(drawer.HasFont());
  drawer.SetRenderDimensions(400, 200);
  drawer.DrawText("car", {20, 20, 0}, VarnoAPI::_COLOR::FromRgba(255, 0, 0, 255));
  glFinish();
  EXPECT_TRUE(GlTest::Near(Pixel(30, 25), {0, 0, 0}, 0));
  GLfloat width = 0.0F;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_FLOAT_EQ(width, 1.5F);
}
