// Sdk.cpp: start and stop of the SDK layer, handles, the HTTP server and the security hook.
#include "SdkInternal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace upnpsdk {

// The one object that the server, SSDP, timers and the C interface all share. Its recursive `lock`
// guards the handle map, the sockets and the run state, and a thread that holds it may call other
// functions here that take it again. The security hook is the exception: it has a mutex of its
// own.
Sdk& State() {
  static Sdk* sdk = new Sdk();  // never destroyed: threads may outlive static teardown
  return *sdk;
}

// Settings live outside Sdk so that they can be changed before UpnpInit and outlast UpnpFinish:
// Shutdown resets fields of Sdk but leaves these alone.
Settings& Config() {
  static Settings settings;
  return settings;
}

std::mutex& HookLock() {
  static std::mutex m;
  return m;
}

// Passes a whole HTTP message through the application's hook, which may rewrite it. A result of 0
// accepts it and the buffer's content replaces `message`; any other result refuses it. Without a
// hook everything passes unchanged. Callers that have already parsed the message compare it with
// their own copy afterwards to see whether it must be parsed again.
bool RunSecurityHook(Upnp_EventType type, std::string& message) {
  Upnp_FunPtr hook;
  void* cookie;
  {
    // Callback and cookie are copied together so that they belong to the same registration. The
    // hook runs after the mutex is released, because this mutex is not recursive and a hook that
    // calls UpnpSetSecurityCallback would otherwise lock itself out. A hook replaced at this
    // moment may therefore still get one last call.
    std::lock_guard<std::mutex> g(HookLock());
    hook = State().securityHook;
    cookie = State().securityCookie;
  }
  if (!hook) return true;
  membuffer buf;
  membuffer_init(&buf);
  if (membuffer_assign(&buf, message.data(), message.size()) != 0) return false;
  int r = hook(type, &buf, cookie);
  if (r == 0) message.assign(buf.buf ? buf.buf : "", buf.length);
  membuffer_destroy(&buf);
  if (r != 0)
    Log(LOG_WARNING, "UPnP SDK: security check refused a%s message (%d)",
        type == UPNP_SECURITY_OUTGOING_MESSAGE ? "n outgoing" : "n incoming", r);
  return r == 0;
}

// Tells client handles, but not devices, about an error of the server. The callbacks are copied
// first and called without this function's hold on the lock, so a client may unregister from
// inside its callback without disturbing the loop over the map.
void ReportError(int code, int line, const char* file) {
  std::vector<std::pair<Upnp_FunPtr, void*>> clients;
  {
    Sdk& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) {
      if (!h.second->isDevice) clients.emplace_back(h.second->callback, h.second->cookie);
    }
  }
  Upnp_Error_Report rep{code, line, file};
  for (auto& c : clients) c.first(UPNP_ERROR_REPORT, &rep, c.second);
}

// An id of the wrong kind is treated like an unknown one, so a client handle passed to a device
// function gives null. The returned pointer keeps the Handle itself alive after it is erased from
// the map, but not its description document, which unregistering frees.
std::shared_ptr<Handle> FindHandle(int id, bool device) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = s.handles.find(id);
  if (it == s.handles.end() || it->second->isDevice != device) return nullptr;
  return it->second;
}

// Cuts the text to fit and always terminates it: "hello" into 4 bytes becomes "hel". `size` must
// be at least 1, since 0 would wrap around in `size - 1`.
void CopyText(char* dst, size_t size, const std::string& text) {
  size_t n = std::min(size - 1, text.size());
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

// ------------------------------------------------------------- ixml helpers

const char* LocalName(IXML_Node* node) {
  if (!node) return "";
  // A node built without namespace handling has no local name. Its full name is then cut after the
  // first colon, so "s:Body" gives "Body" and "Body" stays as it is. No copy is made, so the
  // result must not outlive the node.
  const char* local = ixmlNode_getLocalName(node);
  if (local) return local;
  const char* name = ixmlNode_getNodeName(node);
  if (!name) return "";
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// Joins only the direct text and CDATA children, so for `<a>x<b>y</b>z</a>` the result is "xz". A
// text that the parser split into several nodes comes back whole.
std::string NodeText(IXML_Node* node) {
  std::string text;
  for (IXML_Node* c = node ? ixmlNode_getFirstChild(node) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eTEXT_NODE || ixmlNode_getNodeType(c) == eCDATA_SECTION_NODE) {
      const char* v = ixmlNode_getNodeValue(c);
      if (v) text += v;
    }
  }
  return text;
}

// Takes the first matching direct child, whatever its prefix. A missing child and an empty one
// both give an empty string, so callers cannot tell them apart.
std::string ChildText(IXML_Node* parent, const char* localName) {
  for (IXML_Node* c = parent ? ixmlNode_getFirstChild(parent) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE && std::strcmp(LocalName(c), localName) == 0) {
      return NodeText(c);
    }
  }
  return std::string();
}

