// PositioningControlAgent.cpp: the positioning control agent's actions, reply dispatch and UDP velocity
// channel.
#include "System/PositioningControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/IPositioningControlAsync.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

using namespace AgentCommon;
using namespace POSITIONING_CONTROL;

namespace {

constexpr const char* kSrc = "Source/PositioningControlAgent";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr int kTimeout = 15;

// What a velocity URL may hold: the host text's length and the port's digits.
constexpr std::string::size_type kMaxHostLength = 19;
constexpr int kMaxPortDigits = 6;

// Throw points of the agent's own exceptions, one line per operation.
constexpr unsigned kLineSetControlAsync = 60;
constexpr unsigned kLineDispatch = 70;
constexpr unsigned kLineOpenSocket = 80;
constexpr unsigned kLineBindSocket = 82;
constexpr unsigned kLineConnect = 84;
constexpr unsigned kLineSend = 86;
constexpr unsigned kLineSign = 88;
constexpr unsigned kLineRender = 90;
constexpr unsigned kLineConnectURL = 92;
constexpr unsigned kLineAxisActionUDP = 94;
constexpr unsigned kLineSetPositionSync = 100;
constexpr unsigned kLineSetPositionAsync = 110;
constexpr unsigned kLineGetPositionSync = 120;
constexpr unsigned kLineGetPositionAsync = 130;
constexpr unsigned kLineSetPositionEventIntervalSync = 140;
constexpr unsigned kLineSetPositionEventIntervalAsync = 150;
constexpr unsigned kLineGetPositionEventIntervalSync = 160;
constexpr unsigned kLineGetPositionEventIntervalAsync = 170;
constexpr unsigned kLineSetPositionLimitsSync = 180;
constexpr unsigned kLineSetPositionLimitsAsync = 190;
constexpr unsigned kLineGetPositionLimitsSync = 200;
constexpr unsigned kLineGetPositionLimitsAsync = 210;
constexpr unsigned kLineSetVelocitySync = 220;
constexpr unsigned kLineSetVelocityAsync = 230;
constexpr unsigned kLineSetVelocityUDP = 240;
constexpr unsigned kLineInitializeUDPSync = 250;
constexpr unsigned kLineInitializeUDPAsync = 260;
constexpr unsigned kLineCloseUDPConnection = 270;
constexpr unsigned kLineGetVelocitySync = 280;
constexpr unsigned kLineGetVelocityAsync = 290;
constexpr unsigned kLineSetVelocityLimitsSync = 300;
constexpr unsigned kLineSetVelocityLimitsAsync = 310;
constexpr unsigned kLineGetVelocityLimitsSync = 320;
constexpr unsigned kLineGetVelocityLimitsAsync = 330;
constexpr unsigned kLineInitializePositionSync = 340;
constexpr unsigned kLineInitializePositionAsync = 350;
constexpr unsigned kLineViewObjectSync = 360;
constexpr unsigned kLineViewObjectAsync = 370;

// ---- actions ----------------------------------------------------------------------

// A Set action (or InitializePosition, ViewObject): the value, and a radius where given.
template <class Value>
void AxisAction(PositioningControlAgent& agent, bool wait, const char* action, const char* argument,
                Value* value, const unsigned int* radius = nullptr) {
  AgentRequest request(agent, action);
  request->AddRequestArgument(argument, XmlOf(value));
  if (radius != nullptr) request->AddRequestArgument(PAR_NAME_RADIUS, DecimalOfUnsigned(*radius).c_str());
  if (wait) {
    SendBaseSync(agent, *request, kTimeout);
  } else {
    SendBaseAsync(agent, *request, kTimeout);
  }
}

// A synchronous Get: the reply's value into the caller's object; a null
// object drops it.
template <class Value>
void GetSync(PositioningControlAgent& agent, const char* action, const char* argument, Value* value) {
  AgentRequest request(agent, action);
  SendBaseSync(agent, *request, kTimeout);
  if (value != nullptr) request->GetResponseArgument(argument, XmlOf(value));
}

void GetAsync(PositioningControlAgent& agent, const char* action) {
  AgentRequest request(agent, action);
  SendBaseAsync(agent, *request, kTimeout);
}

// ---- the velocity channel ------------------------------------------------------------
// Every step runs with the channel's lock held by its caller.

void CloseUdp(int& socket) {
  if (socket < 0) return;
  // An abortive close: nothing of an unsent datagram lingers.
  const linger off{0, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  ::close(socket);
  socket = -1;
}

void OpenUdp(int& socket, std::uint16_t localPort) {
  CloseUdp(socket);
  socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    socket = -1;
    RkThrow<0x0300753A>(ZT_RESULT::kFailed, kMsgGen, kLineOpenSocket, kSrc);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(localPort);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    CloseUdp(socket);
    RkThrow<0x03007539>(ZT_RESULT::kFailed, kMsgGen, kLineBindSocket, kSrc);
  }
}

// A failed connect leaves the socket open and unconnected: sends on it fail.
void ConnectUdp(int socket, const in_addr& host, std::uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr = host;
  peer.sin_port = htons(port);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
    RkThrow<0x03007538>(ZT_RESULT::kFailed, kMsgGen, kLineConnect, kSrc);
}

void SendUdp(int socket, const std::string& text) {
  if (socket < 0 ||
      ::send(socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
    RkThrow<0x0300753B>(ZT_RESULT::kFailed, kMsgGen, kLineSend, kSrc);
}

// The IPv4 address of a dotted text, without any name lookup; false for
// anything else (inet_addr would read some of it as 255.255.255.255).
bool DottedAddress(const std::string& text, in_addr& address) {
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// The host of a control URL ("http://host:port/path" or "http://host/path").
std::string HostOfControlUrl(const std::string& url) {
  const std::string::size_type scheme = url.find("//");
  if (scheme == std::string::npos) return std::string();
  const std::string::size_type start = scheme + 2;
  const std::string::size_type end = url.find_first_of(":/", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Reads host and port of a velocity URL the way devices write it
// ("udp://host:port/..."): the host starts two characters after the first
// "/" and runs to the next ":"; at most six digits follow, kept to 16 bits.
// False for a URL without them, a host text too long or not a dotted
// address, and a host that is not the device's own (the control URL's).
bool ParseVelocityUrl(const std::string& url, const std::string& controlUrl, in_addr& host,
                      std::uint16_t& port) {
  const std::string::size_type slash = url.find('/');
  if (slash == std::string::npos || slash + 2 > url.size()) return false;
  const std::string::size_type start = slash + 2;
  const std::string::size_type colon = url.find(':', start);
  if (colon == std::string::npos || colon - start > kMaxHostLength) return false;
  unsigned long number = 0;
  for (std::string::size_type i = colon + 1; i < url.size() && i <= colon + kMaxPortDigits; ++i) {
    if (url[i] < '0' || url[i] > '9') break;
    number = number * 10 + static_cast<unsigned long>(url[i] - '0');
  }
  port = static_cast<std::uint16_t>(number);
  in_addr device{};
  return DottedAddress(url.substr(start, colon - start), host) &&
         DottedAddress(HostOfControlUrl(controlUrl), device) && host.s_addr == device.s_addr;
}

}  // namespace

PositioningControlAgent::PositioningControlAgent(DeviceAgent* owner, const char* domain, const char* type,
                                                 const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

PositioningControlAgent::PositioningControlAgent(DeviceAgent* owner)
    : PositioningControlAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

PositioningControlAgent::PositioningControlAgent() : PositioningControlAgent(nullptr) {}

PositioningControlAgent::~PositioningControlAgent() {
  // No reply may enter while the agent is half destroyed; then the channel,
  // and the factory with the members.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
  std::lock_guard<std::mutex> held(m_udpLock);
  CloseUdp(m_socket);
}

E_RESULT PositioningControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IPositioningControlAgent::Guid(),
                           static_cast<IPositioningControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void PositioningControlAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void PositioningControlAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* PositioningControlAgent::GetFactory() { return m_factory->Hold(); }

void PositioningControlAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IPositioningControlAsync::Guid(), " IPositioningControlAsync", " positionPtr",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

// ---- the velocity channel ------------------------------------------------------------

namespace {

// Connects `socket` to the velocity URL; a refused URL changes nothing.
void ConnectUrl(int& socket, const std::string& url, const std::string& controlUrl) {
  in_addr host{};
  std::uint16_t port = 0;
  if (!ParseVelocityUrl(url, controlUrl, host, port)) return;
  OpenUdp(socket, 0);
  ConnectUdp(socket, host, port);
}

}  // namespace

void PositioningControlAgent::SetVelocityUDP(AxisParameters* velocity) {
  Rethrow(kSrc, kLineSetVelocityUDP, [&] {
    Rethrow(kSrc, kLineAxisActionUDP, [&] {
      AgentRequest request(*this, ACT_NAME_SET_VELOCITY);
      request->SetUserID(GetUserID().c_str());
      request->AddRequestArgument(PAR_NAME_VELOCITY, XmlOf(velocity));
      std::string text;
      if (request->ToStr(GetControlURL().c_str(), GetURN().c_str(), text) == 0)
        RkThrow<0x23007923>(ZT_RESULT::kUpnpFailed, "System/MsgSystemUpnp", kLineRender, kSrc,
                            "UpnpGetActionMessageStr", "0");
      {
        CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
        if (cp.IsEmpty()) RkThrow<0x0300753B>(ZT_RESULT::kFailed, kMsgGen, kLineSend, kSrc);
        // Never unsigned while signing is on.
        if (cp->GetSecurity()->InsertSecurityPragma(text) == 0)
          RkThrow<0x03007542>(ZT_RESULT::kFailed, kMsgGen, kLineSign, kSrc);
      }
      std::lock_guard<std::mutex> held(m_udpLock);
      SendUdp(m_socket, text);
    });
  });
}

void PositioningControlAgent::InitializeUDPSync(std::string* url) {
  Rethrow(kSrc, kLineInitializeUDPSync, [&] {
    if (url == nullptr)
      RkThrowInvalidArg("url", "PositioningControlAgent::InitializeUDPSync", kLineInitializeUDPSync, kSrc);
    AgentRequest request(*this, ACT_NAME_GET_VELOCITY_URL);
    SendBaseSync(*this, *request, kTimeout);
    std::string text;
    if (request->GetResponseArgument(PAR_NAME_VELOCITY_URL, text) != 0) *url = text;
    Rethrow(kSrc, kLineConnectURL, [&] {
      std::lock_guard<std::mutex> held(m_udpLock);
      ConnectUrl(m_socket, *url, GetControlURL());
    });
  });
}

void PositioningControlAgent::InitializeUDPAsync() {
  Rethrow(kSrc, kLineInitializeUDPAsync, [&] { GetAsync(*this, ACT_NAME_GET_VELOCITY_URL); });
}

void PositioningControlAgent::CloseUDPConnection() {
  Rethrow(kSrc, kLineCloseUDPConnection, [&] {
    std::lock_guard<std::mutex> held(m_udpLock);
    CloseUdp(m_socket);
  });
}

// ---- actions ----------------------------------------------------------------------

void PositioningControlAgent::SetPositionSync(AxisParameters* position) {
  Rethrow(kSrc, kLineSetPositionSync,
          [&] { AxisAction(*this, true, ACT_NAME_SET_POSITION, PAR_NAME_POSITION, position); });
}

void PositioningControlAgent::SetPositionAsync(AxisParameters* position) {
  Rethrow(kSrc, kLineSetPositionAsync,
          [&] { AxisAction(*this, false, ACT_NAME_SET_POSITION, PAR_NAME_POSITION, position); });
}

void PositioningControlAgent::GetPositionSync(AxisParameters* position) {
  Rethrow(kSrc, kLineGetPositionSync,
          [&] { GetSync(*this, ACT_NAME_GET_POSITION, PAR_NAME_POSITION, position); });
}

void PositioningControlAgent::GetPositionAsync() {
  Rethrow(kSrc, kLineGetPositionAsync, [&] { GetAsync(*this, ACT_NAME_GET_POSITION); });
}

void PositioningControlAgent::SetPositionEventIntervalSync(AxisParameters* interval) {
  Rethrow(kSrc, kLineSetPositionEventIntervalSync, [&] {
    AxisAction(*this, true, ACT_NAME_SET_POSITION_EVENT_INTERVAL, PAR_NAME_POSITION_EVENT_INTERVAL, interval);
  });
}

void PositioningControlAgent::SetPositionEventIntervalAsync(AxisParameters* interval) {
  Rethrow(kSrc, kLineSetPositionEventIntervalAsync, [&] {
    AxisAction(*this, false, ACT_NAME_SET_POSITION_EVENT_INTERVAL, PAR_NAME_POSITION_EVENT_INTERVAL,
               interval);
  });
}

void PositioningControlAgent::GetPositionEventIntervalSync(AxisParameters* interval) {
  Rethrow(kSrc, kLineGetPositionEventIntervalSync, [&] {
    GetSync(*this, ACT_NAME_GET_POSITION_EVENT_INTERVAL, PAR_NAME_POSITION_EVENT_INTERVAL, interval);
  });
}

void PositioningControlAgent::GetPositionEventIntervalAsync() {
  Rethrow(kSrc, kLineGetPositionEventIntervalAsync,
          [&] { GetAsync(*this, ACT_NAME_GET_POSITION_EVENT_INTERVAL); });
}

void PositioningControlAgent::SetPositionLimitsSync(AxisLimits* limits) {
  Rethrow(kSrc, kLineSetPositionLimitsSync,
          [&] { AxisAction(*this, true, ACT_NAME_SET_POSITION_LIMITS, PAR_NAME_POSITION_LIMITS, limits); });
}

void PositioningControlAgent::SetPositionLimitsAsync(AxisLimits* limits) {
  Rethrow(kSrc, kLineSetPositionLimitsAsync,
          [&] { AxisAction(*this, false, ACT_NAME_SET_POSITION_LIMITS, PAR_NAME_POSITION_LIMITS, limits); });
}

void PositioningControlAgent::GetPositionLimitsSync(AxisLimits* limits) {
  Rethrow(kSrc, kLineGetPositionLimitsSync,
          [&] { GetSync(*this, ACT_NAME_GET_POSITION_LIMITS, PAR_NAME_POSITION_LIMITS, limits); });
}

void PositioningControlAgent::GetPositionLimitsAsync() {
  Rethrow(kSrc, kLineGetPositionLimitsAsync, [&] { GetAsync(*this, ACT_NAME_GET_POSITION_LIMITS); });
}

void PositioningControlAgent::SetVelocitySync(AxisParameters* velocity) {
  Rethrow(kSrc, kLineSetVelocitySync,
          [&] { AxisAction(*this, true, ACT_NAME_SET_VELOCITY, PAR_NAME_VELOCITY, velocity); });
}

void PositioningControlAgent::SetVelocityAsync(AxisParameters* velocity) {
  Rethrow(kSrc, kLineSetVelocityAsync,
          [&] { AxisAction(*this, false, ACT_NAME_SET_VELOCITY, PAR_NAME_VELOCITY, velocity); });
}

void PositioningControlAgent::GetVelocitySync(AxisParameters* velocity) {
  Rethrow(kSrc, kLineGetVelocitySync,
          [&] { GetSync(*this, ACT_NAME_GET_VELOCITY, PAR_NAME_VELOCITY, velocity); });
}

void PositioningControlAgent::GetVelocityAsync() {
  Rethrow(kSrc, kLineGetVelocityAsync, [&] { GetAsync(*this, ACT_NAME_GET_VELOCITY); });
}

void PositioningControlAgent::SetVelocityLimitsSync(AxisLimits* limits) {
  Rethrow(kSrc, kLineSetVelocityLimitsSync,
          [&] { AxisAction(*this, true, ACT_NAME_SET_VELOCITY_LIMITS, PAR_NAME_VELOCITY_LIMITS, limits); });
}

void PositioningControlAgent::SetVelocityLimitsAsync(AxisLimits* limits) {
  Rethrow(kSrc, kLineSetVelocityLimitsAsync,
          [&] { AxisAction(*this, false, ACT_NAME_SET_VELOCITY_LIMITS, PAR_NAME_VELOCITY_LIMITS, limits); });
}

void PositioningControlAgent::GetVelocityLimitsSync(AxisLimits* limits) {
  Rethrow(kSrc, kLineGetVelocityLimitsSync,
          [&] { GetSync(*this, ACT_NAME_GET_VELOCITY_LIMITS, PAR_NAME_VELOCITY_LIMITS, limits); });
}

void PositioningControlAgent::GetVelocityLimitsAsync() {
  Rethrow(kSrc, kLineGetVelocityLimitsAsync, [&] { GetAsync(*this, ACT_NAME_GET_VELOCITY_LIMITS); });
}

void PositioningControlAgent::InitializePositionSync(AxisParameters* position) {
  Rethrow(kSrc, kLineInitializePositionSync,
          [&] { AxisAction(*this, true, ACT_NAME_INITIALIZE_POSITION, PAR_NAME_POSITION, position); });
}

void PositioningControlAgent::InitializePositionAsync(AxisParameters* position) {
  Rethrow(kSrc, kLineInitializePositionAsync,
          [&] { AxisAction(*this, false, ACT_NAME_INITIALIZE_POSITION, PAR_NAME_POSITION, position); });
}

void PositioningControlAgent::ViewObjectSync(AxisParameters* position, unsigned int radius) {
  Rethrow(kSrc, kLineViewObjectSync,
          [&] { AxisAction(*this, true, ACT_NAME_VIEW_OBJECT, PAR_NAME_POSITION, position, &radius); });
}

void PositioningControlAgent::ViewObjectAsync(AxisParameters* position, unsigned int radius) {
  Rethrow(kSrc, kLineViewObjectAsync,
          [&] { AxisAction(*this, false, ACT_NAME_VIEW_OBJECT, PAR_NAME_POSITION, position, &radius); });
}

// ---- reply dispatch -------------------------------------------------------------------

void PositioningControlAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IPositioningControlAsync>(
      *this, GetAgentLock(), response, IPositioningControlAsync::kInterfaceId,
      [&](const std::string& action, IPositioningControlAsync* sink) {
        // A Get's value: a new object of the agent's factory, read from the
        // reply (left as made without the argument) and released after the callback.
        const auto deliver = [&](int objectId, const char* argument, auto cast, auto callback) {
          ReplyValue value(m_factory->NewValue(objectId, "PositioningControlAgent::OnActionResponse",
                                               kLineDispatch, kSrc));
          auto* read = cast(value.Get());
          response.GetResponseArgument(argument, XmlOf(read));
          callback(read);
        };
        if (action == ACT_NAME_SET_POSITION) {
          sink->OnSetPositionAsync();
        } else if (action == ACT_NAME_GET_POSITION) {
          deliver(OBJECT_ID_AXIS_PARAMETERS, PAR_NAME_POSITION, ValueAs<AxisParameters>,
                  [&](AxisParameters* read) { sink->OnGetPositionAsync(read); });
        } else if (action == ACT_NAME_SET_POSITION_EVENT_INTERVAL) {
          sink->OnSetPositionEventIntervalAsync();
        } else if (action == ACT_NAME_GET_POSITION_EVENT_INTERVAL) {
          deliver(OBJECT_ID_AXIS_PARAMETERS, PAR_NAME_POSITION_EVENT_INTERVAL, ValueAs<AxisParameters>,
                  [&](AxisParameters* read) { sink->OnGetPositionEventIntervalAsync(read); });
        } else if (action == ACT_NAME_SET_POSITION_LIMITS) {
          sink->OnSetPositionLimitsAsync();
        } else if (action == ACT_NAME_GET_POSITION_LIMITS) {
          deliver(OBJECT_ID_AXIS_LIMITS, PAR_NAME_POSITION_LIMITS, ValueAs<AxisLimits>,
                  [&](AxisLimits* read) { sink->OnGetPositionLimitsAsync(read); });
        } else if (action == ACT_NAME_SET_VELOCITY) {
          sink->OnSetVelocityAsync();
        } else if (action == ACT_NAME_GET_VELOCITY) {
          deliver(OBJECT_ID_AXIS_PARAMETERS, PAR_NAME_VELOCITY, ValueAs<AxisParameters>,
                  [&](AxisParameters* read) { sink->OnGetVelocityAsync(read); });
        } else if (action == ACT_NAME_SET_VELOCITY_LIMITS) {
          sink->OnSetVelocityLimitsAsync();
        } else if (action == ACT_NAME_GET_VELOCITY_LIMITS) {
          deliver(OBJECT_ID_AXIS_LIMITS, PAR_NAME_VELOCITY_LIMITS, ValueAs<AxisLimits>,
                  [&](AxisLimits* read) { sink->OnGetVelocityLimitsAsync(read); });
        } else if (action == ACT_NAME_GET_VELOCITY_URL) {
          std::string url;
          response.GetResponseArgument(PAR_NAME_VELOCITY_URL, url);
          {
            // A failed connect drops the callback with the rest of the dispatch.
            std::lock_guard<std::mutex> held(m_udpLock);
            ConnectUrl(m_socket, url, GetControlURL());
          }
          sink->OnInitializeUDPAsync(url);
        } else if (action == ACT_NAME_INITIALIZE_POSITION) {
          sink->OnInitializePositionAsync();
        } else if (action == ACT_NAME_VIEW_OBJECT) {
          sink->OnViewObjectAsync();
        }
      });
}
