// IMediaOutputAsync.h: the result sink of the media output agents' own asynchronous actions.
#ifndef ZT_AGENTS_IMEDIAOUTPUTASYNC_H
#define ZT_AGENTS_IMEDIAOUTPUTASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class StreamCatalog;
class StreamParameters;

/// The callbacks of an output agent's Connect and of its configuration and
/// priority actions; the other replies go to the sink's IMediaAsync view,
/// failures to its IControlAsync view, so a sink answers all three. They run
/// on the UPnP SDK's threads while the agent holds its response forwarder's
/// lock and its own: a synchronous call of the agent from a callback holds
/// an SDK worker for up to that call's time-out. Objects handed to a
/// callback are released when it returns.
class IMediaOutputAsync {
 public:
  enum : int { kInterfaceId = 880 };
  virtual ~IMediaOutputAsync() {}
  /// The session is registered for keep-alive before this is called.
  virtual void OnConnectAsync(StreamParameters* parameters) = 0;
  virtual void OnSetCustomConfigurationAsync() = 0;
  virtual void OnGetCustomConfigurationAsync(StreamCatalog* catalog) = 0;
  virtual void OnSetStreamPriorityAsync() = 0;
  virtual void OnGetStreamPriorityAsync(StreamCatalog* catalog) = 0;

  /// 573E9DC4-A6DA-4f5f-B190-FC64B4115EE7
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
