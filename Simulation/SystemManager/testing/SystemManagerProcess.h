// SystemManagerProcess.h: a test's own SystemManager program: fresh directory, free ports, ready line, end.
#ifndef ZT_SYSTEMMANAGER_TESTING_SYSTEMMANAGERPROCESS_H
#define ZT_SYSTEMMANAGER_TESTING_SYSTEMMANAGERPROCESS_H

#include "ZtTesting/TempDir.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace smtest {

/// The SystemManager program as a child of the test: a fresh device
/// directory (with the types' library map), a free pair of loopback ports,
/// a bounded wait for the ready line, and the end by SIGTERM to its pid
/// (SIGKILL after a bounded wait). Without announcement on the system
/// manager's SSDP port unless asked, so that tests side by side never see
/// one another's.
class SystemManagerProcess {
 public:
  SystemManagerProcess();
  ~SystemManagerProcess();
  SystemManagerProcess(const SystemManagerProcess&) = delete;
  SystemManagerProcess& operator=(const SystemManagerProcess&) = delete;

  /// Starts the program and waits up to `seconds` for its ready line; false
  /// (with Error()) when it did not come. `extra` goes on its command line.
  bool Start(int seconds = 60, const std::vector<std::string>& extra = {}, bool announce = false);
  /// Runs the program behind `prefix` (a command found on the path that
  /// ends by executing the rest, such as "ip netns exec <ns>").
  void SetCommandPrefix(const std::vector<std::string>& prefix) { m_prefix = prefix; }
  /// Listens on `port` and the one above instead of a free pair (a fixed pair that clients expect,
  /// inside a network namespace of the test's own); before Start.
  void SetBasePort(int port) { m_port = port; }
  /// Ends the program; its exit status as waitpid gives it (-1 when none ran). A program already
  /// asked to end (AskToEnd) is only waited for.
  int Stop(int seconds = 15);
  /// Sends the program SIGTERM and returns at once, so that it ends beside other work; Stop then
  /// waits for it.
  void AskToEnd();

  /// "127.0.0.1:P", the text of "VARNO_SM_NET_CONFIG".
  std::string NetConfig() const;
  /// Where its root device's description is read: "http://127.0.0.1:<http>/SystemManagerDevice.xml".
  std::string DescriptionUrl() const;
  int KeyPort() const { return m_port; }
  int HttpPort() const { return m_port + 1; }
  const std::string& RootUdn() const { return m_udn; }
  const std::string& ReadyLine() const { return m_ready; }
  const std::string& Error() const { return m_error; }
  /// The device directory and a path below it.
  std::string Dir(const std::string& relative = "") const;
  pid_t Pid() const { return m_pid; }

 private:
  /// One launch; `ended` tells that the program ended before its ready line.
  bool StartOnce(int seconds, const std::vector<std::string>& extra, bool announce, bool* ended);

  zttest::TempDir m_dir;
  pid_t m_pid = -1;
  bool m_asked = false;
  std::vector<std::string> m_prefix;
  int m_port = 0;
  std::string m_udn;
  std::string m_ready;
  std::string m_error;
};

/// A loopback TCP port that is free now; 0 when none was had.
int FreePort();

/// A pair of consecutive loopback TCP ports that are free now; 0 when none
/// was found within a bounded number of tries.
int FreePortPair();

/// A TCP connection to 127.0.0.1:`port`, retried for up to `seconds`; -1
/// when none was made.
int ConnectLoopback(int port, int seconds);

/// GET of `path` from 127.0.0.1:`port`: the whole answer (head and body),
/// empty on failure; bounded to `seconds` and 1 MiB.
std::string HttpGet(int port, const std::string& path, int seconds = 10);

/// The whole answer to `request` sent over a new connection from `from` (a
/// loopback address of its own) to 127.0.0.1:`port`, read until the peer
/// closes; empty when none came. Bounded to `seconds` and 16 MiB.
std::string Exchange(const char* from, int port, const std::string& request, int seconds = 20);

/// A plain SOAP request of `action` of service `type` at `path` on
/// 127.0.0.1:`port`, without a header, as the SDK's proxies send it.
std::string SoapRequest(int port, const std::string& path, const std::string& type, const std::string& action,
                        const std::string& arguments);

}  // namespace smtest

#endif
