// SmRoad.cpp: a test's control point against its own SystemManager program.
#include "SmRoad.h"

#include "System/SmUsers.h"
#include "UpnpSdk.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace smtest {

// Connects a test to a running SystemManager process through a control point of its own and hands
// out agents for its services. Start brings up the control point, Connect adds the root device
// agent, and Service, Users and Login work from that agent, so they give null or 0 before Connect.
// Service agents are collected as they are fetched and released by the destructor. WaitFor polls
// every 50 ms and checks once more at the deadline, so a condition met during the last sleep still
// counts.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// Takes the first line of the password file in the process's directory; if the file cannot be
// read, the result is an empty string.
std::string AdminPassword(const SystemManagerProcess& sm) {
  std::string password;
  std::getline(std::ifstream(sm.Dir(sm::SmUsers::kInitialPasswordFile)), password);
  return password;
}

SmRoad::SmRoad(const std::string& name) : m_dir(name), m_cp(new ZentorrControlPoint()) {}

SmRoad::~SmRoad() {
  // Before the control point stops: the agents belong to it.
  for (auto it = m_services.rbegin(); it != m_services.rend(); ++it) (*it)->Release(-1);
  m_root.Reset();
  // Nothing of the control point's stop needs the system manager any more.
  if (m_sm != nullptr && m_sm->Pid() > 0 && m_cp->IsActive() != 0) ::kill(m_sm->Pid(), SIGTERM);
  if (m_cp->IsActive() != 0) m_cp->Stop();
  UpnpFinish();
}

// The address must be in m_config before the control point starts with it. m_sm is set only after
// the active check, so a failed start leaves the destructor no process to signal.
void SmRoad::Start(const SystemManagerProcess& sm) {
  SystemLogAt(sm);
  m_cp->Create(nullptr, m_dir.Path("Public").c_str(), m_dir.Path("Private").c_str());
  m_config.SetSmIpAddr(sm.NetConfig().c_str());
  m_cp->Start("127.0.0.1", 0, &m_config);
  ASSERT_EQ(m_cp->IsActive(), 1);
  m_sm = &sm;
  m_adminPassword = AdminPassword(sm);
}

void SmRoad::Connect(const SystemManagerProcess& sm) {
  // A fatal assertion inside Start only returns from Start, so it has to be checked again here to
  // stop Connect too.
  ASSERT_NO_FATAL_FAILURE(Start(sm));
  m_root.ptr = m_cp->GetDeviceAgent(sm.RootUdn().c_str(), sm.DescriptionUrl().c_str());
  ASSERT_NE(m_root.ptr, nullptr);
}

// Looks on the root device, or on its embedded device of the given type. The agent stays owned by
// this object, so callers must not release it; null means not connected or not found.
ServiceAgent* SmRoad::Service(const char* serviceType, const char* deviceType) {
  if (m_root.ptr == nullptr) return nullptr;
  ServiceAgent* service = nullptr;
  if (deviceType == nullptr) {
    service = m_root->GetServiceAgent(serviceType);
  } else {
    zttest::Held<DeviceAgent> device(m_root->GetDeviceAgent(deviceType));
    if (device.ptr != nullptr) service = device->GetServiceAgent(serviceType);
  }
  if (service != nullptr) m_services.push_back(service);
  return service;
}

ServiceAgent* SmRoad::UsersService() {
  // Only a found agent is remembered; after a failed lookup the next call tries again.
  if (m_users == nullptr) m_users = Service(DM_USER_AND_ROLE_SERVICE::SERVICE_URN);
  return m_users;
}

IDmUserAndRoleServiceAgent* SmRoad::Users() { return ViewOf<IDmUserAndRoleServiceAgent>(UsersService()); }

void SmRoad::ConnectUsers(const SystemManagerProcess& sm, ServiceAgent** service,
                          IDmUserAndRoleServiceAgent** agent, int* admin) {
  ASSERT_NO_FATAL_FAILURE(Connect(sm));
  *service = UsersService();
  ASSERT_NE(*service, nullptr);
  *agent = Users();
  ASSERT_NE(*agent, nullptr);
  // Passing null for admin skips the login.
  if (admin == nullptr) return;
  *admin = LoginAdmin();
  ASSERT_GT(*admin, 0);
}

int SmRoad::Login(const std::string& name, const std::string& password) {
  IDmUserAndRoleServiceAgent* users = Users();
  if (users == nullptr) return 0;
  zttest::Held<CDmdUser> user(new CDmdUser());
  user->SetName(name);
  zttest::Held<CDmdPswd> pswd(new CDmdPswd());
  pswd->SetType(1);
  pswd->SetData(password.data(), static_cast<unsigned>(password.size()));
  // Stays 0 unless the call fills it in, and ConnectUsers takes only a value above 0 as a login.
  int login = 0;
  users->UserLoginSync(user.ptr, pswd.ptr, &login);
  return login;
}

}  // namespace smtest
