// AlarmSubscriberAg.h: what the engine's alarm subscription asks of the agents that open and cancel
// the console's alarm subscriptions, "GuiAlarmCtrlAg" and "GuiDiagnosticReportingAg".
#ifndef ZT_GUIENGINE_ALARMSUBSCRIBERAG_H
#define ZT_GUIENGINE_ALARMSUBSCRIBERAG_H

#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;

/// The subscribing part of an alarm agent, got by name from the factory. It has no out-of-line
/// function and no base, so every caller has its type information and the sanitizers' type check
/// follows the calls without the agents' own classes, which stay in their plug-ins. The agents derive
/// from it beside their plug-in base; reach it with AsAlarmSubscriber.
class IAlarmSubscriberAg {
 public:
  virtual ~IAlarmSubscriberAg() = default;
  /// Subscribes to `strServiceType`'s events of `pDevice` and hands the subscription to the alarm
  /// subscription. Blocks until the device answers.
  virtual void Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) = 0;
  /// Cancels subscription `strSID`; the alarm subscription is not told.
  virtual void Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) = 0;
};

/// The plug-in the factory handed out for an alarm agent's name as its subscribing part; null for
/// null or for a plug-in that is not one.
inline IAlarmSubscriberAg* AsAlarmSubscriber(IZtPlugin* plugin) {
  return dynamic_cast<IAlarmSubscriberAg*>(plugin);
}

#endif
