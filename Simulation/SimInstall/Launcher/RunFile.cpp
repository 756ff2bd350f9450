// RunFile.cpp: the running installation's record, lock and control-socket exchange.
#include "RunFile.h"

#include "Children.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

namespace siminstall {

namespace {

constexpr std::size_t kMaxRecordBytes = 256 * 1024;
// Counts the line feed, for the request as well as for the answer.
constexpr std::size_t kMaxControlLine = 1024;

std::string LockPath(const std::string& root) { return root + "/SimInstall.lock"; }

// With FTW_DEPTH a directory arrives as FTW_DP after its contents, when rmdir can succeed. An
// entry that has vanished meanwhile counts as removed; other failures return -1, which ends the
// walk.
int RemoveEntry(const char* path, const struct stat* /*st*/, int flag, struct FTW* /*ftw*/) {
  const int result = flag == FTW_DP ? ::rmdir(path) : ::unlink(path);
  return result == 0 || errno == ENOENT ? 0 : -1;
}

// A path that doesn't exist counts as removed, so a reset of a fresh root succeeds. errno is left
// as the failing call set it, for ResetRoot's message.
bool RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  // Depth first, on the entries themselves: a link is removed, not followed.
  return ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// Keeps empty fields, also at the end: "a\t\tb" gives three and an empty line gives one. So f[0]
// exists for any line, and a device without an RTSP URL still reads back as seven fields.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::string RunRecordPath(const std::string& root) { return root + "/SimInstall.run"; }

// Writes one "sm" line of four fields, then a "device" line of seven fields per device, in the
// order that ReadRunRecord expects.
bool WriteRunRecord(const std::string& root, const RunRecord& record, std::string* error) {
  std::string text =
      "sm\t" + record.smNetConfig + "\t" + record.smUdn + "\t" + record.smDescriptionUrl + "\n";
  for (const RunDevice& d : record.devices) {
    // A tab or line feed inside a field would shift the fields or split the line when it is read
    // back.
    for (const std::string* field : {&d.name, &d.kind, &d.dir, &d.udn, &d.descriptionUrl, &d.rtspUrl}) {
      if (field->find_first_of("\t\n") != std::string::npos) {
        *error = "a field of " + d.name + " holds a tab or a line feed";
        return false;
      }
    }
    text += "device\t" + d.name + "\t" + d.kind + "\t" + d.dir + "\t" + d.udn + "\t" + d.descriptionUrl +
            "\t" + d.rtspUrl + "\n";
  }
  if (!WriteFileAtomically(RunRecordPath(root), text, 0600)) {
    *error = "cannot write " + RunRecordPath(root);
    return false;
  }
  return true;
}

bool ReadRunRecord(const std::string& root, RunRecord* record, std::string* error) {
  std::string text;
  if (!ReadWholeFile(RunRecordPath(root), kMaxRecordBytes, &text)) {
    *error = "no installation runs in " + root + " (no readable " + RunRecordPath(root) + ")";
    return false;
  }
  // Filled apart from `*record`, which stays as it was when a later line turns out to be
  // malformed.
  RunRecord read;
  bool sawSm = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Split(line);
    // The field count must match exactly, and a second "sm" line counts as malformed.
    if (f[0] == "sm" && f.size() == 4 && !sawSm) {
      read.smNetConfig = f[1];
      read.smUdn = f[2];
      read.smDescriptionUrl = f[3];
      sawSm = true;
    } else if (f[0] == "device" && f.size() == 7) {
      // Relies on the order in which RunDevice declares its members; reordering them there would
      // silently mix up the fields here.
      read.devices.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
    } else {
      *error = RunRecordPath(root) + " is malformed";
      return false;
    }
  }
  // Status cuts the address off at the colon, so a record without one is refused here.
  if (!sawSm || read.smNetConfig.find(':') == std::string::npos) {
    *error = RunRecordPath(root) + " names no system manager";
    return false;
  }
  *record = read;
  return true;
}

void RemoveRunRecord(const std::string& root) { ::unlink(RunRecordPath(root).c_str()); }

// The caller must keep the descriptor open as long as it wants the lock. A POSIX record lock
// belongs to the process and is dropped when the process closes any descriptor of that file, so
// the holder must not call RootHolder on its own root.
int LockRoot(const std::string& root, std::string* error) {
  const int fd = ::open(LockPath(root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot open " + LockPath(root) + ": " + ErrnoText(errno);
    return -1;
  }
  // Zeroed start and length mean the whole file. F_SETLK fails at once when another process holds
  // the lock and doesn't wait for it.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    ::close(fd);
    std::string ignored;
    *error = "another launcher (pid " + std::to_string(RootHolder(root, &ignored)) + ") runs in " + root;
    return -1;
  }
  return fd;
}

pid_t RootHolder(const std::string& root, std::string* error) {
  // The lock's holder as the kernel knows it: no pid file can go stale.
  const int fd = ::open(LockPath(root).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *error = "no installation runs in " + root;
    return 0;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Asks whether a write lock could be had. If not, the kernel overwrites `lock` with the one in
  // the way, its holder's pid included; if so, it sets l_type to F_UNLCK. A process's own locks
  // are not reported.
  const int asked = ::fcntl(fd, F_GETLK, &lock);
  ::close(fd);
  if (asked != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) {
    *error = "no installation runs in " + root;
    return 0;
  }
  return lock.l_pid;
}

bool ResetRoot(const std::string& root, std::string* error) {
  // The lock file is not in the list: Run::Prepare holds its lock while this runs, and with the
  // file gone another launcher could create and lock a new one.
  for (const char* entry : {"SystemManager", "devices", "ControlPoint", "console.env", "SimInstall.run"}) {
    const std::string path = root + "/" + entry;
    if (!RemoveTree(path)) {
      *error = "cannot remove " + path + ": " + ErrnoText(errno);
      return false;
    }
  }
  return true;
}

bool ParseInputNumber(const std::string& text, int* input) { return ReadDecimal(text, 2, 1, kMaxIo, input); }

// Takes the first match in the record's order, by either name. The pointer leads into `record` and
// is valid only as long as that lives unchanged.
const RunDevice* FindDevice(const RunRecord& record, const std::string& name) {
  for (const RunDevice& d : record.devices) {
    const std::string::size_type slash = d.dir.rfind('/');
    const std::string dirName = slash == std::string::npos ? d.dir : d.dir.substr(slash + 1);
    if (d.name == name || dirName == name) return &d;
  }
  return nullptr;
}

bool ControlExchange(const std::string& socketPath, const std::string& line, std::string* answer,
                     std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Not shorter than the array means no room for the terminating zero, which the copy below
  // includes.
  if (socketPath.size() >= sizeof address.sun_path) {
    *error = "the control socket's path is too long: " + socketPath;
    return false;
  }
  if (line.size() + 1 > kMaxControlLine || line.find('\n') != std::string::npos) {
    *error =
        "the control line is longer than " + std::to_string(kMaxControlLine) + " bytes or has a line feed";
    return false;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    *error = "cannot reach the device's control socket " + socketPath + ": " + ErrnoText(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  const std::string request = line + "\n";
  std::string read;
  // MSG_NOSIGNAL turns a connection closed by the device into a failed send; otherwise SIGPIPE
  // would end the command.
  bool sent =
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  // Bounds the whole exchange of the answer, not a single read. poll waits at most 100 ms at a
  // time, so the limit is looked at again even when nothing arrives.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sent && read.find('\n') == std::string::npos && read.size() <= kMaxControlLine &&
         std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // End of stream or an error; what was read so far still counts if it holds a full line.
    if (n <= 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Only the first line is the answer; anything read behind its line feed is dropped.
  const std::string::size_type end = read.find('\n');
  if (end == std::string::npos || end + 1 > kMaxControlLine) {
    *error = "no answer line from " + socketPath;
    return false;
  }
  *answer = read.substr(0, end);
  return true;
}

}  // namespace siminstall
