// SimDevice.cpp: runs one simulated device from its device directory, with its control socket.
//
//   SimDevice <device dir>
//   SimDevice <description> <address> [lens] [positioning] [schedule] [script] [nvr]
//
// The device is built from the directory's description; its service manager
// comes from the device library of the root's type, and embedded devices
// whose type has none share it. The address comes from
// VARNO_UPNP_NET_CONFIG (port 0: a free one); a thermal camera's web server
// listens on port 80 of it. Once the device runs, one line
// "SimDevice ready <root UDN> <description URL>" goes to stdout; SIGTERM or
// SIGINT ends it, with the device runtime's exit code. The second form, of
// the tests that bring a description of their own, runs it from the working
// directory with the simulations named and no control socket.
#include "ControlSocket.h"
#include "ImagingWebApi.h"
#include "SimLayouts.h"
#include "System/AlgorithmAlarm.h"
#include "System/ArraySimulation.h"
#include "System/AxisParameters.h"
#include "System/CameraConfig.h"
#include "System/ConfigurationSimulation.h"
#include "System/LensSimulation.h"
#include "System/MenuSimulation.h"
#include "System/PointSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/RelayAlarmSimulation.h"
#include "System/RelayConfig.h"
#include "System/ScriptControlSimulation.h"
#include "System/IDiagnostic.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/SimServiceManager.h"
#include "System/VideoAnalyticsSimulation.h"
#include "System/UpnpDeviceDescription.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <utility>
#include <mutex>
#include <functional>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:";
constexpr const char* kStreamControlType = "urn:schemas-varno-com:service:StreamControl:";
constexpr const char* kAudioOutputType = "urn:schemas-varno-com:service:AudioOutput:";
constexpr const char* kVideoInputType = "urn:schemas-varno-com:service:VideoInput:";
constexpr const char* kImagingType = "urn:schemas-varno-com:service:ImagingConfiguration:";
constexpr const char* kAlarmControlType =
    "<serviceType>urn:schemas-varno-com:service:AlarmControl:1</serviceType>";
constexpr const char* kRelayControlType =
    "<serviceType>urn:schemas-varno-com:service:RelayControl:1</serviceType>";
// Bounded wait for the device to come up before the ready line is given up.
constexpr int kReadyWaitMs = 120000;

/// The simulated devices' class: the video-output, audio-output,
/// stream-control and video-input services come from our simulation's plug-ins, and
/// embedded devices are of this class with the manager of their type's
/// library, else one that shares the root's simulations.
class SimZentorrDevice : public ZentorrDevice {
 public:
  void CreateService(const char* serviceType, ZentorrService** service) override {
    if (serviceType != nullptr &&
        std::strncmp(serviceType, kVideoOutputType, std::strlen(kVideoOutputType)) == 0) {
      // A missing plug-in fails only this service: the runtime logs it.
      *service = ZentorrLoader::LoadService(this, serviceType, "SimVideoOutput");
      return;
    }
    if (serviceType != nullptr &&
        std::strncmp(serviceType, kStreamControlType, std::strlen(kStreamControlType)) == 0) {
      *service = ZentorrLoader::LoadService(this, serviceType, "SimStreamControl");
      return;
    }
    if (serviceType != nullptr &&
        std::strncmp(serviceType, kAudioOutputType, std::strlen(kAudioOutputType)) == 0) {
      *service = ZentorrLoader::LoadService(this, serviceType, "SimAudioOutput");
      return;
    }
    if (serviceType != nullptr &&
        std::strncmp(serviceType, kVideoInputType, std::strlen(kVideoInputType)) == 0) {
      *service = ZentorrLoader::LoadService(this, serviceType, "SimVideoInput");
      return;
    }
    // A thermal camera's imaging configuration is its web server's, not a service of the runtime.
    if (serviceType != nullptr && std::strncmp(serviceType, kImagingType, std::strlen(kImagingType)) == 0) {
      *service = nullptr;
      return;
    }
    ZentorrDevice::CreateService(serviceType, service);
  }

  void CreateDevice(const char* deviceType, ZentorrDevice** device) override {
    *device = new SimZentorrDevice();
    ServiceManager* manager = nullptr;
    try {
      manager = ZentorrLoader::LoadServiceManager(deviceType, nullptr);
    } catch (CRkException& e) {
      // -33, -34: the type has no library. Its manager shares the root's
      // simulations, bound to this device so that its services' events go
      // out through it.
      if (e.GetEResult() == -33 || e.GetEResult() == -34) {
        manager = devsim::SimServiceManager::NewForEmbedded();
      } else {
        ZtOS::ZtWriteLog(3, e);
      }
    }
    if (manager != nullptr) {
      (*device)->SetServiceManager(manager);
      manager->Release(-1);
    }
  }
};

