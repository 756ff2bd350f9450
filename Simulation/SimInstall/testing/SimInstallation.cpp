// SimInstallation.cpp: a test's own simulated installation, each part a child of the test.
#include "SimInstallation.h"

#include "RunFile.h"
#include "SimLayouts.h"

#include "System/RkException.h"
#include "System/SmBulkRecords.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace simtest {

namespace {

using Clock = std::chrono::steady_clock;

// The device type Launch looks up in the system manager's description to learn the router UDN that
// it hands to the devices.
constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
constexpr auto kGrace = std::chrono::seconds(10);

// Opens a store of its own on the system manager's directory for this one write. The upsert makes
// it work whether or not the name already has a row; ?2 is bound once and serves both the insert
// and the update.
void SetSetting(const std::string& dir, const std::string& name, const std::string& value) {
  sm::SmStore store(dir);
  store.Write([&](sm::SmConnection& db) {
    sm::SmStatement(
        db, "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2;")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
  });
}

// Puts the prefix's words ahead of the program's. Only a first word without a slash is looked up,
// in the order below: a prefix starting with "nice" becomes "/usr/bin/nice" if that is the first
// such file that opens. A name found in none of the directories is passed on unchanged.
std::vector<std::string> Prefixed(const std::vector<std::string>& prefix, std::vector<std::string> args) {
  std::vector<std::string> all = prefix;
  all.insert(all.end(), args.begin(), args.end());
  // The child only executes: the prefix's command is found here.
  if (!all.empty() && all[0].find('/') == std::string::npos) {
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
      const std::string path = dir + all[0];
      std::ifstream probe(path);
      if (probe.good()) {
        all[0] = path;
        break;
      }
    }
  }
  return all;
}

// Whole seconds, cut toward zero: 2.9 s left gives 2, and a deadline passed by more than a second
// gives a negative number.
int SecondsLeft(Clock::time_point deadline) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count());
}

// The UDN of the device's ready line, with its description URL put in `d`; empty when none came by
// `deadline`.
std::string ReadyUdn(Device& d, Clock::time_point deadline) {
  // An empty `udn` is what keeps the loop reading, so lines that yield no UDN are skipped until
  // one does or ReadLine gives up.
  std::string udn;
  std::string line;
  while (udn.empty() && siminstall::ReadLine(&d.child, deadline, &line))
    siminstall::ParseDeviceReadyLine(line, &udn, &d.descriptionUrl);
  return udn;
}

}  // namespace

SimInstallation::SimInstallation() : m_root("siminst") {}

SimInstallation::~SimInstallation() { Stop(); }

// Ends everything started so far, so a failed step leaves no half-running installation. It returns
// false so that callers can return its result directly.
bool SimInstallation::Fail(const std::string& error) {
  m_error = error;
  Stop();
  return false;
}

// The pointer goes into m_devices, which Launch clears and refills: do not keep it across a new
// launch. Null when no device has that kind.
Device* SimInstallation::First(siminstall::PlannedDevice::Kind kind) {
  for (Device& d : m_devices) {
    if (d.plan.kind == kind) return &d;
  }
  return nullptr;
}

// Reads the first line of the file afresh on each call; a file that cannot be opened gives an
// empty password.
std::string SimInstallation::AdminPassword() const {
  std::string password;
  std::getline(std::ifstream(m_sm.Dir(sm::SmUsers::kInitialPasswordFile)), password);
  return password;
}

// One deadline covers both halves. With 30 s given and 12.4 s spent in Launch, AwaitDevices gets
// 17.
bool SimInstallation::Start(const Options& options, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  if (!Launch(options, seconds)) return false;
  return AwaitDevices(SecondsLeft(deadline));
}

