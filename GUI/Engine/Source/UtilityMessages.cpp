// UtilityMessages.cpp: the utility class's operator error boxes.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_cachedTextMutex;

void ShowCritical(const QString& text) {
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, QString(), QString(), QString(), 0, -1);
}

}  // namespace

QString UtilityInternal::LabelText(const QString& key) {
  QString text;
  CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), key, QStringLiteral("text"), &text,
                                        QStringLiteral("Resources"), QString());
  return text;
}

QString UtilityInternal::CachedLabelText(QString& cache, const char* key) {
  QMutexLocker lock(&g_cachedTextMutex);
  if (cache.isEmpty()) cache = LabelText(QString::fromLatin1(key));
  return cache;
}

void UtilityInternal::ShowCriticalOk(const QString& text) {
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, QMessageBox::Ok);
}

void CUtility::DisplayCriticalErrMsg(const QString& strResourceTxt) {
  ShowCritical(UtilityInternal::LabelText(strResourceTxt));
}

void CUtility::DisplayFileNotFoundErrMsg(const QString& strFile, const QString& strResourceTxt) {
  ShowCritical(UtilityInternal::LabelText(strResourceTxt).arg(strFile));
}
