// OptionsCameraDialogsTest.cpp: the camera dialogs of the options plug-in on the fixture device
// directory: the PTZ programming dialog with the fixture script control service of the selected
// tile's camera; the PTZ defaults dialog with the fixture device manager and the SOAP library's PTZ
// test service on loopback; the thermal dialog with the SOAP library's imaging test service.
#include "CameraDefaultsDialogs.h"
#include "DeviceTestServer.h"
#include "OptionsHost.h"
#include "OverlaysDialog.h"
#include "MonitorWallDialog.h"
#include "DUIMainWindowPlugin.h"
#include "ProgrammingDialog.h"
#include "PtzTestServer.h"
#include "SoapTestServer.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainWindow.h"
#include "System/GuiInputEvents.h"
#include "System/MonitorWalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/PtzLockDefaults.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kScriptType = "urn:schemas-varno-com:service:ScriptControl:1";
constexpr const char* kImagingType = "urn:schemas-varno-com:service:ImagingConfiguration:1";

// The selected tile: it shows the device it is given.
class ShownTile : public ZtPerRequestPlugin<ShownTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("ShownTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

// Keeps the order of the log, so comparing the result with a list checks the sequence as well as
// the contents.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out << e;
  }
  return out;
}

// The fixture's device-type table with the script control and imaging services named, as an
// installation that has them lists them (`named`), or without them (the shipped table names them).
void LoadTheCameraServices(const QTemporaryDir& dir, bool named) {
  QFile in(QStringLiteral(ZT_OPTIONS_FIXTURE_DIR "/Private/DeviceTypes.xml"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray table;
  for (const QByteArray& line : in.readAll().split('\n')) {
    // Existing entries for the two services are dropped in both modes. The bare table then names
    // neither, and the other names each of them once, by the lines added below.
    if (line.contains("name=\"ScriptControl\"") || line.contains("name=\"ImagingConfiguration\"")) continue;
    table += line + '\n';
  }
  if (named) {
    // The new entries go in front of the first service element and so land among their own kind. A
    // table without one would give -1, which the assertion stops before the insert.
    const qsizetype at = table.indexOf("<service ");
    ASSERT_GE(at, 0);
    table.insert(at, QByteArray("<service name=\"ScriptControl\" type=\"") + kScriptType +
                         "\" record=\"ScriptControl\"/>\n<service name=\"ImagingConfiguration\" type=\"" +
                         kImagingType + "\" record=\"ImagingConfiguration\"/>\n");
  }
  // Two file names, because one test writes both tables into the same directory.
  QFile out(dir.filePath(named ? QStringLiteral("DeviceTypes.xml") : QStringLiteral("DeviceTypesBare.xml")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(table);
  // QFile buffers its writes, so the file is closed before the store reads it by name.
  out.close();
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(out.fileName()));
}
void NameTheCameraServices(const QTemporaryDir& dir) { LoadTheCameraServices(dir, true); }

// Builds a camera and lists it in the data store. A null type leaves the camera type attribute
// out, and each service named is offered with the same dummy id.
COnlineDeviceObj* ListCamera(const char* udn, const char* cameraType, std::vector<const char*> services,
                             const QString& urlBase = QString()) {
  ZtStringMap attributes;
  if (cameraType != nullptr) attributes.insert(QStringLiteral("SYS_CameraType"), QLatin1String(cameraType));
  ZtStringMap offered;
  for (const char* type : services) offered.insert(QLatin1String(type), QStringLiteral("id"));
  COnlineDeviceObj* camera =
      COnlineCameraDeviceObj::CreateCameraDevice(QLatin1String(udn), QString(), attributes, offered);
  if (!urlBase.isEmpty()) camera->SetURLBase(urlBase);
  CDataStore::Instance()->AddOnlineDevice(1, camera);
  // Looked up again by UDN, so the tests work with the object the store lists.
  return CDataStore::Instance()->FindOnlineDevice(QLatin1String(udn));
}

class OptionsCameraDialogsTest : public ::testing::Test {
 protected:
  // The log is emptied last, so that entries from the log-on and from choosing the tile do not
  // count towards a test.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    OptionsHost::LogOn();
    OptionsHost::g_access.store(1);
    m_tile = new ShownTile();
    CDataStore::Instance()->SetCurrentVideoWidget(m_tile);
    GuiTestHost::TakeEvents();
  }
  // The store and the host's settings outlive the test, so the tile is deselected, access is
  // granted again and the refused key is cleared for the next one.
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    OptionsHost::g_access.store(1);
    OptionsHost::SetRefusedKey(QString());
  }
  static QStringList Boxes() { return Matching(GuiTestHost::TakeEvents(), QStringLiteral("msgbox:Ostrel")); }

  ShownTile* m_tile = nullptr;
};

// Goes through the reasons for a refusal, with one successful opening in between, so that the
// later refusals also hold for a dialog that has already shown a camera.
TEST_F(OptionsCameraDialogsTest, ProgrammingIsRefusedForAnythingButAScriptableCameraTheUserMayScript) {
  COnlineDeviceObj* fixed = ListCamera("uuid:cam-fixed", "0", {kScriptType});
  COnlineDeviceObj* plain = ListCamera("uuid:cam-plain", "1", {});
  CDataStore::Instance()->AddOnlineDevice(
      1, COnlineNVRDeviceObj::CreateNVRDevice(QStringLiteral("uuid:nvr"), QString(), {}, {}));
  COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:nvr"));
  // Built on the stack and never added to the store. It does offer script control, so what sets it
  // apart is that its UDN is not listed.
  COnlineCameraDeviceObj unlisted(QStringLiteral("uuid:cam-gone"), QString(), {},
                                  {{QLatin1String(kScriptType), {}}});
  LMXOptsDlg dialog(nullptr);

  QTemporaryDir dir;
  {
    SCOPED_TRACE("the installation names no script control service: nobody may script");
    // An ASSERT inside a helper only leaves the helper. This wrapper makes the test itself stop
    // when the table could not be loaded.
    ASSERT_NO_FATAL_FAILURE(LoadTheCameraServices(dir, false));
    m_tile->SetDevice(fixed);
    EXPECT_FALSE(dialog.Initialize());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("msgbox:Ostrel|LMXOPT_INFO_NOSCRIPTINGPERM_TEXT")});
  }
  NameTheCameraServices(dir);
  // A tile keeps its own object of a listed camera, as the console's tiles do.
  COnlineCameraDeviceObj own(QStringLiteral("uuid:cam-fixed"), QString(),
                             {{QStringLiteral("SYS_CameraType"), QStringLiteral("0")}},
                             {{QLatin1String(kScriptType), QStringLiteral("id")}});
  m_tile->SetDevice(&own);
  ASSERT_TRUE(dialog.Initialize());
  EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:CheckAccess"))
                  .contains(QStringLiteral("dm:CheckAccess %1 [SYS_PERM_DeviceUdn] [uuid:cam-fixed]")
                                .arg(QLatin1String(LMXOptsDlg::kScriptRight))));
  dialog.dialogPtr()->show();

  const QString noCamera = QStringLiteral("msgbox:Ostrel|LMXOPT_INFO_NOSCRIPTINGONDEVICE_TEXT");
  const QString noRight = QStringLiteral("msgbox:Ostrel|LMXOPT_INFO_NOSCRIPTINGPERM_TEXT");
  struct Case {
    const char* what;
    // False means no tile is selected at all; true with a null device is a selected tile that
    // shows nothing.
    bool tile;
    COnlineDeviceObj* device;
    int access;
    QString box;
  } cases[] = {
      {"no tile", false, nullptr, 1, noCamera},
      {"an empty tile", true, nullptr, 1, noCamera},
      {"a camera no longer listed", true, &unlisted, 1, noCamera},
      {"a recorder", true, recorder, 1, noCamera},
      {"a camera without script control", true, plain, 1, noCamera},
      {"a camera the user may not script, after another was shown", true, fixed, 0, noRight},
  };
  // Tile, device and access are set anew for each case, so none leans on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDataStore::Instance()->SetCurrentVideoWidget(c.tile ? m_tile : nullptr);
    m_tile->SetDevice(c.device);
    OptionsHost::g_access.store(c.access);
    GuiTestHost::TakeEvents();
    EXPECT_FALSE(dialog.Initialize());
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_EQ(Matching(events, QStringLiteral("msgbox:Ostrel")), QStringList{c.box});
    // A refusal has to come before any contact with the script service, so the log may hold no
    // call to it.
    EXPECT_TRUE(Matching(events, QStringLiteral("script:")).isEmpty());
  }
  dialog.dialogPtr()->hide();
}