std::string PrintNode(IXML_Node* node) {
  if (!node) return std::string();
  DOMString s = ixmlNodetoString(node);
  std::string out = s ? s : "";
  ixmlFreeDOMString(s);
  return out;
}

// Builds a separate document whose root is a deep copy of `node`; the source tree is not changed.
// The caller owns the result and frees it with ixmlDocument_free. Null means that a step failed
// and nothing is left to free.
IXML_Document* DocumentFromNode(IXML_Node* node) {
  IXML_Document* doc = nullptr;
  if (ixmlDocument_createDocumentEx(&doc) != IXML_SUCCESS) return nullptr;
  IXML_Node* copy = nullptr;
  // A DOM node belongs to the document that made it, so the copy has to be imported before it can
  // be appended. If appending fails, the copy is not yet part of the tree and freeing the document
  // would not free it, hence the separate ixmlNode_free.
  if (ixmlDocument_importNode(doc, node, 1, &copy) != IXML_SUCCESS ||
      ixmlNode_appendChild(reinterpret_cast<IXML_Node*>(doc), copy) != IXML_SUCCESS) {
    if (copy) ixmlNode_free(copy);
    ixmlDocument_free(doc);
    return nullptr;
  }
  // A prefix declared on an ancestor must travel with the copy.
  const char* prefix = ixmlNode_getPrefix(node);
  const char* ns = ixmlNode_getNamespaceURI(node);
  if (ixmlNode_getNodeType(copy) == eELEMENT_NODE && ns && *ns) {
    // Prefix "u" gives the attribute "xmlns:u", no prefix gives plain "xmlns". A declaration that
    // the element already carries is kept.
    std::string attr = prefix && *prefix ? std::string("xmlns:") + prefix : "xmlns";
    IXML_Element* el = reinterpret_cast<IXML_Element*>(copy);
    if (!ixmlElement_getAttribute(el, attr.c_str())) ixmlElement_setAttribute(el, attr.c_str(), ns);
  }
  return doc;
}

namespace {

// Skips a construct that opens with `open` at `i` up to its `close`; false
// when it is not closed.
bool SkipPast(const std::string& t, size_t& i, const char* open, const char* close) {
  if (t.compare(i, std::strlen(open), open) != 0) return false;
  // The search starts behind the opening marker so that its characters cannot count as the end. In
  // "<!-->" the "-->" overlaps the opening "<!--", and the comment is rightly seen as still open.
  size_t end = t.find(close, i + std::strlen(open));
  if (end == std::string::npos) return false;
  i = end + std::strlen(close);
  return true;
}

}  // namespace

// Walks the text once without building a tree and keeps only the nesting depth: `<a><b/></a>` goes
// 0, 1, 1, 0 and passes. Tag names are not compared, so `<a></b>` passes too and is left for ixml
// to judge.
bool XmlEndsAtRoot(const std::string& t) {
  constexpr int kMaxXmlDepth = 1024;
  int depth = 0;
  bool rootSeen = false;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c != '<') {
      // Text outside the root element: ixml leaks the node it made for it.
      if (depth == 0 && !std::isspace(static_cast<unsigned char>(c))) return false;
      ++i;
      continue;
    }
    size_t before = i;
    // Comments, CDATA sections and processing instructions are skipped whole because they may
    // contain '<' and '>' that are not tags. They must be tried before the general "<!" case
    // below, which would end them at their first '>'.
    if (SkipPast(t, i, "<!--", "-->") || SkipPast(t, i, "<![CDATA[", "]]>") || SkipPast(t, i, "<?", "?>")) {
      continue;
    }
    if (i != before) return false;
    if (t.compare(i, 2, "<!") == 0) {
      // A declaration ends at its first '>'. A DOCTYPE with declarations inside brackets is
      // therefore refused: the scan resumes at the remaining "]>", which is text outside the root.
      if (!SkipPast(t, i, "<!", ">")) return false;
      continue;
    }
    bool closing = t.compare(i, 2, "</") == 0;
    if (!closing && depth == 0 && rootSeen) return false;  // a second root
    // Finds the end of the tag, quotes respected.
    char quote = 0;
    size_t j = i + 1;
    // A '>' inside a quoted attribute value does not end the tag: in `<a t="x>y">` the scan stops
    // at the last character. Only the quote that opened the value closes it, so an apostrophe
    // within double quotes is harmless.
    for (; j < t.size(); ++j) {
      if (quote) {
        if (t[j] == quote) quote = 0;
      } else if (t[j] == '"' || t[j] == '\'') {
        quote = t[j];
      } else if (t[j] == '>') {
        break;
      }
    }
    if (j >= t.size()) return false;
    if (closing) {
      // A closing tag with nothing open would take the depth to -1, as in `</a>` at the start.
      if (--depth < 0) return false;
    } else if (t[j - 1] != '/') {
      // Deep nesting from a peer would only exhaust the stack of whoever
      // walks the tree recursively.
      if (++depth > kMaxXmlDepth) return false;
    }
    // Set for every tag, because a root such as `<a/>` never raises the depth. It is what lets
    // that document pass the final test while an empty or blank text fails.
    rootSeen = true;
    i = j + 1;
  }
  return rootSeen && depth == 0;
}

