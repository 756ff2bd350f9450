// IMediaSeeking.h: the media position, duration, rate and time format of a media object or pipeline.
#ifndef MPF_SDK_IMEDIASEEKING_H
#define MPF_SDK_IMEDIASEEKING_H

#include "MPF/SDK/IRkUnknown.h"

#include <stdint.h>

namespace MPF {

/// A media time or position.
typedef uint64_t MEDIA_TIME;

/// The unit of a media time. A pipeline hands it on unread.
enum _TIME_FORMAT : int32_t {
  TIMEFORMAT_NONE = 0,
  TIMEFORMAT_MEDIA_TIME = 1,  // 100 ns units
  TIMEFORMAT_FRAME = 2,
  TIMEFORMAT_BYTE = 3,
  TIMEFORMAT_SAMPLE = 4,
  TIMEFORMAT_MAX = 5
};

class MEDIAFLOWSDK_EXPORT IMediaSeeking : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("984BE915-9DBA-42BC-8A45-0CE236DA8A61");
    return kId;
  }

  virtual void SetRate(float rate) = 0;
  virtual float GetRate() = 0;
  virtual MEDIA_TIME GetDuration() = 0;
  virtual void SetPositions(MEDIA_TIME* current, unsigned int currentFlags, MEDIA_TIME* stop,
                            unsigned int stopFlags) = 0;
  virtual MEDIA_TIME GetCurrentPosition() = 0;
  virtual MEDIA_TIME GetStopPosition() = 0;
  virtual void SetTimeFormat(_TIME_FORMAT format) = 0;
  virtual _TIME_FORMAT GetTimeFormat() = 0;
  virtual _TIME_FORMAT GetPreferredTimeFormat() = 0;
  /// `value` in `from` converted to `to`.
  virtual MEDIA_TIME ConvertTimeFormat(MEDIA_TIME& value, const _TIME_FORMAT* from,
                                       const _TIME_FORMAT* to) = 0;
};

}  // namespace MPF

#endif
