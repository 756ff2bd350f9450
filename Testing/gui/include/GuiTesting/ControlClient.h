// ControlClient.h: a client of a GUI test host's control socket.
#ifndef ZT_GUITESTING_CONTROLCLIENT_H
#define ZT_GUITESTING_CONTROLCLIENT_H

#include <string>
#include <vector>

namespace GuiTestHost {

/// Connects to the socket at `path` (waiting up to 5 s for it to listen) and exchanges lines; each
/// answer is awaited up to `answerTimeoutMs`.
class ControlClient {
 public:
  explicit ControlClient(const std::string& path, int answerTimeoutMs = 5000);
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  bool Connected() const { return m_fd >= 0; }
  /// Sends `line` and returns the answer line; "<closed>" when the host ended the connection or
  /// no answer came in time. An answer that comes after its question was given up is read and
  /// dropped before the next question, so that no later question takes it for its own.
  std::string Ask(const std::string& line);

 private:
  /// Reads one answer line into `answer`; false when none came in time or the host closed.
  bool ReadLine(std::string* answer);

  int m_fd = -1;
  /// Answers of questions given up, still to come.
  int m_owed = 0;
};

/// Asks `lines` in turn from another thread while the calling (GUI) thread serves the socket, up to
/// 20 s; one answer per line, "<closed>" for each that none came for.
std::vector<std::string> AskControl(const std::string& path, const std::vector<std::string>& lines);

}  // namespace GuiTestHost

#endif
