// LogCapture.cpp: the syslog writer of the tests; lines may come from any thread.
#include "ZtTesting/LogCapture.h"

#include <mutex>

namespace zttest {

namespace {

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LogCapture::Line>& Captured() {
  static std::vector<LogCapture::Line> lines;
  return lines;
}

void Write(int level, const char* text) {
  std::lock_guard<std::mutex> guard(Lock());
  Captured().emplace_back(level, text != nullptr ? text : "");
}

}  // namespace

LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> guard(Lock());
    Captured().clear();
  }
  m_previous = ZtOS::SetSyslogWriter(&Write);
}

LogCapture::~LogCapture() { ZtOS::SetSyslogWriter(m_previous); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard<std::mutex> guard(Lock());
  return Captured();
}

bool LogCapture::Has(int level, const std::string& text) const {
  for (const Line& line : Lines())
    if (line.first == level && line.second == text) return true;
  return false;
}

bool LogCapture::HasPrefix(int level, const std::string& prefix) const {
  for (const Line& line : Lines())
    if (line.first == level && line.second.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

int LogCapture::LevelOf(const std::string& part) const {
  for (const Line& line : Lines())
    if (line.second.find(part) != std::string::npos) return line.first;
  return -1;
}

}  // namespace zttest
