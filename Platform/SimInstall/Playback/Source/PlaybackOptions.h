// PlaybackOptions.h: the command line and the grants of SimRtpPlayback.
#ifndef SIMINSTALL_PLAYBACKOPTIONS_H
#define SIMINSTALL_PLAYBACKOPTIONS_H

#include "RtspServerOptions.h"

#include <string>
#include <vector>

namespace simplay {

constexpr unsigned kFramesPerSecond = 25;
/// The recorders' named size "4SIF".
constexpr unsigned kWidth = 704;
constexpr unsigned kHeight = 480;
/// A day of pictures: the longest session one program plays.
constexpr unsigned kMaxFrames = kFramesPerSecond * 86400;
/// The recordings' times are 32-bit seconds.
constexpr long long kMaxFirstMs = 4294967295LL * 1000;

/// "--to A.B.C.D:port --codec mpeg4|h264 --from-ms N --frames N": where the packets go, how the
/// pictures are encoded, the recording's time of the first frame in milliseconds since 1970, and
/// how many frames there are (1 to kMaxFrames).
struct Options {
  std::string address;
  unsigned port = 0;
  simrtsp::Codec codec = simrtsp::Codec::Mpeg4;
  long long firstMs = 0;
  unsigned frames = 0;
};

/// False with *error saying which option and why; every option is required.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

/// A grant line: 1 to 12 decimal digits, milliseconds from the first frame.
bool ParseGrant(const std::string& line, long long* ms);

/// The command line that plays `options`, for the stream control that starts the program.
std::vector<std::string> CommandLine(const std::string& program, const Options& options);

}  // namespace simplay

#endif
