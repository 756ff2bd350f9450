// AgentSends.cpp: requests, sends, reply values and the dispatch's log line of the agents.
#include "AgentCommon/AgentSends.h"

#include "AgentCommon/AgentNumbers.h"
#include "System/RkThrow.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

namespace AgentCommon {

namespace {

constexpr const char* kSrc = "Source/AgentSends";
// Throw points of the exceptions this file raises itself.
constexpr unsigned kLineDirectSync = 52;
constexpr unsigned kLineDirectAsync = 59;
constexpr unsigned kLineReplyValue = 69;

}  // namespace

AgentRequest::AgentRequest(ServiceAgent& agent, const char* action) {
  m_request.Create();
  m_request.CreateRequest(agent.GetURN().c_str(), action);
}

AgentRequest::~AgentRequest() {
  try {
    m_request.Free();
  } catch (...) {
  }
}

void SendBaseSync(ServiceAgent& agent, UpnpActionRequest& request, int timeout) {
  agent.SendActionRequestSync(request, timeout);
}

void SendBaseAsync(ServiceAgent& agent, UpnpActionRequest& request, int timeout) {
  agent.SendActionRequestAsync(request, timeout);
}

void SendDirectSync(ServiceAgent& agent, UpnpActionRequest& request, int timeout) {
  request.SetUserID(agent.GetUserID().c_str());
  SendDirectSyncWithoutUser(agent, request, timeout);
}

void SendDirectAsync(ServiceAgent& agent, UpnpActionRequest& request, IZentorr* target, int timeout) {
  request.SetUserID(agent.GetUserID().c_str());
  SendDirectAsyncWithoutUser(agent, request, target, timeout);
}

void SendDirectSyncWithoutUser(ServiceAgent& agent, UpnpActionRequest& request, int timeout) {
  CZtAutoRef<ZentorrControlPoint> cp(agent.GetControlPoint(), 0);
  if (cp.IsEmpty())
    RkThrowInvalidArg("controlPtr", "ServiceAgent::SendActionRequestSync", kLineDirectSync, kSrc);
  cp->SendActionRequestSync(agent.GetControlURL().c_str(), agent.GetURN().c_str(), request, timeout);
}

void SendDirectAsyncWithoutUser(ServiceAgent& agent, UpnpActionRequest& request, IZentorr* target,
                                int timeout) {
  CZtAutoRef<ZentorrControlPoint> cp(agent.GetControlPoint(), 0);
  if (cp.IsEmpty())
    RkThrowInvalidArg("controlPtr", "ServiceAgent::SendActionRequestAsync", kLineDirectAsync, kSrc);
  cp->SendActionRequestAsync(agent.GetControlURL().c_str(), agent.GetURN().c_str(), request, target, timeout);
}

void SendSystem(ServiceAgent& agent, UpnpActionRequest& request, const char* deviceType) {
  agent.SendSystemActionRequest(request, deviceType);
}

Zentorr<DynamicRef<MultiLock>>* NewReplyValue(ServiceAgent& agent, int objectId) {
  CZtAutoRef<ZentorrFactory> factory(agent.GetFactory(), 0);
  if (factory.IsEmpty()) RkThrowInvalidArg("factoryPtr", "ServiceAgent::GetFactory", kLineReplyValue, kSrc);
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  factory->CreateObject(objectId, &value);
  return value;
}

ReplyValue::~ReplyValue() {
  if (m_value != nullptr) m_value->Release(-1);
}

void LogDroppedReply(const std::string& serviceType, const std::string& action) {
  ZtOS::ZtWriteLog(3, "%s agent: an exception in the reply to %s was dropped", serviceType.c_str(),
                   action.c_str());
}

std::string ReplyText(UpnpAction& reply, const char* name) {
  std::string text;
  if (reply.GetResponseArgument(name, text) != 1) text.clear();
  return text;
}

std::string RequestText(UpnpAction& reply, const char* name) {
  std::string text;
  if (reply.GetRequestArgument(name, text) != 1) text.clear();
  return text;
}

std::int32_t ReplyOrSent(UpnpActionResponse& reply, const char* name,
                         std::int32_t (*decode)(const std::string&)) {
  std::string text;
  if (reply.GetResponseArgument(name, text) == 1) return decode(text);
  return Int32OfDecimal(RequestText(reply, name));
}

Zentorr<DynamicRef<MultiLock>>* LoadReplyValue(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(objectId, &value, 1);
  return value;
}

}  // namespace AgentCommon
