// HidSys.h: the one door through which the front-panel tools reach devices, the clock and udev.
#ifndef ZT_TOOLS_HIDSYS_H
#define ZT_TOOLS_HIDSYS_H

#include <poll.h>
#include <sys/types.h>

#include <string>
#include <vector>

/// One hidraw node as udev lists it, with the attributes of its USB device. An
/// attribute or node that udev does not know is empty (a container without udev
/// data lists nodes without device files).
struct HidrawEntry {
  std::string devnode;
  std::string idVendor;   // hex text without "0x"
  std::string idProduct;  // hex text without "0x"
  std::string bcdDevice;  // hex text without "0x"
};

/// Lists the system's hidraw nodes in udev's enumeration order.
class UdevSource {
 public:
  virtual ~UdevSource() = default;
  virtual std::vector<HidrawEntry> ListHidraw() = 0;
};

/// Device access, pauses and the clock of the tools: the system calls where the
/// tools run on a console, a simulated bus in the tests. Each call behaves as its
/// system call (-1 with errno on failure).
class HidSys {
 public:
  virtual ~HidSys() = default;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual ssize_t Read(int fd, void* buf, size_t size) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t size) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
  virtual void SleepMs(long ms) = 0;
  /// Milliseconds of a monotonic clock.
  virtual long long NowMs() = 0;
  virtual UdevSource& Udev() = 0;
};

/// The real calls: open(2), ioctl(2), poll(2), nanosleep(2), CLOCK_MONOTONIC and libudev.
class RealHidSys : public HidSys {
 public:
  RealHidSys();
  ~RealHidSys() override;
  RealHidSys(const RealHidSys&) = delete;
  RealHidSys& operator=(const RealHidSys&) = delete;

  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  ssize_t Read(int fd, void* buf, size_t size) override;
  ssize_t Write(int fd, const void* buf, size_t size) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
  void SleepMs(long ms) override;
  long long NowMs() override;
  UdevSource& Udev() override;

 private:
  UdevSource* m_udev;
};

#endif
