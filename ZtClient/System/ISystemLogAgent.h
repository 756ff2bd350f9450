// ISystemLogAgent.h: what the control point asks of the system log's service agent.
#ifndef ZT_ZTCLIENT_ISYSTEMLOGAGENT_H
#define ZT_ZTCLIENT_ISYSTEMLOGAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

class LogEntry;

/// The agent of "urn:schemas-varno-com:service:SystemLog:1" (integer
/// interface id 820), reached through the agent's `QueryInterface`.
class ZTCLIENT_EXPORT ISystemLogAgent {
 public:
  enum : int { kInterfaceId = 820 };
  virtual ~ISystemLogAgent() {}
  /// Sends the record and its log id with the "Log" action and waits;
  /// throws CRkException on failure.
  virtual void LogSync(LogEntry* entry, std::string* logId) = 0;

  /// 25A2FDB3-BC6F-4ceb-9ED5-5A47F573DB9C
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
