// DiagnosticReportingAgent.cpp: the diagnostic-reporting agent's actions, sink check and reply dispatch.
#include "System/DiagnosticReportingAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/DiagnosticState.h"
#include "System/IDiagnosticReportingAsync.h"
#include "System/RkDiagStatesQuery.h"
#include "System/StringList.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace DIAGNOSTIC_REPORTING;

namespace {

constexpr const char* kSrc = "Source/DiagnosticReportingAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools: a standard, then any other foreign
// exception.
struct Lines {
  unsigned std;
  unsigned other;
};
constexpr unsigned kLineSetControlAsync = 355;
constexpr Lines kGetStateSync = {149, 153};
constexpr Lines kGetStateAsync = {179, 183};
constexpr Lines kClearSync = {208, 212};
constexpr Lines kClearAsync = {238, 242};
constexpr Lines kGetRkSync = {265, 269};
constexpr Lines kGetRkAsync = {292, 296};

void Build(UpnpActionRequest& request, const char* name, const std::string& text) {
  request.AddRequestArgument(name, text.c_str());
}

void BuildQuery(UpnpActionRequest& request, CRkDiagStatesQuery* query) {
  request.AddRequestArgument(PAR_NAME_RK_DIAG_QUERY, XmlOf(query));
}

}  // namespace

DiagnosticReportingAgent::DiagnosticReportingAgent(DeviceAgent* owner, const char* domain, const char* type,
                                                   const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

DiagnosticReportingAgent::~DiagnosticReportingAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT DiagnosticReportingAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDiagnosticReportingAgent::Guid(),
                           static_cast<IDiagnosticReportingAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void DiagnosticReportingAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void DiagnosticReportingAgent::Stop() { ServiceAgent::Stop(); }

void DiagnosticReportingAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IDiagnosticReportingAsync::Guid(), "IDiagnosticReportingAsync", "agentPtr",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void DiagnosticReportingAgent::GetDiagnosticStateSync(std::string diagnosticId, DiagnosticState* state) {
  Rethrow(kSrc, kGetStateSync.std, kGetStateSync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_DIAGNOSTIC_STATE);
    Build(*request, PAR_NAME_DIAGNOSTIC_ID, diagnosticId);
    SendBaseSync(*this, *request, kTimeout);
    if (state != nullptr) request->GetResponseArgument(PAR_NAME_DIAGNOSTIC_STATE, XmlOf(state));
  });
}

void DiagnosticReportingAgent::GetDiagnosticStateAsync(std::string diagnosticId) {
  Rethrow(kSrc, kGetStateAsync.std, kGetStateAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_DIAGNOSTIC_STATE);
    Build(*request, PAR_NAME_DIAGNOSTIC_ID, diagnosticId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void DiagnosticReportingAgent::ClearDiagnosticStateSync(int diagnosticId) {
  Rethrow(kSrc, kClearSync.std, kClearSync.other, [&] {
    AgentRequest request(*this, ACT_NAME_CLEAR_DIAGNOSTIC_STATE);
    Build(*request, PAR_NAME_DIAGNOSTIC_ID, DecimalOfSigned(diagnosticId));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void DiagnosticReportingAgent::ClearDiagnosticStateAsync(int diagnosticId) {
  Rethrow(kSrc, kClearAsync.std, kClearAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_CLEAR_DIAGNOSTIC_STATE);
    Build(*request, PAR_NAME_DIAGNOSTIC_ID, DecimalOfSigned(diagnosticId));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void DiagnosticReportingAgent::GetRkDiagnosticsSync(CRkDiagStatesQuery* query, StringList* list) {
  Rethrow(kSrc, kGetRkSync.std, kGetRkSync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RK_DIAGNOSTICS);
    BuildQuery(*request, query);
    SendBaseSync(*this, *request, kTimeout);
    if (list != nullptr) request->GetResponseArgument(PAR_NAME_RK_DIAGNOSTICS, XmlOf(list));
  });
}

void DiagnosticReportingAgent::GetRkDiagnosticsAsync(CRkDiagStatesQuery* query) {
  Rethrow(kSrc, kGetRkAsync.std, kGetRkAsync.other, [&] {
    AgentRequest request(*this, ACT_NAME_GET_RK_DIAGNOSTICS);
    BuildQuery(*request, query);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void DiagnosticReportingAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IDiagnosticReportingAsync>(
      *this, GetAgentLock(), response, static_cast<int>(IDiagnosticReportingAsync::kInterfaceId),
      [&](const std::string& action, IDiagnosticReportingAsync* sink) {
        if (action == ACT_NAME_GET_DIAGNOSTIC_STATE) {
          ReplyValue value(m_factory->NewValue(OBJECT_ID_DIAGNOSTIC_STATE,
                                               "DiagnosticReportingAgent::OnActionResponse",
                                               kGetStateAsync.other, kSrc));
          DiagnosticState* state = ValueAs<DiagnosticState>(value.Get());
          if (state != nullptr) response.GetResponseArgument(PAR_NAME_DIAGNOSTIC_STATE, XmlOf(state));
          sink->OnGetDiagnosticStateAsync(state);
        } else if (action == ACT_NAME_CLEAR_DIAGNOSTIC_STATE) {
          sink->OnClearDiagnosticStateAsync();
        } else if (action == ACT_NAME_GET_RK_DIAGNOSTICS) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_STRING_LIST, "DiagnosticReportingAgent::OnActionResponse", kGetRkAsync.other, kSrc));
          StringList* list = ValueAs<StringList>(value.Get());
          if (list != nullptr) {
            list->SetItemTag(RK_DIAG_ITEM_TAG);
            response.GetResponseArgument(PAR_NAME_RK_DIAGNOSTICS, XmlOf(list));
          }
          sink->OnGetRkDiagnosticsAsync(list);
        }
      });
}