// The gate for XML that came from a peer: ixml sees the text only after the scan has accepted it.
// `*doc` is null on every failure. On success the caller owns the document.
int ParsePeerXml(const std::string& text, IXML_Document** doc) {
  *doc = nullptr;
  // ixml gets a C string and would stop at a zero byte, while the scan runs to the full size.
  // Refusing such bytes first ensures that both look at the same text.
  if (text.empty() || std::memchr(text.data(), 0, text.size()) || !XmlEndsAtRoot(text)) {
    return IXML_SYNTAX_ERR;
  }
  int r = ixmlParseBufferEx(text.c_str(), doc);
  if (r != IXML_SUCCESS) *doc = nullptr;
  return r;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Bytes from 0x80 up, such as the parts of a UTF-8 sequence, are copied as they are. The cast to
  // unsigned char below matters for them: as a signed char they would be negative, fall under 0x20
  // and turn into '?'.
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters are not allowed in XML 1.0 at all.
        out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
    }
  }
  return out;
}

std::string ServerHeader() {
  static const std::string text = [] {
    utsname u;
    std::string os = "Linux/1.0";
    if (uname(&u) == 0) os = std::string(u.sysname) + "/" + u.release;
    return os + " UPnP/1.0 Zentorr/1.0";
  }();
  return text;
}

// `extraHeaders` is inserted as it stands right before the next header, so it must be empty or
// consist of complete lines that each end in CRLF.
std::string SimpleResponse(int status, const std::string& extraHeaders) {
  std::ostringstream os;
  os << "HTTP/1.1 " << status << ' ' << StatusReason(status) << "\r\n"
     << "SERVER: " << ServerHeader() << "\r\n"
     << "DATE: " << HttpDate() << "\r\n"
     << extraHeaders << "CONTENT-LENGTH: 0\r\nCONNECTION: close\r\n\r\n";
  return os.str();
}

// ---------------------------------------------------------------- HTTP client

int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response, bool headOnly,
                 size_t maxBody) {
  // The hook comes before the address lookup, so a refused request opens no connection. It may
  // change the request text, but the destination still comes from `url`.
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, request)) return UPNP_E_BAD_HTTPMSG;
  sockaddr_in to;
  if (!ResolveIpv4(url.host, url.port, to)) return UPNP_E_INVALID_URL;
  int fd = ConnectTcp(to, deadline);
  if (fd < 0) return fd;
  // One deadline covers connecting, sending and reading together, so a slow connect leaves less
  // time for the reply.
  int r = SendAll(fd, request.data(), request.size(), deadline);
  if (r != 0) {
    CloseFd(fd);
    return r;
  }
  HttpLimits limits;
  limits.maxBody = maxBody ? maxBody : Config().maxContentLength;
  std::string raw;
  ReadStatus st = ReadHttp(fd, deadline, limits, true, headOnly, raw, response);
  CloseFd(fd);
  switch (st) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kTimeout:
      return UPNP_E_TIMEDOUT;
    case ReadStatus::kTooLarge:
      return UPNP_E_OUTOF_BOUNDS;
    case ReadStatus::kBadMessage:
      Log(LOG_WARNING, "UPnP SDK: malformed reply from %s", url.hostPort.c_str());
      return UPNP_E_BAD_RESPONSE;
    default:
      return UPNP_E_SOCKET_READ;
  }
  // The hook works on the raw bytes, but `response` was parsed before it ran. If the hook changed
  // something, the text is parsed again, or the caller would get the content from before the
  // change. The new text must still be a response and not a request.
  std::string checked = raw;
  if (!RunSecurityHook(UPNP_SECURITY_INCOMING_MESSAGE, checked)) return UPNP_E_BAD_HTTPMSG;
  if (checked != raw) {
    HttpMessage reparsed;
    if (ParseHttp(checked.data(), checked.size(), limits, reparsed) != ReadStatus::kOk ||
        reparsed.isRequest) {
      return UPNP_E_BAD_RESPONSE;
    }
    response = std::move(reparsed);
  }
  return 0;
}

// --------------------------------------------------------------- HTTP server

