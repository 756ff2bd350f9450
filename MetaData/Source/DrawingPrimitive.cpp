// DrawingPrimitive.cpp: one decoded record of the drawing section, with its arrow geometry.
#include "StreamMetadata/DrawingPrimitive.h"

#include <cstdint>
#include <iterator>
#include <new>

namespace VarnoAPI {

namespace {

// Decodes one record of the drawing section into a heap object and works out the arrow shape for
// arrow records. Parse checks the position, lets Decode read the fields, asks IsValidPrimitive
// about the values, builds the arrow and only then moves the caller's position. A failure on the
// way frees the object and leaves the position alone. The arrow getters serve the lists that
// BuildArrow filled.
constexpr unsigned int kTypeLimit = 64;  // a type byte from here on is never a record
constexpr unsigned int kLastType = 9;
constexpr int kTrackStates = 4;

// Offsets of the arrow from its start point before turning: tip, then the two
// corners of the head's base.
const _POINT ARROW_SEGMENTS[3] = {{0, -300}, {-100, -127}, {100, -127}};
constexpr _POINT kShaftBase = {0, -127};

// Indexed by direction in steps of 45 degrees. Direction 0 keeps the offsets as they are, towards
// negative y; direction 2 turns them towards positive x.
const double ArrowDirCos[8] = {1, 0.707107, 0, -0.707107, -1, -0.707107, 0, 0.707107};
const double ArrowDirSin[8] = {0, 0.707107, 1, 0.707107, 0, -0.707107, -1, -0.707107};

const _COLOR kColours[16] = {_COLOR::FromRgba(255, 0, 0, 255),     _COLOR::FromRgba(0, 0, 255, 255),
                             _COLOR::FromRgba(0, 255, 0, 255),     _COLOR::FromRgba(255, 0, 255, 255),
                             _COLOR::FromRgba(255, 135, 55, 255),  _COLOR::FromRgba(0, 255, 255, 255),
                             _COLOR::FromRgba(0, 128, 0, 255),     _COLOR::FromRgba(128, 0, 0, 255),
                             _COLOR::FromRgba(0, 0, 128, 255),     _COLOR::FromRgba(128, 128, 0, 255),
                             _COLOR::FromRgba(128, 0, 128, 255),   _COLOR::FromRgba(128, 128, 128, 255),
                             _COLOR::FromRgba(0, 128, 128, 255),   _COLOR::FromRgba(0, 0, 0, 255),
                             _COLOR::FromRgba(255, 255, 255, 255), _COLOR::FromRgba(192, 192, 192, 255)};

// Reads the record at data[p, length) into prim; false when it runs past the end.
bool Decode(const unsigned char* data, int64_t p, int64_t length, DrawingPrimitive& prim) {
  prim.type = static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(data[p]);
  prim.trackId = data[p + 1];
  const int64_t count = data[p + 2];
  int64_t at = p + 3;
  // The points and the colour byte must fit: two points need 3 + 4 x 2 + 1 = 12 bytes from p. With
  // 64-bit offsets the sum cannot overflow.
  if (at + 4 * count + 1 > length) return false;
  for (int64_t i = 0; i < count; ++i, at += 4) {
    // Coordinates are big-endian and unsigned, 0 to 65535: FF 38 reads as 65336, not as a negative
    // number.
    const _POINT point = {static_cast<int32_t>(data[at] << 8 | data[at + 1]),
                          static_cast<int32_t>(data[at + 2] << 8 | data[at + 3])};
    prim.points.push_back(point);
  }
  prim.colour = static_cast<DrawingPrimitive::PRIMITIVE_COLOR>(data[at++]);
  // Some types carry a trailer behind the colour. Parse adds up the same trailers to find the
  // record's end, so a change here needs one there.
  switch (prim.type) {
    case DrawingPrimitive::PRIMITIVE_POLYGON:
    case DrawingPrimitive::PRIMITIVE_RESERVED_5:
      if (at >= length) return false;
      prim.secondColour = static_cast<DrawingPrimitive::PRIMITIVE_COLOR>(data[at++]);
      break;
    case DrawingPrimitive::PRIMITIVE_TEXT: {
      if (at >= length) return false;
      const int64_t textLength = data[at++];
      if (at + textLength > length) return false;
      prim.text.assign(reinterpret_cast<const char*>(data + at), static_cast<size_t>(textLength));
      at += textLength;
      break;
    }
    case DrawingPrimitive::PRIMITIVE_TRACK:
      if (at >= length) return false;
      prim.trackState = data[at++];
      break;
    case DrawingPrimitive::PRIMITIVE_ARROW:
      if (at >= length) return false;
      prim.direction = static_cast<DrawingPrimitive::DIRECTION>(data[at++]);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

DrawingPrimitive::DrawingPrimitive() { Reset(); }

DrawingPrimitive::~DrawingPrimitive() = default;

void DrawingPrimitive::Reset() {
  type = PRIMITIVE_NONE;
  points.clear();
  colour = COLOR_RED;
  text.clear();
  secondColour = COLOR_RED;
  trackId = 0;
  trackState = 0;
  direction = DIRECTION_NONE;
  arrowHead.clear();
  arrowTail.clear();
}

// Returns a new record, to be released with FreePrimitive, or null at the end of the data, for a
// broken record or when memory runs out.
DrawingPrimitive* DrawingPrimitive::Parse(unsigned char* data, int* position, int length) {
  if (data == nullptr || position == nullptr || length <= 3 || *position < 0) return nullptr;
  const int64_t p = *position;
  // At least five bytes must remain, so Decode can read the three header bytes unchecked.
  if (p + 4 >= length) return nullptr;
  if (data[p] >= kTypeLimit) return nullptr;
  DrawingPrimitive* prim = new (std::nothrow) DrawingPrimitive();
  if (prim == nullptr) return nullptr;
  try {
    // Types 10 to 63 pass the early test and are turned down here, after decoding.
    if (!Decode(data, p, length, *prim) || !prim->IsValidPrimitive()) {
      FreePrimitive(prim);
      return nullptr;
    }
    // The record's end: header, points, colour and the type's trailer.
    int64_t end = p + 4 + 4 * static_cast<int64_t>(prim->points.size());
    if (prim->type == PRIMITIVE_POLYGON || prim->type == PRIMITIVE_RESERVED_5 ||
        prim->type == PRIMITIVE_TRACK || prim->type == PRIMITIVE_ARROW) {
      // The trailer is one byte for these types. A text record with one point and 5 characters
      // ends at 4 + 4 + 1 + 5 = 14 bytes from p.
      end += 1;
    } else if (prim->type == PRIMITIVE_TEXT) {
      end += 1 + static_cast<int64_t>(prim->text.size());
    }
    // Runs before the position is stored, so running out of memory here still leaves the caller at
    // the start of the record.
    if (prim->type == PRIMITIVE_ARROW) prim->BuildArrow();
    *position = static_cast<int>(end);
    return prim;
  } catch (const std::bad_alloc&) {
    FreePrimitive(prim);
    return nullptr;
  }
}

void DrawingPrimitive::FreePrimitive(DrawingPrimitive* primitive) { delete primitive; }

_COLOR DrawingPrimitive::ToColor(PRIMITIVE_COLOR code) {
  // The code comes unchecked from the data. As unsigned, a negative one would also fail the test
  // and give red.
  return static_cast<unsigned int>(code) < 16 ? kColours[code] : kColours[COLOR_RED];
}

bool DrawingPrimitive::IsValidPrimitive() const {
  if (type > kLastType) return false;
  if (type == PRIMITIVE_TRACK && (trackState < 0 || trackState >= kTrackStates)) return false;
  // The direction tables end at 7; 8 means no arrow, and anything above is
  // read as a broken record.
  if (type == PRIMITIVE_ARROW && direction > DIRECTION_NONE) return false;
  return true;
}

unsigned int DrawingPrimitive::GetNumberOfPoints() const { return static_cast<unsigned int>(points.size()); }

// Walks the list from the front, so reading all points by index takes quadratic time. On false,
// point is left as it was.
bool DrawingPrimitive::GetPoint(unsigned int index, _POINT& point) const {
  if (index >= points.size()) return false;
  point = *std::next(points.begin(), index);
  return true;
}

// True for every type; without text, out becomes empty.
bool DrawingPrimitive::GetText(std::string& out) const {
  out = text;
  return true;
}

bool DrawingPrimitive::GetArrowHead(_POINT& tip, _POINT& left, _POINT& right) const {
  // Only a built arrow has three points. Otherwise the outputs stay untouched.
  if (arrowHead.size() != 3) return false;
  auto it = arrowHead.begin();
  tip = *it++;
  left = *it++;
  right = *it;
  return true;
}

bool DrawingPrimitive::GetArrowTail(_POINT& from, _POINT& to) const {
  if (arrowTail.size() != 2) return false;
  from = arrowTail.front();
  to = arrowTail.back();
  return true;
}

void DrawingPrimitive::RotateAndTranslatePoint(const _POINT& origin, DIRECTION d, _POINT& point) {
  if (static_cast<unsigned int>(d) < 8) {
    // Both old coordinates are saved first, since point.x is overwritten before y is computed.
    const double x = point.x;
    const double y = point.y;
    // Casting drops the fraction towards zero. For the tip (0, -300), direction 1 gives (212,
    // -212) and direction 2 gives (300, 0), before the origin is added.
    point.x = static_cast<int32_t>(x * ArrowDirCos[d] - y * ArrowDirSin[d]);
    point.y = static_cast<int32_t>(x * ArrowDirSin[d] + y * ArrowDirCos[d]);
  }
  // Other direction values skip the turn but still get the shift to the origin.
  point.x += origin.x;
  point.y += origin.y;
}

void DrawingPrimitive::BuildArrow() {
  arrowHead.clear();
  arrowTail.clear();
  // Without a start point both lists stay empty, and the arrow getters return false.
  if (points.empty()) return;
  const _POINT a = points.front();
  _POINT base = kShaftBase;
  RotateAndTranslatePoint(a, direction, base);
  // Shaft base first, start point second: GetArrowTail reads them by position, and GetArrowHead
  // relies on the order of ARROW_SEGMENTS in the same way.
  arrowTail.push_back(base);
  arrowTail.push_back(a);
  for (const _POINT& segment : ARROW_SEGMENTS) {
    _POINT point = segment;
    RotateAndTranslatePoint(a, direction, point);
    arrowHead.push_back(point);
  }
}

}  // namespace VarnoAPI
