// SimInstall.cpp: the simulated installation's launcher and its commands.
//
//   SimInstall [--default | --scale | --installation <file>] [--root <dir>] [--address A] [--reset]
//   SimInstall status|stop [--root <dir>]
//   SimInstall alarm <device> <input> on|off [--root <dir>]
//   SimInstall play <recorder> refuse on|off [--root <dir>]
//   SimInstall vanish <recorder> [--root <dir>]
//
// The run starts the system manager, the RTSP server and one SimDevice per
// device, keeps them running and stops them on SIGTERM or SIGINT. Its
// standard output is the table of them once all are ready; what it or its
// children say besides goes to standard error.
#include "Children.h"
#include "InstallCore.h"
#include "Panel.h"
#include "RunFile.h"
#include "SimLayouts.h"

#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "UpnpSdk.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using siminstall::Child;
using siminstall::ChildCommand;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: SimInstall [--default | --scale | --installation <file>] [--root <dir>] [--address A] [--reset]\n"
    "       SimInstall status|stop [--root <dir>]\n"
    "       SimInstall alarm <device> <input> on|off [--root <dir>]\n"
    "       SimInstall play <recorder> refuse on|off [--root <dir>]\n"
    "       SimInstall vanish <recorder> [--root <dir>]\n"
    "       SimInstall ask <device> <question?> [--root <dir>]\n"
    "       SimInstall key <key> [down|up] [--root <dir>]\n"
    "       SimInstall axis x|y|twist|shuttle|jog|front-x|front-y|front-shuttle|front-jog <value>"
    " [--root <dir>]\n";
constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
// The exit code by which a child asks to be started again; Reap leaves a child down after any
// other.
constexpr int kRestartCode = 10;
constexpr int kRestartsPerMinute = 5;
constexpr auto kDevicesReady = std::chrono::seconds(30);
constexpr auto kSmReady = std::chrono::seconds(60);
// One operator write to the store: it waits at most for the running program's write lock.
constexpr auto kSetAttribute = std::chrono::seconds(30);
constexpr auto kStopGrace = std::chrono::seconds(10);

// Set by the signal handler and polled by the start sequence and by Supervise; it is not cleared
// again.
volatile std::sig_atomic_t g_stop = 0;
// A pipe from the signal handler to the poll in Supervise: [0] is read there, [1] is written by
// OnSignal. Both ends are non-blocking, so a full pipe can't hang the handler and draining an
// empty one ends at once.
int g_wake[2] = {-1, -1};

// Uses only what a handler may: a sig_atomic_t flag and write. SIGCHLD merely wakes Supervise so
// that it reaps; SIGTERM and SIGINT also ask for the end. errno is restored because the
// interrupted code may be about to read it.
void OnSignal(int signal) {
  if (signal != SIGCHLD) g_stop = 1;
  const int saved = errno;
  const char byte = 1;
  (void)!::write(g_wake[1], &byte, 1);
  errno = saved;
}

void Say(const std::string& text) { std::fprintf(stderr, "SimInstall: %s\n", text.c_str()); }

struct Options {
  std::string command;  // empty: run
  std::vector<std::string> operands;
  std::string installationFile;
  bool scale = false;
  std::string root;
  std::string address;
  bool reset = false;
};

// Goes through the words once, then checks the number and form of the operands for the chosen
// command. The returns use the comma operator: they store the message and yield false.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  // Set by whichever of the three layout options comes first, so that a second one, even the same
  // again, is refused.
  bool chosen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but is the last word matches none of its branches and falls
    // through to "unknown or incomplete option".
    const bool hasValue = i + 1 < args.size();
    if (a == "--default" || a == "--scale") {
      if (chosen) return *error = "--default, --scale and --installation exclude one another", false;
      chosen = true;
      options->scale = a == "--scale";
    } else if (a == "--installation" && hasValue) {
      if (chosen) return *error = "--default, --scale and --installation exclude one another", false;
      chosen = true;
      options->installationFile = args[++i];
    } else if (a == "--root" && hasValue) {
      options->root = args[++i];
    } else if (a == "--address" && hasValue) {
      options->address = args[++i];
      if (!siminstall::IsIpv4(options->address)) return *error = "--address takes an IPv4 address", false;
    } else if (a == "--reset") {
      options->reset = true;
    } else if (!a.empty() && a[0] == '-') {
      return *error = "unknown or incomplete option " + a, false;
    } else if (options->command.empty() && (a == "status" || a == "alarm" || a == "stop" || a == "play" ||
                                            a == "vanish" || a == "ask" || a == "key" || a == "axis")) {
      // Only the first command word is taken as the command. After one that takes operands, a word
      // such as "stop" is an operand, so a device may bear that name; after status or stop, any
      // further word is an error.
      options->command = a;
    } else if (options->command == "alarm" || options->command == "play" || options->command == "vanish" ||
               options->command == "ask" || options->command == "key" || options->command == "axis") {
      options->operands.push_back(a);
    } else {
      return *error = "unexpected argument " + a, false;
    }
  }
  if (options->command == "alarm" && options->operands.size() != 3) {
    return *error = "alarm takes <device> <input> on|off", false;
  }
  if (options->command == "play" && (options->operands.size() != 3 || options->operands[1] != "refuse" ||
                                     (options->operands[2] != "on" && options->operands[2] != "off"))) {
    return *error = "play takes <recorder> refuse on|off", false;
  }
  if (options->command == "vanish" && options->operands.size() != 1) {
    return *error = "vanish takes <recorder>", false;
  }
  // Only the device's questions: what it was told and holds, never a command that changes it.
  if (options->command == "ask" && (options->operands.size() != 2 || options->operands[1].size() < 2 ||
                                    options->operands[1].back() != '?')) {
    return *error = "ask takes <device> <question?>, such as position? or scripts?", false;
  }
  if (options->command == "key" && (options->operands.empty() || options->operands.size() > 2)) {
    return *error = "key takes <key> [down|up]", false;
  }
  if (options->command == "axis" && options->operands.size() != 2) {
    return *error = "axis takes x|y|twist|shuttle|jog|front-x|front-y|front-shuttle|front-jog <value>", false;
  }
  // These options shape a new run, while a command works on the run it finds in the root, so they
  // are refused rather than ignored.
  if (!options->command.empty() && (chosen || options->reset || !options->address.empty())) {
    return *error = options->command + " takes only --root", false;
  }
  return true;
}

