// GlFrames.h: frames the renderer tests push: ffmpeg pictures with their size, a motion grid and a filled
// polygon, and where the renderer should show them.
#ifndef GLRENDERER_TESTS_GLFRAMES_H
#define GLRENDERER_TESTS_GLFRAMES_H

#include "GlTestSupport.h"

#include "MPF/SDK/RkAutoRef.h"
#include "StreamMetadata/DrawingPrimitive.h"

#include <vector>

namespace GlTest {

constexpr int kFrameWidth = 352;
constexpr int kFrameHeight = 288;
/// The motion cell set in every test frame: row 1, column 1 (frame pixels 16 to 31).
constexpr int kMotionRow = 1;
constexpr int kMotionColumn = 1;
/// The filled polygon: the square from 50 % to 70 % of the frame, green edged in white.
constexpr int kPolygonFrom = 5000;
constexpr int kPolygonTo = 7000;

inline std::vector<unsigned char> MotionGrid() {
  const int columns = kFrameWidth / 16;
  const int rows = kFrameHeight / 16;
  std::vector<unsigned char> grid(2 + (rows * columns + 7) / 8, 0);
  grid[0] = static_cast<unsigned char>(columns);
  grid[1] = static_cast<unsigned char>(rows);
  const int bit = kMotionColumn + columns * kMotionRow;
  grid[2 + bit / 8] |= static_cast<unsigned char>(1U << (bit % 8));
  return grid;
}

inline std::vector<unsigned char> FilledSquare() {
  std::vector<unsigned char> record = {3, 0, 4};
  auto point = [&record](int x, int y) {
    record.push_back(static_cast<unsigned char>(x >> 8));
    record.push_back(static_cast<unsigned char>(x));
    record.push_back(static_cast<unsigned char>(y >> 8));
    record.push_back(static_cast<unsigned char>(y));
  };
  // Clockwise on the frame (y down): counter-clockwise once shown with y up.
  point(kPolygonFrom, kPolygonFrom);
  point(kPolygonFrom, kPolygonTo);
  point(kPolygonTo, kPolygonTo);
  point(kPolygonTo, kPolygonFrom);
  record.push_back(VarnoAPI::DrawingPrimitive::COLOR_GREEN);
  record.push_back(VarnoAPI::DrawingPrimitive::COLOR_WHITE);
  return record;
}

inline RkAutoRef<TestFrame> NewFrame(const FfmpegFrame& picture, bool overlays) {
  RkAutoRef<TestFrame> frame(new TestFrame, 0);
  frame->data = picture.yuv;
  frame->SetSize(picture.width, picture.height);
  if (overlays) {
    frame->blobs["motion_data"] = MotionGrid();
    frame->blobs["drawing_data"] = FilledSquare();
  }
  return frame;
}

/// Where a quad placed at (left, top) of frame size shows frame pixel (x, y).
struct Placement {
  int left;
  int top;
  int WindowX(int x) const { return left + x; }
  int WindowY(int y) const { return top + y; }
};

inline Rgb Blend(Rgb over, int alpha, Rgb under) {
  auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
}

/// Checks the bars (or any picture) at a grid of points away from edges, the motion cell and the
/// polygon; the failures, empty when all match.
inline std::vector<std::string> CheckPicture(const Capture& capture, const FfmpegFrame& picture, Placement at,
                                             bool overlays, int tolerance) {
  std::vector<std::string> failures;
  auto expect = [&](int fx, int fy, Rgb want, const char* what) {
    const Rgb got = capture.Mean(at.WindowX(fx), at.WindowY(fy), 2);
    if (!Near(got, want, tolerance))
      failures.push_back(std::string(what) + " at frame (" + std::to_string(fx) + ", " + std::to_string(fy) +
                         "): got " + Text(got) + ", want " + Text(want));
  };
  // The video: eight columns, three rows, each point in the middle of a 44-pixel bar.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 8; ++column) {
      const int fx = 22 + 44 * column;
      const int fy = 60 + 90 * row;
      const bool covered = overlays && fx > 150 && fx < 270 && fy > 120 && fy < 230;
      if (!covered) expect(fx, fy, picture.At(fx, fy), "video");
    }
  if (overlays) {
    // Motion blocks: opaque black at 128.
    const int mx = kMotionColumn * 16 + 8;
    const int my = kMotionRow * 16 + 8;
    expect(mx, my, Blend({0, 0, 0}, 128, picture.At(mx, my)), "motion block");
    // The polygon's inside: its colour at 200.
    const VarnoAPI::_COLOR green =
        VarnoAPI::DrawingPrimitive::ToColor(VarnoAPI::DrawingPrimitive::COLOR_GREEN);
    const int px = kFrameWidth * 6 / 10;
    const int py = kFrameHeight * 6 / 10;
    expect(px, py, Blend({green.Red(), green.Green(), green.Blue()}, 200, picture.At(px, py)), "polygon");
  }
  return failures;
}

}  // namespace GlTest

#endif
