// The recorder and encoder panels over the simulated installation: Apply on each page sends its
// settings through the console's recorder and encoder agents to the simulated devices, whose own
// configuration reads them back; the recorder's serial settings go to the encoder at its address.
// A send to a stopped device leaves Apply on, the object as it was and the log without the change.
#include "AdminDevicesTab.h"
#include "AdminRoadParts.h"
#include "GuiAgentRoad.h"
#include "GuiEncoderCfgAg.h"
#include "GuiNVRCfgAg.h"
#include "GuiRelayCfgAg.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtCheckListItem.h"
#include "System/ZtTrans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using siminstall::PlannedDevice;

// Positions in the device list given to Road::Start: the recorder is listed first, the encoder
// second. Road::Device and StopDevice are called with these numbers, so a change in the list's
// order needs the same change here.
constexpr std::size_t kRecorder = 0;
constexpr std::size_t kEncoder = 1;

// Both casts are unchecked. Recorder() and Encoder() compare the object's class name before they
// call them; a cast of the wrong kind would be undefined behaviour.
COnlineNVRDeviceObj* AsNVR(COnlineDeviceObj* device) { return static_cast<COnlineNVRDeviceObj*>(device); }
COnlineEncoderDeviceObj* AsEncoder(COnlineDeviceObj* device) {
  return static_cast<COnlineEncoderDeviceObj*>(device);
}

// Written by SetUpTestSuite and asserted by SetUp before each test. It starts false, so an early
// return from the suite's setup makes the tests fail instead of running without an installation.
bool g_ready = false;
std::string g_error;

// A value of `combo`'s list other than the shown one.
void PickOther(QComboBox* combo) {
  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
  // failed and goes on.
  ASSERT_NE(combo, nullptr);
  ASSERT_GT(combo->count(), 1);
  // Wraps past the end: with 5 entries and the last one shown, (4 + 1) % 5 gives 0. With no entry
  // shown the index is -1 and the result is 0 as well. The count above 1 is what guarantees a
  // different entry.
  const int next = (combo->currentIndex() + 1) % combo->count();
  combo->setCurrentIndex(next);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
  // signal is raised by hand to make the change look like the operator's.
  emit combo->activated(next);
}

using adminroad::AsTab;
using adminroad::Child;
using adminroad::Shown;

// One devices tab shared by the tests of the suite: the first SetUp to get that far creates it,
// TearDownTestSuite releases it. What one test leaves on the page or in the devices is there for
// the next.
std::unique_ptr<Shown> g_shown;

// Holds what the encoder reports and also, in the encoder test, the values expected back. That
// test fills it by position, so the order of the fields matters. parity is compared with a list
// index, the other serial values with the numbers shown as text.
struct SerialRead {
  RK_BOOL follow[3] = {0, 0, 0};
  RK_BOOL configurable = 0;
  int bps = 0, dataBits = 0, parity = 0, stopBits = 0;
};

// The encoder's configuration, read afresh from the simulated device.
bool ReadEncoder(COnlineDeviceObj* encoder, SerialRead* out) {
  // The agent is fetched for each read. Without the plugin the result is false and `out` keeps the
  // values it came with.
  CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  return AsEncoderCfgAgent(&*agent)->GetConfiguration(encoder, out->follow[0], out->follow[1], out->follow[2],
                                                      out->configurable, out->bps, out->dataBits, out->parity,
                                                      out->stopBits);
}

