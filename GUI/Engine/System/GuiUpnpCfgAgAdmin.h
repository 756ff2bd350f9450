// GuiUpnpCfgAgAdmin.h: what the administration asks of the UPnP configuration GUI agent
// "GuiUpnpCfgAg".
#ifndef ZT_GUIENGINE_GUIUPNPCFGAGADMIN_H
#define ZT_GUIENGINE_GUIUPNPCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

/// The administration's part of the UPnP configuration agent, got by name from the factory: the console's
/// UPnP start and renewal intervals and its time server, read and written synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsUpnpCfgAgentAdmin.
class IGuiUpnpCfgAgAdmin {
 public:
  virtual ~IGuiUpnpCfgAgAdmin() = default;
  virtual bool SetConfig(RK_UINT32 nUpnpStartInterval, RK_UINT32 nUpnpRenewInterval, QString strNTP_IP) = 0;
  virtual bool GetConfig(RK_UINT32& nUpnpStartInterval, RK_UINT32& nUpnpRenewInterval,
                         QString& strNTP_IP) = 0;
};

/// The plug-in the factory handed out for "GuiUpnpCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiUpnpCfgAgAdmin* AsUpnpCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiUpnpCfgAgAdmin*>(plugin);
}

#endif
