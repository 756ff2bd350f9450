// ProbeAgent.h: what the frame's tests read of their two probe agents, "GuiProbeProcessAg" (one
// instance) and "GuiProbeClientAg" (an instance per request).
#ifndef ZT_GUIAGENTBASE_TESTS_PROBEAGENT_H
#define ZT_GUIAGENTBASE_TESTS_PROBEAGENT_H

#include "System/GuiBaseAg.h"

class IProbeAgent : public CGuiBaseAg {
 public:
  /// The class-wide count of a per-request class, -1 for a process-wide one.
  virtual int ClassCount() = 0;
};

/// The probe's count through its table.
inline int ProbeClassCount(IZtPlugin* plugin) { return static_cast<IProbeAgent*>(plugin)->ClassCount(); }

#endif
