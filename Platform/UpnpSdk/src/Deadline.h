// Deadline.h: the clock and the deadlines that bound every wait of the SDK layer.
#ifndef ZT_PLATFORM_UPNPSDK_DEADLINE_H
#define ZT_PLATFORM_UPNPSDK_DEADLINE_H

#include <chrono>

namespace upnpsdk {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline DeadlineIn(int seconds) {
  return Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 30);
}

}  // namespace upnpsdk

#endif
