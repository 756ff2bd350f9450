// SysConfigTabTest.cpp: the system configuration tab and its dialogs on a device directory of their
// own, whose device manager keeps the system configuration keys, the key registration window and
// the unregistered devices in this host; the UPnP and camera configuration agents and the message
// box are stand-ins that report to it.
#include "AdminSysConfigTab.h"
#include "AdminSysDialogs.h"
#include "GuiTesting/GuiTestHost.h"
#include "PtzTestServer.h"
#include "SoapTestServer.h"
#include "System/DataStore.h"
#include "System/PtzLockDefaults.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"
#include "System/VideoPair.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItem>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// Guards g_registry, g_refused and g_denied. It is not recursive, so a test must release it before
// it calls anything that reads or writes a key or asks for a right.
QMutex g_mutex;
// The system configuration as the system manager would keep it, key to text. A key that is absent
// was never written.
QMap<QString, QString> g_registry;
// Keys whose write is turned down; their stored value stays as it was.
QSet<QString> g_refused;
// Tokens of the rights that are refused. A token that is not listed is granted, so the empty set
// grants everything.
QSet<QString> g_denied;
// Answers of the message box by a part of its text. If several parts occur in one text, the first
// in key order decides.
QMap<QString, int> g_answers;
int g_defaultAnswer = 0x4000;
int g_smHere = 1;
// This, the unregistered devices and the UPnP values below are not reset by SetUp, so a test that
// depends on a changed one sets it first.
int g_keyWindow = 0;
QString g_unregistered;
int g_upnpGet = 1;
int g_upnpSet = 1;
int g_upnpStartup = 120;
int g_upnpRenewal = 600;
QString g_upnpServer = QStringLiteral("10.0.0.1");

// Copies the text with its terminator and returns its length without it, or -1 with the buffer
// untouched if both do not fit: 4095 bytes go into a buffer of 4096, while 4096 bytes do not.
int CopyText(const QString& text, char* buffer, int size) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.size() >= size) return -1;
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
  buffer[bytes.size()] = '\0';
  return static_cast<int>(bytes.size());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int GuiFixtureSmHere(const char*) { return g_smHere; }
extern "C" __attribute__((visibility("default"))) int GuiFixtureAccess(const char* token) {
  QMutexLocker lock(&g_mutex);
  return g_denied.contains(QString::fromUtf8(token)) ? 0 : 1;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureSysCfgGet(const char* key, char* buffer,
                                                                          int size) {
  QMutexLocker lock(&g_mutex);
  const QString k = QString::fromUtf8(key);
  // An unknown key gives an empty text and not a failure, so the tab falls back to its default as
  // it does for a key stored empty.
  return g_registry.contains(k) ? CopyText(g_registry.value(k), buffer, size)
                                : CopyText(QString(), buffer, size);
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureSysCfgSet(const char* key,
                                                                          const char* value) {
  QMutexLocker lock(&g_mutex);
  const QString k = QString::fromUtf8(key);
  // Checked before the insert, so a refused key keeps its earlier value.
  if (g_refused.contains(k)) return 0;
  g_registry.insert(k, QString::fromUtf8(value));
  return 1;
}
// A word other than "open" and "close", such as "get", changes nothing. The result is the state
// after the call.
extern "C" __attribute__((visibility("default"))) int GuiFixtureKeyWindow(const char* what) {
  if (std::strcmp(what, "open") == 0) g_keyWindow = 1;
  if (std::strcmp(what, "close") == 0) g_keyWindow = 0;
  return g_keyWindow;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureUnregistered(const char*, char* buffer,
                                                                             int size) {
  return CopyText(g_unregistered, buffer, size);
}
// Tests name the message by its identifier and need not know the rest of the text. A box no test
// has prepared gets the default answer.
extern "C" __attribute__((visibility("default"))) int GuiFixtureBoxAnswer(const char* text) {
  const QString t = QString::fromUtf8(text);
  for (auto it = g_answers.cbegin(); it != g_answers.cend(); ++it) {
    if (t.contains(it.key())) return it.value();
  }
  return g_defaultAnswer;
}
// Whatever is not one of the three words compared here is answered with the renewal time, so a
// misspelt request would go unnoticed.
extern "C" __attribute__((visibility("default"))) int GuiFixtureUpnp(const char* what) {
  if (std::strcmp(what, "get") == 0) return g_upnpGet;
  if (std::strcmp(what, "set") == 0) return g_upnpSet;
  if (std::strcmp(what, "startup") == 0) return g_upnpStartup;
  return g_upnpRenewal;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureUpnpServer(const char*, char* buffer,
                                                                           int size) {
  return CopyText(g_upnpServer, buffer, size);
}

namespace {

// The default answer above starts with this same value, and SetUp puts it back before a test.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;

// Keeps the order of the events, which the tests on the order of writes depend on.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out << e;
  }
  return out;
}

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QLatin1String(t);
  return out;
}

// Takes the place of the colour dialog, which would wait for a user. Qt::white is opaque, so the
// colour is 0xFFFFFFFF.
QColor White(const QColor& /*current*/, QWidget* /*parent*/) { return QColor(Qt::white); }

// The factory and the logon are set up once for the suite, and the singletons behind them live on
// from test to test. SetUp clears the host's keys, refusals, denials and answers, but preferences
// set by one test are still there in the next.
class SysConfigTabTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without an application nothing is initialised here, and SetUp then deals with the tests one
    // by one.
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SYSCFG_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw"));
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    {
      // The lock ends with this block, before the calls below enter code that may come back to the
      // host for a key or a right.
      QMutexLocker lock(&g_mutex);
      g_registry.clear();
      g_refused.clear();
      g_denied.clear();
    }
    g_answers.clear();
    g_defaultAnswer = kYes;
    g_smHere = 1;
    // Has to follow the assignment of g_smHere: the utility takes over the host's answer at this
    // call.
    CUtility::SetDMIsAvailable();
    // No PTZ service answers here: its controls are disabled.
    UtilityInternal::SetPtzPortForTests(1);
    CUtility::IsPTZServiceAvail(true);
    // Takes away the picker that an earlier test may have set.
    CAdminSysConfigTab::SetColourPicker(nullptr);
    // Comes last so that events raised by the set-up itself do not count for the test.
    GuiTestHost::TakeEvents();
  }
  // The server a test may have started is gone by now, as it is local to the test body, so its
  // port must not stay in use for the next test.
  void TearDown() override { UtilityInternal::SetPtzPortForTests(0); }

  // The tab built into a tab widget with an Apply button of the test.
  void Build() {
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    m_tab = std::make_unique<CAdminSysConfigTab>();
    // ASSERT_NE returns from the function it stands in, which is why Build returns void and is not
    // a constructor.
    ASSERT_NE(m_tab->InitSysConfigTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tabs->resize(620, 1000);
    m_tabs->show();
  }
  // Searches the page and its descendants by object name and type. The result is null if either
  // does not match, so a changed widget name shows up as a null pointer in the test.
  template <class T>
  T* Get(const char* name) const {
    return m_tab->Page()->findChild<T*>(QLatin1String(name));
  }
  // Taking the events empties the whole list, boxes and agent calls included. A test that needs
  // writes and other events of the same step takes the list once and filters it.
  static QStringList Writes() { return Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:SetSYSCfg")); }
  static QString Key(const char* key) {
    QMutexLocker lock(&g_mutex);
    return g_registry.value(QLatin1String(key), QStringLiteral("<none>"));
  }
  // Puts the value straight into the registry: no event is raised and g_refused is not asked. It
  // must come before Build, as the page loads its keys while it is built.
  static void Store(const char* key, const char* value) {
    QMutexLocker lock(&g_mutex);
    g_registry.insert(QLatin1String(key), QLatin1String(value));
  }

  // Members are destroyed in reverse order, so the tab goes first, while the tab widget and the
  // Apply button it was given still exist.
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::unique_ptr<CAdminSysConfigTab> m_tab;
};

TEST_F(SysConfigTabTest, BeforeItsPageIsBuiltTheTabLetsTheDialogGoWithoutAsking) {
  CAdminSysConfigTab tab;
  // With no page there is nothing to lose, so both calls answer true, which lets the dialog close.
  EXPECT_TRUE(tab.CheckToSaveSysConfigProperties(true));
  EXPECT_TRUE(tab.SaveSysConfigProperties());
  EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("box:")).isEmpty());
}