// A line a child wrote on its standard output, other than its ready line: on standard error under
// the child's name, which standard output keeps for the table.
void Relay(const std::string& name, const std::string& line) {
  if (siminstall::IsServiceBanner(line)) return;
  std::fprintf(stderr, "[%s] %s\n", name.c_str(), line.c_str());
}

// One child of the run: what it is, how it is started and its restarts.
struct Running {
  std::string name;
  ChildCommand command;
  Child child;
  // Decides in which of StopAll's two passes the child is ended.
  bool isDevice = false;
  // Set once the child has said it is ready, and cleared by Reap when it ends.
  bool up = false;
  // Kept per child, so one that restarts too often doesn't use up the allowance of the others.
  siminstall::RestartLimiter restarts{kRestartsPerMinute, std::chrono::seconds(60),
                                      [] { return Clock::now(); }};
};

// One run from start to end. Go takes the steps in a fixed order, and later steps use what earlier
// ones stored: the router's UDN and the RTSP port go into the devices' directories, and the
// devices' UDNs into the associations and recordings.
class Run {
 public:
  Run(siminstall::Installation plan, std::string root) : m_plan(std::move(plan)), m_root(std::move(root)) {}

  int Go(bool reset);

 private:
  bool Prepare(bool reset);
  bool StartSystemManager();
  bool SeedRecorderAssociations();
  bool SeedConfiguration();
  bool WriteBulkRecords();
  bool RunSystemManagerOnce(const std::vector<std::string>& args, const std::string& what);
  bool WriteRecordings();
  bool StartRtsp();
  bool StartDevices();
  void PrintTable();
  void Supervise();
  void Reap();
  void Forward(Running& r);
  void StopAll();

  siminstall::Installation m_plan;
  std::string m_root;
  std::string m_bin;
  std::string m_libmap;
  std::string m_smUdn;
  std::string m_smFingerprint;
  // Read from the system manager's description once it is ready; StartDevices writes it into each
  // device's directory.
  std::string m_routerUdn;
  // Stays 0 when the plan has no camera and no RTSP server runs; PrintTable then leaves its row
  // out.
  int m_rtspPort = 0;
  // In the order of m_plan.devices, one entry per device. WriteRecordings and the seeding pair the
  // two by index, so neither may be reordered or filtered alone.
  std::vector<siminstall::RunDevice> m_devices;
  // In start order.
  std::vector<Running> m_children;
  std::string m_catalogues;
  // Held open from Prepare to the end of Go, since closing it gives up the root.
  int m_lockFd = -1;
};

std::string LibmapPath(const std::string& bin) {
  // Installed beside bin/; in the build tree where the build wrote it.
  std::string installed = bin + "/../Private/Libmap.xml";
  if (::access(installed.c_str(), R_OK) == 0) return installed;
  return SIMINSTALL_BUILD_LIBMAP;
}

// On false nothing of the run has been started, and Go returns without its cleanup.
bool Run::Prepare(bool reset) {
  m_bin = siminstall::OwnDirectory();
  m_libmap = LibmapPath(m_bin);
  m_catalogues = siminstall::CatalogueDirectory(m_bin, SIMINSTALL_SOURCE_MESSAGES);
  // The lock file lies in the root, so the directory has to exist before LockRoot.
  if (!siminstall::MakeDirectories(m_root, 0700)) {
    Say("cannot make the state root " + m_root);
    return false;
  }
  std::string error;
  m_lockFd = siminstall::LockRoot(m_root, &error);
  if (m_lockFd < 0) {
    Say(error);
    return false;
  }
  // Only after the lock is held: a reset before it would delete the directories under an
  // installation that still runs.
  if (reset && !siminstall::ResetRoot(m_root, &error)) {
    Say(error);
    return false;
  }
  // Whoever waits for the file waits for this run, not an earlier one.
  ::unlink((m_root + "/console.env").c_str());
  return true;
}

