// SearchActionsTest.cpp: playing, exporting and locking a found recording: what reaches the main
// window, the export dialog and the recorder, and what the row shows afterwards.
#include "DUIList.h"
#include "MainWindowStubs.h"
#include "EnhancedSearchResultItem.h"
#include "SearchTab.h"
#include "SearchViewTestHost.h"
#include "System/DUIExportPlugin.h"
#include "System/StreamCatalog.h"
#include "System/ZtIsoText.h"
#include "System/ZtMediaWidget.h"
#include "ExportServiceStub.h"
#include "ViewServiceStubs.h"

#include <QColor>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimeEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// UDNs of the recorders whose agent shall throw. The set is static and outlives a case, so Start()
// empties it.
QSet<QString>& FailingRecorders() {
  static QSet<QString> set;
  return set;
}

/// The catalogue the recorder answers a synchronous query with; null for an empty one.
StreamCatalog*& Answer() {
  // The slot owns one reference to the catalogue until the agent takes it, Answers() replaces it
  // or TearDown() releases it.
  static StreamCatalog* answer = nullptr;
  return answer;
}

}  // namespace

// Exported under its plain C name because the fake agent, in a library of its own, finds it with
// dlsym.
extern "C" __attribute__((visibility("default"))) int SearchFakeAgentFails(const char* udn) {
  return FailingRecorders().contains(QString::fromUtf8(udn)) ? 1 : 0;
}

/// Hands the agent the prepared answer, whose reference goes with it.
extern "C" __attribute__((visibility("default"))) StreamCatalog* SearchFakeAgentAnswer(const char* /*udn*/) {
  StreamCatalog* answer = Answer();
  // Emptying the slot makes an answer good for one query. A second query gets null here, which the
  // agent turns into an empty catalogue.
  Answer() = nullptr;
  return answer;
}

namespace {

const char* const kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
const char* const kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";
const char* const kLockThumb = "Packages/Resources/DUI/Thumbnails/lockVideo.png";
const char* const kUnlockThumb = "Packages/Resources/DUI/Thumbnails/unlockVideo.png";

/// "<recorder> <start>/<end>" of a device's stream session.
QString Range(COnlineDeviceObj* device) {
  // The three short forms tell a missing device, "-", from a device without a stream session,
  // "uuid:r1 -", so a failed comparison shows how far the play got.
  if (device == nullptr) return QStringLiteral("-");
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return device->GetUdn() + QStringLiteral(" -");
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty()) return device->GetUdn() + QStringLiteral(" -");
  return QStringLiteral("%1 %2/%3")
      .arg(device->GetUdn(), QString::fromStdString(session->GetStartTime()),
           QString::fromStdString(session->GetEndTime()));
}

// Stands in for the main window and writes down what it is asked to stream. The fixture owns it,
// so Release() counts but does not delete, and Clone() returns the same object to keep all records
// in one list.
class MainWindow : public MainWindowStubs {
 public:
  using MainWindowStubs::StartStreaming;
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  bool StartStreaming(COnlineDeviceObj* device, bool trigger, bool remote, IVideoTile* tile) override {
    // The three digits are the trigger flag, the remote flag and whether a tile was passed: "100"
    // is a triggered local stream without an explicit tile.
    streamed << Range(device) + QStringLiteral(" %1%2%3").arg(trigger).arg(remote).arg(tile != nullptr);
    return true;
  }
  QStringList streamed;
};

