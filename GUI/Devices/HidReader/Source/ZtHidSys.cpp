// ZtHidSys.cpp: the real calls behind the library's system-call door.
#include "System/ZtHidSys.h"

#include <fcntl.h>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose request macros it uses.
#include <linux/hiddev.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

class RealHidSys : public ZtHidSys {
 public:
  int Open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
  int Close(int fd) override { return ::close(fd); }
  ssize_t Read(int fd, void* buf, size_t size) override { return ::read(fd, buf, size); }
  ssize_t Write(int fd, const void* buf, size_t size) override { return ::write(fd, buf, size); }
  int Ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
  int Pipe(int fds[2]) override { return ::pipe2(fds, O_CLOEXEC); }
  void SleepUs(long us) override {
    timespec pause = {static_cast<time_t>(us / 1000000), (us % 1000000) * 1000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }
  long long NowMs() override {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }
};

constexpr const char* kNodePrefix = "/dev/varno/";
constexpr int kConsoleVendor = 0x136A;
constexpr int kUsbBus = 3;

// The console keyboard's units and the recorder's front panel by their node names.
struct SimulatedUnit {
  const char* name;
  int product;
};
constexpr SimulatedUnit kUnits[] = {
    {"kbd-keyboard", 0x20F}, {"kbd-joystick", 0x210}, {"kbd-shuttle", 0x211}, {"dvr-ctrl", 0x207}};

bool PlainName(const char* name) {
  return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

int ProductOf(const char* name) {
  for (const SimulatedUnit& unit : kUnits) {
    if (std::strcmp(unit.name, name) == 0) return unit.product;
  }
  return 0;
}

class SimulatedNodes : public ZtHidSys {
 public:
  SimulatedNodes(std::string dir, ZtHidSys& real) : m_dir(std::move(dir)), m_real(real) {}

  int Open(const char* path, int flags) override {
    if (path == nullptr || std::strncmp(path, kNodePrefix, std::strlen(kNodePrefix)) != 0)
      return m_real.Open(path, flags);
    const char* name = path + std::strlen(kNodePrefix);
    if (!PlainName(name)) {
      errno = ENOENT;
      return -1;
    }
    const std::string node = m_dir + "/" + name;
    // Not blocking while it is not known to be a FIFO: opening another kind of file could.
    const int fd = ::open(node.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
      ::close(fd);
      errno = ENODEV;
      return -1;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_products[fd] = ProductOf(name);
    return fd;
  }
  int Close(int fd) override {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_products.erase(fd);
    }
    return m_real.Close(fd);
  }
  ssize_t Read(int fd, void* buf, size_t size) override { return m_real.Read(fd, buf, size); }
  ssize_t Write(int fd, const void* buf, size_t size) override {
    if (Simulated(fd, nullptr)) {
      errno = EBADF;
      return -1;
    }
    return m_real.Write(fd, buf, size);
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int product = 0;
    if (!Simulated(fd, &product)) return m_real.Ioctl(fd, request, arg);
    if (request == HIDIOCGDEVINFO && arg != nullptr) {
      hiddev_devinfo info = {};
      info.bustype = kUsbBus;
      info.vendor = static_cast<__s16>(kConsoleVendor);
      info.product = static_cast<__s16>(product);
      info.num_applications = 1;
      std::memcpy(arg, &info, sizeof info);
      return 0;
    }
    // The lamps and the brightness: a simulated panel has none to set.
    if (request == HIDIOCSUSAGE || request == HIDIOCSREPORT) return 0;
    errno = ENOTTY;
    return -1;
  }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return m_real.Poll(fds, count, timeoutMs); }
  int Pipe(int fds[2]) override { return m_real.Pipe(fds); }
  void SleepUs(long us) override { m_real.SleepUs(us); }
  long long NowMs() override { return m_real.NowMs(); }

 private:
  bool Simulated(int fd, int* product) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_products.find(fd);
    if (it == m_products.end()) return false;
    if (product != nullptr) *product = it->second;
    return true;
  }

  std::string m_dir;
  ZtHidSys& m_real;
  std::mutex m_mutex;
  std::map<int, int> m_products;
};

RealHidSys g_real;
std::atomic<ZtHidSys*> g_sys{nullptr};

// The installed console's calls: the simulated panel's when the environment names one.
ZtHidSys& DefaultSystem() {
  static ZtHidSys* const chosen = [] {
    const char* dir = std::getenv(kZtHidNodesVariable);
    if (dir == nullptr || dir[0] == '\0') return static_cast<ZtHidSys*>(&g_real);
    return ZtHidMakeSimulatedNodes(dir, g_real).release();  // NOLINT: lives as long as the process
  }();
  return *chosen;
}

}  // namespace

std::unique_ptr<ZtHidSys> ZtHidMakeSimulatedNodes(const std::string& dir, ZtHidSys& real) {
  return std::make_unique<SimulatedNodes>(dir, real);
}

ZtHidSys& ZtHidSystem() {
  ZtHidSys* sys = g_sys.load(std::memory_order_acquire);
  return sys != nullptr ? *sys : DefaultSystem();
}

void ZtHidSetSystem(ZtHidSys* sys) { g_sys.store(sys, std::memory_order_release); }