TEST_F(SysConfigTabTest, KeysLoadWithTheirDefaultsAndAreWrittenInOrderAndForm) {
  Store("SYS_CFG_UPnPStartup", "");
  Store("SYS_CFG_UPnPRenewal", "3600");
  Store("SYS_CFG_SecMode", "1");
  // The preferences are one object for the process, and the page reads them when it is built, so
  // they are filled first. The values differ from one another so that a mix-up of two fields would
  // show.
  CSysCfgPreferences* prefs = CSysCfgPreferences::Instance();
  prefs->SetNTPServer(QStringLiteral("192.168.1.5"));
  prefs->SetSMTPServer(QStringLiteral("192.168.1.6"));
  // Alpha 0: loads opaque all the same.
  prefs->SetCameraNameFontColor(0x00FF0000U);
  prefs->SetDateTimeFontColor(0xFF00FF00U);
  prefs->SetWatermarkFontColor(0xFF0000FFU);
  prefs->SetPswdConfigEnabled(true);
  prefs->SetPswdExpDays(30);
  prefs->SetPswdExpWarning(5);
  prefs->SetPswdLenEnabled(false);
  prefs->SetPswdLength(6);
  prefs->SetWaterMarkOverlayOffBtn(false);
  prefs->SetWaterMarkOverlayOnBtn(true);
  prefs->SetOverlayWatermark(QStringLiteral("Lobby"));
  prefs->SetCameraNameOverlay(1);
  prefs->SetTimeStampOverlay(3);
  prefs->SetWaterMarkCbIndex(4);
  CDataStore* store = CDataStore::Instance();
  // The two presets are stored under "LOW" and "HIGH". The second is chosen further down and must
  // be saved as "HIGH".
  for (const char* name : {"low", "high"}) {
    CZtAutoRef<VideoPair> pair(new VideoPair(), 0);
    pair->SetName(name);
    store->AddPictureQuality(QString::fromLatin1(name).toUpper(), pair.Raw());
  }
  Build();
  // Filling the controls while loading must not count as a change by the user.
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_EQ(Get<QSpinBox>("startupInterval")->value(), 60)
      << "an empty start-up loads as 1, shown as the minimum";
  EXPECT_EQ(Get<QSpinBox>("renewInterval")->value(), 3600);
  EXPECT_EQ(Get<QComboBox>("securityModeCB")->currentIndex(), 1);
  EXPECT_EQ(Get<QLineEdit>("NTPConfigIP")->text(), QStringLiteral("192.168.1.5"));
  // The colour of such a button is its background brush, so it is read from the palette under the
  // button's own background role.
  const auto colour = [this](const char* name) {
    auto* button = Get<QPushButton>(name);
    return button->palette().brush(QPalette::Current, button->backgroundRole()).color();
  };
  EXPECT_EQ(colour("cameraNameFontColor"), QColor(255, 0, 0, 255));
  // Each number follows its own switch: expiry was set on and length off above.
  EXPECT_TRUE(Get<QSpinBox>("pswdExpSpinBox")->isEnabled());
  EXPECT_FALSE(Get<QSpinBox>("pswdLenSpinBox")->isEnabled());
  EXPECT_TRUE(Get<QLineEdit>("watermarkLineEdit")->isEnabled());
  EXPECT_EQ(Get<QComboBox>("picqualityCB")->count(), 2);
  // SetUp left the PTZ service out of reach, and the three controls are disabled instead of
  // hidden.
  for (const char* ptz : {"ptzLockSpinBox", "ptzDwellSpinBox", "ptzLockCb"})
    EXPECT_FALSE(Get<QWidget>(ptz)->isEnabled()) << ptz;
  EXPECT_TRUE(Get<QWidget>("manualRecCfgBox")->isHidden());
  EXPECT_TRUE(Get<QGroupBox>("timeZoneBox")->isHidden());
  EXPECT_TRUE(m_tab->Page()->grab().save(QStringLiteral(ZT_SYSCFG_PNG_DIR "/SysConfigPage.png")));

  // Set before the click, which would otherwise open a dialog that waits for a user.
  CAdminSysConfigTab::SetColourPicker(&White);
  Get<QPushButton>("dateTimeFontColor")->click();
  EXPECT_TRUE(m_apply->isEnabled());
  Get<QComboBox>("picqualityCB")->setCurrentIndex(1);
  // Drops what the building and the clicks raised, so the writes below are those of the save
  // alone.
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveSysConfigProperties());
  const QStringList writes = Writes();
  QStringList keys;
  // "dm:SetSYSCfg " is 13 characters long, so the key runs from there to the first "=". In
  // "dm:SetSYSCfg SYS_CFG_SecMode=3" the "=" is at 28, which leaves 15 characters,
  // "SYS_CFG_SecMode".
  for (const QString& w : writes) keys << w.mid(13, w.indexOf(QLatin1Char('=')) - 13);
  // The whole list is compared, so a missing, an additional or a moved write fails. The PTZ lock
  // keys are absent because the service is not there.
  EXPECT_EQ(keys, Texts({"SYS_CFG_UPnPStartup",
                         "SYS_CFG_UPnPRenewal",
                         "SYS_CFG_NtpAddr",
                         "SYS_CFG_SecMode",
                         "SYS_CFG_SmtpAddr",
                         "SYS_CFG_CameraNameIndexOverlay",
                         "SYS_CFG_TimeStampIndexOverlay",
                         "SYS_CFG_WatermarkIndexOverlay",
                         "SYS_CFG_WatermarkOffOverlay",
                         "SYS_CFG_WatermarkOnOverlay",
                         "SYS_CFG_Watermark",
                         "SYS_CFG_CameraNameFontClr",
                         "SYS_CFG_TimeStampFontClr",
                         "SYS_CFG_WatermarkFontClr",
                         "SYS_CFG_IsPswdExpOn",
                         "SYS_CFG_IsPswdLenOn",
                         "SYS_CFG_PswdExpDays",
                         "SYS_CFG_PswdExpWarnDays",
                         "SYS_CFG_PswdLength",
                         "SYS_CFG_VidSetting",
                         "SYS_CFG_VidCfg"}));
  // Read back from the system manager's registry.
  const struct {
    // Colours are stored as signed decimal 32-bit numbers: opaque red 0xFFFF0000 is -65536 and
    // white 0xFFFFFFFF is -1. The security mode was loaded from "1" but is written as "3", and the
    // empty start-up time is written as the 60 that was shown.
    const char* key;
    const char* value;
  } stored[] = {{"SYS_CFG_UPnPStartup", "60"},
                {"SYS_CFG_UPnPRenewal", "3600"},
                {"SYS_CFG_SecMode", "3"},
                {"SYS_CFG_CameraNameIndexOverlay", "1"},
                {"SYS_CFG_WatermarkOffOverlay", "0"},
                {"SYS_CFG_WatermarkOnOverlay", "1"},
                {"SYS_CFG_CameraNameFontClr", "-65536"},
                {"SYS_CFG_TimeStampFontClr", "-1"},
                {"SYS_CFG_IsPswdExpOn", "1"},
                {"SYS_CFG_IsPswdLenOn", "0"},
                {"SYS_CFG_PswdExpWarnDays", "5"},
                {"SYS_CFG_VidCfg", "HIGH"}};
  for (const auto& s : stored) EXPECT_EQ(Key(s.key), QLatin1String(s.value)) << s.key;
  EXPECT_TRUE(Key("SYS_CFG_VidSetting").contains(QLatin1String("videoSetting")));
  // The boxes of these two settings are hidden, so a save must leave their keys alone.
  EXPECT_EQ(Key("SYS_CFG_TimeZoneIndex"), QStringLiteral("<none>"));
  EXPECT_EQ(Key("SYS_CFG_ManualRec"), QStringLiteral("<none>"));
  // A successful save brings the preferences in line with the registry, here with the picked
  // white.
  EXPECT_EQ(prefs->GetDateTimeFontColor(), 0xFFFFFFFFU);
  EXPECT_FALSE(m_apply->isEnabled());
  // The store outlives the test, and presets left in it would appear in the pages of later tests.
  store->ClearPictureQualities();
}