std::string UrlPath(const std::string& uri) {
  // An absolute URI in the request line still names a path of ours.
  std::string path = uri;
  size_t scheme = path.find("://");
  if (scheme != std::string::npos) {
    size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  size_t q = path.find_first_of("?#");
  if (q != std::string::npos) path.resize(q);
  return path;
}

namespace {

constexpr int kServerReadSeconds = 10;

std::string ContentTypeOf(const std::string& path) {
  auto ends = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0;
  };
  if (ends(".xml")) return "text/xml; charset=\"utf-8\"";
  if (ends(".html") || ends(".htm")) return "text/html";
  if (ends(".txt")) return "text/plain";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  return "application/octet-stream";
}

// For HEAD the body is left out but CONTENT-LENGTH still gives its size, as HTTP expects the
// headers that a GET would get.
std::string BodyResponse(int status, const std::string& type, const std::string& body, bool head) {
  std::ostringstream os;
  os << "HTTP/1.1 " << status << ' ' << StatusReason(status) << "\r\n"
     << "CONTENT-TYPE: " << type << "\r\n"
     << "CONTENT-LENGTH: " << body.size() << "\r\n"
     << "SERVER: " << ServerHeader() << "\r\n"
     << "DATE: " << HttpDate() << "\r\nCONNECTION: close\r\n\r\n";
  if (!head) os << body;
  return os.str();
}

// Serves a description document or a file of the web-server root.
std::string HandleGet(const HttpMessage& req) {
  bool head = req.method == "HEAD";
  std::string path = UrlPath(req.uri);
  Sdk& s = State();
  std::string webRoot;
  {
    // The lock is held while the document is printed, because UpnpUnRegisterRootDevice frees it
    // under the same lock. Descriptions are looked up first and so win over a file of the same
    // path. The web root is copied so that the file work below runs without the lock.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) {
      if (h.second->isDevice && h.second->description && h.second->descPath == path) {
        DOMString text = ixmlPrintDocument(h.second->description);
        std::string body = text ? text : "";
        ixmlFreeDOMString(text);
        return BodyResponse(200, "text/xml; charset=\"utf-8\"", body, head);
      }
    }
    webRoot = s.webRoot;
  }
  if (webRoot.empty()) return SimpleResponse(404);
  // Only plain paths below the root: no parent steps, no escapes by link.
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos ||
      path.find('\\') != std::string::npos || path.find('%') != std::string::npos) {
    return SimpleResponse(404);
  }
  char resolvedRoot[PATH_MAX];
  char resolved[PATH_MAX];
  std::string full = webRoot + path;
  // Both paths are resolved, since the root itself may be reached through a link and the prefix
  // comparison would then fail for every file. realpath also fails for a file that does not exist,
  // which gives the 404.
  if (!realpath(webRoot.c_str(), resolvedRoot) || !realpath(full.c_str(), resolved)) {
    return SimpleResponse(404);
  }
  size_t rootLen = std::strlen(resolvedRoot);
  // The character after the prefix must be checked too. With the root "/srv/web", the path
  // "/srv/web2/x" matches all 8 characters, but the next one is '2' and not '/', so it is refused.
  if (std::strncmp(resolved, resolvedRoot, rootLen) != 0 ||
      (resolved[rootLen] != '/' && resolved[rootLen] != 0)) {
    return SimpleResponse(404);
  }
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return SimpleResponse(404);
  // The file is read into memory as a whole, so anything above 64 MiB is turned down before it is
  // opened.
  if (static_cast<unsigned long long>(st.st_size) > 64ull * 1024 * 1024) return SimpleResponse(500);
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return SimpleResponse(404);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return BodyResponse(200, ContentTypeOf(path), body, head);
}

}  // namespace

// Handles one request on a pool worker and owns `fd`, which it closes on every path. An empty
// `response` means that nothing has been decided yet: read errors and the hook fill it early, and
// the dispatch by method runs only while it is still empty.
void ServeConnection(int fd, sockaddr_in peer) {
  HttpLimits limits;
  limits.maxBody = Config().maxContentLength;
  std::string raw;
  HttpMessage req;
  Deadline deadline = DeadlineIn(kServerReadSeconds);
  ReadStatus st = ReadHttp(fd, deadline, limits, false, false, raw, req);
  std::string response;
  std::function<void()> after;
  char peerText[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
  switch (st) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kTooLarge:
      Log(LOG_WARNING, "UPnP SDK: request from %s too large", peerText);
      response = SimpleResponse(413);
      break;
    case ReadStatus::kBadMessage:
      Log(LOG_WARNING, "UPnP SDK: malformed request from %s", peerText);
      response = SimpleResponse(400);
      break;
    default:
      // A peer that went silent or away gets no answer.
      CloseFd(fd);
      return;
  }
  if (response.empty()) {
    std::string checked = raw;
    if (!RunSecurityHook(UPNP_SECURITY_INCOMING_MESSAGE, checked)) {
      response = SimpleResponse(403);
    } else if (checked != raw && (ParseHttp(checked.data(), checked.size(), limits, req) != ReadStatus::kOk ||
                                  !req.isRequest)) {
      response = SimpleResponse(400);
    }
  }
  if (response.empty()) {
    if (req.method == "GET" || req.method == "HEAD") {
      response = HandleGet(req);
    } else if (req.method == "POST") {
      HandleSoapRequest(fd, req, peer, response);
    } else if (req.method == "SUBSCRIBE") {
      HandleSubscribe(req, response, after);
    } else if (req.method == "UNSUBSCRIBE") {
      HandleUnsubscribe(req, response);
    } else if (req.method == "NOTIFY") {
      HandleNotify(req, response, after);
    } else {
      response = SimpleResponse(501);
    }
  }
  // If the hook refuses the reply, the peer sees the connection close without an answer. Sending
  // gets a fresh time limit, so time spent reading and handling the request does not count against
  // it.
  if (RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, response)) {
    SendAll(fd, response.data(), response.size(), DeadlineIn(kServerReadSeconds));
  }
  shutdown(fd, SHUT_WR);
  CloseFd(fd);
  // Work left by the SUBSCRIBE and NOTIFY handlers starts only after the reply was sent and the
  // socket closed. It also runs when the hook held the reply back.
  if (after) after();
}

