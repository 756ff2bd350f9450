// RtspClient.cpp: the RTSP exchanges, their authentication, the SDP of the video media and the keep-alive
// thread.
#include "RtspAux/RtspClient.h"

#include "EsParser/MediaParser.h"
#include "MPF/SDK/Log.h"
#include "RtspAux/LiveMedia.h"
#include "RtpCore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/base64.h>
#include <libavutil/md5.h>
}

namespace RTSPAUX {

namespace {

// A server may build its media pipeline before it answers a DESCRIBE or SETUP.
constexpr int kIoTimeoutMs = 10000;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
  return text.substr(a, b - a);
}

bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

std::string Md5Hex(const std::string& text) {
  uint8_t digest[16];
  av_md5_sum(digest, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// key=value pairs of an authentication challenge; values quoted or tokens.
std::vector<std::pair<std::string, std::string>> ChallengeParams(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < text.size() && out.size() < 32) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    const size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != ',' && text[i] != ' ') ++i;
    std::string key = Lower(text.substr(keyStart, i - keyStart));
    std::string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      if (i < text.size() && text[i] == '"') {
        ++i;
        while (i < text.size() && text[i] != '"') {
          if (text[i] == '\\' && i + 1 < text.size()) ++i;
          value += text[i++];
        }
        if (i < text.size()) ++i;
      } else {
        const size_t valueStart = i;
        while (i < text.size() && text[i] != ',') ++i;
        value = Trim(text.substr(valueStart, i - valueStart));
      }
    } else if (key.empty()) {
      ++i;
      continue;
    }
    if (!key.empty()) out.emplace_back(key, value);
  }
  return out;
}

std::string Param(const std::vector<std::pair<std::string, std::string>>& params, const char* key) {
  for (const auto& p : params)
    if (p.first == key) return p.second;
  return std::string();
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Url {
  bool valid = false;
  std::string host;
  uint16_t port = 554;
  std::string user;
  std::string password;
  bool hasUserInfo = false;
  std::string clean;  // without user information
};

Url ParseUrl(const std::string& text) {
  Url url;
  if (text.size() > 2048 || HasControlCharacters(text) || text.find(' ') != std::string::npos) return url;
  const std::string scheme = "rtsp://";
  if (Lower(text.substr(0, scheme.size())) != scheme) return url;
  const size_t authorityStart = scheme.size();
  size_t authorityEnd = text.find('/', authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = text.size();
  std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string info = authority.substr(0, at);
    const size_t colon = info.find(':');
    url.user = PercentDecode(info.substr(0, colon));
    if (colon != std::string::npos) url.password = PercentDecode(info.substr(colon + 1));
    url.hasUserInfo = true;
    authority = authority.substr(at + 1);
  }
  const size_t colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) return url;
    const long value = std::stol(port);
    if (value <= 0 || value > 65535) return url;
    url.port = static_cast<uint16_t>(value);
  }
  if (url.host.empty()) return url;
  url.clean = scheme + authority + text.substr(authorityEnd);
  url.valid = true;
  return url;
}

// The URL as it may appear in a log line: without user information.
std::string Printable(const std::string& text) {
  const Url url = ParseUrl(text);
  return url.valid ? url.clean : std::string("(invalid URL)");
}

std::string ResolveControl(const std::string& base, const std::string& control) {
  if (control.empty() || control == "*") return base;
  if (Lower(control.substr(0, 7)) == "rtsp://") return control;
  if (!base.empty() && base.back() == '/') return base + (control[0] == '/' ? control.substr(1) : control);
  return base + (control[0] == '/' ? "" : "/") + control;
}

}  // namespace

// ---------------------------------------------------------------------------------------
std::string RtspResponse::Header(const std::string& name) const {
  const std::string wanted = Lower(name);
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos && Lower(Trim(line.substr(0, colon))) == wanted)
      return Trim(line.substr(colon + 1));
    start = end + 2;
  }
  return std::string();
}

std::string RtspResponse::AllHeaders(const std::string& name, const char* separator) const {
  const std::string wanted = Lower(name);
  std::string out;
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos) end = headers.size();
    const std::string line = headers.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos && Lower(Trim(line.substr(0, colon))) == wanted) {
      if (!out.empty()) out += separator;
      out += Trim(line.substr(colon + 1));
    }
    start = end + 2;
  }
  return out;
}

