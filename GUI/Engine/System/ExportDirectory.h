// ExportDirectory.h: the directory an export service writes into, as its preferences allow.
#ifndef ZT_GUIENGINE_EXPORTDIRECTORY_H
#define ZT_GUIENGINE_EXPORTDIRECTORY_H

#include <QDir>
#include <QString>

namespace ztexport {

/// `asked` when it exists or can be made, else the preferences' `global` directory when loaded and
/// it exists or can be made, else empty. Before the preferences are loaded, and outside an export,
/// a directory made only to see that it can be is taken away again: nothing is left behind before
/// the preferences say where exports go.
inline QString ValidateExportDir(QString asked, bool prefsLoaded, bool starting, const QString& global) {
  QDir dir;
  if (!asked.isEmpty() && !dir.exists(asked)) {
    if (!dir.mkdir(asked)) {
      asked.clear();
    } else if (!prefsLoaded && !starting) {
      dir.rmdir(asked);
    }
  }
  if (!asked.isEmpty()) return asked;
  if (prefsLoaded && !global.isEmpty() && (dir.exists(global) || dir.mkdir(global))) return global;
  return asked;
}

}  // namespace ztexport

#endif
