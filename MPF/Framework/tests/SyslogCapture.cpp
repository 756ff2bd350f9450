// SyslogCapture.cpp: syslog, vsyslog and their fortified forms defined in the test executable, so that the
// framework's system-log service writes here instead of the host's log.
#include "SyslogCapture.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace SyslogCapture {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::pair<int, std::string>>& Store() {
  static std::vector<std::pair<int, std::string>> lines;
  return lines;
}

void Add(int priority, const char* format, va_list args) {
  char text[4096];
  vsnprintf(text, sizeof text, format, args);
  std::lock_guard<std::mutex> guard(Lock());
  Store().emplace_back(priority, text);
}

}  // namespace

std::vector<std::pair<int, std::string>> Lines() {
  std::lock_guard<std::mutex> guard(Lock());
  return Store();
}

void Clear() {
  std::lock_guard<std::mutex> guard(Lock());
  Store().clear();
}

bool Contains(const std::string& text) { return Count(text) > 0; }

int Count(const std::string& text) {
  int count = 0;
  for (const auto& line : Lines()) {
    if (line.second.find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace SyslogCapture

extern "C" {

// NOLINTBEGIN(cert-dcl37-c,cert-dcl51-cpp,bugprone-reserved-identifier): the C library's own names, replaced
// Visible, so that a library opened at run time binds to them too.
#define SYSLOG_CAPTURE_ENTRY __attribute__((visibility("default")))
SYSLOG_CAPTURE_ENTRY void syslog(int priority, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SyslogCapture::Add(priority, format, args);
  va_end(args);
}

SYSLOG_CAPTURE_ENTRY void vsyslog(int priority, const char* format, va_list args) {
  SyslogCapture::Add(priority, format, args);
}

SYSLOG_CAPTURE_ENTRY void __syslog_chk(int priority, int /*flag*/, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SyslogCapture::Add(priority, format, args);
  va_end(args);
}

SYSLOG_CAPTURE_ENTRY void __vsyslog_chk(int priority, int /*flag*/, const char* format, va_list args) {
  SyslogCapture::Add(priority, format, args);
}
// NOLINTEND(cert-dcl37-c,cert-dcl51-cpp,bugprone-reserved-identifier)
}
