// MonitorWalls.h: the monitor walls defined elsewhere in the installation that the console can
// import, by tag (the wall's identifier) with the name shown to the operator. The walls come from a
// source that the installation provides; without one there are none. Any thread.
#ifndef ZT_GUIENGINE_MONITORWALLS_H
#define ZT_GUIENGINE_MONITORWALLS_H

#include "GuiEngineExport.h"

#include <QMap>
#include <QString>

namespace ZtMonitorWalls {
/// Where the walls come from.
class Source {
 public:
  virtual ~Source() = default;
  /// Fills tag to name; 1 on success.
  virtual int List(QMap<QString, QString>* walls) = 0;
  /// Loads the wall `tag` into the monitor configuration file `file`: 1 done, -2 no such wall,
  /// anything else failed.
  virtual int Import(const QString& tag, const QString& file) = 0;
};
/// The source from now on (not owned; null for none).
GUIENGINE_EXPORT void SetSource(Source* source);
/// 1 with the walls in `walls`; 0, `walls` untouched, without a source.
GUIENGINE_EXPORT int GetMonitorWallList(QMap<QString, QString>* walls);
/// The source's answer; 0 without a source.
GUIENGINE_EXPORT int ImportMonitorWall(const QString& tag, const QString& file);
}  // namespace ZtMonitorWalls

#endif