namespace {

// Body of the listener thread. The descriptor set is rebuilt each round because RestartSsdpSockets
// can replace the SSDP sockets. Position 0 is the wake pipe, 1 the TCP listener, and everything
// from 2 on is SSDP. The lock is released before poll, so the wait blocks nobody.
void ListenerLoop() {
  Sdk& s = State();
  for (;;) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      fds.push_back({s.wakePipe[0], POLLIN, 0});
      fds.push_back({s.listenFd, POLLIN, 0});
      if (s.ssdpSendFd >= 0) fds.push_back({s.ssdpSendFd, POLLIN, 0});
      for (auto& p : s.ssdpPorts) {
        if (p.fd >= 0) fds.push_back({p.fd, POLLIN, 0});
      }
    }
    int pr = poll(fds.data(), fds.size(), 1000);
    if (pr < 0 && errno != EINTR) {
      // Nothing is served from here on; the clients must hear of it.
      // poll's errors are known codes, whose texts glibc returns from a constant table.
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      Log(LOG_ERR, "UPnP SDK: the server stopped: %s", std::strerror(errno));
      ReportError(UPNP_E_SOCKET_ERROR, __LINE__, __FILE__);
      break;
    }
    if (pr <= 0) continue;
    // The wake pipe is looked at before the other sockets, because a wake means that the
    // descriptors in `fds` may already be closed. Wake bytes beyond the 16 read here just cause
    // another round.
    if (fds[0].revents) {
      char c[16];
      ssize_t n = read(s.wakePipe[0], c, sizeof c);
      (void)n;
      std::lock_guard<std::recursive_mutex> g(s.lock);
      if (!s.running) break;
      continue;  // the socket set changed
    }
    if (fds[1].revents & POLLIN) {
      sockaddr_in peer;
      socklen_t len = sizeof peer;
      // The listening socket is non-blocking, so a connection that vanished after poll gives an
      // error here instead of stalling the loop. The flags are passed again because on Linux an
      // accepted socket does not inherit them.
      int cfd = accept4(s.listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (cfd >= 0) {
        if (!s.pool.Submit([cfd, peer] { ServeConnection(cfd, peer); })) {
          // Every worker busy and the queue full: shed the connection.
          CloseFd(cfd);
        }
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) SsdpReceive(fds[i].fd);
    }
  }
}

// Returns the listening socket, or a negative UPNP_E code; `bound` is set only on success. With
// `wanted` 0 it tries the ports from 49152 upwards until one is free. A given port is tried once
// and any failure is final.
int OpenListener(const std::string& ip, uint16_t wanted, uint16_t& bound) {
  // The counter is wider than a port on purpose: a 16-bit one would go from 65535 back to 0 and
  // the loop would never end.
  for (uint32_t port = wanted ? wanted : 49152; port <= 65535; ++port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return UPNP_E_OUTOF_SOCKET;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      if (listen(fd, 128) == 0) {
        bound = static_cast<uint16_t>(port);
        return fd;
      }
      // Another process bound the same port at the same moment and listened
      // first (both sockets reuse addresses): take the next port.
      int err = errno;
      close(fd);
      if (wanted || err != EADDRINUSE) return UPNP_E_LISTEN;
      continue;
    }
    int err = errno;
    close(fd);
    if (wanted || err != EADDRINUSE) return UPNP_E_SOCKET_BIND;
  }
  return UPNP_E_SOCKET_BIND;
}

// Interrupts the listener's poll. The pipe is non-blocking, and a full pipe means that a wake is
// already pending, so the result of the write does not matter.
void Wake() {
  Sdk& s = State();
  if (s.wakePipe[1] >= 0) {
    char c = 1;
    ssize_t n = write(s.wakePipe[1], &c, 1);
    (void)n;
  }
}

// The timer fires once and is set again after each sweep, so the next 30 seconds count from the
// end of the last one. Testing `running` under the lock stops the chain at shutdown.
void ScheduleSweep() {
  Sdk& s = State();
  s.sweepTimer = s.timers.Schedule(30000, [] {
    SweepSubscriptions();
    Sdk& st = State();
    std::lock_guard<std::recursive_mutex> g(st.lock);
    if (st.running) ScheduleSweep();
  });
}

