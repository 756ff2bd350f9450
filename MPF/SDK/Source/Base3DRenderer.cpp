// Base3DRenderer.cpp: texture coordinates and filters of texture-drawing renderers.
#include "MPF/SDK/Base3DRenderer.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

namespace MPF_SDK {

// Adds four texture coordinates and two texture filters to BaseRenderer and keeps them in step
// with the object's parameters. A changed parameter arrives in ParamsChanged, which matches its
// name, stores the value in the member it belongs to and sets the mask bits of its group. Names
// that match nothing here go on to BaseRenderer. SetTextureCoordinates writes the same four
// coordinates directly, without touching the mask.
Base3DRenderer::Base3DRenderer(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                               RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded)
    : BaseRenderer(name, std::move(moduleId), factory, std::move(allocator), threaded) {}

int Base3DRenderer::AddRef() { return BaseRenderer::AddRef(); }

int Base3DRenderer::Release() { return BaseRenderer::Release(); }

int Base3DRenderer::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (id == RK_BASE::IRkUnknown::Uuid()) return BaseObject::QueryInterface(iid, out);
  if (id == MPF_PLUGINS::I3DRenderer::Uuid()) {
    AddRef();
    *out = static_cast<MPF_PLUGINS::I3DRenderer*>(this);
    return 1;
  }
  return BaseRenderer::QueryInterface(iid, out);
}

_RK_UUID Base3DRenderer::GetClassId() { return kClsIdBase3DRenderer; }

void Base3DRenderer::SetTextureCoordinates(double left, double right, double top, double bottom) {
  m_texLeft = left;
  m_texRight = right;
  m_texTop = top;
  m_texBottom = bottom;
}

void Base3DRenderer::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  // At most one member is chosen per call: for the name TEX_R it is m_texRight, which receives the
  // double, and the call ends there.
  double* coordinate = name == TEX_L   ? &m_texLeft
                       : name == TEX_R ? &m_texRight
                       : name == TEX_T ? &m_texTop
                       : name == TEX_B ? &m_texBottom
                                       : nullptr;
  if (coordinate) {
    *coordinate = params->GetDouble(name);
    // One mask value covers all four edges, so a change to a single edge marks the whole group.
    SetParamMaskBits(kParamMaskTextureCoordinates);
    return;
  }
  _TEXTURE_FILTER* filter = name == TEXTURE_MAG_FILTER   ? &m_magFilter
                            : name == TEXTURE_MIN_FILTER ? &m_minFilter
                                                         : nullptr;
  if (!filter) {
    // The strict flag is not looked at in this class; BaseRenderer decides what an unknown name
    // leads to.
    BaseRenderer::ParamsChanged(params, name, strict);
    return;
  }
  static const struct {
    const char* text;
    _TEXTURE_FILTER value;
  } kFilters[] = {{TEXTURE_FILTER_POINT_TEXT, TEXTURE_FILTER_POINT},
                  {TEXTURE_FILTER_LINEAR_TEXT, TEXTURE_FILTER_LINEAR},
                  {TEXTURE_FILTER_ANISOTROPIC_TEXT, TEXTURE_FILTER_ANISOTROPIC},
                  {TEXTURE_FILTER_PYRAMIDALQUAD_TEXT, TEXTURE_FILTER_PYRAMIDALQUAD},
                  {TEXTURE_FILTER_GAUSSIANQUAD_TEXT, TEXTURE_FILTER_GAUSSIANQUAD}};
  const std::string text = params->GetString(name);
  // The text must equal a table entry exactly; without a match the filter keeps its former value.
  for (const auto& known : kFilters) {
    if (text == known.text) {
      *filter = known.value;
      break;
    }
  }
  SetParamMaskBits(kParamMaskTextureFilters);
}

}  // namespace MPF_SDK
