// Trace.cpp: the SDK trace lines, their masks and the log file name.
#include "ApiCommon/Trace.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <syslog.h>

namespace VarnoAPI {

namespace {

std::atomic<int> g_logMask{Trace::ERROR};
std::atomic<int> g_outMask{Trace::INFO | Trace::ERROR};

void WriteToSyslog(int priority, const char* text) { syslog(priority, "%s", text); }

std::atomic<Trace::SyslogWriter> g_syslogWriter{&WriteToSyslog};

// Media worker threads run on 256 KiB stacks: the two line buffers live on
// the heap, never on the caller's stack.
constexpr size_t kBufferSize = 65536;

const char* BaseName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

void Trace::Write(Level level, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(level, file, line, format, args);
  va_end(args);
}

void Trace::Write(Level level, const char* file, int line, const char* format, va_list args) {
  if (!file || !format) return;
  std::unique_ptr<char[]> message(new (std::nothrow) char[kBufferSize]);
  std::unique_ptr<char[]> text(new (std::nothrow) char[kBufferSize]);
  if (!message || !text) return;
  va_list copy;
  va_copy(copy, args);
  if (std::vsnprintf(message.get(), kBufferSize, format, copy) < 0) message[0] = '\0';
  va_end(copy);
  if (std::snprintf(text.get(), kBufferSize, "%s,%d: %s", BaseName(file), line, message.get()) < 0) return;
  Syslog(level, text.get());
  if (level & g_outMask.load(std::memory_order_relaxed)) {
    if (level == ERROR) {
      std::printf("\33[22;31m%s\33[0m", text.get());
    } else {
      std::printf("\33[0m%s", text.get());
    }
    std::fflush(stdout);
  }
}

void Trace::Syslog(Level level, const char* text) {
  if (!text || !(level & g_logMask.load(std::memory_order_relaxed))) return;
  g_syslogWriter.load()(LOG_INFO, text);
}

void Trace::SetLogLevel(int mask) { g_logMask.store(mask, std::memory_order_relaxed); }

void Trace::SetOutputLevel(int mask) { g_outMask.store(mask, std::memory_order_relaxed); }

const char* Trace::GetLogLevelString(int level) {
  switch (level) {
    case MEMORY:
      return "MEMORY";
    case VERBOSE:
      return "VERBOSE";
    case INFO:
      return "INFO";
    case ERROR:
      return "ERROR";
    default:
      return "?";
  }
}

std::string Trace::GetLogFileName() {
  static const std::string name = [] {
    std::string directory;
    if (!ReadRegKey("SOFTWARE\\Varno\\VarnoCommon", "LoggingDir", directory)) {
      directory = "C:\\Program Files\\Varno\\API\\Logging\\";
    }
    return directory + "VarnoSDK.log";
  }();
  return name;
}

bool Trace::ReadRegKey(const std::string&, const std::string&, std::string&) { return false; }

Trace::SyslogWriter Trace::SetSyslogWriter(SyslogWriter writer) {
  return g_syslogWriter.exchange(writer ? writer : &WriteToSyslog);
}

}  // namespace VarnoAPI
