// HidSys.cpp: the real system calls and the libudev listing of hidraw nodes.
#include "HidSys.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string Attribute(udev_device* device, const char* name) {
  const char* value = udev_device_get_sysattr_value(device, name);
  return value != nullptr ? value : "";
}

class RealUdevSource : public UdevSource {
 public:
  std::vector<HidrawEntry> ListHidraw() override {
    std::vector<HidrawEntry> entries;
    const std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) return entries;
    const std::unique_ptr<udev_enumerate, UdevDeleter> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration) return entries;
    udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw");
    udev_enumerate_scan_devices(enumeration.get());
    udev_list_entry* item = nullptr;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumeration.get())) {
      const std::unique_ptr<udev_device, UdevDeleter> device(
          udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(item)));
      if (!device) continue;
      HidrawEntry entry;
      const char* node = udev_device_get_devnode(device.get());
      if (node != nullptr) entry.devnode = node;
      // The parent belongs to the child: it is released with it, never on its own.
      udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
      if (usb != nullptr) {
        entry.idVendor = Attribute(usb, "idVendor");
        entry.idProduct = Attribute(usb, "idProduct");
        entry.bcdDevice = Attribute(usb, "bcdDevice");
      }
      entries.push_back(entry);
    }
    return entries;
  }
};

}  // namespace

RealHidSys::RealHidSys() : m_udev(new RealUdevSource) {}
RealHidSys::~RealHidSys() { delete m_udev; }

int RealHidSys::Open(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC); }
int RealHidSys::Close(int fd) { return ::close(fd); }
int RealHidSys::Ioctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
ssize_t RealHidSys::Read(int fd, void* buf, size_t size) { return ::read(fd, buf, size); }
ssize_t RealHidSys::Write(int fd, const void* buf, size_t size) { return ::write(fd, buf, size); }
int RealHidSys::Poll(pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }

void RealHidSys::SleepMs(long ms) {
  timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

long long RealHidSys::NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

UdevSource& RealHidSys::Udev() { return *m_udev; }
