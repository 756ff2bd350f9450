// GuiAgentDeviceHost.h: a device of the device runtime for the GUI agents' tests: its root hosts
// service plug-ins over one simulated manager, in a network of the test's own where the machine
// gives one, with the console's control point beside it when a test needs it.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTDEVICEHOST_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTDEVICEHOST_H

#include "HostTestSupport.h"
#include "System/RkTypes.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/PrivateNetwork.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace guiagenttest {

class DeviceHost {
 public:
  DeviceHost() = default;
  ~DeviceHost() { Stop(); }
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  /// Enters a network of its own where one can be made, names a system manager nobody answers (so
  /// that no start waits for one), describes a root of `deviceType` and `udn` with `services` (and
  /// the embedded `devices`) and starts it on loopback. Before any thread of the case starts;
  /// simulations are attached to `manager` before or after.
  bool Start(const char* deviceType, const char* udn, const std::string& services,
             const std::string& devices = std::string()) {
    zttest::EnterPrivateNetwork();
    ::setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    if (!dir.Ok()) return false;
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device(deviceType, udn, services, devices)));
    host = std::make_unique<devsim::SimHost>(manager);
    return host->Start("Public/Device.xml", "127.0.0.1", 30000);
  }
  /// The console's control point: the factory's "ZentorrControlPoint" (the caller has initialised
  /// the factory), created as `consoleUdn` and started on loopback with the configured system
  /// manager and no start-up delay, so that no start waits for a locator. False when it could not
  /// be had or started (the framework's code in `consoleError`). Stop stops and releases it.
  /// (GuiAgentDeviceHost.cpp, which needs the control-point plug-in's folder: kept out of this
  /// header, whose users include value types that clash with the control point's.)
  bool StartConsole(const char* consoleUdn);
  /// Stops the console's control point, then the device, and gives the manager back; the
  /// directory stays until the host goes.
  void Stop() {
    if (m_stopConsole) m_stopConsole();
    m_stopConsole = nullptr;
    if (host != nullptr) host->Stop();
    host.reset();
    if (manager != nullptr) manager->Release(-1);
    manager = nullptr;
  }
  /// Where the running device's description is served.
  static std::string DescriptionUrl() { return ZentorrDevice::urlBase + "/Device.xml"; }

  hosttest::HostDir dir{""};
  devsim::SimServiceManager* manager = new devsim::SimServiceManager();
  std::unique_ptr<devsim::SimHost> host;
  E_RESULT consoleError = 0;

 private:
  // Set while the console's control point is held: stops it and gives its reference back.
  std::function<void()> m_stopConsole;
};

}  // namespace guiagenttest

#endif
