// GuiSystemLogAgAdmin.h: what the administration asks of the system-log GUI agent "GuiSystemLogAg" beyond
// the engine's reads.
#ifndef ZT_GUIENGINE_GUISYSTEMLOGAGADMIN_H
#define ZT_GUIENGINE_GUISYSTEMLOGAGADMIN_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class LogQuery;
class QObject;

/// The administration's part of the system-log agent, got by name from the factory: a system log's
/// settings sent, and its entries queried for a receiver.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsSystemLogAgentAdmin.
class IGuiSystemLogAgAdmin {
 public:
  virtual ~IGuiSystemLogAgAdmin() = default;
  /// Starts the query; the entries reach `pEvPlugin` as events. False when it could not be started.
  virtual bool QuerySystemLog(LogQuery* logQuery, QObject* pEvPlugin) = 0;
  /// False stops the running query's delivery.
  virtual void SetContinueFlag(bool bFlag) = 0;
  /// Before the owner's last release: no reply reaches the receiver any more and a query still
  /// running is abandoned.
  virtual void PrepFinalRelease() = 0;
  /// False when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, unsigned int nPrunePeriod,
                                 unsigned int nPruneRecord, unsigned int nMaxLog, unsigned int nMaxQuery,
                                 unsigned int nLogLevel) = 0;
};

/// The plug-in the factory handed out for "GuiSystemLogAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiSystemLogAgAdmin* AsSystemLogAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiSystemLogAgAdmin*>(plugin);
}

#endif