std::string ErrnoText() { return std::generic_category().message(errno); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::string& text, const char* what) {
  int n = 0;
  for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

/// The root device's type, from the description's first "deviceType".
std::string RootType(const std::string& description) {
  const std::string open = "<deviceType>";
  const std::string::size_type from = description.find(open);
  if (from == std::string::npos) return std::string();
  const std::string::size_type to = description.find("</deviceType>", from);
  if (to == std::string::npos) return std::string();
  return description.substr(from + open.size(), to - from - open.size());
}

/// A point number of the protocol: 1 to 4 decimal digits.
int PointNumber(const std::string& text) {
  if (text.empty() || text.size() > 4) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

int AxisValue(int value) { return value == AxisParameters::NOT_SET ? 0 : value; }

/// A diagnostic id the control socket raises: decimal, 1 up to the last id without parameter texts
/// (the top four bits give their count, and the socket has none to give); 0 for any other text.
constexpr long long kMaxDiagnosticId = 0x0FFFFFFF;
int DiagnosticId(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long long id = std::stoll(text);
  return id >= 1 && id <= kMaxDiagnosticId ? static_cast<int>(id) : 0;
}

/// An analytics profile's name as the control socket takes it: 1 to 64 visible ASCII characters.
constexpr std::string::size_type kMaxProfileName = 64;
bool IsProfileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxProfileName) return false;
  for (const char c : name)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

/// The severity and region of the analytics alarms the control socket raises (MAJOR).
constexpr int kAnalyticsSeverity = 2;
constexpr const char* kAnalyticsRegion = "Region 1";

/// The diagnostics of this device as the control socket raises them, and what the device's
/// diagnostic reporting service asked of them: registered with the device as its diagnostic agent,
/// so that a ClearDiagnosticState reaches it.
class DiagnosticRecord : public Zentorr<DynamicRef<MultiLock>>, public IDiagnostic {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IDiagnostic::Guid()) != 0) {
      *out = static_cast<IDiagnostic*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnDiagnosticQuery(int /*diagnosticId*/, DiagnosticState* /*state*/) override {}
  void OnDiagnosticSubscription(UpnpEventNotification* /*notification*/) override {}
  void OnClearDiagnostic(int diagnosticId) override { Set(diagnosticId, "cleared"); }

  void Set(int diagnosticId, const std::string& state) {
    std::lock_guard<std::mutex> held(m_lock);
    m_states[diagnosticId] = state;
  }
  /// "on" (raised), "off" (never raised, or taken back) or "cleared" (cleared through the service).
  std::string State(int diagnosticId) const {
    std::lock_guard<std::mutex> held(m_lock);
    const auto found = m_states.find(diagnosticId);
    return found != m_states.end() ? found->second : "off";
  }

 private:
  mutable std::mutex m_lock;
  std::map<int, std::string> m_states;
};

/// The control socket's protocol over the device's simulations.
class Control {
 public:
  explicit Control(devsim::SimServiceManager* manager)
      : m_alarms(std::dynamic_pointer_cast<devsim::AlarmInputsSimulation>(
            manager->Find(IAlarmControlManager::Guid()))),
        m_relays(std::dynamic_pointer_cast<devsim::RelayOutputsSimulation>(
            manager->Find(IRelayControlManager::Guid()))),
        m_relay(
            std::dynamic_pointer_cast<devsim::RelaySimulation>(manager->Find(IRelayControlManager::Guid()))),
        m_alarm(
            std::dynamic_pointer_cast<devsim::AlarmSimulation>(manager->Find(IAlarmControlManager::Guid()))),
        m_relayBank(std::dynamic_pointer_cast<devsim::RelayArraySimulation>(
            manager->Find(IRelayArrayConfigurationManager::Guid()))),
        m_alarmBank(std::dynamic_pointer_cast<devsim::AlarmArraySimulation>(
            manager->Find(IAlarmArrayConfigurationManager::Guid()))),
        m_head(std::dynamic_pointer_cast<devsim::PositioningSimulation>(
            manager->Find(IPositioningControlManager::Guid()))),
        m_menu(std::dynamic_pointer_cast<devsim::MenuSimulation>(manager->Find(IMenuControlManager::Guid()))),
        m_lens(std::dynamic_pointer_cast<devsim::LensSimulation>(manager->Find(ILensControlManager::Guid()))),
        m_queries(std::dynamic_pointer_cast<devsim::RecordedQueriesSimulation>(
            manager->Find(IRecordedQueries::Guid()))),
        m_camera(std::dynamic_pointer_cast<devsim::CameraConfigurationSimulation>(
            manager->Find(ICameraConfigurationManager::Guid()))),
        m_scripts(std::dynamic_pointer_cast<devsim::ScriptControlSimulation>(
            manager->Find(IScriptControlManager::Guid()))),
        m_schedule(std::dynamic_pointer_cast<devsim::RecordingScheduleSimulation>(
            manager->Find(IRecordingScheduleManager::Guid()))),
        m_analytics(std::dynamic_pointer_cast<devsim::VideoAnalyticsSimulation>(
            manager->Find(IVideoAnalyticsManager::Guid()))) {}

