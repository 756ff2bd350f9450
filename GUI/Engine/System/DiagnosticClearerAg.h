// DiagnosticClearerAg.h: what the alarm tab asks of the diagnostic reporting GUI agent
// "GuiDiagnosticReportingAg" when an operator clears a diagnostic alarm.
#ifndef ZT_GUIENGINE_DIAGNOSTICCLEARERAG_H
#define ZT_GUIENGINE_DIAGNOSTICCLEARERAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The clearing part of the diagnostic reporting agent, got by name from the factory. It has no
/// out-of-line function and no base, so every caller has its type information and the sanitizers'
/// type check follows the call without the agent's own class, which stays in its plug-in. The agent
/// derives from it beside its plug-in base; reach it with AsDiagnosticClearer.
class IDiagnosticClearerAg {
 public:
  virtual ~IDiagnosticClearerAg() = default;
  /// Clears the state of the device's diagnostic `diagId`; a failure is logged and not passed on.
  /// Blocks until the device answers.
  virtual void ClearDiagnosticState(COnlineDeviceObj* pDevice, RK_INT32 diagId) = 0;
};

/// The plug-in the factory handed out for the diagnostic reporting agent's name as its clearing
/// part; null for null or for a plug-in that is not one, which callers take as no agent.
inline IDiagnosticClearerAg* AsDiagnosticClearer(IZtPlugin* plugin) {
  return dynamic_cast<IDiagnosticClearerAg*>(plugin);
}

#endif
