// NalSeparation.cpp: where the NAL units of an H.264 byte-stream buffer are cut into pieces of their own.
#include "NalSeparation.h"

#include "EsParser/H264MediaParser.h"
#include "EsParser/MediaTypes.h"

#include <cstring>

namespace VARNO_PIPE_WRITER_PLUGIN {

NalSplit SplitNalUnits(const unsigned char* data, unsigned length) {
  NalSplit split;
  if (data == nullptr) return split;
  constexpr unsigned kStartCode = sizeof(MEDIA_PARSER::H264HeaderSig);
  unsigned p = 0;
  while (p < length) {
    int start = 0;
    int end = 0;
    const int n = MEDIA_PARSER::H264MediaParser::FindH264NalUnit(data + p, length - p, start, end);
    if (n <= 0) break;
    if (p + static_cast<unsigned>(end) >= length) {
      // The last unit goes out as the rest of the buffer. Readers rely on it keeping the
      // 4-byte start code of the unit before it, so only a start code one byte further
      // on is skipped together with the byte ahead of it.
      if (p + kStartCode < length &&
          std::memcmp(data + p + 1, MEDIA_PARSER::H264HeaderSig, kStartCode) == 0) {
        p += kStartCode + 1;
      }
      split.hasLast = true;
      split.lastFrom = p;
      break;
    }
    const unsigned payload = p + static_cast<unsigned>(start);
    NalPiece piece;
    if (payload >= kStartCode) {
      piece = {payload - kStartCode, static_cast<unsigned>(n) + kStartCode, 0};
    } else {
      // A 3-byte start code at the very start: nothing before the data is read.
      piece = {0, payload + static_cast<unsigned>(n), kStartCode - payload};
    }
    split.pieces.push_back(piece);
    p += static_cast<unsigned>(end);
  }
  return split;
}

}  // namespace VARNO_PIPE_WRITER_PLUGIN
