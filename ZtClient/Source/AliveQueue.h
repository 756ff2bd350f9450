// AliveQueue.h: the alive steps of announced system devices waiting for a worker, one per device and kind.
#ifndef ZT_ZTCLIENT_SOURCE_ALIVEQUEUE_H
#define ZT_ZTCLIENT_SOURCE_ALIVEQUEUE_H

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace ZtClientDetail {

/// One announcement whose alive step (description download included) waits
/// for a worker. `kind` names the record it is for; `locator` marks the
/// system manager's locator road, which runs under the system manager's kind.
struct AliveJob {
  void* kind = nullptr;
  bool locator = false;
  std::string udn;
  std::string location;
};

/// The jobs waiting, at most `capacity`, and those under way. Not locked:
/// its owner holds one lock around every call.
///
/// A device that announces itself again while its job waits only moves the
/// job's location; while its job runs for the same location, it adds
/// nothing. One job of a kind runs at a time, so that a flood of one kind
/// (many devices of one type, all dead) holds one worker and leaves the
/// others to the other kinds.
class AliveQueue {
 public:
  enum class Offered { kQueued, kMerged, kFull };

  explicit AliveQueue(size_t capacity) : m_capacity(capacity) {}

  Offered Offer(AliveJob job) {
    for (const AliveJob& running : m_running) {
      if (SameDevice(running, job) && running.location == job.location) return Offered::kMerged;
    }
    for (AliveJob& queued : m_queued) {
      if (!SameDevice(queued, job)) continue;
      queued.location = std::move(job.location);
      return Offered::kMerged;
    }
    if (m_queued.size() >= m_capacity) return Offered::kFull;
    m_queued.push_back(std::move(job));
    return Offered::kQueued;
  }

  /// The oldest job whose kind is not under way, now under way; false when
  /// there is none.
  bool Take(AliveJob& job) {
    for (auto it = m_queued.begin(); it != m_queued.end(); ++it) {
      if (KindRunning(it->kind)) continue;
      job = std::move(*it);
      m_queued.erase(it);
      m_running.push_back(job);
      return true;
    }
    return false;
  }

  /// The job of `kind` is over; another of its kind may run.
  void Done(const void* kind) {
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [kind](const AliveJob& j) { return j.kind == kind; }),
                    m_running.end());
  }

  /// Kinds whose waiting jobs could run now (none of the kind is under way):
  /// how many workers the queue could keep busy besides those running.
  size_t RunnableKinds() const {
    std::vector<const void*> kinds;
    for (const AliveJob& j : m_queued) {
      if (!KindRunning(j.kind) && std::find(kinds.begin(), kinds.end(), j.kind) == kinds.end())
        kinds.push_back(j.kind);
    }
    return kinds.size();
  }

  void Clear() { m_queued.clear(); }
  size_t Queued() const { return m_queued.size(); }
  size_t Running() const { return m_running.size(); }

 private:
  static bool SameDevice(const AliveJob& a, const AliveJob& b) {
    return a.kind == b.kind && a.locator == b.locator && a.udn == b.udn;
  }
  bool KindRunning(const void* kind) const {
    return std::any_of(m_running.begin(), m_running.end(),
                       [kind](const AliveJob& j) { return j.kind == kind; });
  }

  size_t m_capacity;
  std::deque<AliveJob> m_queued;
  std::vector<AliveJob> m_running;
};

}  // namespace ZtClientDetail

#endif