// The tests share one running installation, so they take the values now held as their starting
// point instead of assuming defaults, and the test that stops the recorder has to come after those
// that need it.
class AdminKindPanelsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    // One address for both: the recorder's serial port is the encoder's at its address. The
    // encoder keeps alarm-relay associations, which the default installation's encoder does not.
    PlannedDevice encoder = guiagenttest::Planned(PlannedDevice::Kind::Encoder, "Encoder");
    encoder.alarmRelay = true;
    g_ready = guiagenttest::Road::Start(
        {guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Recorder"), encoder}, &g_error);
    if (!g_ready) return;
    CUtility::SetDMIsAvailable();
    if (!CUtility::DMIsAvailable()) {
      g_ready = false;
      g_error = "the device manager is not available";
      return;
    }
    // Relative paths: the folders are made under the directory the test runs in. mkpath also
    // succeeds when they exist already.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QDir().mkpath(QStringLiteral("Packages/Devices"));
    for (const char* form : {"fDUIAdminDeviceTab", "fDVRProgressDlg"}) {
      // Each form is copied under three names from the same source, for example
      // fDVRProgressDlg.ui, fDVRProgressDlgNTSC.ui and fDVRProgressDlgPAL.ui; the empty variant
      // gives the plain name.
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
    // QFile::copy refuses to overwrite, so a list left by an earlier run has to go first or the
    // copy below would fail.
    QFile::remove(QStringLiteral("Packages/Devices/DVR_Types.xml"));
    if (!QFile::copy(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"),
                     QStringLiteral("Packages/Devices/DVR_Types.xml"))) {
      g_ready = false;
      g_error = "no list of the kinds the tab shows";
      return;
    }
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    // Checks presence and kind once for the suite, which is why the tests use both pointers
    // without a null check.
    if (Recorder() == nullptr || Encoder() == nullptr) {
      g_ready = false;
      g_error = "the recorder or the encoder is not listed as its kind";
    }
  }
  static void TearDownTestSuite() {
    // The tab has been working on the installation's device objects, so it is destroyed before the
    // installation stops. As a global it would otherwise live on until the program exits.
    g_shown.reset();
    guiagenttest::Road::Stop();
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test touches a missing device
    // or tab.
    ASSERT_TRUE(g_ready) << g_error;
    if (!g_shown) g_shown = std::make_unique<Shown>();
    ASSERT_TRUE(g_shown->ok) << "the devices tab did not start";
  }

  static COnlineNVRDeviceObj* Recorder() {
    COnlineDeviceObj* d = guiagenttest::Road::Device(kRecorder);
    // Null when there is no device at this position or when it is listed as another kind; the name
    // test comes before the cast.
    return d != nullptr && d->GetClassName() == QLatin1String("COnlineNVRDeviceObj") ? AsNVR(d) : nullptr;
  }
  static COnlineEncoderDeviceObj* Encoder() {
    COnlineDeviceObj* d = guiagenttest::Road::Device(kEncoder);
    return d != nullptr && d->GetClassName() == QLatin1String("COnlineEncoderDeviceObj") ? AsEncoder(d)
                                                                                         : nullptr;
  }
};

TEST_F(AdminKindPanelsRoadTest, RecorderStorageAndItsEncodersSerialPortAreShownAndSent) {
  COnlineNVRDeviceObj* recorder = Recorder();
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(recorder, CAdminDevicesTab::NVR_TYPE));
  shown.Rename(recorder);
  CAdminDevicesTab* tab = shown.tab;
  ASSERT_TRUE(Child<QGroupBox>(tab, "nvrCfgBox")->isEnabled());
  auto* storage = Child<QSpinBox>(tab, "NVRStorageTime");
  auto* prune = Child<QCheckBox>(tab, "pruningEnabledCB");
  auto* delay = Child<QSpinBox>(tab, "pruningDelay");
  auto* delVideoCB = Child<QCheckBox>(tab, "deleteVideoCB");
  auto* delVideo = Child<QSpinBox>(tab, "deleteVideoSB");
  auto* delLockedCB = Child<QCheckBox>(tab, "deleteLockedVideoCB");
  auto* delLocked = Child<QSpinBox>(tab, "deleteLockedVideoSB");
  auto* bps = Child<QComboBox>(tab, "dvr_bpsCombo");
  for (QWidget* w : std::initializer_list<QWidget*>{storage, prune, delay, delVideoCB, delVideo, delLockedCB,
                                                    delLocked, bps})
    ASSERT_NE(w, nullptr);

  // Shown as the recorder holds them; a switched-off period proposes storage / 24, at least 1.
  const COnlineNVRDeviceObj::StorageConfig held = recorder->GetStorageConfig();
  const QString name = recorder->GetDeviceName();  // the page's new name is written after the rest
  EXPECT_EQ(storage->value(), static_cast<int>(held.storageTime));
  EXPECT_EQ(prune->isChecked(), held.pruneEnabled);
  EXPECT_EQ(delVideoCB->isChecked(), held.delVideo != 0);
  // Zero days stands for a switched-off period: the box is then unticked, yet the spin box shows
  // the proposal instead of 0.
  EXPECT_EQ(delVideo->value(), held.delVideo != 0 ? static_cast<int>(held.delVideo)
                                                  : CDeviceNVRCtrls::ProposedDays(held.storageTime));
  COnlineEncoderDeviceObj* encoder = Encoder();
  // The serial box on the recorder's page is compared with the encoder object, since the two
  // devices share an address.
  EXPECT_EQ(bps->currentText(), QString::number(encoder->GetEncoderSettings().bps));

  // Picks a value that differs from the shown one, so that there is a change to send and to log:
  // 480 becomes 500, any other value becomes 480.
  const int hours = storage->value() == 480 ? 500 : 480;
  storage->setValue(hours);
  prune->setChecked(!prune->isChecked());
  // setChecked emits toggled but not clicked, so the click is raised by hand here and for the
  // boxes below.
  emit prune->clicked();
  delVideoCB->setChecked(true);
  emit delVideoCB->clicked();
  // The two periods get different numbers, 9 and 4, so a mix-up of the two fields would show in
  // the read-back.
  delVideo->setValue(9);
  delLockedCB->setChecked(true);
  emit delLockedCB->clicked();
  delLocked->setValue(4);
  PickOther(bps);
  // Read after PickOther has moved the list, so this is the new speed and not the one the encoder
  // held.
  const int speed = bps->currentText().toInt();
  ASSERT_TRUE(shown.apply.isEnabled());
  // Takes away the lines logged so far; those examined at the end then date from the save.
  guiagenttest::Road::TakeLogLines();
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_NVRCFG_AGENT), 0);
  ASSERT_EQ(agent.IsEmpty(), 0);
  RK_UINT32 storageRead = 0, delayRead = 0, delVideoRead = 0, delLockedRead = 0;
  bool pruneRead = false;
  ASSERT_TRUE(AsNVRCfgAgent(&*agent)->GetConfiguration(recorder, storageRead, pruneRead, delayRead,
                                                       delVideoRead, delLockedRead));
  EXPECT_EQ(storageRead, static_cast<RK_UINT32>(hours));
  EXPECT_EQ(pruneRead, prune->isChecked());
  EXPECT_EQ(delVideoRead, 9U);
  EXPECT_EQ(delLockedRead, 4U);
  SerialRead serial;
  // The speed was chosen on the recorder's page but is read from the encoder, which proves that it
  // got across.
  ASSERT_TRUE(ReadEncoder(encoder, &serial));
  EXPECT_EQ(serial.bps, speed);

  // The storage change is logged with the user, the recorder and both values, after the send.
  const QString logged = guiagenttest::Road::TakeLogLines().join(QLatin1Char('\n'));
  // The first arg call fills %1 to %4 with the message number, user, name and UDN. Each later call
  // fills the lowest marker left, so the old hours land in P4 and the new ones in P5; swapping the
  // two calls would swap the values. The name is the one saved before Apply.
  EXPECT_TRUE(
      logged.contains(QStringLiteral("msgId(%1) P1(\"%2\") P2(\"%3\") P3(\"%4\") P4(\"%5\") P5(\"%6\")")
                          .arg(QString::number(MSG_INFO_USER_MODIFIED_NVR_STORAGETIME_5),
                               QString::fromStdString(guiagenttest::Road::Installation()->AdminUser()), name,
                               recorder->GetUdn())
                          .arg(held.storageTime)
                          .arg(hours)))
      << logged.toStdString();
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-recorder-saved.png"));
}