TEST_F(SysConfigTabTest, AddressesAndWarningDaysAreCheckedBeforeAnythingIsWritten) {
  // A single word is a valid host name. Dotted numbers that make no address, through a part above
  // 255 or a missing part, must not pass as names instead, and neither may a leading hyphen, a
  // space or a semicolon.
  const struct {
    const char* text;
    bool accepted;
  } servers[] = {{"192.168.0.1", true}, {"pool.ntp.org", true},  {"ntp1", true},         {"256.1.1.1", false},
                 {"1.2.3", false},      {"-bad.example", false}, {"a b.example", false}, {"x;reboot", false}};
  for (const auto& s : servers)
    EXPECT_EQ(CAdminSysConfigTab::IsTimeServerAddress(QLatin1String(s.text)), s.accepted) << s.text;
  // The preset is recognised inside markup and regardless of case. A text that names none falls
  // back to "LOW".
  EXPECT_EQ(CAdminSysConfigTab::VideoConfigOf(QStringLiteral("<a>Medium</a>")), QStringLiteral("MEDIUM"));
  EXPECT_EQ(CAdminSysConfigTab::VideoConfigOf(QString()), QStringLiteral("LOW"));

  // With expiry off, the second case below shows that the warning days are checked all the same.
  CSysCfgPreferences::Instance()->SetPswdConfigEnabled(false);
  Build();
  struct Case {
    const char* what;
    const char* ntp;
    const char* smtp;
    int expiry;
    int warning;
    const char* box;
  } refused[] = {{"a time server that is no address or name", "10.0.0.300", "10.0.0.1", 30, 5, "INVALID_IP"},
                 {"warning days equal to the expiry, expiry off", "10.0.0.1", "10.0.0.1", 30, 30,
                  "PWSD_WARNING_EXP_ERROR"},
                 {"a mail server that is no address", "10.0.0.1", "10.0.0.256", 30, 5, ""}};
  // The rows set the four fields anew, so that one field is wrong at a time and the fault of the
  // row before does not decide the result.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Get<QLineEdit>("NTPConfigIP")->setText(QLatin1String(c.ntp));
    Get<QLineEdit>("SMTPConfigIP")->setText(QLatin1String(c.smtp));
    Get<QSpinBox>("pswdExpSpinBox")->setValue(c.expiry);
    Get<QSpinBox>("pswdExpWarnSpinBox")->setValue(c.warning);
    GuiTestHost::TakeEvents();
    EXPECT_FALSE(m_tab->SaveSysConfigProperties());
    const QStringList events = GuiTestHost::TakeEvents();
    // The checks have to run before the first write: a save that stopped halfway would leave some
    // keys new and others old.
    EXPECT_TRUE(Matching(events, QStringLiteral("dm:SetSYSCfg")).isEmpty());
    const QStringList boxes = Matching(events, QStringLiteral("box:"));
    // ASSERT and not EXPECT, because first() needs an element. Two boxes for one refused save
    // would fail as well.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QLatin1String(c.box))) << boxes.first().toStdString();
    EXPECT_TRUE(m_apply->isEnabled());
  }
  // One day less than the expiry of 30 is the largest warning accepted. The time server and the
  // expiry still hold the good values of the last row.
  Get<QSpinBox>("pswdExpWarnSpinBox")->setValue(29);
  Get<QLineEdit>("SMTPConfigIP")->setText(QStringLiteral("10.0.0.2"));
  EXPECT_TRUE(m_tab->SaveSysConfigProperties());
}

