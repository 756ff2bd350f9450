// AgentBench.h: the agents' test bench: a device of scripted services and a control point, a recording
// sink, a multicast capture.
#ifndef ZT_AGENTS_TESTING_AGENTBENCH_H
#define ZT_AGENTS_TESTING_AGENTBENCH_H

#include "System/DeviceAgent.h"
#include "System/IControlAsync.h"
#include "System/ScriptBoard.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/XMLSerializable.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace hosttest {
class SystemLogAnswer;
}

namespace agenttest {

/// A device of the device runtime whose services all come from
/// "UpnpScriptedService.so", whatever real plug-ins of their types exist.
class ScriptedDevice : public ZentorrDevice {
 public:
  void CreateService(const char* serviceType, ZentorrService** service) override;
  /// Embedded devices are scripted devices too.
  void CreateDevice(const char* deviceType, ZentorrDevice** device) override;
};

/// Service types and ids of the bench device.
constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kLensId = "urn:varno-com:serviceId:LensControl-1";
constexpr const char* kCameraType = "urn:schemas-varno-com:service:CameraConfiguration:1";
constexpr const char* kCameraId = "urn:varno-com:serviceId:CameraConfiguration-1";
constexpr const char* kKeyType = "urn:schemas-varno-com:service:Key:1";
constexpr const char* kKeyId = "urn:varno-com:serviceId:Key-1";
constexpr const char* kSyncEventType = "urn:schemas-varno-com:service:SyncEvent:1";
constexpr const char* kSyncEventId = "urn:varno-com:serviceId:SyncEvent-1";
/// The locator sits on an embedded device of this type, where the control
/// point looks for it.
constexpr const char* kBasicDeviceType = "urn:schemas-upnp-org:device:Basic:1";
constexpr const char* kLocatorType = "urn:schemas-varno-com:service:SystemManagerLocator:1";
constexpr const char* kLocatorId = "urn:varno-com:serviceId:SystemManagerLocator-1";

constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:1";
constexpr const char* kVideoOutputId = "urn:varno-com:serviceId:VideoOutput-1";
constexpr const char* kAudioOutputType = "urn:schemas-varno-com:service:AudioOutput:1";
constexpr const char* kAudioOutputId = "urn:varno-com:serviceId:AudioOutput-1";
constexpr const char* kVideoInputType = "urn:schemas-varno-com:service:VideoInput:1";
constexpr const char* kVideoInputId = "urn:varno-com:serviceId:VideoInput-1";
constexpr const char* kAudioInputType = "urn:schemas-varno-com:service:AudioInput:1";
constexpr const char* kAudioInputId = "urn:varno-com:serviceId:AudioInput-1";

constexpr const char* kStreamType = "urn:schemas-varno-com:service:StreamControl:1";
constexpr const char* kStreamId = "urn:varno-com:serviceId:StreamControl-1";
constexpr const char* kPositioningType = "urn:schemas-varno-com:service:PositioningControl:1";
constexpr const char* kPositioningId = "urn:varno-com:serviceId:PositioningControl-1";
constexpr const char* kScriptType = "urn:schemas-varno-com:service:ScriptControl:1";
constexpr const char* kScriptId = "urn:varno-com:serviceId:ScriptControl-1";

/// The configuration and information services of monitors, decoders,
/// encoders, alarm relays, recorders and storage devices.
constexpr const char* kMonitorType = "urn:schemas-varno-com:service:MonitorConfiguration:1";
constexpr const char* kMonitorId = "urn:varno-com:serviceId:MonitorConfiguration-1";
constexpr const char* kVarnoType = "urn:schemas-varno-com:service:VarnoConfiguration:1";
constexpr const char* kVarnoId = "urn:varno-com:serviceId:VarnoConfiguration-1";
constexpr const char* kEncoderType = "urn:schemas-varno-com:service:EncoderConfiguration:1";
constexpr const char* kEncoderId = "urn:varno-com:serviceId:EncoderConfiguration-1";
constexpr const char* kDecoderType = "urn:schemas-varno-com:service:DecoderConfiguration:1";
constexpr const char* kDecoderId = "urn:varno-com:serviceId:DecoderConfiguration-1";
constexpr const char* kAlarmRelayType = "urn:schemas-varno-com:service:AlarmRelayConfiguration:1";
constexpr const char* kAlarmRelayId = "urn:varno-com:serviceId:AlarmRelayConfiguration-1";
constexpr const char* kNvrType = "urn:schemas-varno-com:service:NVRConfiguration:1";
constexpr const char* kNvrId = "urn:varno-com:serviceId:NVRConfiguration-1";
constexpr const char* kQvrInfoType = "urn:schemas-varno-com:service:QVRInformation:1";
constexpr const char* kQvrInfoId = "urn:varno-com:serviceId:QVRInformation-1";
constexpr const char* kWxrType = "urn:schemas-varno-com:service:WXRConfiguration:1";
constexpr const char* kWxrId = "urn:varno-com:serviceId:WXRConfiguration-1";
constexpr const char* kWirelessType = "urn:schemas-varno-com:service:WirelessConfiguration:1";
constexpr const char* kWirelessId = "urn:varno-com:serviceId:WirelessConfiguration-1";
constexpr const char* kGatewayType = "urn:schemas-varno-com:service:GatewayConfiguration:1";
constexpr const char* kGatewayId = "urn:varno-com:serviceId:GatewayConfiguration-1";
constexpr const char* kQvrControlType = "urn:schemas-varno-com:service:QVRControl:1";
constexpr const char* kQvrControlId = "urn:varno-com:serviceId:QVRControl-1";
constexpr const char* kMvsControlType = "urn:schemas-varno-com:service:MVSControl:1";
constexpr const char* kMvsControlId = "urn:varno-com:serviceId:MVSControl-1";
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kRegistryId = "urn:varno-com:serviceId:DeviceRegistry-1";
/// The relay and alarm services: single ones and arrays, and the menu.
constexpr const char* kRelayType = "urn:schemas-varno-com:service:RelayControl:1";
constexpr const char* kRelayId = "urn:varno-com:serviceId:RelayControl-1";
constexpr const char* kRelayArrayType = "urn:schemas-varno-com:service:RelayArrayConfiguration:1";
constexpr const char* kRelayArrayId = "urn:varno-com:serviceId:RelayArrayConfiguration-1";
constexpr const char* kMenuType = "urn:schemas-varno-com:service:MenuControl:1";
constexpr const char* kMenuId = "urn:varno-com:serviceId:MenuControl-1";
constexpr const char* kAlarmType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kAlarmId = "urn:varno-com:serviceId:AlarmControl-1";
constexpr const char* kAlarmArrayType = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";
constexpr const char* kAlarmArrayId = "urn:varno-com:serviceId:AlarmArrayConfiguration-1";
constexpr const char* kMotionType = "urn:schemas-varno-com:service:MotionDetection:1";
constexpr const char* kMotionId = "urn:varno-com:serviceId:MotionDetection-1";
constexpr const char* kAnalyticsType = "urn:schemas-varno-com:service:VideoAnalytics:1";
constexpr const char* kAnalyticsId = "urn:varno-com:serviceId:VideoAnalytics-1";
/// The combined event service sits on an embedded event arbiter, as on
/// the system's arbiter device.
constexpr const char* kArbiterDeviceType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kCombinedEventType = "urn:schemas-varno-com:service:CombinedEventConfiguration:1";
/// Long enough that the service's control URL passes 99 characters.
constexpr const char* kCombinedEventId =
    "urn:varno-com:serviceId:CombinedEventConfiguration-1.event-arbiter-of-the-agent-bench";
constexpr const char* kArbitrationType = "urn:schemas-varno-com:service:EventArbitration:1";
constexpr const char* kArbitrationId = "urn:varno-com:serviceId:EventArbitration-1";
constexpr const char* kSystemLogType = "urn:schemas-varno-com:service:SystemLog:1";
constexpr const char* kSystemLogId = "urn:varno-com:serviceId:SystemLog-1";
constexpr const char* kDiagnosticType = "urn:schemas-varno-com:service:DiagnosticReporting:1";
constexpr const char* kDiagnosticId = "urn:varno-com:serviceId:DiagnosticReporting-1";
constexpr const char* kRecordingType = "urn:schemas-varno-com:service:RecordingSchedule:2";
constexpr const char* kRecordingId = "urn:varno-com:serviceId:RecordingSchedule-1";
constexpr const char* kScriptingType = "urn:schemas-varno-com:service:ScriptingSchedule:1";
constexpr const char* kScriptingId = "urn:varno-com:serviceId:ScriptingSchedule-1";
constexpr const char* kEventLoggingType = "urn:schemas-varno-com:service:EventLogging:1";
constexpr const char* kEventLoggingId = "urn:varno-com:serviceId:EventLogging-1";
constexpr const char* kUserAndRoleType = "urn:schemas-varno-com:service:UserAndRole:1";
constexpr const char* kUserAndRoleId = "urn:varno-com:serviceId:UserAndRole-1";

/// The bench: a scripted device on `address` (its description lists a
/// LensControl, a CameraConfiguration, a Key, a SyncEvent, a VideoOutput, an
/// AudioOutput, a VideoInput, an AudioInput, a StreamControl, a
/// PositioningControl and a ScriptControl service, a WXRConfiguration, a
/// WirelessConfiguration, a GatewayConfiguration, a QVRControl and an
/// MVSControl service, and an embedded Basic
/// PositioningControl, a ScriptControl and a DeviceRegistry service (its
/// state in ScriptedRegistry), and an embedded Basic
/// PositioningControl and a ScriptControl service, the relay, relay array,
/// menu, alarm and alarm array services, and an embedded Basic
/// PositioningControl and a ScriptControl service, the system services'
/// EventArbitration, SystemLog, DiagnosticReporting, RecordingSchedule
/// (version 2), ScriptingSchedule and EventLogging, and an embedded Basic
/// PositioningControl and a ScriptControl service, the configuration and
/// information services, a WXRConfiguration, a WirelessConfiguration, a
/// GatewayConfiguration, a QVRControl and an MVSControl service, a
/// DeviceRegistry service (its state in ScriptedRegistry), a UserAndRole
/// service (its state in UserAndRoleModel), and an embedded Basic
/// device with a SystemManagerLocator service) run in this process from
/// PositioningControl, a ScriptControl, a MotionDetection and a
/// VideoAnalytics service, an embedded Basic device with a
/// SystemManagerLocator service and an embedded EventArbiter device with a
/// CombinedEventConfiguration service) run in this process from
/// a temporary device directory, and the device's control point, started
/// with a known system-manager address so that no start waits for a
/// search; in a network of its own a system log answers the search for it
/// but cannot be reached, so that no stop waits for the device's own
/// records to search for one (hosttest::SystemLogAnswer). Incoming
/// messages are checked, so that the device verifies the control point's
/// signature and passes its user id on. The script board is cleared at the
/// start.
class AgentBench {
 public:
  AgentBench();
  ~AgentBench();
  AgentBench(const AgentBench&) = delete;
  AgentBench& operator=(const AgentBench&) = delete;