// Follows one dialog through two cameras. Exact call lists are compared, so a missing, doubled or
// misnumbered command fails the test.
TEST_F(OptionsCameraDialogsTest, ProgrammingRunsAndStopsTheCamerasPatternsPresetsAndScans) {
  QTemporaryDir dir;
  NameTheCameraServices(dir);
  COnlineDeviceObj* dome = ListCamera("uuid:dome", "2", {kScriptType});
  COnlineDeviceObj* fixed = ListCamera("uuid:fixed", "0", {kScriptType});
  // Patterns 1 and 2; no presets.
  OptionsHost::g_patterns.store((1 << 1) | (1 << 2));
  // Each mask uses bit n for number n: the patterns' value is 2 + 4 = 6 and lists "1" and "2",
  // while 0 leaves the preset list empty.
  OptionsHost::g_presets.store(0);
  m_tile->SetDevice(dome);
  LMXOptsDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  // The service is given the camera before it is asked for scripts, and each call is made once.
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")),
            (QStringList{QStringLiteral("script:SetDevice uuid:dome"),
                         QStringLiteral("script:QueryCameraScripts uuid:dome")}));
  // Twice in a row: one entry per scan still.
  ASSERT_TRUE(dialog.Initialize());
  QListWidget* scans = dialog.ScanList();
  QListWidget* patterns = dialog.PatternList();
  QListWidget* presets = dialog.PresetList();
  QTreeWidget* choices = dialog.Choices();
  ASSERT_NE(scans, nullptr);
  ASSERT_NE(patterns, nullptr);
  ASSERT_NE(presets, nullptr);
  ASSERT_NE(choices, nullptr);
  dialog.dialogPtr()->show();
  const auto texts = [](QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  };
  // Camera type "2" gets three scans; the type "0" camera further down gets the auto scan alone.
  EXPECT_EQ(texts(scans),
            (QStringList{QStringLiteral("LMXOPT_RANDOM_TEXT"), QStringLiteral("LMXOPT_FRAME_TEXT"),
                         QStringLiteral("LMXOPT_AUTO_TEXT")}));
  EXPECT_EQ(texts(patterns), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  // The page numbers do not follow the tree: its rows 0, 1 and 2 for patterns, presets and scans
  // lead to the pages 1, 2 and 0.
  EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
  auto* noPatterns = dialog.dialogPtr()->findChild<QLabel*>(QStringLiteral("textNoPatterns"));
  auto* noPresets = dialog.dialogPtr()->findChild<QLabel*>(QStringLiteral("textNoPresets"));
  ASSERT_NE(noPatterns, nullptr);
  ASSERT_NE(noPresets, nullptr);
  // isHidden tells whether the widget itself was hidden. isVisible would also depend on its
  // parents and on which page is in front.
  EXPECT_TRUE(noPatterns->isHidden());
  EXPECT_FALSE(patterns->isHidden());
  auto* run = dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("buttonOne"));
  auto* stop = dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("buttonThree"));
  ASSERT_NE(run, nullptr);
  ASSERT_NE(stop, nullptr);
  GuiTestHost::TakeEvents();

  {
    SCOPED_TRACE("patterns: nothing selected sends nothing; the row shown as 2 runs pattern 2");
    run->click();
    EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")).isEmpty());
    // Row 1 shows "2", so a command built from the row number would send 1 and be noticed.
    patterns->setCurrentRow(1);
    run->click();
    stop->click();
    EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")),
              (QStringList{QStringLiteral("script:ExecPattern 2"), QStringLiteral("script:StopPattern")}));
  }
  {
    SCOPED_TRACE("jog steps move the list's row; shuttle and twist, and a zero step, do nothing");
    // Hands the event straight to the filter and then turns the event loop once, so that work the
    // filter posted is done before the row is read. Returns whether the filter consumed the event.
    const auto turn = [&](int value, int axis) {
      CKBOneAxisEvent event(static_cast<std::int16_t>(value), axis, 0);
      const bool consumed = dialog.eventFilter(patterns, &event);
      OptionsHost::WaitEvents([] { return false; }, 0);
      return consumed;
    };
    EXPECT_TRUE(turn(-1, CKBOneAxisEvent::Jog));
    EXPECT_EQ(patterns->currentRow(), 0);
    EXPECT_TRUE(turn(1, CKBOneAxisEvent::Jog));
    EXPECT_EQ(patterns->currentRow(), 1);
    // These axes are consumed like a jog, yet the row must stay where it is.
    for (const int axis : {CKBOneAxisEvent::Shuttle, CKBOneAxisEvent::Twist}) {
      EXPECT_TRUE(turn(-1, axis));
      EXPECT_EQ(patterns->currentRow(), 1);
    }
    EXPECT_TRUE(turn(0, CKBOneAxisEvent::Jog));
    EXPECT_EQ(patterns->currentRow(), 1);
  }
  {
    SCOPED_TRACE("a camera without presets shows so");
    // Here the new entry is selected before the old one is cleared; the scans below do it the
    // other way round. The page has to be right after both orders.
    choices->topLevelItem(1)->setSelected(true);
    choices->topLevelItem(0)->setSelected(false);
    EXPECT_EQ(dialog.Pages()->currentIndex(), 2);
    EXPECT_FALSE(noPresets->isHidden());
    EXPECT_TRUE(presets->isHidden());
    // With an empty list, run has nothing to send, but stop still goes out: StopPreset is the only
    // entry expected.
    run->click();
    stop->click();
    EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")),
              QStringList{QStringLiteral("script:StopPreset")});
  }
  {
    SCOPED_TRACE("scans by their label's id");
    choices->topLevelItem(1)->setSelected(false);
    choices->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
    scans->setCurrentRow(0);
    run->click();
    scans->setCurrentRow(1);
    run->click();
    scans->setCurrentRow(2);
    run->click();
    stop->click();
    EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")),
              (QStringList{QStringLiteral("script:ExecScan 0"), QStringLiteral("script:ExecScan 1"),
                           QStringLiteral("script:ExecScan 2"), QStringLiteral("script:StopScan")}));
    // Without a chosen kind, run sends nothing, even though the scan list still has a current row.
    choices->topLevelItem(2)->setSelected(false);
    run->click();
    EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")).isEmpty());
  }
  {
    SCOPED_TRACE("another camera: its presets, and the auto scan only");
    // Its presets are numbered from 0 and with gaps: a row runs the preset it shows, neither its
    // index nor the index's successor.
    OptionsHost::g_presets.store((1 << 0) | (1 << 2) | (1 << 5) | (1 << 9));
    m_tile->SetDevice(fixed);
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_EQ(texts(scans), QStringList{QStringLiteral("LMXOPT_AUTO_TEXT")});
    // The auto scan keeps its id 2 although it now stands in row 0, so the id belongs to the label
    // and not to the row.
    EXPECT_EQ(dialog.Scans().value(QStringLiteral("LMXOPT_AUTO_TEXT")), 2);
    choices->topLevelItem(0)->setSelected(false);
    choices->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(texts(presets), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("9")}));
    GuiTestHost::TakeEvents();
    // The rows show 0, 2, 5 and 9. Running them in the order 3, 1, 0, 2 must give 9, 2, 0, 5; a
    // row index would give 3, 1, 0, 2 and its successor 4, 2, 1, 3.
    for (const int row : {3, 1, 0, 2}) {
      presets->setCurrentRow(row);
      run->click();
    }
    EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("script:")),
              (QStringList{QStringLiteral("script:ExecPreset 9"), QStringLiteral("script:ExecPreset 2"),
                           QStringLiteral("script:ExecPreset 0"), QStringLiteral("script:ExecPreset 5")}));
  }
  {
    SCOPED_TRACE("F4 closes the dialog");
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    EXPECT_TRUE(dialog.eventFilter(run, &f4));
    // The exit may come from the event loop and not from within the filter call, so it is waited
    // for before visibility is checked.
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return dialog.Exited(); }, 10));
    EXPECT_FALSE(dialog.dialogPtr()->isVisible());
  }
}

