// HttpMessage.cpp: bounded reading and parsing of HTTP and HTTPU messages with http-parser.
#include "HttpMessage.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

namespace upnpsdk {

const std::string* HttpMessage::Header(const char* name) const {
  for (const auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name) == 0) return &h.second;
  }
  return nullptr;
}

// The parser's callbacks reach the reader's fields through this.
struct ReaderAccess {
  static HttpReader* Of(http_parser* p) { return static_cast<HttpReader*>(p->data); }

  static bool CountHeader(HttpReader* r, size_t len) {
    r->m_headerBytes += len;
    if (r->m_headerBytes > r->m_limits.maxHeader) {
      r->m_tooLarge = true;
      return false;
    }
    return true;
  }

  static int OnUrl(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    if (!CountHeader(r, len)) return 1;
    r->m_msg.uri.append(at, len);
    return 0;
  }

  static int OnStatus(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    if (!CountHeader(r, len)) return 1;
    r->m_msg.reason.append(at, len);
    return 0;
  }

  static int OnHeaderField(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    if (!CountHeader(r, len + 4)) return 1;
    if (r->m_lastWasValue || r->m_msg.headers.empty()) r->m_msg.headers.emplace_back();
    r->m_msg.headers.back().first.append(at, len);
    r->m_lastWasValue = false;
    return 0;
  }

  static int OnHeaderValue(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    if (!CountHeader(r, len)) return 1;
    if (r->m_msg.headers.empty()) return 1;
    r->m_msg.headers.back().second.append(at, len);
    r->m_lastWasValue = true;
    return 0;
  }

  static int OnHeadersComplete(http_parser* p) {
    HttpReader* r = Of(p);
    HttpMessage* m = &r->m_msg;
    r->m_headersDone = true;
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
    if (p->content_length != ULLONG_MAX && p->content_length > r->m_limits.maxBody) {
      r->m_tooLarge = true;
      return -1;
    }
    // A response to HEAD announces a length but carries no body.
    return r->m_headOnly ? 1 : 0;
  }

  static int OnBody(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    if (r->m_msg.body.size() + len > r->m_limits.maxBody) {
      r->m_tooLarge = true;
      return 1;
    }
    r->m_msg.body.append(at, len);
    return 0;
  }

  static int OnMessageComplete(http_parser* p) {
    Of(p)->m_done = true;
    // Bytes after the first message (pipelining, garbage) are not ours to read.
    http_parser_pause(p, 1);
    return 0;
  }
};

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

const http_parser_settings& Settings() {
  static const http_parser_settings s = [] {
    http_parser_settings v;
    http_parser_settings_init(&v);
    v.on_url = ReaderAccess::OnUrl;
    v.on_status = ReaderAccess::OnStatus;
    v.on_header_field = ReaderAccess::OnHeaderField;
    v.on_header_value = ReaderAccess::OnHeaderValue;
    v.on_headers_complete = ReaderAccess::OnHeadersComplete;
    v.on_body = ReaderAccess::OnBody;
    v.on_message_complete = ReaderAccess::OnMessageComplete;
    return v;
  }();
  return s;
}

}  // namespace

HttpReader::HttpReader(const HttpLimits& limits, http_parser_type type, bool headOnly)
    : m_limits(limits),
      // Chunk framing may add to the body, but never more than this.
      m_rawLimit(limits.maxHeader + limits.maxBody + limits::kMaxChunkFraming),
      m_headOnly(headOnly) {
  http_parser_init(&m_parser, type);
  m_parser.data = this;
}

ReadStatus HttpReader::Feed(const char* data, size_t len) {
  if (m_final != ReadStatus::kMore) return m_final;
  if (len == 0) {
    // The end of the stream ends a message that runs to it, or cuts one short.
    if (m_raw.empty()) return m_final = ReadStatus::kClosed;
    http_parser_execute(&m_parser, &Settings(), nullptr, 0);
    if (m_tooLarge) return m_final = ReadStatus::kTooLarge;
    return m_final = m_done ? ReadStatus::kOk : ReadStatus::kBadMessage;
  }
  if (m_raw.size() + len > m_rawLimit) return m_final = ReadStatus::kTooLarge;
  m_raw.append(data, len);
  http_parser_execute(&m_parser, &Settings(), data, len);
  if (m_tooLarge) return m_final = ReadStatus::kTooLarge;
  if (m_done) return m_final = ReadStatus::kOk;
  if (HTTP_PARSER_ERRNO(&m_parser) != HPE_OK) return m_final = ReadStatus::kBadMessage;
  return ReadStatus::kMore;
}

ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out) {
  out = HttpMessage();
  if (len == 0) return ReadStatus::kBadMessage;
  HttpReader reader(limits, HTTP_BOTH);
  ReadStatus st = reader.Feed(data, len);
  if (st == ReadStatus::kMore) st = reader.Feed(nullptr, 0);
  if (st == ReadStatus::kClosed) st = ReadStatus::kBadMessage;
  out = std::move(reader.Message());
  return st;
}

ReadStatus ReadHttp(int fd, Deadline deadline, const HttpLimits& limits, bool isResponse, bool headOnly,
                    std::string& raw, HttpMessage& out, const Cancel& cancel) {
  out = HttpMessage();
  raw.clear();
  HttpReader reader(limits, isResponse ? HTTP_RESPONSE : HTTP_REQUEST, headOnly);
  // Replies of a few hundred kilobytes (a page of a paged list) come in a few reads, not dozens of
  // polls and reads; on the heap, as SDK threads may run on small stacks.
  std::vector<char> buf(kReadBlock);
  ReadStatus st = ReadStatus::kMore;
  while (st == ReadStatus::kMore) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return ReadStatus::kTimeout;
    if (cancel.Asked()) return ReadStatus::kCanceled;
    int ms = static_cast<int>(left.count());
    if (cancel.fn != nullptr && ms > kCancelPollMs) ms = kCancelPollMs;
    pollfd pfd{fd, POLLIN, 0};
    int pr = poll(&pfd, 1, ms);
    if (pr < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::kSocketError;
    }
    if (pr == 0) {
      if (cancel.fn != nullptr) continue;
      return ReadStatus::kTimeout;
    }
    ssize_t n = recv(fd, buf.data(), buf.size(), 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return ReadStatus::kSocketError;
    }
    st = reader.Feed(buf.data(), static_cast<size_t>(n));
  }
  raw = reader.Raw();
  out = std::move(reader.Message());
  return st;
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
