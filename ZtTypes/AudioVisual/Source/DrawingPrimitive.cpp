// DrawingPrimitive.cpp: one overlay shape and its encoded form.
#include "System/DrawingPrimitive.h"

#include <cstring>

namespace {

// Holds one shape's type, points, colours, id and text, and turns it into a byte record and back.
// Encode refuses a shape whose type, object type, point count or text length does not fit the
// record, and LengthToEncode tells the caller how large the buffer must be. Decode starts from
// Reset, checks lengths before it reads the bytes they cover, and leaves the shape reset when it
// fails. HasExtraByte serves both the length and the reader, so they must agree with what Encode
// writes after the draw colour.
const int kLine = 1;
const int kFilledPolygon = 3;
const int kFilledShape = 5;
const int kText = 6;
const int kObject = 7;
const int kArrow = 8;
const int kLastType = 9;
const int kLastObjectType = 3;
const unsigned int kMaxPoints = 255;
const unsigned int kMaxText = 255;
// A first byte above 63 is refused at once; 10 to 63 pass that test and are turned down later by
// IsValidPrimitive.
const unsigned char kMaxTypeByte = 63;
const int kUnturned = 8;

// For text the extra byte is the length of the text after it; for the other four it is the value
// itself. A type added here also needs its own write in Encode, or LengthToEncode and Decode count
// a byte that was not written.
bool HasExtraByte(int type) {
  return type == kFilledPolygon || type == kFilledShape || type == kText || type == kObject || type == kArrow;
}

}  // namespace

// The direction starts at 8, not 0. Reset puts back the same value, so a fresh shape and a reset
// one are alike.
DrawingPrimitive::DrawingPrimitive()
    : m_type(),
      m_drawColor(),
      m_fillColor(),
      m_objectId(0),
      m_objectType(),
      m_direction(static_cast<DIRECTION>(kUnturned)) {}

