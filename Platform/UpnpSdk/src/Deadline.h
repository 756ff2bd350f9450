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

/// A caller's way to end a wait early: asked between polls of at most
/// kCancelPollMs, non-zero ends the wait. Empty: the wait runs to its deadline.
struct Cancel {
  int (*fn)(void* cookie) = nullptr;
  void* cookie = nullptr;
  bool Asked() const { return fn != nullptr && fn(cookie) != 0; }
};
constexpr int kCancelPollMs = 100;

}  // namespace upnpsdk

#endif
