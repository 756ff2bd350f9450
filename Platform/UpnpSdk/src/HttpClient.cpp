// HttpClient.cpp: HTTP requests of the SDK layer: one request and its answer, GET helpers and XML
// document download.
#include "HttpClient.h"

#include "HttpServer.h"
#include "Limits.h"
#include "PeerXml.h"
#include "SdkLog.h"
#include "SdkState.h"
#include "SecurityHook.h"
#include "UpnpSdk.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace upnpsdk {

namespace {

// Maps how reading an answer ended to a result code.
int ReadResult(ReadStatus st, const Url& url) {
  switch (st) {
    case ReadStatus::kOk:
      return 0;
    case ReadStatus::kTimeout:
      return UPNP_E_TIMEDOUT;
    case ReadStatus::kTooLarge:
      return UPNP_E_OUTOF_BOUNDS;
    case ReadStatus::kCanceled:
      return UPNP_E_CANCELED;
    case ReadStatus::kBadMessage:
      Log(LOG_WARNING, "UPnP SDK: malformed reply from %s", url.hostPort.c_str());
      return UPNP_E_BAD_RESPONSE;
    // A peer that closes before sending a single byte (kClosed) ends up here with the socket
    // errors, while one that cuts a message short gives kBadMessage above.
    default:
      return UPNP_E_SOCKET_READ;
  }
}

// The security hook on an answer as read; it may change it.
int CheckReply(const std::string& raw, const HttpLimits& limits, HttpMessage& response) {
  // The hook works on a copy, so comparing it with `raw` shows whether it changed anything. An
  // untouched answer keeps its first parse.
  std::string checked = raw;
  if (!RunSecurityHook(UPNP_SECURITY_INCOMING_MESSAGE, checked)) return UPNP_E_BAD_HTTPMSG;
  if (checked != raw) {
    HttpMessage reparsed;
    // The changed text is parsed under the same limits as the first read. ParseHttp accepts
    // requests as well as responses, hence the extra isRequest test. `response` is replaced only
    // once the new text has passed both.
    if (ParseHttp(checked.data(), checked.size(), limits, reparsed) != ReadStatus::kOk ||
        reparsed.isRequest) {
      return UPNP_E_BAD_RESPONSE;
    }
    response = std::move(reparsed);
  }
  return 0;
}

}  // namespace

namespace {

// Blocking exchange behind both HttpTransact forms: hook, resolve, connect, send, read, close,
// then hook again on the answer. It returns 0 once an answer was read, whatever its HTTP status,
// so callers must look at `response.status` themselves.
int Transact(const Url& url, std::string request, Deadline connectBy, Deadline deadline,
             HttpMessage& response, bool headOnly, size_t maxBody, const Cancel& cancel) {
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, request)) return UPNP_E_BAD_HTTPMSG;
  sockaddr_in to;
  if (!ResolveIpv4(url.host, url.port, to)) return UPNP_E_INVALID_URL;
  // The earlier time wins: with 30 seconds to connect but 10 for the whole exchange, connecting
  // ends after 10. A negative `fd` is already a result code and is passed on as it is.
  int fd = ConnectTcp(to, connectBy < deadline ? connectBy : deadline, cancel);
  if (fd < 0) return fd;
  int r = SendAll(fd, request.data(), request.size(), deadline);
  if (r != 0) {
    CloseFd(fd);
    return r;
  }
  HttpLimits limits;
  // A `maxBody` of 0 selects the configured content length, so a caller cannot use 0 to ask for an
  // empty body.
  limits.maxBody = maxBody ? maxBody : Config().maxContentLength.load();
  std::string raw;
  ReadStatus st = ReadHttp(fd, deadline, limits, true, headOnly, raw, response, cancel);
  // The socket is done with after one answer and is closed before the hook runs, so a slow hook
  // holds no connection open.
  CloseFd(fd);
  r = ReadResult(st, url);
  return r != 0 ? r : CheckReply(raw, limits, response);
}

}  // namespace

