// QuickExportDialogTest.cpp: the quick export dialog on its form, over a tile of the test's: the
// export dialog behind the export right, the event mark on live and recorded video, the snapshot's
// statuses as the operator is told them, and the busy flag that keeps a second action out.
#include "DUIQuickExportDlg.h"

#include "ExportFixtureHost.h"
#include "ExportServiceStub.h"
#include "ViewServiceStubs.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DUIExportPlugin.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "VideoWidget.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

const char* const kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";

/// The session's device manager: the export right as the case grants it.
class RightsDM : public ZtDMFailClosed<IZtDeviceManagerSeam> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return QStringLiteral("7-") + user;
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& /*attrName*/,
                   const QString& /*attrValue*/) override {
    return exportRight && token == QLatin1String(kExportRight);
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }

  bool exportRight = true;
};

/// The export plug-in: counts the export dialogs it was asked for.
class ExportPlugin : public ExportServiceStub {
 public:
  using ExportServiceStub::ShowExportDialog;
  void ShowExportDialog() override { ++shown; }
  int shown = 0;
};

/// The active tile: the device it shows, the status its snapshot gives (held back while `hold` is
/// set, until the case lets it go) and the marks it was asked for.
class Tile : public CVideoWidget {
 public:
  Tile() : CVideoWidget(nullptr, nullptr, "VideoWidget_Quick", Qt::WindowFlags()) {}
  using CVideoWidget::MarkVideo;
  COnlineDeviceObj* GetDevice() override { return device; }
  SNAPSHOT_STATUS CaptureStill() override {
    ++captures;
    if (hold) release.acquire();
    return status;
  }
  bool MarkVideo() override {
    ++marks;
    return true;
  }
  COnlineDeviceObj* device = nullptr;
  std::atomic<SNAPSHOT_STATUS> status{SNAPSHOT_SAVED};
  std::atomic<int> captures{0};
  std::atomic<bool> hold{false};
  QSemaphore release;
  int marks = 0;
};

QStringList Entries() {
  QStringList texts;
  for (const LMXInfoBar::Entry& e : LMXInfoBar::entries()) texts << e.text;
  return texts;
}

class Dialog : public DUIQuickExportDlg {
 public:
  using DUIQuickExportDlg::m_CancelButton;
  using DUIQuickExportDlg::m_ExportButton;
  using DUIQuickExportDlg::m_MarkEventButton;
  using DUIQuickExportDlg::m_SnapshotButton;
  QDialog* Form() { return dialogPtr(); }
  // What reaches the base's key routing.
  bool handleF3Key(QObject* /*object*/) override {
    ++baseF3;
    return false;
  }
  bool handleF4Key(QObject* /*object*/) override {
    ++baseF4;
    return false;
  }
  bool handleNavRight(QObject* /*object*/) override {
    ++baseRight;
    return true;
  }
  int baseF3 = 0;
  int baseF4 = 0;
  int baseRight = 0;
};

class QuickExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(exportfixture::Start()) << GuiTestHost::SkipReason().toStdString();
    // The dialog base routes keys only while the console runs.
    CUtility::SetRunningFlag();
    CFactory::Instance()->ShareInstance("VSrvDUIExportPlugin", &exporter);
    CFactory::Instance()->ShareInstance("DMAbstract", &dm);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("pw")));
    live = std::make_unique<COnlineCameraDeviceObj>(QStringLiteral("uuid:cam-1"), QString(), ZtStringMap(),
                                                    ZtStringMap());
    recorded = std::make_unique<COnlineNVRDeviceObj>(QStringLiteral("uuid:nvr-1"), QString(), ZtStringMap(),
                                                     ZtStringMap());
    tile = std::make_unique<Tile>();
    CDataStore::Instance()->SetCurrentVideoWidget(tile.get());
    exportfixture::TakeBoxes();
    LMXInfoBar::closeAll();
    dialog = std::make_unique<Dialog>();
  }
  void TearDown() override {
    if (tile != nullptr) tile->release.release(100);
    dialog.reset();
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    tile.reset();
    CDataStore::Instance()->LoginAbandoned(0, 0);
    CFactory::Instance()->WithdrawInstance(&exporter);
    CFactory::Instance()->WithdrawInstance(&dm);
    LMXInfoBar::closeAll();
  }

  /// A key on a button of the dialog, through its filter: whether the filter took it.
  bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    return dialog->eventFilter(dialog->m_CancelButton, &press);
  }
  void ShowOrFail() {
    ASSERT_EQ(dialog->Show(), 1);
    ASSERT_NE(dialog->Form(), nullptr);
    ASSERT_NE(dialog->m_ExportButton, nullptr);
    ASSERT_NE(dialog->m_MarkEventButton, nullptr);
    ASSERT_NE(dialog->m_SnapshotButton, nullptr);
    ASSERT_NE(dialog->m_CancelButton, nullptr);
  }

  ExportPlugin exporter;
  RightsDM dm;
  std::unique_ptr<COnlineDeviceObj> live;
  std::unique_ptr<COnlineDeviceObj> recorded;
  std::unique_ptr<Tile> tile;
  std::unique_ptr<Dialog> dialog;
};

