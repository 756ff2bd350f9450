// ExportModelTest.cpp: the export model: the clips' estimate, a job checked against a removable drive
// or a disc (sizes that fit exactly, one byte more, the player's share, the operator's answer), the
// job kept or replaced, and mounting the drive afresh with the operator's help; the export dialogs'
// own texts from the catalogue the console ships for them.
#include "ExportModel.h"

#include "ExportFixtureHost.h"
#include "System/DVDUtility.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/ZtTrans.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using exportfixture::WriteFile;

// The answers the tests script for message boxes, given as button codes. In hexadecimal kYes is
// 4000 and kNo is 10000, the digits expected in a recorded box's button text further down.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
constexpr int kOk = 0x400;
// The bytes a job grows by when the player goes along: 22 * 1024 * 1024. The model's ExportSize()
// must include exactly this amount, so a change of the model's figure has to be followed here.
constexpr RK_UINT64 kPlayer = 23068672ULL;
constexpr RK_UINT64 kDvd = 4700000000ULL;

class ExportModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!exportfixture::Start()) GTEST_SKIP() << "no application";
    ASSERT_TRUE(dir.isValid());
    // The warning's size goes into its placeholder.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("dui_export_en.xml")),
                          "<Resources><Labels><LMX_EXPORT_DEVICE_TOOSMALL_WARNING text=\"Needs %1, go on?\"/>"
                          "</Labels></Resources>"));
    CZtTrans::Instance()->SetDirectory(dir.path());
    CZtTrans::Instance()->Flush();
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("cdrecord")), exportfixture::kStandInCdrecord, true));
    SetDiscTools(dir.filePath(QStringLiteral("cdrecord")), dir.filePath(QStringLiteral("no-eject")), nullptr);
    // The pause is noted in the drive's own call list instead of being waited out, so a test sees
    // where it falls between two mounts. The function holds the fixture's pointer and therefore
    // has to be taken back in TearDown.
    ExportModel::SetMountPause(
        [this](int seconds) { options.drive.calls << QStringLiteral("pause %1").arg(seconds); });
    // Both objects are members of the fixture, so the factory holds them only on loan: they have
    // to be withdrawn before the fixture is destroyed.
    CFactory::Instance()->ShareInstance("ExportManager", &manager);
    CFactory::Instance()->ShareInstance("LMXOptions", &options);
    exportfixture::TakeBoxes();
    LMXInfoBar::closeAll();
  }
  // Runs after a skipped or failed SetUp too, and after tests that withdrew the manager or the
  // options themselves, so each step has to bear being done with nothing to undo or for the second
  // time.
  void TearDown() override {
    CFactory::Instance()->WithdrawInstance(&manager);
    CFactory::Instance()->WithdrawInstance(&options);
    ExportModel::SetMountPause(nullptr);
    SetDiscTools(QString(), QString(), nullptr);
    CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
    CZtTrans::Instance()->Flush();
    LMXInfoBar::closeAll();
  }

  COnlineDeviceObj* Device(bool audio = false) {
    auto* device =
        new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-1"), QString(), ZtStringMap(), ZtStringMap());
    // The fixture owns the device and a clip merely points to it. Lists and models are local to
    // the tests and so are gone before the devices are.
    devices.emplace_back(device);
    if (audio) {
      auto* parameters = new StreamParameters();
      device->SetAudioStreamParameters(parameters);
      // Gives up the creator's reference, and only after the device was handed the object: the
      // estimate looks at the device's audio parameters later, so the device's hold has to keep
      // them alive.
      parameters->Release(-1);
    }
    return device;
  }
  /// A list of `clips` clips with devices (the model takes it when it stores it).
  ExportParamsList* Clips(int clips) {
    auto* list = new ExportParamsList();
    for (int i = 0; i < clips; ++i) {
      auto* clip = new ExportParams();
      clip->Device = Device();
      list->append(clip);
    }
    return list;
  }
  bool Set(ExportModel& model, ExportParamsList* list, EXPORT_ITEM_TYPE type, bool player) {
    const bool stored =
        model.Set(&camera, list, type, QStringLiteral("KVF"), player,
                  QDateTime(QDate(2010, 3, 4), QTime(10, 0), Qt::UTC),
                  QDateTime(QDate(2010, 3, 4), QTime(11, 0), Qt::UTC), QStringLiteral("Gate"), true);
    // A refused list stays with the caller and is deleted here, so after a false result the test's
    // pointer to it must not be used again. For the same reason only lists made with new may be
    // passed in.
    if (!stored) delete list;
    return stored;
  }
  void Disc(const char* atip) {
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("toc")), "blank\n"));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("atip")), atip));
  }

  QTemporaryDir dir;
  StreamParameters camera;
  exportfixture::RecordingExportManager manager;
  exportfixture::ScriptedOptions options;
  std::vector<std::unique_ptr<COnlineDeviceObj>> devices;
};

