// MoreServicesSupport.h: the alarm-relay configuration, presentation-URL, storage-node, schedule and script
// services of the test devices.
#ifndef ZT_SERVICES_TESTS_MORESERVICESSUPPORT_H
#define ZT_SERVICES_TESTS_MORESERVICESSUPPORT_H

#include "ServicesTestSupport.h"

#include <vector>

namespace servicestest {

constexpr ServiceOf kAlarmRelayConfig{"urn:schemas-varno-com:service:AlarmRelayConfiguration:1",
                                      "urn:varno-com:serviceId:AlarmRelayConfiguration-1"};
constexpr ServiceOf kWireless{"urn:schemas-varno-com:service:WirelessConfiguration:1",
                              "urn:varno-com:serviceId:WirelessConfiguration-1"};
constexpr ServiceOf kGateway{"urn:schemas-varno-com:service:GatewayConfiguration:1",
                             "urn:varno-com:serviceId:GatewayConfiguration-1"};
constexpr ServiceOf kQvrInformation{"urn:schemas-varno-com:service:QVRInformation:1",
                                    "urn:varno-com:serviceId:QVRInformation-1"};
constexpr ServiceOf kRecordingSchedule{"urn:schemas-varno-com:service:RecordingSchedule:2",
                                       "urn:varno-com:serviceId:RecordingSchedule-1"};
constexpr ServiceOf kScriptControl{"urn:schemas-varno-com:service:ScriptControl:1",
                                   "urn:varno-com:serviceId:ScriptControl-1"};

inline std::vector<ServiceOf> MoreServices() {
  return {kAlarmRelayConfig, kWireless, kGateway, kQvrInformation, kRecordingSchedule, kScriptControl};
}

}  // namespace servicestest

#endif
