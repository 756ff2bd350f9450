// TraceCapture.cpp: trace capture for the SDK tests, and a guard that keeps the host's syslog clean.
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

std::mutex g_lock;
std::vector<std::string> g_lines;

void Collect(int, const char* text) {
  std::string line(text);
  const size_t colon = line.find(": ");
  if (colon != std::string::npos) line.erase(0, colon + 2);
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.push_back(line);
}

void Discard(int, const char*) {}

// Installed before any test runs: no test writes to the host's syslog.
class SyslogGuard : public ::testing::Environment {
 public:
  void SetUp() override { VarnoAPI::Trace::SetSyslogWriter(&Discard); }
};

::testing::Environment* const g_guard = ::testing::AddGlobalTestEnvironment(new SyslogGuard);

}  // namespace

TraceCapture::TraceCapture() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.clear();
  m_previous = VarnoAPI::Trace::SetSyslogWriter(&Collect);
  VarnoAPI::Trace::SetLogLevel(0xF);
  VarnoAPI::Trace::SetOutputLevel(0);
}

TraceCapture::~TraceCapture() {
  VarnoAPI::Trace::SetSyslogWriter(m_previous);
  VarnoAPI::Trace::SetLogLevel(VarnoAPI::Trace::ERROR);
  VarnoAPI::Trace::SetOutputLevel(VarnoAPI::Trace::INFO | VarnoAPI::Trace::ERROR);
}

const std::vector<std::string>& TraceCapture::Lines() const { return g_lines; }

std::string TraceCapture::Joined() const {
  std::lock_guard<std::mutex> guard(g_lock);
  std::string all;
  for (const auto& line : g_lines) all += line;
  return all;
}
