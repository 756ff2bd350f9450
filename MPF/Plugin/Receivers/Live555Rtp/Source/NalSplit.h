// NalSplit.h: where the NAL units of an H.264 byte stream lie when the consumer gives each its own buffer.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_NALSPLIT_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_NALSPLIT_H

#include "EsParser/H264MediaParser.h"

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

/// One unit: its bytes (after the start code) are data[start, start + size). The last
/// unit also tells where its start code begins (`from`): the frame's own buffer keeps that
/// unit and moves its offset there.
struct NalUnitSpan {
  unsigned start;
  unsigned size;
  unsigned from;
  bool last;
};

/// Calls visit(span) for every unit of at least one byte, in order, and stops after the
/// last one or when no further unit is found. Every span lies within [0, length).
template <class Visit>
void ForEachNalUnit(const unsigned char* data, unsigned length, Visit&& visit) {
  unsigned p = 0;
  while (p < length) {
    int start = 0;
    int end = 0;
    const int size = MEDIA_PARSER::H264MediaParser::FindH264NalUnit(data + p, length - p, start, end);
    if (size < 1) return;
    const bool last = p + static_cast<unsigned>(end) >= length;
    visit(NalUnitSpan{p + static_cast<unsigned>(start), static_cast<unsigned>(size), p, last});
    if (last) return;
    p += static_cast<unsigned>(end);
  }
}

/// Whether a slice, behind its 3- or 4-byte start code, is its picture's first: first_mb_in_slice,
/// the first field after the NAL header, is 0, written as a single 1 bit.
inline bool BeginsPicture(const unsigned char* data, unsigned length) {
  unsigned header = 0;
  if (length >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1)
    header = 4;
  else if (length >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1)
    header = 3;
  return header + 1 < length && (data[header + 1] & 0x80U) != 0;
}

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
