// AccessUnits.h: cuts H.264 and MPEG-4 elementary streams, as the ffmpeg command line writes them,
// into access units at their start codes, for the tests that feed parsers and decoders picture by picture.
#ifndef ZTTESTING_ACCESSUNITS_H
#define ZTTESTING_ACCESSUNITS_H

#include <cstddef>
#include <vector>

namespace zttest {

struct Unit {
  size_t begin;   // first byte of its start code
  size_t header;  // its first byte after the start code
};

/// Every 00 00 01 start code, a 00 before it counted as part of it.
inline std::vector<Unit> Units(const std::vector<unsigned char>& s) {
  std::vector<Unit> units;
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      units.push_back({i > 0 && s[i - 1] == 0 ? i - 1 : i, i + 3});
      i += 2;
    }
  }
  return units;
}

inline std::vector<std::vector<unsigned char>> Cut(const std::vector<unsigned char>& s,
                                                   const std::vector<size_t>& starts) {
  std::vector<std::vector<unsigned char>> aus;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : s.size();
    aus.emplace_back(s.begin() + static_cast<long>(starts[i]), s.begin() + static_cast<long>(end));
  }
  return aus;
}

/// H.264 access units: a new one starts at an SEI, parameter set, delimiter or prefix
/// unit after a slice (filler data stays with its picture), or at a slice after a slice when its
/// first_mb_in_slice is 0.
inline std::vector<std::vector<unsigned char>> CutH264(const std::vector<unsigned char>& s) {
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

/// MPEG-4 video access units: the headers and the VOP that follows them.
inline std::vector<std::vector<unsigned char>> CutMpeg4(const std::vector<unsigned char>& s) {
  std::vector<size_t> starts;
  bool lastWasVop = true;
  for (const Unit& u : Units(s)) {
    if (lastWasVop) starts.push_back(u.begin);
    lastWasVop = s[u.header] == 0xB6;
  }
  return Cut(s, starts);
}

}  // namespace zttest

#endif
