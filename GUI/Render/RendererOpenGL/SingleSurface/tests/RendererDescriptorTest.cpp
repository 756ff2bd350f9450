// RendererDescriptorTest.cpp: the quad layout of an instance and the overlay drawer's mapping and sizes.
#include "OGLMetaDataRenderer.h"
#include "RendererDescriptor.h"

#include <gtest/gtest.h>

using VARNO_RENDERER_OPENGL_DEVICE::ComputeQuadLayout;
using VARNO_RENDERER_OPENGL_DEVICE::HalvePlane;
using VARNO_RENDERER_OPENGL_DEVICE::QuadLayout;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDescriptor;
using VARNO_RENDERER_OPENGL_DEVICE::ShownAtHalfSize;
using VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer;

TEST(RendererDescriptorTest, DefaultsAndCopies) {
  RendererDescriptor rd(7);
  EXPECT_EQ(rd.GetRendererId(), 7);
  EXPECT_EQ(rd.GetScreenNumber(), -1);
  EXPECT_TRUE(rd.TexturesNeedInit());
  EXPECT_TRUE(rd.GetMaintainAspectRatio());
  EXPECT_TRUE(rd.GetVisible());
  EXPECT_FALSE(rd.DisplayListValidity());
  EXPECT_EQ(rd.GetMotionBlockColor(), 255UL);
  EXPECT_DOUBLE_EQ(rd.GetTR(), 1.0);
  EXPECT_DOUBLE_EQ(rd.GetTB(), 1.0);
  rd.SetX(5);
  rd.ValidateDisplayList();
  RendererDescriptor copy(0);
  copy.Copy(rd);
  EXPECT_EQ(copy.GetX(), 5);
  EXPECT_TRUE(copy.DisplayListValidity());
}

TEST(RendererDescriptorTest, QuadLayoutKeepsTheAspectAndCentresOnTheWindow) {
  const struct {
    int x, y, w, h;
    bool keep;
    double aspect;
    int frameW, frameH, windowW, windowH;
    QuadLayout expected;
  } kCases[] = {
      // 16:9 in 400 x 400: 400 x 225, moved down by 87.
      {0, 0, 400, 400, true, 0, 1920, 1080, 400, 400, {-200, 200 - 87, 400, 225}},
      // 4:3 in 800 x 300: 400 x 300, moved right by 200.
      {0, 0, 800, 300, true, 0, 640, 480, 800, 300, {-400 + 200, 150, 400, 300}},
      // A tie takes the height branch (nothing moves).
      {10, 20, 400, 300, true, 0, 640, 480, 1000, 600, {10 - 500, 300 - 20, 400, 300}},
      // Given aspect, odd window: each half truncates.
      {0, 0, 300, 300, true, 2.0, 704, 576, 1001, 601, {-500, 300 - 75, 300, 150}},
      // Without the aspect the quad is as given.
      {3, 4, 100, 50, false, 0, 704, 576, 200, 100, {3 - 100, 50 - 4, 100, 50}},
      // A zero-sized quad stays zero-sized.
      {0, 0, 0, 0, true, 0, 352, 288, 200, 100, {-100, 50, 0, 0}},
  };
  for (const auto& c : kCases) {
    RendererDescriptor rd(0);
    rd.SetX(c.x);
    rd.SetY(c.y);
    rd.SetW(c.w);
    rd.SetH(c.h);
    rd.SetMaintainAspectRatio(c.keep);
    rd.SetAspectRatio(c.aspect);
    const QuadLayout got = ComputeQuadLayout(rd, c.frameW, c.frameH, c.windowW, c.windowH);
    EXPECT_EQ(got.translatedX, c.expected.translatedX) << c.w << "x" << c.h;
    EXPECT_EQ(got.translatedY, c.expected.translatedY) << c.w << "x" << c.h;
    EXPECT_EQ(got.quadWidth, c.expected.quadWidth) << c.w << "x" << c.h;
    EXPECT_EQ(got.quadHeight, c.expected.quadHeight) << c.w << "x" << c.h;
  }
}

