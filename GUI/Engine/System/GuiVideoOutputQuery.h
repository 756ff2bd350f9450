// GuiVideoOutputQuery.h: the recordings query the search asks of the video-output GUI agent
// "GuiVideoOutputAg".
#ifndef ZT_GUIENGINE_GUIVIDEOOUTPUTQUERY_H
#define ZT_GUIENGINE_GUIVIDEOOUTPUTQUERY_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class StreamCatalog;
class StreamQuery;

/// The search's part of the video-output agent, got by name from the factory beside its engine
/// part (System/GuiVideoOutputAg.h): a recorder's catalog for a query, read synchronously on the
/// caller's thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsVideoOutputQuery.
class IGuiVideoOutputQuery {
 public:
  virtual ~IGuiVideoOutputQuery() = default;
  /// Binds `pDevice` and answers its catalog for `pQuery` with one reference for the caller: at
  /// most `nRetryQuery` attempts (one when 0); empty when every attempt failed, null without a
  /// service agent. May throw CRkException.
  virtual StreamCatalog* Query(COnlineDeviceObj* pDevice, StreamQuery* pQuery, RK_UINT32 ntimeoutSec,
                               RK_UINT32 nRetryQuery) = 0;
};

/// The plug-in the factory handed out for "GuiVideoOutputAg" as the search's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiVideoOutputQuery* AsVideoOutputQuery(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVideoOutputQuery*>(plugin);
}

#endif
