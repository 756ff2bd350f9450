// SmKeyServer.cpp: key registration over TCP.
#include "System/SmKeyServer.h"

#include "System/Base64.h"
#include "System/RkThrow.h"
#include "System/SmKeyStore.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <sys/types.h>

namespace sm {

namespace {

// Takes one registration text per TCP connection and answers with one text. ServeOne gathers the
// bytes; Answer parses them into fields, checks these, hands the key to SmKeyStore::Register and
// replies with the system manager's own UDN and key. A request that fails a check gets a Refusal
// text, not a silent close. The PeerServer calls ServeOne through a lambda holding this object's
// pointer, so Stop has to run before the object goes, which the destructor sees to.
constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kSrc = "Source/SmKeyServer";
// A quiet spell after the first bytes ends a request that came without a
// terminator.
constexpr int kQuietMs = 100;

// Accepts "uuid:" plus 1 to kMaxUdnName characters from a fixed ASCII set: uuid:cam-1 passes, a
// bare uuid: does not. A text shorter than the prefix already fails the compare, so the length
// subtraction cannot wrap.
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
  // With kMaxKeyBytes at 33 the text limit is 4 * 11 + 2 = 46 characters, which decode to at most
  // 34 bytes, so 64 have room. The decoded length is still checked below, because 34 is one too
  // many.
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
    // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative and be
    // taken for a control character.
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
  // If even the refusal cannot be built, the bare section header goes out, so the device still
  // gets an answer.
  if (reply.ToStr("keyRegReply", out) == 0) out = "[keyRegReply]\n";
  return out;
}

}  // namespace

SmKeyServer::SmKeyServer(SmKeyStore& keys, Identity identity)
    : m_keys(keys), m_identity(std::move(identity)) {}

SmKeyServer::~SmKeyServer() { Stop(); }

std::string SmKeyServer::Answer(const std::string& request, const std::string& peer) {
  CZtNameValueSet fields;
  std::string section;
  // The size is tested first, so an oversized text is not parsed.
  if (request.size() > kMaxRequest || fields.FromStr(section, request) == 0)
    return Refusal("unreadable request");
  std::string udn, bits, n, e, name;
  fields.GetValue("devUdn", udn);
  fields.GetValue("keyNBits", bits);
  fields.GetValue("pubKeyNBuff", n);
  fields.GetValue("pubKeyEBuff", e);
  fields.GetValue("deviceName", name);
  // An empty UDN, bit count or key part is refused by these checks, while an empty device name
  // passes.
  if (!ValidUdn(udn)) return Refusal("devUdn");
  if (bits != "256") return Refusal("keyNBits");
  if (!ValidKeyPart(n) || !ValidKeyPart(e)) return Refusal("pubKey");
  if (!ValidName(name)) return Refusal("deviceName");
  std::string dmUdn, dmN, dmE;
  // Asked for on each request, because registrations can arrive before the device that owns the
  // key is up. It comes before Register, so a "not ready" refusal leaves no record behind.
  if (!m_identity || !m_identity(dmUdn, dmN, dmE)) return Refusal("not ready");
  try {
    // A pending key gets the same reply as an accepted one; the text does not tell the device
    // which it was.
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

peerserve::Limits SmKeyServer::DefaultLimits() {
  peerserve::Limits limits;
  limits.readSeconds = kRequestSeconds;
  return limits;
}

bool SmKeyServer::Start(const std::string& address, int port, const peerserve::Limits& limits) {
  if (m_server) return false;
  const int listener = peerserve::PeerServer::ListenTcp(address, port);
  if (listener < 0) return false;
  m_server = std::make_unique<peerserve::PeerServer>("key registration port", limits,
                                                     [this](peerserve::Connection& c) { ServeOne(c); });
  // A set m_server means running, so it is cleared on failure and a later Start can try again.
  if (!m_server->Start(listener)) {
    m_server.reset();
    return false;
  }
  return true;
}

void SmKeyServer::Stop() {
  if (m_server) m_server->Stop();
  m_server.reset();
}

void SmKeyServer::ServeOne(peerserve::Connection& connection) {
  std::string request;
  char buffer[512];
  for (;;) {
    // Past the read time what came is answered; nothing at all is not.
    const int ready = connection.Wait(request.empty() ? -1 : kQuietMs);
    if (ready <= 0) break;
    const ssize_t n = connection.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
    // Stops at the first chunk past the limit, so at most 512 bytes over it are held; Answer then
    // refuses the text by its size.
    if (request.size() > kMaxRequest) break;
  }
  if (request.empty()) return;
  // A peer whose address could not be read is still counted, under a name no address has.
  const std::string reply = Answer(request, connection.Peer().empty() ? "unknown" : connection.Peer());
  connection.Write(reply.data(), reply.size());
}

}  // namespace sm
