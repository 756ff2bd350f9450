// ZtIsoText.h: the one date-time text the console writes into its files.
#ifndef ZT_QTCOMPAT_ZTISOTEXT_H
#define ZT_QTCOMPAT_ZTISOTEXT_H

#include "ZtQtCompatExport.h"

#include <QDateTime>
#include <QString>

/// "yyyy-MM-ddTHH:mm:ss" of `dt` as it stands (no zone suffix, no
/// milliseconds), the form the stored files and peers read. Qt 6's ISO output
/// adds a zone suffix and milliseconds, so it is never used for output. An
/// invalid date-time gives an empty text.
ZTQTCOMPAT_EXPORT QString ZtIsoText(const QDateTime& dt);

/// Reads a text of exactly the form ZtIsoText writes, as local time; anything
/// else gives an invalid date-time.
ZTQTCOMPAT_EXPORT QDateTime ZtFromIsoText(const QString& text);

#endif
