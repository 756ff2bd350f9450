// UtilityInternal.h: what the utility's sources share inside the engine; nothing of it is exported.
#ifndef ZT_GUIENGINE_UTILITYINTERNAL_H
#define ZT_GUIENGINE_UTILITYINTERNAL_H

#include "GuiEngineExport.h"
#include "System/Utility.h"

#include <QDateTime>
#include <QString>

namespace UtilityInternal {
/// The wall-clock fields of an ISO date-time text in Qt::UTC, so that no zone moves them (Qt's own
/// ISO reading gives local time, in which some wall times do not exist). Invalid when unreadable.
QDateTime WallFromIso(const QString& text);
/// The translation of `key` under "Labels", looked up each time; empty when there is none.
QString LabelText(const QString& key);
/// The translation of `key` under "Labels", looked up once into `cache` (under one lock for all).
QString CachedLabelText(QString& cache, const char* key);
/// The operator's critical box "Ostrel" with `text` and an Ok button.
void ShowCriticalOk(const QString& text);

/// Releases the DST transitions (one reference each) and empties the list, so that the next DST
/// question fetches it anew; forgets the invalid-date text.
void ReleaseTimeData();
/// Forgets the last export's path and the export dialog's texts.
void ReleaseListData();
/// Deletes the language table's entries and forgets the selection texts.
void ReleaseLanguageData();
/// Empties the operator display texts' caches.
void ReleaseDisplayTexts();
}  // namespace UtilityInternal

#endif
