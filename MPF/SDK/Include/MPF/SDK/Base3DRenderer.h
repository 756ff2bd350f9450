// Base3DRenderer.h: the base of renderers that draw the picture as a texture: texture coordinates and
// filters.
#ifndef MPF_SDK_BASE3DRENDERER_H
#define MPF_SDK_BASE3DRENDERER_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseRenderer.h"

#include <stdint.h>

#include <string>

namespace MPF_PLUGINS {

class MEDIAFLOWSDK_EXPORT I3DRenderer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("DB55513A-B428-4F3A-9895-A6872E2F21E3");
    return kId;
  }

  /// Left, right, top and bottom of the part of the picture shown.
  virtual void SetTextureCoordinates(double left, double right, double top, double bottom) = 0;
};

}  // namespace MPF_PLUGINS

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBase3DRenderer = MakeUuid("D2327219-9D21-4E9D-855E-543AED02F858");

enum _TEXTURE_FILTER : int32_t {
  TEXTURE_FILTER_POINT = 0,
  TEXTURE_FILTER_LINEAR = 1,
  TEXTURE_FILTER_ANISOTROPIC = 2,
  TEXTURE_FILTER_PYRAMIDALQUAD = 3,
  TEXTURE_FILTER_GAUSSIANQUAD = 4
};

constexpr char TEXTURE_FILTER_POINT_TEXT[] = "TEXTURE_FILTER_POINT";
constexpr char TEXTURE_FILTER_LINEAR_TEXT[] = "TEXTURE_FILTER_LINEAR";
constexpr char TEXTURE_FILTER_ANISOTROPIC_TEXT[] = "TEXTURE_FILTER_ANISOTROPIC";
constexpr char TEXTURE_FILTER_PYRAMIDALQUAD_TEXT[] = "TEXTURE_FILTER_PYRAMIDALQUAD";
constexpr char TEXTURE_FILTER_GAUSSIANQUAD_TEXT[] = "TEXTURE_FILTER_GAUSSIANQUAD";

constexpr char TEX_L[] = "tex_l";
constexpr char TEX_R[] = "tex_r";
constexpr char TEX_T[] = "tex_t";
constexpr char TEX_B[] = "tex_b";
constexpr char TEXTURE_MAG_FILTER[] = "texture_mag_filter";
constexpr char TEXTURE_MIN_FILTER[] = "texture_min_filter";

/// Stores the texture coordinates and filters and marks them changed (mask bits 0x08
/// and 0x10); the concrete renderer applies them. Filter texts match case-sensitively;
/// a text that matches none still sets bit 0x10 and leaves the filter as it was.
class MEDIAFLOWSDK_EXPORT Base3DRenderer : public BaseRenderer, public MPF_PLUGINS::I3DRenderer {
 public:
  Base3DRenderer(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                 RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded);

  int AddRef() override;
  int Release() override;
  /// Answers MPF_PLUGINS::I3DRenderer; a null `out` raises -2 ("/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void SetTextureCoordinates(double left, double right, double top, double bottom) override;

  double GetTextureLeft() const { return m_texLeft; }
  double GetTextureRight() const { return m_texRight; }
  double GetTextureTop() const { return m_texTop; }
  double GetTextureBottom() const { return m_texBottom; }
  _TEXTURE_FILTER GetMagFilter() const { return m_magFilter; }
  _TEXTURE_FILTER GetMinFilter() const { return m_minFilter; }

 private:
  double m_texLeft = 0.0;
  double m_texRight = 1.0;
  double m_texTop = 0.0;
  double m_texBottom = 1.0;
  _TEXTURE_FILTER m_magFilter = TEXTURE_FILTER_LINEAR;
  _TEXTURE_FILTER m_minFilter = TEXTURE_FILTER_LINEAR;
};

}  // namespace MPF_SDK

#endif
