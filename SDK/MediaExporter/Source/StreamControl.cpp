// StreamControl.cpp: the recorder client's ports, resolutions and URL texts.
#include "StreamControl.h"

#include "ApiCommon/Trace.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "soapStub.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

using VarnoAPI::Trace;

namespace {

constexpr int kHighestPort = 65535;

// inet_pton takes only four decimal parts in full, so host names, IPv6 texts and empty texts are
// refused.
bool IsIpv4Dotted(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

// An exception from the system manager is caught and traced, so the object is built all the same,
// with m_pSystemManager null.
StreamControl::StreamControl(VarnoAPI::OstrelExporterPrivate* owner) : m_pOwner(owner) {
  Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "StreamControl::StreamControl()\n");
  try {
    m_pSystemManager = new VarnoAPI::SystemManagerWrapper();
  } catch (...) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__,
                 "StreamControl::StreamControl() Error: streamcontrol constructor failed\n");
    m_pSystemManager = nullptr;
  }
}

StreamControl::~StreamControl() {
  Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "StreamControl::~StreamControl()\n");
  // Closes only this object's descriptors. Copies given out by DuplicatePair are separate ones and
  // keep their sockets open until their holder closes them.
  for (auto& held : m_heldPairs) {
    close(held.second.rtp);
    close(held.second.rtcp);
  }
  try {
    delete m_pSystemManager;
    m_pSystemManager = nullptr;
  } catch (...) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__,
                 "StreamControl::~StreamControl() Error: streamcontrol destructor failed\n");
  }
}

namespace {

// A UDP socket bound to `port` on every address, or -1 (traced). No address reuse: a socket of
// another program could share the port with one that allows it.
int BindAny(int port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "cannot create socket\n");
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "cannot bind to port %d \n", port);
    return -1;
  }
  return fd;
}

}  // namespace

// The test socket is closed at once, so the answer holds only for that moment. A port this object
// holds itself counts as in use, and so does a failure to create the socket.
bool StreamControl::PortInUse(int port) {
  const int fd = BindAny(port);
  if (fd < 0) return true;
  close(fd);
  return false;
}

bool StreamControl::TakePair(int port) {
  // Looked up before binding, because a second bind would fail against this object's own socket.
  const auto held = m_heldPairs.find(port);
  if (held != m_heldPairs.end()) {
    held->second.taken = true;
    return true;
  }
  // The RTCP port lies one above, and 65535 has none.
  if (port >= kHighestPort) return false;
  HeldPair pair;
  pair.rtp = BindAny(port);
  if (pair.rtp < 0) return false;
  // The receiver binds the RTCP port too: a pair whose RTCP port is taken would fail it.
  pair.rtcp = BindAny(port + 1);
  if (pair.rtcp < 0) {
    close(pair.rtp);
    return false;
  }
  pair.taken = true;
  m_heldPairs[port] = pair;
  return true;
}

bool StreamControl::DuplicatePair(int port, int* rtp, int* rtcp) const {
  const auto held = m_heldPairs.find(port);
  if (held == m_heldPairs.end() || rtp == nullptr || rtcp == nullptr) return false;
  // A duplicated descriptor refers to the same bound socket, so the receiver needs no bind of its
  // own. The outputs are written only once both copies exist; if the second fails, the first is
  // closed.
  const int rtpCopy = fcntl(held->second.rtp, F_DUPFD_CLOEXEC, 0);
  if (rtpCopy < 0) return false;
  const int rtcpCopy = fcntl(held->second.rtcp, F_DUPFD_CLOEXEC, 0);
  if (rtcpCopy < 0) {
    close(rtpCopy);
    return false;
  }
  *rtp = rtpCopy;
  *rtcp = rtcpCopy;
  return true;
}

void StreamControl::BeginPortSearch() {
  // Only the marks are cleared. The sockets stay bound, so no other program can slip in between
  // two clips.
  for (auto& held : m_heldPairs) held.second.taken = false;
}

void StreamControl::ReleaseUnusedPairs() {
  for (auto it = m_heldPairs.begin(); it != m_heldPairs.end();) {
    if (it->second.taken) {
      ++it;
      continue;
    }
    close(it->second.rtp);
    close(it->second.rtcp);
    // erase returns the next element, so the loop steps forward itself only past pairs it keeps.
    it = m_heldPairs.erase(it);
  }
}

