// ZtOS.cpp: the framework's logger, its process-wide catalogue caches and OS helpers.
#include "System/ZtOS.h"

#include "Source/RkTextBound.h"
#include "System/RkException.h"
#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgCache.h"
#include "System/ZtMsgDeprecated.h"
#include "UpnpSdk.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <net/if.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// The print switch is a plain int read without a lock: a torn read only
// sends one line to the other destination.
int g_usePrintf = 0;

// The system logger's socket, as the C library's syslog() reaches it.
const char* const kSyslogSocket = "/dev/log";

bool SyslogReachable() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, kSyslogSocket, sizeof(address.sun_path) - 1);
  for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    if (connected) return true;
  }
  return false;
}

const char* LevelName(int level) {
  static const char* const kNames[] = {"emerg", "alert", "crit", "err", "warning", "notice", "info", "debug"};
  return kNames[level & 7];
}

void WriteToSyslog(int level, const char* text) {
  // Without a system logger (containers, CI machines, many desktops) syslog()
  // drops every line; standard error is then where someone will look.
  static const bool toSyslog = SyslogReachable();
  if (toSyslog) {
    // The text is data, never a format: a "%" in a message must not be
    // interpreted by syslog.
    syslog(level, "%s", text);
    return;
  }
  // One write per line, so that lines of several threads do not interleave.
  std::string line = program_invocation_short_name;
  line += '[' + std::to_string(::getpid()) + "] " + LevelName(level) + ": " + text;
  if (line.empty() || line.back() != '\n') line += '\n';
  const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  (void)written;
}

// Swapped by tests (and hosts) while other threads log: read and replaced atomically.
std::atomic<ZtOS::SyslogWriter> g_syslogWriter{&WriteToSyslog};

const char* const kMessagesDir = "Messages";

// Both caches are function-local statics so that static initialisers of
// other libraries (allocator maps of types libraries, for one) can log and
// evaluate texts before this file's own initialiser has run.
CRkMsgCacheMt& RkCache() {
  static CRkMsgCacheMt cache;
  static const int initialised = cache.Init(kMessagesDir, nullptr);
  (void)initialised;
  return cache;
}

CZtMsgCacheMt& ZtCache() {
  static CZtMsgCacheMt cache;
  static const int initialised = cache.Init(kMessagesDir, nullptr);
  (void)initialised;
  return cache;
}

struct ZtOSLoad {
  ZtOSLoad() {
    RkCache();
    ZtCache();
    ZtOS::SetZtWriteLogUsePrintf(0);
    // select() cannot watch descriptors at or above FD_SETSIZE, but nothing here waits with it
    // (poll throughout): a high limit is no fault, only worth knowing when one is chased. Only
    // the current limit says what the process can open; a hard limit it never raises to hands
    // out no such descriptor.
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 4096) {
      ZtOS::ZtWriteLog(LOG_DEBUG,
                       "Max file descriptors is greater than FD_SETSIZE.\n Max file "
                       "descriptors is %d FD_SETSIZE is %d.\n",
                       static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX)), 4096);
    }
  }
} g_load;

}  // namespace

// --- logging -----------------------------------------------------------------

int ZtOS::WriteText(int level, const char* text) {
  try {
    if (g_usePrintf)
      std::printf("ZtOS::%s\n", text);
    else
      g_syslogWriter.load()(level, text);
  } catch (...) {
    return 0;
  }
  return 1;
}

int ZtOS::ZtWriteLogV(int level, const char* format, va_list args) {
  // On the caller's stack so that logging allocates nothing; vsnprintf
  // cuts longer output at 65,535 characters plus the terminator.
  char buffer[65536];
  buffer[0] = '\0';
  if (format) vsnprintf(buffer, sizeof(buffer), format, args);
  return WriteText(level, buffer);
}

int ZtOS::ZtWriteLog(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ZtWriteLogV(level, format, args);
  va_end(args);
  return result;
}

int ZtOS::ZtWriteLog(int level, const CRkException& exception) {
  std::string text = ZtGetMsg(exception);
  return WriteText(level, text.c_str());
}

int ZtOS::ZtWriteLog(int level, const CRkText& text) {
  try {
    CRkTextEvaluator evaluator;
    INTERFACE_ZT face = nullptr;
    if (evaluator.QueryInterface(IRkTextEvaluator::Guid(), &face) < 0 || !face) return 0;
    std::string words;
    text.Eval(static_cast<IRkTextEvaluator*>(face), words, nullptr);
    return WriteText(level, words.c_str());
  } catch (...) {
    return 0;
  }
}

int ZtOS::ZtWriteLog(int level, const CZtMsgDeprecated& message) {
  try {
    std::string words;
    if (ZtCache().Get(words, message) < 0) return 0;
    return WriteText(level, words.c_str());
  } catch (...) {
    return 0;
  }
}

