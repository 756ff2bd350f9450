// PlaybackOptions.cpp: SimRtpPlayback's command line.
#include "PlaybackOptions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace simplay {

namespace {

/// 1 to `digits` decimal digits, no sign or space, at most `max`.
bool Decimal(const std::string& text, std::size_t digits, long long max, long long* out) {
  if (text.empty() || text.size() > digits) return false;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  *out = value;
  return true;
}

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

}  // namespace

unsigned FramesFor(long long ms, bool audio) {
  const long long frames = ms * FramesPerSecond(audio) / 1000 + 1;
  return static_cast<unsigned>(std::min<long long>(frames, MaxFrames(audio)));
}

bool ParseGrant(const std::string& line, long long* ms) { return Decimal(line, 12, 999999999999LL, ms); }

bool ParseSpeed(const std::string& text, double* speed) {
  double value = 0;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  // "nan" and "inf" read as numbers; neither is a speed.
  if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value) || value <= 0 ||
      value > kMaxSpeed)
    return false;
  *speed = value;
  return true;
}

long long DueMs(long long ms, double speed) { return std::llround(static_cast<double>(ms) / speed); }

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options o;
  bool to = false, codec = false, from = false, frames = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) return Fail(error, name + " needs a value");
    const std::string& value = args[i + 1];
    long long number = 0;
    if (name == "--to") {
      const std::string::size_type colon = value.rfind(':');
      in_addr parsed{};
      if (colon == std::string::npos || inet_pton(AF_INET, value.substr(0, colon).c_str(), &parsed) != 1 ||
          !Decimal(value.substr(colon + 1), 5, 65535, &number) || number == 0)
        return Fail(error, "--to is not A.B.C.D:port with a port from 1 to 65535: " + value);
      o.address = value.substr(0, colon);
      o.port = static_cast<unsigned>(number);
      to = true;
    } else if (name == "--codec") {
      // The last one given counts, as for every option.
      o.audio = false;
      if (value == "mpeg4") {
        o.codec = simrtsp::Codec::Mpeg4;
      } else if (value == "h264") {
        o.codec = simrtsp::Codec::H264;
      } else if (value == "pcmu") {
        o.audio = true;
      } else {
        return Fail(error, "--codec is mpeg4, h264 or pcmu, not " + value);
      }
      codec = true;
    } else if (name == "--from-ms") {
      if (!Decimal(value, 13, kMaxFirstMs, &number))
        return Fail(error, "--from-ms is no time in milliseconds: " + value);
      o.firstMs = number;
      from = true;
    } else if (name == "--frames") {
      // Bounded by the track once the codec is known: the options come in any order.
      if (!Decimal(value, 7, kMaxAudioPackets, &number) || number == 0)
        return Fail(error, "--frames is 1 to " + std::to_string(kMaxAudioPackets) + ", not " + value);
      o.frames = static_cast<unsigned>(number);
      frames = true;
    } else if (name == "--pace") {
      if (!ParseSpeed(value, &o.pace))
        return Fail(error, "--pace is a speed above 0 and at most " +
                               std::to_string(static_cast<int>(kMaxSpeed)) + ", not " + value);
    } else {
      return Fail(error, "unknown option " + name);
    }
  }
  if (!to || !codec || !from || !frames)
    return Fail(error, "--to, --codec, --from-ms and --frames are required");
  if (o.frames > MaxFrames(o.audio))
    return Fail(error, "--frames is 1 to " + std::to_string(MaxFrames(o.audio)) + " for this codec, not " +
                           std::to_string(o.frames));
  *options = o;
  return true;
}

std::vector<unsigned char> SeiNalUnit(const unsigned char* unit, std::size_t length) {
  std::vector<unsigned char> out = {0, 0, 0, 1};
  out.insert(out.end(), unit, unit + length);
  out.push_back(0x80);
  return out;
}

std::vector<unsigned char> RecorderAccessUnit(const unsigned char* picture, std::size_t length,
                                              const std::vector<unsigned char>& sei) {
  // The units' starts, each at its start code (a four-byte code's leading zero included).
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 3 < length; ++i) {
    if (picture[i] != 0 || picture[i + 1] != 0 || picture[i + 2] != 1) continue;
    starts.push_back(i > 0 && picture[i - 1] == 0 && (starts.empty() || starts.back() < i - 1) ? i - 1 : i);
    i += 2;
  }
  std::vector<unsigned char> out;
  out.reserve(length + sei.size());
  if (!starts.empty()) out.insert(out.end(), picture, picture + starts.front());
  bool placed = false;
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::size_t from = starts[n];
    const std::size_t to = n + 1 < starts.size() ? starts[n + 1] : length;
    const std::size_t header = picture[from + 2] == 1 ? from + 3 : from + 4;
    const unsigned type = picture[header] & 0x1Fu;
    if (type == 9) continue;
    if (!placed && type >= 1 && type <= 5) {
      out.insert(out.end(), sei.begin(), sei.end());
      placed = true;
    }
    out.insert(out.end(), picture + from, picture + to);
  }
  if (starts.empty()) out.assign(picture, picture + length);
  if (!placed) out.insert(out.end(), sei.begin(), sei.end());
  return out;
}

std::vector<std::vector<unsigned char>> ByteStreamPackets(const unsigned char* picture, std::size_t length,
                                                          uint16_t* sequence, uint32_t ticks) {
  std::vector<std::vector<unsigned char>> packets;
  for (std::size_t at = 0; at < length; at += kMaxPayload) {
    const std::size_t size = std::min(kMaxPayload, length - at);
    const bool last = at + size == length;
    const uint16_t n = (*sequence)++;
    std::vector<unsigned char> p = {0x80,
                                    static_cast<unsigned char>((last ? 0x80 : 0) | 96),
                                    static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n),
                                    static_cast<unsigned char>(ticks >> 24),
                                    static_cast<unsigned char>(ticks >> 16),
                                    static_cast<unsigned char>(ticks >> 8),
                                    static_cast<unsigned char>(ticks),
                                    static_cast<unsigned char>(kSsrc >> 24),
                                    static_cast<unsigned char>(kSsrc >> 16),
                                    static_cast<unsigned char>(kSsrc >> 8),
                                    static_cast<unsigned char>(kSsrc)};
    p.insert(p.end(), picture + at, picture + at + size);
    packets.push_back(std::move(p));
  }
  return packets;
}

std::vector<std::string> CommandLine(const std::string& program, const Options& options) {
  std::vector<std::string> line = {program,
                                   "--to",
                                   options.address + ":" + std::to_string(options.port),
                                   "--codec",
                                   options.audio                           ? "pcmu"
                                   : options.codec == simrtsp::Codec::H264 ? "h264"
                                                                           : "mpeg4",
                                   "--from-ms",
                                   std::to_string(options.firstMs),
                                   "--frames",
                                   std::to_string(options.frames)};
  if (options.pace > 0) {
    // The shortest text that reads back as the same number.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, options.pace);
    line.emplace_back("--pace");
    line.emplace_back(text, written.ptr);
  }
  return line;
}

}  // namespace simplay