// Returns once the device processes are started, without waiting for their ready lines.
// AwaitDevices must follow before a UDN, an association or a recording exists.
bool SimInstallation::Launch(const Options& options, int seconds) {
  m_error.clear();
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  std::vector<siminstall::PlannedDevice> devices = options.devices;
  // No devices in the options means the default installation, not an empty one.
  if (devices.empty()) {
    siminstall::Installation plan;
    std::string error;
    if (!siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error))
      return Fail(error);
    devices = plan.devices;
  }
  // A launch after a Stop plans its devices afresh; one over running devices would lose them.
  for (const Device& d : m_devices) {
    if (d.child.pid > 0) {
      // Not through Fail, which would stop the very installation this check protects.
      m_error = "the installation runs: stop it first";
      return false;
    }
  }
  m_devices.clear();
  m_address = options.address;
  m_prefix = options.prefix;
  m_withSm = options.systemManager;
  for (const auto& plan : devices) {
    Device device;
    device.plan = plan;
    m_devices.push_back(device);
  }
  // The RTSP server needs nothing of the system manager: it comes up beside it.
  if (!LaunchRtsp(options)) return false;
  if (m_withSm) {
    m_sm.SetCommandPrefix(options.prefix);
    // Zero leaves the port choice to m_sm.
    if (options.smBasePort != 0) m_sm.SetBasePort(options.smBasePort);
    std::vector<std::string> extra = options.smExtra;
    if (options.address != "127.0.0.1") extra.insert(extra.end(), {"--address", options.address});
    if (!m_sm.Start(seconds, extra, options.announce)) return Fail("the system manager: " + m_sm.Error());
    // Before any device registers: the window and the mode they will meet.
    SetSetting(m_sm.Dir(), "key_window", options.keyWindowOpen ? "1" : "0");
    // A negative mode leaves the stored setting alone. Zero is a real value and is written, as
    // RecorderOfOneCamera relies on.
    if (options.securityMode >= 0)
      SetSetting(m_sm.Dir(), "security_mode", std::to_string(options.securityMode));
    if (!options.config.empty()) {
      sm::SmRegistry registry(std::make_shared<sm::SmStore>(m_sm.Dir()));
      for (const auto& [name, value] : options.config) registry.PutDefaultSysConfig(name, value);
    }
    // The records are rendered to text and parsed back, because WriteBulkRecords takes the parsed
    // form.
    if (!options.deviceRecords.empty() || !options.userRecords.empty()) {
      siminstall::Installation plan;
      plan.deviceRecords = options.deviceRecords;
      plan.userRecords = options.userRecords;
      sm::SmBulkRecords records;
      std::string error;
      if (!sm::ParseBulkRecords(siminstall::BulkRecordsText(plan), &records, &error))
        return Fail("the record-only devices and users: " + error);
      // The refusal arrives as an exception; turning it into Fail keeps the bool contract of
      // Launch and ends the children already started.
      try {
        sm::SmStore store(m_sm.Dir());
        sm::WriteBulkRecords(store, records);
      } catch (CRkException&) {
        return Fail(
            "the system manager refused the record-only devices and users (a role it does not hold?)");
      }
    }
    std::string description;
    siminstall::ReadWholeFile(m_sm.Dir("Public/SystemManagerDevice.xml"), 1U << 20, &description);
    m_routerUdn = siminstall::UdnOfDeviceType(description, kRouterType);
    if (m_routerUdn.empty()) return Fail("the system manager's description names no event router");
  } else {
    // There is no description to take a UDN from, yet each device's spec carries one, so a fixed
    // value fills the place.
    m_routerUdn = "uuid:nobody";
  }
  // Has to come before LaunchDevices: it fills in the cameras' rtspUrl, which is copied into their
  // device directories.
  if (!AwaitRtsp(options, SecondsLeft(deadline))) return false;
  return LaunchDevices();
}

// The two halves back to back. Launch calls them apart so that the system manager starts while the
// server comes up.
bool SimInstallation::StartRtsp(const Options& options, int seconds) {
  return LaunchRtsp(options) && AwaitRtsp(options, seconds);
}

bool SimInstallation::LaunchRtsp(const Options& options) {
  // Kept for RestartRtsp, which passes this same member back in, so on a restart this assigns the
  // object to itself.
  m_rtspOptions = options;
  // A restart takes the port the cameras' URLs name.
  std::vector<std::string> args = {SIMTEST_RTSP_PROGRAM, "--address", options.address, "--port",
                                   std::to_string(m_rtspPort)};
  // Counts cameras only, from 1. AwaitRtsp counts the same list the same way, which is what makes
  // each URL name the right mount: for camera, recorder, camera the mounts are MountName(1) and
  // MountName(2).
  int camera = 0;
  for (Device& d : m_devices) {
    if (d.plan.kind != siminstall::PlannedDevice::Kind::Camera) continue;
    args.push_back("--mount");
    args.push_back(siminstall::MountName(++camera) + ":" + d.plan.codec + ":" + d.plan.name);
  }
  // Without cameras no server is started; m_rtsp.pid stays unset, and AwaitRtsp takes that as
  // nothing to wait for.
  if (camera == 0) return true;
  args.insert(args.end(), {"--ready-fd", "3"});
  siminstall::ChildCommand command;
  command.endWithParent = true;
  command.argv = Prefixed(options.prefix, args);
  std::string error;
  if (!siminstall::StartChild(command, &m_rtsp, &error)) return Fail("the RTSP server: " + error);
  return true;
}