/// A plug-in under the main window's name that is not the main window.
class NotTheMainWindow : public IZtPlugin {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

// Writes down the calls for the export dialog and opens nothing. The closing digit of an entry is
// 1 when both times carry the local time spec.
class Exporter : public ExportServiceStub {
 public:
  using ExportServiceStub::ShowExportDialog;
  void ShowExportDialog(COnlineDeviceObj* device, QDateTime start, QDateTime end, QString urn) override {
    // The times as they came: wall-clock fields, local spec.
    shown << QStringLiteral("%1 %2/%3 %4 %5")
                 .arg(device != nullptr ? device->GetUdn() : QStringLiteral("-"), ZtIsoText(start),
                      ZtIsoText(end), urn)
                 .arg(start.timeSpec() == Qt::LocalTime && end.timeSpec() == Qt::LocalTime);
  }
  QStringList shown;
};

// Its presence as the current video widget is what matters, so its methods do nothing. Release()
// reports a constant 1 because the fixture owns the object.
class Tile : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("Tile"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
};

/// A picture of one colour at `path` under the working directory, put in place by a rename: the
/// cases of the binary may run side by side there.
void Picture(const char* path, Qt::GlobalColor colour) {
  const QString file = QString::fromLatin1(path);
  QDir().mkpath(QFileInfo(file).path());
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(colour);
  // The process id keeps two processes from writing the same temporary file. It lies in the
  // target's directory, so the rename replaces the target in one step and a reader sees either the
  // old or the new picture whole.
  const QString mine = file + QStringLiteral(".%1.png").arg(QCoreApplication::applicationPid());
  if (image.save(mine, "PNG") && std::rename(mine.toLocal8Bit().constData(), path) != 0) QFile::remove(mine);
}

// Reads the lock state as the operator sees it: red is the lock picture, green the unlock picture
// that Start() wrote. The 0 for a row without an icon cannot be mistaken for either, as
// QColor::rgb() gives opaque values.
QRgb IconColour(QTreeWidgetItem* row) {
  const QIcon icon =
      qvariant_cast<QIcon>(row->data(LMXEnhancedSearchResultItem::LockedColumn, Qt::DecorationRole));
  if (icon.isNull()) return 0;
  return icon.pixmap(2, 2).toImage().pixel(0, 0);
}

class SearchActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The search right is given for "uuid:c1" alone, while the export right names no device.
    ASSERT_TRUE(searchtest::Start({std::string(kSearchRight) + " uuid:c1", kExportRight}))
        << GuiTestHost::SkipReason().toStdString();
    Start();
  }
  // Kept apart from SetUp() so that a fixture with other rights can build the same scene after its
  // own host start.
  void Start() {
    // Pictures, devices and shared plug-ins are in place before the tab is made, so it finds them
    // whenever it looks for them.
    Picture(kLockThumb, Qt::red);
    Picture(kUnlockThumb, Qt::green);
    CDataStore::Instance()->SetDateTimeFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    searchtest::List<COnlineCameraDeviceObj>("uuid:c1", "Camera", "Gate");
    searchtest::List<COnlineNVRDeviceObj>("uuid:r1", "NVR", "Rack 1");
    FailingRecorders().clear();
    mainWindow = std::make_unique<MainWindow>();
    exporterView = std::make_unique<Exporter>();
    tileView = std::make_unique<Tile>();
    CFactory::Instance()->ShareInstance("MainWindow", mainWindow.get());
    CFactory::Instance()->ShareInstance("VSrvDUIExportPlugin", exporterView.get());
    CDataStore::Instance()->SetCurrentVideoWidget(tileView.get());
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    ASSERT_NE(tab->Dialog(), nullptr);
    tab->ShowDlg();
    // Drops what the start-up reported, so that a case hears its own events.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // The tab goes first, while the objects it works with still exist; the shared instances are
    // then withdrawn before their owners destroy them.
    tab.reset();
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    // The pointers are null when SetUp() stopped before Start() had made them.
    if (mainWindow) CFactory::Instance()->WithdrawInstance(mainWindow.get());
    if (exporterView) CFactory::Instance()->WithdrawInstance(exporterView.get());
    // An answer no query fetched still holds its reference.
    if (Answer() != nullptr) Answer()->Release(-1);
    Answer() = nullptr;
    searchtest::ClearDevices();
  }
  template <class T>
  T* Child(const char* name) const {
    return tab->Dialog()->findChild<T*>(QString::fromLatin1(name));
  }
  /// A found recording of "uuid:c1" on "uuid:r1" as the current row; times in UTC.
  LMXEnhancedSearchResultItem* Row(const char* start, const char* end, const char* type = "TimedRecord",
                                   MEDIA::DELETION_PRIORITY priority = MEDIA::HIGH) {
    // The list is given the row as its child, and a later clear() deletes it, so a case must not
    // use the pointer after that.
    StreamParameters* params = searchtest::Found("uuid:c1", "uuid:r1", start, end, type, priority);
    auto* row = new LMXEnhancedSearchResultItem(tab->ResultList(), QStringLiteral("uuid:r1"), params,
                                                ZtFromIsoText(QString::fromLatin1(start)),
                                                ZtFromIsoText(QString::fromLatin1(end)));
    // Gives back the test's own reference once the row has been built from the parameters.
    params->Release(-1);
    tab->SetSearchItemIcons(row);
    // Play, export and lock act on the current row, so it is selected before the buttons are
    // brought up to date for it.
    tab->ResultList()->setCurrentItem(row);
    tab->UpdateKeyBoardBtns();
    return row;
  }
  /// The recorder's answer to the next synchronous query: entries of "uuid:c1" with these times.
  static void Answers(std::initializer_list<std::pair<const char*, const char*>> entries, unsigned total) {
    // The total is set apart from the entries, so a recorder can claim more recordings than it
    // lists: one entry with a total of 2 means a second match.
    auto* catalog = new StreamCatalog();
    for (const auto& e : entries) {
      StreamParameters* p = searchtest::Found("uuid:c1", "uuid:r1", e.first, e.second);
      catalog->AddEntry(p);
      p->Release(-1);
    }
    catalog->SetTotalEntries(total);
    // Releases an earlier answer that no query fetched before the slot is overwritten.
    if (Answer() != nullptr) Answer()->Release(-1);
    Answer() = catalog;
  }
  // Taking the events empties the host's list, and those with another prefix are lost with it. A
  // second call therefore hears just what came after the first.
  static QStringList Heard(const char* prefix) {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents())
      if (e.startsWith(QLatin1String(prefix))) out << e;
    return out;
  }
  bool Press(int key) {
    // The key goes straight into the tab's event filter, as if the result list had the focus; no
    // window activation is needed. The result tells whether the tab consumed the key, not whether
    // it did anything.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return tab->eventFilter(tab->ResultList(), &press);
  }

  // Made once the application is.
  std::unique_ptr<MainWindow> mainWindow;
  std::unique_ptr<Exporter> exporterView;
  std::unique_ptr<Tile> tileView;
  MainWindow& main() { return *mainWindow; }
  Exporter& exporter() { return *exporterView; }
  Tile& tile() { return *tileView; }
  std::unique_ptr<CSearchTab> tab;
};

}  // namespace

