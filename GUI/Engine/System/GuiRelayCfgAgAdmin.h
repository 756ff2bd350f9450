// GuiRelayCfgAgAdmin.h: what the administration asks of the relay configuration GUI agent "GuiRelayCfgAg"
// beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUIRELAYCFGAGADMIN_H
#define ZT_GUIENGINE_GUIRELAYCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QList>

class COnlineDeviceObj;
class QTreeWidget;

/// The administration's part of the relay configuration agent, got by name from the factory: the settings of
/// a relay or of a relay array's relays sent or set back to their defaults, and a device's alarm-relay
/// associations shown and saved, each synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsRelayCfgAgentAdmin.
class IGuiRelayCfgAgAdmin {
 public:
  virtual ~IGuiRelayCfgAgAdmin() = default;
  /// Fills the two lists with the device's alarm inputs and relays, ticked as associated.
  virtual bool InitAlarmRelayListViews(COnlineDeviceObj* pDevice, bool bSelectable, QTreeWidget* pAlarmLV,
                                       QTreeWidget* pRelayLV) = 0;
  /// Writes the associations ticked in the two lists to the device.
  virtual bool SaveAlarmRelayListViews(COnlineDeviceObj* pDevice, QTreeWidget* pAlarmLV,
                                       QTreeWidget* pRelayLV) = 0;
  /// False when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nPeriod, RK_UINT32 nCycles,
                                 RK_UINT32 nPulses, RK_UINT32 nMode) = 0;
  /// Sets the relay back to its defaults and reads them into the outputs.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles,
                               RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput) = 0;
  /// Every relay of the array, the lists indexed by relay from 0.
  virtual bool SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int> nPeriod,
                                      QList<unsigned int> nCycles, QList<unsigned int> nPulses,
                                      QList<unsigned int> nMode) = 0;
  /// The array's relay `nIndex` alone.
  virtual bool SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_UINT32 nPeriod,
                                      RK_UINT32 nCycles, RK_UINT32 nPulses, RK_UINT32 nMode) = 0;
};

/// The plug-in the factory handed out for "GuiRelayCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiRelayCfgAgAdmin* AsRelayCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiRelayCfgAgAdmin*>(plugin);
}

#endif
