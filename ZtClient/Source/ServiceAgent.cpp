// ServiceAgent.cpp: the base of every service agent: identity, actions, subscriptions and the result sink.
#include "System/ServiceAgent.h"

#include "Source/ClientSupport.h"
#include "Source/ResponseAgent.h"
#include "System/DeviceAgent.h"
#include "System/IControlAsync.h"
#include "System/IEvent.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpSubscriptionResponse.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"

#include "UpnpSdk.h"

#include <cstdlib>
#include <mutex>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ServiceAgent";

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// A copy of a text taken under the lock that guards it.
std::string Copy(std::mutex& lock, const std::string& text) {
  std::lock_guard<std::mutex> held(lock);
  return text;
}

// The exception a failed completion hands to the sink: the SDK's or the
// device's code, without catalogue text.
CRkException FailureOf(int code) {
  CRkException failure;
  failure.SetEResult(code);
  return failure;
}

}  // namespace

ServiceAgent::ServiceAgent(DeviceAgent* owner, const char* nameSpace, const char* type, const char* version)
    : m_owner(owner),
      m_cp(nullptr),
      m_async(nullptr),
      m_responseAgent(nullptr),
      m_subscriptionSink(nullptr),
      m_namespace(Text(nameSpace)),
      m_type(Text(type)),
      m_version(Text(version)),
      m_userID("0"),
      m_active(0),
      m_generation(0) {
  ZtMutex::InitRecursive(m_agentLock);
}

ServiceAgent::~ServiceAgent() {
  if (m_active != 0) {
    try {
      Stop();
    } catch (...) {
    }
  }
  try {
    ClearControlAsync();
  } catch (...) {
  }
  if (m_cp != nullptr) m_cp->Release(-1);
  m_cp = nullptr;
  pthread_mutex_destroy(&m_agentLock);
}