// Lays out the directory, starts the program and waits for its ready line, from which come the UDN
// and the fingerprint. The other children depend on it, so it is started first.
bool Run::StartSystemManager() {
  const std::string dir = m_root + "/SystemManager";
  if (!siminstall::MakeDirectories(dir + "/Private", 0700) ||
      !siminstall::CopyFile(m_libmap, dir + "/Private/Libmap.xml", 0600)) {
    Say("cannot lay out the system manager's directory " + dir + " (library map " + m_libmap + ")");
    return false;
  }
  // Started in its directory, as the devices are in theirs: what the framework sets up as the
  // program loads (the message catalogues, the security's library) is found there.
  if (!siminstall::CopyTree(m_catalogues, dir + "/Messages")) {
    Say("cannot copy the message catalogues " + m_catalogues + " to " + dir);
    return false;
  }
  Running r;
  r.name = "system manager";
  r.command.workDir = dir;
  r.command.argv = {m_bin + "/SystemManager",
                    "--dir",
                    dir,
                    "--base-port",
                    std::to_string(m_plan.smBasePort),
                    "--address",
                    m_plan.address,
                    "--ptz-port",
                    std::to_string(m_plan.ptzPort),
                    "--ready-fd",
                    "3"};
  r.command.stdoutToStderr = true;
  std::string error;
  if (!siminstall::StartChild(r.command, &r.child, &error)) {
    Say("cannot start the system manager: " + error);
    return false;
  }
  // Stored before the wait, so that StopAll ends the program even if it doesn't become ready. The
  // vector holds a copy, and from here on only that copy may be used: ReadLine works on its
  // descriptor and its state.
  m_children.push_back(r);
  Running& sm = m_children.back();
  std::string line;
  if (!siminstall::ReadLine(&sm.child, Clock::now() + kSmReady, &line) || line.rfind("ready ", 0) != 0) {
    // A port taken by someone else ends it at once, and it says nothing of that itself.
    const std::string ports = m_plan.address + ":" + std::to_string(m_plan.smBasePort) + ", " +
                              std::to_string(m_plan.smBasePort + 1) +
                              (m_plan.ptzPort != 0 ? " and " + std::to_string(m_plan.ptzPort) : "");
    // A negative readFd after ReadLine means the output has ended, and so the program; otherwise
    // the time ran out.
    Say(sm.child.readFd < 0
            ? "the system manager ended before it said it was ready (it listens on " + ports + ")"
            : "the system manager did not say it was ready within " + std::to_string(kSmReady.count()) +
                  " s");
    return false;
  }
  sm.up = true;
  // The UDN is the last item of the line, as everything behind " udn=" (5 characters) is taken.
  const std::string::size_type udn = line.find(" udn=");
  m_smUdn = udn == std::string::npos ? std::string() : line.substr(udn + 5);
  // The fingerprint lies between its 13-character label and " udn=". In "ready fingerprint=ab
  // udn=U" the labels start at 5 and 20, so the length is 20 - 5 - 13 = 2. Without a fingerprint
  // the member stays empty and the start goes on.
  const std::string::size_type fingerprint = line.find(" fingerprint=");
  if (fingerprint != std::string::npos && fingerprint < udn)
    m_smFingerprint = line.substr(fingerprint + 13, udn - fingerprint - 13);
  std::string description;
  // The result isn't tested here: without a usable description no router UDN is found, and the
  // check below ends the start.
  siminstall::ReadWholeFile(dir + "/Public/SystemManagerDevice.xml", 1U << 20, &description);
  m_routerUdn = siminstall::UdnOfDeviceType(description, kRouterType);
  if (m_smUdn.empty() || m_routerUdn.empty()) {
    Say("the system manager's description names no event router");
    return false;
  }
  return true;
}

// Starts one server for all cameras, each as a mount of its own, and learns the port from the
// server's ready line.
bool Run::StartRtsp() {
  Running r;
  r.name = "RTSP server";
  r.command.argv = {m_bin + "/SimRtspServer", "--address", m_plan.address, "--port",
                    std::to_string(m_plan.rtspPort)};
  // Counts cameras only, from 1. StartDevices counts them the same way over the same list, which
  // is what makes a camera's URL lead to its own mount.
  int camera = 0;
  for (const auto& d : m_plan.devices) {
    if (d.kind != siminstall::PlannedDevice::Kind::Camera) continue;
    r.command.argv.push_back("--mount");
    r.command.argv.push_back(siminstall::MountName(++camera) + ":" + d.codec + ":" + d.name);
  }
  r.command.argv.insert(r.command.argv.end(), {"--ready-fd", "3"});
  // It prints its port on standard output too, which is the table's.
  r.command.stdoutToStderr = true;
  // An installation without cameras needs no server; that is a success, with m_rtspPort left at 0.
  if (camera == 0) return true;
  std::string error;
  if (!siminstall::StartChild(r.command, &r.child, &error)) {
    Say("cannot start the RTSP server: " + error);
    return false;
  }
  // Stored before the wait, so that StopAll reaches the server if it doesn't become ready.
  m_children.push_back(r);
  Running& rtsp = m_children.back();
  std::string line;
  if (!siminstall::ReadLine(&rtsp.child, Clock::now() + kDevicesReady, &line) ||
      !siminstall::ParsePortLine(line, &m_rtspPort)) {
    Say(rtsp.child.readFd < 0 ? "the RTSP server ended before it said it was ready (it listens on " +
                                    m_plan.address + ":" + std::to_string(m_plan.rtspPort) + ")"
                              : "the RTSP server did not say it was ready within " +
                                    std::to_string(kDevicesReady.count()) + " s");
    return false;
  }
  rtsp.up = true;
  return true;
}

