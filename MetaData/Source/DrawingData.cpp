// DrawingData.cpp: the drawing section of a frame and a read position over its records.
#include "StreamMetadata/DrawingData.h"

#include <cstring>
#include <new>

namespace VarnoAPI {

// Keeps an owned copy of a drawing section and hands out its records one by one. SetData or
// assignment fills the buffer, GetNextPrimitive lets DrawingPrimitive::Parse read at m_position
// and move it on, and ResetPosition starts over.
DrawingData::DrawingData() : m_data(nullptr), m_length(0), m_position(0) {}

DrawingData::DrawingData(const DrawingData& other) : m_data(nullptr), m_length(0), m_position(0) {
  *this = other;
}

DrawingData& DrawingData::operator=(const DrawingData& other) {
  if (this == &other) return *this;
  Clear();
  if (other.m_data != nullptr && other.m_length != 0) {
    m_data = new (std::nothrow) unsigned char[other.m_length];
    if (m_data == nullptr) return *this;
    std::memcpy(m_data, other.m_data, other.m_length);
    m_length = other.m_length;
    // The copy goes on at the record where the source stood.
    m_position = other.m_position;
  }
  return *this;
}

DrawingData::~DrawingData() { Clear(); }

bool DrawingData::SetData(const unsigned char* data, unsigned int length) {
  if (data == nullptr || length == 0) return false;
  // Null or empty input returned before this, keeping the old section; a failed allocation below
  // leaves the object empty.
  Clear();
  m_data = new (std::nothrow) unsigned char[length];
  if (m_data == nullptr) return false;
  std::memcpy(m_data, data, length);
  m_length = length;
  return true;
}

void DrawingData::Clear() {
  delete[] m_data;
  m_data = nullptr;
  m_length = 0;
  m_position = 0;
}

void DrawingData::ResetPosition() { m_position = 0; }

DrawingPrimitive* DrawingData::GetNextPrimitive() {
  if (m_data == nullptr) return nullptr;
  // Parse moves the position only on success, so after a null further calls return null until a
  // reset or new data.
  return DrawingPrimitive::Parse(m_data, &m_position, static_cast<int>(m_length));
}

}  // namespace VarnoAPI
