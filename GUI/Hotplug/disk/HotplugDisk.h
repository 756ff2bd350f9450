// HotplugDisk.h: the hotplug device "HotplugDisk": the console's removable USB disk, which it also
// mounts, unmounts and measures for the export of video.
#ifndef ZT_HOTPLUG_HOTPLUGDISK_H
#define ZT_HOTPLUG_HOTPLUGDISK_H

#include "HotplugDevice.h"

#include <sys/stat.h>

#include <atomic>

class ZtHotplugDisk : public ZtHotplugDeviceBase<ZtHotplugDisk, HotplugDisk> {
 public:
  QString GetPluginName() override { return QStringLiteral("HotplugDisk"); }
  QString GetPluginType() override { return QStringLiteral("hotplug_interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug_interface"); }
  /// Registers with "HotplugManager" when the factory delivers it; otherwise the node stays unnamed.
  void InitPlugin() override;
  void unregister();

  /// Unmounts first, makes a missing mount point, then mounts the disk node there as vfat. A node
  /// that is a folder (or a link to one) is a drive mounted already at its own place: then no
  /// program runs, and the mount succeeds only when `mountPoint` is that folder.
  bool Mount(const char* mountPoint) override;
  /// The umount program's result is not looked at; it is not run for a folder drive, nor where the
  /// mount table shows nothing mounted at `mountPoint` (a place that does not exist holds nothing).
  void Unmount(const char* mountPoint) override;
  unsigned long long Free(const char* mountPoint) override;

  bool IsMounted() const { return mounted.load(); }

 private:
  /// Whether the node is a folder drive now.
  bool IsFolderDrive(struct stat* node);

  std::atomic<bool> mounted{false};
  // The last mount was of a folder drive: nothing for umount to undo, even once the folder is gone.
  std::atomic<bool> folderMounted{false};
};

#endif
