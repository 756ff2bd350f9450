// HostEchoService.cpp: the tests' device-side service "HostEcho".
#include "HostEchoService.h"

#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/ZtOS.h"

#include <atomic>
#include <string>

std::atomic<int> g_echoAlive{0};

CHostEchoService::CHostEchoService(ZentorrDevice* owner, const char* serviceNamespace, const char* version)
    : ZentorrService(owner, serviceNamespace, "HostEcho", version) {
  ++g_echoAlive;
}

CHostEchoService::~CHostEchoService() { --g_echoAlive; }

E_RESULT CHostEchoService::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IRkPsService::Guid())) {
    *out = static_cast<IRkPsService*>(this);
    return ZT_RESULT::kOk;
  }
  return ZentorrService::QueryInterface(iid, out);
}

void CHostEchoService::SetServicePrefix(const char* prefix) {
  ZtOS::ZtWriteLog(6, "echo prefix [%s]", prefix);
}

int CHostEchoService::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  ZtOS::ZtWriteLog(6, "echo action %s requester [%s]", action.c_str(), GetRequester(request).c_str());
  std::string in;
  request.GetRequestArgument("In", in);
  if (action == "Echo" || action == "Respond") {
    request.CreateResponse(GetURN().c_str(), action.c_str());
    request.AddResponseArgument("Out", ("zt:" + in).c_str());
  } else if (action == "Fail") {
    RkThrow<0x03007532>(-42, "System/MsgSystemGen", __LINE__, "tests/HostEchoService");
  } else if (action == "Code") {
    request.SetErrorCode(718);
    request.SetErrorString("conflict");
  } else if (action == "Emit") {
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("Value", in.c_str());
    SendEventNotification(event);
  }
  return 1;
}

int CHostEchoService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  ZtOS::ZtWriteLog(6, "echo subscription %s", request.GetSID().c_str());
  UpnpEventNotification initial;
  initial.Create();
  initial.AddVariable("Value", "zt-initial");
  return AcceptSubscription(request.GetSID().c_str(), initial);
}
