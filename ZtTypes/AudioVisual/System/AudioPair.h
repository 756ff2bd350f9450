// AudioPair.h: a named pair of audio qualities, created by class GUID.
#ifndef ZT_AVTYPES_AUDIOPAIR_H
#define ZT_AVTYPES_AUDIOPAIR_H

#include "System/MediaPair.h"

/// The pair of audio qualities of a media setting; its reader makes its
/// qualities through the loader (class AudioQuality).
class ZTAVTYPES_EXPORT AudioPair : public TMediaPair<AudioQuality> {
 public:
  AudioPair();
  ~AudioPair() override;

  /// EF647D9F-AA17-4ca8-97C2-6F19F134D638
  static CRkGuid Guid() { return CRkGuid(0xEF647D9Fu, 0xAA17, 0x4CA8, 0x97C26F19F134D638ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// A new AudioQuality from the loader into `*quality`, one reference for
  /// the caller; 1, or 0 when the loader could not make one.
  int AllocMediaQuality(MediaQuality** quality) override;
};

#endif
