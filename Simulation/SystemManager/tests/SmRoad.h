// SmRoad.h: a test's control point against its own SystemManager program: the agents of its tree and logins.
#ifndef ZT_SYSTEMMANAGER_TESTS_SMROAD_H
#define ZT_SYSTEMMANAGER_TESTS_SMROAD_H

#include "SystemManagerProcess.h"

#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"
// The device runtime's tests' header, which needs nothing of their folder.
#include "../../../ZtHost/tests/SystemLogAnswer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace smtest {

/// The interface `I` of `service`; nullptr when there is none.
template <class I>
I* ViewOf(ServiceAgent* service) {
  void* view = nullptr;
  if (service == nullptr || service->QueryInterface(I::Guid(), &view) < 0) return nullptr;
  return static_cast<I*>(view);
}

/// Polls `done` until it holds or `seconds` have passed; whether it held.
bool WaitFor(const std::function<bool()>& done, int seconds);

/// Moves the case into a network of its own, where the searches for the
/// system log are answered at once, at the address SetLocation gives them
/// once the program has started (hosttest::SystemLogAnswer; SmRoad does the
/// same for its cases); null where no network can be made. Before the
/// program starts.
inline std::unique_ptr<hosttest::SystemLogAnswer> SystemLogInOwnNetwork() {
  if (!zttest::EnterPrivateNetwork()) return nullptr;
  return std::make_unique<hosttest::SystemLogAnswer>("");
}

/// The first administrator's password, as the program wrote it in its directory.
std::string AdminPassword(const SystemManagerProcess& sm);

/// A control point of the test, in a directory of its own, given the
/// address of the test's system manager. The agents it hands out are its
/// own: it releases them, then stops the control point and the SDK, when
/// it ends (so it is declared after the system manager it reaches). The
/// system manager it started with is told to end as the control point's
/// stop begins, so that the two stops, each with its second for the last
/// pass of its log queue, run side by side; its owner still waits for it.
class SmRoad {
 public:
  /// `name`: the name of the control point's directory.
  explicit SmRoad(const std::string& name);
  ~SmRoad();
  SmRoad(const SmRoad&) = delete;
  SmRoad& operator=(const SmRoad&) = delete;

  /// Answers, from now on, the searches for the system log in the case's
  /// network at `sm`'s address once it starts (hosttest::SystemLogAnswer):
  /// the program's own records, and this control point's, find it at once
  /// instead of at a random moment of a four-second search, which the
  /// program's stop would otherwise wait out. In a network of the case's
  /// own only, and before `sm` starts; it is a thread, so not before a fork
  /// whose child starts threads of its own.
  void AnswerSystemLog() { m_systemLog = std::make_unique<hosttest::SystemLogAnswer>(""); }
  /// Gives those answers `sm`'s address, once it has started; Start does
  /// too.
  void SystemLogAt(const SystemManagerProcess& sm) {
    if (m_systemLog) m_systemLog->SetLocation(sm.DescriptionUrl());
  }
  /// Creates and starts the control point with `sm`'s address (fatal
  /// failures when it did not start).
  void Start(const SystemManagerProcess& sm);
  /// Start, then the agent of `sm`'s root device from its description.
  void Connect(const SystemManagerProcess& sm);

  ZentorrControlPoint* Cp() const { return m_cp.ptr; }
  DeviceAgent* Root() const { return m_root.ptr; }
  /// A path in the control point's directory.
  std::string Path(const std::string& relative) const { return m_dir.Path(relative); }

  /// The agent of service `serviceType` of the root device, or of its
  /// embedded device of `deviceType`; nullptr when there is none.
  ServiceAgent* Service(const char* serviceType, const char* deviceType = nullptr);
  /// The root's user-and-role service agent, taken on first use, and its interface.
  ServiceAgent* UsersService();
  IDmUserAndRoleServiceAgent* Users();

  /// Connect, then the user-and-role service agent and its interface and,
  /// when `admin` is given, the first administrator's login (fatal failures
  /// when any is missing).
  void ConnectUsers(const SystemManagerProcess& sm, ServiceAgent** service,
                    IDmUserAndRoleServiceAgent** agent, int* admin = nullptr);

  /// The login of `name` with a password of type 1 through Users(); 0 when
  /// there is no such agent.
  int Login(const std::string& name, const std::string& password);
  /// The first administrator's login.
  int LoginAdmin() { return Login("admin", m_adminPassword); }

 private:
  zttest::TempDir m_dir;
  NS_ZENTORR_CONTROL_POINT::ControlPointConfig m_config;
  zttest::Held<ZentorrControlPoint> m_cp;
  zttest::Held<DeviceAgent> m_root;
  ServiceAgent* m_users = nullptr;
  std::vector<ServiceAgent*> m_services;
  std::string m_adminPassword;
  const SystemManagerProcess* m_sm = nullptr;
  std::unique_ptr<hosttest::SystemLogAnswer> m_systemLog;
};

}  // namespace smtest

#endif
