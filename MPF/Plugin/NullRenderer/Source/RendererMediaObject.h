// RendererMediaObject.h: a renderer that takes decoded video frames, counts them and shows nothing.
#ifndef NULLRENDERER_RENDERERMEDIAOBJECT_H
#define NULLRENDERER_RENDERERMEDIAOBJECT_H

#include "MPF/SDK/BaseRenderer.h"

#include <string>

namespace VARNO_RENDERER_NULL_PLUGIN {

/// Ends a pipeline without a display. Its own worker takes each queued YV12 frame and
/// counts it in one counter shared by every null renderer of the process; every 30th
/// frame prints "Null TICK", and Run, Pause, Stop and destruction print a line too, each
/// flushed at once, since hosts read standard output through pipes. Parameters are
/// stored and have no effect.
class RendererMediaObject : public MPF_SDK::BaseRenderer {
 public:
  RendererMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~RendererMediaObject() override;

  int AddRef() override;
  int Release() override;
  /// MPF_PLUGINS::IRenderer here, the rest through the bases; a null `out` raises -2.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void Run(float rate) override;
  void Pause() override;
  void Stop() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void SetWindowHandle(void* handle) override;
  void SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) override;
  int IsFrameFormatSupported(MPF::_FRAME_FORMAT format) override;

  /// Frames counted by every null renderer of the process so far.
  static uint32_t FramesCounted();
};

}  // namespace VARNO_RENDERER_NULL_PLUGIN

#endif
