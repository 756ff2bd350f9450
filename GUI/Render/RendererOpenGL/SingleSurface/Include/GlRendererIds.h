// GlRendererIds.h: the identity of the OpenGL renderer plug-in, its device and its media object, and the
// names its objects read.
#ifndef GLRENDERER_GLRENDERERIDS_H
#define GLRENDERER_GLRENDERERIDS_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_RENDERER_OPENGL_PLUGIN {

inline constexpr char kPluginName[] = "Varno OpenGL Render Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Renderers/OpenGL";
/// The plug-in's uuid.
inline constexpr _RK_UUID classIdPlugin = MPF_SDK::MakeUuid("9DA329CE-7D8C-477E-AE67-0861F88743CB");
/// What the renderer media object's own GetClassId answers.
inline constexpr _RK_UUID kClsIdRendererObject = MPF_SDK::MakeUuid("793F9750-71C2-493F-8A83-6FA3ED82462F");
/// The device's creatable class id, kept as text and converted when the library loads.
inline constexpr char kClsIdRendererMediaObjectText[] = "e3d89277-0024-4fb9-b1d8-d5e451f57955";

inline constexpr char kDBGCreateParent[] = "__createparent";

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN

namespace MPF_PLUGINS {

inline constexpr char kParamShowAnalytics[] = "renderer_show_analytics";
inline constexpr char kParamShowMotionBlocks[] = "renderer_show_motion_blocks";
inline constexpr char kParamMotionBlockColor[] = "renderer_motion_block_color";
inline constexpr char WINDOW_HANDLE[] = "window_handle";

/// The renderer media object's own interface: the device's id of its renderer instance.
class ISingleSurfaceRenderer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("3E3EC81F-3B1B-4B30-ACF6-051BCE7D203D");
    return kId;
  }
  virtual int GetRendererId() = 0;
};

/// The device's own interface.
class ISingleSurfaceRendererDevice : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("65D437F6-5BBF-4551-8487-B6E2A68BAB48");
    return kId;
  }
  virtual void ZoomTo(int rendererId) = 0;
  virtual void ZoomOut() = 0;
};

}  // namespace MPF_PLUGINS

#endif