long RtspResponse::Parse(const char* data, size_t size, RtspResponse& out) {
  const std::string view(data, std::min(size, kMaxRtspHeaderBytes + 4));
  size_t headerEnd = view.find("\r\n\r\n");
  size_t separator = 4;
  if (headerEnd == std::string::npos) {
    headerEnd = view.find("\n\n");
    separator = 2;
  }
  if (headerEnd == std::string::npos) return size > kMaxRtspHeaderBytes ? -1 : 0;
  if (headerEnd > kMaxRtspHeaderBytes) return -1;
  std::string head = view.substr(0, headerEnd);
  // Bare line feeds are taken as line ends too.
  std::string normalised;
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '\r') continue;
    if (head[i] == '\n') {
      normalised += "\r\n";
      continue;
    }
    normalised += head[i];
  }
  const size_t firstEnd = normalised.find("\r\n");
  const std::string statusLine = normalised.substr(0, firstEnd);
  if (statusLine.compare(0, 5, "RTSP/") != 0) return -1;
  const size_t space = statusLine.find(' ');
  if (space == std::string::npos || space + 4 > statusLine.size()) return -1;
  const std::string code = statusLine.substr(space + 1, 3);
  if (!std::all_of(code.begin(), code.end(), ::isdigit)) return -1;
  RtspResponse response;
  response.status = std::stoi(code);
  response.headers = firstEnd == std::string::npos ? std::string() : normalised.substr(firstEnd + 2);
  size_t lines = 0;
  for (size_t p = 0; p != std::string::npos && p < response.headers.size();
       p = response.headers.find("\r\n", p)) {
    if (++lines > kMaxRtspHeaderLines) return -1;
    p += (p == 0 && lines == 1) ? 0 : 2;
    if (response.headers.find("\r\n", p) == std::string::npos) break;
  }
  size_t bodyLength = 0;
  const std::string length = response.Header("Content-Length");
  if (!length.empty()) {
    if (length.size() > 6 || !std::all_of(length.begin(), length.end(), ::isdigit)) return -1;
    bodyLength = std::stoul(length);
    if (bodyLength > kMaxRtspBody) return -1;
  }
  const size_t total = headerEnd + separator + bodyLength;
  if (size < total) return 0;
  response.body.assign(data + headerEnd + separator, bodyLength);
  out = std::move(response);
  return static_cast<long>(total);
}

SdpVideo SdpVideo::Parse(const std::string& sdp) {
  SdpVideo video;
  bool inVideo = false;
  bool inMedia = false;
  std::string sessionConnection;
  size_t start = 0;
  for (int lines = 0; start < sdp.size() && lines < 1024; ++lines) {
    size_t end = sdp.find('\n', start);
    if (end == std::string::npos) end = sdp.size();
    std::string line = sdp.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 2 || line[1] != '=') continue;
    const char kind = line[0];
    const std::string value = line.substr(2);
    if (kind == 'm') {
      if (video.found) break;  // the first video media only
      inMedia = true;
      inVideo = value.compare(0, 6, "video ") == 0;
      if (inVideo) {
        video.found = true;
        // "video <port> RTP/AVP <fmt> ..."
        std::vector<std::string> fields;
        size_t p = 0;
        while (p < value.size() && fields.size() < 4) {
          const size_t q = value.find(' ', p);
          fields.push_back(value.substr(p, q == std::string::npos ? std::string::npos : q - p));
          if (q == std::string::npos) break;
          p = q + 1;
        }
        if (fields.size() >= 4 && !fields[3].empty() && fields[3].size() <= 3 &&
            std::all_of(fields[3].begin(), fields[3].end(), ::isdigit))
          video.payloadType = std::stoi(fields[3]);
        video.connection = sessionConnection;
      }
      continue;
    }
    if (kind == 'c') {
      // "IN IP4 <address>[/ttl]"
      std::string address = value.size() > 7 && value.compare(0, 7, "IN IP4 ") == 0 ? value.substr(7) : "";
      address = address.substr(0, address.find('/'));
      if (!inMedia)
        sessionConnection = address;
      else if (inVideo)
        video.connection = address;
      continue;
    }
    if (kind != 'a') continue;
    if (value.compare(0, 8, "control:") == 0) {
      if (!inMedia)
        video.sessionControl = Trim(value.substr(8));
      else if (inVideo)
        video.control = Trim(value.substr(8));
      continue;
    }
    if (!inVideo) continue;
    if (value.compare(0, 7, "rtpmap:") == 0) {
      const size_t space = value.find(' ');
      if (space == std::string::npos) continue;
      const std::string pt = value.substr(7, space - 7);
      if (pt.empty() || pt.size() > 3 || !std::all_of(pt.begin(), pt.end(), ::isdigit) ||
          std::stoi(pt) != video.payloadType)
        continue;
      const std::string name = value.substr(space + 1);
      video.encoding = Trim(name.substr(0, name.find('/')));
    } else if (value.compare(0, 5, "fmtp:") == 0) {
      const size_t space = value.find(' ');
      if (space == std::string::npos) continue;
      // "fmtp:<pt> key=value;key=value"; the values may hold commas.
      const std::string params = value.substr(space + 1);
      size_t at = 0;
      while (at < params.size()) {
        size_t semicolon = params.find(';', at);
        if (semicolon == std::string::npos) semicolon = params.size();
        const std::string item = Trim(params.substr(at, semicolon - at));
        at = semicolon + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Lower(Trim(item.substr(0, eq)));
        if (key == "sprop-parameter-sets") video.spropParameterSets = Trim(item.substr(eq + 1));
        if (key == "config") video.config = Trim(item.substr(eq + 1));
      }
    }
  }
  return video;
}