// Adds a PTZ service on a port of its own to the camera fixture, for the tests that store
// defaults.
class PtzDefaultsTest : public OptionsCameraDialogsTest {
 protected:
  void SetUp() override {
    OptionsCameraDialogsTest::SetUp();
    // A skip in the base SetUp only returns from that function. Without this check the set-up
    // would go on without an application.
    if (IsSkipped()) return;
    soaptest::ResetPtzBook();
    m_ptz = std::make_unique<soaptest::SoapTestServer>(soaptest::ServePtz);
    ASSERT_TRUE(m_ptz->Ok());
    const std::string base = m_ptz->Url("");
    CUtility::ClearSystemManagerIpAddress();
    // The port is what follows the last colon: an address ending in ":40123" gives 40123.
    // Searching from the end passes over the colon after the scheme.
    UtilityInternal::SetPtzPortForTests(std::stoi(base.substr(base.rfind(':') + 1)));
    CUtility::SetDMIsAvailable();
    ASSERT_TRUE(CUtility::DMIsAvailable());
    ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  }
  void TearDown() override {
    // The port setting is process-wide, so it goes back to 0 before the fixture lets go of its
    // server.
    UtilityInternal::SetPtzPortForTests(0);
    OptionsCameraDialogsTest::TearDown();
  }
  static int ServiceDwell() {
    CUtility::IsPTZServiceAvail(true);
    return CUtility::GetPTZDwellTime();
  }

