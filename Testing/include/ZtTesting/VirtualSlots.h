// VirtualSlots.h: the table slot of a virtual member function, for tests that pin an exported class's table
// order.
#ifndef ZTTESTING_VIRTUALSLOTS_H
#define ZTTESTING_VIRTUALSLOTS_H

#include <cstdint>
#include <cstring>

namespace zttest {

/// The slot of a virtual member function in its class's primary table, read
/// from a pointer to it as the Itanium C++ ABI (g++ and clang) stores it:
/// 1 + the entry's byte offset in the table. -1 for a non-virtual function.
template <class M>
long SlotOf(M member) {
  static_assert(sizeof(M) == 2 * sizeof(void*), "an Itanium member function pointer");
  std::uintptr_t raw[2];
  std::memcpy(raw, &member, sizeof raw);
  if ((raw[0] & 1u) == 0) return -1;  // not virtual
  return static_cast<long>((raw[0] - 1) / sizeof(void*));
}

}  // namespace zttest

#endif  // ZTTESTING_VIRTUALSLOTS_H
