// ExportText.h: the operator texts of the export dialogs: a key of their translation base
// "dui_export", else of the console's labels, else the key itself.
#ifndef ZT_SEARCHCORE_EXPORTTEXT_H
#define ZT_SEARCHCORE_EXPORTTEXT_H

#include "System/RkException.h"
#include "System/ZtTrans.h"

#include <QString>

namespace exporttext {

inline QString Text(const QString& key) {
  QString text;
  try {
    if (CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), key, QStringLiteral("text"), &text,
                                              QStringLiteral("dui_export")))
      return text;
    if (CZtTrans::Instance()->GetText(key, &text)) return text;
  } catch (const CRkException&) {
    // A broken translation shows the key: the operator still sees which message it is.
  }
  return key;
}

inline QString Text(const char* key) { return Text(QString::fromLatin1(key)); }

}  // namespace exporttext

#endif
