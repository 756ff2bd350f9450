// GuiDecoderCfgAg.h: what the engine asks of the decoder configuration GUI agent "GuiDecoderCfgAg".
#ifndef ZT_GUIENGINE_GUIDECODERCFGAG_H
#define ZT_GUIENGINE_GUIDECODERCFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_DECODERCFG_AGENT = "GuiDecoderCfgAg";

/// The engine's part of the decoder configuration agent, got by name from the factory: a video
/// decoder's language, relay follow and serial settings, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsDecoderCfgAgent.
class IGuiDecoderCfgAg {
 public:
  virtual ~IGuiDecoderCfgAg() = default;
  /// Reads the decoder's language, the relay follow of its three alarm inputs and its serial
  /// settings; false when the device or its service cannot be had or the read fails.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                                RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits,
                                int& nParity, int& nStopBits) = 0;
};

/// The plug-in the factory handed out for "GuiDecoderCfgAg" as the engine's part of the agent;
/// null for null or for a plug-in that is not one.
inline IGuiDecoderCfgAg* AsDecoderCfgAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiDecoderCfgAg*>(plugin);
}

#endif
