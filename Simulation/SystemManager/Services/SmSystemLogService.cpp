// SmSystemLogService.cpp: the system manager's system log service and its entry.
#include "SmPeer.h"

#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/HeldRef.h"
#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ServiceFrame.h"
#include "System/SmSystemLog.h"
#include "System/SmUsers.h"
#include "System/SystemLogConfig.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZentorrUUID.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPager.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtXmlPageMap.h"

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmSystemLogService";
constexpr const char* kFunction = "SmSystemLogService::OnActionRequest";
constexpr const char* kType = "SystemLog";
constexpr const char* kVersion = "1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:SystemLog:1";
constexpr const char* kPagesDir = "Private/Pages/SystemLog";
constexpr int kSystemLogConfigId = 920;
constexpr int kLogQueryId = 510;
constexpr int kPageReqId = 660;

[[noreturn]] void Refuse(const std::string& action, unsigned line) {
  RkThrow<0x13008538>(-3, "System/MsgSystemManager", line, kSource, action.c_str());
}

std::vector<std::string> Items(LogQuery& query, int count, std::string (LogQuery::*get)(unsigned int)) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back((query.*get)(static_cast<unsigned>(i)));
  return items;
}

SmLogFilter FilterOf(LogQuery& query) {
  SmLogFilter filter;
  filter.logId = query.GetLogId();
  filter.start = query.GetStartTime();
  filter.end = query.GetEndTime();
  filter.users = Items(query, query.NumberOfUsers(), &LogQuery::GetUser);
  filter.devices = Items(query, query.NumberOfDevices(), &LogQuery::GetDevice);
  filter.deviceTypes = Items(query, query.NumberOfDeviceTypes(), &LogQuery::GetDeviceType);
  filter.serviceTypes = Items(query, query.NumberOfServiceTypes(), &LogQuery::GetServiceType);
  return filter;
}

}  // namespace

/// "urn:schemas-varno-com:service:SystemLog:1" over the core's SmSystemLog.
/// Log and the reads take verified callers only; the settings are written
/// by a login holding the action's token, or the system. Pages of a query
/// belong to the requester (the verified user id, else the peer).
class SmSystemLogService : public ZentorrService {
 public:
  explicit SmSystemLogService(ZentorrDevice* owner)
      : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion), m_pages(new CZtXmlPageMap()) {
    ::mkdir("Private/Pages", 0700);
    ::mkdir(kPagesDir, 0700);
    m_pages->Init(kPagesDir, "/pages/SystemLog", 0, nullptr);
  }
  ~SmSystemLogService() override { m_pages->Release(-1); }
  SmSystemLogService(const SmSystemLogService&) = delete;
  SmSystemLogService& operator=(const SmSystemLogService&) = delete;

  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override {
    svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
    return 1;
  }

 private:
  /// Answers "page": a new query's records, or (none given) the page the request names.
  void AnswerPage(UpnpActionRequest& request, const std::string& requester,
                  const std::vector<SmLogRecord>* records, bool exceptions);

  CZtXmlPageMap* m_pages;
};

void SmSystemLogService::AnswerPage(UpnpActionRequest& request, const std::string& requester,
                                    const std::vector<SmLogRecord>* records, bool exceptions) {
  // The page request answers no XML view through its object base: it is
  // read through its class.
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(kPageReqId, &made, 1);
  svcframe::Ref<CZtObjListPageReq> pageReq(static_cast<CZtObjListPageReq*>(made));
  // An absent or empty "pageReq" asks for the defaults.
  request.GetRequestArgument("pageReq", static_cast<IXMLSerializable*>(pageReq.Get()));
  m_pages->TimeoutScan();
  svcframe::Respond(request, *this);
  XMLDocument doc;
  request.GetResponseDocument(doc);
  XMLElement page;
  request.CreateArgument(doc, "page", page);
  CZtObjListPager pager;
  pager.Init(doc, "page", m_pages, static_cast<IZentorr*>(pageReq.Get()), 0, requester);
  if (records != nullptr) {
    for (const SmLogRecord& record : *records) {
      auto* entry = new LogEntry();
      if (record.ToEntry(*entry)) {
        if (!exceptions) {
          pager.Add(entry);
        } else {
          CZtExceptionDeprecated exception;
          if (entry->GetException(&exception) != 0) pager.Add(&exception);
        }
      }
      entry->Release(-1);
    }
  }
  pager.GetXml(page);
}

