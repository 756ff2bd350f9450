// ExportManagerPluginTest.cpp: the export manager plug-in through the factory: one per process and
// gone with its last reference, its entry on the main window for an operator with the export right,
// its observers, the texts of its lists, its directories and the player copy, and its events.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

// Takes the manager from the factory in each case and compares what it does with the labels,
// message boxes, queues and observer calls that the test host provides. The fixture logs an
// operator on, holds one reference to the manager for the case, and gives it back before the
// factory is unloaded, so that the next case begins with a new manager. Logon, the running flag
// and the device directory belong to the process, so a case that changes them has to put them
// back. OwnMainWindow carries Q_OBJECT to have a class name of its own, unlike a plain
// QMainWindow.
class OwnMainWindow : public QMainWindow {
  Q_OBJECT
};

namespace {

using emtest::LabelOf;

// Each call adds a reference that the caller has to give back with Release(-1); the first case
// counts them.
CExportManagerPlugin* Manager() {
  return static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
}

// Filtering by object name leaves out other actions of the window, and returning a list rather
// than the first match lets a case notice an entry added twice.
QList<QAction*> Actions(QWidget* window) {
  QList<QAction*> found;
  for (QAction* a : window->actions())
    if (a->objectName() == QLatin1String("exportManager")) found << a;
  return found;
}

// Cases reach the manager through Get(), so that TearDown knows which reference to give back.
class ExportManagerPluginTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the case's body, but TearDown still runs, possibly with no
  // manager fetched.
  void SetUp() override { ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString(); }
  void TearDown() override {
    // The case's reference goes first and the factory's after it, so the manager can go before the
    // posted events are run. Observers on a case's stack are already destroyed by now and must
    // have been removed in the body.
    if (m_manager != nullptr) m_manager->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  CExportManagerPlugin* Get() {
    // Fetching only once keeps the case at a single reference however often Get() is called.
    if (m_manager == nullptr) m_manager = Manager();
    return m_manager;
  }

  // Null until Get() is called, and set back to null by a case that releases the reference itself,
  // so that TearDown does not release it twice.
  CExportManagerPlugin* m_manager = nullptr;
  // Shared by all observers of a case, so it shows the order of calls between them as well as the
  // calls of each.
  QStringList m_log;
};

// Counts the references down to the manager's end, then checks that a new one reads its texts
// again.
TEST_F(ExportManagerPluginTest, OnePerProcessItsLastReleaseDeletesItAndANewOneLoadsTheTextsAgain) {
  CExportManagerPlugin* first = Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPluginType(), QStringLiteral("ViewService"));
  CExportManagerPlugin* again = Manager();
  EXPECT_EQ(again, first);
  // Brings three references (the factory's, the one from Get() and this one) back to two, which is
  // why the releases below return 1 and then 0.
  again->Release(-1);
  EXPECT_EQ(CExportManagerPlugin::ExitMainWindowQuestion(), LabelOf("EXPORT_EXIT_STATUS"));

  // The factory's reference and ours: the last one takes the manager and its texts with it.
  m_manager = nullptr;
  EXPECT_EQ(first->Release(-1), 1);
  // From here on the first pointer is dangling. The question text can still be asked for because
  // it is a static method.
  EXPECT_EQ(first->Release(-1), 0);
  EXPECT_TRUE(CExportManagerPlugin::ExitMainWindowQuestion().isEmpty())
      << "the texts are reset with the last manager";
  GuiTestHost::RunPostedEvents();
  ASSERT_NE(Get(), nullptr);
  EXPECT_EQ(CExportManagerPlugin::ExitMainWindowQuestion(), LabelOf("EXPORT_EXIT_STATUS"));
}

