// IRelayControlAsync.h: the result sink of the relay control agent's asynchronous actions.
#ifndef ZT_AGENTS_IRELAYCONTROLASYNC_H
#define ZT_AGENTS_IRELAYCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class RelayConfig;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Callbacks run on the UPnP SDK's threads while
/// the agent holds its response forwarder's lock and its own.
class IRelayControlAsync {
 public:
  enum : int { kInterfaceId = 510 };
  virtual ~IRelayControlAsync() {}
  /// The reply's "relayState" read as decimal (0 without one).
  virtual void OnGetRelayStateAsync(int state) = 0;
  /// The reply's "mode" read as decimal; a device that answers without one
  /// gets the mode the request sent.
  virtual void OnTriggerRelayAsync(int mode) = 0;
  /// `config` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own.
  virtual void OnGetConfigurationAsync(RelayConfig* config) = 0;
  virtual void OnSetConfigurationAsync() = 0;
  virtual void OnResetConfigurationAsync() = 0;

  /// 880A6EF2-7B44-47bd-8E2E-932B97C2DF6B
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
