// HostEchoService.h: the tests' device-side service "HostEcho".
#ifndef ZT_ZTHOST_TESTS_HOSTECHOSERVICE_H
#define ZT_ZTHOST_TESTS_HOSTECHOSERVICE_H

#include "System/IRkPsService.h"
#include "System/ZentorrService.h"

/// Actions: "Echo" (In -> Out "zt:" + In), "Quiet" (sets nothing), "Respond"
/// (builds its own response), "Fail" (throws -42), "Code" (sets error 718),
/// "Emit" (sends an event whose "Value" is In). A subscription is accepted
/// with the first event "zt-initial". It also takes a service prefix.
/// Every call is logged at level 6 as "echo ...".
class CHostEchoService : public ZentorrService, public IRkPsService {
 public:
  CHostEchoService(ZentorrDevice* owner, const char* serviceNamespace, const char* version);
  ~CHostEchoService() override;

  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
  void SetServicePrefix(const char* prefix) override;
};

#endif
