// GuiSystemLogAg.h: what the engine asks of the system-log GUI agent "GuiSystemLogAg".
#ifndef ZT_GUIENGINE_GUISYSTEMLOGAG_H
#define ZT_GUIENGINE_GUISYSTEMLOGAG_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SYSTEMLOG_AGENT = "GuiSystemLogAg";

/// The engine's part of the system-log agent, got by name from the factory: the settings of a
/// device's system-log service, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsSystemLogAgent.
class IGuiSystemLogAg {
 public:
  virtual ~IGuiSystemLogAg() = default;
  /// Reads the settings of `pDevice`'s system-log service into the outputs; false, the outputs
  /// untouched, when the device or its service cannot be had or the read fails.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                                unsigned int& nPruneRecord, unsigned int& nMaxLog, unsigned int& nMaxQuery,
                                unsigned int& nLogLevel) = 0;
};

/// The plug-in the factory handed out for "GuiSystemLogAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiSystemLogAg* AsSystemLogAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiSystemLogAg*>(plugin); }

#endif
