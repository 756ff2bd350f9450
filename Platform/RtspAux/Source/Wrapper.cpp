// Wrapper.cpp: the poll loop, its task list and socket handlers, and the lock that AutoResume takes.
#include "RtspAux/Wrapper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace RTSPAUX {

namespace {
// The steady clock never steps back, so setting the system time does not shift due times.
int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

struct Wrapper::Impl {
  explicit Impl(Wrapper& owner) : env(owner) {}

  struct Task {
    TaskFunc* proc;
    void* data;
  };
  struct Handler {
    BackgroundHandlerProc* proc;
    void* data;
    // Taken from nextId at each registration; Run compares it to tell a new handler on a reused
    // descriptor number from the one it polled for.
    uint64_t generation;
  };

  UsageEnvironment env;
  // Run holds this except while it polls, so callbacks run under it; recursive because they may
  // call the scheduler, which locks again.
  std::recursive_mutex lock;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<std::thread::id> loopId{};
  int wakeFd = -1;
  // Starts at 1, so a task's token is never null.
  uint64_t nextId = 1;
  // Ordered by due time, then by the order of scheduling.
  std::map<std::pair<int64_t, uint64_t>, Task> tasks;
  // Due time by task id, the missing half of a key in tasks; both maps must change together.
  std::map<uint64_t, int64_t> dueOf;
  std::map<int, Handler> handlers;

  void Wake() const {
    if (wakeFd < 0) return;
    const uint64_t one = 1;
    // A full counter still wakes the loop; nothing to do on failure.
    ssize_t n = write(wakeFd, &one, sizeof one);
    (void)n;
  }

  void Run();
};

void Wrapper::Impl::Run() {
  loopId = std::this_thread::get_id();
  std::unique_lock<std::recursive_mutex> guard(lock);
  std::vector<pollfd> fds;
  std::vector<uint64_t> generations;
  while (!stop) {
    fds.clear();
    generations.clear();
    // Slot 0 is the wake descriptor; its filler generation keeps both vectors aligned by index.
    fds.push_back({wakeFd, POLLIN, 0});
    generations.push_back(0);
    for (const auto& h : handlers) {
      fds.push_back({h.first, POLLIN, 0});
      generations.push_back(h.second.generation);
    }
    int timeoutMs = -1;
    if (!tasks.empty()) {
      const int64_t wait = tasks.begin()->first.first - NowMicros();
      // Rounded up so that poll does not return just before the task is due: 1500 microseconds
      // wait 2 ms, not 1. The cap of a minute only costs an extra round.
      timeoutMs = wait <= 0 ? 0 : static_cast<int>(std::min<int64_t>((wait + 999) / 1000, 60000));
    }
    // Other threads can change tasks and handlers only from here until the lock is retaken, so fds
    // may be stale after poll.
    guard.unlock();
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
    guard.lock();
    if (stop) break;
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
      // Reading resets the counter, however many wakes it gathered; left unread, it would make
      // every later poll return at once.
      uint64_t count = 0;
      ssize_t n = read(wakeFd, &count, sizeof count);
      (void)n;
    }
    // Due tasks first, one at a time: a task may schedule or cancel others.
    const int64_t now = NowMicros();
    while (!tasks.empty() && tasks.begin()->first.first <= now && !stop) {
      const auto it = tasks.begin();
      // Copied and removed from both maps before the call, so the task can schedule itself again
      // and cancelling its old token finds nothing.
      const Task task = it->second;
      dueOf.erase(it->first.second);
      tasks.erase(it);
      task.proc(task.data);
    }
    if (ready <= 0) continue;
    for (size_t i = 1; i < fds.size() && !stop; ++i) {
      // poll reports errors and hang-ups unasked; they reach the handler as readable.
      if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) == 0) continue;
      // A handler may have been removed or replaced by an earlier one of this round.
      const auto h = handlers.find(fds[i].fd);
      if (h == handlers.end() || h->second.generation != generations[i]) continue;
      const Handler handler = h->second;
      handler.proc(handler.data, SOCKET_READABLE);
    }
  }
  loopId = std::thread::id();
}