int StreamControl::FindAvailablePort() {
  int port = m_nNextPort;
  // The limit before the first test stops at the last port itself, the one between retests only
  // past it; the two differ on purpose.
  if (port > kHighestPort) return -1;
  // With a last port of 8010, a search starting at 8010 ends here, while one starting at 8008 may
  // still move on to 8010 in the loop.
  if (m_nLastPort > 0 && port >= m_nLastPort) return -1;
  int failures = 0;
  while (!TakePair(port)) {
    // Blocks the calling thread: a busy pair costs about three seconds before the search moves on
    // by 2, which keeps RTP ports on the same parity.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (++failures >= 3) {
      port += 2;
      failures = 0;
    }
    if ((m_nLastPort != -1 && port > m_nLastPort) || port > kHighestPort) return -1;
  }
  // With a last port of 8100, taking 8000 moves the next search to 8080; taking 8080 moves it to
  // 8082, since 8160 would be past the end.
  m_nNextPort = m_nLastPort > 0 && port + 80 > m_nLastPort ? port + 2 : port + 80;
  return port;
}

bool StreamControl::GetResolution(const std::string& name, int& width, int& height, bool ntsc) {
  struct Row {
    const char* names[4];
    int width;
    int ntscHeight;
    int palHeight;  // 0: not a PAL name
  };
  static const Row kRows[] = {
      {{"sif", "SIF", "qsif", "QSIF"}, 320, 240, 240},
      {{"2sif", "2SIF", "2cif", "2CIF"}, 704, 240, 288},
      {{"4sif", "4SIF", nullptr, nullptr}, 704, 480, 0},
      {{"cif", "CIF", nullptr, nullptr}, 352, 240, 288},
      // The recorders report these quarter-CIF heights, not 120 and 144.
      {{"qcif", "QCIF", nullptr, nullptr}, 176, 112, 114},
      {{"4cif", "4CIF", nullptr, nullptr}, 704, 480, 576},
      {{"D1", nullptr, nullptr, nullptr}, 720, 480, 480},
  };
  for (const Row& row : kRows) {
    for (const char* candidate : row.names) {
      // Unused name slots are null and must be skipped, as comparing a std::string with a null
      // pointer is undefined.
      if (!candidate || name != candidate) continue;
      const int rowHeight = ntsc ? row.ntscHeight : row.palHeight;
      // Leaves only this row's names. No later row repeats them, so "4SIF" asked for as PAL ends
      // in the trace and false.
      if (rowHeight == 0) break;
      width = row.width;
      height = rowHeight;
      return true;
    }
  }
  Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Wrong resolution string\n");
  return false;
}

std::string StreamControl::ConvertResolutionToString(VideoOutput__RESOLUTIONS resolution) {
  // The order must match the enumeration's values, which serve as the index.
  static const char* const kNames[] = {"SIF", "QSIF", "2SIF", "4SIF", "D1",
                                       "CIF", "QCIF", "2CIF", "4CIF", "PALD1"};
  const int index = static_cast<int>(resolution);
  // A value out of range gives an empty text, which GetResolution then refuses as unknown.
  if (index < 0 || index >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return std::string();
  return kNames[index];
}

std::string StreamControl::BaseUrl(const std::string& descriptionUrl) {
  const size_t slash = descriptionUrl.rfind('/');
  return slash == std::string::npos ? descriptionUrl : descriptionUrl.substr(0, slash);
}

std::string StreamControl::HostOf(const std::string& baseUrl) {
  const size_t start = baseUrl.find("//");
  const size_t colon = baseUrl.rfind(':');
  // The last test catches a URL without a port, whose last colon is the scheme's own and lies
  // before the "//".
  if (start == std::string::npos || colon == std::string::npos || colon < start + 2) return std::string();
  const std::string host = baseUrl.substr(start + 2, colon - start - 2);
  // A name or an IPv6 literal would be cut wrongly by the colon rule: only dotted IPv4 is taken.
  return IsIpv4Dotted(host) ? host : std::string();
}

std::string StreamControl::StreamControlEndpoint(const std::string& endpoint, const std::string& serviceId) {
  const size_t control = endpoint.rfind("/control");
  if (control == std::string::npos) return std::string();
  const size_t name = serviceId.find("StreamControl");
  // An endpoint ending in "/control/Old" with the service id "urn:x:StreamControl-1" ends in
  // "/control/StreamControl-1"; an id without that word is appended whole.
  return endpoint.substr(0, control + std::strlen("/control/")) +
         (name == std::string::npos ? serviceId : serviceId.substr(name));
}

std::string StreamControl::TransportUrl(int port) const {
  return "rtp://" + m_localIp + ":" + std::to_string(port);
}

bool StreamControl::SplitTransportUrl(const std::string& url, std::string& address, std::string& port) {
  const size_t first = url.find_first_of(":/");
  if (first == std::string::npos || first + 3 > url.size()) return false;
  const std::string rest = url.substr(first + 3);
  const size_t colon = rest.find(':');
  const std::string host = rest.substr(0, colon);
  // Checked before either output is written, so a refused URL leaves both as they were. A URL
  // without a port is accepted and gives an empty port text.
  if (!IsIpv4Dotted(host)) return false;
  address = host;
  port = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
  return true;
}
