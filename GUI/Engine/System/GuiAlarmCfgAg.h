// GuiAlarmCfgAg.h: what the engine asks of the alarm configuration GUI agent "GuiAlarmCfgAg".
#ifndef ZT_GUIENGINE_GUIALARMCFGAG_H
#define ZT_GUIENGINE_GUIALARMCFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QList>

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_ALARMCFG_AGENT = "GuiAlarmCfgAg";

/// The engine's part of the alarm configuration agent, got by name from the factory: the
/// configuration of one alarm input, or of every input of an alarm array, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsAlarmCfgAgent.
class IGuiAlarmCfgAg {
 public:
  virtual ~IGuiAlarmCfgAg() = default;
  /// Reads the configuration of `pDevice`'s alarm input, its physical input as the device reports
  /// it; false for a null device, a device or service that cannot be had, or a failed read.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                                RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput) = 0;
  /// Appends every input's configuration of the alarm array `pDevice` to the lists (indexed by input
  /// from 0), physical inputs plus one; false, the lists as they were, for an array of size 0, and
  /// false for a device or service that cannot be had or a failed read, keeping what was appended.
  /// The message on a failure only with `bWarnUser`.
  virtual bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<int>& bPolarity, QList<int>& bEnabled,
                                     QList<int>& bSupervised, QList<unsigned int>& nDwellTime,
                                     QList<int>& nInput, bool bWarnUser) = 0;
};

/// The plug-in the factory handed out for "GuiAlarmCfgAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiAlarmCfgAg* AsAlarmCfgAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiAlarmCfgAg*>(plugin); }

#endif
