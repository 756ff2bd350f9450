// AgentBench.cpp: the agents' test bench: scripted device, recording sink, multicast capture.
#include "AgentBench/AgentBench.h"

#include "System/RkException.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "SystemLogAnswer.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace agenttest {

namespace {

// The paths hang on the id alone, so two services of the bench must not share one: id "X" gives
// /control/X and /event/X, while /scpd.xml is the same for all of them. AgentBench::ControlUrl
// builds the same control path by hand, so the two must change together. Type and id go in
// unescaped and must hold no XML markup.
std::string ServiceElement(const std::string& type, const std::string& id) {
  return "<service><serviceType>" + type + "</serviceType><serviceId>" + id +
         "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + id +
         "</controlURL><eventSubURL>/event/" + id + "</eventSubURL></service>";
}

// The configuration and information services, in a block of their own.
std::string ConfigurationServices() {
  // A bare run of service elements with no list around it; it only makes sense inside the
  // serviceList that DescriptionOf opens.
  return ServiceElement(kMonitorType, kMonitorId) + ServiceElement(kVarnoType, kVarnoId) +
         ServiceElement(kEncoderType, kEncoderId) + ServiceElement(kDecoderType, kDecoderId) +
         ServiceElement(kAlarmRelayType, kAlarmRelayId) + ServiceElement(kNvrType, kNvrId) +
         ServiceElement(kQvrInfoType, kQvrInfoId);
}

// The decoder-display configuration, presentation address and storage
// control services.
std::string StorageAndDisplayServices() {
  return ServiceElement(kWxrType, kWxrId) + ServiceElement(kWirelessType, kWirelessId) +
         ServiceElement(kGatewayType, kGatewayId) + ServiceElement(kQvrControlType, kQvrControlId) +
         ServiceElement(kMvsControlType, kMvsControlId);
}

// The relay, menu and alarm services.
std::string RelayAndAlarmServices() {
  return ServiceElement(kRelayType, kRelayId) + ServiceElement(kRelayArrayType, kRelayArrayId) +
         ServiceElement(kMenuType, kMenuId) + ServiceElement(kAlarmType, kAlarmId) +
         ServiceElement(kAlarmArrayType, kAlarmArrayId);
}

// The system services' agents of their second part: the arbiter's, the
// system log's, the diagnostics', the schedules' and the event router's.
std::string SystemServiceElements() {
  return ServiceElement(kArbitrationType, kArbitrationId) + ServiceElement(kSystemLogType, kSystemLogId) +
         ServiceElement(kDiagnosticType, kDiagnosticId) + ServiceElement(kRecordingType, kRecordingId) +
         ServiceElement(kScriptingType, kScriptingId) + ServiceElement(kEventLoggingType, kEventLoggingId);
}

// The two embedded devices take their UDNs from the root's, so the three stay distinct:
// "uuid:agentbench-42" also gives "uuid:agentbench-42-basic" and "uuid:agentbench-42-arbiter". The
// root's model and friendly names are part of the log line AgentBench::Start waits for; changing
// them here alone makes the start fail.
std::string DescriptionOf(const std::string& type, const std::string& udn) {
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion><device><deviceType>" +
         type + "</deviceType><friendlyName>Agent bench</friendlyName><manufacturer>Varno</manufacturer>" +
         "<modelName>AgentBench</modelName><modelNumber>1</modelNumber><UDN>" + udn + "</UDN><serviceList>" +
         ServiceElement(kLensType, kLensId) + ServiceElement(kCameraType, kCameraId) +
         ServiceElement(kKeyType, kKeyId) + ServiceElement(kSyncEventType, kSyncEventId) +
         ServiceElement(kVideoOutputType, kVideoOutputId) + ServiceElement(kAudioOutputType, kAudioOutputId) +
         ServiceElement(kVideoInputType, kVideoInputId) + ServiceElement(kAudioInputType, kAudioInputId) +
         ServiceElement(kStreamType, kStreamId) + ServiceElement(kPositioningType, kPositioningId) +
         ServiceElement(kScriptType, kScriptId) + ConfigurationServices() + StorageAndDisplayServices() +
         ServiceElement(kRegistryType, kRegistryId) + RelayAndAlarmServices() +
         ServiceElement(kMotionType, kMotionId) + ServiceElement(kAnalyticsType, kAnalyticsId) +
         SystemServiceElements() + ServiceElement(kUserAndRoleType, kUserAndRoleId) +
         "</serviceList><deviceList><device><deviceType>" + kBasicDeviceType +
         "</deviceType><friendlyName>Agent bench locator</friendlyName><manufacturer>Varno</manufacturer>"
         "<modelName>AgentBench</modelName><modelNumber>1</modelNumber><UDN>" +
         udn + "-basic</UDN><serviceList>" + ServiceElement(kLocatorType, kLocatorId) +
         "</serviceList></device><device><deviceType>" + kArbiterDeviceType +
         "</deviceType><friendlyName>Agent bench arbiter</friendlyName><manufacturer>Varno</manufacturer>"
         "<modelName>AgentBench</modelName><modelNumber>1</modelNumber><UDN>" +
         udn + "-arbiter</UDN><serviceList>" + ServiceElement(kCombinedEventType, kCombinedEventId) +
         "</serviceList></device></deviceList></device></root>\n";
}

}  // namespace