// Works in two passes: the first writes all directories and starts all devices, the second waits
// for their ready lines. Waiting inside the first would add up the start times.
bool Run::StartDevices() {
  // One counter per kind, raised before use: the first camera and the first recorder both get
  // number 1 in their directory names.
  int ordinals[siminstall::PlannedDevice::kKinds] = {};
  int camera = 0;
  const std::string sm = m_plan.address + ":" + std::to_string(m_plan.smBasePort);
  // Index of the first device among the children. With the system manager and the RTSP server
  // before it this is 2, so m_children[4] belongs to m_devices[2].
  const std::size_t first = m_children.size();
  for (const auto& d : m_plan.devices) {
    siminstall::DeviceSpec spec;
    spec.name = d.name;
    spec.eventRouterUdn = m_routerUdn;
    siminstall::RunDevice device;
    device.name = d.name;
    spec.kind = siminstall::SpecKindOf(d);
    switch (d.kind) {
      case siminstall::PlannedDevice::Kind::Camera:
        spec.codec = d.codec;
        spec.ptz = d.ptz;
        spec.thermal = d.thermal;
        spec.presets = d.presets;
        spec.patterns = d.patterns;
        // Uses the port the server reported, so StartRtsp must have run before.
        device.rtspUrl = "rtsp://" + m_plan.address + ":" + std::to_string(m_rtspPort) + "/" +
                         siminstall::MountName(++camera);
        spec.transportUrl = device.rtspUrl;
        spec.multicastUrl = siminstall::CameraMulticastUrl(camera);
        break;
      case siminstall::PlannedDevice::Kind::AlarmArray:
        spec.alarmInputs = d.alarmInputs;
        spec.relays = d.relays;
        break;
      case siminstall::PlannedDevice::Kind::Recorder:
        spec.channels = d.channels;
        break;
      case siminstall::PlannedDevice::Kind::VirtualAlarmArray:
        spec.alarmInputs = d.alarmInputs;
        break;
      // These kinds need nothing beyond the name, the kind and the router set above.
      case siminstall::PlannedDevice::Kind::Encoder:
      case siminstall::PlannedDevice::Kind::Relay:
      case siminstall::PlannedDevice::Kind::Alarm:
        break;
    }
    device.kind = siminstall::KindName(d.kind);
    device.dir =
        m_root + "/devices/" + siminstall::DeviceDirName(d.kind, ++ordinals[static_cast<int>(d.kind)]);
    std::string error;
    if (!siminstall::MakeDirectories(m_root + "/devices", 0700) ||
        !siminstall::WriteDeviceDirectory(spec, device.dir, &error)) {
      Say("cannot write the directory of " + d.name + ": " + error);
      return false;
    }
    Running r;
    r.name = d.name;
    r.isDevice = true;
    r.command.argv = {m_bin + "/SimDevice", device.dir};
    // A device may have an address of its own; otherwise it shares the installation's.
    const std::string& address = d.address.empty() ? m_plan.address : d.address;
    r.command.env = {"VARNO_SM_NET_CONFIG=" + sm, "VARNO_UPNP_NET_CONFIG=" + address + ":0"};
    r.command.workDir = device.dir;
    // The devices announce themselves on standard output, mixed with their other lines, so the
    // wait below has to tell the two apart.
    r.command.readyOnFd3 = false;
    if (!siminstall::StartChild(r.command, &r.child, &error)) {
      Say("cannot start " + d.name + ": " + error);
      return false;
    }
    // Both lists grow together, and only after a successful start; the index arithmetic of the
    // second pass rests on that.
    m_children.push_back(r);
    m_devices.push_back(device);
  }
  // Side by side: one bound for all of them.
  const auto deadline = Clock::now() + kDevicesReady;
  for (std::size_t i = first; i < m_children.size(); ++i) {
    Running& r = m_children[i];
    std::string line;
    // Reads on until this device's ready line, the common deadline or a stop signal. The lines
    // before it are relayed, so a device's messages during the start aren't lost.
    while (!r.up && g_stop == 0 && siminstall::ReadLine(&r.child, deadline, &line)) {
      if (!siminstall::ParseDeviceReadyLine(line, &m_devices[i - first].udn,
                                            &m_devices[i - first].descriptionUrl)) {
        Relay(r.name, line);
        continue;
      }
      r.up = true;
    }
    if (!r.up) {
      Say(r.name + (r.child.readFd < 0 ? std::string(" ended before it said it was ready")
                                       : " did not say it was ready within " +
                                             std::to_string(kDevicesReady.count()) + " s"));
      return false;
    }
  }
  return true;
}

// The registry derives no association, place or number from descriptions: they are written as the
// local operator does, by the system manager's own program beside the running one.
bool Run::SeedRecorderAssociations() {
  // Needs the UDNs, which are known only after StartDevices. They are collected in the plan's
  // order, to be matched with its devices by index. The program is run once per attribute, and the
  // first failure ends the start.
  std::vector<std::string> udns;
  for (const auto& d : m_devices) udns.push_back(d.udn);
  for (const auto& seeded : siminstall::SeededAttributes(m_plan, udns)) {
    if (!RunSystemManagerOnce({"--set-attribute", seeded.udn, seeded.name, seeded.value},
                              "the " + seeded.name + " of " + seeded.udn))
      return false;
  }
  return true;
}

