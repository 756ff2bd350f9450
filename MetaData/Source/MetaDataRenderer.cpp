// MetaDataRenderer.cpp: the abstract drawer of motion grids and drawing sections.
#include "StreamMetadata/MetaDataRenderer.h"

#include "PrivateAlloc.h"
#include "StreamMetadata/TrackPath.h"

#include <list>
#include <memory>
#include <new>

namespace VarnoAPI {

// Turns a stored motion grid and a stored list of drawing primitives into line, rectangle, polygon
// and text calls on the owning renderer. The public setters fill this private object, and each
// render call walks it between BeginDraw and EndDraw. Positions go through the owner's
// TransformVectorForDisplay last, after scaling. Motion cells have a fixed size, while drawing
// coordinates run in 1/10000 of the width and height passed in. Tracks are the one thing carried
// from pass to pass: drawing a track primitive also updates its cached path.
class MetaDataRendererPrivate {
 public:
  explicit MetaDataRendererPrivate(MetaDataRenderer* owner) : m_owner(owner), m_motionColour(kBlack) {}
  virtual ~MetaDataRendererPrivate() = default;

  // Cached tracks stay: after a reset they leave through the expiry at the end of later drawing
  // passes.
  void Reset() {
    m_motion.Clear();
    m_drawing.Clear();
    m_motionColour = kBlack;
  }
  void RenderMotion();
  void RenderDrawing(int width, int height);

  static constexpr _COLOR kBlack = _COLOR::FromRgba(0, 0, 0, 255);
  // Edge length of a motion cell before the display transform: row 2, column 3 covers x 48 to 64
  // and y 32 to 48.
  static constexpr unsigned int kCell = 16;

  // Back pointer, not owned: the renderer it points to deletes this object in its destructor.
  MetaDataRenderer* m_owner;
  MotionData m_motion;
  _COLOR m_motionColour;
  DrawingData m_drawing;
  TrackPathCache m_tracks;

 private:
  _VECTOR Map(const _POINT& p, int width, int height) const;
  _VECTOR MapExact(const _VECTOR& v, int width, int height) const;
  void DrawPrimitive(const DrawingPrimitive& prim, int width, int height);
  void DrawTrack(const DrawingPrimitive& prim, int width, int height);
};

void MetaDataRendererPrivate::RenderMotion() {
  const unsigned int rows = m_motion.Rows();
  const unsigned int columns = m_motion.Columns();
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned int c = 0; c < columns; ++c) {
      if (!m_motion.IsSet(r, c)) continue;
      const _VECTOR a = {static_cast<float>(kCell * c), static_cast<float>(kCell * r), 0.0f};
      const _VECTOR b = {static_cast<float>(kCell * c + kCell), static_cast<float>(kCell * r + kCell), 0.0f};
      m_owner->DrawRectangle(m_owner->TransformVectorForDisplay(a), m_owner->TransformVectorForDisplay(b),
                             m_motionColour, true);
    }
  }
}

// Points of lines, outlines, polygons, text and arrows land on whole units.
_VECTOR MetaDataRendererPrivate::Map(const _POINT& p, int width, int height) const {
  // The double divisor keeps the fraction until the cast cuts it off: x 3333 at width 1920 is
  // 639.936 and becomes 639.
  const int x = static_cast<int>(width * (p.x / 10000.0));
  const int y = static_cast<int>(height * (p.y / 10000.0));
  return m_owner->TransformVectorForDisplay(_VECTOR{static_cast<float>(x), static_cast<float>(y), 0.0f});
}

// Track boxes and paths keep their fractions.
_VECTOR MetaDataRendererPrivate::MapExact(const _VECTOR& v, int width, int height) const {
  // The same scaling without the cast, so x 3333 at width 1920 stays near 639.936 and slow tracks
  // do not move in whole-unit jumps.
  return m_owner->TransformVectorForDisplay(
      _VECTOR{v.x / 10000.0f * static_cast<float>(width), v.y / 10000.0f * static_cast<float>(height), 0.0f});
}

void MetaDataRendererPrivate::DrawTrack(const DrawingPrimitive& prim, int width, int height) {
  // This creates or extends the cached track, so drawing is what makes a path grow. The cache
  // keeps ownership of the pointer.
  const TrackPath* track = m_tracks.UpdateTrack(&prim);
  if (track == nullptr) return;
  _VECTOR c1;
  _VECTOR c2;
  DrawingPrimitive::PRIMITIVE_COLOR code;
  track->GetTrackBox(c1, c2, code);
  const _COLOR colour = DrawingPrimitive::ToColor(code);
  m_owner->DrawRectangle(MapExact(c1, width, height), MapExact(c2, width, height), colour, false);
  std::list<_VECTOR> path;
  track->CalculatePath(path);
  if (path.size() <= 1) return;
  auto from = path.begin();
  // Neighbouring points are joined, n points giving n - 1 lines. A new track has its centre in the
  // list twice and gets one line of zero length.
  for (auto to = std::next(from); to != path.end(); ++from, ++to) {
    m_owner->DrawLine(MapExact(*from, width, height), MapExact(*to, width, height), colour);
  }
}

