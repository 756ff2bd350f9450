// SysCfgStartDefaultsTest.cpp: the mail server and PTZ lock defaults taken at the console's start.
#include "System/SysCfgStartDefaults.h"

#include "System/DMAbstractSlots.h"
#include "System/PtzLockDefaults.h"
#include "System/SysCfgPreferences.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// A system manager holding `keys`; `answers` false is one that cannot be reached.
class KeysDM final : public ZtDMFailClosed<IDMAbstract> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams*) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return answers; }
  bool GetSYSCfg(const QString& key, QString* value) override {
    ++reads;
    if (!answers) return false;
    *value = keys.value(key);
    return true;
  }

  QMap<QString, QString> keys;
  bool answers = true;
  int reads = 0;
};

class SysCfgStartDefaultsTest : public ::testing::Test {
 protected:
  // The console's own values before each case: what a refused key must leave.
  void SetUp() override {
    CSysCfgPreferences::Instance()->SetSMTPServer(QStringLiteral("10.9.9.9"));
    ZtPtzLockDefaults::SetLockUnit(1);
    ZtPtzLockDefaults::SetLockTime(100);
  }
  void TearDown() override {
    CSysCfgPreferences::Instance()->SetSMTPServer(QString());
    ZtPtzLockDefaults::SetLockUnit(0);
    ZtPtzLockDefaults::SetLockTime(0);
  }
};

TEST_F(SysCfgStartDefaultsTest, TheInstallationsValuesBecomeTheConsoles) {
  KeysDM dm;
  dm.keys = {{QStringLiteral("SYS_CFG_SmtpAddr"), QStringLiteral("10.0.0.25")},
             {QStringLiteral("SYS_CFG_PTZLockTime"), QStringLiteral("600")},
             {QStringLiteral("SYS_CFG_PTZLockCB"), QStringLiteral("0")}};
  ZtSysCfgStartDefaults::Load(&dm);
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetSMTPServer(), QStringLiteral("10.0.0.25"));
  // 600 is above the minutes' most: only read after the unit does it count as seconds.
  EXPECT_EQ(ZtPtzLockDefaults::GetLockUnit(), 0);
  EXPECT_EQ(ZtPtzLockDefaults::GetLockTime(), 600);
}

TEST_F(SysCfgStartDefaultsTest, WithoutASystemManagerNothingIsReadOrChanged) {
  KeysDM dm;
  dm.answers = false;
  dm.keys = {{QStringLiteral("SYS_CFG_SmtpAddr"), QStringLiteral("10.0.0.25")}};
  ZtSysCfgStartDefaults::Load(&dm);
  ZtSysCfgStartDefaults::Load(nullptr);
  EXPECT_EQ(dm.reads, 0);
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetSMTPServer(), QStringLiteral("10.9.9.9"));
  EXPECT_EQ(ZtPtzLockDefaults::GetLockTime(), 100);
}

// Each unit's most, at it and one above; a refused unit leaves the console's (minutes) to bound
// the time; a time that is no plain number of at least 1 leaves the console's 100, itself bound by
// the unit read.
TEST_F(SysCfgStartDefaultsTest, TheLockTimeIsBoundByItsUnitAndRefusedValuesLeaveTheConsoles) {
  const struct {
    const char* unit;
    const char* time;
    int wantUnit;
    int wantTime;
  } kCases[] = {
      {"0", "259200", 0, 259200}, {"0", "259201", 0, 259200}, {"1", "4320", 1, 4320},
      {"1", "4321", 1, 4320},     {"2", "72", 2, 72},         {"2", "73", 2, 72},
      {"2", "1", 2, 1},           {"3", "30", 1, 30},         {"-1", "30", 1, 30},
      {"x", "5000", 1, 4320},     {"", "", 1, 100},           {"2", "0", 2, 72},
      {"2", "-5", 2, 72},         {"2", "1e2", 2, 72},        {"0", "99999999999", 0, 100},
      {"2", " 8 ", 2, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.unit) + " / " + c.time);
    SetUp();
    KeysDM dm;
    dm.keys = {{QStringLiteral("SYS_CFG_PTZLockCB"), QLatin1String(c.unit)},
               {QStringLiteral("SYS_CFG_PTZLockTime"), QLatin1String(c.time)}};
    ZtSysCfgStartDefaults::Load(&dm);
    EXPECT_EQ(ZtPtzLockDefaults::GetLockUnit(), c.wantUnit);
    EXPECT_EQ(ZtPtzLockDefaults::GetLockTime(), c.wantTime);
  }
}

TEST_F(SysCfgStartDefaultsTest, AnEmptyMailServerLeavesTheConsoles) {
  KeysDM dm;
  dm.keys = {{QStringLiteral("SYS_CFG_SmtpAddr"), QStringLiteral("  ")}};
  ZtSysCfgStartDefaults::Load(&dm);
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetSMTPServer(), QStringLiteral("10.9.9.9"));
}

}  // namespace
