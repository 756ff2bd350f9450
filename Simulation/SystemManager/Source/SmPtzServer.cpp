// SmPtzServer.cpp: the PTZ control service's connection loop and operations.
#include "System/SmPtzServer.h"

#include "ServiceSoapClient/SoapSettings.h"
#include "System/SmPtzLocks.h"
#include "smptzH.h"

#include <sys/types.h>

#include <string>

namespace sm {

namespace {

constexpr const char* kFaultNs = "urn:schemas-varno-com:fault";

// One connection: the request as read (its header names the caller), the
// peer and the lock book.
struct Connection {
  peerserve::Connection* socket;
  std::string raw;
  std::string peer;
  SmPtzLocks* locks;
  const SmPtzDrive* drive;
  // The first line is looked at once whole; one that is no HTTP request
  // line is answered 400 by us, the runtime's own answer dropped.
  bool firstLineSeen = false;
  bool malformed = false;
  // Whether the runtime began a final answer, sent in full or not. The
  // "100 Continue" it sends by itself for "Expect: 100-continue" is none: a
  // body that then never comes still gets its status line.
  bool answered = false;
  // What the runtime sent while no final answer had begun: its interim
  // answers, and the start of the final one.
  std::string interim{};
};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "METHOD target HTTP/d.d", with an optional carriage return.
bool IsRequestLine(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::size_t at = 0;
  while (at < line.size() && IsUpper(line[at])) ++at;
  if (at == 0 || at >= line.size() || line[at] != ' ') return false;
  const std::size_t target = ++at;
  while (at < line.size() && line[at] != ' ' && static_cast<unsigned char>(line[at]) > ' ') ++at;
  if (at == target || at >= line.size() || line[at] != ' ') return false;
  const std::string version = line.substr(at + 1);
  return version.size() == 8 && version.compare(0, 5, "HTTP/") == 0 && IsDigit(version[5]) &&
         version[6] == '.' && IsDigit(version[7]);
}

Connection& ConnectionOf(struct soap* context) { return *static_cast<Connection*>(context->user); }

// The header is read from the raw request; the parsed one is dropped.
int DropHeader(struct soap* context) {
  context->header = nullptr;
  return SOAP_OK;
}

// The runtime reads and writes through the connection, never the socket
// itself: reads end at the connection's read time, and the socket is
// closed by the port alone.
size_t Recording(struct soap* context, char* buffer, size_t length) {
  Connection& connection = ConnectionOf(context);
  if (connection.malformed) return 0;
  const ssize_t n = connection.socket->Read(buffer, length);
  if (n <= 0) return 0;
  connection.raw.append(buffer, static_cast<size_t>(n));
  if (!connection.firstLineSeen) {
    const std::size_t end = connection.raw.find('\n');
    if (end != std::string::npos) {
      connection.firstLineSeen = true;
      if (!IsRequestLine(connection.raw.substr(0, end))) {
        connection.malformed = true;
        return 0;
      }
    }
  }
  return static_cast<size_t>(n);
}

// Whether what was sent so far begins a final answer: anything but whole
// interim (1xx) answers and the start of one. `sent` keeps what follows the
// whole interim answers.
bool BeginsFinalAnswer(std::string& sent) {
  static constexpr char kInterim[] = "HTTP/1.1 1";
  static constexpr std::size_t kInterimLength = sizeof kInterim - 1;
  for (;;) {
    // Too short to tell yet: no status line is shorter.
    if (sent.size() < kInterimLength) return false;
    if (sent.compare(0, kInterimLength, kInterim) != 0) return true;
    const std::size_t end = sent.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    sent.erase(0, end + 4);
  }
}

int Sending(struct soap* context, const char* data, size_t length) {
  Connection& connection = ConnectionOf(context);
  if (connection.malformed) return SOAP_OK;
  if (!connection.answered) {
    connection.interim.append(data, length);
    connection.answered = BeginsFinalAnswer(connection.interim);
    if (connection.answered) connection.interim.clear();
  }
  return connection.socket->Write(data, length) ? SOAP_OK : SOAP_EOF;
}

// The "userID" of the request's SOAP header, framework ("ztHeader") or
// plain form alike; empty without one.
std::string HeaderUser(const std::string& raw) {
  const std::size_t header = raw.find("Header");
  const std::size_t body = raw.find("Body", header == std::string::npos ? 0 : header);
  if (header == std::string::npos || body == std::string::npos) return "";
  const std::size_t at = raw.find("<userID", header);
  if (at == std::string::npos || at > body) return "";
  const std::size_t open = raw.find('>', at);
  const std::size_t close = raw.find("</userID>", at);
  if (open == std::string::npos || close == std::string::npos || close < open || close > body) return "";
  return raw.substr(open + 1, close - open - 1);
}

int Fault(struct soap* context, bool sender, const char* text, const std::string& element) {
  const std::string detail = "<ns1:" + element + " xmlns:ns1=\"" + kFaultNs + "\"/>";
  return sender ? soap_sender_fault(context, text, detail.c_str())
                : soap_receiver_fault(context, text, detail.c_str());
}

int NotSupported(struct soap* context) {
  return Fault(context, true, "Action not supported", "ActionNotSupportedFault");
}

// The caller's login for `context`, or a fault already set (result < 0).
int CallerOf(struct soap* context, int& login) {
  if (std::string(context->path) != SmPtzServer::kPath)
    return soap_sender_fault(context, "No such service", nullptr);
  Connection& connection = ConnectionOf(context);
  login = connection.locks->Caller(HeaderUser(connection.raw), connection.peer);
  if (login == 0) return Fault(context, true, "User not authenticated", "UserNotAuthenticatedFault");
  return SOAP_OK;
}

int Answer(struct soap* context, SmPtzLocks::Result result) {
  switch (result) {
    case SmPtzLocks::kOk:
      return SOAP_OK;
    case SmPtzLocks::kLocked:
      return soap_receiver_fault(context, "Camera is locked", "<CameraLockedFault/>");
    case SmPtzLocks::kInUse:
      return soap_receiver_fault(context, "Camera is in use", "<CameraInUseFault/>");
    case SmPtzLocks::kTooLong: {
      const std::string text = "Lock time over the maximum of " +
                               std::to_string(ConnectionOf(context).locks->MaxLockSeconds()) + " seconds";
      return Fault(context, true, text.c_str(), "LockTimeTooLongFault");
    }
    case SmPtzLocks::kTooShort: {
      const std::string text =
          "Lock time below the minimum of " + std::to_string(SmPtzLocks::kMinLockSeconds) + " second";
      return Fault(context, true, text.c_str(), "LockTimeTooShortFault");
    }
    default:
      return Fault(context, true, "User not authenticated", "UserNotAuthenticatedFault");
  }
}

std::string CameraOf(smptz::PTZControl__CameraInformation* camera) {
  return camera != nullptr ? camera->cameraId : std::string();
}

// The answer to a drive the lock book allowed: sent, or the camera not reached.
int Driven(struct soap* context, bool sent) {
  return sent ? SOAP_OK : soap_receiver_fault(context, "Camera not reachable", nullptr);
}

}  // namespace

SmPtzServer::SmPtzServer(std::shared_ptr<SmPtzLocks> locks, SmPtzDrive drive)
    : m_locks(std::move(locks)), m_drive(std::move(drive)) {}

SmPtzServer::~SmPtzServer() { Stop(); }

bool SmPtzServer::Start(const std::string& address, int port, const peerserve::Limits& limits) {
  if (m_server) return false;
  const int listener = peerserve::PeerServer::ListenTcp(address, port);
  if (listener < 0) return false;
  m_server = std::make_unique<peerserve::PeerServer>("PTZ control port", limits,
                                                     [this](peerserve::Connection& c) { Serve(c); });
  if (!m_server->Start(listener)) {
    m_server.reset();
    return false;
  }
  return true;
}

void SmPtzServer::Stop() {
  if (m_server) m_server->Stop();
  m_server.reset();
}

void SmPtzServer::Serve(peerserve::Connection& socket) {
  struct soap* context = soap_new1(SOAP_IO_DEFAULT);
  if (context == nullptr) return;
  soap_set_namespaces(context, ztsoap::ServiceNamespaces());
  // Requests are read as the plain XML trees the service's literal messages
  // are: an "id" or "href" attribute is never a node reference for the runtime
  // to resolve, which copies an id buffer onto itself for an id given twice.
  context->imode |= SOAP_XML_TREE;
  context->fheader = DropHeader;
  Connection connection{&socket, {}, socket.Peer(), m_locks.get(), &m_drive};
  context->user = &connection;
  context->frecv = Recording;
  context->fsend = Sending;
  // Without a socket of its own or the standard descriptors the runtime
  // takes itself for a CGI program and answers "Status:" in place of an
  // HTTP status line: it is told it is not one.
  context->recvfd = -1;
  context->sendfd = -1;
  smptz::soap_serve(context);
  // Every request read gets a status line. The runtime answers a body it
  // could not read to its end (text, binary, headers or XML cut short, or
  // never sent after its "100 Continue") with nothing at all: that, like a
  // line that is no request line, is a request the peer got wrong.
  if (!connection.answered && !connection.raw.empty()) {
    static const char kBadRequest[] =
        "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    socket.Write(kBadRequest, sizeof kBadRequest - 1);
  }
  context->user = nullptr;
  soap_destroy(context);
  soap_end(context);
  soap_free(context);
}

}  // namespace sm

