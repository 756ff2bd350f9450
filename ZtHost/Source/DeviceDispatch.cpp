// DeviceDispatch.cpp: actions and subscriptions routed to their device and service; faults, logging.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/DmdPermTokenUtil.h"
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/XMLDocument.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <string>

using namespace zthost;

namespace {

constexpr const char* kDispatchSrc = "Source/ZentorrDevice";

/// Releases a service reference at the end of a scope.
struct ServiceRef {
  ZentorrService* service = nullptr;
  ~ServiceRef() {
    if (service != nullptr) service->Release(-1);
  }
};

struct DeviceRef {
  ZentorrDevice* device = nullptr;
  ~DeviceRef() {
    if (device != nullptr) device->Release(-1);
  }
};

}  // namespace

namespace {

/// The user id an action runs under: what the request claims, but only when
/// its security pragma was verified on this thread, and the system login
/// only from a signer holding a system key. Anything else is no user.
std::string TrustedUser(const std::string& claimed, const ZentorrSecurity::VerifiedSender& sender) {
  if (sender.verified == 0) return std::string();
  int login = -1;
  if (ZentorrPermissions::ParseLoginId(claimed.c_str(), &login) != 0 && login == 0 && sender.systemKey == 0)
    return std::string();
  return claimed;
}

/// Whether an action only reads: "Query", or "Get" and a capital letter, as the services name their
/// reads. Anything else may change something, and is checked against a fresh answer for its user.
bool OnlyReads(const std::string& action) {
  if (action == "Query") return true;
  return action.size() > 3 && action.compare(0, 3, "Get") == 0 && action[3] >= 'A' && action[3] <= 'Z';
}

}  // namespace

int ZentorrDevice::OnActionRequest(UpnpActionRequest& request) {
  // Read before anything this thread sends replaces the record.
  const ZentorrSecurity::VerifiedSender sender = ZentorrSecurity::GetVerifiedSender();
  std::string serviceId;
  try {
    return Guard(kDispatchSrc, __LINE__, [&]() -> int {
      serviceId = request.GetServiceID();
      const std::string udn = request.GetDeviceUDN();
      if (udn != m_udn) {
        DeviceRef sub;
        sub.device = GetSubDevice(udn.c_str(), 1);
        if (sub.device == nullptr) return 0;
        sub.device->OnActionRequest(request);
        return 1;
      }
      ServiceRef found;
      found.service = GetService(serviceId.c_str(), 0, 1);
      if (found.service == nullptr || found.service->IsActive() == 0) {
        RkThrow<0x13007922>(-10, kMsgUpnp, __LINE__, kDispatchSrc, serviceId.c_str());
      }
      const std::string action = request.GetActionName();
      const std::string deviceType = GetType();
      const std::string serviceType = found.service->GetType();
      const std::string filter =
          PermTokenCreateFilter("schemas-varno-com", "action", deviceType.c_str(), serviceType.c_str(),
                                action.c_str(), static_cast<const char*>(nullptr));
      const std::string claimed = request.GetUserID();
      const std::string user = TrustedUser(claimed, sender);
      // The service, and the owner check of paged answers, see only a user
      // id that was verified.
      if (user != claimed) request.SetUserID(user.c_str());
      if (OnlyReads(action)) {
        permissions.CheckPermissionAndPriority(user.c_str(), udn.c_str(), filter.c_str());
      } else {
        permissions.CheckPermissionAndPriorityAfresh(user.c_str(), udn.c_str(), filter.c_str());
      }
      static_cast<IRequest*>(found.service)->OnActionRequest(request);
      if (request.GetErrorCode() == 0 && request.ResponseIsValid() == 0) {
        const std::string urn = found.service->GetURN();
        request.CreateResponse(urn.c_str(), action.c_str());
      }
      // A fault carries no response to echo into.
      std::string asyncId;
      if (request.GetErrorCode() == 0 && request.GetRequestArgument("asyncId", asyncId) != 0) {
        request.AddResponseArgument("asyncId", asyncId.c_str());
      }
      return 1;
    });
  } catch (CRkException& e) {
    SetExceptionSrc(e, serviceId.c_str());
    LogException(e);
    CreateActionFault(request, e);
    return 1;
  }
}

