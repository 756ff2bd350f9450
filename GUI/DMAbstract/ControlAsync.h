// ControlAsync.h: the uncounted base of the device manager's result sinks of service agents.
#ifndef ZT_DMABSTRACT_CONTROLASYNC_H
#define ZT_DMABSTRACT_CONTROLASYNC_H

#include "System/IControlAsync.h"
#include "System/Zentorr.h"

/// The part every asynchronous result sink answers: a framework object that is not counted (its
/// owner deletes it) and the control interface, whose callbacks do nothing.
class ControlAsync : public Zentorr<StaticRef<MultiLock>>, public IControlAsync {
 public:
  using Zentorr<StaticRef<MultiLock>>::QueryInterface;
  ~ControlAsync() override = default;

  virtual void OnQueryVariableAsync(const char* /*name*/, const char* /*value*/) {}
  void OnSubscribeToEventsAsync(const char* /*sid*/, int /*timeout*/) override {}
  void OnCancelSubscriptionAsync() override {}
  void OnActionError(UpnpActionResponse& /*response*/, CRkException& /*error*/) override {}
  void OnSubscriptionError(CRkException& /*error*/) override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IControlAsync::Guid())) {
      *out = static_cast<IControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<StaticRef<MultiLock>>::QueryInterface(iid, out);
  }
};

#endif