int ZtOS::ZtWriteLog(int level, const CZtExceptionDeprecated& exception) {
  try {
    std::ostringstream s;
    s << "[[\n";
    for (const CZtExceptionDeprecated* e = &exception; e; e = e->GetNext()) {
      if (e->HasMsg()) {
        if (e->GetThrowSrcFile()) s << "(" << e->GetThrowLine() << "," << e->GetThrowSrcFile() << ") ";
        s << "ER(" << e->GetEResult() << ") ";
        std::string words;
        if (ZtCache().Get(words, e->GetMsg()) < 0) words.clear();
        s << words << "\n";
      } else if (e->GetLogId()) {
        s << "LID(" << e->GetLogId() << ")\n";
      }
    }
    s << "]] ";
    return WriteText(level, s.str().c_str());
  } catch (...) {
    return 0;
  }
}

int ZtOS::SetZtWriteLogUsePrintf(int on) {
  g_usePrintf = on;
  return on;
}

ZtOS::SyslogWriter ZtOS::SetSyslogWriter(SyslogWriter writer) {
  return g_syslogWriter.exchange(writer ? writer : &WriteToSyslog);
}

// --- message texts -----------------------------------------------------------

int ZtOS::ZtGetMsg(std::string& out, const CRkText& text) {
  out.clear();
  try {
    CRkTextEvaluator evaluator;
    INTERFACE_ZT face = nullptr;
    if (evaluator.QueryInterface(IRkTextEvaluator::Guid(), &face) < 0 || !face) return 0;
    return text.Eval(static_cast<IRkTextEvaluator*>(face), out, nullptr) > 0 ? 1 : 0;
  } catch (...) {
    out.clear();
    return 0;
  }
}

std::string ZtOS::ZtGetMsg(const CRkText& text) {
  std::string out;
  if (!ZtGetMsg(out, text)) out.clear();
  return out;
}

int ZtOS::ZtGetMsg(std::string& out, const CZtMsgDeprecated& message) { return ZtCache().Get(out, message); }

std::string ZtOS::ZtGetMsg(const CZtMsgDeprecated& message) {
  std::string out;
  if (ZtGetMsg(out, message) < 0) out.clear();
  return out;
}

std::string ZtOS::ZtGetMsg(const CRkException& exception) {
  try {
    return ZtGetMsgAux(exception);
  } catch (...) {
    return std::string();
  }
}

std::string ZtOS::ZtGetMsgAux(const CRkException& exception) {
  CRkTextEvaluator evaluator;
  evaluator.MfCfg(nullptr);
  INTERFACE_ZT face = nullptr;
  if (evaluator.QueryInterface(IRkTextEvaluator::Guid(), &face) < 0 || !face) return std::string();
  IRkTextEvaluator* iface = static_cast<IRkTextEvaluator*>(face);
  // A peer's exception may chain any number of links: the chain's words together keep to the
  // bound of one text, cut after the last link that fits.
  std::string links = "[[\n";
  bool fits = true;
  for (const CRkException* e = &exception; e && fits; e = e->GetNext()) {
    std::ostringstream s;
    const CRkText* text = e->GetText();
    if (text) {
      if (e->GetThrowLine() != 0) {
        const char* file = e->GetThrowSrcFile();
        s << "(" << e->GetThrowLine() << "," << (file ? file : "") << ") ";
      }
      s << "ER(" << e->GetEResult() << ") ";
      std::string words;
      text->Eval(iface, words, nullptr);
      s << words << "\n";
    } else if (e->GetLogId()) {
      s << "LID(" << e->GetLogId() << ")\n";
    }
    const std::string link = s.str();
    fits = RkTextBound::Append(links, link.data(), link.size());
  }
  if (!fits) RkTextBound::Finish(links, RkTextBound::TooLong());
  return links + "]]\n";
}

CZtMsgCacheMt* ZtOS::ZtGetMsgCache() { return &ZtCache(); }

CRkMsgCacheMt* ZtOS::RkGetMsgCache() { return &RkCache(); }

// --- files and processes -----------------------------------------------------

int ZtOS::ZtFileExists(const char* path) {
  struct stat info;
  return (path && stat(path, &info) == 0) ? 1 : 0;
}

int ZtOS::ZtCreateDirectory(const char* path) {
  // No access for anyone until the caller applies the mode it wants.
  return mkdir(path, 0);
}

int ZtOS::ZtRenameFile(const char* oldPath, const char* newPath) {
  return std::rename(oldPath, newPath) == 0 ? 1 : 0;
}

int ZtOS::ZtDeleteFile(const char* path) { return unlink(path) == 0 ? 1 : 0; }