Wrapper::Wrapper(unsigned int /*flags*/) : m_impl(new Impl(*this)) {}

Wrapper::~Wrapper() {
  // The thread must have ended before the descriptor and Impl it uses go.
  Stop();
  if (m_impl->wakeFd >= 0) close(m_impl->wakeFd);
  delete m_impl;
}

bool Wrapper::Start() {
  std::lock_guard<std::recursive_mutex> guard(m_impl->lock);
  if (m_impl->thread.joinable()) return true;
  if (m_impl->wakeFd < 0) m_impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_impl->wakeFd < 0) return false;
  // Cleared before the thread exists, or a restart after Stop would leave Run at once.
  m_impl->stop = false;
  try {
    m_impl->thread = std::thread([this] { m_impl->Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Call it from another thread and without holding an AutoResume: Run must retake the lock after
// poll before it can end, and join waits for that.
void Wrapper::Stop() {
  if (!m_impl->thread.joinable()) return;
  m_impl->stop = true;
  m_impl->Wake();
  m_impl->thread.join();
}

UsageEnvironment& Wrapper::Envir() { return m_impl->env; }

bool Wrapper::OnLoopThread() const { return m_impl->loopId.load() == std::this_thread::get_id(); }

TaskToken TaskScheduler::scheduleDelayedTask(int64_t microseconds, TaskFunc* proc, void* clientData) {
  Wrapper::Impl& impl = *m_loop.m_impl;
  std::lock_guard<std::recursive_mutex> guard(impl.lock);
  const uint64_t id = impl.nextId++;
  const int64_t due = NowMicros() + (microseconds < 0 ? 0 : microseconds);
  impl.tasks[{due, id}] = {proc, clientData};
  impl.dueOf[id] = due;
  // On the loop thread no wake is needed, as Run works out its timeout afresh before the next
  // poll.
  if (!m_loop.OnLoopThread()) impl.Wake();
  return reinterpret_cast<TaskToken>(static_cast<uintptr_t>(id));
}

void TaskScheduler::unscheduleDelayedTask(TaskToken& token) {
  if (token == nullptr) return;
  Wrapper::Impl& impl = *m_loop.m_impl;
  std::lock_guard<std::recursive_mutex> guard(impl.lock);
  const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(token));
  // Cleared even if the task has already run, in which case the lookup finds nothing.
  token = nullptr;
  const auto it = impl.dueOf.find(id);
  if (it == impl.dueOf.end()) return;
  impl.tasks.erase({it->second, id});
  impl.dueOf.erase(it);
}

void TaskScheduler::setBackgroundHandling(int socketNum, int conditionSet, BackgroundHandlerProc* handler,
                                          void* clientData) {
  if (socketNum < 0) return;
  if (conditionSet == 0 || handler == nullptr) {
    disableBackgroundHandling(socketNum);
    return;
  }
  Wrapper::Impl& impl = *m_loop.m_impl;
  std::lock_guard<std::recursive_mutex> guard(impl.lock);
  // Replaces any earlier handler; an event already polled for that one is skipped, not passed to
  // this one.
  impl.handlers[socketNum] = {handler, clientData, impl.nextId++};
  if (!m_loop.OnLoopThread()) impl.Wake();
}

void TaskScheduler::disableBackgroundHandling(int socketNum) {
  Wrapper::Impl& impl = *m_loop.m_impl;
  std::lock_guard<std::recursive_mutex> guard(impl.lock);
  impl.handlers.erase(socketNum);
  if (!m_loop.OnLoopThread()) impl.Wake();
}

AutoResume::AutoResume(Wrapper* wrapper) : m_wrapper(wrapper) {
  // While this is held no task or handler starts on the loop; a null wrapper locks nothing.
  if (m_wrapper != nullptr) m_wrapper->m_impl->lock.lock();
}

AutoResume::~AutoResume() {
  if (m_wrapper == nullptr) return;
  // Unlocked before the wake, so that the loop does not wake only to block on this lock.
  m_wrapper->m_impl->lock.unlock();
  if (!m_wrapper->OnLoopThread()) m_wrapper->m_impl->Wake();
}

}  // namespace RTSPAUX
