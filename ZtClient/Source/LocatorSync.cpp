// LocatorSync.cpp: a control point's locator-wait lock and condition, and which control point's the SDK's
// callbacks take.
#include "Source/LocatorSync.h"

#include "System/ZtMutex.h"

#include <mutex>
#include <utility>

namespace ZtClientDetail {

namespace {

struct Current {
  std::mutex lock;
  std::shared_ptr<LocatorSync> sync;
};

// Never destroyed: the SDK's threads may still end a search while the
// process runs its static destructors.
Current& TheCurrent() {
  static Current* const current = new Current();
  return *current;
}

}  // namespace

LocatorSync::LocatorSync() {
  ZtMutex::InitRecursive(lock);
  pthread_cond_init(&cond, nullptr);
}

LocatorSync::~LocatorSync() {
  pthread_cond_destroy(&cond);
  pthread_mutex_destroy(&lock);
}

void MakeCurrentLocator(const std::shared_ptr<LocatorSync>& sync) {
  Current& current = TheCurrent();
  std::shared_ptr<LocatorSync> before = sync;
  {
    std::lock_guard<std::mutex> guard(current.lock);
    current.sync.swap(before);
  }
  // `before` goes here, out of the lock, should it be the last hold.
}

void LeaveCurrentLocator(const LocatorSync* sync) {
  Current& current = TheCurrent();
  std::shared_ptr<LocatorSync> left;
  {
    std::lock_guard<std::mutex> guard(current.lock);
    if (current.sync.get() == sync) current.sync.swap(left);
  }
}

std::shared_ptr<LocatorSync> CurrentLocator() {
  Current& current = TheCurrent();
  std::lock_guard<std::mutex> guard(current.lock);
  return current.sync;
}

}  // namespace ZtClientDetail
