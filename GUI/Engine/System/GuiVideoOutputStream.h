// GuiVideoOutputStream.h: the asynchronous streams the search and the live export ask of the
// video-output GUI agent "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTSTREAM_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTSTREAM_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class IZentorr;
class StreamParameters;
class StreamQuery;

/// The asynchronous part of the video-output agent, got by name from the factory beside its engine
/// part (System/GuiVideoOutputAg.h): the device bound, and queries and connects of it whose replies
/// reach the caller's sink, which must answer IMediaOutputAsync, on the reply threads; the sink let
/// go; a session ended. A failure to send is raised as CRkException.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsVideoOutputStream.
class IGuiVideoOutputStream {
 public:
  virtual ~IGuiVideoOutputStream() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// The catalog for `pQuery` (null: every stream) reaches `pClient`'s OnQueryAsync; throws
  /// without a service agent.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient, RK_UINT32 ntimeoutSec) = 0;
  /// The connected parameters reach `pClient`'s OnConnectAsync; a null `pClient` connects
  /// synchronously.
  virtual void ConnectAsync(StreamParameters* pParams, IZentorr* pClient) = 0;
  /// Ends the session and gives its local RTP port back; a failure is logged and keeps the port.
  virtual void Disconnect(const char* sessionId) = 0;
  /// The sink hears no more replies; the agent may be released after it.
  virtual void ClearControlAsync() = 0;
};

/// The plug-in the factory handed out for "GuiVideoOutputAg" as the agent's asynchronous part;
/// null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiVideoOutputStream* AsVideoOutputStream(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVideoOutputStream*>(plugin);
}

#endif