TEST_F(SysConfigTabTest, TheNumbersKeepToTheirLimits) {
  Build();
  // A value outside these limits is moved to the nearest one when it is loaded, which is how an
  // empty start-up time comes to be shown as 60 in the loading test.
  const struct {
    const char* name;
    int minimum;
    int maximum;
  } limits[] = {{"startupInterval", 60, 300},
                {"renewInterval", 300, 86400},
                {"pswdExpSpinBox", 1, 365},
                {"pswdLenSpinBox", 1, 99}};
  for (const auto& l : limits) {
    auto* box = Get<QSpinBox>(l.name);
    ASSERT_NE(box, nullptr) << l.name;
    EXPECT_EQ(box->minimum(), l.minimum) << l.name;
    EXPECT_EQ(box->maximum(), l.maximum) << l.name;
  }
}

TEST_F(SysConfigTabTest, WithThePtzServiceTheLockTimeFollowsItsUnitAndIsWrittenWithTheDwellTime) {
  soaptest::ResetPtzBook();
  soaptest::SoapTestServer ptz(soaptest::ServePtz);
  ASSERT_TRUE(ptz.Ok());
  // The port is what follows the last colon, since the scheme has a colon of its own. stoi stops
  // at the first character that is no digit, so a path after the port does no harm.
  const std::string base = ptz.Url("");
  CUtility::ClearSystemManagerIpAddress();
  UtilityInternal::SetPtzPortForTests(std::stoi(base.substr(base.rfind(':') + 1)));
  // Must succeed before Build, as the page decides while it is built whether the PTZ controls are
  // enabled.
  ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  // A spin box cuts what it is given to its current maximum. If the time were set before the
  // unit's maximum, 600 could come out smaller.
  ZtPtzLockDefaults::SetLockTime(600);
  ZtPtzLockDefaults::SetLockUnit(0);
  Build();
  auto* lock = Get<QSpinBox>("ptzLockSpinBox");
  auto* unit = Get<QComboBox>("ptzLockCb");
  auto* dwell = Get<QSpinBox>("ptzDwellSpinBox");
  EXPECT_EQ(lock->value(), 600) << "the unit's maximum holds before the time is set";
  EXPECT_EQ(dwell->maximum(), 259200);
  unit->setCurrentIndex(1);
  // Qt emits activated when a user chooses an entry and not on setCurrentIndex, so the test emits
  // it itself to reach the tab's handler.
  Q_EMIT unit->activated(1);
  EXPECT_EQ(lock->maximum(), 4320);
  unit->setCurrentIndex(2);
  Q_EMIT unit->activated(2);
  // The number is cut and not converted: 600 is still allowed under the second unit's 4320 but
  // exceeds the third unit's maximum of 72. A conversion by 60 would have given 10.
  EXPECT_EQ(lock->value(), 72);
  dwell->setValue(12);
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveSysConfigProperties());
  const QStringList writes = Writes();
  const int at = static_cast<int>(writes.indexOf(QStringLiteral("dm:SetSYSCfg SYS_CFG_PTZLockTime=72")));
  // At least 1, because the entry before it is read next. A missing write gives -1 and stops the
  // test here.
  ASSERT_GE(at, 1);
  // The two lock keys stand between the password length and the video setting, a place that is
  // simply left out without the service.
  EXPECT_TRUE(writes.at(at - 1).startsWith(QLatin1String("dm:SetSYSCfg SYS_CFG_PswdLength=")));
  EXPECT_EQ(writes.at(at + 1), QStringLiteral("dm:SetSYSCfg SYS_CFG_PTZLockCB=2"));
  EXPECT_TRUE(writes.at(at + 2).startsWith(QLatin1String("dm:SetSYSCfg SYS_CFG_VidSetting=")));
  // The service is asked again before the dwell time is compared.
  ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  EXPECT_EQ(CUtility::GetPTZDwellTime(), 12);
}

