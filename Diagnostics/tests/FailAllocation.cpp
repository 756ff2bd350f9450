// FailAllocation.cpp: the process's operator new, which fails the allocation a test asks to fail.
//
// Linked only into test executables. Out-of-memory paths are reached this
// way instead of with real huge requests, which would take the machine's
// memory (or the sanitizers' patience) first.
#include "DiagTestSupport.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread: the countdown to the failing allocation (0: none armed) and
// whether it was reached.
thread_local std::size_t t_countdown = 0;
thread_local bool t_hit = false;

void* Allocate(std::size_t size) {
  if (t_countdown != 0 && --t_countdown == 0) {
    t_hit = true;
    throw std::bad_alloc();
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// Every form that a sanitizer runtime would otherwise serve itself, so that
// each allocation and its release meet in malloc and free.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace diagtest {

FailAllocation::FailAllocation(std::size_t nth) {
  t_hit = false;
  t_countdown = nth;
}

FailAllocation::~FailAllocation() { t_countdown = 0; }

bool FailAllocation::Hit() const { return t_hit; }

}  // namespace diagtest
