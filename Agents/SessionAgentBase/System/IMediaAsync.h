// IMediaAsync.h: the result sink of the media agents' asynchronous actions.
#ifndef ZT_AGENTS_IMEDIAASYNC_H
#define ZT_AGENTS_IMEDIAASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class StreamCatalog;
class StreamParameters;
class StringList;

/// One callback per asynchronous action of a media agent. A sink answers
/// this interface and IControlAsync (failures, a reply that lacks an
/// argument among them). Callbacks run on the UPnP SDK's threads while the
/// agent holds its response forwarder's lock and its own: a synchronous
/// call of the agent from a callback holds an SDK worker for up to that
/// call's time-out. Objects handed to a callback are the agent's and are
/// released when it returns: a sink that keeps one takes a reference.
class IMediaAsync {
 public:
  enum : int { kInterfaceId = 870 };
  virtual ~IMediaAsync() {}
  virtual void OnQueryAsync(StreamCatalog* catalog) = 0;
  virtual void OnConnectAsync(StreamParameters* parameters) = 0;
  virtual void OnDisconnectAsync() = 0;
  virtual void OnGetActiveSessionsAsync(unsigned int activeSessions, unsigned int maxSessions) = 0;
  /// Spelled so by every sink already written against it.
  virtual void OnGetActiveSessionsIdsAsync(StringList* sessionIds) = 0;
  virtual void OnGetSessionParametersAsync(StreamParameters* parameters) = 0;

  /// 948A24F0-35DC-49b5-BE7C-B17AE9DD2502
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