// The pointer is cleared before the load, so a caller finds null there if the load ends in an
// exception.
void ScriptedDevice::CreateService(const char* serviceType, ZentorrService** service) {
  *service = nullptr;
  // By the bench plug-in's own name: a real plug-in of the type, found
  // first on the run path, must never answer here.
  *service = ZentorrLoader::LoadService(this, serviceType, "ScriptedService");
}

// Whatever type is asked for, an embedded device is a ScriptedDevice too, so its services also
// come from the scripted plug-in by way of CreateService.
void ScriptedDevice::CreateDevice(const char* /*deviceType*/, ZentorrDevice** device) {
  *device = new ScriptedDevice();
}

// The process id stands in both the device type and the UDN, which keeps benches of test processes
// running side by side apart. Process 42 has the type
// "urn:schemas-varno-com:device:AgentBench42:1". Two benches within one process would share both
// names.
AgentBench::AgentBench() : m_dir("agentbench") {
  m_deviceType = "urn:schemas-varno-com:device:AgentBench" + std::to_string(getpid()) + ":1";
  m_udn = "uuid:agentbench-" + std::to_string(getpid());
}

AgentBench::~AgentBench() {
  // Null when Start gave up before it made the device; then only the board and the working
  // directory are left to put back. Otherwise the order matters: the shutdown lets Run come to its
  // end, and the bench drops its reference only after waiting for that, because the run's thread
  // works on the same device.
  if (m_device != nullptr) {
    m_device->Shutdown(0);
    if (m_run.valid() && m_run.wait_for(std::chrono::seconds(60)) == std::future_status::ready) m_run.get();
    m_device->Release(-1);
  }
  // The board is one for the whole process, so scripts and records left here would show up in the
  // next bench.
  ScriptBoard::Instance().Clear();
  // The earlier directory is known only if Start really changed it. Later cases resolve relative
  // paths against the working directory, so a failed return ends the process instead of letting
  // them run in the wrong place.
  if (!m_previousDir.empty() && chdir(m_previousDir.c_str()) != 0) std::abort();
}

