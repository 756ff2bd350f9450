// BankFrame.h: the answers that the relay-array and alarm-array configuration services share.
#ifndef ZT_SERVICES_BANKFRAME_H
#define ZT_SERVICES_BANKFRAME_H

#include "System/RkStrToNum.h"
#include "System/RkTypes.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrService.h"

namespace svcframe {

/// "GetArraySize" of a bank manager `M`: the count as unsigned decimal `argument`.
template <class M>
void AnswerArraySize(UpnpActionRequest& request, ZentorrService& service, M* manager, const char* argument) {
  RK_UINT32 size = 0;
  manager->GetArraySize(&service, size);
  Respond(request, service);
  request.AddResponseArgument(argument, ZENTORR::ToStdStr(size).c_str());
}

/// The states snapshot of a bank: an empty `S` (object id `objectId`) that
/// `fill` of the manager fills, answered as `argument`.
template <class M, class S>
void AnswerStates(UpnpActionRequest& request, ZentorrService& service, M* manager,
                  int (M::*fill)(ZentorrService*, S*), int objectId, const char* argument) {
  ValueObject states(objectId);
  (manager->*fill)(&service, states.template As<S>());
  Respond(request, service);
  request.AddResponseArgument(argument, states.Xml());
}

}  // namespace svcframe

#endif
