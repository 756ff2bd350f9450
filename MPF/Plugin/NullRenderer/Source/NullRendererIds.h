// NullRendererIds.h: the identity of the null renderer plug-in and of its media object.
#ifndef NULLRENDERER_NULLRENDERERIDS_H
#define NULLRENDERER_NULLRENDERERIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_RENDERER_NULL_PLUGIN {

inline constexpr char kPluginName[] = "Varno Software Null Renderer";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Renderers/Null";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdNullRenderer = MPF_SDK::MakeUuid("15764C8E-913A-4DA6-A27C-3585ACF4B0FF");
/// The class id by which pipelines ask for the renderer.
inline constexpr _RK_UUID kClsIdRendererMediaObject =
    MPF_SDK::MakeUuid("72902BF4-EAC2-4778-B9E3-6A44F629CAA8");
/// What the renderer object's own GetClassId answers.
inline constexpr _RK_UUID kClsIdRendererObject = MPF_SDK::MakeUuid("6CC0287A-B54E-4D95-A635-55D7DAE3AFCE");

}  // namespace VARNO_RENDERER_NULL_PLUGIN

#endif