int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response, bool headOnly,
                 size_t maxBody) {
  return Transact(url, std::move(request), deadline, deadline, response, headOnly, maxBody, Cancel());
}

int HttpTransact(const Url& url, std::string request, Deadline connectBy, Deadline deadline,
                 HttpMessage& response, size_t maxBody, const Cancel& cancel) {
  return Transact(url, std::move(request), connectBy, deadline, response, false, maxBody, cancel);
}

namespace {

/// One exchange of HttpTransactAsync on the event loop: connect, send the
/// request, read the answer, each step as the socket allows.
class Exchange : public LoopItem {
 public:
  // Takes over `socket`, on which a connect has been started, and closes it in the destructor.
  // Waiting for EPOLLOUT first serves both steps that follow, as a socket turns writable when its
  // connect has ended and when it can take request bytes.
  Exchange(int socket, const Url& to, std::string text, const HttpLimits& limits, int seconds,
           WorkerPool& workers, std::function<void(int, HttpMessage&)> then)
      : url(to),
        request(std::move(text)),
        readLimits(limits),
        reader(limits, HTTP_RESPONSE),
        pool(workers),
        done(std::move(then)) {
    fd = socket;
    events = EPOLLOUT;
    deadline = DeadlineIn(seconds);
  }
  ~Exchange() override { CloseFd(fd); }

  // Returns true to stay on the loop and false once the outcome has been handed over. One call may
  // pass from connecting straight on to sending.
  bool OnReady(uint32_t ready) override {
    if (!connected) {
      // Becoming writable only says that the connect has ended, not how. SO_ERROR tells whether it
      // succeeded.
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
        return Finish(UPNP_E_SOCKET_CONNECT);
      connected = true;
    }
    if (sent < request.size()) {
      // The socket may take only part of the request. If 1000 of 3000 bytes go out, `sent` is 1000
      // and the next call goes on from there. MSG_NOSIGNAL turns a write to a closed connection
      // into an error instead of a SIGPIPE that could end the process.
      ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return Finish(UPNP_E_SOCKET_WRITE);
      if (n > 0) sent += static_cast<size_t>(n);
      if (sent == request.size()) events = EPOLLIN;
      return true;
    }
    char buf[8192];
    // Reads until the socket is empty or the message is decided. At the end of the stream `n` is
    // 0, for which Feed never answers kMore, so the loop cannot spin on a closed connection.
    for (;;) {
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0) return Finish(UPNP_E_SOCKET_READ);
      ReadStatus st = reader.Feed(buf, static_cast<size_t>(n));
      if (st != ReadStatus::kMore) return Finish(ReadResult(st, url));
    }
  }

  void OnEnd(bool stopping) override { Finish(stopping ? UPNP_E_CANCELED : UPNP_E_TIMEDOUT); }

 private:
  // Hands the outcome to the pool; false, as the item is done.
  bool Finish(int code) {
    // An empty `done` means the outcome has already been handed over, so a later OnEnd does not
    // report a second one.
    if (!done) return false;
    // std::function needs a copyable callable, so the job shares these objects instead of owning
    // them by move. It captures nothing of this item, which may be gone by the time the job runs.
    auto raw = std::make_shared<std::string>();
    auto reply = std::make_shared<HttpMessage>(reader.Take(raw.get()));
    HttpLimits l = readLimits;
    auto then = std::move(done);
    // A moved-from std::function is in an unspecified state. Only the explicit null makes the test
    // at the top reliable.
    done = nullptr;
    pool.Submit(
        [code, reply, raw, l, then] {
          // The hook and any second parse run here on the pool, so they do not hold up the event
          // loop.
          int r = code == 0 ? CheckReply(*raw, l, *reply) : code;
          then(r, *reply);
        },
        true);
    return false;
  }