// Three clips count, 3 * 3000000000 = 9000000000 bytes. The sum is beyond 32 bits, where it would
// wrap to 410065408.
TEST_F(ExportModelTest, TheClipsEstimateAddsUpInSixtyFourBits) {
  manager.clipBytes = 3000000000ULL;
  std::unique_ptr<ExportParamsList> list(Clips(2));
  auto* noDevice = new ExportParams();
  list->append(noDevice);
  auto* withAudio = new ExportParams();
  withAudio->Device = Device(true);
  list->append(withAudio);
  EXPECT_EQ(ExportModel::GetExportClipSize(&camera, list.get()), 9000000000ULL);
  EXPECT_EQ(manager.audioSeen, std::vector<bool>({false, false, true}))
      << "the clip without a device is skipped";
  EXPECT_EQ(ExportModel::GetExportClipSize(nullptr, list.get()), 0ULL);
  CFactory::Instance()->WithdrawInstance(&manager);
  EXPECT_EQ(ExportModel::GetExportClipSize(&camera, list.get()), 0ULL) << "no export manager";
}

// The drive's free bytes against the clips and the player: equal fits without a question, one byte
// more asks; Yes stores the larger job, No stores nothing and unmounts.
TEST_F(ExportModelTest, AJobForTheDriveIsCheckedAgainstItsFreeSpace) {
  // Each job has two clips. 5000000000 each fills the drive exactly, and one byte more per clip
  // makes 10000000002, which asks. With the player, (10000000000 - 23068672) / 2 = 4988465664
  // each, and twice that plus the player is again exactly the free space.
  const RK_UINT64 free = 10000000000ULL;
  const struct {
    RK_UINT64 clip;
    bool player;
    int answer;
    bool asked;
    bool stored;
  } cases[] = {{free / 2, false, 0, false, true},
               {free / 2 + 1, false, kYes, true, true},
               {free / 2 + 1, false, kNo, true, false},
               {(free - kPlayer) / 2, true, 0, false, true},
               {(free - kPlayer) / 2 + 1, true, kNo, true, false}};
  for (const auto& c : cases) {
    ExportModel model;
    options.drive.freeBytes = free;
    options.drive.calls.clear();
    manager.clipBytes = c.clip;
    exportfixture::Answer({c.answer});
    ExportParamsList* list = Clips(2);
    ASSERT_EQ(Set(model, list, EXPORT_ITEM_TYPE_USB, c.player), c.stored) << c.clip;
    const QList<exportfixture::Box> boxes = exportfixture::TakeBoxes();
    ASSERT_EQ(boxes.size(), c.asked ? 1 : 0) << c.clip;
    const RK_UINT64 required = 2 * c.clip + (c.player ? kPlayer : 0);
    if (c.asked) {
      EXPECT_EQ(boxes[0].caption, QStringLiteral("EXPORT_VIDEO_FAILED_TITLE"));
      // The model puts the size into the label as whole bytes with the unit behind it: the second
      // case reads "Needs 10000000002 B, go on?".
      EXPECT_EQ(boxes[0].text, QStringLiteral("Needs %1 B, go on?").arg(required));
      EXPECT_EQ(boxes[0].buttons, QStringLiteral("4000 10000 0"));
    }
    // Only a No leaves the drive unmounted. A job that was stored, with or without a question,
    // must find it still mounted.
    EXPECT_EQ(options.drive.calls.endsWith(QStringLiteral("unmount")), c.answer == kNo) << c.clip;
    EXPECT_TRUE(LMXInfoBar::entries().isEmpty()) << "the drive check's entry is closed";
    if (!c.stored) {
      // The model is new in each round, so a refused first job has to leave it without a list.
      EXPECT_EQ(model.Params(), nullptr);
      continue;
    }
    // The same pointer, not a copy: the model has taken over the list.
    EXPECT_EQ(model.Params(), list);
    EXPECT_EQ(model.ExportSize(), required);
    EXPECT_EQ(model.ExportDestinationSize(), free);
    EXPECT_EQ(model.ExportType(), EXPORT_ITEM_TYPE_USB);
    EXPECT_EQ(model.ExportFormat(), QStringLiteral("KVF"));
    EXPECT_EQ(model.IsPlayerIncluded(), c.player);
    EXPECT_EQ(model.CameraName(), QStringLiteral("Gate"));
    EXPECT_EQ(model.StartUTC(), QDateTime(QDate(2010, 3, 4), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(model.EndUTC(), QDateTime(QDate(2010, 3, 4), QTime(11, 0), Qt::UTC));
    EXPECT_TRUE(model.VerifySuccess());
  }
}

// A DVD's capacity with the player's share; No unmounts the drive even for a disc.
TEST_F(ExportModelTest, AJobForADiscIsCheckedAgainstTheMedium) {
  Disc("Supported modes: mmc_dvd\n");
  {
    ExportModel model;
    // 4676931328 bytes of clips and 23068672 of player make exactly 4700000000, so no question may
    // come. The next job is a single byte larger and must ask.
    manager.clipBytes = kDvd - kPlayer;
    ASSERT_TRUE(Set(model, Clips(1), EXPORT_ITEM_TYPE_DVD, true));
    EXPECT_EQ(model.ExportDestinationSize(), kDvd);
    EXPECT_EQ(model.ExportSize(), kDvd);
    EXPECT_TRUE(exportfixture::TakeBoxes().isEmpty());
  }
  Disc("Supported modes: mmc_dvd\n");
  {
    ExportModel model;
    manager.clipBytes = kDvd - kPlayer + 1;
    options.drive.calls.clear();
    exportfixture::Answer({kNo});
    EXPECT_FALSE(Set(model, Clips(1), EXPORT_ITEM_TYPE_DVD, true));
    EXPECT_EQ(exportfixture::TakeBoxes().size(), 1);
    // The whole list is compared: for a disc the drive is neither mounted nor asked for its space,
    // and the unmount after No is its only call.
    EXPECT_EQ(options.drive.calls, QStringList({QStringLiteral("unmount")}));
  }
  Disc("Supported modes: TAO\n");
  {
    ExportModel model;
    manager.clipBytes = 1000;
    ASSERT_TRUE(Set(model, Clips(1), EXPORT_ITEM_TYPE_DVD, false));
    // A medium whose modes do not name mmc_dvd is taken for a CD of 700 * 1024 * 1024 bytes.
    EXPECT_EQ(model.ExportDestinationSize(), 734003200ULL);
  }
  // The operator cancels the insert question: no medium, nothing stored.
  ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("load")), "1\n"));
  ExportModel model;
  EXPECT_FALSE(Set(model, Clips(1), EXPORT_ITEM_TYPE_DVD, false));
  EXPECT_EQ(exportfixture::TakeBoxes().size(), 1);
}