bool SimInstallation::AwaitRtsp(const Options& options, int seconds) {
  if (m_rtsp.pid <= 0) return true;
  std::string line;
  // The first line must already be the port line; nothing is skipped here, unlike in ReadyUdn. The
  // port read is kept so that a restart can ask for it again.
  if (!siminstall::ReadLine(&m_rtsp, Clock::now() + std::chrono::seconds(seconds), &line) ||
      !siminstall::ParsePortLine(line, &m_rtspPort)) {
    return Fail("the RTSP server gave no \"PORT\" line: \"" + line + "\"");
  }
  int camera = 0;
  for (Device& d : m_devices) {
    if (d.plan.kind != siminstall::PlannedDevice::Kind::Camera) continue;
    d.rtspUrl = "rtsp://" + options.address + ":" + std::to_string(m_rtspPort) + "/" +
                siminstall::MountName(++camera);
  }
  return true;
}

// Leaves m_rtspPort as it is, so that RestartRtsp can bring the server back under the URLs the
// cameras already hold. Returns -1 when no server runs.
int SimInstallation::StopRtsp() {
  if (m_rtsp.pid <= 0) return -1;
  const int status = siminstall::EndChild(m_rtsp.pid, kGrace);
  m_rtsp.pid = -1;
  if (m_rtsp.readFd >= 0) ::close(m_rtsp.readFd);
  m_rtsp.readFd = -1;
  return status;
}

bool SimInstallation::RestartRtsp(int seconds) {
  // The port is zero before the first start and again after Stop. Being refused here goes through
  // Fail, so a call out of turn ends the whole installation.
  if (m_rtsp.pid > 0 || m_rtspPort == 0) return Fail("the RTSP server runs or never ran");
  return StartRtsp(m_rtspOptions, seconds);
}

bool SimInstallation::LaunchDevices() {
  // Directories are numbered within each kind, from 1: camera, recorder, camera become camera 1,
  // recorder 1 and camera 2.
  int ordinals[siminstall::PlannedDevice::kKinds] = {};
  int camera = 0;
  for (Device& d : m_devices) {
    siminstall::DeviceSpec spec;
    spec.name = d.plan.name;
    spec.codec = d.plan.codec;
    spec.ptz = d.plan.ptz;
    spec.thermal = d.plan.thermal;
    spec.presets = d.plan.presets;
    spec.patterns = d.plan.patterns;
    // Empty for anything but a camera, since AwaitRtsp sets the URL on cameras alone.
    spec.transportUrl = d.rtspUrl;
    if (d.plan.kind == siminstall::PlannedDevice::Kind::Camera)
      d.multicastUrl = spec.multicastUrl = siminstall::CameraMulticastUrl(++camera);
    spec.alarmInputs = d.plan.alarmInputs;
    spec.relays = d.plan.relays;
    spec.channels = d.plan.channels;
    spec.alarmRelay = d.plan.alarmRelay;
    spec.eventRouterUdn = m_routerUdn;
    spec.kind = siminstall::SpecKindOf(d.plan);
    d.dir = m_root.Path("devices/" +
                        siminstall::DeviceDirName(d.plan.kind, ++ordinals[static_cast<int>(d.plan.kind)]));
    std::string error;
    if (!siminstall::MakeDirectories(m_root.Path("devices"), 0700) ||
        !siminstall::WriteDeviceDirectory(spec, d.dir, &error)) {
      return Fail("the directory of " + d.plan.name + ": " + error);
    }
    // Each device starts as soon as its directory is written, and none is waited for here, so they
    // all come up side by side.
    if (!StartDeviceChild(d, &error)) return Fail(d.plan.name + ": " + error);
  }
  return true;
}