TEST_F(AdminKindPanelsRoadTest, EncoderRelayFollowAndSerialPortAreShownAndSent) {
  COnlineEncoderDeviceObj* encoder = Encoder();
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(encoder, CAdminDevicesTab::ENCODER_TYPE));
  shown.Rename(encoder);
  CAdminDevicesTab* tab = shown.tab;
  ASSERT_TRUE(Child<QGroupBox>(tab, "encoderCfgBox")->isEnabled());
  // The order counts: box i is compared with follow[i] of the encoder's configuration.
  QCheckBox* alarms[] = {Child<QCheckBox>(tab, "camAlarm1CB"), Child<QCheckBox>(tab, "camAlarm2CB"),
                         Child<QCheckBox>(tab, "camAlarm3CB")};
  auto* bps = Child<QComboBox>(tab, "cam_bpsCombo");
  auto* dataBits = Child<QComboBox>(tab, "cam_dataBitsCombo");
  auto* parity = Child<QComboBox>(tab, "cam_parityCombo");
  auto* stopBits = Child<QComboBox>(tab, "cam_stopBitsCombo");
  for (QWidget* w :
       std::initializer_list<QWidget*>{alarms[0], alarms[1], alarms[2], bps, dataBits, parity, stopBits})
    ASSERT_NE(w, nullptr);

  SerialRead device;
  ASSERT_TRUE(ReadEncoder(encoder, &device));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(alarms[i]->isChecked(), device.follow[i] != 0) << i;
  EXPECT_EQ(bps->currentText(), QString::number(device.bps));
  EXPECT_EQ(dataBits->currentText(), QString::number(device.dataBits));
  // Parity is matched by position in the list, unlike the other three, so the order of the list's
  // entries has to agree with the device's parity numbers.
  EXPECT_EQ(parity->currentIndex(), device.parity);
  EXPECT_EQ(stopBits->currentText(), QString::number(device.stopBits));

  // Alarm 2 flips; the serial values are sent whether or not the model shows their box.
  alarms[1]->setChecked(!alarms[1]->isChecked());
  emit alarms[1]->clicked();
  for (QComboBox* combo : {bps, dataBits, parity, stopBits}) PickOther(combo);
  // Taken from the page after all edits and before the save. The 0 for configurable only fills its
  // place; it is not compared.
  const SerialRead wanted{
      {alarms[0]->isChecked() ? 1 : 0, alarms[1]->isChecked() ? 1 : 0, alarms[2]->isChecked() ? 1 : 0},
      0,
      bps->currentText().toInt(),
      dataBits->currentText().toInt(),
      parity->currentIndex(),
      stopBits->currentText().toInt()};
  ASSERT_TRUE(shown.apply.isEnabled());
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  SerialRead read;
  ASSERT_TRUE(ReadEncoder(encoder, &read));
  // Both sides are reduced to zero or non-zero, so a flag reported as some other non-zero number
  // still counts as set.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read.follow[i] != 0, wanted.follow[i] != 0) << i;
  EXPECT_EQ(read.bps, wanted.bps);
  EXPECT_EQ(read.dataBits, wanted.dataBits);
  EXPECT_EQ(read.parity, wanted.parity);
  EXPECT_EQ(read.stopBits, wanted.stopBits);
  // The encoder object in the console must follow the device after a successful send; speed and
  // parity are checked for that.
  const COnlineEncoderDeviceObj::EncoderSettings held = encoder->GetEncoderSettings();
  EXPECT_EQ(held.bps, wanted.bps);
  EXPECT_EQ(held.parity, wanted.parity);
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-encoder-saved.png"));
}

