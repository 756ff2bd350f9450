// GuiNVRCfgAgAdmin.h: what the administration asks of the recorder configuration GUI agent "GuiNVRCfgAg"
// beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUINVRCFGAGADMIN_H
#define ZT_GUIENGINE_GUINVRCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The administration's part of the recorder configuration agent, got by name from the factory: a recorder's
/// storage configuration sent, the recorder told to identify itself and its disk capacity read, each
/// synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsNVRCfgAgentAdmin.
class IGuiNVRCfgAgAdmin {
 public:
  virtual ~IGuiNVRCfgAgAdmin() = default;
  /// False when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nEstMinStorage, bool bPruneEnabled,
                                 RK_UINT32 nPruneDelay, RK_UINT32 nDelVideo, RK_UINT32 nDelLockedVideo) = 0;
  virtual bool Identify(COnlineDeviceObj* pDevice) = 0;
  /// `nTotalStorage` receives the recorder's disk capacity.
  virtual bool GetHDCapacity(COnlineDeviceObj* pDevice, RK_UINT32& nTotalStorage) = 0;
};

/// The plug-in the factory handed out for "GuiNVRCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiNVRCfgAgAdmin* AsNVRCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiNVRCfgAgAdmin*>(plugin);
}

#endif
