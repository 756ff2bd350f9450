// TestStreams.h: streams made by the ffmpeg command line at test time, cut into access units,
// with ffmpeg's own per-picture MD5 of the same files.
#ifndef AVDECODE_TESTS_TESTSTREAMS_H
#define AVDECODE_TESTS_TESTSTREAMS_H

#include "ZtTesting/AccessUnits.h"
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

using zttest::Cut;
using zttest::CutH264;
using zttest::CutMpeg4;
using zttest::Unit;
using zttest::Units;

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