// Goes through three kinds of widget as "op", then repeats the plain main window as "guest", so
// that the missing right is the only difference.
TEST_F(ExportManagerPluginTest, TheEntryIsAddedToAPlainMainWindowForAnOperatorWithTheExportRight) {
  CExportManagerPlugin* manager = Get();
  // Registered before Initialize, to see that the new action is announced to observers already
  // there.
  emtest::RecordingObserver early(&m_log, "early");
  manager->AddExportManagerUpdate(&early);
  QMainWindow main;
  manager->Initialize(&main, nullptr);
  const QList<QAction*> actions = Actions(&main);
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions.first()->text(), QStringLiteral("Export Manager"));
  EXPECT_TRUE(m_log.contains(QStringLiteral("early ConnectExportManagerAction exportManager")))
      << m_log.join(QLatin1Char(',')).toStdString();

  // Neither a subclass of the main window nor another widget gets it, but the widget is kept for the
  // observers that come later.
  OwnMainWindow own;
  QWidget plain;
  // The order matters for the check on the late observer: the plain widget is initialized last, so
  // that is the one the manager keeps.
  for (QWidget* w : {static_cast<QWidget*>(&own), &plain}) {
    manager->Initialize(w, nullptr);
    EXPECT_TRUE(w->actions().isEmpty());
    EXPECT_EQ(manager->MainWidget(), w);
  }
  emtest::RecordingObserver late(&m_log, "late");
  manager->AddExportManagerUpdate(&late);
  EXPECT_EQ(late.initWidget, &plain);
  // Both observers live on this stack frame, and the manager would otherwise keep pointers to them
  // into TearDown.
  manager->RemoveExportManagerUpdate(&early);
  manager->RemoveExportManagerUpdate(&late);

  // An operator without the right gets nothing.
  CDataStore::Instance()->Logout();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("guest"), QStringLiteral("secret")));
  QMainWindow guests;
  manager->Initialize(&guests, nullptr);
  EXPECT_TRUE(guests.actions().isEmpty());
  // Leaves nobody logged on, so that the next SetUp logs "op" on again. Start does not replace a
  // user who is still on, and "guest" would carry over into the next case.
  CDataStore::Instance()->Logout();
}

// Registers one observer twice and a null one as well, neither of which may leave a trace in the
// log.
TEST_F(ExportManagerPluginTest, ObserversRegisterOnceAndAreToldInOrderUntilTheyLeave) {
  CExportManagerPlugin* manager = Get();
  emtest::RecordingObserver a(&m_log, "a");
  emtest::RecordingObserver b(&m_log, "b");
  manager->AddExportManagerUpdate(&a);
  manager->AddExportManagerUpdate(&a);
  manager->AddExportManagerUpdate(nullptr);
  manager->AddExportManagerUpdate(&b);
  // "Init 0" means a null widget: Initialize has not been called on this manager, so it has no
  // main widget to pass on.
  EXPECT_EQ(m_log, (QStringList{QStringLiteral("a SetExportManager 1"), QStringLiteral("a Init 0"),
                                QStringLiteral("b SetExportManager 1"), QStringLiteral("b Init 0")}));
  m_log.clear();
  CPlaylistItem item;
  manager->AddRecExportItem(&item);
  manager->ShowExportManager();
  // Leaves between two notifications, so the expected log has both observers for the first two
  // calls and only "b" for the last two.
  manager->RemoveExportManagerUpdate(&a);
  manager->UpdateLogExportItem(&item);
  manager->ExitMainWindow(nullptr);
  EXPECT_EQ(m_log, (QStringList{QStringLiteral("a AddRecExportItem"), QStringLiteral("b AddRecExportItem"),
                                QStringLiteral("a ShowExportManagerDialog"),
                                QStringLiteral("b ShowExportManagerDialog"),
                                QStringLiteral("b UpdateLogExportItem"), QStringLiteral("b Close")}));
  // The dialog's questions are the manager's own answers, not the observers'.
  EXPECT_FALSE(manager->IsExportManagerDlgShown());
  EXPECT_FALSE(manager->IsExportManagerDlgBlockingRect(QRect(0, 0, 10, 10)));
  manager->RemoveExportManagerUpdate(&b);
}

