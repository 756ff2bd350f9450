// GuiVideoOutputStream.h: the asynchronous streams the search, the live export and the tile ask of
// the video-output GUI agent "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTSTREAM_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTSTREAM_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class DeviceAgent;
class IZentorr;
class StreamParameters;
class StreamQuery;
class VideoOutputAgent;

/// The asynchronous part of the video-output agent, got by name from the factory beside its engine
/// part (System/GuiVideoOutputAg.h): the device bound, and queries and connects of it whose replies
/// reach the caller's sink, which must answer IMediaOutputAsync, on the reply threads; the sink let
/// go; a session ended; and the device and service agents the tile shares with its other agents. A
/// failure to send is raised as CRkException.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsVideoOutputStream.
class IGuiVideoOutputStream {
 public:
  virtual ~IGuiVideoOutputStream() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Takes `pDeviceAgent` as the bound device's agent, with a reference of its own.
  virtual void SetDeviceAgentPtr(DeviceAgent* pDeviceAgent) = 0;
  /// The device agent held, no reference added; null when none is.
  virtual DeviceAgent* GetDeviceAgentPtr() = 0;
  /// The id of the video-output service of the device `strDeviceUID`, empty when it has none.
  virtual QString GetVideoOutputServiceID(QString strDeviceUID) = 0;
  /// The catalog for `pQuery` (null: every stream) reaches `pClient`'s OnQueryAsync; throws
  /// without a service agent.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient, RK_UINT32 ntimeoutSec) = 0;
  /// Connects `pParams` on the bound device and waits: the connected parameters, which become the
  /// device object's current ones, with the reference of their creation for the caller.
  virtual StreamParameters* Connect(StreamParameters* pParams) = 0;
  /// The connected parameters reach `pClient`'s OnConnectAsync; a null `pClient` connects
  /// synchronously.
  virtual void ConnectAsync(StreamParameters* pParams, IZentorr* pClient) = 0;
  /// Ends the session and gives its local RTP port back; a failure is logged and keeps the port.
  virtual void Disconnect(const char* sessionId) = 0;
  /// The sink hears no more replies; the agent may be released after it.
  virtual void ClearControlAsync() = 0;
  /// The service agent with one reference for the caller, or null; binds none while the console
  /// is closing.
  virtual VideoOutputAgent* GetAgent() = 0;
};

/// The plug-in the factory handed out for "GuiVideoOutputAg" as the agent's asynchronous part;
/// null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiVideoOutputStream* AsVideoOutputStream(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVideoOutputStream*>(plugin);
}

#endif
