// GuiEncoderCfgAgAdmin.h: what the administration asks of the encoder configuration GUI agent
// "GuiEncoderCfgAg" beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUIENCODERCFGAGADMIN_H
#define ZT_GUIENGINE_GUIENCODERCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The administration's part of the encoder configuration agent, got by name from the factory: an encoder's
/// relay follow and serial settings sent and the encoder told to identify itself, each synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsEncoderCfgAgentAdmin.
class IGuiEncoderCfgAgAdmin {
 public:
  virtual ~IGuiEncoderCfgAgAdmin() = default;
  /// The relay follow of the three alarm inputs and the serial settings; false when the device or
  /// its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAlarm1Mode, RK_BOOL bAlarm2Mode,
                                 RK_BOOL bAlarm3Mode, int nBps, int nDataBits, int nParity,
                                 int nStopBits) = 0;
  /// The serial settings alone.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, int nBps, int nDataBits, int nParity,
                                 int nStopBits) = 0;
  virtual bool Identify(COnlineDeviceObj* pDevice) = 0;
};

/// The plug-in the factory handed out for "GuiEncoderCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiEncoderCfgAgAdmin* AsEncoderCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiEncoderCfgAgAdmin*>(plugin);
}

#endif
