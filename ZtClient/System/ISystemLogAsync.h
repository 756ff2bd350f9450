// ISystemLogAsync.h: the result sink of the system log agent's asynchronous actions.
#ifndef ZT_ZTCLIENT_ISYSTEMLOGASYNC_H
#define ZT_ZTCLIENT_ISYSTEMLOGASYNC_H

#include "System/ISystemLogAgent.h"

#include <string>

/// One callback per action (integer interface id 610); failures go to the
/// sink's IControlAsync. Pages are the agent's, released after the call: a
/// sink that keeps one adds its own reference. Callbacks run on the UPnP
/// SDK's threads with the agent's lock held; a synchronous page read from
/// OnQueryAsync takes no agent lock.
class ZTCLIENT_EXPORT ISystemLogAsync {
 public:
  enum : int { kInterfaceId = 610 };
  virtual ~ISystemLogAsync() {}
  virtual void OnQueryAsync(LogEntryPage* page) = 0;
  virtual void OnGetExceptionAsync(ExceptionPage* page) = 0;
  virtual void OnLogAsync(std::string* logId) = 0;

  /// 10BAAFDE-B5B3-41b2-B1FA-AE429089A715
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