// F1 closes the dialog and opens the export video dialog; until the next show no key acts, not
// even Cancel or a mark. Without the export right the button is disabled and F1 opens nothing.
TEST_F(QuickExportDialogTest, ExportOpensTheExportDialogOnlyWithTheRightAndLeavesTheKeysDeadUntilShown) {
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  EXPECT_TRUE(dialog->Form()->isVisible());
  EXPECT_TRUE(dialog->m_ExportButton->isEnabled());
  EXPECT_TRUE(Press(Qt::Key_F1));
  EXPECT_EQ(exporter.shown, 1);
  EXPECT_FALSE(dialog->Form()->isVisible());
  tile->device = recorded.get();
  for (const int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) Press(key);
  dialog->m_ExportButton->click();
  EXPECT_EQ(exporter.shown, 1);
  EXPECT_EQ(tile->marks, 0);
  EXPECT_EQ(tile->captures.load(), 0);

  dm.exportRight = false;
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  EXPECT_FALSE(dialog->m_ExportButton->isEnabled());
  Press(Qt::Key_F1);
  dialog->goExport();
  EXPECT_EQ(exporter.shown, 1);
  EXPECT_TRUE(dialog->Form()->isVisible());

  // The right is read at every show.
  dm.exportRight = true;
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  EXPECT_TRUE(dialog->m_ExportButton->isEnabled());
}

// Cancel closes the dialog and leaves it busy: F4 then goes on to the base, as do the navigation
// keys at any time.
TEST_F(QuickExportDialogTest, CancelClosesAndOtherKeysGoOnToTheBase) {
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  EXPECT_TRUE(Press(Qt::Key_Right, Qt::ControlModifier));
  EXPECT_EQ(dialog->baseRight, 1);
  EXPECT_FALSE(Press(Qt::Key_A));
  EXPECT_TRUE(dialog->Form()->isVisible());
  EXPECT_TRUE(Press(Qt::Key_F4));
  EXPECT_EQ(dialog->baseF4, 0);
  EXPECT_FALSE(dialog->Form()->isVisible());
  EXPECT_FALSE(Press(Qt::Key_F4));
  EXPECT_EQ(dialog->baseF4, 1);
  tile->device = recorded.get();
  Press(Qt::Key_F2);
  EXPECT_EQ(tile->marks, 0);
}

// The form is bound once and shown many times: one click still runs its action once.
TEST_F(QuickExportDialogTest, ShownAgainAClickRunsItsActionOnce) {
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  tile->device = recorded.get();
  dialog->m_MarkEventButton->click();
  EXPECT_EQ(tile->marks, 1);
  dialog->m_ExportButton->click();
  EXPECT_EQ(exporter.shown, 1);
}

// Live video cannot be marked; recorded video is, and the dialog stays open and idle for the next
// key. Without a tile or a device nothing is marked or said.
TEST_F(QuickExportDialogTest, MarkEventMarksRecordedVideoOnly) {
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  const struct {
    COnlineDeviceObj* device;
    bool withTile;
    const char* said;
    int marks;
  } cases[] = {{nullptr, false, nullptr, 0},
               {nullptr, true, nullptr, 0},
               {live.get(), true, "LMX_MARKEVENT_CANNOT_MARK_LIVE", 0},
               {recorded.get(), true, "LMX_MARKEVENT_SUCCESS", 1}};
  for (const auto& c : cases) {
    LMXInfoBar::closeAll();
    tile->marks = 0;
    tile->device = c.device;
    CDataStore::Instance()->SetCurrentVideoWidget(c.withTile ? tile.get() : nullptr);
    EXPECT_TRUE(Press(Qt::Key_F2));
    EXPECT_EQ(tile->marks, c.marks) << (c.said != nullptr ? c.said : "nothing");
    EXPECT_EQ(Entries(), c.said != nullptr ? QStringList({QLatin1String(c.said)}) : QStringList());
    EXPECT_TRUE(dialog->Form()->isVisible());
  }
  const QList<LMXInfoBar::Entry> entries = LMXInfoBar::entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].type, LMXInfoBar::INFO_BAR_MESSAGE);
  EXPECT_EQ(entries[0].priority, 60);
}

