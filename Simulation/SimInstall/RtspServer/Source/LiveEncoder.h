// LiveEncoder.h: the encoder and payloader a simulated camera's pictures go through, shared by the RTSP
// server's live mounts and the recorder's RTP playback.
#ifndef SIMINSTALL_LIVEENCODER_H
#define SIMINSTALL_LIVEENCODER_H

#include "RtspServerOptions.h"

#include <string>

namespace simrtsp {

/// The launch text from raw I420 pictures to the encoded stream (H.264 as
/// a byte stream, a picture a buffer). The MPEG-4 encoder is named
/// "restamp": its output times are unusable (see the server).
std::string EncoderLaunch(Codec codec);

/// The payloader "pay0" that follows it (payload type 96, 26 for JPEG).
std::string PayloaderLaunch(Codec codec);

}  // namespace simrtsp

#endif
