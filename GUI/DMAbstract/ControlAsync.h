// ControlAsync.h: the empty asynchronous result sinks the device manager's clients register with
// their service agents.
#ifndef ZT_DMABSTRACT_CONTROLASYNC_H
#define ZT_DMABSTRACT_CONTROLASYNC_H

#include "System/IControlAsync.h"
#include "System/Zentorr.h"

/// The common part of a client's sink: the clients send only synchronous actions, so every
/// callback does nothing. The object is not counted: it lives as long as the client it is part of.
class ControlAsync : public Zentorr<StaticRef<MultiLock>>, public IControlAsync {
 public:
  ControlAsync() = default;
  ControlAsync(const ControlAsync&) = delete;
  ControlAsync& operator=(const ControlAsync&) = delete;
  ~ControlAsync() override = default;

  using Zentorr<StaticRef<MultiLock>>::QueryInterface;
  /// -9 for a null `out`, -7 for the empty GUID; IControlAsync and IZentorr answer 1; any other
  /// GUID gives a null pointer and -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void OnQueryVariableAsync(const char* /*name*/, const char* /*value*/) {}
  void OnSubscribeToEventsAsync(const char* /*sid*/, int /*timeout*/) override {}
  void OnCancelSubscriptionAsync() override {}
  void OnActionError(UpnpActionResponse& /*response*/, CRkException& /*error*/) override {}
  void OnSubscriptionError(CRkException& /*error*/) override {}
};

#endif