// Checks each known status against its label, then two values outside the table, 42 and -1, which
// must fall back to the unknown text.
TEST_F(ExportManagerPluginTest, StatusAndTypeTextsComeFromTheTable) {
  CExportManagerPlugin* manager = Get();
  const struct {
    int status;
    const char* key;
  } statuses[] = {{EXPORT_STATUS_UNKNOWN, "EXPORT_STATUS_UNKNOWN"},
                  {EXPORT_STATUS_EXPORTING, "EXPORT_STATUS_EXPORTING"},
                  {EXPORT_STATUS_WAITING, "EXPORT_STATUS_WAITING"},
                  {EXPORT_STATUS_SUCCESSFUL, "EXPORT_STATUS_SUCCESSFUL"},
                  {EXPORT_STATUS_FAILED, "EXPORT_STATUS_FAILED"},
                  {EXPORT_STATUS_FAILED_FILE_ERROR, "EXPORT_STATUS_FAILED_FILE_ERROR"},
                  {EXPORT_STATUS_CANCELED, "EXPORT_STATUS_CANCELED"},
                  {EXPORT_STATUS_NOTHING_TO_EXPORT, "EXPORT_STATUS_NOTHING_TO_EXPORT"},
                  {EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS, "EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS"},
                  {EXPORT_STATUS_INITING, "EXPORT_STATUS_INITING"},
                  {42, "EXPORT_STATUS_UNKNOWN"},
                  {-1, "EXPORT_STATUS_UNKNOWN"}};
  for (const auto& c : statuses) {
    QString text;
    manager->ExportStatusToString(static_cast<EXPORT_STATUS>(c.status), text);
    EXPECT_EQ(text, LabelOf(c.key)) << c.status;
  }
  // The audio value 5 shows that a stream count above 1 is accepted as well as a plain flag.
  const struct {
    int video;
    int audio;
    const char* key;
  } types[] = {{1, 1, "EXPORT_TYPE_VIDEO_AND_AUDIO"},
               {1, 0, "EXPORT_TYPE_VIDEO_ONLY"},
               {0, 5, "EXPORT_TYPE_AUDIO_ONLY"},
               {0, 0, "EXPORT_TYPE_NO_VIDEO_OR_AUDIO"}};
  for (const auto& c : types) {
    QString text;
    manager->ExportTypeToString(c.video, c.audio, text);
    EXPECT_EQ(text, LabelOf(c.key)) << c.video << c.audio;
  }
}

// The first decisive clip wins; otherwise all waiting or all successful, counted over every entry.
TEST_F(ExportManagerPluginTest, AnItemsStatusTextIsItsFirstDecisiveClipOrItsUniformState) {
  CExportManagerPlugin* manager = Get();
  constexpr int kNull = -1;
  // In the third row the successful clip decides nothing, the file error decides for "failed", and
  // the exporting clip after it no longer matters. A waiting clip beside an initing one still
  // reads as waiting, and so does an empty list. One success beside a null entry is one of two,
  // not uniform, so the text is empty.
  const struct {
    std::vector<int> clips;
    const char* key;  // null: an empty text
  } cases[] = {
      {{EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_WAITING}, nullptr},
      {{EXPORT_STATUS_FAILED, EXPORT_STATUS_FAILED, EXPORT_STATUS_FAILED}, "EXPORT_STATUS_FAILED"},
      {{EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_FAILED_FILE_ERROR, EXPORT_STATUS_EXPORTING},
       "EXPORT_STATUS_FAILED"},
      {{EXPORT_STATUS_NOTHING_TO_EXPORT}, "EXPORT_STATUS_FAILED"},
      {{EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS}, "EXPORT_STATUS_FAILED"},
      {{EXPORT_STATUS_WAITING, EXPORT_STATUS_EXPORTING, EXPORT_STATUS_FAILED}, "EXPORT_STATUS_EXPORTING"},
      {{EXPORT_STATUS_CANCELED, EXPORT_STATUS_FAILED}, "EXPORT_STATUS_CANCELED"},
      {{EXPORT_STATUS_WAITING, EXPORT_STATUS_INITING}, "EXPORT_STATUS_WAITING"},
      {{}, "EXPORT_STATUS_WAITING"},
      {{EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_SUCCESSFUL}, "EXPORT_STATUS_SUCCESSFUL"},
      {{EXPORT_STATUS_SUCCESSFUL, kNull}, nullptr},
      {{EXPORT_STATUS_UNKNOWN}, nullptr},
  };
  for (const auto& c : cases) {
    CPlaylistItem item;
    for (int status : c.clips) {
      CExportClips* clip = nullptr;
      if (status != kNull) {
        // The null entry is appended like any other, so it counts towards the size of the list
        // although it has no status.
        clip = new CExportClips();
        clip->m_status = static_cast<EXPORT_STATUS>(status);
      }
      item.m_clips.append(clip);
    }
    // Starts with old text, so that a row expecting an empty result fails if the manager merely
    // leaves the string alone.
    QString text = QStringLiteral("stale");
    manager->PlaylistExportStatusToString(&item, text);
    EXPECT_EQ(text, c.key != nullptr ? LabelOf(c.key) : QString()) << ::testing::PrintToString(c.clips);
  }
  QString text = QStringLiteral("stale");
  manager->PlaylistExportStatusToString(nullptr, text);
  EXPECT_TRUE(text.isEmpty());
}

