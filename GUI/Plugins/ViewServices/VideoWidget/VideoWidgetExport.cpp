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
  return {ms / 1000, (ms % 1000) * 1000};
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