TEST(RendererDescriptorTest, OnlyAWholeFrameAtExactlyHalfItsSizeOnPixelBoundariesIsShownAtHalfSize) {
  const struct {
    int w, h;
    double tr;
    int frameW, frameH, windowW, windowH;
    bool half;
  } kCases[] = {
      {320, 240, 1.0, 640, 480, 1280, 960, true},
      {960, 540, 1.0, 1920, 1080, 1920, 1080, true},
      // One pixel off either way, in width or in height.
      {321, 240, 1.0, 640, 480, 1280, 960, false},
      {319, 240, 1.0, 640, 480, 1280, 960, false},
      {320, 241, 1.0, 640, 480, 1280, 960, false},
      // The same size as the frame, and a quarter of it.
      {640, 480, 1.0, 640, 480, 1280, 960, false},
      {160, 120, 1.0, 640, 480, 1280, 960, false},
      // Odd frame sides have no exact half.
      {320, 240, 1.0, 641, 480, 1280, 960, false},
      {320, 240, 1.0, 640, 481, 1280, 960, false},
      // An odd window, in width or in height.
      {320, 240, 1.0, 640, 480, 1281, 960, false},
      {320, 240, 1.0, 640, 480, 1280, 961, false},
      // Part of the frame only.
      {320, 240, 0.5, 640, 480, 1280, 960, false},
  };
  for (const auto& c : kCases) {
    RendererDescriptor rd(0);
    rd.SetW(c.w);
    rd.SetH(c.h);
    rd.SetMaintainAspectRatio(false);
    rd.SetTR(c.tr);
    EXPECT_EQ(ShownAtHalfSize(rd, c.frameW, c.frameH, c.windowW, c.windowH), c.half)
        << c.w << "x" << c.h << " of " << c.frameW << "x" << c.frameH << " in " << c.windowW << "x"
        << c.windowH << " to " << c.tr;
  }
  // The aspect kept: a 4:3 frame in a wider cell is shown at half its size when its height is half.
  RendererDescriptor wide(0);
  wide.SetW(400);
  wide.SetH(240);
  EXPECT_TRUE(ShownAtHalfSize(wide, 640, 480, 1280, 960));
  wide.SetH(242);
  EXPECT_FALSE(ShownAtHalfSize(wide, 640, 480, 1280, 960));
}

TEST(RendererDescriptorTest, AHalvedPlaneHoldsTheRoundedMeanOfEachTwoByTwoSquare) {
  // Rows of 6: three squares a row, two rows of squares.
  const unsigned char in[4 * 6] = {
      0, 0, 1, 2, 255, 255,  //
      0, 1, 2, 2, 255, 255,  //
      0, 0, 9, 0, 7,   8,    //
      1, 1, 0, 0, 8,   8,    //
  };
  unsigned char out[2 * 3] = {};
  HalvePlane(in, 6, 4, out);
  // 1/4 rounds down, 7/4 up, 2/4 (a half) up; 1020/4 stays 255.
  const unsigned char want[2 * 3] = {0, 2, 255, 1, 2, 8};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

TEST(OGLMetaDataRendererTest, GridToDisplayMappingAndSizes) {
  OGLMetaDataRenderer drawer;
  drawer.SetDrawingTransform({10, 300, 0}, {2, 2, 1});
  VarnoAPI::_VECTOR v = drawer.TransformVectorForDisplay({0, 0, 0});
  EXPECT_FLOAT_EQ(v.x, 10);
  EXPECT_FLOAT_EQ(v.y, 300);
  v = drawer.TransformVectorForDisplay({0, 100, 0});
  EXPECT_FLOAT_EQ(v.x, 10);
  EXPECT_FLOAT_EQ(v.y, 100);

  const struct {
    float w, h, line;
    unsigned font;
  } kSizes[] = {{100, 100, 1.0F, 14},
                {400, 200, 1.5F, 14},
                {2000, 2000, 4.0F, 24},
                {1000, 1000, 4.0F, 23},
                {-400, -200, 1.5F, 14}};
  for (const auto& s : kSizes) {
    EXPECT_FLOAT_EQ(OGLMetaDataRenderer::LineWidthFor(s.w, s.h), s.line) << s.w;
    EXPECT_EQ(OGLMetaDataRenderer::FontHeightFor(s.w, s.h), s.font) << s.w;
  }
}
