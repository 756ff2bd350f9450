// VideoQualityFields.h: what the six numbers of a preferred video quality (CZtVideoQuality) mean
// to the tile. The engine leaves their meaning to each holder; the tile writes its preferences and
// reads them back when it chooses a stream, through these names only.
#ifndef ZT_VIDEOTILE_VIDEOQUALITYFIELDS_H
#define ZT_VIDEOTILE_VIDEOQUALITYFIELDS_H

#include "System/ZtVideoQuality.h"

namespace VideoTileQuality {

/// The size codes of a preference: custom (any size of the named format), then the fixed sizes.
enum SIZE_CODE { VS_CUSTOM = -1, VS_QCIF = 0, VS_CIF = 1, VS_TWOCIF = 2, VS_FOURCIF = 3, VS_D1 = 4 };

inline int Size(const CZtVideoQuality& q) { return q.GetValue1(); }
inline int FrameRate(const CZtVideoQuality& q) { return q.GetValue2(); }
inline bool IFrameOnly(const CZtVideoQuality& q) { return q.GetValue3() != 0; }
inline int SecsPerIFrame(const CZtVideoQuality& q) { return q.GetValue4(); }

inline void Set(CZtVideoQuality& q, int size, int frameRate, bool iFrameOnly, int secsPerIFrame) {
  q.SetValue1(size);
  q.SetValue2(frameRate);
  q.SetValue3(iFrameOnly ? 1 : 0);
  q.SetValue4(secsPerIFrame);
}

}  // namespace VideoTileQuality

#endif