// The installation's stored configuration, before the console first asks for it; a value an operator
// stored since stays.
bool Run::SeedConfiguration() {
  // One run of the program per entry, one after another; the first failure ends the start.
  for (const auto& [name, value] : m_plan.smConfig) {
    if (!RunSystemManagerOnce({"--default-config", name, value}, "the configuration " + name)) return false;
  }
  return true;
}

// The record-only devices and users, in one write of the system manager's own program beside the
// running one; what the store holds already (an operator's change since) stays.
bool Run::WriteBulkRecords() {
  // Nothing to record, so the program isn't run at all.
  if (m_plan.deviceRecords.empty() && m_plan.userRecords.empty()) return true;
  const std::string path = m_root + "/SystemManager/Private/records.txt";
  if (!siminstall::WriteFileAtomically(path, siminstall::BulkRecordsText(m_plan), 0600)) {
    Say("cannot write the record-only devices and users to " + path);
    return false;
  }
  return RunSystemManagerOnce({"--bulk-records", path}, "the record-only devices and users");
}

// Runs the system manager's program a second time on the same directory, with `args` telling it
// what to store, and blocks until it ends or kSetAttribute is over. Only a normal exit with code 0
// counts as success. The child isn't entered in m_children, so it is neither restarted nor stopped
// by the run.
bool Run::RunSystemManagerOnce(const std::vector<std::string>& args, const std::string& what) {
  siminstall::ChildCommand command;
  command.argv = {m_bin + "/SystemManager", "--dir", m_root + "/SystemManager"};
  command.workDir = m_root + "/SystemManager";
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.stdoutToStderr = true;
  siminstall::Child child;
  std::string error;
  if (!siminstall::StartChild(command, &child, &error)) {
    Say("cannot record " + what + ": " + error);
    return false;
  }
  // Nothing is read from this child; its exit status alone tells the result.
  if (child.readFd >= 0) ::close(child.readFd);
  const int status = siminstall::AwaitChildren({child.pid}, kSetAttribute).front();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Say("the system manager did not record " + what);
    return false;
  }
  return true;
}

// The cameras' UDNs are known once they are ready; a recorder answers from its table as soon as it is
// there.
bool Run::WriteRecordings() {
  std::vector<std::string> udns;
  for (const auto& d : m_devices) udns.push_back(d.udn);
  // Taken once, so that the tables of several recorders refer to the same moment.
  const long now = static_cast<long>(std::time(nullptr));
  // The index serves both lists: the plan tells the kind, m_devices the directory. Devices that
  // are no recorders are skipped, not removed, which keeps the pairing.
  for (std::size_t i = 0; i < m_plan.devices.size() && i < m_devices.size(); ++i) {
    if (m_plan.devices[i].kind != siminstall::PlannedDevice::Kind::Recorder) continue;
    const std::string path = m_devices[i].dir + "/" + siminstall::kRecordingsFile;
    if (!siminstall::WriteFileAtomically(path, siminstall::RecordingsTableText(m_plan, i, udns, now), 0644)) {
      Say("cannot write the recordings of " + m_devices[i].name + " (" + path + ")");
      return false;
    }
  }
  return true;
}

void Run::PrintTable() {
  // Standard output is for the user: who is where, and what to log in and start the console with.
  // Everything the launcher or a child has to say beyond that goes to standard error.
  std::vector<siminstall::TableRow> rows;
  // The port after the base port is the one that serves the description; Go builds
  // smDescriptionUrl with the same sum.
  rows.push_back({"System manager", "manager", m_plan.address + ":" + std::to_string(m_plan.smBasePort + 1),
                  "ready", ""});
  if (m_rtspPort != 0) {
    rows.push_back({"RTSP server", "rtsp", m_plan.address + ":" + std::to_string(m_rtspPort), "ready", ""});
  }
  for (const auto& d : m_devices) {
    rows.push_back({d.name, d.kind, siminstall::HostPortOf(d.descriptionUrl), "ready", d.rtspUrl});
  }
  std::fputs(siminstall::TableText(rows).c_str(), stdout);
  int devices = 0;
  int users = 0;
  for (const auto& records : m_plan.deviceRecords) devices += records.count;
  for (const auto& records : m_plan.userRecords) users += records.count;
  if (devices + users > 0) std::printf("Record-only (no process): %d devices, %d users\n", devices, users);
  std::printf("Admin password file: %s/SystemManager/Private/initial-admin-password\n", m_root.c_str());
  std::printf("Export drive: %s\n", siminstall::ExportDriveOf(m_root).folder.c_str());
  std::printf("Console environment: %s/console.env\n", m_root.c_str());
  // Into a pipe or a file the output is buffered in full, and the launcher goes on to supervise
  // for as long as the run lasts; without this a waiting reader would not see the table.
  std::fflush(stdout);
}

// Empties what a child has written so far. Supervise calls it when poll reports the descriptor,
// and a readFd closed along the way ends the loop.
void Run::Forward(Running& r) {
  std::string line;
  // Whatever is there now, without waiting.
  while (r.child.readFd >= 0 &&
         siminstall::ReadLine(&r.child, Clock::now() + std::chrono::milliseconds(1), &line)) {
    // A ready line at this stage comes from a device that was started again. Its UDN and URL are
    // not taken over: the run record keeps those of the first start.
    if (siminstall::ParseDeviceReadyLine(line, nullptr, nullptr)) {
      r.up = true;
      Say(r.name + " is ready again");
    } else {
      Relay(r.name, line);
    }
  }
}

