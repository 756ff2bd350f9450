// DiagnosticReportingAsync.h: the diagnostic reporting service's default reply sink, whose handlers do
// nothing.
#ifndef ZT_GUIAGENTS_DIAGNOSTICREPORTINGASYNC_H
#define ZT_GUIAGENTS_DIAGNOSTICREPORTINGASYNC_H

#include "ControlAsync.h"
#include "System/IDiagnosticReportingAsync.h"

/// An uncounted sink of the diagnostic reporting agent's replies that drops them all. Answers the
/// queries for IDiagnosticReportingAsync and IControlAsync with those parts and the root interface
/// with itself; -9 for a null out-pointer, -7 for the empty GUID, -2 for anything else.
class DiagnosticReportingAsync : public ControlAsync, public IDiagnosticReportingAsync {
 public:
  using ControlAsync::QueryInterface;
  ~DiagnosticReportingAsync() override = default;

  void OnGetDiagnosticStateAsync(DiagnosticState* /*state*/) override {}
  void OnClearDiagnosticStateAsync() override {}
  void OnGetRkDiagnosticsAsync(StringList* /*list*/) override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IDiagnosticReportingAsync::Guid())) {
      *out = static_cast<IDiagnosticReportingAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }
};

#endif
