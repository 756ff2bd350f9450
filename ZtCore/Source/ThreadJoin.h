// ThreadJoin.h: ending the wait for a worker thread, also from the worker itself.
#ifndef ZT_SOURCE_THREADJOIN_H
#define ZT_SOURCE_THREADJOIN_H

#include <pthread.h>

namespace ZtThread {

/// Joins `thread`; when it is the calling thread (a worker that stops its own
/// object), detaches it instead, since a thread cannot join itself.
inline void JoinOrDetach(pthread_t thread) {
  if (pthread_equal(thread, pthread_self()))
    pthread_detach(thread);
  else
    pthread_join(thread, nullptr);
}

}  // namespace ZtThread

#endif
