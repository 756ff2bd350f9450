// MotionData.h: the motion grid of a frame, one bit per cell.
#ifndef STREAMMETADATA_MOTIONDATA_H
#define STREAMMETADATA_MOTIONDATA_H

#include "StreamMetadataExport.h"

namespace VarnoAPI {

/// Columns, rows and a bitmask in which cell (row r, column c) is bit c + C x r,
/// counted from the least significant bit of each byte.
class STREAMMETADATA_EXPORT MotionData {
 public:
  MotionData();
  MotionData(const MotionData& other);
  MotionData& operator=(const MotionData& other);
  virtual ~MotionData();

  /// Reads a motion section: columns, rows, then exactly ceil(rows x columns / 8)
  /// bytes, 4 bytes at least. False for null or empty data (the grid stays as
  /// it was) or a wrong length (the grid is then empty).
  bool SetData(const unsigned char* data, unsigned int length);
  void Clear();

  unsigned char Rows() const { return m_rows; }
  unsigned char Columns() const { return m_columns; }
  const unsigned char* Bitmask() const { return m_bitmask; }
  unsigned int BitmaskLength() const { return m_length; }
  /// Whether the cell has motion; false outside the grid.
  bool IsSet(unsigned int row, unsigned int column) const;

 private:
  unsigned char m_columns;
  unsigned char m_rows;
  unsigned char* m_bitmask;
  unsigned int m_length;
};

}  // namespace VarnoAPI

#endif