// The rows of an association list: text, value and check state.
QStringList Rows(const QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    // Qt::Checked is 2 and Qt::Unchecked is 0, so a ticked row with text Door and value 1 reads
    // "Door:1:2". Only top-level rows are listed.
    out << item->text(0) + QLatin1Char(':') + item->text(1) + QLatin1Char(':') +
               QString::number(item->checkState(0));
  }
  return out;
}

// The encoder's associations as the console's relay agent reads them from the simulated encoder.
bool ReadAssociations(COnlineDeviceObj* encoder, QStringList* alarms, QStringList* relays) {
  CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  // Scratch lists that are never shown: the agent fills them as it would a page's. They need two
  // columns because Rows reads text and value from columns 0 and 1. The caller's lists are written
  // only once the agent has succeeded.
  QTreeWidget alarmList;
  QTreeWidget relayList;
  alarmList.setColumnCount(2);
  relayList.setColumnCount(2);
  if (!AsRelayCfgAgentAdmin(&*agent)->InitAlarmRelayListViews(encoder, true, &alarmList, &relayList))
    return false;
  *alarms = Rows(&alarmList);
  *relays = Rows(&relayList);
  return true;
}

// The encoder's page fills its association lists from the encoder; a tick there goes to the encoder
// with Apply, though relay follow and the serial port are unchanged.
TEST_F(AdminKindPanelsRoadTest, EncoderAssociationListsAreShownAndSent) {
  COnlineEncoderDeviceObj* encoder = Encoder();
  // The associations as another console wrote them: the door alarm ticked, the siren not.
  {
    QTreeWidget alarms;
    QTreeWidget relays;
    alarms.setColumnCount(2);
    relays.setColumnCount(2);
    // The list given as parent owns the item and deletes it at the end of this block, so there is
    // no delete here.
    auto* door = new CZtCheckListItem(&alarms, QStringLiteral("Door"), QStringLiteral("1"));
    door->setCheckState(0, Qt::Checked);
    auto* siren = new CZtCheckListItem(&relays, QStringLiteral("Siren"), QStringLiteral("0"));
    siren->setCheckState(0, Qt::Unchecked);
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT), 0);
    ASSERT_EQ(agent.IsEmpty(), 0);
    // Has to happen before the encoder is chosen below, so that the page has these rows to load.
    ASSERT_TRUE(AsRelayCfgAgentAdmin(&*agent)->SaveAlarmRelayListViews(encoder, &alarms, &relays));
  }
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(encoder, CAdminDevicesTab::ENCODER_TYPE));
  shown.Rename(encoder);
  CAdminDevicesTab* tab = shown.tab;
  auto* box = Child<QGroupBox>(tab, "alarmRelayEncoderBox");
  auto* alarms = Child<QTreeWidget>(tab, "alarmEncoderLV");
  auto* relays = Child<QTreeWidget>(tab, "relayEncoderLV");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(alarms, nullptr);
  ASSERT_NE(relays, nullptr);
  // isHidden tells whether the box itself was hidden; isVisible would also depend on its parent
  // widgets being on screen.
  EXPECT_FALSE(box->isHidden());
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(Rows(alarms), QStringList{QStringLiteral("Door:1:2")});
  // An ASSERT, unlike the line before, because the next step takes row 0, which would be null in
  // an empty list.
  ASSERT_EQ(Rows(relays), QStringList{QStringLiteral("Siren:0:0")});

  // The operator ticks the siren, as a click on its box hands the row to the tab.
  QTreeWidgetItem* siren = relays->topLevelItem(0);
  siren->setCheckState(0, Qt::Checked);
  emit relays->itemClicked(siren, 0);
  ASSERT_TRUE(shown.apply.isEnabled());
  // Asked before the save, while the tick is still waiting to be sent.
  EXPECT_TRUE(tab->AlarmRelayChanged());
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-encoder-associations.png"));
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(shown.apply.isEnabled());

  QStringList readAlarms;
  QStringList readRelays;
  ASSERT_TRUE(ReadAssociations(encoder, &readAlarms, &readRelays));
  // The alarm row was not touched and must come through the save unchanged, next to the siren's
  // new tick.
  EXPECT_EQ(readAlarms, QStringList{QStringLiteral("Door:1:2")});
  EXPECT_EQ(readRelays, QStringList{QStringLiteral("Siren:0:2")}) << "the encoder holds the tick";
}

