// PlaybackOptions.h: the command line and the grants of SimRtpPlayback.
#ifndef SIMINSTALL_PLAYBACKOPTIONS_H
#define SIMINSTALL_PLAYBACKOPTIONS_H

#include "RtspServerOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simplay {

constexpr unsigned kFramesPerSecond = 25;
/// The recorders' named size "4SIF".
constexpr unsigned kWidth = 704;
constexpr unsigned kHeight = 480;
/// The sound goes in packets of 20 ms, 160 μ-law samples at 8000 Hz each.
constexpr unsigned kAudioPacketsPerSecond = 50;
constexpr unsigned kAudioSampleRate = 8000;
/// A day of pictures: the longest session one program plays.
constexpr unsigned kMaxFrames = kFramesPerSecond * 86400;
/// A day of sound likewise.
constexpr unsigned kMaxAudioPackets = kAudioPacketsPerSecond * 86400;
/// The recordings' times are 32-bit seconds.
constexpr long long kMaxFirstMs = 4294967295LL * 1000;

/// The fastest a viewer plays a recording: the console's fastest forward step.
constexpr double kMaxSpeed = 300;

/// "--to A.B.C.D:port --codec mpeg4|h264|pcmu --from-ms N --frames N [--pace S]": where the packets
/// go, how the pictures are encoded (or "pcmu": the recording's sound in μ-law instead, its frames
/// the packets of kAudioPacketsPerSecond), the recording's time of the first frame in milliseconds
/// since 1970, how many frames there are (1 to MaxFrames), and, for a viewer's play, the speed
/// (as ParseSpeed reads it) at which the frames go out in real time.
struct Options {
  std::string address;
  unsigned port = 0;
  simrtsp::Codec codec = simrtsp::Codec::Mpeg4;
  /// The sound rather than the pictures; codec is then unused.
  bool audio = false;
  long long firstMs = 0;
  unsigned frames = 0;
  /// Each frame goes out when the recording's time since the first one, over this speed, has
  /// passed since the first went out: a viewer shows what comes as it comes. 0 sends the frames as
  /// fast as they are granted, for a receiver whose pacer holds them until their time.
  double pace = 0;
};

/// The frames a second of the pictures, or the packets of the sound.
constexpr unsigned FramesPerSecond(bool audio) { return audio ? kAudioPacketsPerSecond : kFramesPerSecond; }
constexpr unsigned MaxFrames(bool audio) { return audio ? kMaxAudioPackets : kMaxFrames; }
/// The frames that cover `ms` (0 or more) of the recording from the first one, that one included: at most
/// MaxFrames, so that a recording longer than a day still plays its first day.
unsigned FramesFor(long long ms, bool audio);

/// False with *error saying which option and why; every option is required.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

/// A grant line: 1 to 12 decimal digits, milliseconds from the first frame.
bool ParseGrant(const std::string& line, long long* ms);

/// A play's speed: a decimal number (a fraction and an exponent allowed) above 0 and at most
/// kMaxSpeed, the whole text.
bool ParseSpeed(const std::string& text, double* speed);

/// The milliseconds after the first frame went out at which the frame `ms` into the playback goes
/// out at `speed` (above 0).
long long DueMs(long long ms, double speed);

/// An SEI unit of the stream (`unit`: header byte on, no start code) as a
/// recorder's byte stream carries it: a four-byte start code before it and
/// the closing RBSP bit after it. Its bytes go unescaped, as the metadata
/// readers read the block in place (its own escaping keeps start codes
/// out of it).
std::vector<unsigned char> SeiNalUnit(const unsigned char* unit, std::size_t length);

/// The access unit `picture` (Annex B) as the recorders send it: without
/// the encoder's access unit delimiter, and with `sei` (start code included)
/// before its first slice, after the parameter sets, where an SEI unit
/// belongs. The exporters class an access unit by its first unit, so a key
/// picture must begin with its parameter sets. Without a slice the SEI unit
/// goes at the end.
std::vector<unsigned char> RecorderAccessUnit(const unsigned char* picture, std::size_t length,
                                              const std::vector<unsigned char>& sei);

/// RTP packets (payload type 96, version 2, the marker on the last) of one
/// H.264 picture in byte-stream form, its bytes cut into payloads of at
/// most kMaxPayload as they come, start codes included; `ticks` is the
/// 90 kHz time, *sequence is counted on.
constexpr std::size_t kMaxPayload = 1400;
constexpr uint32_t kSsrc = 0x53494D31;  // "SIM1"
std::vector<std::vector<unsigned char>> ByteStreamPackets(const unsigned char* picture, std::size_t length,
                                                          uint16_t* sequence, uint32_t ticks);

/// The command line that plays `options`, for the stream control that starts the program.
std::vector<std::string> CommandLine(const std::string& program, const Options& options);

}  // namespace simplay

#endif
