// IConsumer.h: the receiver of the frames that a VarnoSink takes from an RTP source.
#ifndef RTSPAUX_ICONSUMER_H
#define RTSPAUX_ICONSUMER_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/UuidLiteral.h"

#include <sys/time.h>

namespace RTSPAUX {

/// Frames arrive on the loop thread. The data is valid only during the call; a null
/// pointer means the frame was lost. Implementations never throw.
class IConsumer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("8A6C2273-FD2F-4D5B-8B74-15F8643298F9");
    return kId;
  }
  /// One frame (for H.264 one NAL unit without start code); `numTruncatedBytes` counts
  /// the bytes the source had to drop from it.
  virtual void OnData(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
                      timeval presentationTime, unsigned int durationInMicroseconds) = 0;
  /// As OnData, telling also whether an H.264 unit is the last of its access unit (it came
  /// in the packet with the RTP marker bit), so that a decoder can take a picture whole.
  /// Consumers that do not care keep this default.
  virtual void OnDataUnit(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
                          timeval presentationTime, unsigned int durationInMicroseconds,
                          bool endsAccessUnit) {
    (void)endsAccessUnit;
    OnData(data, frameSize, numTruncatedBytes, presentationTime, durationInMicroseconds);
  }
  /// The sender ended the stream (RTCP BYE of the sender followed) or the source closed.
  virtual void OnEndOfStream() = 0;
};

}  // namespace RTSPAUX

#endif
