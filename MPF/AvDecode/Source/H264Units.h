// H264Units.h: what the decoder reads of the first NAL units of an H.264 buffer, to tell a unit
// that can only begin a new access unit from the rest of a picture's slices.
#ifndef VARNO_AVDECODE_H264UNITS_H
#define VARNO_AVDECODE_H264UNITS_H

#include <cstddef>

namespace AV_DECODE {
namespace h264_units {

// What the first NAL units of an H.264 buffer say about the picture they belong to.
struct H264Units {
  bool opensAccessUnit = false;  // the first unit can only begin a new access unit
  bool carriesSlice = false;     // some unit is a slice of a picture
};

// Where the first NAL header of `data` is: behind a 3- or 4-byte start code, behind the one
// stray byte that a unit cut behind a 3-byte start code begins with, or at 0 for a bare unit.
inline size_t FirstHeader(const unsigned char* data, size_t length) {
  for (size_t at = 0; at < 2 && at + 3 < length; ++at) {
    if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1) return at + 3;
    if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0 && data[at + 3] == 1) return at + 4;
  }
  return 0;
}

// The most bytes of one picture the decoder keeps a copy of, to decode the picture again whole
// when its last slices never come: far above any picture a camera sends, and below what a
// stream of slices that never completes a picture could pile up.
constexpr size_t kMaxKeptPictureBytes = size_t{1} << 22;

inline bool IsSlice(unsigned type) { return type >= 1 && type <= 5; }

inline H264Units LookAtH264(const unsigned char* data, size_t length) {
  H264Units units;
  size_t header = FirstHeader(data, length);
  if (header >= length) return units;
  const unsigned first = data[header] & 0x1Fu;
  // A slice whose first macroblock is 0 (first_mb_in_slice, ue(v), is a single 1 bit) begins
  // a picture; SEI, parameter sets, delimiters and types 14 to 18 come before a picture's
  // first slice, so after slices they begin the next access unit.
  units.opensAccessUnit = IsSlice(first) ? header + 1 < length && (data[header + 1] & 0x80u) != 0
                                         : (first >= 6 && first <= 9) || (first >= 14 && first <= 18);
  // A whole access unit puts its parameter sets and SEI, all short, before its first slice:
  // the search ends there.
  for (size_t at = header; at < length;) {
    if (IsSlice(data[at] & 0x1Fu)) {
      units.carriesSlice = true;
      break;
    }
    const unsigned char* next = nullptr;
    for (size_t i = at + 1; i + 2 < length; ++i) {
      if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
        next = data + i + 3;
        break;
      }
    }
    if (next == nullptr) break;
    at = static_cast<size_t>(next - data);
  }
  return units;
}

}  // namespace h264_units
}  // namespace AV_DECODE

#endif