  // Held by pointer so that a test can stop the service halfway by resetting it.
  std::unique_ptr<soaptest::SoapTestServer> m_ptz;
};

TEST_F(PtzDefaultsTest, TheLockTimeFollowsItsUnitAndEachAcceptedKeyIsStored) {
  ZtPtzLockDefaults::SetLockTime(3600);
  ZtPtzLockDefaults::SetLockUnit(0);
  LMXPTZSettingsDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  QDialog* form = dialog.dialogPtr();
  auto* lock = form->findChild<QSpinBox*>(QStringLiteral("ptzLockSpinBox"));
  auto* unit = form->findChild<QComboBox*>(QStringLiteral("ptzLockCb"));
  auto* dwell = form->findChild<QSpinBox*>(QStringLiteral("ptzDwellSpinBox"));
  auto* ok = form->findChild<QPushButton*>(QStringLiteral("okBtn"));
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(dwell, nullptr);
  ASSERT_NE(ok, nullptr);
  // The key numbers are Qt's codes in hexadecimal: 1000032 is F3 and 1000033 is F4. The template
  // comes first and Apply last.
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("hid:")),
            (QStringList{QStringLiteral("hid:ApplyLightTemplate 11"),
                         QStringLiteral("hid:SetDeviceBrightness 175 -1"),
                         QStringLiteral("hid:SetLightOn 1000032 2"),
                         QStringLiteral("hid:SetLightOn 1000033 1"), QStringLiteral("hid:Apply")}));
  // The unit is set before the value: 3600 seconds stay 3600; the values differ from the form's,
  // so OK is enabled.
  EXPECT_EQ(lock->value(), 3600);
  // The limit is the same span in each unit: 259200 seconds are 4320 minutes or 72 hours.
  EXPECT_EQ(lock->maximum(), 259200);
  EXPECT_EQ(dwell->maximum(), LMXPTZSettingsDlg::kMaxDwell);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(lock->isEnabled() && unit->isEnabled() && dwell->isEnabled());
  // The walk ends on entry 0, the seconds, so that the value 100 set after it fits; in hours it
  // would be cut at once.
  for (const auto& [entry, maximum] : std::vector<std::pair<int, int>>{{1, 4320}, {2, 72}, {0, 259200}}) {
    unit->setCurrentIndex(entry);
    // QComboBox emits activated for a user's choice only, not for setCurrentIndex, so the test
    // sends the signal itself.
    Q_EMIT unit->activated(entry);
    EXPECT_EQ(lock->maximum(), maximum) << entry;
  }
  lock->setValue(100);
  unit->setCurrentIndex(2);
  Q_EMIT unit->activated(2);
  // Changing to hours lowers the maximum to 72, and the spin box pulls its value of 100 down to
  // that.
  EXPECT_EQ(lock->value(), 72);
  dwell->setValue(45);
  form->show();
  GuiTestHost::TakeEvents();
  ok->click();
  // Just the two lock keys go to the system configuration, time before unit. The dwell time goes
  // to the PTZ service and is checked there.
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:SetSYSCfg")),
            (QStringList{QStringLiteral("dm:SetSYSCfg SYS_CFG_PTZLockTime 72"),
                         QStringLiteral("dm:SetSYSCfg SYS_CFG_PTZLockCB 2")}));
  EXPECT_EQ(ZtPtzLockDefaults::GetLockTime(), 72);
  EXPECT_EQ(ZtPtzLockDefaults::GetLockUnit(), 2);
  EXPECT_EQ(ServiceDwell(), 45);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialog.Exited());

  {
    SCOPED_TRACE("a refused key is named, not kept, and the dialog stays");
    // Opened again to show that the form is filled from the stored values: 72 and entry 2.
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_EQ(unit->currentIndex(), 2);
    EXPECT_EQ(lock->value(), 72);
    form->show();
    // Refuses the unit only. Both keys are still sent: the time becomes 30, the unit stays 2, so
    // one refusal does not undo or stop the other key.
    OptionsHost::SetRefusedKey(QStringLiteral("SYS_CFG_PTZLockCB"));
    unit->setCurrentIndex(1);
    Q_EMIT unit->activated(1);
    lock->setValue(30);
    GuiTestHost::TakeEvents();
    ok->click();
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_EQ(Matching(events, QStringLiteral("dm:SetSYSCfg")).size(), 2);
    EXPECT_EQ(Matching(events, QStringLiteral("box:")).size(), 1);
    // Together with the count before it, this says that there was one box in all and that it names
    // the refused key.
    EXPECT_EQ(Matching(events, QStringLiteral("box:1|Ostrel|Not saved: SYS_CFG_PTZLockCB|")).size(), 1);
    EXPECT_EQ(dialog.FailedKeys(), QStringList{QStringLiteral("SYS_CFG_PTZLockCB")});
    EXPECT_EQ(ZtPtzLockDefaults::GetLockTime(), 30);
    EXPECT_EQ(ZtPtzLockDefaults::GetLockUnit(), 2);
    EXPECT_TRUE(form->isVisible());
    form->hide();
  }
}

