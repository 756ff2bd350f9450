// RendererDescriptor.h: the record the OpenGL device keeps per renderer instance, and one queued frame.
#ifndef GLRENDERER_RENDERERDESCRIPTOR_H
#define GLRENDERER_RENDERERDESCRIPTOR_H

#include <stdint.h>

namespace MPF {
class IBuffer;
}

namespace VARNO_RENDERER_OPENGL_PLUGIN {
class OGLMetaDataRenderer;
}

namespace VARNO_RENDERER_OPENGL_DEVICE {

typedef unsigned long long MEDIA_TIME;

/// A plain value: copies share the overlay drawer, which the device creates and deletes.
class RendererDescriptor {
 public:
  explicit RendererDescriptor(int rendererId = 0);
  RendererDescriptor(const RendererDescriptor& other) = default;
  RendererDescriptor& operator=(const RendererDescriptor& other) = default;
  virtual ~RendererDescriptor();
  void Copy(const RendererDescriptor& other) { *this = other; }

#define RD_FIELD(Type, Name, field)     \
  void Set##Name(Type v) { field = v; } \
  Type Get##Name() const { return field; }
  RD_FIELD(int, RendererId, _rendererId)
  RD_FIELD(int, X, _x)
  RD_FIELD(int, Y, _y)
  RD_FIELD(int, W, _w)
  RD_FIELD(int, H, _h)
  RD_FIELD(int, FrameWidth, _frameWidth)
  RD_FIELD(int, FrameHeight, _frameHeight)
  RD_FIELD(double, TL, _tl)
  RD_FIELD(double, TT, _tt)
  RD_FIELD(double, TR, _tr)
  RD_FIELD(double, TB, _tb)
  RD_FIELD(int, TextureIdY, _texIdY)
  RD_FIELD(int, TextureIdU, _texIdU)
  RD_FIELD(int, TextureIdV, _texIdV)
  RD_FIELD(bool, TextureState, _texturesNeedInit)
  RD_FIELD(int, ZoomGroupId, _zoomGroupId)
  RD_FIELD(int, ScreenNumber, _screenNumber)
  RD_FIELD(int, DisplayListId, _displayListId)
  RD_FIELD(bool, MaintainAspectRatio, _maintainAspectRatio)
  RD_FIELD(double, AspectRatio, _aspectRatio)
  RD_FIELD(bool, Visible, _visible)
  RD_FIELD(VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer*, MDRenderer, _mdRenderer)
  RD_FIELD(bool, RenderAnalytics, _renderAnalytics)
  RD_FIELD(bool, RenderMotionBlocks, _renderMotionBlocks)
  RD_FIELD(unsigned long, MotionBlockColor, _motionBlockColor)
  RD_FIELD(MEDIA_TIME, RenderTicks, _lastRenderTicks)
#undef RD_FIELD

  bool TexturesNeedInit() const { return _texturesNeedInit; }
  void InvalidateDisplayList() { _validDisplayListId = false; }
  void ValidateDisplayList() { _validDisplayListId = true; }
  bool DisplayListValidity() const { return _validDisplayListId; }

 private:
  int _rendererId;
  int _x = 0;
  int _y = 0;
  int _w = 0;
  int _h = 0;
  int _frameWidth = 0;
  int _frameHeight = 0;
  double _tl = 0.0;
  double _tt = 0.0;
  double _tr = 1.0;
  double _tb = 1.0;
  int _texIdY = 0;
  int _texIdU = 0;
  int _texIdV = 0;
  bool _texturesNeedInit = true;
  int _zoomGroupId = 0;
  int _screenNumber = -1;
  int _displayListId = 0;
  bool _maintainAspectRatio = true;
  double _aspectRatio = 0.0;
  bool _visible = true;
  VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer* _mdRenderer = nullptr;
  bool _renderAnalytics = false;
  bool _renderMotionBlocks = false;
  unsigned long _motionBlockColor = 255;
  bool _validDisplayListId = false;
  MEDIA_TIME _lastRenderTicks = 0;
};

/// One queued frame; copies copy the pointer and take no reference: the device's queues do.
class RenderCommand {
 public:
  RenderCommand(MPF::IBuffer* buffer, int rendererInstance)
      : _buffer(buffer), _rendererInstance(rendererInstance) {}
  RenderCommand(const RenderCommand& other) = default;
  RenderCommand& operator=(const RenderCommand& other) = default;
  virtual ~RenderCommand();
  void Copy(const RenderCommand& other) { *this = other; }

  void SetBuffer(MPF::IBuffer* buffer) { _buffer = buffer; }
  MPF::IBuffer* GetBuffer() const { return _buffer; }
  void SetRendererInstance(int id) { _rendererInstance = id; }
  int GetRendererInstance() const { return _rendererInstance; }

 private:
  MPF::IBuffer* _buffer;
  int _rendererInstance;
};

/// The quad of an instance, centred on the window with y upwards: x, y as descriptor values count from
/// the top-left. Each division truncates on its own; an aspect tie takes the height branch.
struct QuadLayout {
  int translatedX;
  int translatedY;
  int quadWidth;
  int quadHeight;
};
QuadLayout ComputeQuadLayout(const RendererDescriptor& rd, int frameWidth, int frameHeight, int windowWidth,
                             int windowHeight);

}  // namespace VARNO_RENDERER_OPENGL_DEVICE

#endif
