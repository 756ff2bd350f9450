// ClientThreads.cpp: the threads a control point starts for its callers' requests, ended and joined at its
// stop.
#include "Source/ClientThreads.h"

#include "Source/AliveWorkers.h"
#include "System/ZtOS.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <new>
#include <utility>

namespace ZtClientDetail {

struct ClientThreads::State {
  struct Thread {
    pthread_t id;
    bool ended = false;
    // Left to end by itself: it takes its own entry out as it ends.
    bool detached = false;
  };
  std::mutex lock;
  std::condition_variable ended;
  bool closed = false;
  // Read by the downloads of the threads, between their polls.
  std::atomic<bool> cancel{false};
  std::list<Thread> threads;
  FetchBounds bounds;
};

namespace {

using Threads = std::list<ClientThreads::State::Thread>;

int Cancelled(void* cookie) { return static_cast<ClientThreads::State*>(cookie)->cancel.load() ? 1 : 0; }

struct Launch {
  std::shared_ptr<ClientThreads::State> state;
  Threads::iterator self;
  void* (*entry)(void*);
  void* argument;
};

void* Run(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  // Only the cancellation: a look-up's download keeps its caller's time-out.
  SetThreadFetchBounds(&launch->state->bounds);
  launch->entry(launch->argument);
  SetThreadFetchBounds(nullptr);
  ClientThreads::State& s = *launch->state;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    if (launch->self->detached) {
      s.threads.erase(launch->self);
    } else {
      launch->self->ended = true;
    }
  }
  s.ended.notify_all();
  return nullptr;
}

// Moves the entries of the threads that have ended into `out`, under the state's lock.
void TakeEnded(Threads& threads, Threads& out) {
  for (auto it = threads.begin(); it != threads.end();) {
    auto next = std::next(it);
    if (it->ended) out.splice(out.end(), threads, it);
    it = next;
  }
}

// Joins threads that have ended: each is at most returning from its entry.
void JoinAll(const Threads& ended) {
  for (const ClientThreads::State::Thread& t : ended) pthread_join(t.id, nullptr);
}

std::shared_ptr<ClientThreads::State> NewState() {
  auto state = std::make_shared<ClientThreads::State>();
  state->bounds.cancelled = &Cancelled;
  state->bounds.cookie = state.get();
  return state;
}

}  // namespace

ClientThreads::ClientThreads() : m_state(NewState()) {}

ClientThreads::~ClientThreads() {
  // The owner's stop has joined them already; this runs on the last release, which may be on one
  // of the threads itself.
  Close(std::chrono::milliseconds(0), [] {});
}

std::shared_ptr<ClientThreads::State> ClientThreads::Current() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state;
}

void ClientThreads::Open() {
  std::lock_guard<std::mutex> lock(m_lock);
  bool closed = false;
  {
    std::lock_guard<std::mutex> stateLock(m_state->lock);
    closed = m_state->closed;
  }
  if (closed) m_state = NewState();
}

int ClientThreads::Start(void* (*entry)(void*), void* argument) {
  const std::shared_ptr<State> state = Current();
  State& s = *state;
  Threads ended;
  int error = 0;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.closed) return ECANCELED;
    // Those that ended are joined here, so that a long life keeps no list of them.
    TakeEnded(s.threads, ended);
    s.threads.emplace_back();
    Launch* launch = new (std::nothrow) Launch{state, std::prev(s.threads.end()), entry, argument};
    if (launch == nullptr) {
      error = ENOMEM;
    } else {
      // Made under the lock: the thread marks its own entry, which is then in place.
      error = pthread_create(&s.threads.back().id, nullptr, &Run, launch);
      if (error != 0) delete launch;
    }
    if (error != 0) s.threads.pop_back();
  }
  JoinAll(ended);
  return error;
}

void ClientThreads::Close(std::chrono::milliseconds wait, const std::function<void()>& wake) {
  const std::shared_ptr<State> state = Current();
  State& s = *state;
  Threads ended;
  size_t left = 0;
  {
    std::unique_lock<std::mutex> lock(s.lock);
    s.closed = true;
    s.cancel.store(true);
    const pthread_t self = pthread_self();
    auto waited = [&](const State::Thread& t) {
      return !t.ended && !t.detached && pthread_equal(t.id, self) == 0;
    };
    auto others = [&] {
      for (const State::Thread& t : s.threads) {
        if (waited(t)) return true;
      }
      return false;
    };
    const auto until = std::chrono::steady_clock::now() + wait;
    while (others() && std::chrono::steady_clock::now() < until) {
      lock.unlock();
      wake();
      lock.lock();
      const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
      s.ended.wait_until(lock, slice < until ? slice : until, [&] { return !others(); });
    }
    TakeEnded(s.threads, ended);
    for (State::Thread& t : s.threads) {
      if (t.detached) continue;
      left += waited(t) ? 1 : 0;
      pthread_detach(t.id);
      t.detached = true;
    }
  }
  if (left != 0 && wait.count() != 0)
    ZtOS::ZtWriteLog(3, "%u of the control point's request threads still run after its stop's wait",
                     static_cast<unsigned>(left));
  JoinAll(ended);
}

}  // namespace ZtClientDetail
