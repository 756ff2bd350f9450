// AlarmBenchDevice.h: what the alarm benchmarks share: the online alarm device "bench" whose
// events they raise, and its alarm as the console's subscription hands it to the alarm plug-in.
#ifndef ZT_BENCH_ALARMBENCHDEVICE_H
#define ZT_BENCH_ALARMBENCHDEVICE_H

#include "AlarmPlugin.h"
#include "System/AlarmSub.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QString>

namespace bench {

/// The alarm device "bench", named Door, online and subscribed for its alarm control.
inline void AddAlarmDevice() {
  COnlineDeviceObj* device = COnlineAlarmDeviceObj::CreateAlarmDevice(
      QStringLiteral("uuid:bench"), QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Door")}}, {});
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Alarm:1"));
  CDataStore::Instance()->AddOnlineDevice(1, device);
  CAlarmSub::Instance()->Register(device, QStringLiteral("bench"), QStringLiteral("AlarmControl"));
}

/// One alarm event of the device "bench" into `alarms`.
inline void RaiseAlarm(CAlarmPlugin* alarms) {
  alarms->UpdateAlarms(QStringLiteral("bench"), QString(), QString(), 1, 0, -1, 0);
}

/// Events into `alarms` until its list is full: every further event pushes the oldest row out.
inline void FillAlarms(CAlarmPlugin* alarms) {
  for (int i = 0; i < CAlarmPlugin::kMaxRows; ++i) RaiseAlarm(alarms);
}

}  // namespace bench

#endif