  Url url;
  std::string request;
  size_t sent = 0;
  bool connected = false;
  HttpLimits readLimits;
  HttpReader reader;
  WorkerPool& pool;
  std::function<void(int, HttpMessage&)> done;
};

}  // namespace

void HttpTransactAsync(const Url& url, std::string request, int seconds, WorkerPool& pool,
                       std::function<void(int, HttpMessage&)> done) {
  // Failures before the exchange starts also go through the pool, so `done` is not called from
  // inside HttpTransactAsync. The lambda captures by reference and is used only before this
  // function returns; the job it submits holds its own copy of `done`.
  auto fail = [&](int code) {
    pool.Submit(
        [code, done] {
          HttpMessage none;
          done(code, none);
        },
        true);
  };
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, request)) return fail(UPNP_E_BAD_HTTPMSG);
  sockaddr_in to;
  if (!ResolveIpv4(url.host, url.port, to)) return fail(UPNP_E_INVALID_URL);
  int fd = OpenTcpSocket(to);
  if (fd < 0) return fail(fd);
  // EINPROGRESS is the normal result for a non-blocking socket. Until the Exchange below takes
  // over `fd`, each failing path has to close it here.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    CloseFd(fd);
    return fail(UPNP_E_SOCKET_CONNECT);
  }
  HttpLimits limits;
  limits.maxBody = Config().maxContentLength;
  // When the loop no longer runs, the item ends at once (cancelled).
  LoopAdd(std::make_unique<Exchange>(fd, url, std::move(request), limits, seconds, pool, std::move(done)));
}

namespace {

using limits::kMaxGetBody;

/// An open GET: the whole answer, read once, and how much the caller took.
struct HttpGet {
  HttpMessage reply;
  // Bytes of the body already read or written to a file; it stays at or below the body's size.
  size_t offset = 0;
};

// The bounds of the standard calls: the SDK's own body bound and one time-out.
UpnpHttpGetBounds StandardBounds(int timeout) {
  // Zeroing the rest leaves no separate connect time and no cancel function, which Fetch takes as
  // one deadline for everything.
  UpnpHttpGetBounds b = {};
  b.maxBytes = kMaxGetBody;
  b.seconds = timeout;
  return b;
}

// Common GET of the open and download calls. Only plain http URLs pass, and the HTTP status is
// left for the caller to judge.
int Fetch(const char* url, const UpnpHttpGetBounds& bounds, HttpMessage& reply) {
  Url u;
  if (!ParseUrl(url, u) || u.scheme != "http") return UPNP_E_INVALID_URL;
  // 0 would mean the SDK's own bound: a caller's bound is taken as it is.
  if (bounds.maxBytes == 0) return UPNP_E_INVALID_PARAM;
  // Asking the peer to close also suits answers without a length, whose body ends with the
  // connection.
  std::string request = "GET " + u.path + " HTTP/1.1\r\nHOST: " + u.hostPort +
                        "\r\nUSER-AGENT: " + ServerHeader() + "\r\nCONNECTION: close\r\n\r\n";
  const Deadline deadline = DeadlineIn(bounds.seconds);
  const Deadline connectBy = bounds.connectSeconds > 0 ? DeadlineIn(bounds.connectSeconds) : deadline;
  Cancel cancel;
  cancel.fn = bounds.cancelled;
  cancel.cookie = bounds.cookie;
  return HttpTransact(u, request, connectBy, deadline, reply, bounds.maxBytes, cancel);
}

}  // namespace
}  // namespace upnpsdk

using namespace upnpsdk;

extern "C" int UpnpOpenHttpGet(const char* url, void** handle, char** contentType, int* contentLength,
                               int* httpStatus, int timeout) {
  const UpnpHttpGetBounds bounds = StandardBounds(timeout);
  return UpnpOpenHttpGetEx(url, handle, contentType, contentLength, httpStatus, &bounds);
}

