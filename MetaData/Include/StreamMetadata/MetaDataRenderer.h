// MetaDataRenderer.h: the abstract drawer of motion grids and drawing sections.
#ifndef STREAMMETADATA_METADATARENDERER_H
#define STREAMMETADATA_METADATARENDERER_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/DrawingData.h"
#include "StreamMetadata/MetaDataCommon.h"
#include "StreamMetadata/MotionData.h"

#include <string>

namespace VarnoAPI {

class MetaDataRendererPrivate;

/// Walks, scales and colours the motion grid and the drawing primitives of a
/// frame and hands them to four drawing operations of a concrete drawer. Every
/// vector it passes has gone through TransformVectorForDisplay. Tracked
/// objects are kept across frames (Reset keeps them). When its private state
/// could not be made, every operation does nothing. One drawer per thread.
class STREAMMETADATA_EXPORT MetaDataRenderer {
 public:
  MetaDataRenderer();
  virtual ~MetaDataRenderer();
  MetaDataRenderer(const MetaDataRenderer&) = delete;
  MetaDataRenderer& operator=(const MetaDataRenderer&) = delete;

  /// Empties grid and drawings; the motion colour becomes opaque black.
  virtual void Reset();
  virtual void BeginDraw();
  virtual void EndDraw();
  virtual _VECTOR TransformVectorForDisplay(const _VECTOR& vector);
  virtual void DrawLine(const _VECTOR& from, const _VECTOR& to, _COLOR colour) = 0;
  virtual void DrawRectangle(const _VECTOR& corner1, const _VECTOR& corner2, _COLOR colour, bool filled) = 0;
  /// Filled polygons are filled with colour and edged with edge; open ones
  /// are outlined with colour. count may be 0.
  virtual void DrawPolygon(_VECTOR* points, unsigned int count, _COLOR edge, _COLOR colour, bool filled) = 0;
  virtual void DrawText(const std::string& text, const _VECTOR& at, _COLOR colour) = 0;

  void SetMotionData(MotionData& motion, _COLOR colour);
  void SetMotionData(unsigned char* data, unsigned int length, _COLOR colour);
  void SetDrawingData(DrawingData& drawing);
  bool SetDrawingData(unsigned char* data, unsigned int length);
  /// Draws every cell with motion as a filled 16 x 16 square of grid units.
  void RenderMotionData();
  /// Draws the primitives scaled to width x height, then drops expired tracks.
  void RenderDrawingData(int width, int height);

 private:
  MetaDataRendererPrivate* m_private;
};

}  // namespace VarnoAPI

#endif
