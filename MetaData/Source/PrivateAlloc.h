// PrivateAlloc.h: allocation of the private objects behind the public classes, with a seam for tests.
#ifndef STREAMMETADATA_PRIVATEALLOC_H
#define STREAMMETADATA_PRIVATEALLOC_H

#include <atomic>
#include <new>
#include <utility>

namespace VarnoAPI {
namespace detail {

/// While above 0, each private allocation fails and counts it down; tests set
/// it to reach the inert state of a public class.
extern std::atomic<int> g_failPrivateAllocations;

template <class T, class... Args>
T* NewPrivate(Args&&... args) {
  int pending = g_failPrivateAllocations.load();
  while (pending > 0) {
    if (g_failPrivateAllocations.compare_exchange_weak(pending, pending - 1)) return nullptr;
  }
  return new (std::nothrow) T(std::forward<Args>(args)...);
}

}  // namespace detail
}  // namespace VarnoAPI

#endif
