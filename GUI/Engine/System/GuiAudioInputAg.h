// GuiAudioInputAg.h: what the video tile's manual recording asks of the audio input GUI agent
// "GuiAudioInputAg".
#ifndef ZT_GUIENGINE_GUIAUDIOINPUTAG_H
#define ZT_GUIENGINE_GUIAUDIOINPUTAG_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class DeviceAgent;
class StreamParameters;

/// The recording's part of the audio input agent of a recorder, got by name from the factory:
/// binds the recorder, connects a camera's sound into it and lets it go.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsGuiAudioInput.
class IGuiAudioInputAg {
 public:
  virtual ~IGuiAudioInputAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// The device agent held, no reference added; null when none.
  virtual DeviceAgent* GetDeviceAgentPtr() = 0;
  /// The connected parameters, one reference for the caller; null without a service agent.
  /// Throws CRkException when the recorder refuses.
  virtual StreamParameters* ConnectSync(StreamParameters* stream) = 0;
  /// Ends the session and tells the session manager; a failure is logged.
  virtual void DisconnectSync(const char* sessionId) = 0;
};

/// The plug-in the factory handed out for "GuiAudioInputAg" as the recording's part of the agent;
/// null for null or for a plug-in that is not one.
inline IGuiAudioInputAg* AsGuiAudioInput(IZtPlugin* plugin) {
  return dynamic_cast<IGuiAudioInputAg*>(plugin);
}

#endif
