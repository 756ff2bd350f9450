// SmKeyServer.cpp: key registration over TCP.
#include "System/SmKeyServer.h"

#include "System/Base64.h"
#include "System/RkThrow.h"
#include "System/SmKeyStore.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace sm {

namespace {

constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kSrc = "Source/SmKeyServer";
// A quiet spell after the first bytes ends a request that came without a
// terminator.
constexpr int kQuietMs = 100;

bool ValidUdn(const std::string& udn) {
  constexpr std::size_t kPrefix = 5;
  if (udn.compare(0, kPrefix, "uuid:") != 0) return false;
  const std::size_t length = udn.size() - kPrefix;
  if (length == 0 || length > SmKeyServer::kMaxUdnName) return false;
  for (std::size_t i = kPrefix; i < udn.size(); ++i) {
    const char c = udn[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

bool ValidKeyPart(const std::string& text) {
  // 33 bytes are 44 Base64 characters, and the framework's encoder may add
  // padding even to a whole group; anything longer is refused undecoded.
  constexpr std::size_t kMaxText = 4 * ((SmKeyServer::kMaxKeyBytes + 2) / 3) + 2;
  if (text.empty() || text.size() > kMaxText) return false;
  unsigned char buffer[64];
  unsigned char* out = buffer;
  int length = static_cast<int>(sizeof buffer);
  if (Base64::Decode(text.c_str(), static_cast<unsigned>(text.size()), &out, &length) != ZT_RESULT::kOk) {
    return false;
  }
  return length > 0 && static_cast<std::size_t>(length) <= SmKeyServer::kMaxKeyBytes;
}

bool ValidName(const std::string& name) {
  if (name.size() > SmKeyServer::kMaxDeviceName) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// The refusal in the form the device reads back into an exception, on one line.
std::string Refusal(const char* why) {
  const CRkException e = RkMakeException<0x13008537>(-1, kMsgSm, __LINE__, kSrc, why);
  std::string text = e.ToStr("exception");
  std::string line;
  for (const char c : text) {
    if (c != '\n' && c != '\r') line += c;
  }
  CZtNameValueSet reply;
  reply.AddValue("exception", line);
  std::string out;
  if (reply.ToStr("keyRegReply", out) == 0) out = "[keyRegReply]\n";
  return out;
}

// The dotted address of the connection's peer. One whose address cannot be
// read is still counted, under a name no address has.
std::string PeerOf(int fd) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  char text[INET_ADDRSTRLEN] = {};
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
      ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) == nullptr)
    return "unknown";
  return text;
}

}  // namespace

SmKeyServer::SmKeyServer(SmKeyStore& keys, Identity identity)
    : m_keys(keys), m_identity(std::move(identity)) {}

SmKeyServer::~SmKeyServer() { Stop(); }

std::string SmKeyServer::Answer(const std::string& request, const std::string& peer) {
  CZtNameValueSet fields;
  std::string section;
  if (request.size() > kMaxRequest || fields.FromStr(section, request) == 0)
    return Refusal("unreadable request");
  std::string udn, bits, n, e, name;
  fields.GetValue("devUdn", udn);
  fields.GetValue("keyNBits", bits);
  fields.GetValue("pubKeyNBuff", n);
  fields.GetValue("pubKeyEBuff", e);
  fields.GetValue("deviceName", name);
  if (!ValidUdn(udn)) return Refusal("devUdn");
  if (bits != "256") return Refusal("keyNBits");
  if (!ValidKeyPart(n) || !ValidKeyPart(e)) return Refusal("pubKey");
  if (!ValidName(name)) return Refusal("deviceName");
  std::string dmUdn, dmN, dmE;
  if (!m_identity || !m_identity(dmUdn, dmN, dmE)) return Refusal("not ready");
  try {
    if (m_keys.Register(udn, name, n, e, peer) == SmKeyStore::Outcome::kRefused)
      return Refusal("key refused");
    CZtNameValueSet reply;
    reply.AddValue("dmUdn", dmUdn);
    reply.AddValue("securityMode", std::to_string(m_keys.SecurityMode()));
    reply.AddValue("dmPubKeyNBuff", dmN);
    reply.AddValue("dmPubKeyEBuff", dmE);
    std::string out;
    if (reply.ToStr("keyRegReply", out) == 0) return Refusal("reply");
    return out;
  } catch (CRkException& error) {
    ZtOS::ZtWriteLog(3, error);
    return Refusal("store");
  }
}

bool SmKeyServer::Start(const std::string& address, int port) {
  if (m_thread.joinable()) return false;
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listener < 0) return false;
  int on = 1;
  ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
      ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listener, 16) != 0) {
    ::close(m_listener);
    m_listener = -1;
    return false;
  }
  m_stop = false;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void SmKeyServer::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) ::close(m_listener);
  m_listener = -1;
}

void SmKeyServer::Serve() {
  while (!m_stop) {
    pollfd p{m_listener, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeOne(fd);
    ::close(fd);
  }
}

void SmKeyServer::ServeOne(int fd) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::seconds(kRequestSeconds);
  std::string request;
  char buffer[512];
  while (!m_stop && Clock::now() < until) {
    pollfd q{fd, POLLIN, 0};
    const int ready = ::poll(&q, 1, request.empty() ? 50 : kQuietMs);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) {
      if (!request.empty()) break;
      continue;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
    if (request.size() > kMaxRequest) break;
  }
  if (request.empty()) return;
  const std::string reply = Answer(request, PeerOf(fd));
  ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace sm
