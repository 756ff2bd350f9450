// UtilityMessages.cpp: the utility class's operator error boxes.
#include "System/Utility.h"

#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

namespace {

// The translation of `key` under "Labels", looked up each time; empty when there is none.
QString Translation(const QString& key) {
  QString text;
  CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), key, QStringLiteral("text"), &text,
                                        QStringLiteral("Resources"), QString());
  return text;
}

void ShowCritical(const QString& text) {
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, QString(), QString(), QString(), 0, -1);
}

}  // namespace

void CUtility::DisplayCriticalErrMsg(const QString& strResourceTxt) {
  ShowCritical(Translation(strResourceTxt));
}

void CUtility::DisplayFileNotFoundErrMsg(const QString& strFile, const QString& strResourceTxt) {
  ShowCritical(Translation(strResourceTxt).arg(strFile));
}