// Runs in a fixed order: network and environment first, while no thread of the bench exists, then
// the device directory, then the device on a thread of its own. On failure it returns false with
// the reason in `error`, and the destructor undoes whatever was reached.
bool AgentBench::Start(const std::string& address) {
  // Anything scripted before Start is lost here; a test sets its rows and responders afterwards.
  ScriptBoard::Instance().Clear();
  // On loopback the bench's device would be found by the control points of
  // test processes running beside this one (its locator service draws their
  // GetLocation calls into the records): it runs in a network of its own
  // where one can be made. Before any thread of the bench starts.
  if (address == "127.0.0.1") zttest::EnterPrivateNetwork();
  // In a network of the case's own (also one the case made before it made
  // a namespace pair there) the device's own records find a system log at
  // once that they cannot reach, instead of searching for one until the
  // stop.
  if (hosttest::InOwnNetwork())
    m_systemLog =
        std::make_unique<hosttest::SystemLogAnswer>(hosttest::SystemLogAnswer::kUnreachable, address.c_str());
  // A configured system manager nobody answers: no start waits for one.
  // Set before the device's threads exist.
  setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
  std::ifstream in(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
  std::stringstream map;
  map << in.rdbuf();
  // A file that cannot be opened leaves the text empty, so this one check covers a missing map as
  // well as an empty one.
  if (m_dir.Path().empty() || map.str().empty()) {
    error = "no device directory";
    return false;
  }
  m_dir.Write("Private/Libmap.xml", map.str());
  m_dir.Write("Public/Device.xml", DescriptionOf(m_deviceType, m_udn));
  // The old directory is read before the change, and Run needs the change made first, since it is
  // given the relative path "Public/Device.xml".
  char cwd[4096] = {0};
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(m_dir.Path().c_str()) != 0) {
    error = "cannot enter the device directory";
    return false;
  }
  // Set only once the directory has been entered, because the destructor takes a non-empty value
  // as the order to go back.
  m_previousDir = cwd;
  m_device = new ScriptedDevice();
  ScriptedDevice* device = m_device;
  // The thread takes the pointer and the address by value: `address` is a reference to the
  // caller's string, which may be gone while the device still runs.
  m_run = std::async(std::launch::async, [device, address] {
    return device->Run("Public/Device.xml", address.c_str(), 0, nullptr);
  });
  // The root's line: the embedded device starts, and says so, before the
  // root has its address.
  const char* started = "Varno Device Started (AgentBench, Agent bench,";
  // Up to 600 rounds of 50 ms, thus 30 seconds. Waiting on the run's future serves as the pause
  // and also notices a Run that returned early, where further waiting would be useless.
  for (int i = 0; i < 600 && !m_log.HasPrefix(6, started); ++i) {
    if (m_run.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
  }
  // Asked again because the loop also ends on a timeout or an ended run; only the log line counts
  // as a start.
  if (!m_log.HasPrefix(6, started)) {
    error = "the device did not start";
    return false;
  }
  // After the release below, m_cp is a borrowed pointer that lasts as long as the device keeps the
  // control point. The null check has to come first, as the release goes through the pointer.
  m_cp = m_device->GetControlPoint();
  if (m_cp == nullptr) {
    error = "the device has no control point";
    return false;
  }
  // The device holds it; the bench lends it.
  m_cp->Release(-1);
  // Signatures checked: the device hands its services the user id of a
  // request only when it verified the sender (here: this process's key).
  ZentorrControlPoint::security.Enable(ZentorrControlPoint::security.GetMode() | 1u);
  return true;
}

// Needs a Start that returned true, since m_cp is set there. The UDN is the root device's, not
// that of an embedded one.
DeviceAgent* AgentBench::NewDeviceAgent() {
  return m_cp->GetDeviceAgent(m_udn.c_str(), DescriptionUrl().c_str());
}

// Start writes the file as Public/Device.xml, but it is fetched without the "Public" part. The
// base address belongs to the running device, so the result is of use only after Start.
std::string AgentBench::DescriptionUrl() const { return ZentorrDevice::urlBase + "/Device.xml"; }

std::string AgentBench::ControlUrl(const std::string& serviceId) const {
  return ZentorrDevice::urlBase + "/control/" + serviceId;
}

// ---- recording control point --------------------------------------------------------

void RecordingControlPoint::Note(const char* controlURL, const char* serviceType, UpnpActionRequest& request,
                                 int timeout, bool async) {
  // Null texts are kept as empty ones, so a test can compare them directly. The user id is read
  // here, before the request is handed on, and so shows what the caller had set.
  Send send{controlURL != nullptr ? controlURL : "", serviceType != nullptr ? serviceType : "",
            request.GetUserID(), timeout, async};
  // The lock covers only the list and is free again before the real control point is called, so a
  // slow send does not hold up Sends or other senders.
  std::lock_guard<std::mutex> held(m_lock);
  m_sends.push_back(send);
}

void RecordingControlPoint::SendActionRequestSync(const char* controlURL, const char* serviceType,
                                                  UpnpActionRequest& request, int timeout) {
  // Noted before it is sent, so a request whose sending throws is still on record.
  Note(controlURL, serviceType, request, timeout, false);
  m_real->SendActionRequestSync(controlURL, serviceType, request, timeout);
}

void RecordingControlPoint::SendActionRequestAsync(const char* controlURL, const char* serviceType,
                                                   UpnpActionRequest& request, IZentorr* target,
                                                   int timeout) {
  // Noting first also means that the record exists before an answer can reach the target.
  Note(controlURL, serviceType, request, timeout, true);
  m_real->SendActionRequestAsync(controlURL, serviceType, request, target, timeout);
}

std::vector<RecordingControlPoint::Send> RecordingControlPoint::Sends() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_sends;
}

