// SysCfgStartDefaults.cpp: the system configuration values read at the console's start.
#include "System/SysCfgStartDefaults.h"

#include "System/DMAbstractSlots.h"
#include "System/MsgLogger.h"
#include "System/PtzLockDefaults.h"
#include "System/SysCfgPreferences.h"

#include <QString>

namespace {

QString Read(IDMAbstract* dm, const char* key) {
  QString value;
  dm->GetSYSCfg(QLatin1String(key), &value);
  return value.trimmed();
}

// A plain non-negative decimal number, as the system page writes it; anything else is refused.
bool Decimal(const QString& text, int* out) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return false;
  *out = value;
  return true;
}

void Refused(const char* key, const QString& value) {
  CMsgLogger::Instance()->LogText(
      QStringLiteral("The system configuration value %1 = \"%2\" is not used: the console keeps its own")
          .arg(QLatin1String(key), value),
      1);
}

}  // namespace

namespace ZtSysCfgStartDefaults {

int MaxLockTime(int unit) { return unit == 0 ? 259200 : unit == 1 ? 4320 : 72; }

void Load(IDMAbstract* dm) {
  if (dm == nullptr || !dm->DMIsAvailable()) return;
  const QString smtp = Read(dm, "SYS_CFG_SmtpAddr");
  if (!smtp.isEmpty()) CSysCfgPreferences::Instance()->SetSMTPServer(smtp);

  // The unit first: the time counts in it and is bounded by it.
  const QString unitText = Read(dm, "SYS_CFG_PTZLockCB");
  int unit = 0;
  if (Decimal(unitText, &unit) && unit <= 2)
    ZtPtzLockDefaults::SetLockUnit(unit);
  else if (!unitText.isEmpty())
    Refused("SYS_CFG_PTZLockCB", unitText);

  const QString timeText = Read(dm, "SYS_CFG_PTZLockTime");
  int time = ZtPtzLockDefaults::GetLockTime();
  int stored = 0;
  if (Decimal(timeText, &stored) && stored >= 1)
    time = stored;
  else if (!timeText.isEmpty())
    Refused("SYS_CFG_PTZLockTime", timeText);
  // A time kept from before must fit a unit read now as much as a stored one.
  const int most = MaxLockTime(ZtPtzLockDefaults::GetLockUnit());
  ZtPtzLockDefaults::SetLockTime(time > most ? most : time);
}

}  // namespace ZtSysCfgStartDefaults
