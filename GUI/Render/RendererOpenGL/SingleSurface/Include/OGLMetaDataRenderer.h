// OGLMetaDataRenderer.h: draws a frame's motion blocks and analytics over its quad with OpenGL.
#ifndef GLRENDERER_OGLMETADATARENDERER_H
#define GLRENDERER_OGLMETADATARENDERER_H

#include "StreamMetadata/MetaDataRenderer.h"

#include <string>

class FTFont;

namespace VARNO_RENDERER_OPENGL_PLUGIN {

/// Maps grid units onto an instance's quad (grid y down, display y up) and draws with immediate-mode GL
/// in the caller's current context. Alphas are fixed per primitive; the colour's own alpha is ignored.
/// Labels are black text on an opaque white box. Holds no lock and no context: the device calls it
/// under its core lock on the screen's render thread.
class OGLMetaDataRenderer : public VarnoAPI::MetaDataRenderer {
 public:
  OGLMetaDataRenderer();
  ~OGLMetaDataRenderer() override;

  /// Loads the overlay font from the renderer's data directory (RendererData.h); without a face that
  /// loads, labels are not drawn.
  void Initialize();
  bool HasFont() const { return _font != nullptr; }
  void SetDrawingTransform(const VarnoAPI::_VECTOR& offset, const VarnoAPI::_VECTOR& scale);
  /// Line width and font size for a quad of that size.
  void SetRenderDimensions(float width, float height);

  void BeginDraw() override;
  void EndDraw() override;
  VarnoAPI::_VECTOR TransformVectorForDisplay(const VarnoAPI::_VECTOR& v) override;
  void DrawLine(const VarnoAPI::_VECTOR& from, const VarnoAPI::_VECTOR& to, VarnoAPI::_COLOR colour) override;
  void DrawRectangle(const VarnoAPI::_VECTOR& corner1, const VarnoAPI::_VECTOR& corner2,
                     VarnoAPI::_COLOR colour, bool filled) override;
  void DrawPolygon(VarnoAPI::_VECTOR* points, unsigned int count, VarnoAPI::_COLOR edge,
                   VarnoAPI::_COLOR colour, bool filled) override;
  void DrawText(const std::string& text, const VarnoAPI::_VECTOR& at, VarnoAPI::_COLOR colour) override;

  /// What SetRenderDimensions chose: the GL line width and the font height.
  static float LineWidthFor(float width, float height);
  static unsigned FontHeightFor(float width, float height);

 private:
  VarnoAPI::_VECTOR _offset = {0.0F, 0.0F, 0.0F};
  VarnoAPI::_VECTOR _scale = {1.0F, 1.0F, 1.0F};
  FTFont* _font = nullptr;
};

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN

#endif
