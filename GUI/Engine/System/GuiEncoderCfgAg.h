// GuiEncoderCfgAg.h: what the engine asks of the encoder configuration GUI agent "GuiEncoderCfgAg".
#ifndef ZT_GUIENGINE_GUIENCODERCFGAG_H
#define ZT_GUIENGINE_GUIENCODERCFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_ENCODERCFG_AGENT = "GuiEncoderCfgAg";

/// The engine's part of the encoder configuration agent, got by name from the factory: an
/// encoder's relay follow and serial settings, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsEncoderCfgAgent.
class IGuiEncoderCfgAg {
 public:
  virtual ~IGuiEncoderCfgAg() = default;
  /// Reads the relay follow of the three alarm inputs, whether it can be configured, and the
  /// serial settings; false when the device or its service cannot be had or the read fails.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                                RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps,
                                int& nDataBits, int& nParity, int& nStopBits) = 0;
};

/// The plug-in the factory handed out for "GuiEncoderCfgAg" as the engine's part of the agent;
/// null for null or for a plug-in that is not one.
inline IGuiEncoderCfgAg* AsEncoderCfgAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiEncoderCfgAg*>(plugin);
}

#endif
