// ThreadSanitizer.h: whether the test is built with ThreadSanitizer, and its hand-over entries.
#ifndef ZTTESTING_THREADSANITIZER_H
#define ZTTESTING_THREADSANITIZER_H

// g++ says so with a macro, clang through __has_feature: a test that asks only one of them runs
// unchecked hand-overs (and the cases it skips under the checker) with the other.
#if defined(__SANITIZE_THREAD__)
#define ZT_TESTING_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_TESTING_TSAN 1
#endif
#endif
#ifndef ZT_TESTING_TSAN
#define ZT_TESTING_TSAN 0
#endif

#if ZT_TESTING_TSAN
extern "C" void __tsan_acquire(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
extern "C" void __tsan_release(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

#endif