bool SimInstallation::AwaitDevices(int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // The devices are read one after another against a single deadline, so a slow one uses up time
  // of those behind it, not extra time.
  for (Device& d : m_devices) {
    d.udn = ReadyUdn(d, deadline);
    if (d.udn.empty())
      return Fail(d.plan.name + " gave no ready line within " + std::to_string(seconds) + " s");
  }
  // Needs the UDN of every device, hence only after the whole loop.
  if (m_withSm) SeedRecorderAssociations();
  return WriteRecordings();
}

// The index ties things together: entry i of the plan, of `udns` and of m_devices must be the same
// device, so no device may be left out of the first loop.
bool SimInstallation::WriteRecordings() {
  siminstall::Installation plan;
  std::vector<std::string> udns;
  for (const Device& d : m_devices) {
    plan.devices.push_back(d.plan);
    udns.push_back(d.udn);
  }
  // Taken once, so that all recorders' tables are computed from the same moment.
  const long now = static_cast<long>(std::time(nullptr));
  for (std::size_t i = 0; i < m_devices.size(); ++i) {
    if (m_devices[i].plan.kind != siminstall::PlannedDevice::Kind::Recorder) continue;
    const std::string path = m_devices[i].dir + "/" + siminstall::kRecordingsFile;
    if (!siminstall::WriteFileAtomically(path, siminstall::RecordingsTableText(plan, i, udns, now), 0644))
      return Fail("cannot write " + path);
  }
  return true;
}

void SimInstallation::SeedRecorderAssociations() {
  // The registry derives no association, place or number from descriptions: the installation writes
  // them as the local operator does, beside the running system manager.
  siminstall::Installation plan;
  // Filled in step with plan.devices, including devices that are not recorders, so that both lists
  // agree by index.
  std::vector<std::string> udns;
  for (const Device& d : m_devices) {
    plan.devices.push_back(d.plan);
    udns.push_back(d.udn);
  }
  auto store = std::make_shared<sm::SmStore>(m_sm.Dir());
  sm::SmRegistry registry(store);
  for (const auto& seeded : siminstall::SeededAttributes(plan, udns))
    registry.PutOperatorAttribute(seeded.udn, seeded.name, seeded.value);
}

// Used for the first start and for a restart alike. It needs d.dir to be written already and
// overwrites d.child, so any old descriptor must be closed beforehand.
bool SimInstallation::StartDeviceChild(Device& d, std::string* error) {
  siminstall::ChildCommand command;
  command.endWithParent = true;
  command.argv = Prefixed(m_prefix, {SIMTEST_DEVICE_PROGRAM, d.dir});
  // Without a system manager: the discard port, where nothing answers.
  const std::string sm = m_withSm ? NetConfig() : m_address + ":9";
  // A device of an address of its own binds to it (any 127.0.0.0/8 address is loopback).
  const std::string& address = d.plan.address.empty() ? m_address : d.plan.address;
  command.env = {"VARNO_SM_NET_CONFIG=" + sm, "VARNO_UPNP_NET_CONFIG=" + address + ":0"};
  command.workDir = d.dir;
  command.readyOnFd3 = false;
  return siminstall::StartChild(command, &d.child, error);
}

// The read descriptor stays open; RestartDevice or Stop closes it. The directory stays too, and a
// restart runs from it again. Returns -1 for a bad index or a device that is not running.
int SimInstallation::StopDevice(std::size_t index) {
  if (index >= m_devices.size() || m_devices[index].child.pid <= 0) return -1;
  Device& d = m_devices[index];
  const int status = siminstall::EndChild(d.child.pid, kGrace);
  d.child.pid = -1;
  return status;
}

// Failures here set m_error at most and leave the other devices running, unlike those that go
// through Fail. A bad index or a running device returns false without touching m_error.
bool SimInstallation::RestartDevice(std::size_t index, int seconds) {
  if (index >= m_devices.size() || m_devices[index].child.pid > 0) return false;
  Device& d = m_devices[index];
  // The old process's descriptor would be lost when StartDeviceChild overwrites d.child.
  if (d.child.readFd >= 0) {
    ::close(d.child.readFd);
    d.child.readFd = -1;
  }
  std::string error;
  if (!StartDeviceChild(d, &error)) {
    m_error = d.plan.name + ": " + error;
    return false;
  }
  // Held in a local so that a failed restart keeps the UDN known before. The new process keeps its
  // pid in d.child, so Stop still ends it.
  const std::string udn = ReadyUdn(d, Clock::now() + std::chrono::seconds(seconds));
  if (udn.empty()) {
    m_error = d.plan.name + " gave no ready line again within " + std::to_string(seconds) + " s";
    return false;
  }
  d.udn = udn;
  return true;
}

