// LocatorSync.h: a control point's locator-wait lock and condition, and which control point's the SDK's
// callbacks take.
#ifndef ZT_ZTCLIENT_SOURCE_LOCATORSYNC_H
#define ZT_ZTCLIENT_SOURCE_LOCATORSYNC_H

#include <pthread.h>

#include <memory>

namespace ZtClientDetail {

/// The locator-wait lock (recursive) and its condition. The end of any
/// search, on the SDK's threads, holds the current control point's lock
/// across its handler, and the handler may let that control point go: so the
/// callback holds these too, and they go with the last holder, never under
/// a callback that still has the lock.
struct LocatorSync {
  LocatorSync();
  ~LocatorSync();
  LocatorSync(const LocatorSync&) = delete;
  LocatorSync& operator=(const LocatorSync&) = delete;

  pthread_mutex_t lock;
  pthread_cond_t cond;
};

/// Makes `sync` the one the end of a search takes from now on.
void MakeCurrentLocator(const std::shared_ptr<LocatorSync>& sync);
/// The end of a search takes `sync` no more; one made current after it stays.
void LeaveCurrentLocator(const LocatorSync* sync);
/// The current one, or null; the caller's hold keeps it past its control point.
std::shared_ptr<LocatorSync> CurrentLocator();

}  // namespace ZtClientDetail

#endif
