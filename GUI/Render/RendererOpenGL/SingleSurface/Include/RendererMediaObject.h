// RendererMediaObject.h: the OpenGL renderer's media object: ties one pipeline to one renderer instance
// of the device, and commits the tile's display parameters to it in batches.
#ifndef GLRENDERER_RENDERERMEDIAOBJECT_H
#define GLRENDERER_RENDERERMEDIAOBJECT_H

#include "GlRendererIds.h"

#include "MPF/SDK/BaseRenderer.h"

#include <map>
#include <mutex>
#include <string>

namespace VARNO_RENDERER_OPENGL_DEVICE {
class RendererDevice;
}

namespace VARNO_RENDERER_OPENGL_PLUGIN {

/// Draws nothing itself: frames go to the device with the instance id, and the names the device reads
/// are collected per batch (they never reach the renderer base). A batch holds the object's parameter
/// lock from BeginParams to EndParams, so the thread that begins a batch ends it. Holds no reference on
/// the device.
class RendererMediaObject : public MPF_SDK::BaseRenderer, public MPF_PLUGINS::ISingleSurfaceRenderer {
 public:
  RendererMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~RendererMediaObject() override;

  int AddRef() override;
  int Release() override;
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void BeginParams() override;
  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  MPF::IDevice* GetDevice() override;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void SetWindowHandle(void* handle) override;
  void SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) override;
  int GetRendererId() override;
  int IsFrameFormatSupported(MPF::_FRAME_FORMAT format) override;

  /// Called once by the device right after construction.
  void SetRendererInstance(VARNO_RENDERER_OPENGL_DEVICE::RendererDevice* device, int rendererInstance);

 private:
  int _rendererInstance = 0;
  VARNO_RENDERER_OPENGL_DEVICE::RendererDevice* _device = nullptr;
  std::map<std::string, std::string> _params;
  std::recursive_mutex _paramsMutex;
};

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN

#endif