// Collects the children that have ended, restarts those that asked for it and reports the others.
void Run::Reap() {
  for (;;) {
    int status = 0;
    // Asked repeatedly because several SIGCHLD can merge into one. 0 means that the remaining
    // children still run, -1 that there are none.
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    for (Running& r : m_children) {
      if (r.child.pid != pid) continue;
      // The kernel may give the number to another process from now on; -1 keeps StopAll from
      // signalling it.
      r.child.pid = -1;
      r.up = false;
      if (r.child.readFd >= 0) {
        ::close(r.child.readFd);
        r.child.readFd = -1;
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) == kRestartCode) {
        // Without the limit, a child that exits with the restart code straight away would be
        // started again without end.
        if (!r.restarts.Allow()) {
          Say(r.name + " asked for a restart once more than " + std::to_string(kRestartsPerMinute) +
              " times a minute: it stays down");
          break;
        }
        std::string error;
        // The same command with the same directory. `up` stays false until Forward sees the new
        // ready line.
        if (siminstall::StartChild(r.command, &r.child, &error)) {
          Say(r.name + " restarts");
        } else {
          Say("cannot restart " + r.name + ": " + error);
        }
      } else if (WIFEXITED(status)) {
        Say(r.name + " ended with exit code " + std::to_string(WEXITSTATUS(status)) +
            (WEXITSTATUS(status) == 20 ? " (a software update, which the simulation does not do)" : "") +
            ": it stays down");
      } else {
        Say(r.name + " ended by signal " + std::to_string(WTERMSIG(status)) + ": it stays down");
      }
      break;
    }
  }
}

// The main loop: waits for output or a signal, forwards lines, then reaps. It ends when a stop is
// asked for or poll fails for a reason other than an interruption.
void Run::Supervise() {
  while (g_stop == 0) {
    // Built anew each round, since Reap may have closed a descriptor or replaced it by that of a
    // restarted child.
    std::vector<pollfd> fds;
    fds.push_back({g_wake[0], POLLIN, 0});
    // owners[i - 1] belongs to fds[i], as the wake pipe takes place 0. The pointers stay valid
    // because nothing is added to m_children here.
    std::vector<Running*> owners;
    for (Running& r : m_children) {
      if (r.child.readFd >= 0) {
        fds.push_back({r.child.readFd, POLLIN, 0});
        owners.push_back(&r);
      }
    }
    // A signal that arrives after the test of g_stop but before this call has left a byte in the
    // pipe, so poll returns at once and the stop isn't slept through.
    const int ready = ::poll(fds.data(), fds.size(), 1000);
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) {
      char drain[64];
      // Ends when the non-blocking pipe is empty; a byte left inside would make the next poll
      // return at once.
      while (::read(g_wake[0], drain, sizeof drain) > 0) {
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents != 0) Forward(*owners[i - 1]);
    }
    // After the forwarding, because reaping closes the descriptor and with it the way to a child's
    // last lines.
    Reap();
  }
}

void Run::StopAll() {
  // The devices side by side first: they report their end to the system manager, which with the
  // RTSP server (nothing of whose end involves the others) ends after them.
  for (const bool devices : {true, false}) {
    std::vector<pid_t> pids;
    for (Running& r : m_children) {
      // Children that have ended and stayed down have pid -1 and are passed over.
      if (r.isDevice != devices || r.child.pid <= 0) continue;
      pids.push_back(r.child.pid);
      r.child.pid = -1;
    }
    // Called once per pass with the whole group, so the grace time applies to the group and the
    // second pass begins only after the first.
    siminstall::EndChildren(pids, kStopGrace);
  }
  // Closed only after the children have been ended, so that a child writing its last lines still
  // has a reader's end open.
  for (Running& r : m_children) {
    if (r.child.readFd >= 0) {
      ::close(r.child.readFd);
      r.child.readFd = -1;
    }
  }
}

// Prepares, starts, supervises and cleans up. Past Prepare there is one way out, so a start that
// fails half way is taken down just like a finished run; the result is 0 only if the start
// succeeded.
int Run::Go(bool reset) {
  // Must return without the cleanup below: when the lock was refused, the run record, console.env
  // and the panel belong to the launcher that holds it.
  if (!Prepare(reset)) return 1;
  const siminstall::ExportDrive drive = siminstall::ExportDriveOf(m_root);
  const std::string panel = siminstall::PanelDir(m_root);
  // The order matters: the configuration and the records need the running system manager, the
  // devices need the RTSP port and the router's UDN, and the last two steps need the devices'
  // UDNs. A stop signal seen between the steps ends the chain as a failed start.
  bool started = StartSystemManager() && g_stop == 0 && SeedConfiguration() && g_stop == 0 &&
                 WriteBulkRecords() && g_stop == 0 && StartRtsp() && g_stop == 0 && StartDevices() &&
                 SeedRecorderAssociations() && WriteRecordings();
  if (started && g_stop == 0) {
    siminstall::RunRecord record;
    record.smNetConfig = m_plan.address + ":" + std::to_string(m_plan.smBasePort);
    record.smUdn = m_smUdn;
    record.smDescriptionUrl =
        "http://" + m_plan.address + ":" + std::to_string(m_plan.smBasePort + 1) + "/SystemManagerDevice.xml";
    record.devices = m_devices;
    std::string error;
    // console.env comes last, after the drive, the run record and the panel: whoever waits for
    // that file finds the rest in place.
    if (!siminstall::PlugExportDrive(drive, &error) || !siminstall::WriteRunRecord(m_root, record, &error) ||
        !siminstall::MakePanel(panel, &error) ||
        !siminstall::WriteFileAtomically(
            m_root + "/console.env",
            siminstall::ConsoleEnvText(record.smNetConfig, m_plan.address, drive, panel, m_smFingerprint),
            0600)) {
      Say("cannot write the run's files in " + m_root + (error.empty() ? "" : ": " + error));
      started = false;
    }
  }
  if (started && g_stop == 0) {
    PrintTable();
    Supervise();
  }
  // The children go first, then the files that tell of them, and the lock last. Stop waits for the
  // lock, so when it returns after a regular end the files are gone as well.
  StopAll();
  siminstall::RemoveRunRecord(m_root);
  ::unlink((m_root + "/console.env").c_str());
  siminstall::RemovePanel(panel);
  // The drive goes with the installation, as a drive pulled out: the console stops exporting to it.
  siminstall::UnplugExportDrive(drive);
  ::close(m_lockFd);
  return started ? 0 : 1;
}