// ---- recording sink ---------------------------------------------------------------

E_RESULT RecordingSink::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // The result codes are -9 without a place for the answer, 1 for an interface given and -2 for
  // one withheld. The two switches let a test play a sink that lacks one of the interfaces; other
  // ids go to the base class.
  if (out == nullptr) return -9;
  if (iid.IsEqual(IControlAsync::Guid())) {
    *out = answersControl ? static_cast<IControlAsync*>(this) : nullptr;
    return answersControl ? 1 : -2;
  }
  if (iid.IsEqual(SinkGuid())) {
    *out = answersSink ? SinkView() : nullptr;
    return answersSink ? 1 : -2;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void RecordingSink::OnSubscribeToEventsAsync(const char* sid, int timeout) {
  // Session "uuid:1" with timeout 300 is heard as "subscribed uuid:1 300"; a null session leaves
  // two spaces, "subscribed  300".
  Hear("subscribed " + std::string(sid != nullptr ? sid : "") + " " + std::to_string(timeout));
}

void RecordingSink::OnCancelSubscriptionAsync() { Hear("cancelled"); }

void RecordingSink::OnActionError(UpnpActionResponse& response, CRkException& error) {
  // Code 401 for the action GetKey is heard as "error 401 GetKey".
  Hear("error " + std::to_string(error.GetEResult()) + " " + response.GetActionName());
}

void RecordingSink::OnSubscriptionError(CRkException& error) {
  Hear("subscription error " + std::to_string(error.GetEResult()));
}

std::vector<std::string> RecordingSink::Lines() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_lines;
}

// Entry i is the thread that delivered line i, as Hear appends to both lists under one lock. Lines
// and Threads are separate calls, though, so something heard between them makes the later copy
// longer.
std::vector<std::thread::id> RecordingSink::Threads() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_threads;
}

// True as soon as there are at least `count` lines, counted from the sink's beginning and not from
// this call; false when the time runs out. A test that needs an exact number must look at Lines.
bool RecordingSink::WaitLines(size_t count, int seconds) {
  std::unique_lock<std::mutex> held(m_lock);
  return m_changed.wait_for(held, std::chrono::seconds(seconds), [&] { return m_lines.size() >= count; });
}

// Clearing the flag lets later lines pass, and raising the count frees the callbacks already
// waiting. They watch the count, so they still get away if a test switches blocking on again at
// once.
void RecordingSink::Unblock() {
  std::lock_guard<std::mutex> held(m_lock);
  m_block = false;
  ++m_unblocks;
  m_changed.notify_all();
}