TEST_F(ExportManagerPluginTest, TheExitAsksOnlyWhileExportsAreQueued) {
  CExportManagerPlugin* manager = Get();
  emtest::TakeBoxes();
  // Both calls in this case return true, so only the list of boxes tells an exit without a
  // question from one that was confirmed.
  EXPECT_TRUE(manager->ExitMainWindowStatus());
  EXPECT_TRUE(emtest::TakeBoxes().isEmpty());
  // One live export, the recorded queue empty: the question is asked, and answered yes.
  manager->LiveQueue()->AddToQueue(new CPlaylistItem(), false, false);
  EXPECT_TRUE(manager->ExitMainWindowStatus());
  EXPECT_EQ(emtest::TakeBoxes(), QStringList{QStringLiteral("3|-|Ostrel|") + LabelOf("EXPORT_EXIT_STATUS") +
                                             QStringLiteral("|4000,10000,0")});
}

// Covers a directory that exists, one whose parent exists, and one whose parent is missing. The
// first two succeed without a box.
TEST_F(ExportManagerPluginTest, ADirectoryIsMadeOneLevelDeepOrTheOperatorIsTold) {
  CExportManagerPlugin* manager = Get();
  zttest::TempDir dir("emdir");
  emtest::TakeBoxes();
  QString existing = QString::fromStdString(dir.Path());
  EXPECT_TRUE(manager->MakeDirectory(existing));
  QString fresh = QString::fromStdString(dir.Path("new"));
  EXPECT_TRUE(manager->MakeDirectory(fresh));
  EXPECT_TRUE(QDir(fresh).exists());
  EXPECT_TRUE(emtest::TakeBoxes().isEmpty());
  QString deep = QString::fromStdString(dir.Path("missing/new"));
  // The second round shows that the box comes up on every failure and not just on the first.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(manager->MakeDirectory(deep));
    EXPECT_EQ(emtest::TakeBoxes(), QStringList{QStringLiteral("1|-|Ostrel|") +
                                               LabelOf("DIR_CREATION_FAILURE") + QStringLiteral("|400,0,0")});
  }
  // The missing parent must not have been made along the way either, or this path could have been
  // created in the second round.
  EXPECT_FALSE(QDir(deep).exists());
}

// The source is the small player file that Start wrote into the device directory.
TEST_F(ExportManagerPluginTest, ThePlayerIsCopiedOnceAndAFailedCopyIsSilent) {
  CExportManagerPlugin* manager = Get();
  zttest::TempDir dir("emplayer");
  const QString target = QString::fromStdString(dir.Path("OstrelPlayerSFX.exe"));
  manager->CopyOstrelPlayer(QString::fromStdString(dir.Path()));
  QFile copied(target);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("the player"));
  // The same QFile is opened again below, and opening one that is still open fails.
  copied.close();
  // A player already there is left as it is.
  dir.Write("OstrelPlayerSFX.exe", "mine");
  manager->CopyOstrelPlayer(QString::fromStdString(dir.Path()));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("mine"));
  // Into a directory that is not there: nothing, and no box.
  emtest::TakeBoxes();
  manager->CopyOstrelPlayer(QString::fromStdString(dir.Path("absent")));
  EXPECT_TRUE(emtest::TakeBoxes().isEmpty());
}