// --- the commands ---------------------------------------------------------------------

int Status(const std::string& root) {
  // Asks the running system manager over the network, through a control point of its own, for the
  // state of the devices in the run record. The record supplies the addresses; the states come
  // from the registry service alone.
  siminstall::RunRecord record;
  std::string error;
  if (!siminstall::ReadRunRecord(root, &record, &error)) {
    Say(error);
    return 1;
  }
  const std::string dir = root + "/ControlPoint";
  const std::string libmap = LibmapPath(siminstall::OwnDirectory());
  if (!siminstall::MakeDirectories(dir + "/Private", 0700) ||
      !siminstall::MakeDirectories(dir + "/Public", 0700) ||
      !siminstall::CopyFile(libmap, dir + "/Private/Libmap.xml", 0600) || ::chdir(dir.c_str()) != 0) {
    Say("cannot lay out the control point's directory " + dir);
    return 1;
  }
  const std::string address = record.smNetConfig.substr(0, record.smNetConfig.find(':'));
  // Stays 1 until the whole table has been printed.
  int code = 1;
  auto* cp = new ZentorrControlPoint();
  NS_ZENTORR_CONTROL_POINT::ControlPointConfig config;
  // Declared outside the try block, so that the release after it also works when an exception cut
  // the sequence short; what was not obtained is still null.
  DeviceAgent* root_agent = nullptr;
  ServiceAgent* service = nullptr;
  try {
    cp->Create(nullptr, (dir + "/Public").c_str(), (dir + "/Private").c_str());
    config.SetSmIpAddr(record.smNetConfig.c_str());
    cp->Start(address.c_str(), 0, &config);
    root_agent = cp->GetDeviceAgent(record.smUdn.c_str(), record.smDescriptionUrl.c_str());
    if (root_agent != nullptr) service = root_agent->GetServiceAgent(kRegistryType);
    void* view = nullptr;
    if (service != nullptr && service->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &view) >= 0) {
      auto* registry = static_cast<IDmDeviceRegistryServiceAgent*>(view);
      std::printf("%-24s %-12s %-44s %s\n", "device", "kind", "UDN", "state");
      for (const auto& d : record.devices) {
        // Preset, so a device whose state the call leaves unset is printed as "unknown".
        DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE;
        registry->GetDeviceStateSync(d.udn, &state);
        const char* word = state == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE    ? "online"
                           : state == DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE ? "offline"
                                                                                : "unknown";
        std::printf("%-24s %-12s %-44s %s\n", d.name.c_str(), d.kind.c_str(), d.udn.c_str(), word);
      }
      code = 0;
    } else {
      Say("the system manager at " + record.smNetConfig + " does not answer");
    }
  } catch (CRkException& e) {
    Say("the system manager at " + record.smNetConfig + " does not answer: " + e.ToStr("exception"));
    code = 1;
  }
  std::fflush(stdout);
  // Released from the inside out: the service, its device, then the control point, and UpnpFinish
  // once nothing uses the library any more.
  if (service != nullptr) service->Release(-1);
  if (root_agent != nullptr) root_agent->Release(-1);
  // An exception in Create or Start can leave the control point inactive, hence the test.
  if (cp->IsActive() != 0) cp->Stop();
  cp->Release(-1);
  UpnpFinish();
  return code;
}

// One line to the control socket of the running installation's device `name`; its answer is
// printed, and the exit code is 0 only for "ok" (for a question, for any answer but "error").
int DeviceLine(const std::string& root, const std::string& name, const std::string& line) {
  siminstall::RunRecord record;
  std::string error;
  if (!siminstall::ReadRunRecord(root, &record, &error)) {
    Say(error);
    return 1;
  }
  // Points into `record`, which therefore has to live until the exchange is done.
  const siminstall::RunDevice* device = siminstall::FindDevice(record, name);
  if (device == nullptr) {
    Say("no device \"" + name + "\" in the installation");
    return 1;
  }
  std::string answer;
  if (!siminstall::ControlExchange(device->dir + "/" + siminstall::kControlSocket, line, &answer, &error)) {
    Say(error);
    return 1;
  }
  std::printf("%s\n", answer.c_str());
  // Takes the last character, so `line` must not be empty; the callers pass a fixed command or an
  // "ask" operand, which ParseOptions requires to be at least two characters long.
  if (line.back() == '?') return answer == "error" ? 1 : 0;
  return answer == "ok" ? 0 : 1;
}

