// AlarmSubscription.h: the subscription and cancellation the alarm subscription and diagnostic
// reporting agents share.
#ifndef ZT_GUIAGENTS_ALARMSUBSCRIPTION_H
#define ZT_GUIAGENTS_ALARMSUBSCRIPTION_H

#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/GuiBaseAg.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"

#include <QString>

#include <string>

/// The seconds every subscription asks for.
inline constexpr unsigned int kAlarmSubscriptionSeconds = 1801;

namespace alarmsubscription {

/// Drops the service agent `*held` of the operation that ends.
inline void Drop(ServiceAgent** held) {
  if (*held != nullptr) (*held)->Release(-1);
  *held = nullptr;
}

/// Subscribes to `serviceType`'s events of `device` through `agent`, the engine's alarm
/// subscription receiving them, and hands the subscription to it once the device accepted it, with
/// the events that came before. `*held` carries the service agent meanwhile. Failures are logged;
/// the alarm subscription, which sees no subscription handed over, tries again.
inline void Subscribe(CGuiBaseAg* agent, ServiceAgent** held, COnlineDeviceObj* device,
                      const QString& serviceType) {
  try {
    agent->SetDevice(device);
    agent->SetAgent();
    *held = agent->GetServiceAgent(serviceType);
    if (*held != nullptr) {
      unsigned int timeout = kAlarmSubscriptionSeconds;
      std::string sid;
      // The device's first event can come before the id: the alarm subscription keeps it meanwhile.
      const CAlarmSub::Subscribing subscribing;
      (*held)->SubscribeToEventsSync(&timeout, sid, CAlarmSub::Instance()->EventSink());
      CAlarmSub::Instance()->Register(device, QString::fromStdString(sid), serviceType);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Drop(held);
}

/// Cancels subscription `sid` on `serviceType` of `device`; the alarm subscription is not told.
inline void Unsubscribe(CGuiBaseAg* agent, ServiceAgent** held, COnlineDeviceObj* device, const QString& sid,
                        const QString& serviceType) {
  try {
    agent->SetDevice(device);
    agent->SetAgent();
    *held = agent->GetServiceAgent(serviceType);
    if (*held != nullptr) {
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      (*held)->SetUserID(user.constData());
      const QByteArray id = sid.toLatin1();
      (*held)->CancelSubscriptionSync(id.constData());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Drop(held);
}

}  // namespace alarmsubscription

#endif