  /// A thermal camera's web server, whose palette "palette?" tells.
  void SetImaging(const simdevice::ImagingWebApi* imaging) { m_imaging = imaging; }
  /// What "vanish" does: the device stops answering its services.
  void SetVanish(std::function<void()> vanish) { m_vanish = std::move(vanish); }
  /// The record "diag" raises into, and how the device reports a raised diagnostic (false when it
  /// could not).
  void SetDiagnostics(DiagnosticRecord* record, std::function<bool(int)> report) {
    m_diagnostics = record;
    m_report = std::move(report);
  }

  std::string Answer(std::string line) const {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A recorder that disappears in the middle of a playback.
    if (line == "vanish") {
      if (!m_queries || !m_vanish) return "error";
      m_vanish();
      return "ok";
    }
    if (line == "palette?") return m_imaging != nullptr ? m_imaging->Palette() : "error";
    if (line == "position?") return Position();
    if (line == "menu?") return Menu();
    if (line == "velocity?") return Velocity();
    if (line == "head?") return HeadCalls();
    if (line == "lens?") return LensCalls();
    if (line == "scripts?") return ScriptCalls();
    if (line == "schedule?" && m_schedule) return ScheduleGroups();
    // The relay bank's triggered elements, "<relay id>=<mode>" in id order, "none" before any.
    if (line == "relaybank?" && m_relayBank) return BankStates();
    if (line == "brightness?") return Brightness();
    // A single relay: its state, and the settings last written to it ("none" before any).
    if (line == "relay?" && m_relay) return m_relay->Get().state != 0 ? "on" : "off";
    if (line == "relayconfig?" && m_relay) return RelaySettings();
    // A single alarm input: its state, told to the subscribers on a change.
    if (line == "alarm?" && m_alarm) return m_alarm->Get().state != 0 ? "on" : "off";
    // And the settings last written to it ("none" before any).
    if (line == "alarmconfig?" && m_alarm) return AlarmSettings();
    if ((line == "alarm on" || line == "alarm off") && m_alarm) {
      devsim::StateAndConfiguration::State state = m_alarm->Get();
      state.state = line == "alarm on" ? 1 : 0;
      m_alarm->Set(state);
      return "ok";
    }
    if (line.rfind("velocity-url ", 0) == 0) return SetVelocityUrl(line.substr(std::strlen("velocity-url ")));
    // Replies of the head's SetVelocity held back from now, or the held ones let go.
    if ((line == "velocity-hold on" || line == "velocity-hold off") && m_head) {
      m_head->HoldVelocityReplies(line == "velocity-hold on");
      return "ok";
    }
    std::string reply;
    if (m_queries && m_queries->Answer(line, &reply)) return reply;
    std::istringstream words(line);
    std::string verb, point, state, extra;
    words >> verb >> point >> state >> extra;
    if (!extra.empty()) return "error";
    if (verb == "arrayconfig" && !point.empty() && !state.empty() && state.back() == '?')
      return ArrayConfig(point, state.substr(0, state.size() - 1));
    if (verb == "alarm" && m_alarms) {
      if (state.empty() && !point.empty() && point.back() == '?') {
        const int n = PointNumber(point.substr(0, point.size() - 1));
        if (n < 1 || n > m_alarms->Count()) return "error";
        return m_alarms->State(n) != 0 ? "on" : "off";
      }
      const int n = PointNumber(point);
      if (state != "on" && state != "off") return "error";
      return m_alarms->SetState(n, state == "on" ? 1 : 0) ? "ok" : "error";
    }
    if (verb == "analytics") return Analytics(point, state);
    if (verb == "diag") return Diagnostic(point, state);
    if (verb == "relay" && m_relays && state.empty() && !point.empty() && point.back() == '?') {
      const int n = PointNumber(point.substr(0, point.size() - 1));
      if (n < 1 || n > m_relays->Count()) return "error";
      return m_relays->State(n) != 0 ? "on" : "off";
    }
    return "error";
  }