// Each row is played and exported, and both must use the same range. An instant at 12:00:00 asks
// for 11:59:58 to 12:00:00; a single recording with exactly these times gives 11:59:58 to
// 12:01:00. With a total of 2, an end one second later or no entry, the row's own range stays.
TEST_F(SearchActionsTest, AnInstantInsideOneRecordingPlaysAndExportsItsMinuteElseTheRowsOwnRange) {
  const struct {
    const char* why;
    const char* start;
    const char* end;
    const char* type;
    std::initializer_list<std::pair<const char*, const char*>> answer;
    unsigned total;
    bool asks;
    const char* range;
    const char* urn;
  } kCases[] = {
      {"a clip",
       "2026-01-05T11:00:00",
       "2026-01-05T13:00:00",
       "TimedRecord",
       {},
       0,
       false,
       "2026-01-05T11:00:00/2026-01-05T13:00:00",
       "TimedRecord"},
      {"the instant's minute",
       "2026-01-05T12:00:00",
       "2026-01-05T12:00:00",
       "MotionRecord",
       {{"2026-01-05T11:59:58", "2026-01-05T12:00:00"}},
       1,
       true,
       "2026-01-05T11:59:58/2026-01-05T12:01:00",
       "AllRecord"},
      {"two recordings",
       "2026-01-05T12:00:00",
       "2026-01-05T12:00:00",
       "MotionRecord",
       {{"2026-01-05T11:59:58", "2026-01-05T12:00:00"}},
       2,
       true,
       "2026-01-05T12:00:00/2026-01-05T12:00:00",
       "AllRecord"},
      {"an entry of other times",
       "2026-01-05T12:00:00",
       "2026-01-05T12:00:00",
       "AlarmRecord",
       {{"2026-01-05T11:59:58", "2026-01-05T12:00:01"}},
       1,
       true,
       "2026-01-05T12:00:00/2026-01-05T12:00:00",
       "AllRecord"},
      {"none",
       "2026-01-05T12:00:00",
       "2026-01-05T12:00:00",
       "MotionRecord",
       {},
       0,
       true,
       "2026-01-05T12:00:00/2026-01-05T12:00:00",
       "AllRecord"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    // The export of the previous round has hidden the dialog.
    tab->ShowDlg();
    tab->ResultList()->clear();
    Row(c.start, c.end, c.type);
    // Also discards the query the previous round's export sent, which is not compared.
    GuiTestHost::TakeEvents();
    Answers(c.answer, c.total);
    main().streamed.clear();
    EXPECT_TRUE(Press(Qt::Key_F3));
    EXPECT_EQ(main().streamed, QStringList{QStringLiteral("uuid:r1 %1 100").arg(QLatin1String(c.range))});
    const QStringList asked = Heard("sync ");
    if (c.asks) {
      // The query runs from 2 s before the instant to the row's end, asks for "AllRecord" whatever
      // the row's type, and waits 300 s without a retry.
      EXPECT_EQ(asked,
                QStringList{QStringLiteral("sync uuid:r1 src=uuid:c1 urn=AllRecord prio=5 from=2026-01-05T11:"
                                           "59:58 to=%1 out= id= next=0 t=300 r=0")
                                .arg(QLatin1String(c.end))});
    } else {
      // A clip has its own length, so the recorder is not asked.
      EXPECT_TRUE(asked.isEmpty());
    }
    // The play may have used up the first answer, so the export gets a fresh one.
    Answers(c.answer, c.total);
    exporter().shown.clear();
    EXPECT_TRUE(Press(Qt::Key_F1));
    // The clip is exported under its own record type, the instants under "AllRecord", even where
    // the range was not widened.
    EXPECT_EQ(
        exporter().shown,
        QStringList{QStringLiteral("uuid:r1 %1 %2 1").arg(QLatin1String(c.range), QLatin1String(c.urn))});
    EXPECT_FALSE(tab->IsShown()) << "the export dialog takes the screen";
  }
}

// Without a current tile both ways to play, the key and the button, end before the recorder is
// queried. Once the tile is back the same row plays, so the tile was the one thing lacking.
TEST_F(SearchActionsTest, NothingPlaysWithoutATileOrRowsAndTheStreamingGoesNowhereElse) {
  tab->SlotPlay();
  EXPECT_TRUE(main().streamed.isEmpty()) << "no rows: the button is disabled";
  Row("2026-01-05T11:00:00", "2026-01-05T12:00:00");
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  // The key counts as handled although nothing can play.
  EXPECT_TRUE(Press(Qt::Key_F3));
  Child<QPushButton>("btnPlay")->click();
  EXPECT_TRUE(main().streamed.isEmpty());
  EXPECT_TRUE(Heard("sync ").isEmpty());
  CDataStore::Instance()->SetCurrentVideoWidget(tileView.get());
  Child<QPushButton>("btnPlay")->click();
  EXPECT_EQ(main().streamed.size(), 1);
}

// The factory's plug-in of that name is taken as no main window unless it is one: nothing plays, and
// the reference the play took is given back.
TEST_F(SearchActionsTest, APlugInUnderTheMainWindowsNameThatIsNotItPlaysNothingAndIsGivenBack) {
  // The real window leaves the name first, so the lookup can find no other object than the
  // stranger.
  CFactory::Instance()->WithdrawInstance(mainWindow.get());
  NotTheMainWindow other;
  CFactory::Instance()->ShareInstance("MainWindow", &other);
  Row("2026-01-05T11:00:00", "2026-01-05T12:00:00");
  EXPECT_TRUE(Press(Qt::Key_F3));
  EXPECT_TRUE(main().streamed.isEmpty());
  // A reference kept by the play would leave 2 here.
  EXPECT_EQ(other.RefCnt(), 1);
  // The stranger lives on the stack and must be out of the factory before the case ends.
  CFactory::Instance()->WithdrawInstance(&other);
  // The same tab then finds the real window, so the failed attempt has not been remembered.
  CFactory::Instance()->ShareInstance("MainWindow", mainWindow.get());
  EXPECT_TRUE(Press(Qt::Key_F3));
  EXPECT_EQ(main().streamed.size(), 1) << "the main window itself plays";
}

// Walks one row through a refused lock, a lock, a refused unlock and an unlock. After each step
// the request, the row's state and its icon must agree; the priority sent is 4 to lock and 2 to
// unlock.
TEST_F(SearchActionsTest, TheRowShowsALockOrUnlockOnlyOnceTheRecorderTookIt) {
  auto* row = Row("2026-01-05T11:00:00", "2026-01-05T12:00:00");
  auto* label = Child<QLabel>("lockLabel");
  // The label names what the button would do next, not the present state: "Lock" stands beside an
  // unlocked row.
  EXPECT_EQ(label->text(), QStringLiteral("Lock"));
  EXPECT_EQ(IconColour(row), QColor(Qt::green).rgb());
  const QString sent =
      QStringLiteral("priority uuid:r1 src=uuid:c1 from=2026-01-05T11:00:00 to=2026-01-05T12:00:00");

  // Refused: nothing changes.
  FailingRecorders() << QStringLiteral("uuid:r1");
  EXPECT_TRUE(Press(Qt::Key_F2));
  // The request is heard although it failed, because the agent reports it before it throws.
  EXPECT_EQ(Heard("priority "), QStringList{sent + QStringLiteral(" prio=4")});
  EXPECT_FALSE(row->IsLocked());
  EXPECT_EQ(label->text(), QStringLiteral("Lock"));
  EXPECT_EQ(IconColour(row), QColor(Qt::green).rgb());
  // An override cursor set for the request has to be taken back on the failure path too, or it
  // would stay over the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  FailingRecorders().clear();
  // The button and F2 take turns in this case, so both ways into the lock are covered.
  Child<QPushButton>("lockButton")->click();
  EXPECT_EQ(Heard("priority "), QStringList{sent + QStringLiteral(" prio=4")});
  EXPECT_TRUE(row->IsLocked());
  EXPECT_EQ(label->text(), QStringLiteral("Unlock"));
  EXPECT_EQ(IconColour(row), QColor(Qt::red).rgb());

  FailingRecorders() << QStringLiteral("uuid:r1");
  EXPECT_TRUE(Press(Qt::Key_F2));
  // Priority 2 shows that the tab chose to unlock from the row's state.
  EXPECT_EQ(Heard("priority "), QStringList{sent + QStringLiteral(" prio=2")});
  EXPECT_TRUE(row->IsLocked()) << "a refused unlock leaves it locked";
  EXPECT_EQ(IconColour(row), QColor(Qt::red).rgb());

  FailingRecorders().clear();
  EXPECT_TRUE(Press(Qt::Key_F2));
  EXPECT_EQ(Heard("priority "), QStringList{sent + QStringLiteral(" prio=2")});
  EXPECT_FALSE(row->IsLocked());
  EXPECT_EQ(label->text(), QStringLiteral("Lock"));
  EXPECT_EQ(IconColour(row), QColor(Qt::green).rgb());
}

// The operator chooses day first and 24 hours with results listed: the rows found before read as
// rows found after (a mark still without its end), and so do the range's editors.
TEST_F(SearchActionsTest, AChangeOfTheFormatsRewritesTheListedResultsAndTheEditors) {
  CDataStore* store = CDataStore::Instance();
  // Format 0 is month first with a 12-hour clock, as the first expected texts show: 13:00:00 reads
  // 01:00:00 PM.
  store->SetDateFormat(0);
  store->SetTimeFormat(0);
  Row("2026-01-05T13:00:00", "2026-01-05T14:30:05");
  // The mark has an end in its data, 11:05:00, but its end column must be empty before and after
  // the change.
  Row("2026-01-06T11:00:00", "2026-01-06T11:05:00", "MarkRecord");
  QTreeWidget* list = tab->ResultList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  const auto texts = [list] {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      all << list->topLevelItem(i)->text(1) + QLatin1Char('|') + list->topLevelItem(i)->text(2);
    // Sorted, so the comparison does not depend on the order in which the list shows the rows.
    all.sort();
    return all;
  };
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("01/05/2026 01:00:00 PM|01/05/2026 02:30:05 PM"),
                                  QStringLiteral("01/06/2026 11:00:00 AM|")}));
  store->SetDateFormat(1);
  store->SetTimeFormat(1);
  // The rewrite is checked after the posted events have run, so it may arrive by a posted event.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("05/01/2026 13:00:00|05/01/2026 14:30:05"),
                                  QStringLiteral("06/01/2026 11:00:00|")}));
  EXPECT_EQ(Child<QDateEdit>("startDateEdit")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(Child<QTimeEdit>("stopTimeEdit")->displayFormat(), QStringLiteral("hh:mm:ss"));
  // The store is shared by the process and outlives the case, so the formats chosen here are not
  // left in it.
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
  GuiTestHost::RunPostedEvents();
}

