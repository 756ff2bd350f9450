// ZtHidSys.cpp: the real calls behind the library's system-call door.
#include "System/ZtHidSys.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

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

RealHidSys g_real;
std::atomic<ZtHidSys*> g_sys{nullptr};

}  // namespace

ZtHidSys& ZtHidSystem() {
  ZtHidSys* sys = g_sys.load(std::memory_order_acquire);
  return sys != nullptr ? *sys : g_real;
}

void ZtHidSetSystem(ZtHidSys* sys) { g_sys.store(sys, std::memory_order_release); }