 private:
  // "analytics <profile> on|off": an alarm of the camera's analytics service, of that profile, with
  // one region alarm in that state.
  std::string Analytics(const std::string& profile, const std::string& state) const {
    if (!m_analytics || !IsProfileName(profile) || (state != "on" && state != "off")) return "error";
    CZtAutoRef<AlgorithmAlarm> alarm(ZentorrLoader::LoadClass<AlgorithmAlarm>(nullptr), 0);
    CZtAutoRef<CRkTextCs> message(CRkTextCs::NewInst("Analytics alarm of " + profile), 0);
    if (alarm.IsEmpty() != 0 || message.IsEmpty() != 0) return "error";
    alarm->SetModeId("sim");
    alarm->SetProfileName(profile);
    alarm->AddAlarm(kAnalyticsRegion, state == "on" ? 1 : 0,
                    static_cast<ALARM::ALARM_SEVERITY>(kAnalyticsSeverity), message.Raw());
    m_analytics->RaiseAlarm(devsim::Simulation::XmlOf(alarm.Raw()));
    return "ok";
  }

  // "diag <id> on|off" raises the diagnostic through the device's diagnostic reporting, or takes
  // it back without a report; "diag <id>?" tells it.
  std::string Diagnostic(const std::string& id, const std::string& state) const {
    if (m_diagnostics == nullptr || !m_report) return "error";
    if (state.empty() && !id.empty() && id.back() == '?') {
      const int n = DiagnosticId(id.substr(0, id.size() - 1));
      return n != 0 ? m_diagnostics->State(n) : "error";
    }
    const int n = DiagnosticId(id);
    if (n == 0 || (state != "on" && state != "off")) return "error";
    if (state == "off") {
      m_diagnostics->Set(n, "off");
      return "ok";
    }
    const std::string before = m_diagnostics->State(n);
    m_diagnostics->Set(n, "on");
    if (m_report(n)) return "ok";
    m_diagnostics->Set(n, before);
    return "error";
  }

  std::string Position() const {
    if (!m_head) return "error";
    auto* axes = new AxisParameters();
    devsim::Simulation::ReadXml(m_head->Get().position, axes);
    std::string text = std::to_string(AxisValue(axes->GetXRotation())) + " " +
                       std::to_string(AxisValue(axes->GetYRotation())) + " " +
                       std::to_string(AxisValue(axes->GetZTranslation()));
    axes->Release(-1);
    return text;
  }

  // "open" or "closed", then every command the menu had, in order, with its value.
  std::string Menu() const {
    if (!m_menu) return "error";
    static const char* const kNames[] = {"",        "EnterMenu", "ExitMenu", "VScroll",
                                         "HScroll", "Select",    "Escape"};
    std::string text = m_menu->IsOpen() ? "open" : "closed";
    for (const devsim::Call& call : m_menu->Calls()) {
      if (call.operation < 1 || call.operation > 6) continue;
      text += std::string(" ") + kNames[call.operation];
      for (const std::string& argument : call.arguments) text += ":" + argument;
    }
    return text;
  }

  // The velocity as the head holds it: "x y".
  std::string Velocity() const {
    if (!m_head) return "error";
    auto* axes = new AxisParameters();
    devsim::Simulation::ReadXml(m_head->Get().velocity, axes);
    std::string text = std::to_string(AxisValue(axes->GetXRotation())) + " " +
                       std::to_string(AxisValue(axes->GetYRotation()));
    axes->Release(-1);
    return text;
  }

  // The velocity commands the head had, in order, without their values.
  std::string HeadCalls() const {
    if (!m_head) return "error";
    std::string text = "head";
    for (const devsim::Call& call : m_head->Calls()) {
      if (call.operation == 7) text += " SetVelocity";
      if (call.operation == 11) text += " GetVelocityURL";
    }
    return text;
  }

  // The URL the head gives for its velocity datagrams: a dotted address, a port and nothing else.
  std::string SetVelocityUrl(const std::string& url) const {
    if (!m_head || url.size() > 64 || url.find_first_not_of("udp:/0123456789.") != std::string::npos)
      return "error";
    devsim::PositioningSimulation::State state = m_head->Get();
    state.velocityUrl = url;
    m_head->Set(state);
    return "ok";
  }

