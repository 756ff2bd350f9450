// LinePeer.h: an outside peer program run as a child process whose output lines the test waits for.
#ifndef ZTTESTING_LINEPEER_H
#define ZTTESTING_LINEPEER_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zttest {

/// The peer as a child process: its stdin held open (a peer may end when it
/// closes), its stdout read line by line with a bound on every wait. The
/// destructor closes stdin, waits up to 5 s for the peer to end, then kills it.
class LinePeer {
 public:
  LinePeer() = default;
  ~LinePeer();
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  /// Starts `args` (the program first, looked up on PATH); false when it
  /// cannot be started.
  bool Start(std::vector<std::string> args);
  /// Waits up to `seconds` for a line that begins with `prefix`, and takes
  /// it. The lines before it stay for later waits: a peer may print from
  /// several threads. `tick`, when given, runs about every 100 ms.
  bool WaitLine(const std::string& prefix, std::string* line, int seconds,
                const std::function<void()>& tick = nullptr);
  /// Writes `line` and a newline to the peer's stdin; false when it could
  /// not be written whole (the peer ended).
  bool Send(const std::string& line);
  /// Everything the peer printed so far.
  const std::string& All() const { return m_all; }

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_text;
  std::string m_all;
};

}  // namespace zttest

#endif
