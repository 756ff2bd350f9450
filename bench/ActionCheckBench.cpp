// ActionCheckBench.cpp: the device runtime's user check of an incoming action, asked of a system
// manager program on loopback. An action that may change something is checked against a fresh
// answer (one UserHasAccess round trip each time); a read is answered from the check's cache.
//
// The SystemManager program runs as a child (the tests' fixture); this process's control point
// reaches its user-and-role service, the administrator logs in, and the runtime's permission object
// is handed that service as a device's host hands it. Three sides, timed the same way in interleaved
// turns of the same number of calls: the check of a change, the check of a read (cached), and the
// bare UserHasAccess call the check of a change makes (these two swap places each turn). Printed:
// min, median and max of the check of a change over the bare call (what the check adds to its
// round trip, target <= 1.1) and over the cached check, and the medians of each side's time per call.
//
// Usage: ActionCheckBench [turns] [calls-per-turn]
#include "SystemManagerProcess.h"

#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/DmdAttr.h"
#include "System/DmdPswd.h"
#include "System/DmdUser.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Types/DmdPermToken.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrPermissions.h"
#include "UpnpSdk.h"
#include "ZtTesting/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUdn = "uuid:console-monitor";
constexpr const char* kChange =
    "^urn:schemas-varno-com#action#urn:schemas-varno-com:device:Monitor:1#"
    "urn:schemas-varno-com:service:VideoInput:1#Connect$";
constexpr const char* kRead =
    "^urn:schemas-varno-com#action#urn:schemas-varno-com:device:Monitor:1#"
    "urn:schemas-varno-com:service:VideoInput:1#GetSessionIds$";

