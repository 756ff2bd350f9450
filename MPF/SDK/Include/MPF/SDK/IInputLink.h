// IInputLink.h: the input side of a link: where the upstream object writes its buffers and flushes arrive.
#ifndef MPF_SDK_IINPUTLINK_H
#define MPF_SDK_IINPUTLINK_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IInputLink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("1AAAFFBF-48D4-48C8-BDFE-6B1CEFE2EDF1");
    return kId;
  }

  /// Nonzero when the link's media object took the buffer; the writer keeps its own
  /// reference either way. `wait` nonzero blocks while the queue is full.
  virtual int WriteData(IBuffer* buffer, int wait) = 0;
  virtual void EndOfStream() = 0;
  virtual void BeginFlush() = 0;
  virtual void EndFlush() = 0;
};

}  // namespace MPF

#endif
