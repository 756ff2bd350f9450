// HttpMessage.h: bounded reading and parsing of HTTP and HTTPU messages.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H
#define ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H

#include "Deadline.h"
#include "Limits.h"

#include <http_parser.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace upnpsdk {

/// One parsed HTTP or HTTPU message, request or response. The body is the
/// decoded entity (chunks joined).
struct HttpMessage {
  bool isRequest = false;
  std::string method;
  std::string uri;
  int status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool hasContentLength = false;

  /// The first header of that name (case-insensitive), or null.
  const std::string* Header(const char* name) const;
};

/// Limits of one message read from a peer.
struct HttpLimits {
  size_t maxHeader = limits::kMaxHeaderBytes;
  size_t maxBody = limits::kDefaultMaxBody;
};

/// kMore: the message is not whole yet.
enum class ReadStatus { kOk, kClosed, kTimeout, kBadMessage, kTooLarge, kSocketError, kMore, kCanceled };

/// Reads one message from bytes as they arrive, under the limits. Not
/// copyable: the parser points at it.
class HttpReader {
 public:
  /// `type`: HTTP_REQUEST, HTTP_RESPONSE or HTTP_BOTH (a datagram may be
  /// either). `headOnly`: the answer to a HEAD, whose length has no body.
  HttpReader(const HttpLimits& limits, http_parser_type type, bool headOnly = false);
  HttpReader(const HttpReader&) = delete;
  HttpReader& operator=(const HttpReader&) = delete;

  /// Feeds the next bytes; `len` 0 tells the end of the stream. kMore until
  /// the message is whole (kOk) or refused.
  ReadStatus Feed(const char* data, size_t len);
  bool HeadersDone() const { return m_headersDone; }
  /// The bytes as read (the security hook works on them).
  const std::string& Raw() const { return m_raw; }
  std::string TakeRaw() { return std::move(m_raw); }
  HttpMessage& Message() { return m_msg; }

 private:
  friend struct ReaderAccess;
  HttpMessage m_msg;
  std::string m_raw;
  HttpLimits m_limits;
  size_t m_rawLimit;
  size_t m_headerBytes = 0;
  bool m_lastWasValue = false;
  bool m_done = false;
  bool m_tooLarge = false;
  bool m_headOnly = false;
  bool m_headersDone = false;
  ReadStatus m_final = ReadStatus::kMore;
  http_parser m_parser;
};

/// Parses a complete message held in memory (a datagram, or the bytes read
/// from a stream). A response without length runs to the end of the data.
ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out);

/// Reads one message from a stream socket until it is complete, the peer
/// closes, a limit is passed, the deadline comes or `cancel` asks (kCanceled).
/// `raw` receives the bytes as read (the security hook works on them).
ReadStatus ReadHttp(int fd, Deadline deadline, const HttpLimits& limits, bool isResponse, bool headOnly,
                    std::string& raw, HttpMessage& out, const Cancel& cancel = Cancel());

/// HTTP status line reason of a code.
const char* StatusReason(int status);

/// The RFC 1123 date of now, for DATE headers.
std::string HttpDate();

}  // namespace upnpsdk

#endif
