// IMediaEvent.h: registering for the events of a media object, and the sink that receives them.
#ifndef MPF_SDK_IMEDIAEVENT_H
#define MPF_SDK_IMEDIAEVENT_H

#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/MediaEvents.h"

namespace MPF {

/// The callback of whoever registers for events (the hosts of pipelines). It is called
/// synchronously on the thread that raised the event; `data` may be null.
class MEDIAFLOWSDK_EXPORT IMediaEventSink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("611D116D-A55C-47A6-9ED5-74137AC089BA");
    return kId;
  }

  virtual void Notify(EVENT event, IEventData* data, void* appData) = 0;
};

class MEDIAFLOWSDK_EXPORT IMediaEvent : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("3C96E871-F8A9-4A44-9B61-93872F70B87C");
    return kId;
  }

  virtual void RegisterForEvent(IMediaEventSink* sink, EVENT event, void* appData) = 0;
  virtual void UnregisterForEvent(IMediaEventSink* sink, EVENT event) = 0;
  virtual void UnregisterForAllEvents(IMediaEventSink* sink) = 0;
};

}  // namespace MPF

#endif