// Above zero, a callback is known to be inside its wait, so a test can act while the delivery is
// unfinished.
int RecordingSink::Blocked() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_blocked;
}

// The line is recorded first, then the blocking and the throwing follow, so WaitLines sees a
// delivery whose callback is still held or about to fail.
void RecordingSink::Hear(const std::string& line) {
  {
    std::unique_lock<std::mutex> held(m_lock);
    m_lines.push_back(line);
    m_threads.push_back(std::this_thread::get_id());
    m_changed.notify_all();
    if (m_block) {
      // Taken under the same lock as the wait begins, so an Unblock cannot slip in between and be
      // missed.
      const unsigned unblocks = m_unblocks;
      ++m_blocked;
      m_changed.notify_all();
      // The wait gives up the lock, which leaves Lines, Blocked and Unblock usable meanwhile.
      // Twenty seconds is the limit, so a forgotten Unblock does not hang the delivering thread
      // for good.
      m_changed.wait_for(held, std::chrono::seconds(20), [&] { return m_unblocks != unblocks; });
      --m_blocked;
    }
  }
  // Thrown outside the lock and after any block has ended.
  if (m_throw) throw std::runtime_error("sink refuses");
}

// ---- multicast capture --------------------------------------------------------------

MulticastCapture::MulticastCapture(const std::string& ns) : m_ns(ns) {
  // A thread of its own, because setns changes the network namespace of the calling thread only;
  // the rest of the test stays where it was. The state goes from 0, not known yet, to 1 for
  // listening or -1 for failed.
  m_thread = std::thread([this] {
    int socket = -1;
    int state = -1;
    const int fd = open(("/run/netns/" + m_ns).c_str(), O_RDONLY | O_CLOEXEC);
    // Only this thread moves into the namespace.
    if (fd >= 0 && setns(fd, CLONE_NEWNET) == 0) {
      try {
        SocketUtil::OpenMulticastListener(&socket, "239.255.255.250", 2900);
        state = 1;
      } catch (const CRkException&) {
        socket = -1;
      }
    }
    // The thread stays in the namespace without the descriptor, which was needed only for
    // entering.
    if (fd >= 0) close(fd);
    {
      // Told only after the attempt to open the listener, so a test that sends after Ready
      // returned true has a socket there to receive it.
      std::lock_guard<std::mutex> held(m_lock);
      m_state = state;
      m_changed.notify_all();
    }
    while (state == 1 && !m_stop) {
      char buffer[16384];
      int n = 0;
      try {
        n = SocketUtil::Recv(&socket, buffer, sizeof buffer, 1);
      } catch (const CRkException&) {
        break;
      }
      if (n > 0) {
        std::lock_guard<std::mutex> held(m_lock);
        m_got.emplace_back(buffer, static_cast<size_t>(n));
        // Each datagram moves this time on and so starts the quiet period of Take again.
        m_last = std::chrono::steady_clock::now();
        m_changed.notify_all();
      }
    }
    if (socket >= 0) SocketUtil::CloseSocket(&socket);
  });
}

MulticastCapture::~MulticastCapture() {
  // The flag comes before the join, or the loop would have no reason to end; the join has to
  // finish before the members go, since the thread uses them.
  m_stop = true;
  m_thread.join();
}

// False both for a failed start and for one still undecided after five seconds.
bool MulticastCapture::Ready() {
  std::unique_lock<std::mutex> held(m_lock);
  m_changed.wait_for(held, std::chrono::seconds(5), [&] { return m_state != 0; });
  return m_state == 1;
}

// Waits until nothing has come for `quietMs`, then returns a copy of all datagrams since the
// capture began, not just the new ones. With 200 ms, and datagrams 150 and 300 ms after the call,
// it returns at about 500 ms.
std::vector<std::string> MulticastCapture::Take(int quietMs) {
  std::unique_lock<std::mutex> held(m_lock);
  const auto start = std::chrono::steady_clock::now();
  m_last = start;
  // At most ten seconds in all.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    const auto until = m_last + std::chrono::milliseconds(quietMs);
    if (std::chrono::steady_clock::now() >= until) break;
    // Wakes early for a datagram; the next round works out the end anew from the moved m_last, so
    // a wake-up without cause does no harm either.
    m_changed.wait_until(held, until);
  }
  return m_got;
}

