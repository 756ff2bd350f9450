// GuiAudioOutputQuery.h: the recordings query the export manager asks of the audio-output GUI
// agent "GuiAudioOutputAg".
#ifndef ZT_GUIENGINE_GUIAUDIOOUTPUTQUERY_H
#define ZT_GUIENGINE_GUIAUDIOOUTPUTQUERY_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class StreamCatalog;
class StreamQuery;

/// The export manager's part of the audio-output agent, got by name from the factory: a device's
/// audio catalog for a query, read synchronously on the GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsAudioOutputQuery.
class IGuiAudioOutputQuery {
 public:
  virtual ~IGuiAudioOutputQuery() = default;
  /// Binds `device` for the next action.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Lets the service agent go: the next action binds afresh.
  virtual void ClearAudioAgent() = 0;
  /// The audio output service's id on the device `strDeviceUID`; empty when it has none.
  virtual QString GetAudioOutputServiceID(QString strDeviceUID) = 0;
  /// The bound device's catalog for `pQuery` (null: the live audio) with one reference for the
  /// caller, at most `nRetryQuery` attempts (one when 0); null when every attempt failed or no
  /// device is bound.
  virtual StreamCatalog* QuerySync(StreamQuery* pQuery, RK_UINT32 nRetryQuery) = 0;
};

/// The plug-in the factory handed out for "GuiAudioOutputAg" as the export manager's part of the
/// agent; null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiAudioOutputQuery* AsAudioOutputQuery(IZtPlugin* plugin) {
  return dynamic_cast<IGuiAudioOutputQuery*>(plugin);
}

#endif
