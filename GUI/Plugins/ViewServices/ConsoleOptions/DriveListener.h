// DriveListener.h: the removable-drive listener of the options plug-in. It follows the disk plug-in
// "HotplugDisk", points the session's export directory at the mount point (the console's export
// directory setting, CUtility::ExportRoot) while a drive is present,
// and mounts, unmounts and measures the drive for the export code. The hotplug watcher thread, the
// GUI thread and the export copy thread all call it.
#ifndef ZT_CONSOLEOPTIONS_DRIVELISTENER_H
#define ZT_CONSOLEOPTIONS_DRIVELISTENER_H

#include "System/ConsoleOptionsPlugin.h"

#include <QMutex>
#include <QString>

#include <atomic>

class LMXDriveListener : public LMXHotplugDriveListener {
 public:
  static constexpr const char* kSeparator = "/";

  LMXDriveListener() = default;
  /// Leaves the disk plug-in's list first, so that it never calls a listener that is gone.
  ~LMXDriveListener() override;
  LMXDriveListener(const LMXDriveListener&) = delete;
  LMXDriveListener& operator=(const LMXDriveListener&) = delete;

  /// The process-wide listener, made on first use.
  static LMXDriveListener* Instance();

  IZtPlugin* Clone(IPluginParams* params) override;
  /// The count never goes below 0; at 0 the listener is deleted (and, when it is the process-wide
  /// one, forgotten by the factory and its library handed back).
  RK_INT32 Release(RK_INT32 n) override;
  QString GetPluginName() override { return QStringLiteral("LMXHotPlugDriveListener"); }
  QString GetPluginType() override { return QStringLiteral("OstrelDevice"); }
  QString GetPluginSubType() override { return GetPluginName(); }
  /// Remembers the session's export directory and registers with "HotplugDisk".
  void InitPlugin() override;

  void AddHotplugDevice(const char* devicePath) override;
  void RemoveHotplugDevice(const char* devicePath) override;
  bool IsMounted() override { return m_mounted.load(); }
  bool Mount() override;
  bool Unmount() override;
  std::uint64_t Free() override;
  /// The mount point followed by "/" while mounted, else the session's export directory.
  QString GetUserExportDir() override;

  /// Leaves the disk plug-in's list (it gives back its reference); nothing when not registered.
  void Detach();

 private:
  QString ExportBaseDir();

  std::atomic<bool> m_mounted{false};
  // Mount and Unmount run one at a time, whichever thread calls them.
  QMutex m_mountMutex;
  QMutex m_baseMutex;
  QString m_exportBaseDir;
  std::atomic<bool> m_registered{false};

  static std::atomic<LMXDriveListener*> s_instance;
  static QMutex s_createMutex;
};

#endif
