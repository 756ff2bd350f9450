// SystemLogAgent.cpp: the system log agent's actions, sink check and reply dispatch.
#include "System/SystemLogAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSends.h"
#include "System/ISystemLogAsync.h"
#include "System/LogQuery.h"
#include "System/RkThrow.h"
#include "System/SystemLogConfig.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtAutoRef.h"
#include "System/ZtObjListPageReq.h"

#include <string>

using namespace AgentCommon;
using namespace SYSTEM_LOG;

namespace {

constexpr const char* kSrc = "Source/SystemLogAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools: the error code a reply left in the
// request, then a standard and any other foreign exception.
struct Lines {
  unsigned error;
  unsigned std;
  unsigned other;
};
constexpr Lines kQuerySync = {147, 158, 162};
constexpr Lines kQueryAsync = {0, 193, 197};
constexpr Lines kLogSync = {219, 233, 237};
constexpr Lines kLogAsync = {0, 266, 270};
constexpr Lines kGetExceptionSync = {295, 306, 310};
constexpr Lines kGetExceptionAsync = {0, 339, 343};
constexpr Lines kGetPageSync = {366, 377, 381};
constexpr unsigned kLineSetControlAsync = 439;
constexpr unsigned kLineGetConfiguration = 457;
constexpr unsigned kLineSetConfiguration = 472;
constexpr unsigned kLineResetConfiguration = 486;

/// The error code the control point left in a request after its send.
void ThrowLeftError(UpnpActionRequest& request, unsigned line) {
  const int code = request.GetErrorCode();
  if (code != 0) RkThrow<0x0301116F>(code, "System/MsgSystemGen", line, kSrc);
}

/// A page the reply dispatch made, released after the callback.
template <class Page>
class PageHold {
 public:
  PageHold() : m_page(new Page()) {}
  ~PageHold() { m_page->Release(-1); }
  PageHold(const PageHold&) = delete;
  PageHold& operator=(const PageHold&) = delete;
  Page* operator->() { return m_page; }
  Page* Get() { return m_page; }

 private:
  Page* m_page;
};

}  // namespace

SystemLogAgent::SystemLogAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

SystemLogAgent::~SystemLogAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT SystemLogAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(ISystemLogAgent::Guid())) {
    *out = static_cast<ISystemLogAgent*>(this);
    return 1;
  }
  return ServiceAgent::QueryInterface(iid, out);
}

void SystemLogAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void SystemLogAgent::Stop() { ServiceAgent::Stop(); }

void SystemLogAgent::SetControlAsync(IZentorr* sink) {
  void* view = nullptr;
  if (sink == nullptr || sink->QueryInterface(ISystemLogAsync::Guid(), &view) < 0 || view == nullptr)
    RkThrow<0x0301116F>(ZT_RESULT::kInvalidArgument, "System/MsgSystemGen", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void SystemLogAgent::QuerySync(LogQuery* query, CZtObjListPageReq* pageReq, LogEntryPage* page, int timeout) {
  Rethrow(kSrc, kQuerySync.std, kQuerySync.other, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY);
    request->AddRequestArgument(PAR_NAME_LOG_QUERY, XmlOf(query));
    request->AddRequestArgument(PAR_NAME_PAGE_REQ, XmlOf(pageReq));
    SendDirectSync(*this, *request, timeout);
    ThrowLeftError(*request, kQuerySync.error);
    if (page != nullptr) request->GetResponseArgument(PAR_NAME_PAGE, XmlOf(page));
  });
}

void SystemLogAgent::QueryAsync(LogQuery* query, CZtObjListPageReq* pageReq, int timeout) {
  Rethrow(kSrc, kQueryAsync.std, kQueryAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY);
    request->AddRequestArgument(PAR_NAME_LOG_QUERY, XmlOf(query));
    request->AddRequestArgument(PAR_NAME_PAGE_REQ, XmlOf(pageReq));
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    SendDirectAsync(*this, *request, target.Raw(), timeout);
  });
}

