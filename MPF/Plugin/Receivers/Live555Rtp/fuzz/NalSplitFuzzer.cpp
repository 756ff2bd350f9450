// NalSplitFuzzer.cpp: the consumer's split of a frame into NAL units never reaches outside the frame.
#include "NalSplit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<unsigned char> frame(data, data + size);
  const auto length = static_cast<unsigned>(frame.size());
  unsigned previousEnd = 0;
  unsigned checksum = 0;
  bool sawLast = false;
  VARNO_RECEIVER_LIVE555_RTP_PLUGIN::ForEachNalUnit(
      frame.data(), length, [&](const VARNO_RECEIVER_LIVE555_RTP_PLUGIN::NalUnitSpan& span) {
        if (sawLast || span.size == 0 || span.start < previousEnd || span.start + span.size > length ||
            span.from > span.start)
          std::abort();
        for (unsigned i = 0; i < span.size; ++i) checksum += frame[span.start + i];
        previousEnd = span.start + span.size;
        sawLast = span.last;
      });
  return static_cast<int>(checksum & 0);
}
