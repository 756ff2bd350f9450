// ZtTimeQt.cpp: the time value's conversions from and to Qt's date-time and text, compiled only
// into the GUI deliverables so that the export file library links no Qt.
#include "KvfWriter/ZtTime.h"

#include <QDateTime>
#include <QString>

#include <climits>

CZtTime::CZtTime(const QDateTime& dateTime) : CZtTime() {
  if (!dateTime.isValid()) return;
  const qint64 ms = dateTime.toMSecsSinceEpoch();
  const qint64 seconds = ms / 1000;
  if (seconds < INT_MIN || seconds > INT_MAX) return;
  SetTimeSecondsMilliseconds(static_cast<int>(seconds), static_cast<int>(ms % 1000));
}

void CZtTime::GetQDateTime(QDateTime& dateTime) {
  dateTime = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_seconds) * 1000 + m_nanoseconds / 1000000);
}

void CZtTime::ToString(QString& text, ZTTIME_STRING_FORMAT format, int unused1, int unused2) {
  std::string composed;
  ToString(composed, format, unused1, unused2);
  text = QString::fromStdString(composed);
}
