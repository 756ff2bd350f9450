// IRelayControlAgent.h: the interface of the relay control agent.
#ifndef ZT_AGENTS_IRELAYCONTROLAGENT_H
#define ZT_AGENTS_IRELAYCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class RelayConfig;

/// The relay control agent as QueryInterface hands it out (interface id
/// 3220): SetControlAsync, then the class's ten operations in the class's
/// order.
class IRelayControlAgent {
 public:
  enum : int { kInterfaceId = 3220 };
  virtual ~IRelayControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetRelayStateSync(int* state) = 0;
  virtual void GetRelayStateAsync() = 0;
  virtual void TriggerRelaySync(int mode) = 0;
  virtual void TriggerRelayAsync(int mode) = 0;
  virtual void GetConfigurationSync(RelayConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(RelayConfig* config) = 0;
  virtual void SetConfigurationAsync(RelayConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;

  /// 71B27052-0A5E-4361-8306-2005CC699A6A
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
