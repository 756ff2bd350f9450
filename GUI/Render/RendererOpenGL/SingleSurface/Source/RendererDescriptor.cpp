// RendererDescriptor.cpp: the per-instance record, the queued frame and the layout of an instance's quad.
#include "RendererDescriptor.h"

#include <cmath>
#include <limits>

namespace VARNO_RENDERER_OPENGL_DEVICE {

namespace {

// Truncation towards zero; a value an int cannot hold (a zero-sized quad's aspect) counts as 0.
int Truncate(double v) {
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

}  // namespace

RendererDescriptor::RendererDescriptor(int rendererId) : _rendererId(rendererId) {}

RendererDescriptor::~RendererDescriptor() = default;

RenderCommand::~RenderCommand() = default;

QuadLayout ComputeQuadLayout(const RendererDescriptor& rd, int frameWidth, int frameHeight, int windowWidth,
                             int windowHeight) {
  int x = rd.GetX();
  int y = rd.GetY();
  const int w = rd.GetW();
  const int h = rd.GetH();
  QuadLayout layout = {0, 0, w, h};
  if (rd.GetMaintainAspectRatio()) {
    double ar = rd.GetAspectRatio();
    if (ar == 0.0) ar = static_cast<double>(frameWidth) / static_cast<double>(frameHeight);
    if (static_cast<double>(w) / static_cast<double>(h) > ar) {
      layout.quadWidth = Truncate(h * ar);
      x += (w - layout.quadWidth) / 2;
    } else {
      layout.quadHeight = Truncate(w / ar);
      y += (h - layout.quadHeight) / 2;
    }
  }
  layout.translatedX = x - windowWidth / 2;
  layout.translatedY = windowHeight / 2 - y;
  return layout;
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