int ZentorrDevice::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  std::string serviceId;
  try {
    return Guard(kDispatchSrc, __LINE__, [&]() -> int {
      serviceId = request.GetServiceID();
      const std::string udn = request.GetDeviceUDN();
      if (udn != m_udn) {
        DeviceRef sub;
        sub.device = GetSubDevice(udn.c_str(), 1);
        if (sub.device == nullptr) RkThrow<0x1300792D>(-17, kMsgUpnp, __LINE__, kDispatchSrc, udn.c_str());
        return sub.device->OnSubscriptionRequest(request);
      }
      ServiceRef found;
      found.service = GetService(serviceId.c_str(), 0, 1);
      static_cast<IRequest*>(found.service)->OnSubscriptionRequest(request);
      return 1;
    });
  } catch (CRkException& e) {
    SetExceptionSrc(e, serviceId.c_str());
    LogException(e);
    return 0;
  }
}

int ZentorrDevice::AcceptSubscription(const char* serviceId, const char* sid,
                                      UpnpEventNotification& initialEvent) {
  try {
    XMLDocument propertySet;
    initialEvent.GetXMLDocument(propertySet);
    IXML_Document* dom = reinterpret_cast<IXML_Document*>(propertySet.GetDOMObject());
    const int result = UpnpAcceptSubscriptionExt(handle, m_udn.c_str(), serviceId, dom, sid);
    return result == UPNP_E_SUCCESS ? 1 : 0;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

int ZentorrDevice::SupersedeHeldEvents(const char* sid) {
  return sid != nullptr && UpnpSupersedeHeldEvents(handle, sid) == UPNP_E_SUCCESS ? 1 : 0;
}

void ZentorrDevice::CreateActionFault(UpnpActionRequest& request, CRkException& exception) {
  std::string text;
  exception.ToStr("exception", text);
  if (request.GetErrorCode() == 0) request.SetErrorCode(500);
  request.SetErrorString(text.c_str());
}

void ZentorrDevice::SetExceptionSrc(CRkException& exception, const char* serviceId) {
  try {
    const CRkException::SRC_TYPE kind = exception.GetSrcType();
    if (kind != 0 && kind < 5) return;
    const std::string urn = GetURN();
    if (m_udn.empty() || urn.empty()) return;
    if (serviceId != nullptr && serviceId[0] != '\0') {
      exception.SetSrc(2, m_udn.c_str(), serviceId, urn.c_str());
    } else {
      exception.SetSrc(1, m_udn.c_str(), urn.c_str());
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::SetExceptionSrc");
  }
}

int ZentorrDevice::LogException(CRkException& exception) {
  if (m_active.load() == 0 || controlPtr == nullptr) {
    ZtOS::ZtWriteLog(4, exception);
    // Nothing went to the system log; what stays of the exception is its
    // code and this mark, as after a logged one, so that it still fits the
    // fault text of an action.
    exception.SetLogId("LoggerError", 1);
    return 0;
  }
  SetExceptionSrc(exception, nullptr);
  return controlPtr->LogException(exception);
}

int ZentorrDevice::LogMessage(CZtMsgDeprecated& message, const char* serviceUrn, const char* deviceUdn,
                              const char* deviceUrn, int index) {
  try {
    if (m_active.load() == 0 || controlPtr == nullptr) return 0;
    const std::string udn = deviceUdn != nullptr ? std::string(deviceUdn) : m_udn;
    const std::string urn = deviceUrn != nullptr ? std::string(deviceUrn) : GetURN();
    return controlPtr->LogMessage(message, udn.c_str(), urn.c_str(), serviceUrn, nullptr, index);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

int ZentorrDevice::LogMessage(CRkText& message, const char* serviceUrn, const char* deviceUdn,
                              const char* deviceUrn, int index) {
  try {
    CZtMsgDeprecated converted;
    if (converted.Convert(&message) == 0) return 0;
    return LogMessage(converted, serviceUrn, deviceUdn, deviceUrn, index);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}