  // The brightness of the configuration last written to the camera: "mode value"; "none" before
  // the first write.
  std::string Brightness() const {
    if (!m_camera) return "error";
    const std::string xml = m_camera->Get().config;
    if (xml.empty()) return "none";
    auto* config = new CameraConfig();
    devsim::Simulation::ReadXml(xml, config);
    int mode = 0;
    unsigned int value = 0;
    config->GetBrightness(&mode, &value);
    config->Release(-1);
    return std::to_string(mode) + " " + std::to_string(value);
  }

  // Every step and switch the lens had, in order, with its value.
  std::string LensCalls() const {
    if (!m_lens) return "error";
    static const char* const kNames[] = {"", "Iris", "Focus", "Zoom", "Stop", "AutoFocus", "AutoIris"};
    std::string text = "lens";
    for (const devsim::Call& call : m_lens->Calls()) {
      if (call.operation < 1 || call.operation > 6) continue;
      text += std::string(" ") + kNames[call.operation];
      for (const std::string& argument : call.arguments) text += ":" + argument;
    }
    return text;
  }

  // Every script call the camera had, in order, with the script's name: "scripts Query
  // Execute:PRESET3 Begin:PRESET7 End:PRESET7 Delete:PRESET7 Halt:PATTERN1".
  // "schedule?": the entry groups of the schedule entries the recorder holds, in entry order,
  // divided by ';' (a group names its camera: "Continuous <name>"); "none" without any.
  std::string ScheduleGroups() const {
    std::string text;
    for (const auto& entry : m_schedule->Get().entries)
      text += (text.empty() ? "" : ";") + entry.second.group;
    return text.empty() ? std::string("none") : text;
  }

  std::string ScriptCalls() const {
    if (!m_scripts) return "error";
    // By operation; the others (the owner, uploads, the action names) are not told.
    static const char* const kNames[] = {nullptr,  "Begin", "End",     nullptr,
                                         "Delete", "Query", "Execute", "Halt"};
    constexpr int kQuery = 5;
    std::string text = "scripts";
    for (const devsim::Call& call : m_scripts->Calls()) {
      if (call.operation < 1 || call.operation > 7 || kNames[call.operation] == nullptr) continue;
      text += std::string(" ") + kNames[call.operation];
      if (call.operation != kQuery && !call.arguments.empty()) text += ":" + call.arguments.front();
    }
    return text;
  }

  // "period=P cycles=C pulses=N mode=M" of the single relay's configuration.
  std::string RelaySettings() const {
    const std::string xml = m_relay->Get().config;
    if (xml.empty()) return "none";
    auto* config = new RelayConfig();
    try {
      devsim::Simulation::ReadXml(xml, config);
    } catch (CRkException&) {
      config->Release(-1);
      return "error";
    }
    std::string text = "period=" + std::to_string(config->GetPeriod()) +
                       " cycles=" + std::to_string(config->GetDutyCycle()) +
                       " pulses=" + std::to_string(config->GetPulses()) +
                       " mode=" + std::to_string(config->GetMode());
    config->Release(-1);
    return text;
  }

  // "polarity=P enabled=E supervised=S dwell=D" of the single alarm input's configuration, read from
  // the XML it keeps (the alarm configuration's enums clash with the analytics alarm's here).
  std::string AlarmSettings() const {
    const std::string xml = m_alarm->Get().config;
    if (xml.empty()) return "none";
    const auto field = [&xml](const std::string& name) {
      const std::string open = "<" + name + ">";
      const std::size_t start = xml.find(open);
      const std::size_t end = start == std::string::npos ? start : xml.find("</" + name + ">", start);
      return end == std::string::npos ? std::string("?")
                                      : xml.substr(start + open.size(), end - start - open.size());
    };
    return "polarity=" + field("polarity") + " enabled=" + field("enabled") +
           " supervised=" + field("supervised") + " dwell=" + field("dwellTime");
  }

  std::string BankStates() const {
    std::string text;
    for (const auto& element : m_relayBank->Get().elementStates)
      text +=
          (text.empty() ? "" : ",") + std::to_string(element.first) + "=" + std::to_string(element.second);
    return text.empty() ? std::string("none") : text;
  }

  // "arrayconfig alarm|relay <element>?": the configuration last written to that element of the
  // bank, on one line; "none" before any.
  std::string ArrayConfig(const std::string& bank, const std::string& element) const {
    const devsim::BankSimulation* sim = nullptr;
    if (bank == "alarm") sim = m_alarmBank.get();
    if (bank == "relay") sim = m_relayBank.get();
    if (sim == nullptr || element.empty() || element.size() > 9 ||
        element.find_first_not_of("0123456789") != std::string::npos)
      return "error";
    const devsim::BankSimulation::State state = sim->Get();
    const auto it = state.configs.find(std::stoll(element));
    if (it == state.configs.end()) return "none";
    std::string text = it->second;
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    return text;
  }

