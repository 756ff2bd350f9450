// TraceCapture.h: collects the SDK trace lines of a test, instead of the host's syslog and console.
#ifndef APICOMMON_TESTS_TRACECAPTURE_H
#define APICOMMON_TESTS_TRACECAPTURE_H

#include "ApiCommon/Trace.h"

#include <string>
#include <vector>

/// While it lives, every trace level goes to syslog, and syslog lines land in
/// Lines() without the "<file>,<line>: " prefix; nothing is printed. Every
/// test program also discards syslog lines from its start (TraceCapture.cpp).
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  const std::vector<std::string>& Lines() const;
  /// The lines joined, for EXPECT_EQ on a whole sequence.
  std::string Joined() const;

 private:
  VarnoAPI::Trace::SyslogWriter m_previous;
};

#endif
