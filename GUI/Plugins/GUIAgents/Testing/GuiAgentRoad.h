// GuiAgentRoad.h: the GUI agents' road: the simulated installation with the console's own
// control-point plug-in and device manager as the engine's factory loads them, the operator logged
// in through the session store (so that the operator's rights are asked of the system manager) and
// the devices in the engine's online list.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTROAD_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTROAD_H

#include "InstallCore.h"

#include <QStringList>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class COnlineDeviceObj;
class ServiceAgent;

namespace simtest {
class SimInstallation;
}

namespace guiagenttest {

/// One installation per test process, in a network namespace of its own where the machine gives
/// one: the system manager and `devices` (empty: the default installation's), discovered by
/// "DMAbstract", the administrator logged in as the console's operator and every device (with
/// its embedded ones) online in the engine's list. Start once from the suite's set-up, Stop from
/// its tear-down. `smExtra` are more options of the system manager ("--ptz-port", "59876").
/// `beside`, when given, runs once the installation runs, before the console comes: where a road
/// starts device processes of its own, which then come up while the console logs in (false, with
/// `error` set, fails the start).
class Road {
 public:
  static bool Start(const std::vector<siminstall::PlannedDevice>& devices, std::string* error,
                    const std::vector<std::string>& smExtra = {},
                    const std::function<bool(std::string*)>& beside = {});
  static void Stop();
  static simtest::SimInstallation* Installation();
  /// The engine's object of device `index`'s root (borrowed), null when it is not listed.
  static COnlineDeviceObj* Device(std::size_t index);
  /// The control point's own agent of `typeOrId` on device `index`'s root, apart from any GUI
  /// agent, with the operator's login id set: one reference for the caller, null when none.
  static ServiceAgent* Service(std::size_t index, const char* typeOrId);
  /// The logger's lines since the last call.
  static QStringList TakeLogLines();
};

/// A device of an installation.
siminstall::PlannedDevice Planned(siminstall::PlannedDevice::Kind kind, const std::string& name);

/// As GuiTestHost::WaitFor, looking every few milliseconds: for a `done` cheap to call whose
/// progress comes through the GUI thread's queue, such as an agent's worker that posts its next
/// result only once the GUI thread has taken the last ones, which a longer interval would pace.
bool WaitClosely(const std::function<bool()>& done, int seconds);

}  // namespace guiagenttest

#endif
