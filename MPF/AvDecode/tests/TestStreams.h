// TestStreams.h: streams made by the ffmpeg command line at test time, cut into access units,
// with ffmpeg's own per-picture MD5 of the same files.
#ifndef AVDECODE_TESTS_TESTSTREAMS_H
#define AVDECODE_TESTS_TESTSTREAMS_H

#include "ZtTesting/Command.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace avtest {

typedef std::vector<unsigned char> Bytes;

inline bool HaveFfmpeg() {
  bool ok = false;
  zttest::RunCommand("ffmpeg -hide_banner -version >/dev/null 2>&1", &ok);
  return ok;
}

/// Runs ffmpeg with a test picture source as input, through `filters` when given; true
/// when the file was written.
inline bool MakeStream(const std::string& path, const std::string& size, int frames, const std::string& codec,
                       const std::string& filters = "") {
  bool ok = false;
  zttest::RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i 'testsrc2=size=" + size +
                         ":rate=25" + (filters.empty() ? "" : "," + filters) + "' -frames:v " +
                         std::to_string(frames) + " " + codec + " '" + path + "'",
                     &ok);
  return ok;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// ffmpeg's MD5 of every picture of `path` decoded to planar YUV 4:2:0, in output order.
inline std::vector<std::string> FrameMd5(const std::string& path) {
  bool ok = false;
  const std::string out = zttest::RunCommand("ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i '" +
                                                 path + "' -pix_fmt yuv420p -f framemd5 - 2>/dev/null",
                                             &ok);
  std::vector<std::string> sums;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.rfind(',');
    if (comma == std::string::npos) continue;
    std::string sum = line.substr(comma + 1);
    sum.erase(0, sum.find_first_not_of(' '));
    sums.push_back(sum);
  }
  return sums;
}

inline std::string Md5(const unsigned char* data, size_t size) {
  unsigned char digest[16];
  av_md5_sum(digest, data, size);
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return std::string(text, 32);
}

struct Unit {
  size_t begin;   // first byte of its start code
  size_t header;  // its first byte after the start code
};

// Every 00 00 01 start code, a 00 before it counted as part of it.
inline std::vector<Unit> Units(const Bytes& s) {
  std::vector<Unit> units;
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      units.push_back({i > 0 && s[i - 1] == 0 ? i - 1 : i, i + 3});
      i += 2;
    }
  }
  return units;
}

inline std::vector<Bytes> Cut(const Bytes& s, const std::vector<size_t>& starts) {
  std::vector<Bytes> aus;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : s.size();
    aus.emplace_back(s.begin() + static_cast<long>(starts[i]), s.begin() + static_cast<long>(end));
  }
  return aus;
}

/// H.264 access units: a new one starts at an SEI, parameter set, delimiter or prefix
/// unit after a slice, or at a slice after a slice when its first_mb_in_slice is 0.
inline std::vector<Bytes> CutH264(const Bytes& s) {
  std::vector<size_t> starts;
  bool sliceSeen = true;
  for (const Unit& u : Units(s)) {
    const int type = s[u.header] & 0x1F;
    const bool slice = type >= 1 && type <= 5;
    const bool firstMb = u.header + 1 < s.size() && (s[u.header + 1] & 0x80);
    const bool opensUnit = (type >= 6 && type <= 9) || (type >= 14 && type <= 18) || (slice && firstMb);
    if (sliceSeen && opensUnit) {
      starts.push_back(u.begin);
      sliceSeen = false;
    }
    sliceSeen |= slice;
  }
  return Cut(s, starts);
}

/// MPEG-4 Part 2 access units: the headers and the VOP that follows them.
inline std::vector<Bytes> CutMpeg4(const Bytes& s) {
  std::vector<size_t> starts;
  bool lastWasVop = true;
  for (const Unit& u : Units(s)) {
    if (lastWasVop) starts.push_back(u.begin);
    lastWasVop = s[u.header] == 0xB6;
  }
  return Cut(s, starts);
}

/// JPEG pictures: each starts at an SOI marker (FF D8).
inline std::vector<Bytes> CutMjpeg(const Bytes& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] == 0xFF && s[i + 1] == 0xD8 && s[i + 2] == 0xFF) starts.push_back(i);
  }
  return Cut(s, starts);
}

}  // namespace avtest

#endif
