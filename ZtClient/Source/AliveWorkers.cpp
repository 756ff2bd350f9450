// AliveWorkers.cpp: the few threads that run a control point's alive steps off the SDK's callback threads.
#include "Source/AliveWorkers.h"

#include "System/Zentorr.h"
#include "System/ZtOS.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace ZtClientDetail {

namespace {
thread_local const FetchBounds* t_fetchBounds = nullptr;
}  // namespace

const FetchBounds* ThreadFetchBounds() { return t_fetchBounds; }
void SetThreadFetchBounds(const FetchBounds* bounds) { t_fetchBounds = bounds; }

struct AliveWorkers::State {
  std::mutex lock;
  std::condition_variable wake;
  AliveQueue queue{kAliveQueueCapacity};
  IZentorr* owner = nullptr;
  Run run;
  bool closed = false;
  // Read by the downloads of the workers, between their polls.
  std::atomic<bool> cancel{false};
  size_t threads = 0;
  size_t idle = 0;
  size_t changing = 0;
  // Set at the first refusal, so that a flood writes one line.
  bool refusing = false;
  FetchBounds bounds;
};

namespace {
thread_local AliveWorkers::State* t_worker = nullptr;
thread_local int t_changing = 0;

int Cancelled(void* cookie) { return static_cast<AliveWorkers::State*>(cookie)->cancel.load() ? 1 : 0; }
}  // namespace

AliveWorkers::~AliveWorkers() {
  // The owner's stop has waited already; this only lets late workers go. Once closed, no worker
  // takes the owner's reference under the state's lock again, so a closed state is not locked
  // here: the owner's last release may run this under its own reference lock.
  if (m_state && !m_state->cancel.load()) Close(std::chrono::milliseconds(0));
}

void AliveWorkers::Open(IZentorr* owner, Run run) {
  if (m_state) Close(std::chrono::milliseconds(0));
  // Workers left by an earlier close keep the state they were made for.
  m_state = std::make_shared<State>();
  m_state->owner = owner;
  m_state->run = std::move(run);
  m_state->bounds.connectSeconds = kAliveConnectSeconds;
  m_state->bounds.seconds = kAliveFetchSeconds;
  m_state->bounds.cancelled = &Cancelled;
  m_state->bounds.cookie = m_state.get();
}

bool AliveWorkers::Post(AliveJob job) {
  if (!m_state) return false;
  State& s = *m_state;
  std::unique_lock<std::mutex> lock(s.lock);
  if (s.closed) return false;
  const std::string udn = job.udn;
  const AliveQueue::Offered offered = s.queue.Offer(std::move(job));
  if (offered == AliveQueue::Offered::kFull) {
    const bool first = !s.refusing;
    s.refusing = true;
    lock.unlock();
    if (first)
      ZtOS::ZtWriteLog(4, "The announcement of %s is dropped: %u announcements wait for their description",
                       udn.c_str(), static_cast<unsigned>(kAliveQueueCapacity));
    return false;
  }
  s.refusing = false;
  if (offered == AliveQueue::Offered::kMerged) return true;
  // A job behind one of its own kind waits for that one's worker.
  if (s.idle < s.queue.RunnableKinds() && s.threads < kAliveWorkers) {
    try {
      std::thread(&AliveWorkers::Worker, m_state).detach();
      ++s.threads;
      ++s.idle;
    } catch (const std::system_error& e) {
      // The workers there take the job; with none, it waits for the next start.
      ZtOS::ZtWriteLog(3, "No thread for the alive steps: %s", e.what());
    }
  }
  s.wake.notify_one();
  return true;
}

void AliveWorkers::Worker(std::shared_ptr<State> state) {
  State& s = *state;
  // Named, so that a look at the process tells these threads apart.
  pthread_setname_np(pthread_self(), "ztAlive");
  t_worker = &s;
  t_fetchBounds = &s.bounds;
  std::unique_lock<std::mutex> lock(s.lock);
  // Counted idle from its start (by Post), so that jobs posted before it
  // runs start no further worker.
  for (;;) {
    AliveJob job;
    while (!s.closed && !s.queue.Take(job)) s.wake.wait(lock);
    --s.idle;
    if (s.closed) break;
    // The owner holds itself while open: the reference is taken under the
    // lock that Close takes first.
    IZentorr* owner = s.owner;
    owner->AddRef(1);
    const Run run = s.run;
    lock.unlock();
    try {
      run(job);
    } catch (...) {
    }
    owner->Release(-1);
    lock.lock();
    s.queue.Done(job.kind);
    ++s.idle;
    s.wake.notify_all();
  }
  --s.threads;
  s.wake.notify_all();
}

void AliveWorkers::Close(std::chrono::milliseconds wait) {
  if (!m_state) return;
  std::shared_ptr<State> state = m_state;
  State& s = *state;
  std::unique_lock<std::mutex> lock(s.lock);
  s.closed = true;
  s.cancel.store(true);
  s.queue.Clear();
  s.wake.notify_all();
  // A worker that closes (a handler stopping its control point) waits for the others only.
  const size_t self = t_worker == &s ? 1 : 0;
  const size_t selfChanging = t_worker == &s ? static_cast<size_t>(t_changing) : 0;
  s.wake.wait_for(lock, wait, [&] { return s.threads <= self; });
  // A step that is changing its record finishes first: nothing changes a
  // record once this returns. Those changes are local and short.
  s.wake.wait(lock, [&] { return s.changing <= selfChanging; });
}

bool AliveWorkers::BeginChange() {
  State* s = t_worker;
  if (s == nullptr) return true;
  std::lock_guard<std::mutex> lock(s->lock);
  if (s->closed) return false;
  ++s->changing;
  ++t_changing;
  return true;
}

void AliveWorkers::EndChange() {
  State* s = t_worker;
  if (s == nullptr) return;
  std::lock_guard<std::mutex> lock(s->lock);
  --s->changing;
  --t_changing;
  s->wake.notify_all();
}

}  // namespace ZtClientDetail