TEST_F(SysConfigTabTest, TheSecurityModeAsksBeforeItChangesAndFollowsTheRegisterButton) {
  // With "3" stored the combo shows the second entry and registering is possible.
  Store("SYS_CFG_SecMode", "3");
  Build();
  auto* mode = Get<QComboBox>("securityModeCB");
  auto* reg = Get<QPushButton>("RegisterBtn");
  EXPECT_EQ(mode->currentIndex(), 1);
  EXPECT_TRUE(reg->isEnabled());
  mode->setCurrentIndex(0);
  Q_EMIT mode->activated(0);
  EXPECT_FALSE(reg->isEnabled()) << "disabled at once";
  // A declined question makes the save fail as a whole: nothing is written and Apply stays on, so
  // the change can still be saved or taken back.
  g_answers.insert(QStringLiteral("ADMIN_SECURITY_MODE_MOD"), kNo);
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(m_tab->SaveSysConfigProperties());
  EXPECT_TRUE(Writes().isEmpty());
  EXPECT_TRUE(m_apply->isEnabled());
  // Inserting under the same text replaces the earlier answer.
  g_answers.insert(QStringLiteral("ADMIN_SECURITY_MODE_MOD"), kYes);
  EXPECT_TRUE(m_tab->SaveSysConfigProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("dm:SetSYSCfg SYS_CFG_SecMode=0")));
  // Switching the security mode off also opens the key registration window, in the same save.
  EXPECT_TRUE(events.contains(QStringLiteral("dm:SetKeyRegWinState 1")));
  // Stored "0": the button stays off whatever the combo shows until a save stores "3".
  mode->setCurrentIndex(1);
  Q_EMIT mode->activated(1);
  EXPECT_FALSE(reg->isEnabled());
  // The question is still answered with Yes from above. Once "3" has been stored, the button comes
  // on without the page being built again.
  EXPECT_TRUE(m_tab->SaveSysConfigProperties());
  EXPECT_EQ(Key("SYS_CFG_SecMode"), QStringLiteral("3"));
  EXPECT_TRUE(reg->isEnabled());
}

TEST_F(SysConfigTabTest, ARefusedKeyIsNamedAndNotTakenForSaved) {
  // Gives the preference a known earlier value, so it can be seen below that the refused address
  // did not replace it.
  CSysCfgPreferences::Instance()->SetSMTPServer(QStringLiteral("10.1.1.1"));
  Build();
  Get<QLineEdit>("SMTPConfigIP")->setText(QStringLiteral("10.1.1.2"));
  Get<QLineEdit>("watermarkLineEdit")->setText(QStringLiteral("Hall"));
  {
    // The block ends the lock before the save, which reaches GuiFixtureSysCfgSet. That function
    // takes the same mutex and would wait forever.
    QMutexLocker lock(&g_mutex);
    g_refused.insert(QStringLiteral("SYS_CFG_SmtpAddr"));
  }
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(m_tab->SaveSysConfigProperties());
  const QStringList boxes = Matching(GuiTestHost::TakeEvents(), QStringLiteral("box:"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.first().contains(QLatin1String("SYS_CFG_SmtpAddr")));
  // The mail server is written well before the watermark, and still the watermark is stored below:
  // a refusal does not stop the remaining writes, and the user gets one box for the whole save.
  EXPECT_EQ(m_tab->FailedKeys(), QStringList{QStringLiteral("SYS_CFG_SmtpAddr")});
  // The preference keeps the old address, so the console does not work with a value the system
  // manager has turned down.
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetSMTPServer(), QStringLiteral("10.1.1.1"));
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetOverlayWatermark(), QStringLiteral("Hall"));
  EXPECT_TRUE(m_apply->isEnabled());
}

TEST_F(SysConfigTabTest, LeavingAsksToSaveAndADeclinedChangeIsReloaded) {
  Store("SYS_CFG_UPnPRenewal", "3600");
  Build();
  auto* renewal = Get<QSpinBox>("renewInterval");
  renewal->setValue(4000);
  ASSERT_TRUE(m_apply->isEnabled());
  g_answers.insert(QStringLiteral("ADMIN_SAVE_SYSCFG"), kNo);
  // True means that the page may be left, and No leaves it without saving. The changed number may
  // stay in its field until the page is shown again.
  EXPECT_TRUE(m_tab->CheckToSaveSysConfigProperties(true));
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_TRUE(Writes().isEmpty());
  m_tab->Page()->hide();
  m_tab->Page()->show();
  // Sent directly as well, so that the reload is reached even if show() on a page inside a tab
  // widget delivers no event of its own.
  QShowEvent shown;
  QCoreApplication::sendEvent(m_tab->Page(), &shown);
  EXPECT_EQ(renewal->value(), 3600);
  {
    SCOPED_TRACE("Escape does not close the page; Yes saves");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // True means the filter has consumed the key, so it does not get through to the dialog around
    // the page, which Escape would close.
    EXPECT_TRUE(m_tab->eventFilter(m_tab->Page(), &escape));
    renewal->setValue(5000);
    g_answers.insert(QStringLiteral("ADMIN_SAVE_SYSCFG"), kYes);
    EXPECT_TRUE(m_tab->CheckToSaveSysConfigProperties(true));
    EXPECT_EQ(Key("SYS_CFG_UPnPRenewal"), QStringLiteral("5000"));
  }
}

