// GuiNVRCfgAg.h: what the engine asks of the recorder configuration GUI agent "GuiNVRCfgAg".
#ifndef ZT_GUIENGINE_GUINVRCFGAG_H
#define ZT_GUIENGINE_GUINVRCFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_NVRCFG_AGENT = "GuiNVRCfgAg";

/// The engine's part of the recorder configuration agent, got by name from the factory: a
/// recorder's storage configuration, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsNVRCfgAgent.
class IGuiNVRCfgAg {
 public:
  virtual ~IGuiNVRCfgAg() = default;
  /// Reads the recorder's storage time (hours), pruning, pruning delay and both storage days;
  /// false when the device or its service cannot be had or the read fails (`nEstMinStorage` 0).
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage, bool& bPruneEnabled,
                                RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo, RK_UINT32& nDelLockedVideo) = 0;
};

/// The plug-in the factory handed out for "GuiNVRCfgAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiNVRCfgAg* AsNVRCfgAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiNVRCfgAg*>(plugin); }

#endif