std::string DigestAuthorization(const std::string& challenge, const std::string& user,
                                const std::string& password, const std::string& method,
                                const std::string& uri, const std::string& cnonce, unsigned nc) {
  if (challenge.size() > 4096 || HasControlCharacters(user) || HasControlCharacters(uri))
    return std::string();
  const auto params = ChallengeParams(challenge);
  const std::string realm = Param(params, "realm");
  const std::string nonce = Param(params, "nonce");
  const std::string algorithm = Param(params, "algorithm");
  const std::string qop = Lower(Param(params, "qop"));
  const std::string opaque = Param(params, "opaque");
  if (nonce.empty() || HasControlCharacters(realm) || HasControlCharacters(nonce) ||
      HasControlCharacters(opaque))
    return std::string();
  if (!algorithm.empty() && Lower(algorithm) != "md5") return std::string();
  const std::string ha1 = Md5Hex(user + ":" + realm + ":" + password);
  const std::string ha2 = Md5Hex(method + ":" + uri);
  bool useQop = false;
  for (size_t at = 0; at < qop.size();) {
    size_t comma = qop.find(',', at);
    if (comma == std::string::npos) comma = qop.size();
    if (Trim(qop.substr(at, comma - at)) == "auth") useQop = true;
    at = comma + 1;
  }
  char ncText[9];
  std::snprintf(ncText, sizeof ncText, "%08x", nc);
  const std::string response = useQop
                                   ? Md5Hex(ha1 + ":" + nonce + ":" + ncText + ":" + cnonce + ":auth:" + ha2)
                                   : Md5Hex(ha1 + ":" + nonce + ":" + ha2);
  std::string out = "Digest username=" + Quote(user) + ", realm=" + Quote(realm) + ", nonce=" + Quote(nonce) +
                    ", uri=" + Quote(uri) + ", response=\"" + response + "\"";
  if (!algorithm.empty()) out += ", algorithm=MD5";
  if (!opaque.empty()) out += ", opaque=" + Quote(opaque);
  if (useQop) out += ", qop=auth, nc=" + std::string(ncText) + ", cnonce=" + Quote(cnonce);
  return out;
}

// ---------------------------------------------------------------------------------------
struct RtspClient::Impl {
  std::mutex lock;
  int fd = -1;
  std::string url;  // as given, maybe with user information
  Url parsed;
  std::string user;
  std::string password;
  unsigned cseq = 0;
  std::string buffer;
  // Authentication state.
  enum class Scheme { None, Basic, Digest } scheme = Scheme::None;
  std::string challenge;
  unsigned nonceCount = 0;
  // Session state.
  std::string baseUrl;
  std::string controlUrl;
  SdpVideo sdp;
  std::vector<unsigned char> customHeader;
  std::string session;
  unsigned timeout = 60;
  std::string publicMethods;
  uint32_t serverSsrc = 0;
  std::string serverAddress;
  std::string localAddress;
  // Keep-alive.
  std::thread keepAlive;
  std::condition_variable wake;
  bool stopKeepAlive = false;
  unsigned keepAliveCount = 0;
  // The pair SETUP announced, held until the receiver's sockets take it over.
  const uint64_t portOwner = NewPortOwner();

