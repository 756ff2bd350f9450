// RendererDescriptor.cpp: the per-instance record, the queued frame and the layout of an instance's quad.
#include "RendererDescriptor.h"

#include <cmath>
#include <limits>

namespace VARNO_RENDERER_OPENGL_DEVICE {

namespace {

// Truncation towards zero; a value an int cannot hold (a zero-sized quad's aspect) counts as 0.
int Truncate(double v) {
  // The test has to come before the cast, because converting a double outside the range of int is
  // undefined behaviour.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

}  // namespace

RendererDescriptor::RendererDescriptor(int rendererId) : _rendererId(rendererId) {}

RendererDescriptor::~RendererDescriptor() = default;

RenderCommand::~RenderCommand() = default;

// The quad is fitted inside the renderer's rectangle and centred on the axis that shrinks. A 400
// by 200 rectangle with ratio 1.0 is too wide (2.0 > 1.0), so quadWidth becomes 200 and x moves
// right by 100.
QuadLayout ComputeQuadLayout(const RendererDescriptor& rd, int frameWidth, int frameHeight, int windowWidth,
                             int windowHeight) {
  int x = rd.GetX();
  int y = rd.GetY();
  const int w = rd.GetW();
  const int h = rd.GetH();
  QuadLayout layout = {0, 0, w, h};
  if (rd.GetMaintainAspectRatio()) {
    double ar = rd.GetAspectRatio();
    // A ratio of 0 stands for the frame's own. The division is done in double, so a frame height
    // of 0 gives infinity or NaN, which Truncate turns into 0, rather than an integer division
    // trap.
    if (ar == 0.0) ar = static_cast<double>(frameWidth) / static_cast<double>(frameHeight);
    if (static_cast<double>(w) / static_cast<double>(h) > ar) {
      layout.quadWidth = Truncate(h * ar);
      x += (w - layout.quadWidth) / 2;
    } else {
      layout.quadHeight = Truncate(w / ar);
      y += (h - layout.quadHeight) / 2;
    }
  }
  // Window coordinates start at the top left; these start at the centre with y upwards. In an 800
  // by 600 window the point (0, 0) becomes (-400, 300).
  layout.translatedX = x - windowWidth / 2;
  layout.translatedY = windowHeight / 2 - y;
  return layout;
}

bool ShownAtHalfSize(const RendererDescriptor& rd, int frameWidth, int frameHeight, int windowWidth,
                     int windowHeight) {
  if (frameWidth < 2 || frameHeight < 2 || frameWidth % 2 != 0 || frameHeight % 2 != 0) return false;
  // An odd window puts the quad's edges between pixels, where filtering mixes two texels.
  if (windowWidth % 2 != 0 || windowHeight % 2 != 0) return false;
  if (rd.GetTL() != 0.0 || rd.GetTT() != 0.0 || rd.GetTR() != 1.0 || rd.GetTB() != 1.0) return false;
  const QuadLayout layout = ComputeQuadLayout(rd, frameWidth, frameHeight, windowWidth, windowHeight);
  return layout.quadWidth * 2 == frameWidth && layout.quadHeight * 2 == frameHeight;
}

// Averages each 2 by 2 block; out must hold (width / 2) * (height / 2) bytes, and an odd last row
// or column is left out. Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives
// 11.
void HalvePlane(const unsigned char* in, int width, int height, unsigned char* out) {
  const auto w = static_cast<size_t>(width);
  const size_t half = w / 2;
  for (int y = 0; y + 1 < height; y += 2) {
    const unsigned char* top = in + static_cast<size_t>(y) * w;
    const unsigned char* bottom = top + w;
    unsigned char* row = out + static_cast<size_t>(y / 2) * half;
    for (size_t x = 0; x < half; ++x) {
      const unsigned sum =
          static_cast<unsigned>(top[2 * x]) + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1];
      row[x] = static_cast<unsigned char>((sum + 2) / 4);
    }
  }
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