// The order matters. Handles are unregistered while sockets, timers and workers still run, then
// the threads are stopped, and only then are the sockets closed that those threads use.
void Shutdown() {
  Sdk& s = State();
  std::vector<std::shared_ptr<Handle>> handles;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Unregistering erases entries from the map, so the loop below works on a copy.
    for (auto& h : s.handles) handles.push_back(h.second);
  }
  for (auto& h : handles) {
    if (h->isDevice) {
      UpnpUnRegisterRootDevice(h->id);
    } else {
      UpnpUnRegisterClient(h->id);
    }
  }
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Must be set before the wake, because the listener tests it when woken and would otherwise go
    // on polling. The lock is released before the join and the two Stop calls, since the listener
    // and queued jobs take it themselves.
    s.running = false;
  }
  Wake();
  if (s.listener.joinable()) s.listener.join();
  s.timers.Stop();
  s.pool.Stop();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  SsdpClose();
  CloseFd(s.listenFd);
  s.listenFd = -1;
  CloseFd(s.wakePipe[0]);
  CloseFd(s.wakePipe[1]);
  s.wakePipe[0] = s.wakePipe[1] = -1;
  s.handles.clear();
  s.searches.clear();
  s.clientSubs.clear();
  s.ip.clear();
  s.port = 0;
  s.webRoot.clear();
}

}  // namespace

void WakeListener() { Wake(); }

}  // namespace upnpsdk

using namespace upnpsdk;

// --------------------------------------------------------------- C interface

extern "C" int UpnpInit(const char* HostIP, unsigned short DestPort) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // A repeated call returns UPNP_E_INIT but is still counted, so it needs its own UpnpFinish. Its
  // address and port are ignored.
  if (s.initCount > 0) {
    ++s.initCount;
    return UPNP_E_INIT;
  }
  std::string ip;
  if (HostIP && *HostIP) {
    in_addr probe;
    if (inet_pton(AF_INET, HostIP, &probe) != 1) return UPNP_E_INVALID_PARAM;
    ip = HostIP;
  } else {
    char text[INET_ADDRSTRLEN + 1] = {0};
    if (getlocalhostname(nullptr, text, sizeof text) != 0) return UPNP_E_INIT_FAILED;
    ip = text;
    // The configured address may carry a port after a colon.
    size_t colon = ip.find(':');
    if (colon != std::string::npos) ip.resize(colon);
  }
  if (pipe2(s.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return UPNP_E_INIT_FAILED;
  uint16_t port = 0;
  int fd = OpenListener(ip, DestPort, port);
  if (fd < 0) {
    CloseFd(s.wakePipe[0]);
    CloseFd(s.wakePipe[1]);
    s.wakePipe[0] = s.wakePipe[1] = -1;
    return fd;
  }
  s.listenFd = fd;
  s.ip = ip;
  s.port = port;
  // From here on a failure has to undo everything opened so far, so that a later UpnpInit starts
  // from a clean state. `initCount` is still 0 then, and no UpnpFinish is due.
  int r = SsdpOpen();
  if (r != 0) {
    SsdpClose();
    CloseFd(s.listenFd);
    s.listenFd = -1;
    CloseFd(s.wakePipe[0]);
    CloseFd(s.wakePipe[1]);
    s.wakePipe[0] = s.wakePipe[1] = -1;
    return r;
  }
  Settings& c = Config();
  s.pool.Start(c.minThreads, c.maxThreads, c.jobsPerThread, c.idleMs);
  s.timers.Start(&s.pool);
  s.running = true;
  s.initCount = 1;
  // The lock is still held, so the new thread waits at its first round until the setup is
  // complete.
  s.listener = std::thread(ListenerLoop);
  ScheduleSweep();
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpFinish(void) {
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.initCount == 0) return UPNP_E_FINISH;
    // Only the last of the counted calls shuts down. Shutdown runs after this block has released
    // the lock, because it joins threads that need it.
    if (--s.initCount > 0) return UPNP_E_SUCCESS;
  }
  Shutdown();
  return UPNP_E_SUCCESS;
}

extern "C" unsigned short UpnpGetServerPort(void) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.running ? s.port : 0;
}

extern "C" char* UpnpGetServerIpAddress(void) {
  Sdk& s = State();
  // All callers share this buffer and the next call overwrites it. It must not be freed.
  static char text[INET_ADDRSTRLEN + 1];
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return nullptr;
  CopyText(text, sizeof text, s.ip);
  return text;
}