  ~Impl() { Close(); }

  // Where PLAY and TEARDOWN go: the session's aggregate control, else the media's.
  std::string SessionUrl() const {
    if (sdp.sessionControl.empty()) return controlUrl;
    const Url url = ParseUrl(ResolveControl(baseUrl, sdp.sessionControl));
    return url.valid ? url.clean : controlUrl;
  }

  void Close() {
    StopKeepAlive();
    std::lock_guard<std::mutex> guard(lock);
    CloseSocket();
    session.clear();
    ReleasePorts(portOwner);
  }

  void CloseSocket() {
    if (fd >= 0) close(fd);
    fd = -1;
    buffer.clear();
  }

  void StopKeepAlive() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stopKeepAlive = true;
    }
    wake.notify_all();
    if (keepAlive.joinable() && keepAlive.get_id() != std::this_thread::get_id()) keepAlive.join();
  }

  void StartKeepAlive() {
    StopKeepAlive();
    std::lock_guard<std::mutex> guard(lock);
    stopKeepAlive = false;
    keepAliveCount = 0;
    try {
      keepAlive = std::thread([this] { KeepAliveLoop(); });
    } catch (const std::system_error&) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP keep-alive thread could not be started\n");
    }
  }

  void KeepAliveLoop() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      const unsigned period = std::max(1u, timeout / 2);
      if (wake.wait_for(guard, std::chrono::seconds(period), [this] { return stopKeepAlive; })) return;
      if (session.empty() || fd < 0) continue;
      const bool getParameter = publicMethods.find("GET_PARAMETER") != std::string::npos;
      RtspResponse response;
      const std::string target = baseUrl.empty() ? parsed.clean : baseUrl;
      if (Exchange(getParameter ? "GET_PARAMETER" : "OPTIONS", target, "", response)) ++keepAliveCount;
    }
  }

  bool Connect() {
    if (fd >= 0) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(parsed.port);
    if (getaddrinfo(parsed.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return false;
    const sockaddr_in target = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS) {
      CloseSocket();
      return false;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&p, 1, kIoTimeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error != 0) {
      CloseSocket();
      return false;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    length = sizeof address;
    char text[INET_ADDRSTRLEN] = {0};
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      serverAddress = inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr ? text : "";
    length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      localAddress = inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr ? text : "";
    return true;
  }

  bool SendAll(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, kIoTimeoutMs) != 1) return false;
      const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads the response of `expectedCseq`; interleaved data and older responses are skipped.
  bool ReadResponse(unsigned expectedCseq, RtspResponse& out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
    for (int skipped = 0; skipped < 64;) {
      // Interleaved binary data ("$", channel, 16-bit length).
      if (!buffer.empty() && buffer[0] == '$') {
        if (buffer.size() >= 4) {
          const size_t length = 4 + ((static_cast<size_t>(static_cast<uint8_t>(buffer[2])) << 8) |
                                     static_cast<uint8_t>(buffer[3]));
          if (buffer.size() >= length) {
            buffer.erase(0, length);
            ++skipped;
            continue;
          }
        }
      } else if (!buffer.empty()) {
        RtspResponse response;
        const long used = RtspResponse::Parse(buffer.data(), buffer.size(), response);
        if (used < 0) return false;
        if (used > 0) {
          buffer.erase(0, static_cast<size_t>(used));
          const std::string cseq = response.Header("CSeq");
          if (!cseq.empty() && cseq.size() < 10 && std::all_of(cseq.begin(), cseq.end(), ::isdigit) &&
              std::stoul(cseq) != expectedCseq) {
            ++skipped;
            continue;
          }
          out = std::move(response);
          return true;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
      char chunk[4096];
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
      if (buffer.size() > kMaxRtspHeaderBytes + kMaxRtspBody + 4 + 65540) return false;
    }
    return false;
  }

  std::string Authorization(const std::string& method, const std::string& uri) {
    if (scheme == Scheme::Basic) {
      const std::string pair = user + ":" + password;
      std::vector<char> encoded(AV_BASE64_SIZE(pair.size()));
      if (av_base64_encode(encoded.data(), static_cast<int>(encoded.size()),
                           reinterpret_cast<const uint8_t*>(pair.data()),
                           static_cast<int>(pair.size())) == nullptr)
        return std::string();
      return "Basic " + std::string(encoded.data());
    }
    if (scheme == Scheme::Digest) {
      static thread_local std::minstd_rand random(std::random_device{}());
      char cnonce[17];
      std::snprintf(cnonce, sizeof cnonce, "%08x%08x", static_cast<unsigned>(random()),
                    static_cast<unsigned>(random()));
      return DigestAuthorization(challenge, user, password, method, uri, cnonce, ++nonceCount);
    }
    return std::string();
  }

  // Picks the scheme from the challenges of a 401: Digest when offered, Basic only alone.
  bool TakeChallenge(const RtspResponse& response, bool& stale) {
    stale = false;
    const std::string all = response.AllHeaders("WWW-Authenticate", "\n");
    bool basic = false;
    bool digest = false;
    std::string digestChallenge;
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string line = Trim(all.substr(start, end - start));
      const std::string lower = Lower(line);
      if (lower.compare(0, 7, "digest ") == 0 && !digest) {
        digest = true;
        digestChallenge = line.substr(7);
      } else if (lower.compare(0, 5, "basic") == 0) {
        basic = true;
      }
      start = end + 1;
    }
    if (digest) {
      stale = Lower(Param(ChallengeParams(digestChallenge), "stale")) == "true";
      scheme = Scheme::Digest;
      challenge = digestChallenge;
      nonceCount = 0;
      return true;
    }
    if (basic) {
      scheme = Scheme::Basic;
      return true;
    }
    return false;
  }

  bool SendRequest(const std::string& method, const std::string& uri, const std::string& extra,
                   unsigned& cseqOut) {
    cseqOut = ++cseq;
    std::string request = method + " " + uri + " RTSP/1.0\r\nCSeq: " + std::to_string(cseqOut) +
                          "\r\nUser-Agent: VarnoReceiver\r\n";
    if (!session.empty() && method != "OPTIONS") request += "Session: " + session + "\r\n";
    if (scheme != Scheme::None && !user.empty()) {
      const std::string value = Authorization(method, uri);
      if (!value.empty()) request += "Authorization: " + value + "\r\n";
    }
    request += extra + "\r\n";
    return SendAll(request);
  }

  // One request with its authentication round: a 401 is answered once with credentials,
  // and once more only when the server says the nonce went stale.
  bool Exchange(const std::string& method, const std::string& uri, const std::string& extra,
                RtspResponse& out) {
    if (!Connect()) return false;
    bool answered = false;
    bool staleRetried = false;
    for (int round = 0; round < 3; ++round) {
      unsigned sent = 0;
      if (!SendRequest(method, uri, extra, sent) || !ReadResponse(sent, out)) {
        CloseSocket();
        return false;
      }
      if (out.status != 401) return out.status >= 200 && out.status < 300;
      if (user.empty()) return false;
      bool stale = false;
      const bool hadCredentials = answered;
      if (!TakeChallenge(out, stale)) return false;
      if (hadCredentials) {
        if (!stale || staleRetried) return false;
        staleRetried = true;
      }
      answered = true;
      // The connection may have been closed by the server with its 401.
      if (Lower(out.Header("Connection")) == "close") {
        CloseSocket();
        if (!Connect()) return false;
      }
    }
    return false;
  }
};

RtspClient::RtspClient(Wrapper* /*wrapper*/) : m_impl(new Impl) {}

RtspClient::~RtspClient() = default;

void RtspClient::Init(std::string url, MEDIA_PARSER::_MEDIA_CLASS /*mediaClass*/, std::string user,
                      std::string password) {
  m_impl->Close();
  std::lock_guard<std::mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  s.url = std::move(url);
  s.parsed = ParseUrl(s.url);
  const bool fromUrl = user.empty();
  s.user = fromUrl ? s.parsed.user : std::move(user);
  s.password = fromUrl ? s.parsed.password : std::move(password);
  s.scheme = Impl::Scheme::None;
  s.challenge.clear();
  s.cseq = 0;
  s.baseUrl.clear();
  s.controlUrl.clear();
  s.sdp = SdpVideo();
  s.customHeader.clear();
  s.timeout = 60;
  s.publicMethods.clear();
  s.serverSsrc = 0;
}

bool RtspClient::Describe(MEDIA_PARSER::_MEDIA_TYPE& type) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  s.customHeader.clear();
  if (!s.parsed.valid || HasControlCharacters(s.user)) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP URL is not usable: %s\n",
                        Printable(s.url).c_str());
    return false;
  }
  RtspResponse response;
  if (s.Exchange("OPTIONS", s.parsed.clean, "", response)) s.publicMethods = response.Header("Public");
  if (!s.Exchange("DESCRIBE", s.parsed.clean, "Accept: application/sdp\r\n", response)) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP DESCRIBE of %s failed (status %d)\n",
                        s.parsed.clean.c_str(), response.status);
    return false;
  }
  std::string base = response.Header("Content-Base");
  if (base.empty() || !ParseUrl(base).valid) base = s.parsed.clean;
  s.baseUrl = ParseUrl(base).clean;
  s.sdp = SdpVideo::Parse(response.body);
  if (!s.sdp.found) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP session %s has no video\n",
                        s.parsed.clean.c_str());
    return false;
  }
  const std::string sessionBase = ResolveControl(s.baseUrl, s.sdp.sessionControl);
  // A control URL the server wrote may carry user information too: it never goes into
  // a request line.
  const Url control =
      ParseUrl(ResolveControl(s.sdp.sessionControl.empty() ? s.baseUrl : sessionBase, s.sdp.control));
  s.controlUrl = control.valid ? control.clean : s.baseUrl;
  std::string name = s.sdp.encoding;
  const std::string upper = [&] {
    std::string u = name;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    return u;
  }();
  if (upper == "H264")
    name = "H264";
  else if (upper == "MP4V-ES")
    name = "video/MP4V-ES";
  else if (upper == "JPEG" || (name.empty() && s.sdp.payloadType == 26))
    name = "JPEG";
  type = MEDIA_PARSER::MediaParser::GetMediaType(name);
  if (!s.sdp.spropParameterSets.empty()) {
    unsigned count = 0;
    SPropRecord* records = parseSPropParameterSets(s.sdp.spropParameterSets.c_str(), count);
    for (unsigned i = 0; i < count; ++i) {
      static const unsigned char kStart[4] = {0, 0, 0, 1};
      s.customHeader.insert(s.customHeader.end(), kStart, kStart + 4);
      s.customHeader.insert(s.customHeader.end(), records[i].sPropBytes,
                            records[i].sPropBytes + records[i].sPropLength);
    }
    delete[] records;
  }
  return true;
}

