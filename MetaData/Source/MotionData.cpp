// MotionData.cpp: the motion grid of a frame, one bit per cell.
#include "StreamMetadata/MotionData.h"

#include <cstring>
#include <new>

namespace VarnoAPI {

// Owns a bitmask with its column and row counts, filled by SetData from a packed section or by
// deep copy from another grid. Clear restores the empty state, where both counts are 0 and IsSet
// is false for every cell. The counts are set only once the buffer is filled, so a failed
// allocation also leaves an empty grid.
MotionData::MotionData() : m_columns(0), m_rows(0), m_bitmask(nullptr), m_length(0) {}

MotionData::MotionData(const MotionData& other) : m_columns(0), m_rows(0), m_bitmask(nullptr), m_length(0) {
  *this = other;
}

MotionData& MotionData::operator=(const MotionData& other) {
  if (this == &other) return *this;
  Clear();
  if (other.m_bitmask == nullptr || other.m_length == 0) return *this;
  m_bitmask = new (std::nothrow) unsigned char[other.m_length];
  if (m_bitmask == nullptr) return *this;
  std::memcpy(m_bitmask, other.m_bitmask, other.m_length);
  m_length = other.m_length;
  m_columns = other.m_columns;
  m_rows = other.m_rows;
  return *this;
}

MotionData::~MotionData() { Clear(); }

void MotionData::Clear() {
  delete[] m_bitmask;
  m_bitmask = nullptr;
  m_length = 0;
  m_columns = 0;
  m_rows = 0;
}

bool MotionData::SetData(const unsigned char* data, unsigned int length) {
  if (data == nullptr || length == 0) return false;
  // From here on a rejected section leaves the grid empty; null or zero-length input has returned
  // above and keeps the old one.
  Clear();
  if (length < 4) return false;
  const unsigned int columns = data[0];
  const unsigned int rows = data[1];
  // Two header bytes, then the bits rounded up to whole bytes: 22 by 18 cells are 396 bits, 50
  // bytes, length 52.
  if (length != 2 + (rows * columns + 7) / 8) return false;
  m_bitmask = new (std::nothrow) unsigned char[length - 2];
  if (m_bitmask == nullptr) return false;
  std::memcpy(m_bitmask, data + 2, length - 2);
  m_length = length - 2;
  m_columns = static_cast<unsigned char>(columns);
  m_rows = static_cast<unsigned char>(rows);
  return true;
}

bool MotionData::IsSet(unsigned int row, unsigned int column) const {
  if (row >= m_rows || column >= m_columns || m_bitmask == nullptr) return false;
  // Row by row, lowest bit first: with 22 columns, row 1, column 3 is bit 25, so byte 3, bit 1.
  const unsigned int bit = column + static_cast<unsigned int>(m_columns) * row;
  return (m_bitmask[bit / 8] >> (bit % 8) & 1) != 0;
}

}  // namespace VarnoAPI
