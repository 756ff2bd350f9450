// RendererDescriptorTest.cpp: the quad layout of an instance and the overlay drawer's mapping and sizes.
#include "OGLMetaDataRenderer.h"
#include "RendererDescriptor.h"

#include <gtest/gtest.h>

using VARNO_RENDERER_OPENGL_DEVICE::ComputeQuadLayout;
using VARNO_RENDERER_OPENGL_DEVICE::QuadLayout;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDescriptor;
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