bool RtspClient::Setup(std::string& destAddress, unsigned short& port, std::string& sourceAddress,
                       unsigned short& sourcePort, unsigned char& payloadType, int multicast) {
  Impl& s = *m_impl;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.controlUrl.empty() || s.fd < 0) return false;
    std::string transport = "RTP/AVP;multicast";
    uint16_t local = port;
    // A pair picked for an earlier SETUP that no receiver took is of no use now.
    ReleasePorts(s.portOwner);
    if (multicast == 0) {
      // The pair stays bound through the exchange and until the receiver binds it: a server on
      // this host would otherwise be free to take it for its own side of the session.
      if (local == 0 && !ReservePortPair(s.portOwner, local)) return false;
      transport = "RTP/AVP;unicast;client_port=" + std::to_string(local) + "-" + std::to_string(local + 1);
    }
    RtspResponse response;
    if (!s.Exchange("SETUP", s.controlUrl, "Transport: " + transport + "\r\n", response)) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP SETUP of %s failed (status %d)\n",
                          s.controlUrl.c_str(), response.status);
      ReleasePorts(s.portOwner);
      return false;
    }
    const std::string sessionHeader = response.Header("Session");
    s.session = Trim(sessionHeader.substr(0, sessionHeader.find(';')));
    if (s.session.empty() || HasControlCharacters(s.session) || s.session.size() > 256) {
      s.session.clear();
      ReleasePorts(s.portOwner);
      return false;
    }
    const size_t timeoutAt = Lower(sessionHeader).find("timeout=");
    if (timeoutAt != std::string::npos) {
      const unsigned long value = std::strtoul(sessionHeader.c_str() + timeoutAt + 8, nullptr, 10);
      if (value > 0 && value < 86400) s.timeout = static_cast<unsigned>(value);
    }
    std::string source = s.serverAddress;
    uint16_t serverPort = 0;
    std::string destination = multicast != 0 ? std::string() : s.localAddress;
    uint16_t receivePort = local;
    const std::string reply = response.Header("Transport");
    size_t start = 0;
    while (start <= reply.size()) {
      size_t end = reply.find(';', start);
      if (end == std::string::npos) end = reply.size();
      const std::string item = Trim(reply.substr(start, end - start));
      start = end + 1;
      const size_t eq = item.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = Lower(item.substr(0, eq));
      const std::string value = item.substr(eq + 1);
      const auto firstPort = [&](uint16_t& out) {
        const unsigned long v = std::strtoul(value.c_str(), nullptr, 10);
        if (v > 0 && v < 65536) out = static_cast<uint16_t>(v);
      };
      if (key == "server_port") {
        firstPort(serverPort);
      } else if (key == "source" && our_inet_addr(value.c_str()) != INADDR_NONE) {
        source = value;
      } else if (key == "ssrc" && value.size() <= 8) {
        s.serverSsrc = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
      } else if (key == "destination" && multicast != 0 && our_inet_addr(value.c_str()) != INADDR_NONE) {
        destination = value;
      } else if ((key == "client_port" && multicast == 0) || (key == "port" && multicast != 0)) {
        // Where RTP arrives: this host's ports, or the group's.
        firstPort(receivePort);
      }
    }
    if (multicast != 0 && destination.empty()) destination = s.sdp.connection;
    destAddress = destination;
    port = receivePort;
    sourceAddress = source;
    sourcePort = multicast != 0 ? receivePort : serverPort;
    payloadType = static_cast<unsigned char>(s.sdp.payloadType < 0 ? 0 : s.sdp.payloadType);
  }
  s.StartKeepAlive();
  return true;
}

