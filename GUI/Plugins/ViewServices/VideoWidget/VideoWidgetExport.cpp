// VideoWidgetExport.cpp: the tile's frame times in the form the export code orders them.
#include "VideoWidget.h"

#include "System/Utility.h"
#include "System/ZtTime.h"

#include <QDateTime>

namespace {

CZtTime ToZtTime(const QDateTime& wallTime) {
  // The wall-clock reading itself, whatever zone it is in: seconds as if it were UTC.
  const QDateTime asRead(wallTime.date(), wallTime.time(), Qt::UTC);
  const qint64 ms = asRead.toMSecsSinceEpoch();
  CZtTime time;
  // The time value holds 32-bit seconds; its own setter carries the sign of a time before 1970.
  time.SetTimeSecondsMicroseconds(static_cast<int>(ms / 1000), static_cast<int>((ms % 1000) * 1000));
  return time;
}

}  // namespace

bool CVideoWidget::GetRenderFrameTime(CZtTime& frameTime) {
  QDateTime utc;
  if (!GetRenderFrameTime(utc) || !utc.isValid()) return false;
  frameTime = ToZtTime(utc.toUTC());
  return true;
}

bool CVideoWidget::GetRenderFrameTimeLocal(CZtTime& frameTime) {
  QDateTime utc;
  if (!GetRenderFrameTime(utc) || !utc.isValid()) return false;
  QDateTime local;
  CUtility::ConvertFromUTC(utc.toUTC(), &local);
  if (!local.isValid()) return false;
  frameTime = ToZtTime(local);
  return true;
}
