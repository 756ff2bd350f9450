// SimInstallation.h: a test's own simulated installation: system manager, RTSP server and devices, each a
// child.
#ifndef ZT_SIMINSTALL_TESTING_SIMINSTALLATION_H
#define ZT_SIMINSTALL_TESTING_SIMINSTALLATION_H

#include "Children.h"
#include "InstallCore.h"
#include "SystemManagerProcess.h"

#include "ZtTesting/TempDir.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace simtest {

/// One device of the installation as the test reaches it.
struct Device {
  siminstall::PlannedDevice plan;
  std::string dir;
  std::string udn;
  std::string descriptionUrl;
  std::string rtspUrl;       // cameras
  std::string multicastUrl;  // cameras: the group they stream to while set to multicast
  siminstall::Child child;
};

/// A root or embedded device as a simulated device's description names it.
struct Described {
  std::string udn;
  std::string type;
};

/// Every device that `device`'s description names, the root first, in document order.
std::vector<Described> DevicesOf(const Device& device);

/// The simulated installation as children of the test, over the system
/// manager's fixture: a fresh root, the system manager's free port pair, the
/// RTSP server on a free port, the chosen devices, the security mode and the
/// key-registration window; bounded waits for every ready line, and the end
/// of every child by its pid (devices first). Clients use the system
/// manager's address (NetConfig()); tests that need announcements run in a
/// network namespace of their own.
class SimInstallation {
 public:
  struct Options {
    /// The devices; empty: the default installation's.
    std::vector<siminstall::PlannedDevice> devices;
    /// The security mode the system manager answers; -1 keeps its default.
    int securityMode = -1;
    /// Whether the key-registration window stays open while the devices start.
    bool keyWindowOpen = true;
    /// The system manager's announcement on its own SSDP port.
    bool announce = false;
    /// A prefix that runs every child elsewhere ("ip netns exec <ns>").
    std::vector<std::string> prefix;
    /// The address the children are given (the namespace's own there).
    std::string address = "127.0.0.1";
    /// The system configuration stored before any device starts, unless the store holds it (the
    /// installation file's <config>).
    std::vector<std::pair<std::string, std::string>> config;
    /// Record-only devices and users, written once the system manager runs (the installation
    /// file's <deviceRecords> and <userRecords>).
    std::vector<siminstall::DeviceRecords> deviceRecords;
    std::vector<siminstall::UserRecords> userRecords;
    /// More options of the system manager ("--lapse-seconds", "5").
    std::vector<std::string> smExtra;
    /// The system manager's key port (its device's on + 1); 0: a free pair.
    int smBasePort = 0;
    /// Whether the system manager runs. Without it the devices are given an address nobody
    /// answers: they register no key, so they check no caller's.
    bool systemManager = true;
  };

  SimInstallation();
  ~SimInstallation();
  SimInstallation(const SimInstallation&) = delete;
  SimInstallation& operator=(const SimInstallation&) = delete;

  /// Starts everything within `seconds`; false with Error() when a part did
  /// not come (what did come is ended again).
  bool Start(const Options& options, int seconds = 120);
  /// Start's first half: the system manager and the RTSP server up, the devices started, so that
  /// the test does other work while they come up; AwaitDevices is the second half.
  bool Launch(const Options& options, int seconds = 120);
  /// Waits for the ready line of every device Launch started; their UDNs and description URLs
  /// are known then.
  bool AwaitDevices(int seconds = 120);
  /// Ends every child: the devices side by side first (they report their end to the system
  /// manager), then the RTSP server beside the system manager.
  void Stop();
  /// Asks every device to end (SIGTERM) and returns at once, so that they end beside other work
  /// of the test; Stop then waits for them.
  void AskDevicesToEnd();
  /// Has the devices' end take `pid` too, a device process of the test's own that reports to this
  /// installation's system manager; it is the caller's child.
  void EndWithDevices(pid_t pid);
  /// Ends device `index` by its pid; its wait status.
  int StopDevice(std::size_t index);
  /// Starts the stopped device `index` again from its directory (the same UDN) and waits for its
  /// ready line; false with Error() when it does not come within `seconds`.
  bool RestartDevice(std::size_t index, int seconds = 60);
  /// Ends the RTSP server by its pid (the cameras' streams stop); its wait status, -1 when none runs.
  int StopRtsp();
  /// Starts the stopped RTSP server again on the port it had, so that the cameras' URLs hold;
  /// false with Error() when it does not come within `seconds`.
  bool RestartRtsp(int seconds = 30);

  const smtest::SystemManagerProcess& Sm() const { return m_sm; }
  /// "A:P": the text of "VARNO_SM_NET_CONFIG".
  std::string NetConfig() const { return m_address + ":" + std::to_string(m_sm.KeyPort()); }
  /// Where the system manager's description is read.
  std::string SmDescriptionUrl() const {
    return "http://" + m_address + ":" + std::to_string(m_sm.HttpPort()) + "/SystemManagerDevice.xml";
  }
  std::vector<Device>& Devices() { return m_devices; }
  /// The first device of `kind`; nullptr when there is none.
  Device* First(siminstall::PlannedDevice::Kind kind);
  /// The administrator's name and password as the system manager wrote it.
  std::string AdminUser() const { return "admin"; }
  std::string AdminPassword() const;
  /// The EventRouter's UDN the devices prefer.
  const std::string& RouterUdn() const { return m_routerUdn; }
  int RtspPort() const { return m_rtspPort; }
  /// One line to device `index`'s control socket; its answer, empty when none.
  std::string Control(std::size_t index, const std::string& line);
  const std::string& Error() const { return m_error; }
  std::string Root(const std::string& relative = "") const {
    return relative.empty() ? m_root.Path() : m_root.Path(relative);
  }

 private:
  bool Fail(const std::string& error);
  bool StartRtsp(const Options& options, int seconds);
  bool LaunchRtsp(const Options& options);
  /// The RTSP server's port line, which names the cameras' URLs.
  bool AwaitRtsp(const Options& options, int seconds);
  /// The mounts and options of StartRtsp, kept for its restart.
  Options m_rtspOptions;
  /// Every device's directory written and its program started.
  bool LaunchDevices();
  /// The device's program on its directory, as every start of it runs it; false with `error` when it
  /// could not be started.
  bool StartDeviceChild(Device& d, std::string* error);

  zttest::TempDir m_root;
  smtest::SystemManagerProcess m_sm;
  siminstall::Child m_rtsp;
  /// Writes each camera's "SYS_NvrAssoc" from the plan's recorders, and the plan's places, numbers,
  /// groups, camera types and audio associations.
  void SeedRecorderAssociations();
  /// Writes each recorder's recordings table from its plan, cameras by their UDNs.
  bool WriteRecordings();
  std::vector<Device> m_devices;
  std::vector<pid_t> m_companions;
  /// The devices and companions asked to end and not yet waited for.
  std::vector<pid_t> m_ending;
  std::string m_routerUdn;
  std::string m_address = "127.0.0.1";
  std::vector<std::string> m_prefix;
  bool m_withSm = true;
  int m_rtspPort = 0;
  std::string m_error;
};

}  // namespace simtest

#endif
