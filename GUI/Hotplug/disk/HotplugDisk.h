// HotplugDisk.h: the hotplug device "HotplugDisk": the console's removable USB disk, which it also
// mounts, unmounts and measures for the export of video.
#ifndef ZT_HOTPLUG_HOTPLUGDISK_H
#define ZT_HOTPLUG_HOTPLUGDISK_H

#include "HotplugDevice.h"

#include <atomic>

class ZtHotplugDisk : public ZtHotplugDeviceBase<ZtHotplugDisk, HotplugDisk> {
 public:
  QString GetPluginName() override { return QStringLiteral("HotplugDisk"); }
  QString GetPluginType() override { return QStringLiteral("hotplug_interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug_interface"); }
  /// Registers with "HotplugManager" when the factory delivers it; otherwise the node stays unnamed.
  void InitPlugin() override;
  void unregister();

  /// Unmounts first, makes a missing mount point, then mounts the disk node there as vfat.
  bool Mount(const char* mountPoint) override;
  /// The umount program's result is not looked at.
  void Unmount(const char* mountPoint) override;
  unsigned long long Free(const char* mountPoint) override;

  bool IsMounted() const { return mounted.load(); }

 private:
  std::atomic<bool> mounted{false};
};

#endif
