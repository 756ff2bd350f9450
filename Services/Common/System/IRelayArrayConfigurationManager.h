// IRelayArrayConfigurationManager.h: what the relay-array configuration service asks of the relay bank's
// manager.
#ifndef ZT_SERVICES_IRELAYARRAYCONFIGURATIONMANAGER_H
#define ZT_SERVICES_IRELAYARRAYCONFIGURATIONMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

class RelayConfig;
class RelayStates;
class ZentorrService;

/// A bank of relay outputs addressed by a signed number, which arrives by
/// pointer. The order of the operations is an interface between
/// deliverables (it is not the order in which the service compares its
/// action names); the objects are the service's.
class IRelayArrayConfigurationManager {
 public:
  enum : int { kInterfaceId = 1050 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IRelayArrayConfigurationManager() {}
  virtual int GetArraySize(ZentorrService* service, RK_UINT32& size) = 0;
  virtual int GetRelayStates(ZentorrService* service, RelayStates* states) = 0;
  virtual int TriggerRelay(ZentorrService* service, int* relayId, int* mode, RelayStates* states) = 0;
  virtual int SetConfiguration(ZentorrService* service, int* relayId, RelayConfig* config) = 0;
  virtual int GetConfiguration(ZentorrService* service, int* relayId, RelayConfig* config) = 0;
  virtual int ResetConfiguration(ZentorrService* service, int* relayId) = 0;
};

#endif
