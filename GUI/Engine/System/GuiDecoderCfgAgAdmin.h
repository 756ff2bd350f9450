// GuiDecoderCfgAgAdmin.h: what the administration asks of the decoder configuration GUI agent
// "GuiDecoderCfgAg" beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUIDECODERCFGAGADMIN_H
#define ZT_GUIENGINE_GUIDECODERCFGAGADMIN_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;

/// The administration's part of the decoder configuration agent, got by name from the factory: a decoder's
/// settings and a wireless receiver's file sent, and the decoder told to identify itself, each synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsDecoderCfgAgentAdmin.
class IGuiDecoderCfgAgAdmin {
 public:
  virtual ~IGuiDecoderCfgAgAdmin() = default;
  /// False when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, QString strLanguage, RK_BOOL bAlarm1Mode,
                                 RK_BOOL bAlarm2Mode, RK_BOOL bAlarm3Mode, int nBps, int nDataBits,
                                 int nParity, int nStopBits, QString strNetwork) = 0;
  virtual bool Identify(COnlineDeviceObj* pDevice) = 0;
  virtual bool SendTXRConfiguration(COnlineDeviceObj* pDevice, QString strFile) = 0;
};

/// The plug-in the factory handed out for "GuiDecoderCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiDecoderCfgAgAdmin* AsDecoderCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiDecoderCfgAgAdmin*>(plugin);
}

#endif