/// Microseconds per call of `calls` calls of `call`; negative when one failed.
double PerCall(int calls, const std::function<bool()>& call) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    if (!call()) return -1;
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void PrintLoad(const char* when) {
  std::ifstream load("/proc/loadavg");
  std::string line;
  if (std::getline(load, line)) std::printf("machine load %s: %s\n", when, line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int turns = argc > 1 ? std::max(3, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 9;
  const int calls = argc > 2 ? std::max(1, static_cast<int>(std::strtol(argv[2], nullptr, 10))) : 200;
  smtest::SystemManagerProcess sm;
  if (!sm.Start(90)) {
    std::printf("error=the system manager did not start: %s\n", sm.Error().c_str());
    return 1;
  }
  std::string password;
  std::getline(std::ifstream(sm.Dir("Private/initial-admin-password")), password);
  // The value types' library map is read once, in the device directory; the control point's files
  // go into a directory of the run's own.
  if (::chdir(ZT_TESTING_DEVICE_DIR) != 0 || ZentorrLoader::LoadLibMap(0) != 1) {
    std::printf("error=no library map in %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  zttest::TempDir dir("actioncheckbench");
  if (::chdir(dir.Path().c_str()) != 0) {
    std::printf("error=no run directory\n");
    return 1;
  }
  int rc = 0;
  auto* cp = new ZentorrControlPoint();
  NS_ZENTORR_CONTROL_POINT::ControlPointConfig config;
  ServiceAgent* service = nullptr;
  DeviceAgent* root = nullptr;
  {
    ZentorrPermissions perms;
    try {
      cp->Create(nullptr, dir.Path("Public").c_str(), dir.Path("Private").c_str());
      config.SetSmIpAddr(sm.NetConfig().c_str());
      cp->Start("127.0.0.1", 0, &config);
      root = cp->GetDeviceAgent(sm.RootUdn().c_str(), sm.DescriptionUrl().c_str());
      if (root != nullptr) service = root->GetServiceAgent(DM_USER_AND_ROLE_SERVICE::SERVICE_URN);
      void* view = nullptr;
      if (service == nullptr || service->QueryInterface(IDmUserAndRoleServiceAgent::Guid(), &view) < 0) {
        std::printf("error=no user-and-role service\n");
        rc = 1;
      } else {
        auto* users = static_cast<IDmUserAndRoleServiceAgent*>(view);
        auto* user = new CDmdUser();
        user->SetName("admin");
        auto* pswd = new CDmdPswd();
        pswd->SetType(1);
        pswd->SetData(password.data(), static_cast<unsigned>(password.size()));
        int login = 0;
        users->UserLoginSync(user, pswd, &login);
        user->Release(-1);
        pswd->Release(-1);
        const std::string loginText = std::to_string(login);
        perms.SetServiceAgent(service);
        perms.Enable();

        // The bare call, built as the check builds it.
        CDmdAttrList context("item");
        CDmdAttr* attr = context.Push(nullptr);
        attr->SetName(DM_USER_AND_ROLE_SERVICE::SYS_PERM_DEVICE_UDN);
        attr->SetValue(kUdn);
        auto* token = new CDmdPermToken();
        token->SetName(kChange);
        const int system = DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID;
        const auto bare = [&] {
          int priority = -1;
          users->UserHasAccessSync(login, &context, token, &priority, &system);
          return priority >= 0;
        };
        const auto check = [&](bool afresh, const char* action) {
          return [&perms, &loginText, afresh, action] {
            try {
              if (afresh) {
                perms.CheckPermissionAndPriorityAfresh(loginText.c_str(), kUdn, action);
              } else {
                perms.CheckPermissionAndPriority(loginText.c_str(), kUdn, action);
              }
              return true;
            } catch (const CRkException&) {
              return false;
            }
          };
        };
        const std::function<bool()> change = check(true, kChange);
        const std::function<bool()> read = check(false, kRead);
        // One of each first: the connection and the program's caches are warm before the turns.
        if (!bare() || !change() || !read()) {
          std::printf("error=the administrator's login %d was refused\n", login);
          rc = 1;
        }
        PrintLoad("before");
        std::vector<double> overBare, overCached, changeUs, readUs, bareUs;
        for (int t = 0; t < turns && rc == 0; ++t) {
          // The two round-trip sides swap places each turn, so that neither always follows the other.
          double c = 0, b = 0;
          if (t % 2 == 0) {
            c = PerCall(calls, change);
            b = PerCall(calls, bare);
          } else {
            b = PerCall(calls, bare);
            c = PerCall(calls, change);
          }
          const double r = PerCall(calls, read);
          if (c < 0 || b < 0 || r < 0) {
            std::printf("error=a call of turn %d was refused\n", t);
            rc = 1;
            break;
          }
          std::printf("turn=%d change_us=%.2f bare_us=%.2f read_us=%.3f\n", t, c, b, r);
          changeUs.push_back(c);
          bareUs.push_back(b);
          readUs.push_back(r);
          overBare.push_back(c / b);
          overCached.push_back(c / r);
        }
        PrintLoad("after");
        if (rc == 0) {
          const Spread a = SpreadOf(overBare);
          const Spread o = SpreadOf(overCached);
          std::printf(
              "check of a change / bare UserHasAccess: min=%.3f median=%.3f max=%.3f (target <= 1.1)\n",
              a.min, a.median, a.max);
          std::printf("check of a change / cached check of a read: min=%.1f median=%.1f max=%.1f\n", o.min,
                      o.median, o.max);
          std::printf("median per call: change %.1f us, bare round trip %.1f us, cached read %.3f us\n",
                      SpreadOf(changeUs).median, SpreadOf(bareUs).median, SpreadOf(readUs).median);
        }
        token->Release(-1);
        users->UserLogoutSync(login);
      }
    } catch (const CRkException&) {
      std::printf("error=the control point or the service failed\n");
      rc = 1;
    }
    perms.Disable(0);
  }
  if (service != nullptr) service->Release(-1);
  if (root != nullptr) root->Release(-1);
  if (cp->IsActive() != 0) cp->Stop();
  cp->Release(-1);
  UpnpFinish();
  sm.Stop();
  return rc;
}
