// ZtIsoText.cpp: the console's date-time text.
#include "System/ZtIsoText.h"

namespace {
// Quoted "T": an unquoted letter of a format is reserved for future fields.
const QString& IsoFormat() {
  static const QString format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");
  return format;
}
}  // namespace

QString ZtIsoText(const QDateTime& dt) {
  if (!dt.isValid()) return QString();
  return dt.toString(IsoFormat());
}

QDateTime ZtFromIsoText(const QString& text) { return QDateTime::fromString(text, IsoFormat()); }