// Last: it stops the recorder.
TEST_F(AdminKindPanelsRoadTest, ASendToAStoppedRecorderKeepsApplyTheValuesAndTheLog) {
  // gtest runs a suite's tests in the order they are defined unless told to shuffle, so the tests
  // above still find the recorder running. Nothing here starts it again.
  COnlineNVRDeviceObj* recorder = Recorder();
  Shown& shown = *g_shown;
  ASSERT_TRUE(shown.Choose(recorder, CAdminDevicesTab::NVR_TYPE));
  shown.Rename(recorder);
  CAdminDevicesTab* tab = shown.tab;
  auto* storage = Child<QSpinBox>(tab, "NVRStorageTime");
  ASSERT_NE(storage, nullptr);
  // A copy by value, so it keeps the old settings for the comparison even if the object changes.
  const COnlineNVRDeviceObj::StorageConfig before = recorder->GetStorageConfig();
  // Never the held value: 333 becomes 334, anything else becomes 333. Without a real change Apply
  // would have nothing to send.
  const int hours = static_cast<int>(before.storageTime) == 333 ? 334 : 333;
  storage->setValue(hours);
  ASSERT_TRUE(shown.apply.isEnabled());
  guiagenttest::Road::TakeLogLines();
  // Stopped only after the page is filled and edited, so that the send itself is the step that
  // fails.
  ASSERT_EQ(guiagenttest::Road::Installation()->StopDevice(kRecorder), 0);

  EXPECT_FALSE(tab->SaveDeviceProperties());
  // Apply stays on so that the operator can try again with the edit still pending.
  EXPECT_TRUE(shown.apply.isEnabled());
  const COnlineNVRDeviceObj::StorageConfig after = recorder->GetStorageConfig();
  EXPECT_EQ(after.storageTime, before.storageTime);
  EXPECT_EQ(after.pruneEnabled, before.pruneEnabled);
  EXPECT_EQ(after.delVideo, before.delVideo);
  EXPECT_EQ(after.delLockedVideo, before.delLockedVideo);
  const QString logged = guiagenttest::Road::TakeLogLines().join(QLatin1Char('\n'));
  // Looks for the message number alone, whatever its parameters. The closing bracket keeps a
  // longer number that starts with the same digits from matching.
  EXPECT_FALSE(logged.contains(QStringLiteral("msgId(%1) ").arg(MSG_INFO_USER_MODIFIED_NVR_STORAGETIME_5)))
      << logged.toStdString();
}

}  // namespace