// Each status of the tile's snapshot, and a missing tile or device, as the operator is told it:
// a missing drive in a box, everything else on the information bar. The "checking" entry goes
// once the result is in, and the dialog takes the next key.
TEST_F(QuickExportDialogTest, EachSnapshotStatusIsReportedAsItsMessage) {
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  const struct {
    SNAPSHOT_STATUS status;
    bool withDevice;
    const char* said;
    bool box;
  } cases[] = {{SNAPSHOT_SAVED, true, "LMX_SNAPSHOT_SUCCESS", false},
               {SNAPSHOT_UNKNOWN_ERROR, true, "LMX_SNAPSHOT_FAILED", false},
               {SNAPSHOT_ERROR_WRITING_TO_DEVICE, true, "LMX_SNAPSHOT_FAILED", false},
               {SNAPSHOT_NO_OUTPUT_DEVICE, true, "LMX_EXPORT_MOUNT_DRIVE", true},
               {SNAPSHOT_NO_SOURCE_DEVICE, true, "LMX_SNAPSHOT_FAILED_NO_VIDEO", false},
               {SNAPSHOT_IMAGE_NOT_ACCESSIBLE, true, "LMX_SNAPSHOT_FAILED_NO_IMAGE", false},
               {SNAPSHOT_OUTPUT_DEVICE_FULL, true, "LMX_SNAPSHOT_FAILED_DEVICE_FULL", false},
               {SNAPSHOT_SAVED, false, "LMX_SNAPSHOT_FAILED", false}};
  for (const auto& c : cases) {
    LMXInfoBar::closeAll();
    exportfixture::TakeBoxes();
    tile->status = c.status;
    tile->device = c.withDevice ? recorded.get() : nullptr;
    const int before = tile->captures.load();
    ASSERT_TRUE(Press(Qt::Key_F3));
    EXPECT_EQ(Entries(), QStringList({QStringLiteral("CHECKING_FOR_USB")})) << c.said;
    ASSERT_TRUE(GuiTestHost::Spin([] { return !Entries().contains(QStringLiteral("CHECKING_FOR_USB")); }, 10))
        << c.said;
    const QList<exportfixture::Box> boxes = exportfixture::TakeBoxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1) << c.said;
      EXPECT_EQ(boxes[0].caption, QLatin1String("QUICK_EXPORT"));
      EXPECT_EQ(boxes[0].text, QLatin1String(c.said));
      EXPECT_EQ(boxes[0].buttons, QLatin1String("[DLG_OK][][] 0 -1"));
      EXPECT_TRUE(Entries().isEmpty()) << Entries().join(QLatin1Char('|')).toStdString();
    } else {
      EXPECT_TRUE(boxes.isEmpty()) << c.said;
      EXPECT_EQ(Entries(), QStringList({QLatin1String(c.said)}));
    }
    EXPECT_EQ(tile->captures.load() - before, c.withDevice ? 1 : 0) << c.said;
    EXPECT_TRUE(dialog->Form()->isVisible());
  }
}

// A second F3 while the first snapshot is being written starts none and goes on to the base; once
// the result is in, F3 takes the next one.
TEST_F(QuickExportDialogTest, ASecondSnapshotWaitsForTheFirstsResult) {
  ASSERT_NO_FATAL_FAILURE(ShowOrFail());
  tile->device = recorded.get();
  tile->hold = true;
  ASSERT_TRUE(Press(Qt::Key_F3));
  ASSERT_TRUE(GuiTestHost::Spin([&] { return tile->captures.load() == 1; }, 10));
  EXPECT_FALSE(Press(Qt::Key_F3));
  EXPECT_EQ(dialog->baseF3, 1);
  dialog->goSnapshot();
  EXPECT_FALSE(Press(Qt::Key_F4)) << "busy: Cancel waits too";
  EXPECT_TRUE(dialog->Form()->isVisible());
  tile->hold = false;
  tile->release.release();
  ASSERT_TRUE(GuiTestHost::Spin(
      [] { return Entries() == QStringList({QStringLiteral("LMX_SNAPSHOT_SUCCESS")}); }, 10));
  EXPECT_EQ(tile->captures.load(), 1);
  EXPECT_TRUE(Press(Qt::Key_F3));
  ASSERT_TRUE(GuiTestHost::Spin([&] { return tile->captures.load() == 2; }, 10));
}

}  // namespace