E_RESULT ServiceAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IResponse::Guid())) {
    *out = static_cast<IResponse*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

// ---- lifecycle -------------------------------------------------------------------

void ServiceAgent::Start() {
  m_active = 1;
  CZtMutexAutoLock lock(&m_agentLock);
  // A second start keeps the response agent the first one made.
  if (m_responseAgent == nullptr) m_responseAgent = new ResponseAgent(static_cast<IResponse*>(this));
}

void ServiceAgent::Stop() {
  m_active = 0;
  ResponseAgent* responseAgent = nullptr;
  {
    CZtMutexAutoLock lock(&m_agentLock);
    responseAgent = m_responseAgent;
    m_responseAgent = nullptr;
  }
  // Outside the agent lock: a completion being forwarded holds the target
  // lock and then takes the agent lock.
  if (responseAgent != nullptr) {
    responseAgent->Detach();
    responseAgent->Release(-1);
  }
}

int ServiceAgent::IsActive() { return m_active; }

ResponseAgent* ServiceAgent::HoldResponseAgent() {
  CZtMutexAutoLock lock(&m_agentLock);
  if (m_responseAgent != nullptr) m_responseAgent->AddRef(1);
  return m_responseAgent;
}

IZentorr* ServiceAgent::HoldResponseTarget() { return HoldResponseAgent(); }

// ---- identity ------------------------------------------------------------------------

void ServiceAgent::SetUserID(const char* userID) {
  if (userID == nullptr) RkThrowInvalidArg("userID", "ServiceAgent::SetUserID", __LINE__, kSrc);
  std::lock_guard<std::mutex> texts(m_textLock);
  m_userID = userID;
}

void ServiceAgent::SetDeviceUDN(const char* deviceUDN) {
  if (deviceUDN == nullptr) RkThrowInvalidArg("deviceUDN", "ServiceAgent::SetDeviceUDN", __LINE__, kSrc);
  std::lock_guard<std::mutex> texts(m_textLock);
  m_deviceUDN = deviceUDN;
}

void ServiceAgent::SetServiceID(const char* serviceID) {
  if (serviceID == nullptr) RkThrowInvalidArg("serviceID", "ServiceAgent::SetServiceID", __LINE__, kSrc);
  std::lock_guard<std::mutex> texts(m_textLock);
  m_serviceID = serviceID;
}

void ServiceAgent::SetControlURL(const char* controlURL) {
  if (controlURL == nullptr) RkThrowInvalidArg("controlURL", "ServiceAgent::SetControlURL", __LINE__, kSrc);
  std::lock_guard<std::mutex> texts(m_textLock);
  m_controlURL = controlURL;
}

void ServiceAgent::SetEventURL(const char* eventURL) {
  if (eventURL == nullptr) RkThrowInvalidArg("eventURL", "ServiceAgent::SetEventURL", __LINE__, kSrc);
  std::lock_guard<std::mutex> texts(m_textLock);
  m_eventURL = eventURL;
}

void ServiceAgent::SetEventSuffix(const char* suffix) {
  if (suffix == nullptr) return;
  std::lock_guard<std::mutex> texts(m_textLock);
  m_eventSuffix = suffix;
}

std::string ServiceAgent::GetUserID() { return Copy(m_textLock, m_userID); }
std::string ServiceAgent::GetDeviceUDN() { return Copy(m_textLock, m_deviceUDN); }
std::string ServiceAgent::GetServiceID() { return Copy(m_textLock, m_serviceID); }
std::string ServiceAgent::GetNamespace() { return m_namespace; }
std::string ServiceAgent::GetType() { return m_type; }
std::string ServiceAgent::GetVersion() { return m_version; }
std::string ServiceAgent::GetControlURL() { return Copy(m_textLock, m_controlURL); }
std::string ServiceAgent::GetEventURL() { return Copy(m_textLock, m_eventURL); }
std::string ServiceAgent::GetEventSuffix() { return Copy(m_textLock, m_eventSuffix); }

std::string ServiceAgent::GetURN() {
  return ZentorrURN::MakeURN(m_namespace.c_str(), "service", m_type.c_str(), m_version.c_str());
}

int ServiceAgent::GetVersionNumber() { return static_cast<int>(std::strtol(m_version.c_str(), nullptr, 10)); }

DeviceAgent* ServiceAgent::GetOwner() {
  CZtMutexAutoLock lock(&m_agentLock);
  if (m_owner != nullptr) m_owner->AddRef(1);
  return m_owner;
}

void ServiceAgent::DetachOwner() {
  CZtMutexAutoLock lock(&m_agentLock);
  m_owner = nullptr;
}

ZentorrControlPoint* ServiceAgent::GetControlPoint() {
  if (m_cp != nullptr) m_cp->AddRef(1);
  return m_cp;
}

void ServiceAgent::SetControlPoint(ZentorrControlPoint* cp) {
  if (cp == nullptr) RkThrowInvalidArg("controlPtr", "ServiceAgent::SetControlPoint", __LINE__, kSrc);
  cp->AddRef(1);
  ZentorrControlPoint* previous = m_cp;
  m_cp = cp;
  if (previous != nullptr) previous->Release(-1);
}

ZentorrFactory* ServiceAgent::GetFactory() { return m_cp != nullptr ? m_cp->GetFactory() : nullptr; }

// ---- result sink ------------------------------------------------------------------------

void ServiceAgent::SetControlAsync(IZentorr* sink) {
  CZtMutexAutoLock lock(&m_agentLock);
  void* face = nullptr;
  if (sink == nullptr || sink->QueryInterface(IControlAsync::kInterfaceId, &face) != ZT_RESULT::kOk) {
    RkThrowInvalidArg("zentorrPtr", "ServiceAgent::SetControlAsync", __LINE__, kSrc);
  }
  ClearControlAsync();
  sink->AddRef(1);
  m_async = sink;
}

void ServiceAgent::ClearControlAsync() {
  CZtMutexAutoLock lock(&m_agentLock);
  IZentorr* previous = m_async;
  m_async = nullptr;
  // A new generation also without a sink: replies to earlier requests drop.
  ++m_generation;
  if (previous != nullptr) previous->Release(-1);
}

IZentorr* ServiceAgent::GetControlAsync() {
  CZtMutexAutoLock lock(&m_agentLock);
  if (m_async != nullptr) m_async->AddRef(1);
  return m_async;
}

void* ServiceAgent::SinkControlAsync() {
  void* face = nullptr;
  if (m_async == nullptr || m_async->QueryInterface(IControlAsync::kInterfaceId, &face) != ZT_RESULT::kOk) {
    return nullptr;
  }
  return face;
}

// ---- actions -----------------------------------------------------------------------------

void ServiceAgent::SendActionRequestSync(UpnpActionRequest& request, int timeout) {
  if (m_cp == nullptr) RkThrowInvalidArg("controlPtr", "ServiceAgent::SendActionRequestSync", __LINE__, kSrc);
  request.SetUserID(GetUserID().c_str());
  m_cp->SendActionRequestSync(GetControlURL().c_str(), GetURN().c_str(), request, timeout);
}

void ServiceAgent::SendActionRequestAsync(UpnpActionRequest& request, int timeout) {
  CZtAutoRef<ResponseAgent> responseAgent(HoldResponseAgent(), 0);
  if (responseAgent.IsEmpty()) return;
  if (m_cp == nullptr)
    RkThrowInvalidArg("controlPtr", "ServiceAgent::SendActionRequestAsync", __LINE__, kSrc);
  request.SetUserID(GetUserID().c_str());
  // The generation as it is now; the reply carries it back.
  request.AddRequestArgument("asyncId", std::to_string(m_generation.load()).c_str());
  m_cp->SendActionRequestAsync(GetControlURL().c_str(), GetURN().c_str(), request, responseAgent.Raw(),
                               timeout);
}

void ServiceAgent::SendSystemActionRequest(UpnpActionRequest& request, const char* deviceType) {
  if (m_cp == nullptr)
    RkThrowInvalidArg("controlPtr", "ServiceAgent::SendSystemActionRequest", __LINE__, kSrc);
  request.SetUserID(GetUserID().c_str());
  if (deviceType != nullptr) {
    request.AddRequestArgument("deviceType", deviceType);
  } else {
    CZtAutoRef<DeviceAgent> owner(GetOwner(), 0);
    if (!owner.IsEmpty()) request.AddRequestArgument("deviceType", owner->GetURN().c_str());
  }
  m_cp->SendSystemActionRequest(GetURN().c_str(), request, 3);
}

// ---- subscriptions -------------------------------------------------------------------------

std::string ServiceAgent::SubscriptionKey(bool withSuffix) {
  // An agent without an owner (made by the control point's GetServiceAgent)
  // names its device by the UDN it was given.
  std::string udn = GetDeviceUDN();
  {
    CZtAutoRef<DeviceAgent> owner(GetOwner(), 0);
    if (!owner.IsEmpty()) udn = owner->GetDeviceUDN();
  }
  std::string key = udn + "/" + GetServiceID();
  const std::string suffix = GetEventSuffix();
  if (withSuffix && !suffix.empty()) key += "#" + suffix;
  return key;
}

void ServiceAgent::SubscribeToEventsSync(unsigned int* timeout, std::string& sid, IEvent* sink) {
  SubscribeToEventsSync(timeout, sid, sink, 0, 0);
}

void ServiceAgent::SubscribeToEventsSync(unsigned int* timeout, std::string& sid, IEvent* sink, int a,
                                         int b) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (m_cp == nullptr)
      RkThrowInvalidArg("controlPtr", "ServiceAgent::SubscribeToEventsSync", __LINE__, kSrc);
    const std::string key = SubscriptionKey(true);
    m_cp->SendSubscriptionSync(GetEventURL().c_str(), key.c_str(), GetURN().c_str(), timeout, sid, sink, a,
                               b);
  });
}