int SmSystemLogService::OnActionRequest(UpnpActionRequest& request) {
  // Read before anything this thread sends replaces the record.
  const bool verified = ZentorrSecurity::GetVerifiedSender().verified != 0;
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* log = static_cast<SmSystemLog*>(
      svcframe::QueryManager(scope.Get(), SmSystemLog::Guid(), "SmSystemLog", kSource, __LINE__));
  auto* users = static_cast<SmUsers*>(
      svcframe::QueryManager(scope.Get(), SmUsers::Guid(), "SmUsers", kSource, __LINE__));
  const std::string action = request.GetActionName();
  const std::string caller = request.GetUserID();
  const std::string requester = caller.empty() ? SmPeerOf(request) : caller;
  if (action == "Log") {
    if (!verified) Refuse(action, __LINE__);
    auto* entry = new LogEntry();
    std::string logId;
    try {
      if (request.GetRequestArgument("logEntry", entry) == 0)
        svcframe::ThrowBadObject("logEntry", kFunction, __LINE__, kSource);
      request.GetRequestArgument("logId", logId);
      if (logId.empty() && ZentorrUUID::CreateUUID(logId) != 1) logId.clear();
      if (entry->GetTime().empty())
        entry->SetTime(ZtFormatDateTime::TimeToUTCString(static_cast<long>(std::time(nullptr))).c_str());
      SmLogRecord record;
      if (!SmLogRecord::FromEntry(*entry, logId, record))
        svcframe::ThrowBadObject("logEntry", kFunction, __LINE__, kSource);
      log->Write(record);
    } catch (...) {
      entry->Release(-1);
      throw;
    }
    entry->Release(-1);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("logId", logId.c_str());
  } else if (action == "Query") {
    if (!verified) Refuse(action, __LINE__);
    svcframe::ValueObject query(kLogQueryId);
    query.Read(request, "logQuery", kFunction, __LINE__, kSource);
    const std::vector<SmLogRecord> records = log->Query(FilterOf(*query.As<LogQuery>()));
    AnswerPage(request, requester, &records, false);
  } else if (action == "GetPage") {
    if (!verified) Refuse(action, __LINE__);
    AnswerPage(request, requester, nullptr, false);
  } else if (action == "GetException") {
    if (!verified) Refuse(action, __LINE__);
    const std::string logId = svcframe::RequiredText(request, "logId", kFunction, __LINE__, kSource);
    std::vector<SmLogRecord> records;
    if (!logId.empty()) {
      SmLogFilter filter;
      filter.logId = logId;
      records = log->Query(filter);
    }
    AnswerPage(request, requester, &records, true);
  } else if (action == "GetConfiguration") {
    if (!verified) Refuse(action, __LINE__);
    const SmLogSettings settings = log->Settings();
    svcframe::ValueObject config(kSystemLogConfigId);
    auto* values = config.As<SystemLogConfig>();
    values->SetPrunePeriod(settings.prunePeriod);
    values->SetPruneRecord(settings.pruneRecord);
    values->SetMaxLog(settings.maxLog);
    values->SetMaxQuery(settings.maxQuery);
    values->SetMaxQue(settings.maxQue);
    values->SetLogLevel(settings.logLevel);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("syslogConfig", config.Xml());
  } else if (action == "SetConfiguration" || action == "ResetConfiguration") {
    svcframe::ValueObject config(kSystemLogConfigId);
    if (action == "SetConfiguration") config.Read(request, "syslogConfig", kFunction, __LINE__, kSource);
    if (!verified || !users->MayWrite(caller, SmUsers::WriteToken(kServiceType, action)))
      Refuse(action, __LINE__);
    if (action == "SetConfiguration") {
      auto* values = config.As<SystemLogConfig>();
      SmLogSettings settings;
      settings.prunePeriod = values->GetPrunePeriod();
      settings.pruneRecord = values->GetPruneRecord();
      settings.maxLog = values->GetMaxLog();
      settings.maxQuery = values->GetMaxQuery();
      settings.maxQue = values->GetMaxQue();
      settings.logLevel = values->GetLogLevel();
      log->SetSettings(settings);
    } else {
      log->ResetSettings();
    }
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewSystemLog(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmSystemLogService>(owner, urn, out, "SystemLog", "1");
}
