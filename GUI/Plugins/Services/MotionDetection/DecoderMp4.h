// DecoderMp4.h: the still-image source "DecoderMp4" the motion preview asks for the camera's latest
// picture.
#ifndef ZT_SERVICES_DECODERMP4_H
#define ZT_SERVICES_DECODERMP4_H

#include "System/ZtPlugin.h"

class QImage;

/// It has no out-of-line function, so both the service and the source have its type information and
/// the sanitizers' type check follows the call without the source's own class. GUI thread.
class CDecoderMp4 : public IZtPlugin {
 public:
  /// The latest decoded frame of the stream the current tile shows, as a new image for the caller,
  /// or none.
  virtual QImage* GetLatestFrame() = 0;
};

/// The plug-in the factory made under the source's name, found by dynamic_cast; null for null and for
/// a plug-in that is not a still source, which the preview takes as missing.
inline CDecoderMp4* AsDecoderMp4(IZtPlugin* plugin) { return dynamic_cast<CDecoderMp4*>(plugin); }

#endif
