// HeldRef.h: counted references and whole-second waits of the plug-ins that act on their device.
#ifndef ZT_SERVICES_HELDREF_H
#define ZT_SERVICES_HELDREF_H

#include "System/ZtOS.h"

#include <chrono>

namespace svcframe {

/// One counted reference of the caller (a device, its configuration, a
/// catalog...), released at the end of its scope; null is allowed.
template <class T>
class Ref {
 public:
  explicit Ref(T* held) : m_held(held) {}
  ~Ref() {
    if (m_held != nullptr) m_held->Release(-1);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* Get() const { return m_held; }
  T* operator->() const { return m_held; }

 private:
  T* m_held;
};

/// Waits `seconds` whole: the sleep of a thread that takes signals may end
/// early.
inline void PauseSeconds(unsigned int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    ZtOS::ZtSleep(static_cast<int>((left + 999) / 1000));
  }
}

}  // namespace svcframe

#endif
