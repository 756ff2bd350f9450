// HeapPeak.h: how far the heap grew while an operation ran, and how much of it stayed.
#ifndef ZTTESTING_HEAPPEAK_H
#define ZTTESTING_HEAPPEAK_H

#include <cstddef>

namespace zttest {

/// Follows every allocation and free of the process, on any thread, from its making to its end,
/// for the tests that bound the memory an operation takes. It sees them only where a sanitizer's
/// allocator stands in for malloc (Counts() false elsewhere, and both figures 0). One at a time.
class HeapPeak {
 public:
  HeapPeak();
  ~HeapPeak();
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  static bool Counts();
  /// The most the bytes held exceeded those held at the making, so far.
  std::size_t Peak() const;
  /// The bytes held now beyond those held at the making; 0 when fewer are held.
  std::size_t Held() const;
};

}  // namespace zttest

#endif