TEST_F(PtzDefaultsTest, NothingIsEditedOrSavedWithoutTheRightOrTheService) {
  struct Case {
    const char* what;
    int access;
    bool service;
  } cases[] = {{"without the right to change the system configuration", 0, true},
               {"without the PTZ service", 1, false}};
  // The case without a service stands last, because stopping the server cannot be undone within
  // the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsHost::g_access.store(c.access);
    if (!c.service) {
      m_ptz.reset();
      ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 0);
    }
    LMXPTZSettingsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Initialize());
    QDialog* form = dialog.dialogPtr();
    for (const char* name : {"ptzLockSpinBox", "ptzLockCb", "ptzDwellSpinBox"}) {
      auto* control = form->findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(control, nullptr);
      EXPECT_FALSE(control->isEnabled()) << name;
    }
    form->show();
    GuiTestHost::TakeEvents();
    // Called directly, so the result does not depend on whether the button could be clicked. The
    // dialog closes, yet no key is sent.
    dialog.handleOkButton();
    EXPECT_TRUE(Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:SetSYSCfg")).isEmpty());
    EXPECT_FALSE(form->isVisible());
  }
}

// Sends each palette once, tries three refusals, then confirms with OK. The calls are counted at
// the end, so a refusal that did send something would show as an extra one.
TEST_F(OptionsCameraDialogsTest, ThermalSendsTheChosenPaletteToTheTilesThermalCamera) {
  QTemporaryDir dir;
  NameTheCameraServices(dir);
  soaptest::ResetDevice();
  soaptest::SoapTestServer imaging(soaptest::ServeDevice);
  ASSERT_TRUE(imaging.Ok());
  const std::string base = imaging.Url("");
  UtilityInternal::SetImagingPortForTests(std::stoi(base.substr(base.rfind(':') + 1)));
  const QString url = QString::fromStdString(base) + QLatin1Char('/');
  COnlineDeviceObj* thermal = ListCamera("uuid:thermal", "0", {kImagingType}, url);
  // Has the same address as the thermal camera and differs by lacking the imaging service, so its
  // refusal cannot come from an unreachable host.
  COnlineDeviceObj* plain = ListCamera("uuid:plain", "0", {}, url);

  LMXThermalSettingsDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  QDialog* form = dialog.dialogPtr();
  auto* box = form->findChild<QComboBox*>(QStringLiteral("thermalSettingsBox"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 3);
  m_tile->SetDevice(thermal);
  for (int entry = 0; entry < 3; ++entry) {
    box->setCurrentIndex(entry);
    dialog.handleApplyButton();
  }
  struct Case {
    const char* what;
    bool tile;
    COnlineDeviceObj* device;
    int access;
  } refused[] = {{"no tile", false, thermal, 1},
                 {"no right to move the camera", true, thermal, 0},
                 {"not a thermal camera", true, plain, 1}};
  // Each case spoils one of the three conditions, tile, right or camera, and leaves the other two
  // good.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    CDataStore::Instance()->SetCurrentVideoWidget(c.tile ? m_tile : nullptr);
    m_tile->SetDevice(c.device);
    OptionsHost::g_access.store(c.access);
    dialog.handleApplyButton();
  }
  CDataStore::Instance()->SetCurrentVideoWidget(m_tile);
  m_tile->SetDevice(thermal);
  OptionsHost::g_access.store(1);
  form->show();
  // OK applies the entry as well as closing: this gives the fourth call, "BlackHot" again.
  box->setCurrentIndex(1);
  dialog.handleOkButton();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialog.Exited());
  UtilityInternal::SetImagingPortForTests(0);
  const std::vector<std::string> calls = soaptest::DeviceCalls();
  const char* expected[] = {"WhiteHot", "BlackHot", "Rainbow", "BlackHot"};
  // An assertion, not an expectation, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(calls[i].rfind(std::string("SetColorPalette ") + expected[i] + " ", 0), 0U) << calls[i];
}