extern "C" int UpnpOpenHttpGetEx(const char* url, void** handle, char** contentType, int* contentLength,
                                 int* httpStatus, const UpnpHttpGetBounds* bounds) {
  if (!url || !handle || !contentType || !contentLength || !httpStatus || !bounds) {
    return UPNP_E_INVALID_PARAM;
  }
  *handle = nullptr;
  *contentType = nullptr;
  // Owned by the caller through `*handle` after success, and deleted here when the fetch fails, so
  // a failed call leaves nothing to close.
  auto* get = new HttpGet();
  int r = Fetch(url, *bounds, get->reply);
  if (r != 0) {
    delete get;
    return r;
  }
  *httpStatus = get->reply.status;
  *contentLength = static_cast<int>(get->reply.body.size());
  const std::string* type = get->reply.Header("CONTENT-TYPE");
  // The text stays valid until UpnpCloseHttpGet, as pupnp's does.
  *contentType = type ? const_cast<char*>(type->c_str()) : nullptr;
  *handle = get;
  return UPNP_E_SUCCESS;
}

// Copies from the answer already in memory. `*size` is the room in `buf` on entry and the bytes
// copied on return: with 1000 bytes of body, 900 of them taken and `*size` 300, it copies 100, and
// the next call reports 0, which marks the end.
extern "C" int UpnpReadHttpGet(void* handle, char* buf, size_t* size, int timeout) {
  if (!handle || !buf || !size) return UPNP_E_INVALID_PARAM;
  auto* get = static_cast<HttpGet*>(handle);
  size_t left = get->reply.body.size() - get->offset;
  size_t n = *size < left ? *size : left;
  std::memcpy(buf, get->reply.body.data() + get->offset, n);
  get->offset += n;
  *size = n;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpWriteToFileHttpGet(void* handle, const char* file, int timeout) {
  if (!handle || !file) return UPNP_E_INVALID_PARAM;
  auto* get = static_cast<HttpGet*>(handle);
  FILE* f = std::fopen(file, "wb");
  if (!f) return UPNP_E_FILE_WRITE_ERROR;
  // Only what earlier reads have not taken is written, so a file begun after a partial read lacks
  // those first bytes.
  size_t left = get->reply.body.size() - get->offset;
  size_t written = std::fwrite(get->reply.body.data() + get->offset, 1, left, f);
  // fwrite may leave data in the stream's buffer, so a full disk can show up only when fclose
  // flushes it. Both results count.
  int closed = std::fclose(f);
  get->offset += written;
  return written == left && closed == 0 ? UPNP_E_SUCCESS : UPNP_E_FILE_WRITE_ERROR;
}

extern "C" int UpnpCloseHttpGet(void* handle) {
  if (!handle) return UPNP_E_INVALID_PARAM;
  // This also frees the content type text handed out at opening.
  delete static_cast<HttpGet*>(handle);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpDownloadXmlDoc(const char* url, IXML_Document** xmlDoc) {
  const UpnpHttpGetBounds bounds = StandardBounds(30);
  return UpnpDownloadXmlDocEx(url, xmlDoc, &bounds);
}

extern "C" int UpnpDownloadXmlDocEx(const char* url, IXML_Document** xmlDoc,
                                    const UpnpHttpGetBounds* bounds) {
  if (!url || !xmlDoc || !bounds) return UPNP_E_INVALID_PARAM;
  *xmlDoc = nullptr;
  HttpMessage reply;
  int r = Fetch(url, *bounds, reply);
  if (r != 0) return r;
  // A 404 fails here with UPNP_E_INVALID_URL, whereas UpnpOpenHttpGetEx succeeds and reports the
  // status.
  if (reply.status != 200) return UPNP_E_INVALID_URL;
  if (reply.body.empty() || ParsePeerXml(reply.body, xmlDoc) != IXML_SUCCESS) {
    *xmlDoc = nullptr;
    return UPNP_E_INVALID_DESC;
  }
  return UPNP_E_SUCCESS;
}
