// Children.h: the installation's child processes: their start with a ready channel, their ready lines and
// their end.
#ifndef ZT_SIMINSTALL_CHILDREN_H
#define ZT_SIMINSTALL_CHILDREN_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace siminstall {

/// How a child is started and how it says it is ready.
struct ChildCommand {
  std::vector<std::string> argv;  // argv[0]: the program's path
  std::vector<std::string> env;   // "NAME=value" set on top of this process's environment
  std::string workDir;            // empty: this process's
  /// Where the ready line comes: descriptor 3 of the child (true) or its
  /// standard output (false), which then stays a pipe read by the parent.
  bool readyOnFd3 = true;
  /// The child's standard output goes where its standard error goes (only with readyOnFd3): the
  /// parent keeps its own standard output for what it prints itself.
  bool stdoutToStderr = false;
  /// Ended (SIGKILL) when the thread that started it dies: a test's children must not outlive a
  /// test process that a sanitizer's report ended at once.
  bool endWithParent = false;
};

/// A started child: its pid and the read end of its ready channel (-1 once closed).
struct Child {
  pid_t pid = -1;
  int readFd = -1;
  std::string pending;  // what was read past the last whole line
};

/// Forks and executes `command`; false with `error` set when it could not.
bool StartChild(const ChildCommand& command, Child* child, std::string* error);

/// The next whole line of `child`'s channel (without its line feed), read
/// until `deadline`; false when none came in time or the channel ended.
/// Lines are bounded to 4 KiB.
bool ReadLine(Child* child, std::chrono::steady_clock::time_point deadline, std::string* line);

/// Ends `pid`: SIGTERM, then SIGKILL when it has not ended within `grace`;
/// its wait status (-1 when it could not be waited for).
int EndChild(pid_t pid, std::chrono::seconds grace);

/// Ends the children `pids` side by side: SIGTERM to each at once (SignalChildren), then one wait
/// for all of them (AwaitChildren). Their wait statuses in the order of `pids`.
std::vector<int> EndChildren(const std::vector<pid_t>& pids, std::chrono::seconds grace);

/// Sends SIGTERM to each of `pids` and returns at once; a pid <= 0 is skipped.
void SignalChildren(const std::vector<pid_t>& pids);

/// Waits for the children `pids`, already asked to end, all at once; SIGKILL to those still
/// running after `grace`. Their wait statuses in the order of `pids`; -1 for a pid <= 0 (skipped)
/// or one that could not be waited for.
std::vector<int> AwaitChildren(const std::vector<pid_t>& pids, std::chrono::seconds grace);

/// The directory of this program's executable ("/proc/self/exe"); empty when unknown.
std::string OwnDirectory();

/// The message catalogues of a program in `bin`: "Messages" of the tree it is installed in (beside
/// `bin`), else `built`, the source tree's, for a program run from its build tree.
std::string CatalogueDirectory(const std::string& bin, const std::string& built);

/// Has the process read its messages from `dir` (an absolute path) from now on, wherever it is
/// started from and whichever directory it goes into; without it the framework looks in
/// "Messages" of the working directory and logs bare message numbers elsewhere. False for an
/// empty `dir`, which changes nothing.
bool ReadCataloguesFrom(const std::string& dir);

/// Copies `from` to `to` (mode `mode`); false on failure.
bool CopyFile(const std::string& from, const std::string& to, unsigned mode);

/// Copies the directory `from` with what it holds into `to`, replacing files of the same names;
/// false on failure.
bool CopyTree(const std::string& from, const std::string& to);

/// Creates `path` and its parents with `mode`; false when it is not a directory then.
bool MakeDirectories(const std::string& path, unsigned mode);

/// The UDN of the device of type `deviceType` in the description text
/// `description` (the first <UDN> after that type); empty when absent.
std::string UdnOfDeviceType(const std::string& description, const std::string& deviceType);

/// The port of the RTSP server's ready line "PORT <n>" (1 to 65535); false on anything else.
bool ParsePortLine(const std::string& line, int* port);

/// A device's ready line "SimDevice ready <root UDN> <description URL>":
/// true with its UDN and URL (each out parameter may be null); false for
/// any other line.
bool ParseDeviceReadyLine(const std::string& line, std::string* udn, std::string* descriptionUrl);

/// The text of the error number `error`.
std::string ErrnoText(int error);

/// Writes the whole of `text` to `fd`; false when a write fails first.
bool WriteAll(int fd, const std::string& text);

/// The whole of a file, bounded to `limit` bytes; false when unreadable or larger.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string* text);

}  // namespace siminstall

#endif
