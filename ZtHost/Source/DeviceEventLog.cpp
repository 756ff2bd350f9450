// DeviceEventLog.cpp: system-log entries for the alarm, motion and diagnostic events a device sends.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/RkException.h"
#include "System/UpnpEventNotification.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtOS.h"

#include <string>

using namespace zthost;

namespace {

constexpr const char* kMsgAlarm = "System/MsgZtAlarm";
constexpr const char* kAlarmControl = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kMotionDetection = "urn:schemas-varno-com:service:MotionDetection:1";

}  // namespace

void ZentorrDevice::LogNotification(UpnpEventNotification& event) noexcept {
  try {
    const std::string serviceType = event.GetServiceType();
    const std::string deviceType = event.GetDeviceType();
    std::string udn, serviceId;
    event.GetEventURI(udn, serviceId);
    CZtMsgDeprecated message;

    if (serviceType == kAlarmControl) {
      std::string state, index;
      event.GetVariable("alarmState", state);
      const bool active = state == "1";
      if (event.GetVariable("alarmIndex", index) != 0) {
        message.Set(kMsgAlarm, active ? 0x12004E24u : 0x12004E25u, index.c_str(), static_cast<const char*>(nullptr));
      } else {
        message.Set(kMsgAlarm, active ? 0x02004E20u : 0x02004E21u, static_cast<const char*>(nullptr));
      }
      LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), -1);
      ZtOS::ZtWriteLog(4, message);
    } else if (serviceType == kMotionDetection) {
      std::string state;
      event.GetVariable("alarmState", state);
      message.Set(kMsgAlarm, state == "1" ? 0x02004E22u : 0x02004E23u, static_cast<const char*>(nullptr));
      // Motion comes and goes too often for syslog: the system log only.
      LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), -1);
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::LogNotification");
  }
}
