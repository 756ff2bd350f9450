// IVarnoConfigurationAsync.h: the result sink of the Varno configuration agent's asynchronous actions.
#ifndef ZT_AGENTS_IVARNOCONFIGURATIONASYNC_H
#define ZT_AGENTS_IVARNOCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class VarnoConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads under
/// the agent's lock; texts and value objects handed in are valid only
/// during the callback (a sink that keeps the configuration takes a
/// reference of its own).
class IVarnoConfigurationAsync {
 public:
  enum : int { kInterfaceId = 780 };
  virtual ~IVarnoConfigurationAsync() {}
  virtual void OnGetLocationAsync(const char* location) = 0;
  virtual void OnSetDescriptionAsync() = 0;
  virtual void OnGetConfigurationAsync(VarnoConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;
  virtual void OnRestartAsync() = 0;
  virtual void OnGetModelNameAsync(const char* modelName) = 0;
  virtual void OnGetModelNumberAsync(const char* modelNumber) = 0;
  virtual void OnResetSyncedAsync() = 0;

  /// 62191AFD-03AC-4d03-9C81-47DCC768924B
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
