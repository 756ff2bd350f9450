// GuiVideoOutputAg.h: the interface of the video-output GUI agent "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H

#include "System/GuiBaseAg.h"

#include <QString>

class COnlineDeviceObj;
class StreamParameters;

/// The video-output agent of one camera, got by name from the factory and bound with SetDevice.
/// Each operation asks the recorder synchronously; a failure is raised as CRkException.
class CGuiVideoOutputAg : public CGuiBaseAg {
 public:
  /// Keeps the range of the parameters' stream session from deletion.
  virtual void LockStream(StreamParameters* params) = 0;
  /// The same for the bound device's own stream, with `comment`.
  virtual void LockStream(QString comment) = 0;
  /// Gives the range of the parameters' stream session back to deletion.
  virtual void UnlockStream(StreamParameters* params) = 0;
  /// The same for the bound device's own stream.
  virtual void UnlockStream() = 0;
};

#endif