  /// Starts the device; false (with `error`) when it did not come up in 30 s.
  bool Start(const std::string& address = "127.0.0.1");
  /// The device's control point (no reference for the caller).
  ZentorrControlPoint* ControlPoint() const { return m_cp; }
  /// The device as the control point describes it from its description
  /// URL, one reference for the caller.
  DeviceAgent* NewDeviceAgent();
  std::string DeviceType() const { return m_deviceType; }
  std::string Udn() const { return m_udn; }
  /// The embedded Basic device's UDN.
  std::string BasicUdn() const { return m_udn + "-basic"; }
  /// The description URL and the control URL of a service id.
  std::string DescriptionUrl() const;
  std::string ControlUrl(const std::string& serviceId) const;

  std::string error;

 private:
  zttest::LogCapture m_log;
  zttest::TempDir m_dir;
  std::unique_ptr<hosttest::SystemLogAnswer> m_systemLog;
  std::string m_previousDir;
  std::string m_deviceType;
  std::string m_udn;
  ScriptedDevice* m_device = nullptr;
  ZentorrControlPoint* m_cp = nullptr;
  std::future<int> m_run;
};

/// A control point that records each action an agent hands it (control
/// URL, service type, the request's user id, time-out, and whether a
/// completion target came with it), then hands the request on to the
/// bench's started control point, so it goes over the network as before.
/// Set into an agent with SetControlPoint.
class RecordingControlPoint : public ZentorrControlPoint {
 public:
  struct Send {
    std::string controlUrl;
    std::string serviceType;
    std::string userID;
    int timeout;
    bool async;
  };
  /// `real` is the bench's control point, lent for the recorder's lifetime.
  /// A control point makes itself the process's current one as it is
  /// constructed, and the SDK's search results take the locator lock of the
  /// current one: `real` stays current, so that none takes the lock of this
  /// recorder, which is never started, while it goes.
  explicit RecordingControlPoint(ZentorrControlPoint* real) : m_real(real) { MakeCurrent(real); }
  void SendActionRequestSync(const char* controlURL, const char* serviceType, UpnpActionRequest& request,
                             int timeout) override;
  void SendActionRequestAsync(const char* controlURL, const char* serviceType, UpnpActionRequest& request,
                              IZentorr* target, int timeout) override;
  std::vector<Send> Sends();

