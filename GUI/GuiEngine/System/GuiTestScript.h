// GuiTestScript.h: the test script that the fixture plug-ins and the engine's test hooks read.
#ifndef ZT_GUIENGINE_GUITESTSCRIPT_H
#define ZT_GUIENGINE_GUITESTSCRIPT_H

#include "GuiEngineExport.h"

#include <QString>
#include <QStringList>

/// The file GUIENGINE_SCRIPT names, read once per process: lines of words,
/// "credential <user> <password> <user id> <language>", "answer <box> <button>",
/// "preference <name> <value>", "throw-on-create <plug-in name>"; "#" starts a
/// comment. The file is refused (read as empty) unless it is a regular file of
/// this user, readable and writable by its owner only, and at most 64 KiB.
class GUIENGINE_EXPORT CGuiTestScript {
 public:
  /// The lines of the script whose first word is `keyword`, without it.
  static QList<QStringList> Lines(const char* keyword);
  /// Whether the script was read and accepted.
  static bool Accepted();
  /// Reads `path` as the script would be; for the script's own tests.
  static bool Read(const QString& path, QList<QStringList>* lines);
};

#endif
