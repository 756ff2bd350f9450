// LogCapture.h: the lines the framework logs, captured in place of the host's syslog.
#ifndef ZTTESTING_LOGCAPTURE_H
#define ZTTESTING_LOGCAPTURE_H

#include "System/ZtOS.h"

#include <string>
#include <utility>
#include <vector>

namespace zttest {

/// Collects the lines written through ZtOS::ZtWriteLog while it lives, so that
/// tests read what was logged and nothing reaches the host's syslog. It starts
/// empty and puts the previous writer back when it goes. The writer is one
/// per process: one capture at a time.
class LogCapture {
 public:
  typedef std::pair<int, std::string> Line;  ///< level and text

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// The lines so far, in the order they were written.
  std::vector<Line> Lines() const;
  /// Whether a line of `level` equals `text`.
  bool Has(int level, const std::string& text) const;
  /// Whether a line of `level` starts with `prefix`.
  bool HasPrefix(int level, const std::string& prefix) const;
  /// The level of the first line that holds `part`; -1 when none does.
  int LevelOf(const std::string& part) const;

 private:
  ZtOS::SyslogWriter m_previous;
};

}  // namespace zttest

#endif
