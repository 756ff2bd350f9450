// ExportTexts.h: the size and duration texts of the export lists.
#ifndef ZT_EXPORTMANAGER_EXPORTTEXTS_H
#define ZT_EXPORTMANAGER_EXPORTTEXTS_H

#include "System/RkTypes.h"

#include <QString>

class CZtTime;

namespace ExportTexts {

/// "<n> KB" below 2^20 bytes (no decimal), "<n.n> MB" below 2^30, "<n.nn> GB" from there.
void BytesToSizeString(RK_UINT64 fileSizeBytes, QString& displayString);
/// "hh:mm:ss" of the whole seconds (the hours may take more digits); "00:00:00" when negative.
void CreateDurationString(const CZtTime& duration, QString& durationString);
/// The duration from `startTime` to `endTime`; "00:00:00" unless the end is later.
void CreateDurationString(const CZtTime& startTime, const CZtTime& endTime, QString& durationString);

}  // namespace ExportTexts

#endif