namespace smptz {

using sm::SmPtzLocks;

int __PTZControl__SetCameraLocked(struct soap* context, _PTZControl__SetCameraLocked* request,
                                  _PTZControl__SetCameraLockedResponse&) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  // A lock without a time is refused as one of no time: the runtime reads an
  // absent "timeout" as 0 the same way.
  const int seconds = request->cameraLock != nullptr ? request->cameraLock->timeout : 0;
  return sm::Answer(context, sm::ConnectionOf(context).locks->Lock(
                                 login, sm::CameraOf(request->cameraInformation), seconds));
}

int __PTZControl__SetCameraUnlocked(struct soap* context, _PTZControl__SetCameraUnlocked* request,
                                    _PTZControl__SetCameraUnlockedResponse&) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  return sm::Answer(context,
                    sm::ConnectionOf(context).locks->Unlock(login, sm::CameraOf(request->cameraInformation)));
}

int __PTZControl__GetCameraLockInformation(struct soap* context,
                                           _PTZControl__GetCameraLockInformation* request,
                                           _PTZControl__GetCameraLockInformationResponse& response) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  std::string holder;
  int left = 0;
  sm::ConnectionOf(context).locks->Holder(sm::CameraOf(request->cameraInformation), holder, left);
  response.cameraLockInformation = soap_new_PTZControl__CameraLockInformation(context);
  response.cameraLockInformation->userId = holder;
  response.cameraLockInformation->timeout = left;
  return SOAP_OK;
}

