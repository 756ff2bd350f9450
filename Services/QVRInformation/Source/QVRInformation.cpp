// QVRInformation.cpp: the storage-node information service and its entry.
#include "QVRInformation.h"

#include "System/IQVRInformationManager.h"
#include "System/QVRInfo.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/ServiceManager.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"

#include <new>
#include <string>

using namespace QVR_INFORMATION;

namespace {

constexpr const char* kSource = "Source/QVRInformation";
constexpr unsigned kLineNoServiceManager = 180;
constexpr unsigned kLineNoManager = 189;
constexpr unsigned kLineNoInfo = 199;
constexpr unsigned kLineSubscription = 223;

// The URN of a storage-node information service, kind included: 1, or the
// parser's own failure, -9, -13, -14, -15, or -6 on an exception.
int IsValidUrn(const char* urn) {
  if (urn == nullptr) return -9;
  try {
    std::string domain, kind, type, version;
    const int parsed = ZentorrURN::ParseURN(urn, domain, kind, type, version);
    if (parsed != 1) return parsed;
    if (domain != UPNP::VARNO_NAMESPACE) return -13;
    if (kind != UPNP::SERVICE_URN_TYPE || type != gkServiceName) return -14;
    if (version != gkServiceVersion) return -15;
    return 1;
  } catch (...) {
    return -6;
  }
}

}  // namespace

QVRInformation::QVRInformation(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, gkServiceName, gkServiceVersion) {}

int QVRInformation::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, gkServiceName, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  INTERFACE_ZT found = nullptr;
  if (scope.Get()->QueryInterface(IQVRInformationManager::Guid(), &found) < 0 || found == nullptr) {
    RkThrow<0x23007537>(-1, "System/MsgSystemGen", kLineNoManager, kSource, "IQVRInformationManager",
                        "iQvrInformationManager");
  }
  auto* manager = static_cast<IQVRInformationManager*>(found);
  if (action == gkActionNameGetQvrInfo) {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    if (ZentorrLoader::LoadClass(QVRInfo::Guid(), &made, 1) < 0 || made == nullptr) {
      if (made != nullptr) made->Release(-1);
      RkThrow<0x1300753F>(-1, "System/MsgSystemGen", kLineNoInfo, kSource, "QVRInfo");
    }
    svcframe::ValueObject info(made);
    manager->GetQVRInfo(this, info.As<QVRInfo>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(gkParamNameInfo, info.Xml());
  } else if (action == gkActionNameGetQvrStatus) {
    RK_UINT32 status = 0;
    manager->GetQVRStatus(this, status);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(gkParamNameStatus, ZENTORR::ToStdStr(status).c_str());
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int QVRInformation::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, gkServiceName, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewQVRInformation(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  if (owner == nullptr || out == nullptr) return -9;
  *out = nullptr;
  const int checked = IsValidUrn(urn);
  if (checked < 0) return checked;
  try {
    QVRInformation* made = new (std::nothrow) QVRInformation(owner);
    if (made == nullptr) return -5;
    *out = made;
    return 1;
  } catch (...) {
    return -5;
  }
}
