// UdevHid.cpp: the hiddev nodes through libudev.
#include "kbd/UdevHid.h"

#include <libudev.h>

#include <cstring>

namespace {

constexpr const char* kSubsystem = "usbmisc";
constexpr const char* kNodePrefix = "hiddev";

bool IsHiddev(udev_device* device) {
  const char* name = udev_device_get_sysname(device);
  return name != nullptr && std::strncmp(name, kNodePrefix, std::strlen(kNodePrefix)) == 0;
}

// The product text of the USB device the node belongs to.
std::string ProductOf(udev_device* device) {
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
  const char* product = usb != nullptr ? udev_device_get_sysattr_value(usb, "product") : nullptr;
  return product != nullptr ? product : "";
}

class SystemUdevHid : public IZtUdevHid {
 public:
  SystemUdevHid() : m_udev(udev_new()) {
    if (m_udev == nullptr) return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor == nullptr) return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
      udev_monitor_unref(m_monitor);
      m_monitor = nullptr;
    }
  }
  ~SystemUdevHid() override {
    if (m_monitor != nullptr) udev_monitor_unref(m_monitor);
    if (m_udev != nullptr) udev_unref(m_udev);
  }
  SystemUdevHid(const SystemUdevHid&) = delete;
  SystemUdevHid& operator=(const SystemUdevHid&) = delete;

  std::vector<UdevHidUnit> Enumerate() override {
    std::vector<UdevHidUnit> units;
    if (m_udev == nullptr) return units;
    udev_enumerate* e = udev_enumerate_new(m_udev);
    if (e == nullptr) return units;
    udev_enumerate_add_match_subsystem(e, kSubsystem);
    udev_enumerate_scan_devices(e);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
      udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
      if (device == nullptr) continue;
      if (IsHiddev(device)) units.push_back({udev_device_get_syspath(device), ProductOf(device)});
      udev_device_unref(device);
    }
    udev_enumerate_unref(e);
    return units;
  }
  int MonitorFd() override { return m_monitor != nullptr ? udev_monitor_get_fd(m_monitor) : -1; }
  bool NextEvent(UdevHidEvent* event) override {
    if (m_monitor == nullptr) return false;
    for (;;) {
      udev_device* device = udev_monitor_receive_device(m_monitor);
      if (device == nullptr) return false;
      const char* action = udev_device_get_action(device);
      const bool added = action != nullptr && std::strcmp(action, "add") == 0;
      const bool removed = action != nullptr && std::strcmp(action, "remove") == 0;
      if (IsHiddev(device) && (added || removed)) {
        event->added = added;
        event->unit = {udev_device_get_syspath(device), added ? ProductOf(device) : std::string()};
        udev_device_unref(device);
        return true;
      }
      udev_device_unref(device);
    }
  }
  bool Product(const std::string& id, std::string* product) override {
    if (m_udev == nullptr) return false;
    udev_device* device = udev_device_new_from_syspath(m_udev, id.c_str());
    if (device == nullptr) return false;
    *product = ProductOf(device);
    udev_device_unref(device);
    return true;
  }

 private:
  udev* m_udev;
  udev_monitor* m_monitor = nullptr;
};

}  // namespace

std::unique_ptr<IZtUdevHid> MakeSystemUdevHid() { return std::make_unique<SystemUdevHid>(); }