  std::shared_ptr<devsim::AlarmInputsSimulation> m_alarms;
  std::shared_ptr<devsim::RelayOutputsSimulation> m_relays;
  std::shared_ptr<devsim::RelaySimulation> m_relay;
  std::shared_ptr<devsim::AlarmSimulation> m_alarm;
  std::shared_ptr<devsim::RelayArraySimulation> m_relayBank;
  std::shared_ptr<devsim::AlarmArraySimulation> m_alarmBank;
  std::shared_ptr<devsim::PositioningSimulation> m_head;
  std::shared_ptr<devsim::MenuSimulation> m_menu;
  std::shared_ptr<devsim::LensSimulation> m_lens;
  std::shared_ptr<devsim::RecordedQueriesSimulation> m_queries;
  std::function<void()> m_vanish;
  std::shared_ptr<devsim::CameraConfigurationSimulation> m_camera;
  std::shared_ptr<devsim::ScriptControlSimulation> m_scripts;
  std::shared_ptr<devsim::RecordingScheduleSimulation> m_schedule;
  std::shared_ptr<devsim::VideoAnalyticsSimulation> m_analytics;
  DiagnosticRecord* m_diagnostics = nullptr;
  std::function<bool(int)> m_report;
  const simdevice::ImagingWebApi* m_imaging = nullptr;
};

/// The scripts section SimLayouts writes into the configuration: each element's text by its name.
/// Read only.
class ScriptsSection : public IXMLSerializable {
 public:
  std::map<std::string, std::string> values;

  RK_BOOL ToXML(XMLElement& /*element*/) override { return 0; }
  RK_BOOL FromXML(XMLElement& element) override {
    return XmlAnswer([&]() -> RK_BOOL {
      XMLElement child;
      if (element.GetFirstElement(child) == 0) return 1;
      for (;;) {
        values[child.GetElementName()] = child.GetElementValue();
        XMLElement next;
        if (element.GetNextElement(child, next) == 0) break;
        child = next;
      }
      return 1;
    });
  }
};

/// A number of the scripts section: 1 to 4 decimal digits, else 0.
unsigned ScriptNumber(const std::string& text) { return static_cast<unsigned>(PointNumber(text)); }

/// Seeds a PTZ camera's script manager from the configuration's scripts section: its maxima, its
/// presets and patterns as scripts "PRESET<n>" and "PATTERN<n>", and the fixed functions the
/// console runs as scripts (flip, pan zero, the scans and the aux outputs) as built-in names.
void SeedScripts(devsim::SimServiceManager* manager) {
  auto scripts = std::dynamic_pointer_cast<devsim::ScriptControlSimulation>(
      manager->Find(IScriptControlManager::Guid()));
  if (!scripts) return;
  ScriptsSection section;
  auto* file = new ZentorrConfig();
  const int read = file->GetConfiguration(siminstall::kScriptsSection, &section, siminstall::kConfigFile);
  file->Release(-1);
  if (read == 0) return;
  devsim::ScriptControlSimulation::State state = scripts->Get();
  state.maxPresets = ScriptNumber(section.values["maxPresets"]);
  state.maxPatterns = ScriptNumber(section.values["maxPatterns"]);
  for (const char* kind : {"presets", "patterns"}) {
    const std::string prefix = std::string(kind) == "presets" ? "PRESET" : "PATTERN";
    std::istringstream numbers(section.values[kind]);
    for (std::string item; std::getline(numbers, item, ',');) {
      const unsigned n = ScriptNumber(item);
      if (n == 0) continue;
      devsim::ScriptControlSimulation::Script& script = state.scripts[prefix + std::to_string(n)];
      script.id = state.nextId++;
    }
  }
  for (const int preset : {33, 34, 96, 97, 98, 99}) state.builtIns.insert("PRESET" + std::to_string(preset));
  for (int aux = 1; aux <= 10; ++aux) state.builtIns.insert("AUXON" + std::to_string(aux));
  scripts->Set(state);
}

/// Binds the root's manager once the device runs: the runtime binds only
/// the managers of embedded devices, and the root's sends the simulations'
/// events through its device.
bool Bind(ZentorrDevice* device, ServiceManager* manager) {
  UpnpDeviceDescription description;
  description.CreateFromFile(device->GetDescription().c_str());
  XMLElement root;
  if (description.GetDeviceByUDN(device->GetDeviceUDN().c_str(), root) != 1) return false;
  manager->Create(device, root);
  return true;
}

