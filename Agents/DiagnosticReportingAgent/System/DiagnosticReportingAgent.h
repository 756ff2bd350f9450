// DiagnosticReportingAgent.h: the client of a device's DiagnosticReporting service: its diagnostic reports
// and states.
#ifndef ZT_AGENTS_DIAGNOSTICREPORTINGAGENT_H
#define ZT_AGENTS_DIAGNOSTICREPORTINGAGENT_H

#include "System/IDiagnosticReportingAgent.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <string>

namespace AgentCommon {
class OwnFactory;
}

namespace DIAGNOSTIC_REPORTING {

constexpr const char* SERVICE_TYPE = "DiagnosticReporting";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_DIAGNOSTIC_STATE = "GetDiagnosticState";
constexpr const char* ACT_NAME_CLEAR_DIAGNOSTIC_STATE = "ClearDiagnosticState";
constexpr const char* ACT_NAME_GET_RK_DIAGNOSTICS = "GetRkDiagnostics";

constexpr const char* PAR_NAME_DIAGNOSTIC_ID = "diagnosticId";
constexpr const char* PAR_NAME_DIAGNOSTIC_STATE = "diagnosticState";
constexpr const char* PAR_NAME_RK_DIAG_QUERY = "rkDiagQuery";
constexpr const char* PAR_NAME_RK_DIAGNOSTICS = "rkDiagnostics";

/// The item tag of the texts of "rkDiagnostics".
constexpr const char* RK_DIAG_ITEM_TAG = "rkDiag";
constexpr int OBJECT_ID_DIAGNOSTIC_STATE = 410;
constexpr int OBJECT_ID_STRING_LIST = 330;

}  // namespace DIAGNOSTIC_REPORTING

/// The agent of "urn:schemas-varno-com:service:DiagnosticReporting:1"
/// (plug-in "DiagnosticReportingAgent.so", entry "NewDiagnosticReporting").
/// Class table: the 49 operations of ServiceAgent, then the six action
/// methods in the order of IDiagnosticReportingAgent; SetControlAsync keeps
/// its ServiceAgent slot.
///
/// Every call sends through the base with the caller's user id and the
/// time-out 15 s; the asynchronous forms add "asyncId" last and send nothing
/// while the agent is not started. The replies' values come from the
/// value-types factory that Start loads. Sink callbacks: see
/// IDiagnosticReportingAsync.
class DiagnosticReportingAgent : public ServiceAgent, public IDiagnosticReportingAgent {
 public:
  DiagnosticReportingAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  ~DiagnosticReportingAgent() override;
  DiagnosticReportingAgent(const DiagnosticReportingAgent&) = delete;
  DiagnosticReportingAgent& operator=(const DiagnosticReportingAgent&) = delete;

  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void Start() override;
  void Stop() override;
  /// -7 0x23007537 ("IDiagnosticReportingAsync", "agentPtr") for a sink
  /// without IDiagnosticReportingAsync; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetDiagnosticStateSync(std::string diagnosticId, DiagnosticState* state) override;
  void GetDiagnosticStateAsync(std::string diagnosticId) override;
  void ClearDiagnosticStateSync(int diagnosticId) override;
  void ClearDiagnosticStateAsync(int diagnosticId) override;
  void GetRkDiagnosticsSync(CRkDiagStatesQuery* query, StringList* list) override;
  void GetRkDiagnosticsAsync(CRkDiagStatesQuery* query) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
