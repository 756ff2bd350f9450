// VideoPair.h: a named pair of video qualities, created by class GUID.
#ifndef ZT_AVTYPES_VIDEOPAIR_H
#define ZT_AVTYPES_VIDEOPAIR_H

#include "System/MediaPair.h"

/// The pair of video qualities of a camera or a media setting; its reader
/// makes its qualities through the loader (class VideoQuality).
class ZTAVTYPES_EXPORT VideoPair : public TMediaPair<VideoQuality> {
 public:
  VideoPair();
  ~VideoPair() override;

  /// 9E9E14DF-C375-47c4-A573-12B1A711422D
  static CRkGuid Guid() { return CRkGuid(0x9E9E14DFu, 0xC375, 0x47C4, 0xA57312B1A711422Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// A new VideoQuality from the loader into `*quality`, one reference for
  /// the caller; 1, or 0 when the loader could not make one.
  int AllocMediaQuality(MediaQuality** quality) override;
};

#endif
