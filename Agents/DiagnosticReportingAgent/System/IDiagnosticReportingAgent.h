// IDiagnosticReportingAgent.h: what callers ask of a device's DiagnosticReporting service agent.
#ifndef ZT_AGENTS_IDIAGNOSTICREPORTINGAGENT_H
#define ZT_AGENTS_IDIAGNOSTICREPORTINGAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class CRkDiagStatesQuery;
class DiagnosticState;
class IZentorr;
class StringList;

/// The agent of "urn:schemas-varno-com:service:DiagnosticReporting:1"
/// (integer interface id 3070). Each call waits up to 15 s (Sync) or returns
/// once the request is sent (Async, replies to the sink set with
/// SetControlAsync). Failures are CRkException.
class IDiagnosticReportingAgent {
 public:
  enum : int { kInterfaceId = 3070 };
  virtual ~IDiagnosticReportingAgent() {}
  /// "GetDiagnosticState": the report `diagnosticId` into `state` (null: not read).
  virtual void GetDiagnosticStateSync(std::string diagnosticId, DiagnosticState* state) = 0;
  virtual void GetDiagnosticStateAsync(std::string diagnosticId) = 0;
  /// "ClearDiagnosticState" of the report with the numeric id.
  virtual void ClearDiagnosticStateSync(int diagnosticId) = 0;
  virtual void ClearDiagnosticStateAsync(int diagnosticId) = 0;
  /// "GetRkDiagnostics": the states `query` selects, one XML text each,
  /// appended to `list` from its items tagged as the list's item tag
  /// ("rkDiag" is what the service writes).
  virtual void GetRkDiagnosticsSync(CRkDiagStatesQuery* query, StringList* list) = 0;
  virtual void GetRkDiagnosticsAsync(CRkDiagStatesQuery* query) = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;

  /// D4118474-086E-4185-964F-A81AEAC67C77
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