// The base is built afresh rather than copied, so the new object takes over none of the source's
// base state. Assignment leaves the base alone too.
DrawingPrimitive::DrawingPrimitive(const DrawingPrimitive& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      m_type(other.m_type),
      m_points(other.m_points),
      m_drawColor(other.m_drawColor),
      m_text(other.m_text),
      m_fillColor(other.m_fillColor),
      m_objectId(other.m_objectId),
      m_objectType(other.m_objectType),
      m_direction(other.m_direction) {}

DrawingPrimitive::~DrawingPrimitive() {}

DrawingPrimitive& DrawingPrimitive::operator=(const DrawingPrimitive& other) {
  if (&other == this) return *this;
  m_type = other.m_type;
  m_points = other.m_points;
  m_drawColor = other.m_drawColor;
  m_text = other.m_text;
  m_fillColor = other.m_fillColor;
  m_objectId = other.m_objectId;
  m_objectType = other.m_objectType;
  m_direction = other.m_direction;
  return *this;
}

DrawingPrimitive::PRIMITIVE_TYPE DrawingPrimitive::GetPrimitiveType() const { return m_type; }
unsigned int DrawingPrimitive::GetNumberOfPoints() const {
  return static_cast<unsigned int>(m_points.size());
}

// An index at or past the end returns 0 and leaves point as it was.
int DrawingPrimitive::GetPoint(unsigned int index, RkPoint& point) const {
  if (index >= m_points.size()) return 0;
  point = m_points[index];
  return 1;
}

DrawingPrimitive::PRIMITIVE_COLOR DrawingPrimitive::GetDrawColor() const { return m_drawColor; }

// Copying a string can allocate and throw; the failure comes back as 0 instead of an exception.
int DrawingPrimitive::GetText(std::string& text) const {
  try {
    text = m_text;
    return 1;
  } catch (...) {
    return 0;
  }
}

DrawingPrimitive::PRIMITIVE_COLOR DrawingPrimitive::GetFillColor() const { return m_fillColor; }
unsigned char DrawingPrimitive::GetObjectId() const { return m_objectId; }
DrawingPrimitive::OBJECT_TYPE DrawingPrimitive::GetObjectType() const { return m_objectType; }
DrawingPrimitive::DIRECTION DrawingPrimitive::GetDirection() const { return m_direction; }
DrawingPrimitive::iterator DrawingPrimitive::begin() { return m_points.begin(); }
DrawingPrimitive::const_iterator DrawingPrimitive::begin() const { return m_points.begin(); }
DrawingPrimitive::iterator DrawingPrimitive::end() { return m_points.end(); }
DrawingPrimitive::const_iterator DrawingPrimitive::end() const { return m_points.end(); }

// Values outside 1 to 9 are stored as 0: 12 becomes 0, 9 stays 9. IsValidPrimitive accepts 0, so
// such a shape can still be encoded.
void DrawingPrimitive::SetPrimitiveType(PRIMITIVE_TYPE type) {
  const int value = static_cast<int>(type);
  m_type = static_cast<PRIMITIVE_TYPE>(value >= kLine && value <= kLastType ? value : 0);
}

int DrawingPrimitive::AddPoint(unsigned short x, unsigned short y) { return AddPoint(RkPoint{x, y}); }

int DrawingPrimitive::AddPoint(const RkPoint& point) {
  try {
    m_points.push_back(point);
    return 1;
  } catch (...) {
    return 0;
  }
}

void DrawingPrimitive::SetDrawColor(PRIMITIVE_COLOR color) { m_drawColor = color; }

int DrawingPrimitive::SetText(const std::string& text) {
  try {
    m_text = text;
    return 1;
  } catch (...) {
    return 0;
  }
}

void DrawingPrimitive::SetFillColor(PRIMITIVE_COLOR color) { m_fillColor = color; }
void DrawingPrimitive::SetObjectId(unsigned char id) { m_objectId = id; }
void DrawingPrimitive::SetObjectType(OBJECT_TYPE type) { m_objectType = type; }
void DrawingPrimitive::SetDirection(DIRECTION direction) { m_direction = direction; }

void DrawingPrimitive::Reset() {
  m_type = static_cast<PRIMITIVE_TYPE>(0);
  m_points.clear();
  m_drawColor = static_cast<PRIMITIVE_COLOR>(0);
  m_text.clear();
  m_fillColor = static_cast<PRIMITIVE_COLOR>(0);
  m_objectId = 0;
  m_objectType = static_cast<OBJECT_TYPE>(0);
  m_direction = static_cast<DIRECTION>(kUnturned);
}

// Type, id, count and draw colour take 4 bytes, and a point takes 4 more. A text shape with 2
// points and 5 characters needs 8 + 4 + 1 + 5 = 18. The sum is made in 64 bits and capped, so a
// huge shape cannot wrap round to a small length.
unsigned int DrawingPrimitive::LengthToEncode() const {
  const unsigned long long points = 4ull * m_points.size();
  const int type = static_cast<int>(m_type);
  unsigned long long length = points + 4;
  if (HasExtraByte(type)) ++length;
  if (type == kText) length += m_text.size();
  return length > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(length);
}

// The object type matters for type 7 alone, because Encode writes it for no other type.
int DrawingPrimitive::IsValidPrimitive() const {
  const int type = static_cast<int>(m_type);
  if (type < 0 || type > kLastType) return 0;
  if (type == kObject) {
    const int object = static_cast<int>(m_objectType);
    if (object < 0 || object > kLastObjectType) return 0;
  }
  return 1;
}

// The record is type, id, point count, points with x before y and high byte first, draw colour,
// then the extra byte and text. The checks stand before the first write, so a refused shape leaves
// the buffer untouched. Success returns 1, not the length.
int DrawingPrimitive::Encode(unsigned char* buffer, unsigned int size) const {
  if (buffer == nullptr || IsValidPrimitive() == 0) return 0;
  // The count travels in one byte and the text length too.
  if (m_points.size() > kMaxPoints) return 0;
  const int type = static_cast<int>(m_type);
  if (type == kText && m_text.size() > kMaxText) return 0;
  if (LengthToEncode() > size) return 0;
  unsigned char* at = buffer;
  *at++ = static_cast<unsigned char>(type);
  *at++ = m_objectId;
  *at++ = static_cast<unsigned char>(m_points.size());
  for (const RkPoint& p : m_points) {
    *at++ = static_cast<unsigned char>(p.x >> 8);
    *at++ = static_cast<unsigned char>(p.x);
    *at++ = static_cast<unsigned char>(p.y >> 8);
    *at++ = static_cast<unsigned char>(p.y);
  }
  *at++ = static_cast<unsigned char>(m_drawColor);
  if (type == kFilledPolygon || type == kFilledShape) *at++ = static_cast<unsigned char>(m_fillColor);
  if (type == kObject) *at++ = static_cast<unsigned char>(m_objectType);
  if (type == kArrow) *at++ = static_cast<unsigned char>(m_direction);
  if (type == kText) {
    *at++ = static_cast<unsigned char>(m_text.size());
    if (!m_text.empty()) std::memcpy(at, m_text.data(), m_text.size());
  }
  return 1;
}

int DrawingPrimitive::Decode(const unsigned char* data) { return Decode(data, kMaxEncodedLength); }

int DrawingPrimitive::Decode(const unsigned char* data, unsigned int length) {
  Reset();
  // Four bytes is the smallest record: no points and no extra byte.
  if (data == nullptr || length < 4) return 0;
  try {
    if (data[0] > kMaxTypeByte) return 0;
    const unsigned int count = data[2];
    // Head, points and draw colour must all be there.
    if (3ull + 4ull * count + 1 > length) return 0;
    m_type = static_cast<PRIMITIVE_TYPE>(data[0]);
    m_objectId = data[1];
    const unsigned char* at = data + 3;
    m_points.reserve(count);
    for (unsigned int i = 0; i < count; ++i, at += 4)
      m_points.push_back(RkPoint{static_cast<unsigned short>((at[0] << 8) | at[1]),
                                 static_cast<unsigned short>((at[2] << 8) | at[3])});
    m_drawColor = static_cast<PRIMITIVE_COLOR>(*at++);
    const int type = static_cast<int>(m_type);
    // This cannot go below zero, since the test above showed that head, points and draw colour
    // fit. With 20 bytes and 2 points, 20 - 12 = 8 are left.
    unsigned int left = length - (3 + 4 * count + 1);
    if (HasExtraByte(type)) {
      if (left < 1) {
        Reset();
        return 0;
      }
      const unsigned char extra = *at++;
      --left;
      if (type == kFilledPolygon || type == kFilledShape) m_fillColor = static_cast<PRIMITIVE_COLOR>(extra);
      if (type == kObject) m_objectType = static_cast<OBJECT_TYPE>(extra);
      if (type == kArrow) m_direction = static_cast<DIRECTION>(extra);
      if (type == kText) {
        // The text length comes from the data, so it is held against the bytes left before the
        // copy.
        if (extra > left) {
          Reset();
          return 0;
        }
        m_text.assign(reinterpret_cast<const char*>(at), extra);
      }
    }
    if (IsValidPrimitive() == 0) {
      Reset();
      return 0;
    }
    return 1;
  } catch (...) {
    Reset();
    return 0;
  }
}
