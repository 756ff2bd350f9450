// ControlPointSubscriptions.cpp: the registry of event receivers by subscription id, and the subscription
// calls.
//
// Subscribing and cancelling (direct or through the event arbiter) are not
// built yet: those calls are refused with -20, and the control point's own
// event receiver drops what reaches it.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/ZtMutex.h"

#include <string>

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
}  // namespace

void ZentorrControlPoint::AddNotificationAgent(const char* sid, IEvent* agent) {
  if (sid == nullptr) RkThrowInvalidArg("sid", "ZentorrControlPoint::AddNotificationAgent", __LINE__, kSrc);
  CZtMutexAutoLock lock(m_notificationAgents.GetLock());
  m_notificationAgents.SetKeyValue(sid, agent);
}

void ZentorrControlPoint::RemoveNotificationAgent(const char* sid) {
  if (sid == nullptr) return;
  CZtMutexAutoLock lock(m_notificationAgents.GetLock());
  m_notificationAgents.RemoveKey(sid);
}

void ZentorrControlPoint::ClearNotificationAgents() {
  try {
    CZtMutexAutoLock lock(m_notificationAgents.GetLock());
    m_notificationAgents.Clear();
  } catch (...) {
  }
}

void ZentorrControlPoint::SendSubscriptionAsync(const char* eventURL, const char* serviceType,
                                                unsigned int timeout, IZentorr* target) {
  SendSubscriptionAsync(eventURL, serviceType, timeout, target, 0, 0);
}

void ZentorrControlPoint::SendSubscriptionAsync(const char* eventURL, const char* serviceType,
                                                unsigned int timeout, IZentorr* target, int a, int b) {
  ThrowUnavailable("ZentorrControlPoint::SendSubscriptionAsync", __LINE__, kSrc);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                               IEvent* receiver) {
  SendSubscriptionSync(nullptr, key, nullptr, timeout, sid, receiver);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                               IEvent* receiver, int a, int b) {
  SendSubscriptionSync(nullptr, key, nullptr, timeout, sid, receiver, a, b);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                               unsigned int* timeout, std::string& sid, IEvent* receiver) {
  SendSubscriptionSync(eventURL, key, nullptr, timeout, sid, receiver, 0, 0);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                               unsigned int* timeout, std::string& sid, IEvent* receiver,
                                               int a, int b) {
  ThrowUnavailable("ZentorrControlPoint::SendSubscriptionSync", __LINE__, kSrc);
}

void ZentorrControlPoint::SendCancellationAsync(const char* eventURL, const char* serviceType,
                                                const char* sid, IZentorr* target) {
  ThrowUnavailable("ZentorrControlPoint::SendCancellationAsync", __LINE__, kSrc);
}

void ZentorrControlPoint::SendCancellationSync(const char* eventURL, const char* key, const char* serviceType,
                                               const char* sid) {
  ThrowUnavailable("ZentorrControlPoint::SendCancellationSync", __LINE__, kSrc);
}

int ZentorrControlPoint::SendEventNotificationSync(const char* url, char* first, char* second) {
  ThrowUnavailable("ZentorrControlPoint::SendEventNotificationSync", __LINE__, kSrc);
}

int ZentorrControlPoint::SendEventNotificationSync(const char* url, std::string first, std::string second) {
  ThrowUnavailable("ZentorrControlPoint::SendEventNotificationSync", __LINE__, kSrc);
}

void ZentorrControlPoint::OnEventNotification(UpnpEventNotification& notification) {}
void ZentorrControlPoint::OnRenewFailure(const char* sid) {}
