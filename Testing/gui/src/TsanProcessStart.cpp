// TsanProcessStart.cpp: QProcess starts its child as a vfork does, by a clone that shares the
// parent's memory and holds the parent until the child has run its program (CLONE_VM | CLONE_VFORK).
// The race checker's clone takes every clone for a fork: it lets the calling thread's state go, and
// then the child, running in the parent's memory on that same state, and the parent after it take it
// up again, the parent's second taking failing the checker's own check, which ends the process. This
// definition, ahead of the checker's, sends a clone that shares the memory straight to the C
// library's, whose child only runs its program; every other clone still goes through the checker as
// the fork it is. What it costs: the few calls of such a child before it runs its program (duplicating
// its descriptors onto the standard ones among them) are seen by the checker as the parent thread's.
#include "ZtTesting/ThreadSanitizer.h"

#if ZT_TESTING_TSAN
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(  // NOLINT(bugprone-reserved-identifier): the checker's own entry
    int (*fn)(void*), void* stack, int flags, void* arg, int* parentTid, void* tls, pid_t* childTid);

extern "C" __attribute__((visibility("default"))) int clone(int (*fn)(void*), void* stack, int flags,
                                                            void* arg, ...) {
  va_list more;
  va_start(more, arg);
  int* parentTid = va_arg(more, int*);
  void* tls = va_arg(more, void*);
  pid_t* childTid = va_arg(more, pid_t*);
  va_end(more);
  if ((flags & CLONE_VM) == 0) return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const Clone real = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
  return real(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

namespace GuiTestHost {
// Referenced by the host, so that the linker keeps this file of the static library.
void KeepProcessStart() {}
}  // namespace GuiTestHost
