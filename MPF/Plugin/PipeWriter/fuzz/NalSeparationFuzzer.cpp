// NalSeparationFuzzer.cpp: the pieces that NAL unit separation cuts from arbitrary frame bytes stay inside
// the frame, keep the data order and always carry a start code in front of the payload.
#include "NalSeparation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's length, so that any read past its end is caught.
  std::vector<unsigned char> frame(data, data + size);
  const unsigned length = static_cast<unsigned>(size);
  const VARNO_PIPE_WRITER_PLUGIN::NalSplit split =
      VARNO_PIPE_WRITER_PLUGIN::SplitNalUnits(frame.empty() ? nullptr : frame.data(), length);
  unsigned previousFrom = 0;
  for (const VARNO_PIPE_WRITER_PLUGIN::NalPiece& piece : split.pieces) {
    if (piece.zeros > 4 || piece.zeros + piece.length < 5) std::abort();
    if (piece.from + piece.length > length || piece.from + piece.length < piece.from) std::abort();
    if (piece.from < previousFrom) std::abort();
    std::vector<unsigned char> out(piece.zeros, 0);
    out.insert(out.end(), frame.begin() + piece.from, frame.begin() + piece.from + piece.length);
    // The payload follows a start code: its last three bytes lead every piece's payload.
    if (out[1] != 0 || out[2] != 0 || out[3] != 1) std::abort();
    previousFrom = piece.from;
  }
  if (split.hasLast && split.lastFrom > length) std::abort();
  return 0;
}
