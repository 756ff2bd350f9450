// UtilityDevice.cpp: the utility class's device helpers and the system manager's cached address.
#include "System/Utility.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_smIpMutex;
// The system manager's address as last asked of the device manager; empty until asked again.
QString g_smIpAddress;
}  // namespace

void CUtility::ClearSystemManagerIpAddress() {
  QMutexLocker lock(&g_smIpMutex);
  g_smIpAddress = QString();
}

QString CUtility::RemoveTypeVersionNum(const QString& strType) {
  const qsizetype colon = strType.lastIndexOf(QLatin1Char(':'));
  return colon < 0 ? strType : strType.left(colon);
}
