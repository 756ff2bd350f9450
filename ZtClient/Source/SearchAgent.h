// SearchAgent.h: the short-lived discovery sink a device agent searches through; detached before it goes.
#ifndef ZT_ZTCLIENT_SOURCE_SEARCHAGENT_H
#define ZT_ZTCLIENT_SOURCE_SEARCHAGENT_H

#include "System/IDiscovery.h"
#include "System/MrSwLock.h"
#include "System/Zentorr.h"

/// Forwards search responses and the end of a search to its target, a device
/// agent's IDiscovery (not counted), until `Detach`: the control point keeps
/// it (counted) as the search client for as long as the search runs, which
/// may outlast the device agent's wait. Each forward holds the guard for
/// reading, the detach for writing, so no call reaches the target once
/// `Detach` has returned.
class SearchAgent : public Zentorr<DynamicRef<MultiLock>>, public IDiscovery {
 public:
  explicit SearchAgent(IDiscovery* target);
  ~SearchAgent() override;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override;
  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;

  void Detach();

 private:
  IDiscovery* m_target;
  CMrSwLock m_guard;
};

#endif
