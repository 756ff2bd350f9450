// VideoQualityFields.h: what the six numbers of a preferred video quality (CZtVideoQuality) mean
// to the tile. The engine leaves their meaning to each holder; the tile writes its preferences and
// reads them back when it chooses a stream, through these names only.
#ifndef ZT_VIDEOTILE_VIDEOQUALITYFIELDS_H
#define ZT_VIDEOTILE_VIDEOQUALITYFIELDS_H

#include "System/ZtVideoQuality.h"

namespace VideoTileQuality {

/// The size codes of a preference: custom (any size of the named format), then the fixed sizes.
enum SIZE_CODE { VS_CUSTOM = -1, VS_QCIF = 0, VS_CIF = 1, VS_TWOCIF = 2, VS_FOURCIF = 3, VS_D1 = 4 };

// The six numbers, in order: maximum frame rate, maximum width, maximum height, maximum size code
// (VS_CUSTOM: any), I-frame mode (0: all frames) and seconds per I-frame.
inline int MaxFrameRate(const CZtVideoQuality& q) { return q.GetValue1(); }
inline int MaxWidth(const CZtVideoQuality& q) { return q.GetValue2(); }
inline int MaxHeight(const CZtVideoQuality& q) { return q.GetValue3(); }
inline int MaxSizeCode(const CZtVideoQuality& q) { return q.GetValue4(); }
inline int IFrameMode(const CZtVideoQuality& q) { return q.GetValue5(); }
inline int SecsPerIFrame(const CZtVideoQuality& q) { return q.GetValue6(); }

/// The largest picture of a size code, the PAL one of each (it holds the NTSC one); a custom
/// size allows any picture.
inline void SizeLimits(int sizeCode, int* width, int* height) {
  static const int kLimits[][2] = {{176, 144}, {352, 288}, {704, 288}, {704, 576}, {720, 576}};
  if (sizeCode < VS_QCIF || sizeCode > VS_D1) {
    *width = *height = 0x7FFFFFFF;
    return;
  }
  *width = kLimits[sizeCode][0];
  *height = kLimits[sizeCode][1];
}

/// A preference for a size code, a frame rate and an I-frame setting.
inline void Set(CZtVideoQuality& q, int sizeCode, int frameRate, bool iFrameOnly, int secsPerIFrame) {
  int width = 0;
  int height = 0;
  SizeLimits(sizeCode, &width, &height);
  q.SetValue1(frameRate);
  q.SetValue2(width);
  q.SetValue3(height);
  q.SetValue4(sizeCode);
  q.SetValue5(iFrameOnly ? 1 : 0);
  q.SetValue6(secsPerIFrame);
}

}  // namespace VideoTileQuality

#endif
