// GuiDiagnosticReportingAg.h: what the console's information page asks of the diagnostic reporting
// GUI agent "GuiDiagnosticReportingAg".
#ifndef ZT_GUIENGINE_GUIDIAGNOSTICREPORTINGAG_H
#define ZT_GUIENGINE_GUIDIAGNOSTICREPORTINGAG_H

#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"

class COnlineDeviceObj;
class CRkDiagnostic;
class CRkDiagStatesQuery;

/// The reading part of the diagnostic reporting agent, got by name from the factory: a device's
/// diagnostics for a query, as CGuiDiagnosticReportingAg reads them: synchronous, a failure logged
/// and not passed on.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with
/// AsDiagnosticReportingAgent.
class IGuiDiagnosticReportingAg {
 public:
  virtual ~IGuiDiagnosticReportingAg() = default;
  /// Appends the device's diagnostics that `diagQuery` selects, one reference each for the list's
  /// owner.
  virtual void GetRkDiagnostics(COnlineDeviceObj* pDevice, CRkDiagStatesQuery* diagQuery,
                                ZtPtrList<CRkDiagnostic>* rkDiagnosticList) = 0;
};

/// The plug-in the factory handed out for "GuiDiagnosticReportingAg" as the agent; null for null
/// or for a plug-in under that name that is not the agent, which callers take as missing.
inline IGuiDiagnosticReportingAg* AsDiagnosticReportingAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiDiagnosticReportingAg*>(plugin);
}

#endif
