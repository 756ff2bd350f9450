// HttpMessage.cpp: bounded reading and parsing of HTTP and HTTPU messages with http-parser.
#include "HttpMessage.h"

#include <http_parser.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

namespace upnpsdk {

const std::string* HttpMessage::Header(const char* name) const {
  for (const auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name) == 0) return &h.second;
  }
  return nullptr;
}

namespace {

// Collects one message from http-parser's callbacks and enforces the limits.
struct ParseContext {
  HttpMessage* msg = nullptr;
  HttpLimits limits;
  size_t headerBytes = 0;
  bool lastWasValue = false;
  bool done = false;
  bool tooLarge = false;
  bool headOnly = false;

  bool CountHeader(size_t len) {
    headerBytes += len;
    if (headerBytes > limits.maxHeader) {
      tooLarge = true;
      return false;
    }
    return true;
  }
};

ParseContext* Ctx(http_parser* p) { return static_cast<ParseContext*>(p->data); }

int OnUrl(http_parser* p, const char* at, size_t len) {
  if (!Ctx(p)->CountHeader(len)) return 1;
  Ctx(p)->msg->uri.append(at, len);
  return 0;
}

int OnStatus(http_parser* p, const char* at, size_t len) {
  if (!Ctx(p)->CountHeader(len)) return 1;
  Ctx(p)->msg->reason.append(at, len);
  return 0;
}

int OnHeaderField(http_parser* p, const char* at, size_t len) {
  ParseContext* c = Ctx(p);
  if (!c->CountHeader(len + 4)) return 1;
  if (c->lastWasValue || c->msg->headers.empty()) c->msg->headers.emplace_back();
  c->msg->headers.back().first.append(at, len);
  c->lastWasValue = false;
  return 0;
}

int OnHeaderValue(http_parser* p, const char* at, size_t len) {
  ParseContext* c = Ctx(p);
  if (!c->CountHeader(len)) return 1;
  if (c->msg->headers.empty()) return 1;
  c->msg->headers.back().second.append(at, len);
  c->lastWasValue = true;
  return 0;
}

int OnHeadersComplete(http_parser* p) {
  ParseContext* c = Ctx(p);
  HttpMessage* m = c->msg;
  if (p->type == HTTP_REQUEST || (p->type == HTTP_BOTH && p->status_code == 0)) {
    m->isRequest = true;
    m->method = http_method_str(static_cast<http_method>(p->method));
  } else {
    m->isRequest = false;
    m->status = p->status_code;
  }
  for (auto& h : m->headers) {
    // Trailing blanks of values are not part of them.
    while (!h.second.empty() && (h.second.back() == ' ' || h.second.back() == '\t')) {
      h.second.pop_back();
    }
  }
  m->hasContentLength = m->Header("CONTENT-LENGTH") != nullptr;
  if (p->content_length != ULLONG_MAX && p->content_length > c->limits.maxBody) {
    c->tooLarge = true;
    return -1;
  }
  // A response to HEAD announces a length but carries no body.
  return c->headOnly ? 1 : 0;
}

int OnBody(http_parser* p, const char* at, size_t len) {
  ParseContext* c = Ctx(p);
  if (c->msg->body.size() + len > c->limits.maxBody) {
    c->tooLarge = true;
    return 1;
  }
  c->msg->body.append(at, len);
  return 0;
}

int OnMessageComplete(http_parser* p) {
  Ctx(p)->done = true;
  // Bytes after the first message (pipelining, garbage) are not ours to read.
  http_parser_pause(p, 1);
  return 0;
}

const http_parser_settings& Settings() {
  static const http_parser_settings s = [] {
    http_parser_settings v;
    http_parser_settings_init(&v);
    v.on_url = OnUrl;
    v.on_status = OnStatus;
    v.on_header_field = OnHeaderField;
    v.on_header_value = OnHeaderValue;
    v.on_headers_complete = OnHeadersComplete;
    v.on_body = OnBody;
    v.on_message_complete = OnMessageComplete;
    return v;
  }();
  return s;
}

// Feeds bytes (or the end of the stream when len is 0) and tells what came of it.
enum class Feed { kMore, kDone, kError };

Feed Execute(http_parser& parser, ParseContext& ctx, const char* data, size_t len) {
  http_parser_execute(&parser, &Settings(), data, len);
  if (ctx.done) return Feed::kDone;
  http_errno e = HTTP_PARSER_ERRNO(&parser);
  if (e != HPE_OK) return Feed::kError;
  return Feed::kMore;
}

}  // namespace

ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out) {
  out = HttpMessage();
  ParseContext ctx;
  ctx.msg = &out;
  ctx.limits = limits;
  http_parser parser;
  http_parser_init(&parser, HTTP_BOTH);
  parser.data = &ctx;
  if (len == 0) return ReadStatus::kBadMessage;
  Feed f = Execute(parser, ctx, data, len);
  if (f == Feed::kMore) f = Execute(parser, ctx, nullptr, 0);
  if (ctx.tooLarge) return ReadStatus::kTooLarge;
  return f == Feed::kDone ? ReadStatus::kOk : ReadStatus::kBadMessage;
}

ReadStatus ReadHttp(int fd, Deadline deadline, const HttpLimits& limits, bool isResponse, bool headOnly,
                    std::string& raw, HttpMessage& out) {
  out = HttpMessage();
  raw.clear();
  ParseContext ctx;
  ctx.msg = &out;
  ctx.limits = limits;
  ctx.headOnly = headOnly;
  http_parser parser;
  http_parser_init(&parser, isResponse ? HTTP_RESPONSE : HTTP_REQUEST);
  parser.data = &ctx;
  // Chunk framing may add to the body, but never more than this.
  const size_t rawLimit = limits.maxHeader + limits.maxBody + 64 * 1024;
  char buf[8192];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return ReadStatus::kTimeout;
    pollfd pfd{fd, POLLIN, 0};
    int pr = poll(&pfd, 1, static_cast<int>(left.count()));
    if (pr < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::kSocketError;
    }
    if (pr == 0) return ReadStatus::kTimeout;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return ReadStatus::kSocketError;
    }
    if (n == 0) {
      if (raw.empty()) return ReadStatus::kClosed;
      Feed f = Execute(parser, ctx, nullptr, 0);
      if (ctx.tooLarge) return ReadStatus::kTooLarge;
      return f == Feed::kDone ? ReadStatus::kOk : ReadStatus::kBadMessage;
    }
    if (raw.size() + static_cast<size_t>(n) > rawLimit) return ReadStatus::kTooLarge;
    raw.append(buf, static_cast<size_t>(n));
    Feed f = Execute(parser, ctx, buf, static_cast<size_t>(n));
    if (ctx.tooLarge) return ReadStatus::kTooLarge;
    if (f == Feed::kDone) return ReadStatus::kOk;
    if (f == Feed::kError) return ReadStatus::kBadMessage;
  }
}

const char* StatusReason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 415:
      return "Unsupported Media Type";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

std::string HttpDate() {
  char text[64];
  time_t now = time(nullptr);
  struct tm tmv;
  gmtime_r(&now, &tmv);
  strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tmv);
  return text;
}

}  // namespace upnpsdk
