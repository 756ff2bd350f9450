// JoinInstallation.h: the search programs join a running simulated installation as the console does.
#ifndef ZT_SEARCHCORE_DEMO_JOININSTALLATION_H
#define ZT_SEARCHCORE_DEMO_JOININSTALLATION_H

#include <functional>
#include <string>

namespace searchdemo {

/// The installation root of `option`, else ZT_SIMINSTALL_ROOT, else the launcher's default; empty
/// with `error` set when there is none.
std::string InstallationRoot(const std::string& option, std::string* error);

/// Before the application: the system manager's and the console's addresses from the run under
/// `root`; false with `error` set when no installation runs there.
bool PrepareEnvironment(const std::string& root, std::string* error);

/// With the application made: the device manager started, the administrator logged in and every
/// device of the run online in the engine's list within `seconds`; false with `error` set.
bool Join(const std::string& root, int seconds, std::string* error);

/// Logs out and stops the device manager and the plug-ins.
void Leave();

/// Runs the application's events until `done` holds or `seconds` have passed; its last answer.
bool WaitFor(const std::function<bool()>& done, int seconds);

}  // namespace searchdemo

#endif
