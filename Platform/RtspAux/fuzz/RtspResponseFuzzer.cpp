// RtspResponseFuzzer.cpp: an RTSP response with its SDP body and a Digest challenge, as a server might send
// them.
#include "RtspAux/RtspClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RTSPAUX::RtspResponse response;
  const long used = RTSPAUX::RtspResponse::Parse(reinterpret_cast<const char*>(data), size, response);
  if (used <= 0) return 0;
  RTSPAUX::SdpVideo::Parse(response.body);
  response.Header("Transport");
  const std::string challenge = response.AllHeaders("WWW-Authenticate", "\n");
  RTSPAUX::DigestAuthorization(challenge, "user", "secret", "DESCRIBE", "rtsp://127.0.0.1/stream", "0a4f113b",
                               1);
  return 0;
}