int __PTZControl__GetDwellTime(struct soap* context, _PTZControl__GetDwellTime*,
                               _PTZControl__GetDwellTimeResponse& response) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  response.dwellTime = soap_new_PTZControl__DwellTime(context);
  response.dwellTime->time = sm::ConnectionOf(context).locks->DwellTime();
  return SOAP_OK;
}

int __PTZControl__SetDwellTime(struct soap* context, _PTZControl__SetDwellTime* request,
                               _PTZControl__SetDwellTimeResponse&) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  if (request->dwellTime != nullptr) sm::ConnectionOf(context).locks->SetDwellTime(request->dwellTime->time);
  return SOAP_OK;
}

// Driving is taken for the lock holder or on an unlocked camera, then sent
// on to the camera's own service.
int __PTZControl__SetVelocity(struct soap* context, _PTZControl__SetVelocity* request,
                              _PTZControl__SetVelocityResponse&) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  sm::Connection& connection = sm::ConnectionOf(context);
  if (!connection.drive->velocity) return sm::NotSupported(context);
  const std::string camera = sm::CameraOf(request->cameraInformation);
  const SmPtzLocks::Result result = connection.locks->Drive(login, camera);
  if (result != SmPtzLocks::kOk) return sm::Answer(context, result);
  if (request->velocity == nullptr || request->velocity->rotation == nullptr)
    return soap_sender_fault(context, "No velocity", nullptr);
  const PTZControl__Xyz& rotation = *request->velocity->rotation;
  return sm::Driven(context, connection.drive->velocity(login, camera, rotation.x, rotation.y, rotation.z));
}

int __PTZControl__Zoom(struct soap* context, _PTZControl__Zoom* request, _PTZControl__ZoomResponse&) {
  int login = 0;
  if (sm::CallerOf(context, login) != SOAP_OK) return context->error;
  sm::Connection& connection = sm::ConnectionOf(context);
  if (!connection.drive->zoom) return sm::NotSupported(context);
  const std::string camera = sm::CameraOf(request->cameraInformation);
  const SmPtzLocks::Result result = connection.locks->Drive(login, camera);
  if (result != SmPtzLocks::kOk) return sm::Answer(context, result);
  return sm::Driven(context, connection.drive->zoom(login, camera, request->inOut));
}

#define SM_PTZ_NOT_SUPPORTED(Operation)                                          \
  int __PTZControl__##Operation(struct soap* context, _PTZControl__##Operation*, \
                                _PTZControl__##Operation##Response&) {           \
    return sm::NotSupported(context);                                            \
  }
SM_PTZ_NOT_SUPPORTED(GetPosition)
SM_PTZ_NOT_SUPPORTED(GetPositionEventInterval)
SM_PTZ_NOT_SUPPORTED(GetPositionLimits)
SM_PTZ_NOT_SUPPORTED(GetVelocity)
SM_PTZ_NOT_SUPPORTED(GetVelocityLimits)
SM_PTZ_NOT_SUPPORTED(GetVelocityURL)
SM_PTZ_NOT_SUPPORTED(InitializePosition)
SM_PTZ_NOT_SUPPORTED(SetPosition)
SM_PTZ_NOT_SUPPORTED(SetPositionEventInterval)
SM_PTZ_NOT_SUPPORTED(SetPositionLimits)
SM_PTZ_NOT_SUPPORTED(SetVelocityLimits)
SM_PTZ_NOT_SUPPORTED(ViewObject)
SM_PTZ_NOT_SUPPORTED(Stop)
#undef SM_PTZ_NOT_SUPPORTED

}  // namespace smptz