TEST_F(ExportManagerPluginTest, EstimatesFromBitRatesAddTheContainersAllowance) {
  CExportManagerPlugin* manager = Get();
  CZtTime start = emtest::At(10, 0, 0);
  CZtTime end = emtest::At(10, 0, 10);
  // A value that none of the results can equal, so the call has to write its output.
  RK_UINT64 size = 7;
  manager->EstimateFileSize(start, end, 1000000U, 8000U, size);
  // The expected value takes the video rate in bits and the audio rate in bytes per second:
  // 1000000 / 8 + 8000 is 133000, over 10 seconds 1330000, and with the factor 1.3 that makes
  // 1729000.
  EXPECT_EQ(size, 1729000U);
  // Above 32 bits the product is still exact.
  CZtTime hours = emtest::At(20, 0, 0);
  // Ten hours are 36000 seconds, and 4000000000 times 36000 is 144000000000000, far beyond 32
  // bits. The video rate itself still fits an unsigned 32-bit value but not a signed one.
  manager->EstimateFileSize(start, hours, 4000000000U, 0U, size);
  constexpr RK_UINT64 kBytes = 4000000000ULL * 36000ULL / 8;
  // Goes through double in the expected value too, so that the fraction is cut off as in the
  // conversion to an integer.
  EXPECT_EQ(size, static_cast<RK_UINT64>(static_cast<double>(kBytes) * 1.3));
  // An empty range gives 0, so the allowance is a proportion of the data and not a fixed amount on
  // top.
  manager->EstimateFileSize(start, start, 1000000U, 8000U, size);
  EXPECT_EQ(size, 0U);
  QString duration;
  manager->CreateDurationString(start, start, duration);
  EXPECT_EQ(duration, QStringLiteral("00:00:00"));
  manager->CreateDurationString(start, end, duration);
  EXPECT_EQ(duration, QStringLiteral("00:00:10"));
}

// A cancel request for a queued item runs from the manager's events, and only while the
// application runs.
TEST_F(ExportManagerPluginTest, EventsAreDroppedWhileTheApplicationIsNotRunning) {
  CExportManagerPlugin* manager = Get();
  emtest::RecordingObserver observer(&m_log, "o");
  manager->AddExportManagerUpdate(&observer);
  auto* item = new CPlaylistItem();
  manager->RecordedQueue()->AddToQueue(item, false, false);
  // Drops the calls from registering and queueing, which are not what this case is about.
  m_log.clear();
  CUtility::SetLoadingFlag();
  manager->CancelRecordedExport(item);
  // Delivers the request while the flag still says loading. The item stays queued, and the request
  // is gone rather than kept for later.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(manager->RecordedQueue()->Size(), 1);
  // Needed for the second cancel and for the cases after this one: the flag is process-wide, and
  // Start sets it only during the first set-up.
  CUtility::SetRunningFlag();
  manager->CancelRecordedExport(item);
  // The cancel is carried out from an event, so the queue is not yet expected to be empty when
  // CancelRecordedExport returns.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return manager->RecordedQueue()->Size() == 0; }, 10));
  // The very same object moves to the log queue, so the pointer is still valid after the cancel.
  EXPECT_EQ(manager->LogQueue()->FirstItem(), item);
  EXPECT_TRUE(m_log.contains(QStringLiteral("o RemoveRecExportItem")));
  manager->RemoveExportManagerUpdate(&observer);
}

TEST_F(ExportManagerPluginTest, TheDiscCommandIsOnlyKept) {
  CExportManagerPlugin* manager = Get();
  QString path = QStringLiteral("/usr/bin/true");
  manager->SetDiscCmdPath(path);
  EXPECT_EQ(manager->DiscCmdPath(), path);
  // The size is a fixed figure and is not measured: the player file in the device directory holds
  // just ten bytes.
  EXPECT_EQ(manager->ExportPlayerSize(), 23068672U);
}

}  // namespace

#include "ExportManagerPluginTest.moc"
