// GuiVideoOutputAg.h: the interface of the video-output GUI agent "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H

#include "System/GuiBaseAg.h"

#include <QString>

class COnlineDeviceObj;
class StreamParameters;

/// The video-output agent of one camera, got by name from the factory and bound with SetDevice.
/// Each operation asks the recorder synchronously; a failure is raised as CRkException.
///
/// The calls reach the agent's own class by their place in its table, which this class repeats:
/// after the agent base come the two of the per-request plug-in base (ZtPerRequestPlugin), then the
/// agent's first four calls, which it declares in the order below.
class CGuiVideoOutputAg : public CGuiBaseAg {
 public:
  virtual CRefCnt* GetNonSingletonRefCntPtr() { return nullptr; }
  virtual QString* GetLibraryKeyNamePtr() { return nullptr; }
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
