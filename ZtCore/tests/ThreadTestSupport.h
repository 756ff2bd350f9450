// ThreadTestSupport.h: bounded waiting for conditions that other threads make true.
#ifndef ZT_TESTS_THREADTESTSUPPORT_H
#define ZT_TESTS_THREADTESTSUPPORT_H

#include <chrono>
#include <thread>

/// Polls `condition` until it holds or five real seconds have passed.
template <class F>
bool WaitUntil(F condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

#endif