// Repainting and mouse moves come in floods. The test pins down that relighting is gathered to one
// per turn of the loop, however many events asked for it.
TEST_F(OptionsCameraDialogsTest, ThermalRelightsF2OncePerTurnOfTheEventLoop) {
  LMXThermalSettingsDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  auto* box = dialog.dialogPtr()->findChild<QComboBox*>(QStringLiteral("thermalSettingsBox"));
  ASSERT_NE(box, nullptr);
  // Lets work left over from opening the dialog run first, so that it is not counted in the turns
  // below.
  OptionsHost::WaitEvents([] { return false; }, 0);
  GuiTestHost::TakeEvents();
  const int before = dialog.LightApplies();
  for (int turn = 1; turn <= 2; ++turn) {
    // 500 moves and 500 paints make 1000 events per turn, for which one relight is expected. No
    // event loop runs in between.
    for (int i = 0; i < 500; ++i) {
      QMouseEvent move(QEvent::MouseMove, QPointF(i % 50, 5), QPointF(i % 50, 5), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      dialog.eventFilter(box, &move);
      QEvent paint(QEvent::Paint);
      dialog.eventFilter(box, &paint);
    }
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return dialog.LightApplies() == before + turn; }, 5));
    // Another turn after the count was reached, to catch a relight that comes late.
    OptionsHost::WaitEvents([] { return false; }, 0);
    EXPECT_EQ(dialog.LightApplies(), before + turn);
  }
  // 1000031 is Qt's hexadecimal code of F2. Two turns give two pairs of light and Apply.
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("hid:")),
            (QStringList{QStringLiteral("hid:SetLightOn 1000031 3"), QStringLiteral("hid:Apply"),
                         QStringLiteral("hid:SetLightOn 1000031 3"), QStringLiteral("hid:Apply")}));
}

}  // namespace

namespace {

// The case's working directory: the fixture's entries linked, but its own "Packages/Resources",
// where the main window keeps each board's overlay settings.
class OwnResources {
 public:
  // Links by absolute path, since the working directory changes at the end. "Packages" is made as
  // a real directory so that its entries can be linked one by one; "Resources" is neither linked
  // nor created here.
  OwnResources() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid()) return;
    const QDir fixture(m_previous);
    for (const QString& entry : fixture.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (entry != QLatin1String("Packages"))
        QFile::link(fixture.absoluteFilePath(entry), m_dir.filePath(entry));
    }
    const QDir packages(fixture.absoluteFilePath(QStringLiteral("Packages")));
    QDir(m_dir.path()).mkpath(QStringLiteral("Packages"));
    for (const QString& entry : packages.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (entry != QLatin1String("Resources"))
        QFile::link(packages.absoluteFilePath(entry), m_dir.filePath(QStringLiteral("Packages/") + entry));
    }
    m_entered = QDir::setCurrent(m_dir.path());
  }
  // Leaves the directory before the members are destroyed: m_dir removes its tree in its own
  // destructor, which runs after this body.
  ~OwnResources() { QDir::setCurrent(m_previous); }
  OwnResources(const OwnResources&) = delete;
  OwnResources& operator=(const OwnResources&) = delete;
  // False when the temporary directory could not be made or entered. A test has to check this, or
  // it would write into the fixture's own directory.
  bool Entered() const { return m_entered; }

 private:
  QString m_previous;
  QTemporaryDir m_dir;
  bool m_entered = false;
};

using namespace MONITOR_CONFIGURATION;

// The view's count of local monitors, which no operation of the main window's interface sets: a
// member of the view's own class, whose type information the fixture plug-in keeps hidden. Only
// this step is out of the type check; the dialog's hand-over is not.
__attribute__((no_sanitize("vptr"))) int& LocalMonitors(IZtPlugin* plugin) {
  // The cast is unchecked, so the plug-in must really be the main window. It returns a reference,
  // which lets the test set the count and later put it back.
  return static_cast<CDUIMainWindowPlugin*>(plugin)->m_nNumLocalMonitors;
}