void ServiceAgent::SubscribeToEventsAsync(unsigned int timeout, IEvent* sink) {
  SubscribeToEventsAsync(timeout, sink, 0, 0);
}

void ServiceAgent::SubscribeToEventsAsync(unsigned int timeout, IEvent* sink, int a, int b) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtAutoRef<ResponseAgent> responseAgent(HoldResponseAgent(), 0);
    if (responseAgent.IsEmpty()) return;
    if (m_cp == nullptr)
      RkThrowInvalidArg("controlPtr", "ServiceAgent::SubscribeToEventsAsync", __LINE__, kSrc);
    {
      CZtMutexAutoLock lock(&m_agentLock);
      m_subscriptionSink = sink;
    }
    m_cp->SendSubscriptionAsync(GetEventURL().c_str(), GetURN().c_str(), timeout, responseAgent.Raw(), a, b);
  });
}

void ServiceAgent::CancelSubscriptionSync(const char* sid) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (m_cp == nullptr)
      RkThrowInvalidArg("controlPtr", "ServiceAgent::CancelSubscriptionSync", __LINE__, kSrc);
    const std::string key = SubscriptionKey(false);
    m_cp->RemoveNotificationAgent(sid);
    m_cp->SendCancellationSync(GetEventURL().c_str(), key.c_str(), GetURN().c_str(), sid);
  });
}

