// ConsoleOptionsPlugin.h: what the engine asks of the console options plug-in "LMXOptions": its
// removable-drive listener, which mounts and unmounts the export drive.
#ifndef ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H
#define ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H

#include "System/ZtPlugin.h"

class QWidget;

/// The removable drive at the export mount point.
class LMXHotplugDriveListener {
 public:
  virtual ~LMXHotplugDriveListener() = default;
  /// True when the drive is mounted afterwards.
  virtual bool Mount() = 0;
  virtual bool Unmount() = 0;
};

/// The console options plug-in, got by name and released with Release(-1).
class LMXOptionsPI : public IZtPlugin {
 public:
  /// Makes the number-entry window and, once per process, the drive listener.
  virtual bool Initialize(QWidget* widget, QWidget* pParent) = 0;
  /// None before Initialize made it.
  virtual LMXHotplugDriveListener* GetHotplugDrivePtr() = 0;
};

#endif
