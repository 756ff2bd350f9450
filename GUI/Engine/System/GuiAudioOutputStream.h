// GuiAudioOutputStream.h: the asynchronous streams the tile and the live export ask of the
// audio-output GUI agent "GuiAudioOutputAg".
#ifndef ZT_GUIENGINE_GUIAUDIOOUTPUTSTREAM_H
#define ZT_GUIENGINE_GUIAUDIOOUTPUTSTREAM_H

#include "System/ZtPlugin.h"

class AudioOutputAgent;
class COnlineDeviceObj;
class DeviceAgent;
class IZentorr;
class StreamParameters;
class StreamQuery;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_AUDIOOUTPUT_AGENT = "GuiAudioOutputAg";

/// The asynchronous part of the audio-output agent, got by name from the factory: the bound
/// device's audio queried and connected with the replies reaching the caller's sink, which must
/// answer IMediaOutputAsync, on the reply threads; the sink let go; a session ended; and the
/// device and service agents the tile shares with its other agents. A failure to send is raised
/// as CRkException.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsAudioOutputStream.
class IGuiAudioOutputStream {
 public:
  virtual ~IGuiAudioOutputStream() = default;
  /// Binds `device` for the next action.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Lets the sink and the service agent go: the next action binds afresh.
  virtual void ClearAudioAgent() = 0;
  /// Takes `pDeviceAgent` as the bound device's agent, with a reference of its own.
  virtual void SetDeviceAgentPtr(DeviceAgent* pDeviceAgent) = 0;
  /// The device agent held, no reference added; null when none is.
  virtual DeviceAgent* GetDeviceAgentPtr() = 0;
  /// The catalog for `pQuery` (null: the live audio) reaches `pClient`'s OnQueryAsync; throws
  /// without a service agent.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient) = 0;
  /// The connected parameters reach `pClient`'s OnConnectAsync; throws without a service agent.
  virtual void ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient) = 0;
  /// Ends the session and gives its local RTP port back; a failure is logged and keeps the port.
  virtual void Disconnect(const char* sessionId) = 0;
  /// The sink hears no more replies; the agent may be released after it.
  virtual void ClearControlAsync() = 0;
  /// The service agent with one reference for the caller, or null.
  virtual AudioOutputAgent* GetAgent() = 0;
};

/// The plug-in the factory handed out for "GuiAudioOutputAg" as the agent's asynchronous part;
/// null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiAudioOutputStream* AsAudioOutputStream(IZtPlugin* plugin) {
  return dynamic_cast<IGuiAudioOutputStream*>(plugin);
}

#endif
