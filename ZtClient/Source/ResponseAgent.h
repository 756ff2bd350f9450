// ResponseAgent.h: the completion target of a service agent's asynchronous requests, detached when it stops.
#ifndef ZT_ZTCLIENT_SOURCE_RESPONSEAGENT_H
#define ZT_ZTCLIENT_SOURCE_RESPONSEAGENT_H

#include "System/IResponse.h"
#include "System/Zentorr.h"

#include <pthread.h>

/// Forwards each completion to its service agent's IResponse (not counted)
/// until `Detach`. Every request in flight holds a reference, so it outlives
/// its agent's `Stop` and drops the completions that come later. The target
/// lock (recursive) is held while forwarding and while detaching, so a
/// completion being forwarded finishes before `Detach` returns.
class ResponseAgent : public Zentorr<DynamicRef<MultiLock>>, public IResponse {
 public:
  explicit ResponseAgent(IResponse* target);
  ~ResponseAgent() override;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void OnActionResponse(UpnpActionResponse& response) override;
  void OnSubscriptionResponse(UpnpSubscriptionResponse& response) override;
  void OnCancellationResponse(UpnpSubscriptionResponse& response) override;

  void Detach();

 private:
  IResponse* m_target;
  pthread_mutex_t m_targetLock;
};

#endif
