// IOutputLink.h: the output side of a link, on which a media object's buffers leave it.
#ifndef MPF_SDK_IOUTPUTLINK_H
#define MPF_SDK_IOUTPUTLINK_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// Buffers are pushed into the connected input link, never pulled from here.
class MEDIAFLOWSDK_EXPORT IOutputLink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("C5F886E4-940C-4101-9072-5297B02B213C");
    return kId;
  }

  virtual IBuffer* ReadData() = 0;
};

}  // namespace MPF

#endif
