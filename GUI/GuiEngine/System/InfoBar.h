// InfoBar.h: the console's information bar: messages and progress by priority.
#ifndef ZT_GUIENGINE_INFOBAR_H
#define ZT_GUIENGINE_INFOBAR_H

#include "GuiEngineExport.h"

#include <QList>
#include <QString>

/// The information bar's entries. Each has a type, a text and a priority;
/// the live entry of the highest priority shows (the newest among equals). A
/// message entry expires after its seconds (0: never); a progress entry
/// lives until closed. Any thread.
class GUIENGINE_EXPORT LMXInfoBar {
 public:
  enum Type { INFO_BAR_MESSAGE = 0, INFO_BAR_WARNING = 1, INFO_BAR_ERROR = 2, INFO_BAR_PROGRESS = 3 };
  static constexpr int INVALID_INFO_BAR_ID = -1;

  struct Entry {
    int id;
    Type type;
    QString text;
    int priority;
    int progressMaximum;
    int progressPercent;
  };

  /// Starts the bar with no entry.
  static void constructInfoBar();
  /// A new entry; `secondsOrProgressMax` is the lifetime of a message or the
  /// maximum of a progress. Its id, or INVALID_INFO_BAR_ID for an unknown type.
  static int createInfoBar(int type, const QString& text, int priority, int secondsOrProgressMax);
  /// Replaces the entry's text and priority; false when it is gone.
  static bool update(int id, const QString& text, int priority);
  static bool setMessageText(int id, const QString& text);
  /// Sets a progress entry's percentage, held to 0..100; false when it is gone or no progress.
  static bool setProgressPercent(int id, int percent);
  static bool close(int id);
  static void closeAll();
  /// The entry showing now, if any, into `*shown`.
  static bool current(Entry* shown);
  /// The live entries, oldest first.
  static QList<Entry> entries();
};

#endif
