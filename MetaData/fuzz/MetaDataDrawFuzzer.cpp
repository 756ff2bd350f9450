// MetaDataDrawFuzzer.cpp: motion and drawing sections through a drawer that records the calls, tracks
// included.
#include "StreamMetadata/MetaDataRenderer.h"
#include "StreamMetadata/TrackPath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Counts the calls and touches every vector handed over, so that a bad
// pointer or count shows.
class CountingDrawer : public VarnoAPI::MetaDataRenderer {
 public:
  void DrawLine(const VarnoAPI::_VECTOR& a, const VarnoAPI::_VECTOR& b, VarnoAPI::_COLOR) override {
    sum += a.x + b.y;
  }
  void DrawRectangle(const VarnoAPI::_VECTOR& a, const VarnoAPI::_VECTOR& b, VarnoAPI::_COLOR,
                     bool) override {
    sum += a.x + b.y;
  }
  void DrawPolygon(VarnoAPI::_VECTOR* points, unsigned int count, VarnoAPI::_COLOR, VarnoAPI::_COLOR,
                   bool) override {
    for (unsigned int i = 0; i < count; ++i) sum += points[i].x + points[i].y;
  }
  void DrawText(const std::string& text, const VarnoAPI::_VECTOR& at, VarnoAPI::_COLOR) override {
    sum += at.x + static_cast<float>(text.size());
  }
  float sum = 0;
};

time_t g_now = 0;
time_t FuzzNow() { return g_now; }

}  // namespace

// Input: one byte n, then n bytes of motion section, then the drawing
// section; the drawing is drawn three times with the clock moving on, so
// that tracks are created, extended and expired.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  VarnoAPI::TrackPath::SetClock(&FuzzNow);
  const size_t motionLength = data[0] < size - 1 ? data[0] : size - 1;
  std::vector<unsigned char> motion(data + 1, data + 1 + motionLength);
  std::vector<unsigned char> drawing(data + 1 + motionLength, data + size);

  CountingDrawer drawer;
  if (!motion.empty()) {
    drawer.SetMotionData(motion.data(), static_cast<unsigned int>(motion.size()),
                         VarnoAPI::_COLOR::FromRgba(255, 0, 0, 255));
  }
  drawer.RenderMotionData();
  if (!drawing.empty()) drawer.SetDrawingData(drawing.data(), static_cast<unsigned int>(drawing.size()));
  for (int pass = 0; pass < 3; ++pass) {
    g_now += 2;
    drawer.RenderDrawingData(1920, 1080);
  }
  drawer.Reset();
  drawer.RenderDrawingData(640, 480);
  return 0;
}
