// UdevHid.h: the keyboard hotplug device's way to the system's device manager: the hiddev nodes
// (subsystem "usbmisc") with the USB product text of each, listed and followed as they come and go.
#ifndef ZT_HOTPLUG_KBD_UDEVHID_H
#define ZT_HOTPLUG_KBD_UDEVHID_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

/// One hiddev node: its device path (the identifier) and the product text of its USB device.
struct UdevHidUnit {
  std::string id;
  std::string product;
};

/// A node that came (`added`) or went; a removal may carry no product.
struct UdevHidEvent {
  bool added = false;
  UdevHidUnit unit;
};

/// libudev as the keyboard hotplug device uses it; tests stand a scripted one in.
class IZtUdevHid {
 public:
  virtual ~IZtUdevHid() = default;
  /// The hiddev nodes present now.
  virtual std::vector<UdevHidUnit> Enumerate() = 0;
  /// A descriptor that turns readable when an event is pending; -1 without a monitor.
  virtual int MonitorFd() = 0;
  /// The next pending event; false when none is.
  virtual bool NextEvent(UdevHidEvent* event) = 0;
  /// The product text of the node `id`; false when it is not known.
  virtual bool Product(const std::string& id, std::string* product) = 0;
};

/// The system's libudev; its monitor is null when the netlink socket cannot be had.
std::unique_ptr<IZtUdevHid> MakeSystemUdevHid();

/// The simulated console panel's directory names its units in place of the system's.
inline constexpr const char* kSimulatedHidNodesVariable = "VARNO_HID_NODES";
/// The longest product text a simulated unit may carry.
inline constexpr size_t kMaxSimulatedProductText = 256;
/// The FIFOs of `dir` (links are not followed), each with the first line of <name>.product as its
/// product text and its name as its identifier; without a monitor.
std::unique_ptr<IZtUdevHid> MakeSimulatedHidNodes(const std::string& dir);

#endif
