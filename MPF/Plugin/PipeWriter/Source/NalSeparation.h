// NalSeparation.h: where the NAL units of an H.264 byte-stream buffer are cut into pieces of their own.
#ifndef PIPEWRITER_NALSEPARATION_H
#define PIPEWRITER_NALSEPARATION_H

#include <vector>

namespace VARNO_PIPE_WRITER_PLUGIN {

/// One NAL unit but the last: `zeros` zero bytes, then `length` bytes of the data from
/// `from`; together the 4-byte start code and the unit's payload (zeros + length is the
/// payload length + 4).
struct NalPiece {
  unsigned from;
  unsigned length;
  unsigned zeros;
};

/// The pieces in data order, and where the last unit begins: it is written as the rest of
/// the buffer from `lastFrom` on, start code included. A buffer without a start code has
/// neither pieces nor a last unit.
struct NalSplit {
  std::vector<NalPiece> pieces;
  bool hasLast = false;
  unsigned lastFrom = 0;
};

/// Cuts `data` at every start code. A piece never reaches outside the data: a unit whose
/// payload begins fewer than four bytes in gets zero bytes in front instead, so that it
/// still begins with 00 00 00 01.
NalSplit SplitNalUnits(const unsigned char* data, unsigned length);

}  // namespace VARNO_PIPE_WRITER_PLUGIN

#endif