// A value of 0 keeps the current setting. UpnpInit hands these numbers to the pool when it starts
// it, so a change made later waits for the next start.
extern "C" int UpnpSetThreadPoolParams(int minThreads, int maxThreads, int jobsPerThread, int idleTimeMs) {
  if (minThreads < 0 || maxThreads < 0 || jobsPerThread < 0 || idleTimeMs < 0) {
    return UPNP_E_INVALID_PARAM;
  }
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Settings& c = Config();
  if (minThreads) c.minThreads = minThreads;
  if (maxThreads) c.maxThreads = maxThreads;
  if (jobsPerThread) c.jobsPerThread = jobsPerThread;
  if (idleTimeMs) c.idleMs = idleTimeMs;
  // The maximum gives way to the minimum: setting only a minimum of 20 with a stored maximum of 12
  // makes both 20.
  if (c.maxThreads < c.minThreads) c.maxThreads = c.minThreads;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetSsdpTTL(int ttl) {
  if (ttl < 1 || ttl > 255) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().ssdpTtl = ttl;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetRenewLatency(int seconds) {
  if (seconds < 0) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().renewLatency = seconds;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetMaxContentLength(size_t contentLength) {
  if (contentLength == 0) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().maxContentLength = contentLength;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpAddSsdpPort(unsigned short port, int flags) {
  if (port == 0) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // The SSDP sockets are opened during UpnpInit, so extra ports have to be named before it. Naming
  // a port again replaces its flags instead of adding a second entry, and flags of 0 mean all
  // three uses.
  if (s.running) return UPNP_E_INIT;
  if (flags == 0) flags = UPNP_SSDP_PORT_IN | UPNP_SSDP_PORT_OUT | UPNP_SSDP_PORT_SEARCH;
  for (auto& p : Config().extraPorts) {
    if (p.port == port) {
      p.flags = flags;
      return UPNP_E_SUCCESS;
    }
  }
  SsdpPort p;
  p.port = port;
  p.flags = flags;
  Config().extraPorts.push_back(p);
  return UPNP_E_SUCCESS;
}

extern "C" int RestartSsdpSockets(void) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  SsdpClose();
  int r = SsdpOpen();
  // The listener may be polling the descriptors just closed, so it is woken to build a new set,
  // even when reopening failed.
  Wake();
  if (r == 0) {
    // Peers on a new address or route have not heard of our devices yet.
    for (auto& h : s.handles) {
      if (h.second->isDevice && h.second->answersSearches) SsdpAdvertise(*h.second, true);
    }
  }
  return r;
}

extern "C" int UpnpSetWebServerRootDir(const char* rootDir) {
  if (!rootDir || !*rootDir) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  // Request paths begin with '/', so trailing slashes are dropped: "/srv/web//" becomes
  // "/srv/web". Shutdown clears the root, so it has to be set again after each restart.
  std::string dir = rootDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  s.webRoot = dir;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetSecurityCallback(Upnp_FunPtr callback, const void* cookie) {
  std::lock_guard<std::mutex> g(HookLock());
  State().securityHook = callback;
  State().securityCookie = const_cast<void*>(cookie);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetExternalSubscriptionCallback(Upnp_FunPtr callback, const void* cookie) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.externalSubCallback = callback;
  s.externalSubCookie = const_cast<void*>(cookie);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpRegisterClient(Upnp_FunPtr Callback, const void* Cookie, UpnpClient_Handle* Hnd) {
  if (!Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  auto h = std::make_shared<Handle>();
  h->id = s.nextHandle++;
  h->callback = Callback;
  h->cookie = const_cast<void*>(Cookie);
  s.handles[h->id] = h;
  *Hnd = h->id;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpUnRegisterClient(UpnpClient_Handle Hnd) {
  // The lookup also rejects a device id. Subscriptions are dropped before this function takes the
  // lock, and the client's pending searches go together with its handle so that none refers to an
  // id that is gone.
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  DropClientSubscriptions(Hnd, true);
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (auto it = s.searches.begin(); it != s.searches.end();) {
    it = it->second.handle == Hnd ? s.searches.erase(it) : std::next(it);
  }
  s.handles.erase(Hnd);
  return UPNP_E_SUCCESS;
}

namespace {

// Takes over `doc` on every path: it is freed on failure, or kept in the handle until the device
// is unregistered. Callers must not touch it after the call.
int RegisterDevice(IXML_Document* doc, const char* Location, const char* advLocation, Upnp_FunPtr Callback,
                   const void* Cookie, UpnpDevice_Handle* Hnd) {
  Url url;
  if (!ParseUrl(Location, url) || url.scheme != "http") {
    ixmlDocument_free(doc);
    return UPNP_E_INVALID_URL;
  }
  IXML_NodeList* devices = ixmlDocument_getElementsByTagName(doc, "device");
  bool hasDevice = devices && ixmlNodeList_length(devices) > 0;
  // The list is in document order, so item 0 is the outermost device. Its UDN is copied out before
  // the list is freed.
  std::string udn = hasDevice ? ChildText(ixmlNodeList_item(devices, 0), "UDN") : std::string();
  if (devices) ixmlNodeList_free(devices);
  if (udn.empty()) {
    ixmlDocument_free(doc);
    return UPNP_E_INVALID_DESC;
  }
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Checked again here because UpnpFinish may have run while the description was being loaded
  // without the lock.
  if (!s.running) {
    ixmlDocument_free(doc);
    return UPNP_E_FINISH;
  }
  auto h = std::make_shared<Handle>();
  h->id = s.nextHandle++;
  h->isDevice = true;
  h->callback = Callback;
  h->cookie = const_cast<void*>(Cookie);
  h->description = doc;
  // The path under which HandleGet serves the description comes from `Location`, even when a
  // different address is advertised. A null or empty `advLocation` falls back to `Location`.
  h->descPath = url.path;
  h->advLocation = advLocation && *advLocation ? advLocation : Location;
  s.handles[h->id] = h;
  *Hnd = h->id;
  return UPNP_E_SUCCESS;
}

}  // namespace

extern "C" int UpnpRegisterRootDevice(const char* DescPath, const char* Location, const char* RuntimeLocation,
                                      Upnp_FunPtr Callback, const void* Cookie, UpnpDevice_Handle* Hnd) {
  if (!DescPath || !Location || !Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    if (!State().running) return UPNP_E_FINISH;
  }
  IXML_Document* doc = nullptr;
  if (strncasecmp(DescPath, "http://", 7) == 0) {
    int r = UpnpDownloadXmlDoc(DescPath, &doc);
    if (r != UPNP_E_SUCCESS) return r;
    return RegisterDevice(doc, Location, RuntimeLocation, Callback, Cookie, Hnd);
  }
  int r = ixmlLoadDocumentEx(DescPath, &doc);
  if (r != IXML_SUCCESS || !doc) {
    struct stat st;
    // The loader's error does not separate the two cases, so stat tells a missing file from one
    // that is not usable XML.
    return stat(DescPath, &st) != 0 ? UPNP_E_FILE_NOT_FOUND : UPNP_E_INVALID_DESC;
  }
  return RegisterDevice(doc, Location, RuntimeLocation, Callback, Cookie, Hnd);
}

extern "C" int UpnpRegisterRootDeviceDoc(IXML_Document* Description, const char* Location,
                                         Upnp_FunPtr Callback, const void* Cookie, UpnpDevice_Handle* Hnd) {
  if (!Description || !Location || !Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  // The handle will own and free its document, so it gets a deep copy and the caller keeps the
  // original.
  IXML_Node* copy = ixmlNode_cloneNode(reinterpret_cast<IXML_Node*>(Description), 1);
  if (!copy) return UPNP_E_OUTOF_MEMORY;
  return RegisterDevice(reinterpret_cast<IXML_Document*>(copy), Location, nullptr, Callback, Cookie, Hnd);
}

extern "C" int UpnpUnRegisterRootDevice(UpnpDevice_Handle Hnd) {
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // The timers are cancelled and search answers switched off before the device is announced as
  // gone, so that it is not advertised again afterwards. The description is freed last, because
  // the two calls before it still receive the handle.
  s.timers.Cancel(h->advTimer);
  s.timers.Cancel(h->dhcpTimer);
  h->advTimer = h->dhcpTimer = 0;
  h->advInterval = 0;
  h->answersSearches = false;
  SsdpAdvertise(*h, false);
  DropDeviceSubscriptions(*h);
  ixmlDocument_free(h->description);
  h->description = nullptr;
  s.handles.erase(Hnd);
  return UPNP_E_SUCCESS;
}

// The document still belongs to the handle and must not be freed by the caller. It is valid until
// the device is unregistered; holding UpnpHandleLockW while using it keeps that from happening on
// another thread.
extern "C" IXML_Document* UpnpGetDescriptionDocument(UpnpDevice_Handle Hnd) {
  auto h = FindHandle(Hnd, true);
  return h ? h->description : nullptr;
}

// The lock is recursive, so the holder may go on calling functions of this interface. The same
// thread has to unlock it, once for each lock.
extern "C" int UpnpHandleLockW(void) {
  State().lock.lock();
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpHandleUnlockW(void) {
  State().lock.unlock();
  return UPNP_E_SUCCESS;
}

namespace {

// Looks every 10 seconds whether an interface still has the server's address. At the first miss it
// calls back once and sets no further timer, so checking ends until UpnpCheckDhcpLease is called
// again. The callback gets the cookie from the device's registration and runs after the lock is
// released.
void CheckLease(int hnd) {
  Sdk& s = State();
  Upnp_FunPtr cb = nullptr;
  void* cookie = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.handles.find(hnd);
    if (!s.running || it == s.handles.end() || !it->second->dhcpCallback) return;
    Handle& h = *it->second;
    char name[64];
    bool present = getinterfacename(s.ip.c_str(), name, sizeof name) == 0;
    if (present || h.dhcpFired) {
      h.dhcpTimer = s.timers.Schedule(10000, [hnd] { CheckLease(hnd); });
      return;
    }
    h.dhcpFired = true;
    cb = h.dhcpCallback;
    cookie = h.cookie;
  }
  cb(UPNP_CONTROL_ACTION_REQUEST, nullptr, cookie);
}

}  // namespace

extern "C" int UpnpCheckDhcpLease(UpnpDevice_Handle Hnd, Upnp_FunPtr callback) {
  if (!callback) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // A second call replaces the callback and restarts the wait; without the cancel, two chains of
  // checks would run side by side.
  s.timers.Cancel(h->dhcpTimer);
  h->dhcpCallback = callback;
  h->dhcpFired = false;
  h->dhcpTimer = s.timers.Schedule(10000, [Hnd] { CheckLease(Hnd); });
  return UPNP_E_SUCCESS;
}
