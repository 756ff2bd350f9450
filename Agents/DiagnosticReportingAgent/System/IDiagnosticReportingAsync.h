// IDiagnosticReportingAsync.h: the result sink of the diagnostic-reporting agent's asynchronous actions.
#ifndef ZT_AGENTS_IDIAGNOSTICREPORTINGASYNC_H
#define ZT_AGENTS_IDIAGNOSTICREPORTINGASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class DiagnosticState;
class StringList;

/// One callback per action (integer interface id 550); failures go to the
/// sink's IControlAsync. The values are the agent's, released after the
/// call (null when the types library made none).
class IDiagnosticReportingAsync {
 public:
  enum : int { kInterfaceId = 550 };
  virtual ~IDiagnosticReportingAsync() {}
  virtual void OnGetDiagnosticStateAsync(DiagnosticState* state) = 0;
  virtual void OnClearDiagnosticStateAsync() = 0;
  virtual void OnGetRkDiagnosticsAsync(StringList* list) = 0;

  /// 8FB1BDE9-5A64-430d-B1C3-E5D47B990B8A
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
