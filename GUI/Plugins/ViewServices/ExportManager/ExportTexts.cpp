// ExportTexts.cpp: the size and duration texts of the export lists.
#include "ExportTexts.h"

#include "KvfWriter/ZtTime.h"

namespace ExportTexts {

namespace {

constexpr double kGiB = 1073741824.0;
constexpr double kMiB = 1048576.0;

// A count with its separator, two digits at least.
QString Part(int value, const char* separator) {
  // Gives "05:" for 5 and "123:" for 123, so long hours are not cut.
  const QString digits = QString::number(value);
  return (value <= 9 ? QStringLiteral("0") + digits : digits) + QLatin1String(separator);
}

}  // namespace

void BytesToSizeString(RK_UINT64 fileSizeBytes, QString& displayString) {
  const auto bytes = static_cast<double>(fileSizeBytes);
  // The unit is chosen before rounding: 1610612736 bytes give "1.50 GB", while 1048575 bytes, one
  // short of a megabyte, give "1024 KB". Under half a kilobyte shows as "0 KB".
  if (bytes >= kGiB) {
    displayString = QString::number(bytes / kGiB, 'f', 2) + QStringLiteral(" GB");
  } else if (bytes >= kMiB) {
    displayString = QString::number(bytes / kMiB, 'f', 1) + QStringLiteral(" MB");
  } else {
    displayString = QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
  }
}

void CreateDurationString(const CZtTime& duration, QString& durationString) {
  QString hours = QStringLiteral("00:");
  QString minutes = QStringLiteral("00:");
  QString seconds = QStringLiteral("00");
  int total = 0;
  int milliseconds = 0;
  duration.GetTimeSecondsMilliseconds(total, milliseconds);
  // Each step takes its unit off the total: 3725 seconds give 1 hour, the remaining 125 give 2
  // minutes, and 5 are left, so the text is "01:02:05". Milliseconds are dropped, not rounded.
  if (total > 3599) {
    hours = Part(total / 3600, ":");
    total %= 3600;
  }
  if (total > 59) {
    minutes = Part(total / 60, ":");
    total %= 60;
  }
  // A negative total passes no test here, so all three parts keep their zeros.
  if (total >= 0)
    seconds = total < 10 ? QStringLiteral("0") + QString::number(total) : QString::number(total);
  durationString = hours + minutes + seconds;
}

void CreateDurationString(const CZtTime& startTime, const CZtTime& endTime, QString& durationString) {
  // Comparing first means a negative difference is never formed.
  if (endTime > startTime) {
    CreateDurationString(endTime - startTime, durationString);
  } else {
    durationString = QStringLiteral("00:00:00");
  }
}

}  // namespace ExportTexts
