// HttpMessage.h: bounded reading and parsing of HTTP and HTTPU messages.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H
#define ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H

#include "Deadline.h"
#include "Limits.h"

#include <http_parser.h>

#include <cstddef>
#include <memory>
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

/// Reads one message from bytes as they arrive, under the limits. The bytes
/// are kept as read, in blocks of a fixed size, so that what a reader holds
/// is what it has read, rounded up to a block; a body of known length is not
/// copied out of them before the message is taken. Not copyable: the parser
/// points at it.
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
  /// Bytes read so far.
  size_t RawSize() const { return m_rawSize; }
  /// Memory held for what was read: the blocks of the bytes as read and a
  /// chunked body decoded so far.
  size_t HeldBytes() const;
  /// The message read, its body included, and (unless null) the bytes as
  /// read, which the security hook works on. The reader holds nothing after.
  HttpMessage Take(std::string* raw = nullptr);
  /// Frees what was read, as for a message answered without it.
  void Discard();

 private:
  friend struct ReaderAccess;
  /// Appends `len` bytes of what was read from `from` on to `out`.
  void CopyRaw(size_t from, size_t len, std::string& out) const;

  HttpMessage m_msg;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_rawSize = 0;
  // Where the bytes the parser is given start among those read: a body of
  // known length is noted as its place there.
  const char* m_feedData = nullptr;
  size_t m_feedAt = 0;
  bool m_bodyInRaw = true;
  size_t m_bodyAt = 0;
  size_t m_bodyLen = 0;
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
