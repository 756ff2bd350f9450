// VirtualSlots.h: the table slot of a virtual operation, to pin the operation order that deliverables share.
#ifndef ZT_VALUETYPES_TESTS_VIRTUALSLOTS_H
#define ZT_VALUETYPES_TESTS_VIRTUALSLOTS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace vttest {

/// The slot of a virtual member function in its class's primary virtual
/// table, read from a pointer to it as g++ and clang lay it out (odd: one
/// plus the byte offset in the table); -1 for a non-virtual function. A
/// consumer built against the header calls through these slots, so a
/// reordered declaration is a broken interface.
template <class F>
long SlotOf(F function) {
  struct Layout {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
  };
  static_assert(sizeof(F) == sizeof(Layout), "Itanium pointer to member function");
  Layout layout;
  std::memcpy(&layout, &function, sizeof layout);
  if ((layout.ptr & 1) == 0) return -1;
  return static_cast<long>((layout.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

/// The nine operations every value type shares fill slots 0 to 8 (the
/// destructor pair, AddRef, Release, both QueryInterface, Delete, GetObjId,
/// ObjGuid); a type's own operations follow in declaration order.
inline void ExpectOwnSlots(std::initializer_list<long> slots) {
  long expected = 9;
  for (long slot : slots) {
    EXPECT_EQ(slot, expected) << "operation " << expected - 9 << " of the type";
    ++expected;
  }
}

}  // namespace vttest

#endif
