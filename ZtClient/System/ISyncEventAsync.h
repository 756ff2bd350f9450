// ISyncEventAsync.h: the result sink of the SyncEvent service agent's asynchronous actions.
#ifndef ZT_ZTCLIENT_ISYNCEVENTASYNC_H
#define ZT_ZTCLIENT_ISYNCEVENTASYNC_H

#include "System/RkGuid.h"
#include "ZtClientExport.h"

/// One callback per action; failures go to the sink's IControlAsync. No
/// integer interface id: the agent asks for it by GUID. Callbacks run on the
/// UPnP SDK's threads while the agent holds its response forwarder's lock
/// and its own: a synchronous call of the agent from a callback holds an SDK
/// worker for up to that call's time-out.
class ZTCLIENT_EXPORT ISyncEventAsync {
 public:
  virtual ~ISyncEventAsync() {}
  virtual void OnAckAsync() = 0;
  virtual void OnSnoozeAsync() = 0;

  static CRkGuid Guid() {
    static const CRkGuid guid("027428b2-0a16-4937-af4b-e087b21954ce");
    return guid;
  }
};

#endif
