// MsgLogger.h: the GUI's log, to syslog and to a ring of the latest lines.
#ifndef ZT_GUIENGINE_MSGLOGGER_H
#define ZT_GUIENGINE_MSGLOGGER_H

#include "GuiEngineExport.h"

#include <QMutex>
#include <QString>
#include <QStringList>

class CRkException;

/// Writes GUI log lines to syslog (through the framework's writer) and keeps
/// the latest ones in memory. Any thread.
class GUIENGINE_EXPORT CMsgLogger {
 public:
  /// Lines the ring keeps; older ones drop out.
  static constexpr int kRingSize = 256;

  static CMsgLogger* Instance();

  /// Logs `text`; `flag` 1 marks an error, 0 information.
  void LogText(const QString& text, int flag);
  /// Logs the exception's text chain; `flag` as above.
  void LogException(const CRkException& e, int flag);
  /// Logs `text` (flag 0) and shows it to the operator in a message box
  /// captioned `source`, opened on the GUI thread (any thread may call; a
  /// process without a widget application only logs). A `source` that is a
  /// product's model value ("RDX2200") stands for the product: the caption is
  /// then the name of the product the console runs as (`Caption`).
  void DisplayMessage(const QString& text, const QString& source);
  /// Logs the exception (flag 1) and shows its text chain the same way.
  void DisplayException(const CRkException& e, const QString& source);
  /// The caption of a box from `source`: a model value gives the name of the
  /// product the console runs as ("Operator Console", "Recorder", "Decoder"),
  /// any other source is kept.
  static QString Caption(const QString& source);
  /// The object name of the boxes these two open. A test host's script
  /// answers them: "answer MsgLoggerBox <button text>".
  static constexpr const char* kBoxName = "MsgLoggerBox";
  void SetLanguage(const QString& language);
  QString Language() const;
  /// The latest lines, oldest first.
  QStringList Ring() const;

 private:
  CMsgLogger() = default;
  void Keep(const QString& line);
  static void Show(const QString& text, const QString& source, bool error);

  mutable QMutex m_mutex;
  QStringList m_ring;
  QString m_language;
};

#endif
