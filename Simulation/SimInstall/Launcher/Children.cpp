// Children.cpp: start, ready lines and end of the installation's child processes.
#include "Children.h"

#include "InstallCore.h"

#include "System/RkMsgCache.h"
#include "System/ZtMsgCache.h"
#include "System/ZtOS.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

// Starts child processes with a pipe on which they report readiness, reads their lines against a
// deadline, and ends and reaps them. StartChild fills a Child whose descriptor and buffer ReadLine
// then works on; ParsePortLine and ParseDeviceReadyLine take such lines apart. Ending is split
// into signalling and waiting, so that several children share one grace period. The remaining
// functions are file and path helpers with bounded reads and whole writes. Failures come back as
// return values, and the caller owns the pid and the descriptor it was given.
extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace siminstall {

namespace {

// Counted without the line feed: a line of 4096 bytes still passes, one of 4097 does not.
constexpr std::size_t kMaxLine = 4096;

}  // namespace

// The digits must reach the end of the line: "PORT 8554" gives 8554, while a trailing blank or
// carriage return makes it fail. On failure `port` keeps its value.
bool ParsePortLine(const std::string& line, int* port) {
  return line.rfind("PORT ", 0) == 0 && ReadDecimal(line.substr(5), 5, 1, 65535, port);
}

// The first space after the prefix parts the UDN from the URL. With no such space the whole rest
// is the UDN, the URL is empty, and the line still counts as ready.
bool ParseDeviceReadyLine(const std::string& line, std::string* udn, std::string* descriptionUrl) {
  constexpr const char* kReady = "SimDevice ready ";
  if (line.rfind(kReady, 0) != 0) return false;
  const std::string rest = line.substr(std::strlen(kReady));
  const std::string::size_type space = rest.find(' ');
  if (udn != nullptr) *udn = rest.substr(0, space);
  if (descriptionUrl != nullptr)
    *descriptionUrl = space == std::string::npos ? std::string() : rest.substr(space + 1);
  return true;
}

std::string ErrnoText(int error) {
  char buffer[256];
  // The GNU form: it answers a pointer, to the buffer or to a static text.
  return std::string(::strerror_r(error, buffer, sizeof buffer));
}

// A failed exec is not reported here: the child exits with 127 and this still returns true, so the
// caller learns of it when ReadLine meets the end of the channel. `child` is written only on
// success.
bool StartChild(const ChildCommand& command, Child* child, std::string* error) {
  if (command.argv.empty()) {
    *error = "no program";
    return false;
  }
  // The environment is made before the fork: the child only executes.
  std::map<std::string, std::string> merged;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    merged[entry.substr(0, entry.find('='))] = entry;
  }
  // The map holds one entry per name, so the command's entry replaces the inherited one, and the
  // later of two equal names wins.
  for (const std::string& entry : command.env) merged[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> envText;
  envText.reserve(merged.size());
  for (auto& kv : merged) envText.push_back(kv.second);
  // These pointers, like those of argv below, point into the strings of the vector beside them,
  // which must therefore stay unchanged until the fork.
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = command.argv;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps both ends out of other programs this process starts; a stray write end
  // there would hold back the end of the channel.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = std::string("no pipe: ") + ErrnoText(errno);
    return false;
  }
  const int target = command.readyOnFd3 ? 3 : 1;
  const char* dir = command.workDir.empty() ? nullptr : command.workDir.c_str();
  const bool endWithParent = command.endWithParent;
  // Without readyOnFd3, descriptor 1 is the ready channel itself and must not be redirected.
  const bool stdoutToStderr = command.readyOnFd3 && command.stdoutToStderr;
  // Taken before the fork: a parent that dies before the child's prctl sends no signal, but the
  // child then sees another parent pid and exits.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (endWithParent && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)) ::_exit(127);
    // Comes before the exec, so a relative argv[0] is looked up from workDir.
    if (dir != nullptr && ::chdir(dir) != 0) ::_exit(127);
    if (::dup2(pipeFds[1], target) < 0) ::_exit(127);
    if (stdoutToStderr && ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The parent's write end is closed by now; while it was open, ReadLine could not see the channel
  // end.
  if (pid < 0) {
    ::close(pipeFds[0]);
    *error = std::string("fork failed: ") + ErrnoText(errno);
    return false;
  }
  child->pid = pid;
  child->readFd = pipeFds[0];
  child->pending.clear();
  return true;
}

// Lines already buffered are answered first, even past the deadline or after the channel closed.
// On a timeout the partial line stays in `pending` for the next call; readFd at -1 tells an ended
// channel from a late one.
bool ReadLine(Child* child, std::chrono::steady_clock::time_point deadline, std::string* line) {
  for (;;) {
    const std::string::size_type end = child->pending.find('\n');
    // A line past the bound is refused whether or not its end has come.
    if ((end == std::string::npos ? child->pending.size() : end) > kMaxLine) return false;
    if (end != std::string::npos) {
      *line = child->pending.substr(0, end);
      child->pending.erase(0, end + 1);
      return true;
    }
    if (child->readFd < 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd p{child->readFd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
    if (ready < 0 && errno != EINTR) return false;
    // Both a timeout of the poll slice and an interrupted poll go round again, where the deadline
    // is checked.
    if (ready <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(child->readFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(child->readFd);
      // Marks the descriptor as closed, so that no later call reads or closes a number that may be
      // in use again. Text without a line feed is never answered as a line.
      child->readFd = -1;
      return false;
    }
    child->pending.append(buffer, static_cast<std::size_t>(n));
  }
}

int EndChild(pid_t pid, std::chrono::seconds grace) { return EndChildren({pid}, grace).front(); }

std::vector<int> EndChildren(const std::vector<pid_t>& pids, std::chrono::seconds grace) {
  SignalChildren(pids);
  return AwaitChildren(pids, grace);
}

void SignalChildren(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    // To kill, 0 means the caller's whole process group and a negative number a group or every
    // process, so neither may get through.
    if (pid > 0) ::kill(pid, SIGTERM);
  }
}

std::vector<int> AwaitChildren(const std::vector<pid_t>& pids, std::chrono::seconds grace) {
  std::vector<int> statuses(pids.size(), -1);
  // Holds positions in `pids`, not pids, so that each status lands at its own place.
  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    if (pids[i] > 0) running.push_back(i);
  }
  // A process descriptor of each child becomes readable when it ends, so that the wait ends with
  // the child instead of at its next look; a child without one is looked at every 10 ms.
  std::vector<int> ends(pids.size(), -1);
  bool everyEnd = true;
  for (const std::size_t i : running) {
    ends[i] = static_cast<int>(::syscall(SYS_pidfd_open, pids[i], 0));
    if (ends[i] < 0) everyEnd = false;
  }
  const auto until = std::chrono::steady_clock::now() + grace;
  while (!running.empty()) {
    std::vector<std::size_t> still;
    for (const std::size_t i : running) {
      int status = -1;
      const pid_t done = ::waitpid(pids[i], &status, WNOHANG);
      if (done == pids[i]) {
        // Once reaped, the pid may be given to another process; it leaves `running` here and is
        // not signalled again.
        statuses[i] = status;
      } else if (done == 0 || errno == EINTR) {
        // errno counts only when waitpid returned -1. Any other error drops the child with its
        // status left at -1.
        still.push_back(i);
      }
    }
    running.swap(still);
    if (running.empty()) break;
    if (std::chrono::steady_clock::now() >= until) {
      for (const std::size_t i : running) ::kill(pids[i], SIGKILL);
      // A second loop, so that all are killed before the first blocking wait.
      for (const std::size_t i : running) {
        int status = -1;
        while (::waitpid(pids[i], &status, 0) < 0 && errno == EINTR) {
        }
        statuses[i] = status;
      }
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count() +
        1;
    // Rebuilt in each round from the children still running: the descriptor of an ended child
    // stays readable and would make poll return at once.
    std::vector<pollfd> watched;
    for (const std::size_t i : running) {
      if (ends[i] >= 0) watched.push_back({ends[i], POLLIN, 0});
    }
    const long cap = everyEnd ? 1000 : 10;
    ::poll(watched.data(), watched.size(), static_cast<int>(left < cap ? left : cap));
  }
  for (const int end : ends) {
    if (end >= 0) ::close(end);
  }
  return statuses;
}

std::string OwnDirectory() {
  char path[4096];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  const std::string exe(path, static_cast<std::size_t>(n));
  const std::string::size_type slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool CopyTree(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy(
      from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      ec);
  return !ec;
}

std::string CatalogueDirectory(const std::string& bin, const std::string& built) {
  if (!bin.empty()) {
    std::string installed = bin + "/../Messages";
    struct stat info {};
    // stat follows links, so a linked "Messages" directory counts too. `built` is returned without
    // such a check.
    if (::stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return installed;
  }
  return built;
}

bool ReadCataloguesFrom(const std::string& dir) {
  if (dir.empty()) return false;
  ZtOS::RkGetMsgCache()->Init(dir.c_str(), nullptr);
  ZtOS::ZtGetMsgCache()->Init(dir.c_str(), nullptr);
  return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data;
  char buffer[8192];
  // The last, short block sets the stream's fail state, yet its bytes still count; gcount catches
  // them.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so at most one block past the limit is held. A file of exactly
    // `limit` bytes passes.
    if (data.size() > limit) return false;
  }
  *text = data;
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  // write may take part of the text, so the rest is offered again from `done`.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool CopyFile(const std::string& from, const std::string& to, unsigned mode) {
  std::string text;
  // The source is read whole, up to 64 MiB, before the target is opened: an unreadable or larger
  // source leaves the target as it was.
  if (!ReadWholeFile(from, 64U << 20, &text)) return false;
  const int fd =
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  return ::close(fd) == 0 && written;
}

bool MakeDirectories(const std::string& path, unsigned mode) {
  // Searching from 1 skips a leading '/': "/a/b" makes "/a", then "/a/b". An existing directory
  // keeps its mode.
  for (std::string::size_type slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  // EEXIST is passed over above even when a plain file has the name, so this look decides.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UdnOfDeviceType(const std::string& description, const std::string& deviceType) {
  const std::string::size_type type = description.find("<deviceType>" + deviceType + "</deviceType>");
  if (type == std::string::npos) return std::string();
  const std::string::size_type open = description.find("<UDN>", type);
  // Passing npos on when no "<UDN>" was found lets the one test below cover both missing tags.
  const std::string::size_type close = open == std::string::npos ? open : description.find("</UDN>", open);
  if (close == std::string::npos) return std::string();
  return description.substr(open + 5, close - open - 5);
}

}  // namespace siminstall