int ZtOS::ZtChmod(const char* path, unsigned int mode, int recursive) {
  int result = chmod(path, static_cast<mode_t>(mode));
  if (result != 0 || !recursive) return result;
  struct stat info;
  if (stat(path, &info) != 0) return -2;
  if (!S_ISDIR(info.st_mode)) return 0;
  DIR* dir = opendir(path);
  if (!dir) return -3;
  result = 0;
  try {
    const bool root = std::strcmp(path, "/") == 0;
    while (struct dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      // Links (and entries of unknown type) are left alone, so a link
      // never leads the walk outside the tree.
      if (entry->d_type != DT_REG && entry->d_type != DT_DIR) continue;
      std::string child = path;
      if (!root) child += '/';
      child += entry->d_name;
      result = ZtChmod(child.c_str(), mode, recursive);
      if (result != 0) break;
    }
  } catch (...) {
    result = -4;
  }
  closedir(dir);
  return result;
}

int ZtOS::ZtCopyTextFile(const char* source, const char* destination, int overwrite) {
  try {
    if (!overwrite && ZtFileExists(destination)) return 0;
    std::ifstream in(source, std::ios::in | std::ios::binary);
    // The destination is opened (and truncated) only once the source is
    // known to be readable, so a missing source never empties it.
    if (!in.is_open()) return 0;
    std::ofstream out(destination, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) return 0;
    out << in.rdbuf();
    return 1;
  } catch (...) {
    return 0;
  }
}

int ZtOS::ResolveSymlink(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return 1;
  try {
    std::string current = path;
    if (current.size() > 1 && current.back() == '/') current.erase(current.size() - 1);
    for (int look = 0; look < 7; ++look) {
      struct stat info;
      if (lstat(current.c_str(), &info) != 0) return 0;
      if (!S_ISLNK(info.st_mode)) {
        out = current;
        return 1;
      }
      char target[4096];
      std::memset(target, 0, sizeof(target));
      ssize_t length = readlink(current.c_str(), target, sizeof(target));
      if (length < 1 || length > 4095) return 0;
      if (target[0] == '/') {
        current = target;
      } else {
        std::string::size_type slash = current.rfind('/');
        if (slash == std::string::npos)
          current = target;
        else
          current = current.substr(0, slash + 1) + target;
      }
      if (current.size() > 4096) return 0;
    }
    return 0;
  } catch (...) {
    out.clear();
    return 0;
  }
}

int ZtOS::ZtMSleep(int milliseconds) { return usleep(static_cast<useconds_t>(milliseconds) * 1000); }

// glibc marks sleep unsafe for its handling of an ignored SIGCHLD, which nothing here relies on.
// NOLINTNEXTLINE(concurrency-mt-unsafe)
int ZtOS::ZtSleep(int seconds) { return static_cast<int>(sleep(static_cast<unsigned int>(seconds))); }

std::string ZtOS::GetEnvVariable(const char* name, int* exists) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (exists) *exists = value ? 1 : 0;
  return value ? std::string(value) : std::string();
}

ZtOS::SignalHandler ZtOS::SetSignalHandler(int signal, SignalHandler handler) {
  struct sigaction action;
  struct sigaction previous;
  std::memset(&action, 0, sizeof(action));
  std::memset(&previous, 0, sizeof(previous));
  action.sa_handler = handler;
  // Every signal is blocked while the handler runs; no SA_RESTART, so
  // interrupted calls return with EINTR.
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  if (sigaction(signal, &action, &previous) != 0) return SIG_ERR;
  if (previous.sa_flags & SA_SIGINFO) return SIG_ERR;
  return previous.sa_handler;
}

std::string ZtOS::GetMAC() {
  try {
    char address[180];
    char interfaceName[100];
    std::memset(address, 0, sizeof(address));
    std::memset(interfaceName, 0, sizeof(interfaceName));
    std::string name = "eth0";
    if (getlocalhostname(nullptr, address, sizeof(address)) == 0 &&
        getinterfacename(address, interfaceName, sizeof(interfaceName)) == 0)
      name = interfaceName;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return std::string();
    struct ifreq request;
    std::memset(&request, 0, sizeof(request));
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    std::string mac;
    if (ioctl(fd, SIOCGIFHWADDR, &request) == 0) {
      const unsigned char* hw = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
      char text[18];
      std::snprintf(text, sizeof(text), "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X", hw[0], hw[1], hw[2], hw[3], hw[4],
                    hw[5]);
      mac = text;
    }
    close(fd);
    return mac;
  } catch (...) {
    return std::string();
  }
}

void ZtOS::SetRandomSeed() {
  // Only for rand() users that need variety, never secrecy: nonces, keys
  // and ids come from proper sources.
  std::string mac = GetMAC();
  int sum = 0;
  for (char c : mac) sum += static_cast<signed char>(c);
  std::srand(static_cast<unsigned int>(sum));
}