// ---- UDP receiver --------------------------------------------------------------------

UdpReceiver::UdpReceiver() {
  // The port is left at zero in the address, so the system picks a free one; getsockname then
  // reads it back into the same structure. `port` is set only when all three steps worked.
  m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
}

UdpReceiver::~UdpReceiver() {
  if (m_fd >= 0) close(m_fd);
}

// Ends with `most` datagrams or the first gap of `quietMs`. The gap is counted anew for each one:
// three datagrams at 100 ms may take nearly 300 ms.
std::vector<std::string> UdpReceiver::Take(int quietMs, size_t most) {
  std::vector<std::string> got;
  // With a descriptor of -1, poll ignores the entry and times out, so the result is simply empty.
  pollfd ready{m_fd, POLLIN, 0};
  while (got.size() < most && poll(&ready, 1, quietMs) == 1) {
    // Larger than any UDP payload, so no datagram is cut short.
    std::vector<char> buffer(65536);
    const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
    if (n < 0) break;
    got.emplace_back(buffer.data(), static_cast<size_t>(n));
  }
  return got;
}

void CheckEntry(const char* library, const char* entryName, const char* type,
                const std::vector<EntryCase>& cases) {
  // As the loader calls it.
  typedef int (*NewAgentEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const NewAgentEntry entry =
      reinterpret_cast<NewAgentEntry>(const_cast<void*>(ZentorrLoader::LoadEntryProc(library, entryName, 1)));
  for (const EntryCase& c : cases) {
    // A pointer that is neither null nor usable: if the entry refuses a URN, the null check below
    // proves that the entry itself cleared it.
    ServiceAgent* agent = reinterpret_cast<ServiceAgent*>(0x1);
    EXPECT_EQ(entry(nullptr, c.urn, &agent), c.result) << c.urn;
    // A case without a version expects a refusal, so there is no agent to look at or release.
    if (c.version == nullptr) {
      EXPECT_EQ(agent, nullptr) << c.urn;
      continue;
    }
    // A failed ASSERT leaves the function, so the cases after this one are not run.
    ASSERT_NE(agent, nullptr) << c.urn;
    // The agent's own URN counts, not the one asked for: type "Lens" and version "1" must give
    // "urn:schemas-varno-com:service:Lens:1".
    EXPECT_EQ(agent->GetURN(), std::string("urn:schemas-varno-com:service:") + type + ":" + c.version)
        << c.urn;
    EXPECT_EQ(agent->GetUserID(), "0");
    // Zero shows that the reference given out by the entry was the last one.
    EXPECT_EQ(agent->Release(-1), 0);
  }
}

void BuildReply(UpnpActionResponse& response, const char* urn, const char* action, const char* asyncId,
                int errorCode) {
  response.Create(nullptr, nullptr);
  response.SetActionName(action);
  response.CreateResponse(urn, action);
  // A null id leaves the argument out altogether, which differs from sending it empty. It stands
  // ahead of the arguments DeliverReply adds later.
  if (asyncId != nullptr) response.AddRespStr("asyncId", asyncId);
  response.SetErrorCode(errorCode);
}

std::vector<std::string> NamesOf(const Recorded& record) {
  std::vector<std::string> names;
  for (const auto& arg : record.args) names.push_back(arg.first);
  return names;
}

// A missing argument and an empty one both give ""; NamesOf tells them apart. Of arguments with
// the same name the first counts.
std::string ArgOf(const Recorded& record, const std::string& name) {
  for (const auto& arg : record.args) {
    if (arg.first == name) return arg.second;
  }
  return std::string();
}

void ExpectSinkRefused(ServiceAgent& agent, IZentorr* first, IZentorr* refused,
                       const zttest::Fault& expected) {
  // A good sink goes in first, so that the end of the check can show that neither refusal replaced
  // it.
  agent.SetControlAsync(first);
  for (IZentorr* sink : {static_cast<IZentorr*>(nullptr), refused}) {
    const zttest::Fault f = zttest::FaultFrom([&] { agent.SetControlAsync(sink); });
    EXPECT_EQ(f.code, expected.code);
    EXPECT_EQ(f.catalogue, expected.catalogue);
    EXPECT_EQ(f.msg, expected.msg);
    EXPECT_EQ(f.params, expected.params);
    EXPECT_EQ(f.throwFile, expected.throwFile);
  }
  IZentorr* kept = agent.GetControlAsync();
  EXPECT_EQ(kept, first);
  // GetControlAsync hands out a reference, given back here so the check leaves the count as it
  // was.
  if (kept != nullptr) kept->Release(-1);
}

// Order counts as well as names, and an asynchronous call must carry "asyncId" as its last
// argument, whose value is not compared.
void ExpectArguments(const Recorded& record, const Arguments& expected, bool async) {
  std::vector<std::string> names;
  for (const auto& arg : expected) names.push_back(arg.first);
  if (async) names.emplace_back("asyncId");
  // Must be an ASSERT: only equal lists keep the index into record.args below within range.
  ASSERT_EQ(NamesOf(record), names) << record.action;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Expected XML need only stand in the printed argument; text is compared whole.
    if (expected[i].second.find('<') != std::string::npos && i < record.raw.size()) {
      EXPECT_NE(record.raw[i].find(expected[i].second), std::string::npos)
          << expected[i].first << ": " << record.raw[i];
    } else {
      EXPECT_EQ(record.args[i].second, expected[i].second) << expected[i].first;
    }
  }
}

