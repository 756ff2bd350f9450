// DataStoreWarnings.cpp: the store's confirmation warnings a user may switch off.
#include "System/DataStore.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

namespace {

// The preferences' flag of a warning kind; -1 for a kind without one.
int FlagOf(ZT_USER_WARNING kind) {
  switch (kind) {
    case CAM_NUM_WARN:
      return CPreferences::kWarnCameraNum;
  }
  return -1;
}

// The translation of `key`, the key itself without one.
QString Label(const char* key) {
  QString text;
  try {
    if (!CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QLatin1String(key),
                                               QStringLiteral("text"), &text, QStringLiteral("Resources")) ||
        text.isEmpty())
      text = QLatin1String(key);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    text = QLatin1String(key);
  }
  return text;
}

}  // namespace

bool CDataStore::GetWarningDisplayFlag(ZT_USER_WARNING kind) {
  const int flag = FlagOf(kind);
  return flag >= 0 && m_preferences.GetWarningFlag(flag);
}

bool CDataStore::UserWarningPrompt(ZT_USER_WARNING kind, QWidget* parent) {
  if (FlagOf(kind) < 0) return false;
  constexpr int kYes = 0x4000;
  constexpr int kNo = 0x10000;
  const QString text = Label("WARN_DUPLICATE_CAMERA_NUMBER") + QLatin1Char('\n') + Label("QUES_CONTINUE");
  return ZtMessageBox::warning(parent, QStringLiteral("Ostrel"), text, kYes, kNo, 0) == kYes;
}
