// DrawingData.h: the drawing section of a frame and a read position over its records.
#ifndef STREAMMETADATA_DRAWINGDATA_H
#define STREAMMETADATA_DRAWINGDATA_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/DrawingPrimitive.h"

namespace VarnoAPI {

/// An owned copy of a drawing section. GetNextPrimitive walks its records and
/// stops for good at the first invalid one.
class STREAMMETADATA_EXPORT DrawingData {
 public:
  DrawingData();
  DrawingData(const DrawingData& other);
  DrawingData& operator=(const DrawingData& other);
  virtual ~DrawingData();

  /// False for null or empty data; otherwise copies it and rewinds.
  bool SetData(const unsigned char* data, unsigned int length);
  void Clear();
  void ResetPosition();
  /// A new primitive (free it with DrawingPrimitive::FreePrimitive), or null.
  DrawingPrimitive* GetNextPrimitive();

  const unsigned char* Data() const { return m_data; }
  unsigned int Length() const { return m_length; }

 private:
  unsigned char* m_data;
  unsigned int m_length;
  int m_position;
};

}  // namespace VarnoAPI

#endif