 private:
  void Note(const char* controlURL, const char* serviceType, UpnpActionRequest& request, int timeout,
            bool async);
  ZentorrControlPoint* m_real;
  std::mutex m_lock;
  std::vector<Send> m_sends;
};

/// A result sink that records each callback as a line ("OnIrisAsync",
/// "OnGetMagAsync 7", "error -42 Zoom") with its thread. It answers
/// IControlAsync and, in a derived sink, the agent's sink interface, each
/// by GUID unless told not to. On demand its next callbacks throw, or
/// block until released (bounded). Every wait is bounded.
class RecordingSink : public Zentorr<DynamicRef<MultiLock>>, public IControlAsync {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void OnSubscribeToEventsAsync(const char* sid, int timeout) override;
  void OnCancelSubscriptionAsync() override;
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;
  void OnSubscriptionError(CRkException& error) override;

  std::vector<std::string> Lines();
  std::vector<std::thread::id> Threads();
  /// Waits up to `seconds` for `count` lines at least.
  bool WaitLines(size_t count, int seconds);
  /// Callbacks throw from now on (a std::runtime_error).
  void ThrowFromCallbacks(bool on) { m_throw = on; }
  /// Callbacks block from now on until Unblock, at most 20 s each.
  void BlockCallbacks() { m_block = true; }
  void Unblock();
  /// Callbacks in a blocked state right now.
  int Blocked();

