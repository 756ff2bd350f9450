// BenchControlPoint.h: what the bench control point plug-in (BenchControlPoint.cpp) asks of its host.
#ifndef ZT_GUIAGENTS_TESTING_BENCHCONTROLPOINT_H
#define ZT_GUIAGENTS_TESTING_BENCHCONTROLPOINT_H

class ZentorrControlPoint;

namespace guiagenttest {

/// Exported by the host: the control point whose device agents the plug-in hands out (no
/// reference), or null.
inline constexpr const char* kBenchControlPoint = "GuiAgentBenchControlPoint";
using BenchControlPointFn = ZentorrControlPoint* (*)();

}  // namespace guiagenttest

#endif
