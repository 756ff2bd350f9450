// GuiAgentBaseTesting.h: the clock and echo program of the GUI agent base, replaceable in test builds.
#ifndef ZT_GUIAGENTBASE_GUIAGENTBASETESTING_H
#define ZT_GUIAGENTBASE_GUIAGENTBASETESTING_H

#include "GuiAgentBaseExport.h"

#include <QDateTime>

namespace ZtGuiAgentBase {

/// The time the base's timers read.
using ClockFn = QDateTime (*)();

/// Test builds only: `clock` replaces the current time (null restores it).
GUIAGENTBASE_EXPORT void SetClockForTesting(ClockFn clock);
/// Test builds only: `program` is run instead of "ping", with the same arguments (null restores it).
GUIAGENTBASE_EXPORT void SetPingProgramForTesting(const char* program);

}  // namespace ZtGuiAgentBase

#endif