TEST_F(SysConfigTabTest, WithoutASystemManagerTheConsolesOwnSettingsGoThroughTheAgent) {
  // The page reads this choice while it is built, so it is switched and passed on to the utility
  // before Build.
  g_smHere = 0;
  CUtility::SetDMIsAvailable();
  ASSERT_FALSE(CUtility::DMIsAvailable());
  g_upnpGet = 1;
  g_upnpSet = 1;
  Build();
  for (const char* hidden :
       {"securityModeBox", "SMTPGroupBox", "pictureQualityBox", "registerBox", "timeZoneBox"})
    EXPECT_TRUE(Get<QWidget>(hidden)->isHidden()) << hidden;
  // The numbers and the server now come from the agent's GetConfig, that is from the host's UPnP
  // values and not from the registry.
  EXPECT_EQ(Get<QSpinBox>("startupInterval")->value(), 120);
  EXPECT_EQ(Get<QSpinBox>("renewInterval")->value(), 600);
  EXPECT_EQ(Get<QLineEdit>("NTPConfigIP")->text(), QStringLiteral("10.0.0.1"));
  GuiTestHost::TakeEvents();
  // A watermark is no part of what the agent keeps, so changing it must not cause a SetConfig.
  Get<QLineEdit>("watermarkLineEdit")->setText(QStringLiteral("x"));
  EXPECT_TRUE(m_tab->SaveSysConfigProperties());
  EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("upnp:SetConfig")).isEmpty())
      << "nothing changed";
  Get<QSpinBox>("renewInterval")->setValue(900);
  Get<QLineEdit>("NTPConfigIP")->setText(QStringLiteral("time.example"));
  EXPECT_TRUE(m_tab->SaveSysConfigProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  // The agent takes its three values in one call, so the unchanged start-up time of 120 is sent
  // along with the two new ones.
  EXPECT_EQ(Matching(events, QStringLiteral("upnp:SetConfig")),
            QStringList{QStringLiteral("upnp:SetConfig 120 900 time.example")});
  EXPECT_TRUE(Matching(events, QStringLiteral("dm:SetSYSCfg")).isEmpty());
  EXPECT_EQ(CSysCfgPreferences::Instance()->GetNTPServer(), QStringLiteral("time.example"));
  {
    SCOPED_TRACE("a refused change stays to be saved");
    // If the agent refuses, the save fails and Apply stays on, just as with a key that the system
    // manager refuses.
    g_upnpSet = 0;
    Get<QSpinBox>("renewInterval")->setValue(1000);
    EXPECT_FALSE(m_tab->SaveSysConfigProperties());
    EXPECT_TRUE(m_apply->isEnabled());
  }
  {
    SCOPED_TRACE("an agent that cannot read says so");
    g_upnpGet = 0;
    GuiTestHost::TakeEvents();
    // Loads the controls again on the page that is already built. A failed read must give one box,
    // not one for each value.
    m_tab->InitControls();
    const QStringList boxes = Matching(GuiTestHost::TakeEvents(), QStringLiteral("box:"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QLatin1String("ADMIN_NO_UPNP_CFG")));
  }
}

TEST_F(SysConfigTabTest, PicturePresetsThatMustNotBeChosenCannotBeAndTheResetAsksFirst) {
  CZtComboBoxModel model;
  // Role 0 marks a preset that may be chosen. The other two stay in the list but can be neither
  // selected nor used.
  for (int role : {0, 1, 2}) {
    auto* item = new QStandardItem(QString::number(role));
    item->setData(role, Qt::UserRole);
    // The model takes ownership of the item, so it is not deleted here.
    model.appendRow(item);
  }
  // The flags are compared as a whole, so a row that became editable or could be dragged would
  // fail too.
  EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  EXPECT_EQ(model.flags(model.index(1, 0)), Qt::NoItemFlags);
  EXPECT_EQ(model.flags(model.index(2, 0)), Qt::NoItemFlags);

  Build();
  g_answers.insert(QStringLiteral("ADMIN_RESET_PICTURE_QUALITY"), kNo);
  Get<QPushButton>("resetQualityBtn")->click();
  EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("camera:")).isEmpty());
  g_answers.insert(QStringLiteral("ADMIN_RESET_PICTURE_QUALITY"), kYes);
  Get<QPushButton>("resetQualityBtn")->click();
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("camera:")),
            QStringList{QStringLiteral("camera:ResetPictureQuality")});
  // The reset goes to the cameras at once and is no pending change of the page, so there is
  // nothing to apply.
  EXPECT_FALSE(m_apply->isEnabled());
}