void MetaDataRendererPrivate::DrawPrimitive(const DrawingPrimitive& prim, int width, int height) {
  const _COLOR colour = DrawingPrimitive::ToColor(prim.colour);
  switch (prim.type) {
    case DrawingPrimitive::PRIMITIVE_LINE: {
      _POINT a;
      _POINT b;
      if (prim.GetPoint(0, a) && prim.GetPoint(1, b)) {
        m_owner->DrawLine(Map(a, width, height), Map(b, width, height), colour);
      }
      break;
    }
    case DrawingPrimitive::PRIMITIVE_POLYLINE:
    case DrawingPrimitive::PRIMITIVE_POLYGON: {
      // The array is sized by this count but filled by walking prim.points, so the two must agree.
      const unsigned int count = prim.GetNumberOfPoints();
      // One slot at least, so that a record without points still hands the
      // drawer a valid array with its count of 0.
      std::unique_ptr<_VECTOR[]> vectors(new (std::nothrow) _VECTOR[count > 0 ? count : 1]);
      if (!vectors) break;
      unsigned int i = 0;
      for (const _POINT& p : prim.points) vectors[i++] = Map(p, width, height);
      // The last argument is all that separates the two types here: true for a polygon, false for
      // a polyline.
      m_owner->DrawPolygon(vectors.get(), count, DrawingPrimitive::ToColor(prim.secondColour), colour,
                           prim.type == DrawingPrimitive::PRIMITIVE_POLYGON);
      break;
    }
    case DrawingPrimitive::PRIMITIVE_TEXT: {
      _POINT at;
      if (prim.GetPoint(0, at) && !prim.text.empty())
        m_owner->DrawText(prim.text, Map(at, width, height), colour);
      break;
    }
    case DrawingPrimitive::PRIMITIVE_TRACK:
      DrawTrack(prim, width, height);
      break;
    case DrawingPrimitive::PRIMITIVE_ARROW: {
      _POINT head[3];
      _POINT tail[2];
      // All five points are needed before anything is drawn, so an arrow never appears as a head
      // without its tail.
      if (prim.direction == DrawingPrimitive::DIRECTION_NONE ||
          !prim.GetArrowHead(head[0], head[1], head[2]) || !prim.GetArrowTail(tail[0], tail[1])) {
        break;
      }
      _VECTOR mapped[3] = {Map(head[0], width, height), Map(head[1], width, height),
                           Map(head[2], width, height)};
      m_owner->DrawPolygon(mapped, 3, colour, colour, true);
      m_owner->DrawLine(Map(tail[0], width, height), Map(tail[1], width, height), colour);
      break;
    }
    default:
      break;
  }
}

void MetaDataRendererPrivate::RenderDrawing(int width, int height) {
  // Rewinding first lets the same drawing be rendered again on the next call.
  m_drawing.ResetPosition();
  while (DrawingPrimitive* prim = m_drawing.GetNextPrimitive()) {
    // The catch sits inside the loop so that after a failed allocation the primitive is still
    // freed and the following ones are still drawn.
    try {
      DrawPrimitive(*prim, width, height);
    } catch (const std::bad_alloc&) {
      // A primitive that cannot be drawn for want of memory is skipped.
    }
    DrawingPrimitive::FreePrimitive(prim);
  }
  // Expiry runs after drawing: a track reported again in this pass has just had its time refreshed
  // and keeps its path, even after a long gap between passes.
  m_tracks.RemoveExpiredTracks();
}

// The allocation may yield null; the object then stays usable but inert, which is why the public
// methods that use m_private test it first.
MetaDataRenderer::MetaDataRenderer() : m_private(detail::NewPrivate<MetaDataRendererPrivate>(this)) {}

MetaDataRenderer::~MetaDataRenderer() { delete m_private; }

void MetaDataRenderer::Reset() {
  if (m_private != nullptr) m_private->Reset();
}

void MetaDataRenderer::BeginDraw() {}

void MetaDataRenderer::EndDraw() {}

_VECTOR MetaDataRenderer::TransformVectorForDisplay(const _VECTOR& vector) { return vector; }

void MetaDataRenderer::SetMotionData(MotionData& motion, _COLOR colour) {
  if (m_private == nullptr) return;
  // The grid is copied with its own buffer, so the caller may change or destroy its object
  // afterwards.
  m_private->m_motion = motion;
  m_private->m_motionColour = colour;
}

void MetaDataRenderer::SetMotionData(unsigned char* data, unsigned int length, _COLOR colour) {
  if (m_private == nullptr || data == nullptr) return;
  // The result is not checked: a malformed section leaves an empty grid and no cells are drawn,
  // while length 0 keeps the earlier grid, now in the new colour.
  m_private->m_motion.SetData(data, length);
  m_private->m_motionColour = colour;
}

void MetaDataRenderer::SetDrawingData(DrawingData& drawing) {
  if (m_private != nullptr) m_private->m_drawing = drawing;
}

bool MetaDataRenderer::SetDrawingData(unsigned char* data, unsigned int length) {
  if (m_private == nullptr || data == nullptr) return false;
  return m_private->m_drawing.SetData(data, length);
}

void MetaDataRenderer::RenderMotionData() {
  if (m_private == nullptr) return;
  // The begin and end calls come in pairs even when the grid is empty.
  BeginDraw();
  m_private->RenderMotion();
  EndDraw();
}

void MetaDataRenderer::RenderDrawingData(int width, int height) {
  if (m_private == nullptr) return;
  BeginDraw();
  m_private->RenderDrawing(width, height);
  EndDraw();
}

}  // namespace VarnoAPI
