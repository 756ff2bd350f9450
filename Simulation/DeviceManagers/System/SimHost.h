// SimHost.h: runs one device of the device runtime with a simulated service manager.
#ifndef ZT_DEVICEMANAGERS_SIMHOST_H
#define ZT_DEVICEMANAGERS_SIMHOST_H

#include "DeviceManagersExport.h"

#include <atomic>
#include <string>
#include <thread>

class ZentorrDevice;

namespace devsim {

class SimServiceManager;

/// A device process's life on a thread of its own: the root device of a
/// description with `manager` as its service manager, bound to it once the
/// device runs (its embedded devices' managers share its simulations), run
/// until Stop. The working
/// directory is the device directory (Private/Libmap.xml, Public/...).
class DEVICEMANAGERS_EXPORT SimHost {
 public:
  explicit SimHost(SimServiceManager* manager);
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  /// Starts the device on `address`; true once the root is active, false
  /// when the run ended or `timeoutMs` passed first.
  bool Start(const std::string& descriptionFile, const std::string& address, int timeoutMs);
  /// Asks the device to end and waits for it; its exit code (-1 when it
  /// never ran).
  int Stop();
  /// The root device, without a reference; null before Start.
  ZentorrDevice* Device() const { return m_device; }

 private:
  bool Bind();

  SimServiceManager* m_manager;
  ZentorrDevice* m_device = nullptr;
  std::thread m_run;
  std::atomic<bool> m_done{false};
  std::atomic<int> m_exit{-1};
};

}  // namespace devsim

#endif
