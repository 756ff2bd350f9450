// IQuartz.h: the playout pacer's own interface, which hosts of a pipeline with a pacer ask for (the
// exporter reads how full the pacers' queues are before it asks a recorder for more).
#ifndef MEDIAPLUGIN_IQUARTZ_H
#define MEDIAPLUGIN_IQUARTZ_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/UuidLiteral.h"

namespace MPF_PLUGINS {

/// The pacer's own face: how full its queue is and the rate it last paced at.
class IQuartz : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("A87E871E-5BA6-43BF-85BC-83594F8C8CF1");
    return kId;
  }
  /// -19 without a queue reader.
  virtual unsigned GetQueuedBufferCount() = 0;
  virtual double GetCurrentFrameRate() = 0;
};

}  // namespace MPF_PLUGINS

#endif