// A failed Set leaves the stored job; jobs without clips, destination or export manager are refused.
TEST_F(ExportModelTest, OnlyAJobThatFitsReplacesTheStoredOne) {
  ExportModel model;
  options.drive.freeBytes = 1000;
  ExportParamsList* first = Clips(1);
  ASSERT_TRUE(Set(model, first, EXPORT_ITEM_TYPE_USB, false));

  // Called directly, not through the fixture's Set(), which deletes a refused list: the empty one
  // below lives on the stack.
  EXPECT_FALSE(model.Set(&camera, nullptr, EXPORT_ITEM_TYPE_USB, QString(), false, {}, {}, QString(), false));
  ExportParamsList empty;
  EXPECT_FALSE(model.Set(&camera, &empty, EXPORT_ITEM_TYPE_USB, QString(), false, {}, {}, QString(), false));
  EXPECT_FALSE(Set(model, Clips(1), EXPORT_ITEM_TYPE_GENERIC, false));
  // One refusal for each of the four attempts; with fewer the drive could still mount and the job
  // be stored.
  options.drive.mountAnswers = {false, false, false, false};
  EXPECT_FALSE(Set(model, Clips(1), EXPORT_ITEM_TYPE_USB, false)) << "the drive does not mount";
  options.hasDrive = false;
  EXPECT_FALSE(Set(model, Clips(1), EXPORT_ITEM_TYPE_USB, false)) << "no drive";
  options.hasDrive = true;
  // After five refusals of different kinds both the list and the destination size are still those
  // of the first job. A Set() that wrote its fields before its last check would fail here.
  EXPECT_EQ(model.Params(), first);
  EXPECT_EQ(model.ExportDestinationSize(), 1000ULL);

  options.drive.freeBytes = 2000;
  ExportParamsList* second = Clips(2);
  ASSERT_TRUE(Set(model, second, EXPORT_ITEM_TYPE_USB, false));
  EXPECT_EQ(model.Params(), second);
  EXPECT_EQ(model.ExportDestinationSize(), 2000ULL);
  // The refused jobs must have closed their entries as well, not just the stored ones.
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());

  CFactory::Instance()->WithdrawInstance(&manager);
  ExportModel withoutManager;
  EXPECT_FALSE(Set(withoutManager, Clips(1), EXPORT_ITEM_TYPE_USB, false));
}