/// The manager of the old form's named simulations, one reference; null
/// (with the name in `unknown`) for a name it does not know.
devsim::SimServiceManager* NamedSimulations(int argc, char** argv, std::string& unknown) {
  auto* manager = new devsim::SimServiceManager();
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "lens") == 0) {
      manager->Attach(std::make_shared<devsim::LensSimulation>());
    } else if (std::strcmp(argv[i], "positioning") == 0) {
      manager->Attach(std::make_shared<devsim::PositioningSimulation>());
    } else if (std::strcmp(argv[i], "schedule") == 0) {
      manager->Attach(std::make_shared<devsim::RecordingScheduleSimulation>());
    } else if (std::strcmp(argv[i], "script") == 0) {
      manager->Attach(std::make_shared<devsim::ScriptControlSimulation>());
    } else if (std::strcmp(argv[i], "nvr") == 0) {
      manager->Attach(std::make_shared<devsim::NVRConfigurationSimulation>());
    } else {
      unknown = argv[i];
      manager->Release(-1);
      return nullptr;
    }
  }
  return manager;
}

/// The manager of the device library of the root's type, one reference;
/// null with the reason printed.
devsim::SimServiceManager* LibraryManager(const std::string& description) {
  const std::string rootType = RootType(description);
  if (rootType.empty()) {
    std::fprintf(stderr, "SimDevice: no device description\n");
    return nullptr;
  }
  ServiceManager* loaded = nullptr;
  try {
    loaded = ZentorrLoader::LoadServiceManager(rootType.c_str(), nullptr);
  } catch (CRkException& e) {
    std::fprintf(stderr, "SimDevice: no device library for %s (code %d)\n", rootType.c_str(),
                 static_cast<int>(e.GetEResult()));
    return nullptr;
  }
  auto* manager = dynamic_cast<devsim::SimServiceManager*>(loaded);
  if (manager == nullptr) {
    std::fprintf(stderr, "SimDevice: the library of %s holds no simulations\n", rootType.c_str());
    if (loaded != nullptr) loaded->Release(-1);
    return nullptr;
  }
  // The arrays hold the points their description serves.
  if (auto alarms = std::dynamic_pointer_cast<devsim::AlarmInputsSimulation>(
          manager->Find(IAlarmControlManager::Guid())))
    alarms->Resize(Count(description, kAlarmControlType));
  // So does the alarm bank the array's configuration service reports.
  if (auto bank = std::dynamic_pointer_cast<devsim::AlarmArraySimulation>(
          manager->Find(IAlarmArrayConfigurationManager::Guid()))) {
    devsim::BankSimulation::State state = bank->Get();
    state.size = static_cast<RK_UINT32>(Count(description, kAlarmControlType));
    bank->Set(state);
  }
  if (auto relays = std::dynamic_pointer_cast<devsim::RelayOutputsSimulation>(
          manager->Find(IRelayControlManager::Guid())))
    relays->Resize(Count(description, kRelayControlType));
  return manager;
}

}  // namespace