void SystemLogAgent::LogSync(LogEntry* entry, std::string* logId) {
  Rethrow(kSrc, kLogSync.std, kLogSync.other, [&] {
    if (logId == nullptr) RkThrowInvalidArg("logId", "SystemLogAgent::LogSync", kLogSync.other, kSrc);
    AgentRequest request(*this, ACT_NAME_LOG);
    request->AddRequestArgument(PAR_NAME_LOG_ENTRY, XmlOf(entry));
    request->AddRequestArgument(PAR_NAME_LOG_ID, logId->c_str());
    SendDirectSync(*this, *request, kTimeout);
    ThrowLeftError(*request, kLogSync.error);
    std::string id;
    request->GetResponseArgument(PAR_NAME_LOG_ID, id);
    *logId = id;
  });
}

void SystemLogAgent::LogAsync(LogEntry* entry) {
  Rethrow(kSrc, kLogAsync.std, kLogAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_LOG);
    request->AddRequestArgument(PAR_NAME_LOG_ENTRY, XmlOf(entry));
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    SendDirectAsync(*this, *request, target.Raw(), kTimeout);
  });
}

void SystemLogAgent::GetExceptionSync(std::string& logId, CZtObjListPageReq* pageReq, ExceptionPage* page) {
  Rethrow(kSrc, kGetExceptionSync.std, kGetExceptionSync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_EXCEPTION);
    request->AddRequestArgument(PAR_NAME_LOG_ID, logId.c_str());
    request->AddRequestArgument(PAR_NAME_PAGE_REQ, XmlOf(pageReq));
    SendDirectSync(*this, *request, kTimeout);
    ThrowLeftError(*request, kGetExceptionSync.error);
    if (page != nullptr) request->GetResponseArgument(PAR_NAME_PAGE, XmlOf(page));
  });
}

void SystemLogAgent::GetExceptionAsync(std::string& logId, CZtObjListPageReq* pageReq) {
  Rethrow(kSrc, kGetExceptionAsync.std, kGetExceptionAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_EXCEPTION);
    request->AddRequestArgument(PAR_NAME_LOG_ID, logId.c_str());
    request->AddRequestArgument(PAR_NAME_PAGE_REQ, XmlOf(pageReq));
    CZtAutoRef<IZentorr> target(HoldResponseTarget(), 0);
    SendDirectAsync(*this, *request, target.Raw(), kTimeout);
  });
}

void SystemLogAgent::GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) {
  // Called from OnQueryAsync with the agent lock held: takes no agent lock.
  Rethrow(kSrc, kGetPageSync.std, kGetPageSync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_PAGE);
    request->AddRequestArgument(PAR_NAME_PAGE_REQ, XmlOf(pageReq));
    SendDirectSync(*this, *request, kTimeout);
    ThrowLeftError(*request, kGetPageSync.error);
    if (page != nullptr) request->GetResponseArgument(PAR_NAME_PAGE, page);
  });
}

void SystemLogAgent::GetConfigurationSync(SystemLogConfig* config) {
  Rethrow(kSrc, kLineGetConfiguration, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendDirectSync(*this, *request, kTimeout);
    if (config != nullptr) request->GetResponseArgument(PAR_NAME_SYSLOG_CONFIG, XmlOf(config));
  });
}

void SystemLogAgent::SetConfigurationSync(SystemLogConfig* config) {
  Rethrow(kSrc, kLineSetConfiguration, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_SYSLOG_CONFIG, XmlOf(config));
    SendDirectSync(*this, *request, kTimeout);
  });
}

void SystemLogAgent::ResetConfigurationSync() {
  Rethrow(kSrc, kLineResetConfiguration, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendDirectSync(*this, *request, kTimeout);
  });
}

void SystemLogAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<ISystemLogAsync>(*this, GetAgentLock(), response,
                                 static_cast<int>(ISystemLogAsync::kInterfaceId),
                                 [&](const std::string& action, ISystemLogAsync* sink) {
                                   if (action == ACT_NAME_QUERY) {
                                     PageHold<LogEntryPage> page;
                                     response.GetResponseArgument(PAR_NAME_PAGE, XmlOf(page.Get()));
                                     sink->OnQueryAsync(page.Get());
                                   } else if (action == ACT_NAME_LOG) {
                                     std::string logId;
                                     response.GetResponseArgument(PAR_NAME_LOG_ID, logId);
                                     sink->OnLogAsync(&logId);
                                   } else if (action == ACT_NAME_GET_EXCEPTION) {
                                     PageHold<ExceptionPage> page;
                                     response.GetResponseArgument(PAR_NAME_PAGE, XmlOf(page.Get()));
                                     sink->OnGetExceptionAsync(page.Get());
                                   }
                                 });
}
