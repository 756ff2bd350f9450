// VideoWidgetTexts.h: the tile's texts from the translation service, under the "Labels" tag.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETTEXTS_H
#define ZT_VIDEOTILE_VIDEOWIDGETTEXTS_H

#include "System/RkException.h"
#include "System/ZtTrans.h"

#include <QString>

namespace tile_text {

/// The translated text of `key`, looked up into `text` only while it is empty, so that a menu
/// rebuilt often asks once; a failed lookup leaves it empty and is tried again next time.
inline const QString& Translated(QString& text, const char* key) {
  if (text.isEmpty()) {
    try {
      CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                            QStringLiteral("text"), &text, QStringLiteral("Resources"));
    } catch (const CRkException&) {
      text.clear();
    }
  }
  return text;
}

}  // namespace tile_text

#endif
