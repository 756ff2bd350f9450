// HttpMessage.h: bounded reading and parsing of HTTP and HTTPU messages.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H
#define ZT_PLATFORM_UPNPSDK_HTTPMESSAGE_H

#include "Deadline.h"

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
  size_t maxHeader = 16 * 1024;
  size_t maxBody = 1024 * 1024;
};

enum class ReadStatus { kOk, kClosed, kTimeout, kBadMessage, kTooLarge, kSocketError };

/// Parses a complete message held in memory (a datagram, or the bytes read
/// from a stream). A response without length runs to the end of the data.
ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out);

/// Reads one message from a stream socket until it is complete, the peer
/// closes, a limit is passed or the deadline comes. `raw` receives the bytes
/// as read (the security hook works on them).
ReadStatus ReadHttp(int fd, Deadline deadline, const HttpLimits& limits, bool isResponse, bool headOnly,
                    std::string& raw, HttpMessage& out);

/// HTTP status line reason of a code.
const char* StatusReason(int status);

/// The RFC 1123 date of now, for DATE headers.
std::string HttpDate();

}  // namespace upnpsdk

#endif
