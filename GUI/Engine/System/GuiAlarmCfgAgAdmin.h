// GuiAlarmCfgAgAdmin.h: what the administration asks of the alarm configuration GUI agent "GuiAlarmCfgAg"
// beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUIALARMCFGAGADMIN_H
#define ZT_GUIENGINE_GUIALARMCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QList>

class COnlineDeviceObj;

/// The administration's part of the alarm configuration agent, got by name from the factory: the
/// configuration of an alarm input, or of an alarm array's inputs, sent synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsAlarmCfgAgentAdmin.
class IGuiAlarmCfgAgAdmin {
 public:
  virtual ~IGuiAlarmCfgAgAdmin() = default;
  /// False when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, RK_INT32 bPolarity, RK_BOOL bEnabled,
                                 RK_INT32 bSupervised, RK_UINT32 nDwellTime) = 0;
  /// Every input of the array, the lists indexed by input from 0.
  virtual bool SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<int> bPolarity, QList<int> bEnabled,
                                      QList<int> bSupervised, QList<unsigned int> nDwellTime) = 0;
  /// The array's input `nIndex` alone.
  virtual bool SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_INT32 bPolarity,
                                      RK_BOOL bEnabled, RK_INT32 bSupervised, RK_UINT32 nDwellTime) = 0;
};

/// The plug-in the factory handed out for "GuiAlarmCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiAlarmCfgAgAdmin* AsAlarmCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiAlarmCfgAgAdmin*>(plugin);
}

#endif