unsigned char* RtspClient::GetCustomHeader(unsigned int& length) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  length = static_cast<unsigned>(m_impl->customHeader.size());
  return m_impl->customHeader.empty() ? nullptr : m_impl->customHeader.data();
}

bool RtspClient::Play(double scale, double start, double end) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  Impl& s = *m_impl;
  if (s.session.empty()) return false;
  char range[96];
  if (end < 0)
    std::snprintf(range, sizeof range, "Range: npt=%.3f-\r\n", start);
  else
    std::snprintf(range, sizeof range, "Range: npt=%.3f-%.3f\r\n", start, end);
  std::string extra = range;
  if (scale != 1.0) {
    char text[48];
    std::snprintf(text, sizeof text, "Scale: %.3f\r\n", scale);
    extra += text;
  }
  const std::string target = s.SessionUrl();
  RtspResponse response;
  if (!s.Exchange("PLAY", target, extra, response)) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] RTSP PLAY of %s failed (status %d)\n",
                        target.c_str(), response.status);
    return false;
  }
  return true;
}

bool RtspClient::Teardown() {
  Impl& s = *m_impl;
  s.StopKeepAlive();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.session.empty()) {
    s.CloseSocket();
    ReleasePorts(s.portOwner);
    return false;
  }
  const std::string target = s.SessionUrl();
  RtspResponse response;
  const bool ok = s.fd >= 0 && s.Exchange("TEARDOWN", target, "", response);
  s.session.clear();
  s.CloseSocket();
  ReleasePorts(s.portOwner);
  return ok;
}

uint32_t RtspClient::GetServerSsrc() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->serverSsrc;
}

std::string RtspClient::GetControlUrl() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->controlUrl;
}

unsigned RtspClient::GetSessionTimeout() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->timeout;
}

unsigned RtspClient::GetKeepAliveCount() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->keepAliveCount;
}

}  // namespace RTSPAUX