  std::atomic<bool> answersControl{true};
  std::atomic<bool> answersSink{true};

 protected:
  /// Records `line`, then blocks or throws as told.
  void Hear(const std::string& line);
  /// The derived sink's own interface: its GUID and view.
  virtual const CRkGuid& SinkGuid() const = 0;
  virtual void* SinkView() = 0;

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  std::vector<std::thread::id> m_threads;
  std::atomic<bool> m_throw{false};
  std::atomic<bool> m_block{false};
  unsigned m_unblocks = 0;
  int m_blocked = 0;
};

/// Datagrams to the system command group (239.255.255.250:2900) as seen
/// inside the network namespace `ns`: a thread of this process joins the
/// namespace and listens there until Take.
class MulticastCapture {
 public:
  explicit MulticastCapture(const std::string& ns);
  ~MulticastCapture();
  MulticastCapture(const MulticastCapture&) = delete;
  MulticastCapture& operator=(const MulticastCapture&) = delete;
  /// True once the listener is open (within 5 s).
  bool Ready();
  /// The datagrams received until `quietMs` passed without one.
  std::vector<std::string> Take(int quietMs);

 private:
  std::string m_ns;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_got;
  int m_state = 0;  // 0 opening, 1 listening, -1 failed
  std::atomic<bool> m_stop{false};
  std::chrono::steady_clock::time_point m_last;
  std::thread m_thread;
};

/// A UDP socket on 127.0.0.1 with a port of its own, playing a device's
/// datagram port (the positioning agent's velocity channel).
class UdpReceiver {
 public:
  UdpReceiver();
  ~UdpReceiver();
  UdpReceiver(const UdpReceiver&) = delete;
  UdpReceiver& operator=(const UdpReceiver&) = delete;
  /// The datagrams that arrive until `quietMs` pass without one, at most
  /// `most` of them.
  std::vector<std::string> Take(int quietMs, size_t most = 64);

  /// 0 when no socket could be bound.
  int port = 0;