// Hands over a process to be signalled and awaited together with the devices. Zero and negative
// values are dropped, since as signal targets they mean process groups.
void SimInstallation::EndWithDevices(pid_t pid) {
  if (pid > 0) m_companions.push_back(pid);
}

// Signals without waiting. The pids move to m_ending, where Stop awaits them, and each device's
// own pid is cleared so that no later call signals it twice.
void SimInstallation::AskDevicesToEnd() {
  std::vector<pid_t> devices = m_companions;
  m_companions.clear();
  for (Device& d : m_devices) {
    if (d.child.pid > 0) devices.push_back(d.child.pid);
    d.child.pid = -1;
  }
  siminstall::SignalChildren(devices);
  m_ending.insert(m_ending.end(), devices.begin(), devices.end());
}

void SimInstallation::Stop() {
  // A device's end is mostly waiting (for its last log delivery): the devices wait side by side.
  // The system manager stays until they are gone, since they report their end to it.
  AskDevicesToEnd();
  // One grace period for the whole group, including pids from an earlier AskDevicesToEnd.
  siminstall::AwaitChildren(m_ending, kGrace);
  m_ending.clear();
  // Closed only after the wait, so that a device still writing during its end keeps its reader.
  for (Device& d : m_devices) {
    if (d.child.readFd >= 0) {
      ::close(d.child.readFd);
      d.child.readFd = -1;
    }
  }
  // Nothing of the RTSP server's end involves the system manager.
  m_sm.AskToEnd();
  // The system manager has been asked to end just before, so its shutdown overlaps with this wait;
  // m_sm.Stop below completes it.
  if (m_rtsp.pid > 0) siminstall::EndChild(m_rtsp.pid, kGrace);
  m_rtsp.pid = -1;
  if (m_rtsp.readFd >= 0) ::close(m_rtsp.readFd);
  m_rtsp.readFd = -1;
  // A later Start picks a port afresh; only RestartRtsp keeps the one the cameras' URLs name.
  m_rtspPort = 0;
  m_sm.Stop();
}

// An empty result can mean a bad index, a failed exchange or an empty answer. Only the failed
// exchange sets m_error.
std::string SimInstallation::Control(std::size_t index, const std::string& line) {
  if (index >= m_devices.size()) return std::string();
  std::string answer;
  std::string error;
  if (!siminstall::ControlExchange(m_devices[index].dir + "/" + siminstall::kControlSocket, line, &answer,
                                   &error)) {
    m_error = error;
    return std::string();
  }
  return answer;
}

// Reads the device's description from its directory, not over the network, and lists every type
// and UDN pair in document order. It relies on each <deviceType> standing before its <UDN>.
std::vector<Described> DevicesOf(const Device& device) {
  std::string text;
  siminstall::ReadWholeFile(device.dir + "/Public/Device.xml", 1U << 20, &text);
  std::vector<Described> found;
  // Returns the text between the next pair of tags and moves `at` past the closing one. For
  // "<UDN>uuid:a</UDN>" from 0, start is 0 and end is 11, giving "uuid:a" and leaving `at` at 17.
  // Without a full pair it returns an empty string and `at` stays put.
  const auto between = [&](const std::string& open, const std::string& close, std::string::size_type* at) {
    const std::string::size_type start = text.find(open, *at);
    const std::string::size_type end = start == std::string::npos ? start : text.find(close, start);
    if (end == std::string::npos) return std::string();
    *at = end + close.size();
    return text.substr(start + open.size(), end - start - open.size());
  };
  std::string::size_type at = 0;
  for (;;) {
    const std::string type = between("<deviceType>", "</deviceType>", &at);
    const std::string udn = between("<UDN>", "</UDN>", &at);
    // An empty element ends the list just as a missing one does.
    if (type.empty() || udn.empty()) break;
    found.push_back({udn, type});
  }
  return found;
}

}  // namespace simtest