void AddSentRequest(UpnpActionResponse& response, const char* urn, const char* action,
                    const Arguments& sent) {
  response.CreateRequest(urn, action);
  for (const auto& arg : sent) response.AddReqStr(arg.first.c_str(), arg.second.c_str());
}

// Builds the whole response first and then calls the agent directly, so the agent handles it on
// the calling thread and before this returns. The response is a local and ends with the call.
void DeliverReply(ServiceAgent& agent, const char* urn, const char* action, const char* asyncId,
                  const Arguments& reply, const Arguments& sent, int errorCode) {
  UpnpActionResponse response;
  BuildReply(response, urn, action, asyncId, errorCode);
  for (const auto& arg : reply) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
  AddSentRequest(response, urn, action, sent);
  agent.OnActionResponse(response);
}

namespace {

/// Creates nothing, refusing nothing.
class EmptyFactory : public ZentorrFactory {
 public:
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int /*objectId*/,
                                               Zentorr<DynamicRef<MultiLock>>** out) override {
    *out = nullptr;
    // Null is both written and returned, with no exception, so callers meet an object that is
    // missing without an error.
    return nullptr;
  }
  using ZentorrFactory::CreateObject;
};

}  // namespace

ZentorrFactory* EmptyFactoryControlPoint::GetFactory() { return new EmptyFactory(); }

// ---- value texts ---------------------------------------------------------------------

std::string ChildrenXml(IXMLSerializable& value) {
  zttest::Tree tree("<value/>");
  value.ToXML(tree.root);
  const std::string printed = zttest::PrintFlat(tree.root);
  const std::string open = "<value>";
  const std::string close = "</value>";
  // A value without children prints as "<value/>", 8 characters against the 15 of both tags, and
  // gives "". The length check also keeps the subtraction below from wrapping.
  // "<value><a>1</a></value>" has 23 characters, and the 8 from position 7 are "<a>1</a>".
  if (printed.size() < open.size() + close.size() || printed.compare(0, open.size(), open) != 0) return "";
  return printed.substr(open.size(), printed.size() - open.size() - close.size());
}

}  // namespace agenttest
