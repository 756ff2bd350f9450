// DiagnosticReporting.h: the device's diagnostic states on the network and from the hardware manager.
#ifndef ZT_SERVICES_DIAGNOSTICREPORTING_H
#define ZT_SERVICES_DIAGNOSTICREPORTING_H

#include "System/IHpDiagStateReporter.h"
#include "System/IRkDiagReporter.h"
#include "System/ZentorrService.h"
#include "System/ZtAutoRef.h"

class CRkDiagStateCom;
class CRkDiagStates;
class CRkDiagStatesQuery;
class CRkHALManager;
class StringList;

namespace DIAGNOSTIC_REPORTING {
constexpr const char* SERVICE_NAME = "DiagnosticReporting";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_GET_DIAG_STATE = "GetDiagnosticState";
constexpr const char* ACT_CLEAR_DIAG_STATE = "ClearDiagnosticState";
constexpr const char* ACT_GET_RK_DIAGS = "GetRkDiagnostics";
constexpr const char* PAR_DIAG_ID = "diagnosticId";
constexpr const char* PAR_RK_DIAG_QUERY = "rkDiagQuery";
constexpr const char* PAR_RK_DIAGS = "rkDiagnostics";
constexpr const char* XML_TAG_RK_DIAG = "rkDiag";
}  // namespace DIAGNOSTIC_REPORTING

/// The reporter of the device's diagnostic state store (changes it decides
/// to report go out as events of this service), the hardware manager's
/// reporter (hardware states go into the store) and the reader of the
/// current states. No lock of its own: the store guards its states.
class DiagnosticReporting : public ZentorrService, public IRkDiagReporter, public IHpDiagStateReporter {
 public:
  explicit DiagnosticReporting(ZentorrDevice* owner);
  ~DiagnosticReporting() override;
  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
  int DrSendReport(CRkDiagnostic* state) override;
  void HpReportDiag(CRkDiagnostic* state, const char* context) override;

  void QueryDiags(CRkDiagStatesQuery* query, StringList* out);
  void HpReportDiagAux(CRkDiagnostic* state, CRkDiagStateCom& record, const char* context);

  /// D6481CE4-1657-4cfd-967B-46B625E0F8E1, the store's reporter part.
  static CRkGuid ReporterGuid() { return CRkGuid(0xD6481CE4u, 0x1657, 0x4CFD, 0x967B46B625E0F8E1ull); }

 private:
  CZtAutoRef<CRkHALManager> m_hal;
  CZtAutoRef<CRkDiagStates> m_store;
};

#endif
