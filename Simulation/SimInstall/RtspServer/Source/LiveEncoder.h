// LiveEncoder.h: the encoder and payloader a simulated camera's pictures go through, shared by the RTSP
// server's live mounts and the recorder's RTP playback.
#ifndef SIMINSTALL_LIVEENCODER_H
#define SIMINSTALL_LIVEENCODER_H

#include "RtspServerOptions.h"

#include <string>

namespace simrtsp {

/// The launch text of a camera's live pictures, up to raw I420 pictures and a "!" after them:
/// 640x480 at 25 frames/s, the clock overlay "overlay" drawing its text (the camera's label, set as
/// the element's property) and the time of day in the top-left corner.
std::string LiveSourceLaunch();

/// The launch text from raw I420 pictures to the encoded stream (H.264 as
/// a byte stream, a picture a buffer). The MPEG-4 encoder is named
/// "restamp": its output times are unusable (see the server). Without
/// `delimiters` an H.264 access unit carries no delimiter unit: a receiver
/// that takes an access unit whole classes it by its first unit, which must
/// then be a parameter set or a slice.
std::string EncoderLaunch(Codec codec, bool delimiters = true);

/// The payloader "pay0" that follows it (payload type 96, 26 for JPEG).
std::string PayloaderLaunch(Codec codec);

/// The leak check's suppressions for a program that runs these pipelines, what its
/// __lsan_default_suppressions returns: GLib, GStreamer and the font libraries keep allocations of
/// their own until the process ends (type registries, plug-in caches, font configuration), and a
/// sanitizer build must not fail the program's exit for them.
const char* PipelineLeakSuppressions();

}  // namespace simrtsp

#endif
