// RtspClient.h: an RTSP/1.0 client over TCP for one video session: DESCRIBE, SETUP, PLAY, TEARDOWN and
// keep-alive.
#ifndef RTSPAUX_RTSPCLIENT_H
#define RTSPAUX_RTSPCLIENT_H

#include "rtspauxExport.h"
#include "EsParser/MediaTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace RTSPAUX {

class Wrapper;

/// The session of one video stream. Its calls block (every exchange has a time-out) and
/// may come from any one thread while the Wrapper's loop runs: the client has its own
/// socket and lock and never touches the loop. Once a session is set up, a thread of the
/// client keeps it alive at half the server's time-out (GET_PARAMETER, or OPTIONS when
/// the server does not offer it).
///
/// Credentials: Digest when the server offers it, Basic only when it is the only scheme
/// offered; user information in the URL is never sent in a request line, and neither the
/// password nor an Authorization header is ever logged. A second refusal fails the call,
/// except once for a stale nonce.
class RTSPAUX_EXPORT RtspClient {
 public:
  explicit RtspClient(Wrapper* wrapper);
  virtual ~RtspClient();
  RtspClient(const RtspClient&) = delete;
  RtspClient& operator=(const RtspClient&) = delete;

  /// Stores the target of the next session and closes any session open. When `user` is
  /// empty, the user information of the URL (if any) is used.
  void Init(std::string url, MEDIA_PARSER::_MEDIA_CLASS mediaClass, std::string user, std::string password);
  /// Connects and describes; on success `type` is the media type of the described video.
  bool Describe(MEDIA_PARSER::_MEDIA_TYPE& type);
  /// Sets up the video stream: RTP to `port` (0 picks an even free pair) of this host, or
  /// multicast when asked. On success the references hold where RTP arrives (address,
  /// port), the sender (Transport "source", else the server) with its RTP port, and the
  /// payload type. A pair picked stays bound from the request on until the first sockets of
  /// this process bound to those ports on every address take it over, or until the next
  /// Setup, Teardown or Init.
  bool Setup(std::string& destAddress, unsigned short& port, std::string& sourceAddress,
             unsigned short& sourcePort, unsigned char& payloadType, int multicast);
  /// The sprop parameter sets of the SDP, each after 00 00 00 01; null with length 0 when
  /// there are none. Owned by the client until the next Init or Describe.
  unsigned char* GetCustomHeader(unsigned int& length);
  /// Scale, range start and end in seconds; an end below 0 leaves the range open.
  bool Play(double scale, double start, double end);
  bool Teardown();

  /// The SSRC the SETUP reply named; 0 when none.
  uint32_t GetServerSsrc() const;
  /// The media's control URL as resolved, without user information.
  std::string GetControlUrl() const;
  /// The server's session time-out in seconds (60 unless it said otherwise).
  unsigned GetSessionTimeout() const;
  /// Keep-alive requests sent since the session was set up.
  unsigned GetKeepAliveCount() const;

  // Kept out of the library's interface: nested in an exported class, it would be exported too.
  struct __attribute__((visibility("hidden"))) Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

/// What the client reads of an SDP: the first video media. Exposed for the tests and the
/// fuzz target.
struct RTSPAUX_EXPORT SdpVideo {
  bool found = false;
  int payloadType = -1;
  std::string encoding;  // rtpmap name, e.g. "H264"
  std::string control;
  std::string sessionControl;
  std::string spropParameterSets;
  std::string config;  // MPEG-4 "config" of the fmtp line
  std::string connection;
  /// Bounded parse: at most 1024 lines are read.
  static SdpVideo Parse(const std::string& sdp);
};

/// One RTSP response, read with bounds on the header count and size and on the body.
struct RTSPAUX_EXPORT RtspResponse {
  int status = 0;
  std::string headers;  // raw header lines, "\r\n" separated, for lookups
  std::string body;
  /// The value of the first header of that name (case-insensitive); empty when absent.
  std::string Header(const std::string& name) const;
  /// Every value of headers of that name.
  std::string AllHeaders(const std::string& name, const char* separator) const;
  /// Parses a complete response from `data`; returns the bytes used, 0 when more are
  /// needed, -1 when malformed or beyond the bounds.
  static long Parse(const char* data, size_t size, RtspResponse& out);
};

constexpr size_t kMaxRtspHeaderBytes = 16384;
constexpr size_t kMaxRtspHeaderLines = 64;
constexpr size_t kMaxRtspBody = 65536;

/// The Digest answer of one request. Exposed for the tests and the fuzz target: given the
/// challenge text after "Digest ", the response header value or empty when unusable.
RTSPAUX_EXPORT std::string DigestAuthorization(const std::string& challenge, const std::string& user,
                                               const std::string& password, const std::string& method,
                                               const std::string& uri, const std::string& cnonce,
                                               unsigned nc);

}  // namespace RTSPAUX

#endif