int main(int argc, char** argv) {
  // The device directory's form (with the control socket's limits after
  // it), or the tests' older form: a description of their own with the
  // simulations named, run from the directory.
  const bool directory = argc == 2 || (argc > 2 && std::strncmp(argv[2], "--", 2) == 0);
  int readSeconds = simdevice::ControlSocket::kDefaultReadSeconds;
  int maxClients = simdevice::ControlSocket::kDefaultMaxClients;
  bool usage = argc < 2 || (!directory && argc < 3);
  for (int i = 2; directory && !usage && i < argc; i += 2) {
    const std::string name = argv[i];
    int* value = name == "--control-read-seconds"  ? &readSeconds
                 : name == "--control-max-clients" ? &maxClients
                                                   : nullptr;
    char* end = nullptr;
    const long number = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
    if (value == nullptr || end == nullptr || *end != '\0' || end == argv[i + 1] || number < 1 ||
        number > 3600) {
      usage = true;
    } else {
      *value = static_cast<int>(number);
    }
  }
  if (usage) {
    std::fprintf(stderr,
                 "usage: %s <device dir> [--control-read-seconds 1..3600] [--control-max-clients 1..3600]\n"
                 "       %s <description> <address> [lens] [positioning] [schedule] [script] [nvr]\n",
                 argv[0], argv[0]);
    return 2;
  }
  if (directory && ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "SimDevice: cannot enter %s: %s\n", argv[1], ErrnoText().c_str());
    return 2;
  }
  const char* descriptionFile = directory ? siminstall::kDescriptionFile : argv[1];
  const char* address = directory ? nullptr : argv[2];
  devsim::SimServiceManager* manager = nullptr;
  if (directory) {
    manager = LibraryManager(ReadText(descriptionFile));
    if (manager != nullptr) SeedScripts(manager);
  } else {
    std::string unknown;
    manager = NamedSimulations(argc, argv, unknown);
    if (manager == nullptr) std::fprintf(stderr, "unknown simulation %s\n", unknown.c_str());
  }
  if (manager == nullptr) return 2;
  Control control(manager);
  devsim::SimServiceManager::ShareWithEmbedded(manager);
  // A thermal camera's web server listens on the device's own address, where the console sends the
  // palette; without the port the camera runs on and sets no palette.
  simdevice::ImagingWebApi imaging;
  const bool thermal = directory && ReadText(descriptionFile).find(kImagingType) != std::string::npos;
  if (thermal) control.SetImaging(&imaging);

  // Every thread of ours leaves the signals to the runtime's signal thread.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);

  // A recorder's playback is asked for by the exporters' plain SOAP, which comes unsigned: such
  // callers are answered as unverified (as the system manager answers them), while a signature that
  // fails against a key held here is still refused.
  if (ReadText(descriptionFile).find(":device:NetworkVideoRecorder:") != std::string::npos)
    ZentorrControlPoint::security.SetAcceptUnverified(true);

  auto* device = new SimZentorrDevice();
  device->SetServiceManager(manager);
  auto* diagnostics = new DiagnosticRecord();
  control.SetDiagnostics(diagnostics, [device](int id) { return device->SendDiagnosticReport(id) == 1; });
  simdevice::ControlSocket socket([&control](const std::string& line) { return control.Answer(line); },
                                  readSeconds, maxClients);
  std::atomic<bool> ended{false};
  std::atomic<bool> bound{false};
  // The device ends on a thread of its own: the control socket's thread that asked must first
  // answer, and the socket is stopped only once the device has ended.
  std::mutex vanishLock;
  std::condition_variable vanishWake;
  bool vanishAsked = false;
  bool vanishOver = false;
  control.SetVanish([&] {
    std::lock_guard<std::mutex> lock(vanishLock);
    vanishAsked = true;
    vanishWake.notify_all();
  });
  std::thread vanisher([&] {
    std::unique_lock<std::mutex> lock(vanishLock);
    vanishWake.wait(lock, [&] { return vanishAsked || vanishOver; });
    if (vanishAsked && !vanishOver) device->Shutdown(0);
  });
  std::thread ready([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMs);
    while (!ended && std::chrono::steady_clock::now() < until) {
      if (device->IsActive() != 0) {
        if (!Bind(device, manager)) {
          ZtOS::ZtWriteLog(3, "SimDevice: the root device is missing from its description");
          device->Shutdown(0);
          return;
        }
        bound = true;
        if (device->RegisterInterface(IDiagnostic::kInterfaceId, diagnostics) != 1)
          ZtOS::ZtWriteLog(3, "SimDevice: the diagnostics are not told the device's clears");
        std::string error;
        if (thermal) {
          const char* net = std::getenv("VARNO_UPNP_NET_CONFIG");
          const std::string own =
              net != nullptr ? std::string(net).substr(0, std::string(net).find(':')) : "";
          if (own.empty() || !imaging.Start(own, simdevice::ImagingWebApi::kPort, &error))
            ZtOS::ZtWriteLog(3, "SimDevice: no imaging configuration: %s",
                             own.empty() ? "no address" : error.c_str());
        }
        if (directory && !socket.Start(siminstall::kControlSocket, error)) {
          ZtOS::ZtWriteLog(3, "SimDevice: %s", error.c_str());
          device->Shutdown(0);
          return;
        }
        std::string location = device->GetRuntimeLocation();
        if (location.empty()) location = device->GetLocation();
        std::printf("SimDevice ready %s %s\n", device->GetDeviceUDN().c_str(), location.c_str());
        std::fflush(stdout);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const int code = device->Run(descriptionFile, address, 0, nullptr);
  ended = true;
  {
    std::lock_guard<std::mutex> lock(vanishLock);
    vanishOver = true;
    vanishWake.notify_all();
  }
  vanisher.join();
  ready.join();
  socket.Stop();
  imaging.Stop();
  device->UnregisterInterface(IDiagnostic::kInterfaceId, diagnostics);
  diagnostics->Release(-1);
  // No event may go out through a device that has stopped.
  if (bound) manager->Free();
  devsim::SimServiceManager::ShareWithEmbedded(nullptr);
  device->Release(-1);
  manager->Release(-1);
  return code;
}
