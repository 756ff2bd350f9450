// IPipeline.h: the pipeline a media object belongs to, as the object sees it.
#ifndef MPF_SDK_IPIPELINE_H
#define MPF_SDK_IPIPELINE_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// A media object only holds its pipeline (a counted reference); the pipeline's own
/// operations belong to the framework that implements it.
class MEDIAFLOWSDK_EXPORT IPipeline : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("1819395D-2552-46B3-8C69-B2E03FE26332");
    return kId;
  }
};

}  // namespace MPF

#endif