TEST_F(OptionsCameraDialogsTest, OverlaysShowTheBoardsStampsAndHandTheChangesToTheMainWindow) {
  OwnResources own;
  ASSERT_TRUE(own.Entered());
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("MainWindow");
  ASSERT_NE(plugin, nullptr);
  IDUIMainWindow* view = AsMainWindow(plugin);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetRemoteUIMonitorConfig(0), nullptr);
  // The main window comes from the factory and may serve other tests, so the count is kept and
  // restored at the end.
  const int monitors = LocalMonitors(plugin);
  LocalMonitors(plugin) = 2;
  CRemoteUIMonitorConfig& board0 = *view->GetRemoteUIMonitorConfig(0);
  board0.m_timeStampLoc = BOTTOM_LEFT;
  board0.m_dateTimeFontSize = MEDIUM;
  board0.m_nameStampLoc = NONE;
  board0.m_nameFontSize = SMALL;
  board0.m_alertTextLoc = TOP_LEFT;
  board0.m_alertFontSize = XLARGE;
  // Set to a corner other than the one expected after Apply, so that the change made by the dialog
  // can be seen.
  board0.m_recordingStatusLoc = BOTTOM_RIGHT;
  CDataStore::Instance()->SetCurrentBoard(0);

  LMXMonitorOverlaysConfigDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  struct Shown {
    bool shown;
    int corner;
    int size;
  };
  const auto shown = [&](int overlay) {
    return Shown{dialog.Shown(overlay)->isChecked(), dialog.Corner(overlay)->currentIndex(),
                 dialog.Size(overlay)->currentIndex()};
  };
  for (int overlay = 1; overlay <= 3; ++overlay) {
    ASSERT_TRUE(dialog.Shown(overlay) != nullptr && dialog.Corner(overlay) != nullptr &&
                dialog.Size(overlay) != nullptr);
  }
  const auto expect = [&](int overlay, Shown want) {
    const Shown got = shown(overlay);
    EXPECT_EQ(got.shown, want.shown) << overlay;
    EXPECT_EQ(got.corner, want.corner) << overlay;
    EXPECT_EQ(got.size, want.size) << overlay;
  };
  // NONE and TOP_LEFT both select the first corner; the check box tells them apart.
  expect(LMXMonitorOverlaysConfigDlg::kDateTime, {true, 2, 3});
  // The size entries follow the font sizes: SMALL is 2, MEDIUM 3, LARGE 4 and XLARGE 5. Corner 2
  // is BOTTOM_LEFT and corner 3 BOTTOM_RIGHT.
  expect(LMXMonitorOverlaysConfigDlg::kCameraName, {false, 0, 2});
  expect(LMXMonitorOverlaysConfigDlg::kAlertText, {true, 0, 5});

  {
    SCOPED_TRACE(
        "applied unchanged: NONE stays NONE, and the recording status goes to the value's own place");
    dialog.handleApplyButton();
    EXPECT_EQ(board0.m_timeStampLoc, BOTTOM_LEFT);
    EXPECT_EQ(board0.m_nameStampLoc, NONE);
    EXPECT_EQ(board0.m_alertTextLoc, TOP_LEFT);
    EXPECT_EQ(board0.m_recordingStatusLoc, TOP_RIGHT);
    EXPECT_EQ(board0.m_dateTimeFontSize, MEDIUM);
    EXPECT_EQ(board0.m_nameFontSize, SMALL);
    EXPECT_EQ(board0.m_alertFontSize, XLARGE);
    // The path is relative and so lies in the temporary directory. The file name carries the
    // board's number.
    EXPECT_TRUE(QFile::exists(QStringLiteral("Packages/Resources/Monitors/remoteUIMonitor_Board0.xml")));
  }
  {
    SCOPED_TRACE("a cleared stamp is NONE whatever its corner; the others take their corner and size");
    // The corner is set and the box then cleared, to show that the check box overrides a valid
    // corner.
    dialog.Corner(LMXMonitorOverlaysConfigDlg::kAlertText)->setCurrentIndex(3);
    dialog.Shown(LMXMonitorOverlaysConfigDlg::kAlertText)->setChecked(false);
    dialog.Shown(LMXMonitorOverlaysConfigDlg::kCameraName)->setChecked(true);
    dialog.Corner(LMXMonitorOverlaysConfigDlg::kCameraName)->setCurrentIndex(3);
    dialog.Size(LMXMonitorOverlaysConfigDlg::kDateTime)->setCurrentIndex(4);
    dialog.dialogPtr()->show();
    dialog.handleOkButton();
    EXPECT_EQ(board0.m_alertTextLoc, NONE);
    EXPECT_EQ(board0.m_nameStampLoc, BOTTOM_RIGHT);
    EXPECT_EQ(board0.m_dateTimeFontSize, LARGE);
    // The dialog's own record has to agree with the board it was handed to.
    EXPECT_EQ(dialog.Record().m_nameStampLoc, BOTTOM_RIGHT);
    EXPECT_FALSE(dialog.dialogPtr()->isVisible());
  }
  {
    SCOPED_TRACE("a board other than 0 and 1 opens with every stamp cleared");
    // Follows boards with visible stamps, so anything left over from board 0 would show up here.
    CDataStore::Instance()->SetCurrentBoard(2);
    ASSERT_TRUE(dialog.Initialize());
    for (int overlay = 1; overlay <= 3; ++overlay) {
      EXPECT_FALSE(shown(overlay).shown) << overlay;
      EXPECT_EQ(shown(overlay).corner, 0) << overlay;
    }
    CDataStore::Instance()->SetCurrentBoard(0);
  }
  LocalMonitors(plugin) = monitors;
  // Gives back the reference taken by GetPlugin at the start.
  plugin->Release(-1);
}

}  // namespace

namespace {

// The installation's walls as the case sets them, and the imports asked of it.
class Walls : public ZtMonitorWalls::Source {
 public:
  int List(QMap<QString, QString>* walls) override {
    *walls = list;
    return 1;
  }
  // Notes the request before answering, so a failed import is counted too. The answer is set by
  // the case.
  int Import(const QString& tag, const QString& file) override {
    imports << tag + QLatin1Char(' ') + file;
    return answer;
  }
  QMap<QString, QString> list;
  QStringList imports;
  int answer = 1;
};

TEST_F(OptionsCameraDialogsTest, TheWallIsAChosenLayoutOrAnImportedWall) {
  CUtility::SetDMIsAvailable();
  ASSERT_TRUE(CUtility::DMIsAvailable());
  Walls walls;
  // Two tags share the name "Alpha" and the first tag has the later name. That shows the sorting
  // by name and the choice between equal names.
  walls.list = {{QStringLiteral("t1"), QStringLiteral("Beta")},
                {QStringLiteral("t2"), QStringLiteral("Alpha")},
                {QStringLiteral("t3"), QStringLiteral("Alpha")}};
  ZtMonitorWalls::SetSource(&walls);
  CDataStore* store = CDataStore::Instance();
  store->SetMonitorWallLayout(3);
  LMXMonitorWall dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  QDialog* form = dialog.dialogPtr();
  auto* layouts = form->findChild<QComboBox*>(QStringLiteral("listLayout"));
  auto* imports = form->findChild<QComboBox*>(QStringLiteral("importList"));
  auto* ok = form->findChild<QPushButton*>(QStringLiteral("okButton"));
  ASSERT_NE(layouts, nullptr);
  ASSERT_NE(imports, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(dialog.Importing());
  EXPECT_EQ(layouts->currentIndex(), 3);
  QStringList names;
  for (int i = 0; i < imports->count(); ++i) names << imports->itemText(i);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));

