// GuiVideoOutputAg.h: what the engine asks of the video-output GUI agent "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTAG_H

#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class StreamParameters;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_VIDEOOUTPUT_AGENT = "GuiVideoOutputAg";

/// The engine's part of the video-output agent of one camera, got by name from the factory: binds
/// the device, names its service and keeps spans of its recordings from deletion. Each operation
/// asks the recorder synchronously; a failure is raised as CRkException.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsVideoOutputAgent.
class IGuiVideoOutputAg {
 public:
  virtual ~IGuiVideoOutputAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// The id of the video-output service of the device `strDeviceUID`, empty when it has none.
  virtual QString GetVideoOutputServiceID(QString strDeviceUID) = 0;
  /// Keeps the range of the parameters' stream session from deletion.
  virtual void LockStream(StreamParameters* params) = 0;
  /// The same for the bound device's own stream, with `comment`.
  virtual void LockStream(QString comment) = 0;
  /// Gives the range of the parameters' stream session back to deletion.
  virtual void UnlockStream(StreamParameters* params) = 0;
  /// The same for the bound device's own stream.
  virtual void UnlockStream() = 0;
};

/// The plug-in the factory handed out for "GuiVideoOutputAg" as the engine's part of the agent;
/// null for null or for a plug-in that is not one.
inline IGuiVideoOutputAg* AsVideoOutputAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVideoOutputAg*>(plugin);
}

#endif
