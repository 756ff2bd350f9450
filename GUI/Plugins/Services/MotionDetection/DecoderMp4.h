// DecoderMp4.h: the still-image source "DecoderMp4" the motion preview asks for the camera's latest
// picture.
#ifndef ZT_SERVICES_DECODERMP4_H
#define ZT_SERVICES_DECODERMP4_H

#include "System/ZtPlugin.h"

class QImage;

/// Reached through its table. GUI thread.
class CDecoderMp4 : public IZtPlugin {
 public:
  /// The latest decoded frame of the stream the current tile shows, as a new image for the caller,
  /// or none.
  virtual QImage* GetLatestFrame() = 0;
};

/// The plug-in the factory handed out; its type information lives in the plug-in only.
__attribute__((no_sanitize("vptr"))) inline CDecoderMp4* AsDecoderMp4(IZtPlugin* plugin) {
  return static_cast<CDecoderMp4*>(plugin);
}

#endif
