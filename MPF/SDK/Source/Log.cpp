// Log.cpp: the process-wide state of the media logging front end and the formatting of its lines.
#include "MPF/SDK/Log.h"

#include "MPF/SDK/RkAutoRef.h"

#include <ace/Guard_T.h>
#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <unistd.h>

namespace MPF_SDK {

namespace {

struct LogState {
  // Read without the lock on every Write, so that a dropped line costs no lock; the
  // setters still change them under it.
  std::atomic<int> level{LOGLEVEL_WARNING};
  std::atomic<int> enabled{0};
  std::atomic<unsigned> flags{0};
  ACE_Recursive_Thread_Mutex lock;
  std::map<std::string, RkAutoRef<ILoggingService>> services;
};

LogState& State() {
  static LogState state;
  return state;
}

bool Dropped(const LogState& state, _LOG_LEVEL level) {
  return !state.enabled.load(std::memory_order_relaxed) ||
         level > state.level.load(std::memory_order_relaxed);
}

void AppendPrefixes(std::string& text, unsigned flags, int line, const char* file) {
  if (flags & kLogTimestamp) {
    char stamp[64];
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) && strftime(stamp, sizeof stamp, "[%x %X] ", &local) > 0) text += stamp;
  }
  if (flags & kLogThreadId) {
    // The kernel's thread id: it fits the 32 bits of the format, a pthread_t does not.
    char id[32];
    snprintf(id, sizeof id, "[ThreadId: %u] ", static_cast<unsigned>(gettid()));
    text += id;
  }
  if ((flags & kLogFileLine) && file) {
    char where[256];
    snprintf(where, sizeof where, "%s(%d): ", file, line);
    text += where;
  }
}

}  // namespace

int Log::Write(_LOG_LEVEL level, int line, const char* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Write(level, line, file, format, args);
  va_end(args);
  return result;
}

int Log::Write(_LOG_LEVEL level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Write(level, 0, nullptr, format, args);
  va_end(args);
  return result;
}

int Log::Write(_LOG_LEVEL level, int line, const char* file, const char* format, va_list args) {
  if (!format) return 0;
  LogState& state = State();
  if (Dropped(state, level)) return 1;

  // Formatting runs outside the lock: a slow line does not hold up other threads.
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return 0;
  std::unique_ptr<char[]> message(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
  if (!message) {
    errno = ENOMEM;
    return 0;
  }
  va_list format_args;
  va_copy(format_args, args);
  const int written = vsnprintf(message.get(), static_cast<size_t>(length) + 1, format, format_args);
  va_end(format_args);
  if (written <= 0) return 0;

  std::string text;
  try {
    AppendPrefixes(text, state.flags.load(std::memory_order_relaxed), line, file);
    text.append(message.get(), static_cast<size_t>(written < length ? written : length));
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return 0;
  }

  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  if (Dropped(state, level)) return 1;
  int result = 1;
  for (auto& entry : state.services) {
    if (!entry.second->Write(level, text.c_str())) result = 0;
  }
  return result;
}

_LOG_LEVEL Log::GetLogLevel() { return static_cast<_LOG_LEVEL>(State().level.load()); }

int Log::GetLogState() { return State().enabled.load(); }

unsigned Log::GetLogFlags() { return State().flags.load(); }

void Log::SetLogLevel(_LOG_LEVEL level) {
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  for (auto& entry : state.services) state.level = entry.second->OnSetLogLevel(level);
}

void Log::SetLogState(int enabled) {
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  for (auto& entry : state.services) state.enabled = entry.second->OnSetLogState(enabled);
}

void Log::SetLogFlags(unsigned flags) {
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  for (auto& entry : state.services) state.flags = entry.second->OnSetLogFlags(flags);
}

bool Log::AddLoggingService(std::string name, ILoggingService* service) {
  if (!service) return false;
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  try {
    RkAutoRef<ILoggingService> held(service, 1);
    auto found = state.services.find(name);
    if (found != state.services.end()) {
      // The replaced service is released here, after the new one holds its reference.
      found->second = std::move(held);
    } else {
      state.services.emplace(std::move(name), std::move(held));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Log::RemoveLoggingService(std::string name) {
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  try {
    auto found = state.services.find(name);
    if (found == state.services.end()) return true;
    // Out of the map before the release, so that a service that logs while it goes
    // away never meets itself half removed.
    RkAutoRef<ILoggingService> removed = std::move(found->second);
    state.services.erase(found);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Log::RemoveAllServices() {
  LogState& state = State();
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(state.lock);
  try {
    std::map<std::string, RkAutoRef<ILoggingService>> removed;
    removed.swap(state.services);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace MPF_SDK
