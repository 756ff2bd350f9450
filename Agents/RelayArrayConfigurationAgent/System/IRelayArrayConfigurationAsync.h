// IRelayArrayConfigurationAsync.h: the result sink of the relay array configuration agent's asynchronous
// actions.
#ifndef ZT_AGENTS_IRELAYARRAYCONFIGURATIONASYNC_H
#define ZT_AGENTS_IRELAYARRAYCONFIGURATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class RelayConfig;
class RelayStates;

/// One callback per asynchronous action. A sink answers this interface and
/// IControlAsync (failures). Replies do not name the output: `relayId` is
/// the index the request sent. Callbacks run on the UPnP SDK's threads while
/// the agent holds its response forwarder's lock and its own; a reply to a
/// request sent under an earlier sink reaches the current one.
class IRelayArrayConfigurationAsync {
 public:
  enum : int { kInterfaceId = 1090 };
  virtual ~IRelayArrayConfigurationAsync() {}
  /// The reply's "size" read as signed decimal (0 without one).
  virtual void OnGetArraySizeAsync(int size) = 0;
  /// `states` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own. So for `config`.
  virtual void OnGetRelayStatesAsync(RelayStates* states) = 0;
  /// The reply's "mode" read as decimal; a device that answers without one
  /// gets the mode the request sent.
  virtual void OnTriggerRelayAsync(int relayId, int mode) = 0;
  virtual void OnGetConfigurationAsync(int relayId, RelayConfig* config) = 0;
  virtual void OnSetConfigurationAsync(int relayId) = 0;
  virtual void OnResetConfigurationAsync(int relayId) = 0;

  /// 63221C92-1FCE-48c1-87F7-57E609E43581
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