 private:
  int m_fd = -1;
};

/// A counted object of a test: its one reference goes at the end.
template <class T>
struct Held {
  explicit Held(T* p) : ptr(p) {}
  ~Held() {
    if (ptr != nullptr) ptr->Release(-1);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() { return ptr; }
  T* ptr;
};

/// One URN handed to an agent's entry: the entry's result, and the version
/// the agent then speaks (null where the entry fails).
struct EntryCase {
  const char* urn;
  int result;
  const char* version;
};

/// Calls the entry `entryName` of the plug-in `library` (found as the loader
/// finds it) without an owner for each case, and checks the result, that
/// the out pointer stays null on a failure, and the new agent's URN
/// ("urn:schemas-varno-com:service:<type>:<version>") and user id "0".
void CheckEntry(const char* library, const char* entryName, const char* type,
                const std::vector<EntryCase>& cases);

/// A completed reply of `action` on the service type `urn`, as the control
/// point hands it to an agent: with "asyncId" when given, and the UPnP
/// error code `errorCode` (0 for success).
void BuildReply(UpnpActionResponse& response, const char* urn, const char* action, const char* asyncId,
                int errorCode = 0);

/// The sink check of an agent: with `first` set, a null sink and `refused`
/// (one without the agent's sink interface) each fail with `expected`'s
/// code, catalogue, message, parameters and throw file, and `first` stays.
void ExpectSinkRefused(ServiceAgent& agent, IZentorr* first, IZentorr* refused,
                       const zttest::Fault& expected);

/// The record's argument names, in order.
std::vector<std::string> NamesOf(const Recorded& record);
/// The text of argument `name`, "" when absent.
std::string ArgOf(const Recorded& record, const std::string& name);
/// Checks a record's argument names against `expected`'s (with "asyncId"
/// last when `async`) and each value: an expected text holding XML need
/// only stand in the printed argument (a value object's), other texts are
/// compared whole.
void ExpectArguments(const Recorded& record, const Arguments& expected, bool async);

/// Hands `agent` a completed reply of `action` on `urn` as the control
/// point does: "asyncId" when given, the reply's arguments, the request it
/// answers with `sent`, and the UPnP error code.
void DeliverReply(ServiceAgent& agent, const char* urn, const char* action, const char* asyncId,
                  const Arguments& reply, const Arguments& sent, int errorCode = 0);

/// A new agent from the entry `entryName` of the plug-in `library`, for
/// `urn`, without an owner; null (and a failure) when the entry refuses.
template <class Agent>
Agent* NewAgentFromEntry(const char* library, const char* entryName, const char* urn) {
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  const Entry entry =
      reinterpret_cast<Entry>(const_cast<void*>(ZentorrLoader::LoadEntryProc(library, entryName, 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, urn, &agentBase), 1) << urn;
  Agent* agent = static_cast<Agent*>(agentBase);
  return agent;
}

/// A new value object of `objectId` from `factory`, whose reference it
/// takes over; one reference for the caller.
template <class T>
T* NewValueOf(ZentorrFactory* factory, int objectId) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  if (factory != nullptr) {
    factory->CreateObject(objectId, &value);
    factory->Release(-1);
  }
  return static_cast<T*>(value);
}

/// Checks that table slots run on from `first` one by one: a class's own
/// operations after ServiceAgent's 49, an interface's or a sink's after its
/// destructor pair (2).
inline void ExpectSlotsFrom(const std::vector<long>& slots, long first) {
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], first + static_cast<long>(i)) << "slot " << i;
}

/// The fixture of an agent's bench tests: the bench started, its device
/// agent, and the agent of the service type `type` that the device agent
/// loaded, configured and started, with the user id `userId` and a new
/// sink of `Sink` set.
template <class Agent, class Sink>
class AgentOnBenchTest : public ::testing::Test {
 protected:
  AgentOnBenchTest(const char* type, const char* userId) : m_type(type), m_userId(userId) {}
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(m_type);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<Agent*>(service.ptr);
    agent->SetUserID(m_userId);
    agent->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Agent* agent = nullptr;
  Held<Sink> sink{new Sink()};

 private:
  const char* m_type;
  const char* m_userId;
};

/// Gives a reply built by BuildReply the request it answers: `action` on
/// `urn` with `sent`, as the SDK's completion keeps it.
void AddSentRequest(UpnpActionResponse& response, const char* urn, const char* action, const Arguments& sent);

/// A control point whose factory creates nothing: asked for any object it
/// answers null without a failure, as a types library without the type
/// may. Hand it to an agent with SetControlPoint; it sends nothing.
class EmptyFactoryControlPoint : public ZentorrControlPoint {
 public:
  ZentorrFactory* GetFactory() override;
};
/// The XML a value writes into an element, without that element: the text
/// a scripted reply argument of a value type carries.
std::string ChildrenXml(IXMLSerializable& value);

}  // namespace agenttest

#endif
