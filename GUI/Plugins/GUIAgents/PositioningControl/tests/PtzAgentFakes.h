// PtzAgentFakes.h: a device agent whose service agents record what the positioning and lens GUI
// agents ask of them, for the agents' tests; the test's control point hands the device agent out.
#ifndef ZT_GUIAGENTS_PTZAGENTFAKES_H
#define ZT_GUIAGENTS_PTZAGENTFAKES_H

#include "System/DeviceAgent.h"
#include "System/ServiceAgent.h"

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class COnlineDeviceObj;

namespace ptztest {

/// What the fakes were asked, one line per call ("SetVelocityAsync 14000 -4400").
class Calls {
 public:
  static void Add(const std::string& line);
  static std::vector<std::string> Take();
};

/// What the next calls do: `throwOn` names an operation that throws a CRkException (empty: none).
struct Script {
  std::string throwOn;
  int servicesMade = 0;
  int servicesDeleted = 0;
};
Script& TheScript();

/// A service agent of `type` with the sink it was given; `Make` gives one reference.
ServiceAgent* MakeServiceAgent(const std::string& type);
/// The sink last registered with any fake service agent (null once cleared).
IZentorr* RegisteredSink();

/// A device agent handing out the fakes (or none when `services` is false).
DeviceAgent* MakeDeviceAgent(bool services);
/// What the test's control point hands out next; null: nothing.
void SetNextDeviceAgent(bool present, bool services = true);

/// An online device object the agents can bind.
std::unique_ptr<COnlineDeviceObj> MakeDevice();

}  // namespace ptztest

#endif
