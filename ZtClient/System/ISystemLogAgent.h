// ISystemLogAgent.h: what callers ask of the system log's service agent.
#ifndef ZT_ZTCLIENT_ISYSTEMLOGAGENT_H
#define ZT_ZTCLIENT_ISYSTEMLOGAGENT_H

#include "System/InterfaceIds.h"
#include "System/LogEntry.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageResp.h"
#include "ZtClientExport.h"

#include <string>

class CZtObjListPageReq;
class IXMLSerializable;
class IZentorr;
class LogQuery;
class SystemLogConfig;

/// One page of log entries, items made by class GUID through the library map.
typedef CZtObjListPage<LogEntry, ZT_OBJ_LIST::COlLoadClassAlloc<LogEntry>,
                       ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>
    LogEntryPage;
/// A counted deprecated exception, as the exception pages hold them.
typedef RefMethod<CZtExceptionDeprecated, DynamicRef<MultiLock>> CountedExceptionDeprecated;
/// One page of the exceptions recorded with a log entry.
typedef CZtObjListPage<CountedExceptionDeprecated, ZT_OBJ_LIST::COlAlloc<CountedExceptionDeprecated>,
                       ZT_OBJ_LIST::COlTypesLibAlloc<670, CZtObjListPageResp>>
    ExceptionPage;

/// The agent of "urn:schemas-varno-com:service:SystemLog:1" (integer
/// interface id 820), reached through the agent's `QueryInterface`. The
/// order of the operations is an interface between deliverables. Failures
/// are CRkException.
class ZTCLIENT_EXPORT ISystemLogAgent {
 public:
  enum : int { kInterfaceId = 820 };
  virtual ~ISystemLogAgent() {}
  virtual void Start() = 0;
  virtual void Stop() = 0;
  /// "Query": the first page of the entries `query` selects; the caller's
  /// time-out.
  virtual void QuerySync(LogQuery* query, CZtObjListPageReq* pageReq, LogEntryPage* page, int timeout) = 0;
  virtual void QueryAsync(LogQuery* query, CZtObjListPageReq* pageReq, int timeout) = 0;
  /// "Log": writes the record; `logId` is sent and receives the log id.
  virtual void LogSync(LogEntry* entry, std::string* logId) = 0;
  virtual void LogAsync(LogEntry* entry) = 0;
  virtual void GetExceptionSync(std::string& logId, CZtObjListPageReq* pageReq, ExceptionPage* page) = 0;
  virtual void GetExceptionAsync(std::string& logId, CZtObjListPageReq* pageReq) = 0;
  /// "GetPage": a further page of a query, read into `page`.
  virtual void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetConfigurationSync(SystemLogConfig* config) = 0;
  virtual void SetConfigurationSync(SystemLogConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;

  /// 25A2FDB3-BC6F-4ceb-9ED5-5A47F573DB9C
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