// Returns 2 for operands it can't accept, before anything is sent, and otherwise DeviceLine's 0 or
// 1. ParseOptions has made sure that there are three operands.
int Alarm(const std::string& root, const std::vector<std::string>& operands) {
  int input = 0;
  if (!siminstall::ParseInputNumber(operands[1], &input) || (operands[2] != "on" && operands[2] != "off")) {
    Say("alarm takes <device> <input 1.." + std::to_string(siminstall::kMaxIo) + "> on|off");
    return 2;
  }
  return DeviceLine(root, operands[0], "alarm " + std::to_string(input) + " " + operands[2]);
}

// A key or an axis of the console panel, to the unit's FIFO of the state root's panel.
int PanelCommand(const std::string& root, const Options& options) {
  // Doesn't read the run record: the panel's place follows from the root alone, and a panel that
  // isn't there shows as a failure to open the unit. Returns 2 for a wrong key, axis or value and
  // 1 when the sending fails.
  siminstall::PanelInput input;
  std::string error;
  const bool parsed =
      options.command == "key"
          ? siminstall::PanelKey(options.operands[0], options.operands.size() > 1 ? options.operands[1] : "",
                                 &input, &error)
          : siminstall::PanelAxis(options.operands[0], options.operands[1], &input, &error);
  if (!parsed) {
    Say(error);
    return 2;
  }
  if (!siminstall::SendToPanel(siminstall::PanelDir(root), input, &error)) {
    Say(error);
    return 1;
  }
  return 0;
}

// Finds the launcher by its lock, sends it SIGTERM, which OnSignal turns into g_stop, and waits
// until the lock is free.
int Stop(const std::string& root) {
  std::string error;
  const pid_t pid = siminstall::RootHolder(root, &error);
  if (pid <= 0) {
    Say(error);
    return 1;
  }
  if (::kill(pid, SIGTERM) != 0) {
    Say("cannot signal the launcher " + std::to_string(pid) + ": " + siminstall::ErrnoText(errno));
    return 1;
  }
  // The devices, then the system manager with the RTSP server, each get 10 s: wait for the launcher
  // long enough for all.
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < until) {
    // The launcher gives up the lock at the very end of Go, or the kernel does it when the process
    // ends, so a free lock means that it is done. Looked at every 0.1 s.
    if (siminstall::RootHolder(root, &error) <= 0) return 0;
    ::usleep(100000);
  }
  Say("the launcher " + std::to_string(pid) + " did not end within 120 s");
  return 1;
}

}  // namespace

// Commands work on an existing run and return early; only a call without a command reads a plan
// and starts one. Wrong usage, an unusable root or a faulty installation text give 2, a failed run
// or command 1.
int main(int argc, char** argv) {
  // The launcher's control point and the framework log texts of its catalogues: those of this
  // program's tree, not of whatever directory it was started in.
  siminstall::ReadCataloguesFrom(
      siminstall::CatalogueDirectory(siminstall::OwnDirectory(), SIMINSTALL_SOURCE_MESSAGES));
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "SimInstall: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const std::string root =
      siminstall::ChooseStateRoot(options.root, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), &error);
  if (root.empty()) {
    Say(error);
    return 2;
  }
  // The commands return before the pipe and the handlers are set up, so SIGTERM and SIGINT keep
  // their usual effect on them.
  if (options.command == "status") return Status(root);
  if (options.command == "alarm") return Alarm(root, options.operands);
  if (options.command == "play")
    return DeviceLine(root, options.operands[0], "play refuse " + options.operands[2]);
  if (options.command == "vanish") return DeviceLine(root, options.operands[0], "vanish");
  if (options.command == "ask") return DeviceLine(root, options.operands[0], options.operands[1]);
  if (options.command == "stop") return Stop(root);
  if (options.command == "key" || options.command == "axis") return PanelCommand(root, options);

  siminstall::Installation plan;
  // The built-in text is only the starting value; with --installation the file's contents take its
  // place.
  std::string text =
      options.scale ? siminstall::ScaleInstallationText() : siminstall::DefaultInstallationText();
  if (!options.installationFile.empty() &&
      !siminstall::ReadWholeFile(options.installationFile, siminstall::kMaxFileBytes, &text)) {
    Say("cannot read " + options.installationFile + " (or it is larger than " +
        std::to_string(siminstall::kMaxFileBytes) + " bytes)");
    return 2;
  }
  if (!siminstall::ParseInstallation(text, &plan, &error)) {
    Say((!options.installationFile.empty() ? options.installationFile
         : options.scale                   ? std::string("the scale installation")
                                           : std::string("the default installation")) +
        ": " + error);
    return 2;
  }
  // After the parsing, so that the command line wins over the address in the text.
  if (!options.address.empty()) plan.address = options.address;

  // Must come before the handlers, which write to this pipe, and both before Run starts the first
  // child, so that no SIGCHLD goes unnoticed.
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Restarts interrupted calls such as read and waitpid. On Linux poll is interrupted all the
  // same, which is why Supervise accepts EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGCHLD, &action, nullptr);
  Run run(plan, root);
  return run.Go(options.reset);
}
