// KBDLogger.cpp: the logger's stream operators and its date stamp.
#include "System/KBDLogger.h"

#include <sys/time.h>
#include <time.h>

std::map<int, std::string> KBDLogger::m_mapEventNames;

bool KBDLogger::getEventName(int event, std::string& str) {
  const auto it = m_mapEventNames.find(event);
  if (it == m_mapEventNames.end()) {
    str = "I don't know this one yet.";
    return false;
  }
  str = it->second;
  return true;
}

void KBDLogger::timeStamp(const char* prefixText) {
  timeval now = {};
  gettimeofday(&now, nullptr);
  timeStamp(prefixText, static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000);
}

void KBDLogger::timeStamp(const char* prefixText, long long epochMs) {
  const auto seconds = static_cast<time_t>(epochMs / 1000);
  tm local = {};
  localtime_r(&seconds, &local);
  if (prefixText != nullptr) *this << "{" << prefixText << ")";
  *this << local.tm_mon + 1 << "-" << local.tm_mday << "-" << local.tm_year + 1900 << " " << local.tm_hour
        << ":" << local.tm_min << ":" << local.tm_sec << "." << static_cast<int>(epochMs % 1000) << "\n";
}

void KBDLogger::init_event_names() {}

KBDLogger& operator<<(KBDLogger& log, const char* text) {
  if (!log.m_stream.is_open()) return log;
  if (text == nullptr)
    log.m_stream.setstate(std::ios::badbit);
  else
    log.m_stream << text;
  return log;
}

KBDLogger& operator<<(KBDLogger& log, const std::string& text) {
  if (log.m_stream.is_open()) log.m_stream << text;
  return log;
}

KBDLogger& operator<<(KBDLogger& log, int number) {
  if (log.m_stream.is_open()) log.m_stream << number;
  return log;
}

KBDLogger& operator<<(KBDLogger& log, unsigned int number) {
  if (log.m_stream.is_open()) log.m_stream << number;
  return log;
}

KBDLogger& operator<<(KBDLogger& log, const HIDDEVEVENT& event) {
  if (!log.m_stream.is_open()) return log;
  std::string name;
  log.getEventName(static_cast<int>(event.hid), name);
  return log << name << " event with the value " << static_cast<int>(event.value);
}

KBDLogger& operator<<(KBDLogger& log, const ZtRawLinuxHIDEvent*& event) {
  if (!log.m_stream.is_open() || event == nullptr) return log;
  return log << event->Data();
}

void hex(KBDLogger& log) { log.m_stream << std::hex; }
void dec(KBDLogger& log) { log.m_stream << std::dec; }

KBDLogger& flush(KBDLogger& log) {
  log.m_stream.flush();
  return log;
}

KBDLogger& endl(KBDLogger& log) {
  log << "\n";
  return flush(log);
}

KBDLogger& stamp(KBDLogger& log) {
  log.timeStamp(nullptr);
  return log;
}
