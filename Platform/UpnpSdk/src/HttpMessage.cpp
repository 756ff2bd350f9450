// HttpMessage.cpp: bounded reading and parsing of HTTP and HTTPU messages with http-parser.
#include "HttpMessage.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace upnpsdk {

// With repeated headers the first one wins. The pointer leads into `headers` and is valid only
// while that list is unchanged.
const std::string* HttpMessage::Header(const char* name) const {
  for (const auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name) == 0) return &h.second;
  }
  return nullptr;
}

// The parser's callbacks reach the reader's fields through this.
struct ReaderAccess {
  static HttpReader* Of(http_parser* p) { return static_cast<HttpReader*>(p->data); }

  // Counts the URL, the reason and the headers against one common limit. The callers turn false
  // into a parser error, and m_tooLarge lets Feed tell this apart from malformed input.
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
    // The parser may deliver one element in several pieces when it spans two feeds, so this and
    // the other text callbacks append rather than assign.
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
    // Four bytes are charged on top of the name, so `HOST` counts as 8 and a flood of tiny headers
    // still uses up the limit.
    if (!CountHeader(r, len + 4)) return 1;
    // A name piece starts a new header only after a value or at the very beginning. Otherwise it
    // continues the last name: `CONT` and then `ENT-TYPE` become one header.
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
    // The parser may have been started as HTTP_BOTH, so the kind of message is settled only here.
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
    // ULLONG_MAX is the parser's mark for no announced length. A length over the limit is refused
    // before any of the body is taken in; bodies without one are bounded in OnBody.
    if (p->content_length != ULLONG_MAX && p->content_length > r->m_limits.maxBody) {
      r->m_tooLarge = true;
      return -1;
    }
    // A response to HEAD announces a length but carries no body.
    return r->m_headOnly ? 1 : 0;
  }

  static int OnBody(http_parser* p, const char* at, size_t len) {
    HttpReader* r = Of(p);
    // The size so far comes from the noted run or from the joined text, depending on where the
    // body is being kept.
    const size_t body = r->m_bodyInRaw ? r->m_bodyLen : r->m_msg.body.size();
    if (body + len > r->m_limits.maxBody) {
      r->m_tooLarge = true;
      return 1;
    }
    // A body of known length is one run of the bytes read: noted, not copied. The pieces of a
    // chunked one lie between their framing and are joined as they come.
    const size_t from = r->m_feedAt + static_cast<size_t>(at - r->m_feedData);
    // With 200 bytes of head and 100 of body in the first feed, the run starts at 200. The next
    // feed starts at 300, which equals 200 + 100, so the run just grows.
    if (r->m_bodyInRaw && (p->flags & F_CHUNKED) == 0 &&
        (r->m_bodyLen == 0 || from == r->m_bodyAt + r->m_bodyLen)) {
      if (r->m_bodyLen == 0) r->m_bodyAt = from;
      r->m_bodyLen += len;
      return 0;
    }
    // First piece that cannot be part of one run: whatever was noted moves into `body`, and all
    // later pieces are appended there. The copy works because Feed stores its bytes before it
    // parses them.
    if (r->m_bodyInRaw) {
      r->CopyRaw(r->m_bodyAt, r->m_bodyLen, r->m_msg.body);
      r->m_bodyInRaw = false;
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
  // Built once and shared by all readers. The table holds no state of a message, as each callback
  // finds its reader through `p->data`.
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
  // The parser keeps this address, so the reader must stay in place for as long as it is fed.
  m_parser.data = this;
}

ReadStatus HttpReader::Feed(const char* data, size_t len) {
  // The first final result sticks, and bytes fed later are neither stored nor parsed.
  if (m_final != ReadStatus::kMore) return m_final;
  if (len == 0) {
    // The end of the stream ends a message that runs to it, or cuts one short.
    if (m_rawSize == 0) return m_final = ReadStatus::kClosed;
    // A zero length tells the parser that the stream has ended. This completes a response whose
    // body runs to the close, while a message with an announced length still open stays unfinished
    // and becomes kBadMessage.
    http_parser_execute(&m_parser, &Settings(), nullptr, 0);
    if (m_tooLarge) return m_final = ReadStatus::kTooLarge;
    return m_final = m_done ? ReadStatus::kOk : ReadStatus::kBadMessage;
  }
  // Checked before anything is stored, so a refused piece takes no memory.
  if (m_rawSize + len > m_rawLimit) return m_final = ReadStatus::kTooLarge;
  m_feedData = data;
  // Must be noted before m_rawSize grows, as OnBody adds the offset within `data` to it.
  m_feedAt = m_rawSize;
  for (size_t done = 0; done < len;) {
    const size_t inBlock = m_rawSize % limits::kReadBlockBytes;
    // A remainder of 0 means that there is no block yet or that the last one is full. Full blocks
    // are never moved or enlarged.
    if (inBlock == 0) m_blocks.emplace_back(new char[limits::kReadBlockBytes]);
    const size_t n = std::min(len - done, limits::kReadBlockBytes - inBlock);
    std::memcpy(m_blocks.back().get() + inBlock, data + done, n);
    done += n;
    m_rawSize += n;
  }
  http_parser_execute(&m_parser, &Settings(), data, len);
  // A refusing callback also leaves a parser error behind, so the size limit has to be tested
  // before the general error check.
  if (m_tooLarge) return m_final = ReadStatus::kTooLarge;
  if (m_done) return m_final = ReadStatus::kOk;
  if (HTTP_PARSER_ERRNO(&m_parser) != HPE_OK) return m_final = ReadStatus::kBadMessage;
  return ReadStatus::kMore;
}

size_t HttpReader::HeldBytes() const {
  // Uses the capacity, not the size, because a growing string holds more memory than it shows.
  return m_blocks.size() * limits::kReadBlockBytes + (m_bodyInRaw ? 0 : m_msg.body.capacity());
}

// The range must lie within the bytes read. A range that crosses blocks is copied in pieces, each
// ending at a block's edge.
void HttpReader::CopyRaw(size_t from, size_t len, std::string& out) const {
  out.reserve(out.size() + len);
  while (len > 0) {
    const size_t inBlock = from % limits::kReadBlockBytes;
    const size_t n = std::min(len, limits::kReadBlockBytes - inBlock);
    out.append(m_blocks[from / limits::kReadBlockBytes].get() + inBlock, n);
    from += n;
    len -= n;
  }
}

HttpMessage HttpReader::Take(std::string* raw) {
  // Both copies come out of the blocks, so they have to be made before Discard frees them.
  if (m_bodyInRaw) {
    m_msg.body.clear();
    CopyRaw(m_bodyAt, m_bodyLen, m_msg.body);
  }
  if (raw != nullptr) {
    raw->clear();
    CopyRaw(0, m_rawSize, *raw);
  }
  HttpMessage out = std::move(m_msg);
  Discard();
  return out;
}

// The parser and m_final are left alone: a finished reader keeps giving its result and cannot be
// used for a second message.
void HttpReader::Discard() {
  m_blocks.clear();
  m_blocks.shrink_to_fit();
  m_rawSize = 0;
  m_msg = HttpMessage();
  m_bodyInRaw = true;
  m_bodyAt = 0;
  m_bodyLen = 0;
}

ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out) {
  out = HttpMessage();
  if (len == 0) return ReadStatus::kBadMessage;
  HttpReader reader(limits, HTTP_BOTH);
  ReadStatus st = reader.Feed(data, len);
  // All the data is here, so a message still open is told that the stream has ended.
  if (st == ReadStatus::kMore) st = reader.Feed(nullptr, 0);
  if (st == ReadStatus::kClosed) st = ReadStatus::kBadMessage;
  // Taken on failure too, so `out` may hold a partly read message and only the status tells
  // whether it is whole.
  out = reader.Take();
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
    // Leaving here or on any other early return skips Take, so `raw` and `out` stay empty.
    if (left.count() <= 0) return ReadStatus::kTimeout;
    if (cancel.Asked()) return ReadStatus::kCanceled;
    int ms = static_cast<int>(left.count());
    // With a cancel function the wait is cut into short slices, so a silent peer does not delay
    // the cancel until the deadline. A slice that ends without data just starts the next round,
    // which checks both again.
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
    // A recv of 0 bytes passes on the peer's close, for which Feed gives a final status, so the
    // loop ends.
    st = reader.Feed(buf.data(), static_cast<size_t>(n));
  }
  out = reader.Take(&raw);
  return st;
}

// Codes not listed still get a text: 502 gives "Error".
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
  // gmtime_r fills the caller's own struct, so threads building dates at the same time do not
  // share a buffer.
  gmtime_r(&now, &tmv);
  strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tmv);
  return text;
}

}  // namespace upnpsdk
