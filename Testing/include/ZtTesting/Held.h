// Held.h: one reference of a counted framework object, released at the end of a test's scope.
#ifndef ZTTESTING_HELD_H
#define ZTTESTING_HELD_H

namespace zttest {

/// Holds the one reference a test took (or was handed) of a counted object;
/// Reset releases it early, such as before the owner of an agent stops.
template <class T>
struct Held {
  explicit Held(T* p = nullptr) : ptr(p) {}
  ~Held() { Reset(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return ptr; }
  void Reset() {
    if (ptr != nullptr) ptr->Release(-1);
    ptr = nullptr;
  }
  T* ptr;
};

}  // namespace zttest

#endif