void ServiceAgent::CancelSubscriptionAsync(const char* sid) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtAutoRef<ResponseAgent> responseAgent(HoldResponseAgent(), 0);
    if (responseAgent.IsEmpty()) return;
    if (m_cp == nullptr)
      RkThrowInvalidArg("controlPtr", "ServiceAgent::CancelSubscriptionAsync", __LINE__, kSrc);
    m_cp->SendCancellationAsync(GetEventURL().c_str(), GetURN().c_str(), sid, responseAgent.Raw());
  });
}

// ---- completions -----------------------------------------------------------------------------

void ServiceAgent::OnActionResponse(UpnpActionResponse& response) {}

void ServiceAgent::OnSubscriptionError(UpnpSubscriptionResponse& response) {}

int ServiceAgent::ValidateAsyncResponse(UpnpActionResponse& response) {
  CZtMutexAutoLock lock(&m_agentLock);
  if (m_async == nullptr) return 0;
  // An error goes to the sink whatever generation it answers.
  if (response.GetErrorCode() != 0) {
    OnActionError(response);
    return 0;
  }
  std::string asyncId;
  try {
    if (response.GetResponseArgument("asyncId", asyncId) == 0) return 1;
  } catch (const CRkException&) {
    // No response document: nothing that names a generation.
    return 1;
  }
  return std::strtol(asyncId.c_str(), nullptr, 10) == m_generation.load() ? 1 : 0;
}

void ServiceAgent::OnActionError(UpnpActionResponse& response) {
  CZtMutexAutoLock lock(&m_agentLock);
  try {
    response.SetDeviceUDN(GetDeviceUDN().c_str());
    response.SetServiceID(GetServiceID().c_str());
    CRkException failure;
    try {
      XMLDocument document;
      response.GetResponseDocument(document);
      IXML_Node* found = FindElementByLocalName(document.GetDOMObject(), "exception");
      XMLElement element;
      if (found != nullptr) element.SetDOMObject(found);
      if (found == nullptr || failure.FromXML(element) == 0) failure.SetEResult(response.GetErrorCode());
    } catch (const CRkException&) {
      failure.SetEResult(response.GetErrorCode());
    }
    void* face = SinkControlAsync();
    if (face != nullptr) static_cast<IControlAsync*>(face)->OnActionError(response, failure);
  } catch (...) {
  }
}

void ServiceAgent::OnActionError(UpnpActionResponse& response, CRkException& error) {
  CZtMutexAutoLock lock(&m_agentLock);
  try {
    response.SetDeviceUDN(GetDeviceUDN().c_str());
    response.SetServiceID(GetServiceID().c_str());
    void* face = SinkControlAsync();
    if (face != nullptr) static_cast<IControlAsync*>(face)->OnActionError(response, error);
  } catch (...) {
  }
}

void ServiceAgent::OnSubscriptionResponse(UpnpSubscriptionResponse& response) {
  CZtMutexAutoLock lock(&m_agentLock);
  try {
    void* face = SinkControlAsync();
    if (face == nullptr) return;
    IControlAsync* sink = static_cast<IControlAsync*>(face);
    const int code = response.GetErrorCode();
    const std::string sid = response.GetSID();
    // A failed subscription has no id to receive events under.
    if (code != 0 || sid.empty()) {
      CRkException failure = FailureOf(code != 0 ? code : UPNP_E_INVALID_SID);
      sink->OnSubscriptionError(failure);
      return;
    }
    m_sid = sid;
    const int timeout = response.GetTimeout();
    if (m_cp != nullptr) m_cp->AddNotificationAgent(sid.c_str(), m_subscriptionSink);
    sink->OnSubscribeToEventsAsync(sid.c_str(), timeout);
  } catch (...) {
  }
}

void ServiceAgent::OnCancellationResponse(UpnpSubscriptionResponse& response) {
  CZtMutexAutoLock lock(&m_agentLock);
  try {
    void* face = SinkControlAsync();
    if (face == nullptr) return;
    IControlAsync* sink = static_cast<IControlAsync*>(face);
    const int code = response.GetErrorCode();
    if (code != 0) {
      // The subscription may still run: its receiver stays.
      CRkException failure = FailureOf(code);
      sink->OnSubscriptionError(failure);
      return;
    }
    if (m_cp != nullptr) m_cp->RemoveNotificationAgent(m_sid.c_str());
    sink->OnCancelSubscriptionAsync();
  } catch (...) {
  }
}