// Two different barriers are checked: a row that shows no end disables the button, while an
// instant leaves it enabled and is turned down when the lock is tried.
TEST_F(SearchActionsTest, ARowWithoutAnEndOrARangeTheRecorderCannotTakeIsNotLocked) {
  // A mark shows no end: the button stays disabled, also after the focus moved.
  auto* mark = Row("2026-01-05T11:00:00", "2026-01-05T11:05:00", "MarkRecord");
  EXPECT_FALSE(Child<QPushButton>("lockButton")->isEnabled());
  QFocusEvent focus(QEvent::FocusIn);
  // The focus change gives the tab an occasion to set the buttons anew, and it must reach the same
  // result for the mark.
  tab->eventFilter(tab->ResultList(), &focus);
  EXPECT_FALSE(Child<QPushButton>("lockButton")->isEnabled());
  // F2 does not depend on the button's state to be consumed, so the row and the absent request are
  // what prove that nothing was locked.
  EXPECT_TRUE(Press(Qt::Key_F2));
  EXPECT_FALSE(mark->IsLocked());
  EXPECT_TRUE(Heard("priority ").isEmpty());
  // An instant has an end, but no range to lock: nothing is sent and the row stays as it was.
  auto* instant = Row("2026-01-05T11:00:00", "2026-01-05T11:00:00", "MotionRecord");
  // Start and end are equal here: the end exists, which is enough for the button, but the range is
  // empty.
  EXPECT_TRUE(Child<QPushButton>("lockButton")->isEnabled());
  EXPECT_TRUE(Press(Qt::Key_F2));
  EXPECT_FALSE(instant->IsLocked());
  EXPECT_TRUE(Heard("priority ").isEmpty());
}

namespace {

// The same scene for an operator who may search the camera but lacks the export right. It replaces
// the base SetUp() and does not call it, since that would grant the right.
class SearchActionsWithoutExportTest : public SearchActionsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(searchtest::Start({std::string(kSearchRight) + " uuid:c1"}))
        << GuiTestHost::SkipReason().toStdString();
    Start();
  }
};

}  // namespace

TEST_F(SearchActionsWithoutExportTest, F1DoesNothingEvenWithRows) {
  Row("2026-01-05T11:00:00", "2026-01-05T12:00:00");
  // Not the button's state: the right itself keeps the export dialog closed.
  Child<QPushButton>("btnExport")->setEnabled(true);
  EXPECT_TRUE(Press(Qt::Key_F1));
  // The slot is called directly as well, so the right has to be checked on the way to the export
  // and not just at the key.
  tab->SlotExport();
  EXPECT_TRUE(exporter().shown.isEmpty());
  // A refused export must leave the dialog open, as it is hidden to make room for the export
  // dialog.
  EXPECT_TRUE(tab->IsShown());
}
