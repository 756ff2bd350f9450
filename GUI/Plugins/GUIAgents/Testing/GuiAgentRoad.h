// GuiAgentRoad.h: the GUI agents' road: the simulated installation with the console's own control
// point, device manager and agents as the engine's factory loads them, and an operator logged in.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTROAD_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTROAD_H

#include "SimInstallation.h"

#include <QString>

#include <string>

class COnlineDeviceObj;

namespace guiagenttest {

/// One installation for the whole process, started by the first suite that asks and ended by
/// Stop() (a suite's TearDownTestSuite). The process runs in a network of its own where the
/// machine gives one, so the console's system actions reach only this installation.
class Road {
 public:
  /// Starts everything once; false with Error() when a part did not come (the suite then fails
  /// its cases with that text, or skips them without a display).
  static bool Start();
  static const std::string& Error();
  /// Ends discovery, the control point and the installation, and leaves the case's directory.
  static void Stop();
  static simtest::SimInstallation& Installation();
  /// The online device object of `udn` once the device registry lists it, within a bounded wait;
  /// nullptr when it does not come.
  static COnlineDeviceObj* Device(const std::string& udn);
  /// The console's login id of the administrator, as the session holds it.
  static QString LoginId();
};

}  // namespace guiagenttest

#endif