  // The main window's reload puts the current board back to 0.
  const auto ok_ = [&] {
    // Starts from board 1 so that a reload can be seen: after a success the board is 0, after a
    // failure still 1.
    store->SetCurrentBoard(1);
    form->show();
    GuiTestHost::TakeEvents();
    ok->click();
    return Matching(GuiTestHost::TakeEvents(), QStringLiteral("box:"));
  };
  // Demands a single box whose text follows directly on the title, so a second message fails as
  // well.
  const auto boxSays = [](const QStringList& boxes, const char* key) {
    return boxes.size() == 1 &&
           boxes.first().contains(QStringLiteral("|MONWALL_TITLE|") + QLatin1String(key));
  };
  {
    SCOPED_TRACE("a layout");
    layouts->setCurrentIndex(1);
    EXPECT_TRUE(boxSays(ok_(), "MONWALL_SUCCESS"));
    EXPECT_EQ(store->GetMonitorWallLayout(), 1);
    EXPECT_EQ(store->GetCurrentBoard(), 0);
    EXPECT_FALSE(form->isVisible());
  }
  {
    SCOPED_TRACE("an import: the first tag of the chosen name");
    dialog.MWImportButtonSlot();
    EXPECT_TRUE(dialog.Importing());
    imports->setCurrentIndex(0);
    EXPECT_TRUE(boxSays(ok_(), "MONWALL_SUCCESS"));
    EXPECT_EQ(walls.imports, QStringList{QStringLiteral("t2 Packages/Resources/Monitors/configuration.xml")});
    // An imported wall is stored as -1 in place of a layout index.
    EXPECT_EQ(store->GetMonitorWallLayout(), -1);
    EXPECT_EQ(store->GetCurrentBoard(), 0);
  }
  {
    SCOPED_TRACE("-1 with walls opens in import mode");
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_TRUE(dialog.Importing());
  }
  struct Failed {
    const char* what;
    int answer;
    bool empty;
    const char* box;
  } failed[] = {{"a wall the installation does not know", -2, false, "ADMIN_MON_WALL_NOT_FOUND"},
                {"an import that failed", 0, false, "ADMIN_MON_WALL_IMPORT_ER"},
                {"nothing to import", 1, true, "ADMIN_MON_WALL_IMPORT_ER"}};
  for (const Failed& f : failed) {
    SCOPED_TRACE(f.what);
    // A known layout is set before each failure, so that "unchanged" can be checked as the value
    // 2.
    store->SetMonitorWallLayout(2);
    walls.answer = f.answer;
    walls.imports.clear();
    dialog.MWImportButtonSlot();
    // Empties the combo box for good, which is why this case is the last of the three.
    if (f.empty) imports->clear();
    EXPECT_TRUE(boxSays(ok_(), f.box));
    EXPECT_EQ(walls.imports.size(), f.empty ? 0 : 1);
    // The wall in use stays: its index, and the main window is not reloaded.
    EXPECT_EQ(store->GetMonitorWallLayout(), 2);
    EXPECT_EQ(store->GetCurrentBoard(), 1);
  }
  {
    SCOPED_TRACE("without walls the dialog opens in layout mode and keeps its import list");
    walls.list.clear();
    store->SetMonitorWallLayout(-1);
    // The list was emptied by the last failed case, so a count of 1 means that this very entry
    // survived the opening.
    imports->addItem(QStringLiteral("kept"));
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_FALSE(dialog.Importing());
    EXPECT_EQ(imports->count(), 1);
  }
  {
    SCOPED_TRACE("the shuttle opens a combo list and closes it again; a jog of 0 is not the dialog's");
    form->show();
    CKBOneAxisEvent forward(1, CKBOneAxisEvent::Shuttle, 0);
    EXPECT_FALSE(dialog.eventFilter(layouts, &forward));
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return layouts->view()->isVisible(); }, 5));
    // The opened list is the watched object this time, since the filter has to recognise the list
    // as well as its combo box. Both calls return false although they act.
    CKBOneAxisEvent back(-1, CKBOneAxisEvent::Shuttle, 0);
    EXPECT_FALSE(dialog.eventFilter(layouts->view(), &back));
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !layouts->view()->isVisible(); }, 5));
    CKBOneAxisEvent still(0, CKBOneAxisEvent::Jog, 0);
    EXPECT_FALSE(dialog.handleJogShuttle(layouts, &still));
    form->hide();
  }
  // The source is a local object, so it is taken out before it goes out of scope.
  ZtMonitorWalls::SetSource(nullptr);
}

}  // namespace