// Up to four attempts, a second's pause after the first and second failures, the attach box once
// after the third; a mounted drive is mounted afresh.
TEST_F(ExportModelTest, TheDriveIsMountedAfreshWithTheOperatorsHelp) {
  // In the third row two failures are each followed by a pause, the third by the box, and the
  // fourth attempt succeeds; in the fourth row that attempt fails too and ends the matter without
  // another pause or box.
  const struct {
    QList<bool> answers;
    bool mounted;
    bool result;
    const char* calls;
  } cases[] = {
      {{true}, false, true, "mounted?|mount"},
      {{false, true}, false, true, "mounted?|mount failed|pause 1|mount"},
      {{false, false, false, true},
       false,
       true,
       "mounted?|mount failed|pause 1|mount failed|pause 1|mount failed|box|mount"},
      {{false, false, false, false},
       false,
       false,
       "mounted?|mount failed|pause 1|mount failed|pause 1|mount failed|box|mount failed"},
      {{true}, true, true, "mounted?|unmount|mount"},
  };
  for (const auto& c : cases) {
    options.drive.calls.clear();
    options.drive.mountAnswers = c.answers;
    options.drive.mounted = c.mounted;
    exportfixture::Answer({kOk});
    ExportModel model;
    EXPECT_EQ(model.MountUSB(), c.result) << c.calls;
    // The box is noted in the same list as the drive's calls, so this one comparison fixes the
    // order and also how often the operator is asked. The loop below checks only the wording, and
    // runs zero times when no box came.
    EXPECT_EQ(options.drive.calls.join(QLatin1Char('|')), QLatin1String(c.calls));
    for (const auto& box : exportfixture::TakeBoxes()) {
      EXPECT_EQ(box.caption, QStringLiteral("EXPORT_VIDEO_TITLE"));
      EXPECT_EQ(box.text, QStringLiteral("LMX_EXPORT_MOUNT_DRIVE"));
      EXPECT_EQ(box.buttons, QStringLiteral("[DLG_OK][][] 0 -1"));
    }
  }
  ExportModel model;
  // Starts at a value other than 0, so that the check below shows the failing call itself wrote
  // the 0.
  RK_UINT64 bytes = 7;
  options.hasDrive = false;
  EXPECT_FALSE(model.MountUSB());
  EXPECT_FALSE(model.UnmountUSB());
  EXPECT_FALSE(model.GetUSBSpace(bytes));
  EXPECT_EQ(bytes, 0ULL);
  CFactory::Instance()->WithdrawInstance(&options);
  EXPECT_FALSE(model.MountUSB()) << "no options plug-in";
}

