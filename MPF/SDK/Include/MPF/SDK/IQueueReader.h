// IQueueReader.h: the queue of an input link, as its media object's worker thread reads it.
#ifndef MPF_SDK_IQUEUEREADER_H
#define MPF_SDK_IQUEUEREADER_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IQueueReader : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("2BB64090-5A49-4EF7-906B-D32D85E24D43");
    return kId;
  }

  virtual int IsEmpty() = 0;
  /// Moves the oldest buffer, with the queue's reference, to *out; an empty queue leaves
  /// *out as it was.
  virtual void Pop(IBuffer** out) = 0;
  /// Puts a buffer back at the head, with a reference of the queue's; no bound applies.
  virtual void Push(IBuffer* buffer) = 0;
  virtual unsigned Count() = 0;
  /// 0 removes the bound.
  virtual void SetMaxItems(unsigned count) = 0;
};

}  // namespace MPF

#endif