TEST_F(SysConfigTabTest, RegisteringOpensAndClosesTheWindowAndAcceptsTheChosenKeys) {
  g_keyWindow = 1;
  // Given in reverse order on purpose of the check below, which expects the rows by id.
  g_unregistered = QStringLiteral("id-b=Beta;id-a=Alpha");
  CRegisterDeviceDlg dialog;
  QWidget parent;
  QStringList problems;
  QStringList rows;
  // Initialize does not return until the dialog is closed, so the steps are queued first and run
  // while it is open. They note problems as text, which is checked once the dialog is gone.
  GuiTestHost::Soon([&] {
    QDialog* form = dialog.Dialog();
    if (form == nullptr) return;
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("regDevicesLV"));
    auto* state = form->findChild<QComboBox*>(QStringLiteral("regStateCB"));
    auto* reg = form->findChild<QPushButton*>(QStringLiteral("regBtn"));
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(1);
    if (state->currentIndex() != 0) problems << QStringLiteral("an open window shows the first entry");
    if (reg->isEnabled()) problems << QStringLiteral("the button is on without a row");
    GuiTestHost::TakeEvents();
    // click() on a disabled button does nothing, so no key may be accepted here.
    reg->click();
    if (!Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:SetKeyAcceptState")).isEmpty())
      problems << QStringLiteral("nothing chosen, something accepted");
    // The second row is id-b. The event below must name it alone, without id-a.
    list->topLevelItem(1)->setSelected(true);
    if (!reg->isEnabled()) problems << QStringLiteral("the button is off with a row");
    reg->click();
    if (!GuiTestHost::TakeEvents().contains(QStringLiteral("dm:SetKeyAcceptState id-b+")))
      problems << QStringLiteral("the chosen key was not accepted");
    // A declined close must set the combo back to the open entry and send nothing, or it would
    // show a state the device manager does not have.
    g_answers.insert(QStringLiteral("CLOSE_REGISTER_WINDOW"), kNo);
    state->setCurrentIndex(1);
    Q_EMIT state->activated(1);
    if (state->currentIndex() != 0) problems << QStringLiteral("a declined close is not undone");
    if (!Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:SetKeyRegWinState")).isEmpty())
      problems << QStringLiteral("a declined close was sent");
    g_answers.insert(QStringLiteral("CLOSE_REGISTER_WINDOW"), kYes);
    state->setCurrentIndex(1);
    Q_EMIT state->activated(1);
    if (!GuiTestHost::TakeEvents().contains(QStringLiteral("dm:SetKeyRegWinState 0")))
      problems << QStringLiteral("the close was not sent");
    // Closes the dialog, which lets Initialize return to the test.
    form->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  dialog.Initialize(&parent);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("id-a"), QStringLiteral("id-b")}));
  EXPECT_EQ(g_keyWindow, 0);

  {
    SCOPED_TRACE("without the rights of the window and of accepting, neither can be used");
    {
      // Released before the dialog is opened again, because GuiFixtureAccess takes the same mutex
      // for the check of the rights.
      QMutexLocker lock(&g_mutex);
      g_denied << QLatin1String(CRegisterDeviceDlg::kKeyWindowRight)
               << QLatin1String(CRegisterDeviceDlg::kKeyAcceptRight);
    }
    // Both start as true, so the test fails if the queued steps do not run.
    bool stateOn = true;
    bool boxOn = true;
    GuiTestHost::Soon([&] {
      QDialog* form = dialog.Dialog();
      stateOn = form->findChild<QComboBox*>(QStringLiteral("regStateCB"))->isEnabled();
      boxOn = form->findChild<QGroupBox*>(QStringLiteral("regDevicesBox"))->isEnabled();
      form->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    dialog.Initialize(&parent);
    EXPECT_FALSE(stateOn);
    EXPECT_FALSE(boxOn);
  }
}

TEST_F(SysConfigTabTest, TheRecorderViewGroupsTheOnlineCamerasByTheirRecorder) {
  CDataStore* store = CDataStore::Instance();
  // A null name leaves the attribute out altogether, which is how a camera without a name is made.
  const auto camera = [store](const char* udn, const char* name, const char* recorder, DEVICE_STATES state) {
    ZtStringMap attributes;
    if (name != nullptr) attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QLatin1String(name));
    COnlineDeviceObj* device =
        COnlineCameraDeviceObj::CreateCameraDevice(QLatin1String(udn), QString(), attributes, {});
    device->SetNVRUdn(QLatin1String(recorder));
    device->SetState(state);
    store->AddOnlineDevice(1, device);
    // The device is looked up again, so the pointer that a test changes later is the one the store
    // works with.
    return store->FindOnlineDevice(QLatin1String(udn));
  };
  store->AddOnlineDevice(1, COnlineNVRDeviceObj::CreateNVRDevice(
                                QStringLiteral("uuid:r1"), QString(),
                                {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Rec One")}}, {}));
  // Two cameras of a known recorder, one whose recorder is not in the store, one with no recorder
  // and one that is deleted. The alarm device after them is online but no camera, so neither it
  // nor the deleted one may appear.
  camera("uuid:c1", "Door", "uuid:r1", ONLINE);
  COnlineDeviceObj* hall = camera("uuid:c2", "Hall", "uuid:r1", ONLINE);
  camera("uuid:c3", nullptr, "uuid:r9", ONLINE);
  camera("uuid:c4", "Yard", "", ONLINE);
  camera("uuid:c5", "Gone", "uuid:r1", DS_DELETED);
  store->AddOnlineDevice(
      1, COnlineAlarmDeviceObj::CreateAlarmDevice(QStringLiteral("uuid:a1"), QString(), {}, {}));
  CNVRAssocDlg view;
  QWidget parent;
  view.Initialize(&parent);
  ASSERT_NE(view.List(), nullptr);
  // Turns the tree into one line per recorder, "name|udn:camera/udn,camera/udn", so that grouping,
  // names and order are compared at once.
  const auto outline = [&view] {
    QStringList lines;
    QTreeWidget* list = view.List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* folder = list->topLevelItem(i);
      QStringList cameras;
      for (int j = 0; j < folder->childCount(); ++j)
        cameras << folder->child(j)->text(0) + QLatin1Char('/') + folder->child(j)->text(1);
      lines << folder->text(0) + QLatin1Char('|') + folder->text(1) + QLatin1Char(':') +
                   cameras.join(QLatin1Char(','));
    }
    return lines;
  };
  // Unknown names are shown as three question marks. They are escaped because two question marks
  // followed by a slash form a trigraph, which would turn into a backslash.
  EXPECT_EQ(outline(), (QStringList{QStringLiteral("Rec One|uuid:r1:Door/uuid:c1,Hall/uuid:c2"),
                                    QStringLiteral("\?\?\?|uuid:r9:\?\?\?/uuid:c3"),
                                    QStringLiteral("\?\?\?|:Yard/uuid:c4")}));
  // The camera moves to the recorder that has no name. The refresh must group anew from the store,
  // so it leaves the first folder and joins the second.
  hall->SetNVRUdn(QStringLiteral("uuid:r9"));
  view.Dialog()->findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
  EXPECT_EQ(outline(), (QStringList{QStringLiteral("Rec One|uuid:r1:Door/uuid:c1"),
                                    QStringLiteral("\?\?\?|uuid:r9:Hall/uuid:c2,\?\?\?/uuid:c3"),
                                    QStringLiteral("\?\?\?|:Yard/uuid:c4")}));
  view.OKButtonSlot();
  EXPECT_FALSE(view.Dialog()->isVisible());
}

TEST_F(SysConfigTabTest, AdvancedOptionsStoreTheirThreeChoicesAndListTheRenderers) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The starting values are the opposite of what is chosen below, so both a cancelled and a stored
  // choice can be told from the state before.
  CSysCfgPreferences::Instance()->SetSoundDeviceNotification(false);
  prefs->SetShowSplash(true);
  prefs->SetUseDM(2);
  CSysAdvancedDlg dialog;
  QWidget parent;
  // Unlike the registration dialog, this one returns at once and stays open, so the test works on
  // its widgets directly.
  dialog.Initialize(&parent);
  QDialog* form = dialog.Dialog();
  ASSERT_NE(form, nullptr);
  auto* sound = form->findChild<QCheckBox*>(QStringLiteral("deviceNotification"));
  auto* splash = form->findChild<QCheckBox*>(QStringLiteral("showSplashScreen"));
  auto* useDM = form->findChild<QComboBox*>(QStringLiteral("useDMRBtn"));
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(useDM, nullptr);
  auto* duiStyle = form->findChild<QComboBox*>(QStringLiteral("applyDUIStyle"));
  ASSERT_NE(duiStyle, nullptr);
  // The control still exists in the form, but the user does not get to see it.
  EXPECT_TRUE(duiStyle->isHidden());
  EXPECT_EQ(useDM->currentIndex(), 2);
  sound->setChecked(true);
  splash->setChecked(false);
  useDM->setCurrentIndex(0);
  dialog.CancelButtonSlot();
  EXPECT_FALSE(CSysCfgPreferences::Instance()->SoundDeviceNotification());
  EXPECT_EQ(prefs->GetUseDM(), 2);
  // The same form is filled again, so the widget pointers taken above stay valid. The choices
  // dropped by Cancel must be gone from it.
  dialog.Initialize(&parent);
  EXPECT_FALSE(sound->isChecked()) << "reopened with the stored values";
  sound->setChecked(true);
  splash->setChecked(false);
  useDM->setCurrentIndex(0);
  form->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  EXPECT_TRUE(CSysCfgPreferences::Instance()->SoundDeviceNotification());
  EXPECT_FALSE(prefs->GetShowSplash());
  EXPECT_EQ(prefs->GetUseDM(), 0);
  EXPECT_EQ(CDataStore::Instance()->m_nDMMode.load(), 0)
      << "the device manager treats the system manager as gone";
  // The preferences outlive the test, and 0 would leave the system manager switched off for what
  // follows.
  prefs->SetUseDM(2);

  CRendererSelection& renderers = dialog.Renderers();
  EXPECT_EQ(renderers.Names(), QStringList()) << "built on first use only";
  // The first use collects the plug-ins and returns the place of the name: FixtureRendererB comes
  // second, at 1.
  EXPECT_EQ(renderers.SetRendererEntry(QStringLiteral("FixtureRendererB")), 1);
  EXPECT_EQ(renderers.Names(),
            (QStringList{QStringLiteral("FixtureRendererA"), QStringLiteral("FixtureRendererB")}));
  // An unknown name gives 0, which is also the place of the first renderer, so the result alone
  // does not tell the two apart.
  EXPECT_EQ(renderers.SetRendererEntry(QStringLiteral("unknown")), 0);
  // Two renderers have the places 0 and 1, so 2 is just past the end. That and a negative place
  // give an empty name.
  EXPECT_EQ(renderers.GetRendererEntry(2), QString());
  EXPECT_EQ(renderers.GetRendererEntry(-1), QString());
  // No combo box has been attached yet, so there is no current renderer even though the names are
  // known.
  EXPECT_EQ(renderers.GetCurrentRenderer(), QString());
  renderers.InitComboBox(form, &dialog, QStringLiteral("renderComboBox"));
  renderers.SetCurrentRenderer(QStringLiteral("FixtureRendererB"));
  EXPECT_EQ(renderers.GetCurrentRenderer(), QStringLiteral("FixtureRendererB"));
  // An unknown name selects the first entry and does not keep FixtureRendererB, which was current
  // until now.
  renderers.SetCurrentRenderer(QStringLiteral("unknown"));
  EXPECT_EQ(renderers.GetCurrentRenderer(), QStringLiteral("FixtureRendererA"));
}

}  // namespace
