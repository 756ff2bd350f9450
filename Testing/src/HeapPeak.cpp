// HeapPeak.cpp: the heap's growth counted through the sanitizer allocator's hooks.
#include "ZtTesting/HeapPeak.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZT_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZT_HEAP_HOOKS 1
#endif
#endif

#ifdef ZT_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include <atomic>
#include <cassert>
#include <cstdint>

namespace zttest {

namespace {

// The hooks stay installed once made (the allocator offers no removal); they count only while a
// HeapPeak lives.
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_held{0};
std::atomic<std::int64_t> g_peak{0};

#ifdef ZT_HEAP_HOOKS
void OnMalloc(const volatile void* /*ptr*/, std::size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  const std::int64_t now = g_held.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) +
                           static_cast<std::int64_t>(size);
  std::int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void* ptr) {
  if (!g_counting.load(std::memory_order_relaxed) || ptr == nullptr) return;
  // Called before the block goes, so its size is still known.
  g_held.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(ptr))),
                   std::memory_order_relaxed);
}

bool Installed() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
}
#else
bool Installed() { return false; }
#endif

}  // namespace

HeapPeak::HeapPeak() {
  if (!Installed()) return;
  assert(!g_counting.load() && "one HeapPeak at a time");
  g_held.store(0);
  g_peak.store(0);
  g_counting.store(true);
}

HeapPeak::~HeapPeak() { g_counting.store(false); }

bool HeapPeak::Counts() { return Installed(); }

std::size_t HeapPeak::Peak() const {
  const std::int64_t peak = g_peak.load();
  return peak > 0 ? static_cast<std::size_t>(peak) : 0;
}

std::size_t HeapPeak::Held() const {
  const std::int64_t held = g_held.load();
  return held > 0 ? static_cast<std::size_t>(held) : 0;
}

}  // namespace zttest
