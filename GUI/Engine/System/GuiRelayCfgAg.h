// GuiRelayCfgAg.h: what the engine asks of the relay configuration GUI agent "GuiRelayCfgAg".
#ifndef ZT_GUIENGINE_GUIRELAYCFGAG_H
#define ZT_GUIENGINE_GUIRELAYCFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QList>

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_RELAYCFG_AGENT = "GuiRelayCfgAg";

/// The engine's part of the relay configuration agent, got by name from the factory: the settings
/// of one relay and of every relay of a relay array, read synchronously, and the relay runner's
/// triggers.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsRelayCfgAgent.
class IGuiRelayCfgAg {
 public:
  virtual ~IGuiRelayCfgAg() = default;
  /// The relay's settings; `nOutput` is its physical output as the device numbers it. False when
  /// the device or its service cannot be had or the read fails.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles,
                                RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput) = 0;
  /// Appends every relay's settings to the lists (indexed by relay from 0), physical outputs plus
  /// one; false for an empty array, a device or service that cannot be had, or a failed read.
  virtual bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                                     QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                                     QList<unsigned int>& nMode, QList<int>& nOutput) = 0;
  /// Triggers the device's relay with mode 4; false when the device or its service cannot be had
  /// or the device refuses.
  virtual bool TriggerRelay(COnlineDeviceObj* pDevice) = 0;
  /// Triggers relay `nArrayIndex` (from 0) of the relay array `pDevice` with mode 4; false as
  /// TriggerRelay.
  virtual bool TriggerRelayArray(COnlineDeviceObj* pDevice, int nArrayIndex) = 0;
};

/// The plug-in the factory handed out for "GuiRelayCfgAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiRelayCfgAg* AsRelayCfgAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiRelayCfgAg*>(plugin); }

#endif
