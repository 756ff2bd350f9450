// HttpClient.cpp: HTTP requests of the SDK layer: one request and its answer, GET helpers and XML
// document download.
#include "HttpClient.h"

#include "HttpServer.h"
#include "PeerXml.h"
#include "SdkLog.h"
#include "SdkState.h"
#include "SecurityHook.h"
#include "UpnpSdk.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace upnpsdk {

int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response, bool headOnly,
                 size_t maxBody) {
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, request)) return UPNP_E_BAD_HTTPMSG;
  sockaddr_in to;
  if (!ResolveIpv4(url.host, url.port, to)) return UPNP_E_INVALID_URL;
  int fd = ConnectTcp(to, deadline);
  if (fd < 0) return fd;
  int r = SendAll(fd, request.data(), request.size(), deadline);
  if (r != 0) {
    CloseFd(fd);
    return r;
  }
  HttpLimits limits;
  limits.maxBody = maxBody ? maxBody : Config().maxContentLength.load();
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

namespace {

// A file fetched through GET may be larger than any control message.
constexpr size_t kMaxGetBody = 64 * 1024 * 1024;

/// An open GET: the whole answer, read once, and how much the caller took.
struct HttpGet {
  HttpMessage reply;
  size_t offset = 0;
};

int Fetch(const char* url, int timeout, HttpMessage& reply) {
  Url u;
  if (!ParseUrl(url, u) || u.scheme != "http") return UPNP_E_INVALID_URL;
  std::string request = "GET " + u.path + " HTTP/1.1\r\nHOST: " + u.hostPort +
                        "\r\nUSER-AGENT: " + ServerHeader() + "\r\nCONNECTION: close\r\n\r\n";
  return HttpTransact(u, request, DeadlineIn(timeout), reply, false, kMaxGetBody);
}

}  // namespace
}  // namespace upnpsdk

using namespace upnpsdk;

extern "C" int UpnpOpenHttpGet(const char* url, void** handle, char** contentType, int* contentLength,
                               int* httpStatus, int timeout) {
  if (!url || !handle || !contentType || !contentLength || !httpStatus) {
    return UPNP_E_INVALID_PARAM;
  }
  *handle = nullptr;
  *contentType = nullptr;
  auto* get = new HttpGet();
  int r = Fetch(url, timeout, get->reply);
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
  size_t left = get->reply.body.size() - get->offset;
  size_t written = std::fwrite(get->reply.body.data() + get->offset, 1, left, f);
  int closed = std::fclose(f);
  get->offset += written;
  return written == left && closed == 0 ? UPNP_E_SUCCESS : UPNP_E_FILE_WRITE_ERROR;
}

extern "C" int UpnpCloseHttpGet(void* handle) {
  if (!handle) return UPNP_E_INVALID_PARAM;
  delete static_cast<HttpGet*>(handle);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpDownloadXmlDoc(const char* url, IXML_Document** xmlDoc) {
  if (!url || !xmlDoc) return UPNP_E_INVALID_PARAM;
  *xmlDoc = nullptr;
  HttpMessage reply;
  int r = Fetch(url, 30, reply);
  if (r != 0) return r;
  if (reply.status != 200) return UPNP_E_INVALID_URL;
  if (reply.body.empty() || ParsePeerXml(reply.body, xmlDoc) != IXML_SUCCESS) {
    *xmlDoc = nullptr;
    return UPNP_E_INVALID_DESC;
  }
  return UPNP_E_SUCCESS;
}
