// CodecLog.cpp: libavutil's log callback that passes each line of a decoder's context once.
#include "AvDecode/CodecLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace AV_DECODE {
namespace codec_log {

namespace {

// The formats each watched context has said. A format is one of libavcodec's string literals, so
// its address names it; a context says a bounded number of them.
struct Seen {
  std::mutex mutex;
  std::unordered_map<const void*, std::unordered_set<const char*>> formats;
};

Seen& State() {
  // Never destroyed: codec threads may still log while the process ends.
  static Seen* seen = new Seen();  // NOLINT(cppcoreguidelines-owning-memory): lives with the process
  return *seen;
}

std::atomic<Sink> g_sink{nullptr};

void Pass(void* context, int level, const char* format, va_list args) {
  const Sink sink = g_sink.load();
  (sink != nullptr ? sink : &av_log_default_callback)(context, level, format, args);
}

// Made when the library is loaded, before any decoder logs.
struct Installer {
  Installer() { Install(); }
} g_installer;

}  // namespace

void Install() { av_log_set_callback(&Filter); }

void SetSink(Sink sink) { g_sink.store(sink); }

void Watch(const void* context) {
  if (context == nullptr) return;
  Seen& seen = State();
  const std::lock_guard<std::mutex> lock(seen.mutex);
  seen.formats[context].clear();
}

void Forget(const void* context) {
  Seen& seen = State();
  const std::lock_guard<std::mutex> lock(seen.mutex);
  seen.formats.erase(context);
}

size_t Watched() {
  Seen& seen = State();
  const std::lock_guard<std::mutex> lock(seen.mutex);
  return seen.formats.size();
}

void Filter(void* context, int level, const char* format, va_list args) {
  // Only whole lines are held back: a line given in pieces keeps its pieces together.
  const size_t length = format != nullptr ? std::strlen(format) : 0;
  if (context != nullptr && length > 0 && format[length - 1] == '\n') {
    Seen& seen = State();
    const std::lock_guard<std::mutex> lock(seen.mutex);
    const auto watched = seen.formats.find(context);
    if (watched != seen.formats.end() && !watched->second.insert(format).second) return;
  }
  Pass(context, level, format, args);
}

}  // namespace codec_log
}  // namespace AV_DECODE