// The dialogs' own keys come from their translation base as shipped; a key the console's other views
// share still comes from the shared labels.
TEST(ExportTextsTest, TheShippedExportCatalogueGivesTheDialogsTheirTexts) {
  CZtTrans* trans = CZtTrans::Instance();
  // The translator is shared by the whole process, so language and directory are put back at the
  // end. The checks between are EXPECTs, which do not leave the test early and also report each
  // missing key in one run.
  const QString language = trans->Language();
  trans->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  trans->SetLanguage(QStringLiteral("en"));
  for (const char* key : {"QUICK_EXPORT",
                          "EXPORT_VIDEO_FAILED_TITLE",
                          "EXPORT_PROGRESS_TITLE",
                          "EXPORT_IN_PROGRESS",
                          "EXPORT_BURN_DISC_FAILURE",
                          "EXPORT_VERIFICATION_FAILED",
                          "CHECKING_FOR_DVD",
                          "CHECKING_FOR_USB",
                          "LMX_PREPARING_EXPORT",
                          "LMX_CANCEL_EXPORT",
                          "LMX_EXPORT_COMPLETE",
                          "LMX_EXPORT_COMPLETE_NO_PLAYER",
                          "LMX_EXPORT_CLIPS_FAILED",
                          "LMX_EXPORT_CANCEL_TIMEOUT",
                          "LMX_EXPORT_DEVICE_TOOSMALL_VERIFIED",
                          "LMX_EXPORT_DEVICE_TOOSMALL_WARNING",
                          "LMX_EXPORTING_FILEXOFX",
                          "LMX_EXPORTING_DVD_UPDATE",
                          "LMX_INFO_EXPORT_DISC_PREPARATION",
                          "LMX_INFO_EXPORT_DISC_VERIFICATION",
                          "LMX_INFO_EXPORT_DISC_FINALIZATION",
                          "NOTHING_TO_EXPORT_IN_TIME_RANGE",
                          "LMX_MARKEVENT_SUCCESS",
                          "LMX_MARKEVENT_CANNOT_MARK_LIVE",
                          "DLG_CONTINUE",
                          "DLG_STOP",
                          "DIALOG_CLOSE"}) {
    SCOPED_TRACE(key);
    QString own;
    // Looks in the dui_export base alone, so a key found only among the shared labels fails here.
    // The text found must then be the one exporttext::Text() gives.
    EXPECT_TRUE(trans->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                       QStringLiteral("text"), &own, QStringLiteral("dui_export")));
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(exporttext::Text(key), own);
  }
  QString shared;
  // DLG_OK has to be absent from the export base; otherwise the next line would not show that the
  // lookup goes on to the shared labels.
  EXPECT_FALSE(trans->GetResourceText(QStringLiteral("Labels"), QStringLiteral("DLG_OK"),
                                      QStringLiteral("text"), &shared, QStringLiteral("dui_export")));
  EXPECT_EQ(exporttext::Text("DLG_OK"), QStringLiteral("OK"));
  EXPECT_EQ(exporttext::Text("LMX_SNAPSHOT_SUCCESS"), QStringLiteral("The snapshot was saved."));
  trans->SetLanguage(language);
  trans->SetDirectory(QStringLiteral("./Translations"));
}

}  // namespace
