// AlarmSubscriberAg.h: the interface of the agents that open and cancel the console's alarm
// subscriptions, "GuiAlarmCtrlAg" and "GuiDiagnosticReportingAg". The engine's alarm subscription
// gets them by name and reaches them only through the order of these operations, right after the
// agent base's.
#ifndef ZT_GUIENGINE_ALARMSUBSCRIBERAG_H
#define ZT_GUIENGINE_ALARMSUBSCRIBERAG_H

#include "System/GuiBaseAg.h"

#include <QString>

class COnlineDeviceObj;

class CAlarmSubscriberAg : public CGuiBaseAg {
 public:
  /// Subscribes to `strServiceType`'s events of `pDevice` and hands the subscription to the alarm
  /// subscription. Blocks until the device answers.
  virtual void Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) = 0;
  /// Cancels subscription `strSID`; the alarm subscription is not told.
  virtual void Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) = 0;
};

#endif
