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

  void SetRendererId(int v) { _rendererId = v; }
  int GetRendererId() const { return _rendererId; }
  void SetX(int v) { _x = v; }
  int GetX() const { return _x; }
  void SetY(int v) { _y = v; }
  int GetY() const { return _y; }
  void SetW(int v) { _w = v; }
  int GetW() const { return _w; }
  void SetH(int v) { _h = v; }
  int GetH() const { return _h; }
  void SetFrameWidth(int v) { _frameWidth = v; }
  int GetFrameWidth() const { return _frameWidth; }
  void SetFrameHeight(int v) { _frameHeight = v; }
  int GetFrameHeight() const { return _frameHeight; }
  void SetTL(double v) { _tl = v; }
  double GetTL() const { return _tl; }
  void SetTT(double v) { _tt = v; }
  double GetTT() const { return _tt; }
  void SetTR(double v) { _tr = v; }
  double GetTR() const { return _tr; }
  void SetTB(double v) { _tb = v; }
  double GetTB() const { return _tb; }
  void SetTextureIdY(int v) { _texIdY = v; }
  int GetTextureIdY() const { return _texIdY; }
  void SetTextureIdU(int v) { _texIdU = v; }
  int GetTextureIdU() const { return _texIdU; }
  void SetTextureIdV(int v) { _texIdV = v; }
  int GetTextureIdV() const { return _texIdV; }
  void SetTextureState(bool v) { _texturesNeedInit = v; }
  bool GetTextureState() const { return _texturesNeedInit; }
  /// Whether the textures hold the frame at half its size (luma averaged over 2x2, chroma as sent).
  void SetHalfTextures(bool v) { _halfTextures = v; }
  bool GetHalfTextures() const { return _halfTextures; }
  void SetZoomGroupId(int v) { _zoomGroupId = v; }
  int GetZoomGroupId() const { return _zoomGroupId; }
  void SetScreenNumber(int v) { _screenNumber = v; }
  int GetScreenNumber() const { return _screenNumber; }
  void SetDisplayListId(int v) { _displayListId = v; }
  int GetDisplayListId() const { return _displayListId; }
  void SetMaintainAspectRatio(bool v) { _maintainAspectRatio = v; }
  bool GetMaintainAspectRatio() const { return _maintainAspectRatio; }
  void SetAspectRatio(double v) { _aspectRatio = v; }
  double GetAspectRatio() const { return _aspectRatio; }
  void SetVisible(bool v) { _visible = v; }
  bool GetVisible() const { return _visible; }
  void SetMDRenderer(VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer* v) { _mdRenderer = v; }
  VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer* GetMDRenderer() const { return _mdRenderer; }
  void SetRenderAnalytics(bool v) { _renderAnalytics = v; }
  bool GetRenderAnalytics() const { return _renderAnalytics; }
  void SetRenderMotionBlocks(bool v) { _renderMotionBlocks = v; }
  bool GetRenderMotionBlocks() const { return _renderMotionBlocks; }
  void SetMotionBlockColor(unsigned long v) { _motionBlockColor = v; }
  unsigned long GetMotionBlockColor() const { return _motionBlockColor; }
  void SetRenderTicks(MEDIA_TIME v) { _lastRenderTicks = v; }
  MEDIA_TIME GetRenderTicks() const { return _lastRenderTicks; }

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
  bool _halfTextures = false;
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
/// Whether the whole frame is shown at exactly half its size on pixel boundaries, where sampling a texture
/// of that size texel for texel shows what filtering the full frame down shows.
bool ShownAtHalfSize(const RendererDescriptor& rd, int frameWidth, int frameHeight, int windowWidth,
                     int windowHeight);
/// The 2x2 means of a plane of even sides, rounded to nearest, into `out` (width / 2 by height / 2).
void HalvePlane(const unsigned char* in, int width, int height, unsigned char* out);

}  // namespace VARNO_RENDERER_OPENGL_DEVICE

#endif
