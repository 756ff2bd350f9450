// SystemLogAgent.h: the client of the system-log device's SystemLog service: writing, querying and paging
// log entries, their exceptions, and the service's settings.
#ifndef ZT_AGENTS_SYSTEMLOGAGENT_H
#define ZT_AGENTS_SYSTEMLOGAGENT_H

#include "System/ISystemLogAgent.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <string>

namespace AgentCommon {
class OwnFactory;
}

namespace SYSTEM_LOG {

constexpr const char* SERVICE_TYPE = "SystemLog";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_QUERY = "Query";
constexpr const char* ACT_NAME_LOG = "Log";
constexpr const char* ACT_NAME_GET_EXCEPTION = "GetException";
constexpr const char* ACT_NAME_GET_PAGE = "GetPage";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";

constexpr const char* PAR_NAME_LOG_QUERY = "logQuery";
constexpr const char* PAR_NAME_PAGE_REQ = "pageReq";
constexpr const char* PAR_NAME_PAGE = "page";
constexpr const char* PAR_NAME_LOG_ENTRY = "logEntry";
constexpr const char* PAR_NAME_LOG_ID = "logId";
constexpr const char* PAR_NAME_SYSLOG_CONFIG = "syslogConfig";

}  // namespace SYSTEM_LOG

/// The agent of "urn:schemas-varno-com:service:SystemLog:1" (plug-in
/// "SystemLogAgent.so", entry "NewSystemLog"). Class table: the 49
/// operations of ServiceAgent, then QuerySync, QueryAsync, LogSync,
/// LogAsync, GetExceptionSync, GetExceptionAsync, GetPageSync,
/// GetConfigurationSync, SetConfigurationSync, ResetConfigurationSync.
///
/// Every action goes to the control point directly with the caller's user
/// id: no "asyncId", the caller's time-out for "Query" and 15 s otherwise;
/// the asynchronous ones name the response receiver, so before Start and
/// after Stop the control point refuses them (-7). "Query", "Log",
/// "GetException" and "GetPage" turn an error code left in the request into
/// -<code> 0x0301116F. Sink callbacks: see ISystemLogAsync.
class SystemLogAgent : public ServiceAgent, public ISystemLogAgent {
 public:
  SystemLogAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  ~SystemLogAgent() override;
  SystemLogAgent(const SystemLogAgent&) = delete;
  SystemLogAgent& operator=(const SystemLogAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ISystemLogAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory (the old one stays when that fails),
  /// then starts the base.
  void Start() override;
  void Stop() override;
  /// -7 0x0301116F for a sink without ISystemLogAsync; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void QuerySync(LogQuery* query, CZtObjListPageReq* pageReq, LogEntryPage* page, int timeout) override;
  void QueryAsync(LogQuery* query, CZtObjListPageReq* pageReq, int timeout) override;
  void LogSync(LogEntry* entry, std::string* logId) override;
  void LogAsync(LogEntry* entry) override;
  void GetExceptionSync(std::string& logId, CZtObjListPageReq* pageReq, ExceptionPage* page) override;
  void GetExceptionAsync(std::string& logId, CZtObjListPageReq* pageReq) override;
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override;
  void GetConfigurationSync(SystemLogConfig* config) override;
  void SetConfigurationSync(SystemLogConfig* config) override;
  void ResetConfigurationSync() override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
