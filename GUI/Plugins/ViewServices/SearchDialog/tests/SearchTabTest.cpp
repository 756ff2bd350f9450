// SearchTabTest.cpp: the search tab's form, time range, camera and type filters, device notices,
// and a search: the queries it sends through the recording agent, the pages it collects and what
// it tells the operator.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "SearchTab.h"
#include "SearchViewTestHost.h"
#include "System/InfoBar.h"
#include "System/MediaEvents.h"
#include "System/SearchEvents.h"
#include "System/StreamCatalog.h"
#include "System/ZtIsoText.h"

#include <GuiTesting/QtPoolThreads.h>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>

namespace {

QSet<QString>& FailingRecorders() {
  static QSet<QString> set;
  return set;
}

}  // namespace

/// The recording agent asks here whether a recorder's agent throws.
extern "C" __attribute__((visibility("default"))) int SearchFakeAgentFails(const char* udn) {
  return FailingRecorders().contains(QString::fromUtf8(udn)) ? 1 : 0;
}

namespace {

const char* const kRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

/// A plug-in under the video-output agent's name that is not the agent.
class NotTheAgent : public IZtPlugin {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("GuiVideoOutputAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

class SearchTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The operator may search every camera but "uuid:vault"; no export right.
    ASSERT_TRUE(searchtest::Start({std::string(kRight) + " uuid:c1", std::string(kRight) + " uuid:c2",
                                   std::string(kRight) + " uuid:c3", std::string(kRight) + " uuid:back"}))
        << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(GuiTestHost::LeaveQtPoolThreadsUnchecked());
    CDataStore::Instance()->SetDateTimeFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    searchtest::List<COnlineCameraDeviceObj>("uuid:c1", "Camera", "Gate");
    searchtest::List<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Gate");
    searchtest::List<COnlineCameraDeviceObj>("uuid:c3", "Camera", "Alpha");
    searchtest::List<COnlineCameraDeviceObj>("uuid:vault", "Camera", "Vault");
    auto* back = searchtest::List<COnlineCameraDeviceObj>("uuid:back", "Camera", "Back");
    back->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    r1 = searchtest::List<COnlineNVRDeviceObj>("uuid:r1", "NVR", "Rack 1");
    r2 = searchtest::List<COnlineNVRDeviceObj>("uuid:r2", "NVR", "Rack 2");
    FailingRecorders().clear();
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    ASSERT_NE(tab->Dialog(), nullptr);
    tab->ShowDlg();
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    tab.reset();
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    searchtest::ClearDevices();
  }
  template <class T>
  T* Child(const char* name) const {
    return tab->Dialog()->findChild<T*>(QString::fromLatin1(name));
  }
  QComboBox* Cameras() const { return Child<QComboBox>("filterList2"); }
  QComboBox* TypeFilter() const { return Child<QComboBox>("filterList1"); }
  QComboBox* Range() const { return Child<QComboBox>("timeRangeList"); }
  /// The queries the recording agent heard since the last call.
  QStringList Queries() {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents())
      if (e.startsWith(QLatin1String("async ")) || e.startsWith(QLatin1String("sync "))) out << e;
    return out;
  }
  QString Info() const {
    LMXInfoBar::Entry shown{};
    return LMXInfoBar::current(&shown) ? shown.text : QString();
  }
  /// A page of `n` recordings of `camera` on `recorder` (service id `service`), posted to the tab.
  void Page(const char* camera, const char* recorder, int n, unsigned next, unsigned total,
            const char* id = "q1", const char* service = "urn:varno-com:serviceId:VideoOutput-1",
            int firstDay = 1) {
    auto* catalog = new StreamCatalog();
    for (int i = 0; i < n; ++i) {
      const QByteArray start =
          ZtIsoText(QDateTime(QDate(2026, 1, firstDay), QTime(0, 0), Qt::UTC).addSecs(60 * i)).toLatin1();
      const QByteArray end =
          ZtIsoText(QDateTime(QDate(2026, 1, firstDay), QTime(0, 0), Qt::UTC).addSecs(60 * i + 30))
              .toLatin1();
      StreamParameters* p = searchtest::Found(camera, recorder, start.constData(), end.constData(),
                                              "TimedRecord", MEDIA::HIGH, service);
      catalog->AddEntry(p);
      p->Release(-1);
    }
    catalog->SetNextEntry(next);
    catalog->SetTotalEntries(total);
    catalog->SetQueryId(id, 0);
    auto* event = new CSearchResults();
    event->m_pCatalog = catalog;
    QCoreApplication::postEvent(tab.get(), event);
  }
  /// The UTC range the queries of a search of the tab's current range carry.
  QString SentRange() const {
    QDateTime from;
    QDateTime to;
    CUtility::ConvertToUTC(tab->StartTime(), &from, true);
    CUtility::ConvertToUTC(tab->EndTime(), &to, true);
    return QStringLiteral("from=%1 to=%2").arg(ZtIsoText(from), ZtIsoText(to));
  }
  bool WaitForRows() {
    return searchtest::Spin(
        [this] { return !tab->Results()->IsRunning() && QApplication::overrideCursor() == nullptr; }, 10);
  }

  COnlineDeviceObj* r1 = nullptr;
  COnlineDeviceObj* r2 = nullptr;
  std::unique_ptr<CSearchTab> tab;
};

}  // namespace

TEST_F(SearchTabTest, TheRangeListSetsTheLastDaysEndingNowAndStaysOnItsEntry) {
  for (int index : {0, 1, 2}) {
    SCOPED_TRACE(index);
    Range()->setCurrentIndex(index);
    tab->TimeRangeListSlot();
    const QDateTime now = CUtility::Now();
    const int days[] = {1, 3, 7};
    EXPECT_LE(qAbs(tab->EndTime().secsTo(now)), 2);
    EXPECT_EQ(tab->StartTime(), tab->EndTime().addDays(-days[index]));
    EXPECT_EQ(Range()->currentIndex(), index);
    EXPECT_EQ(Child<QDateEdit>("startDateEdit")->date(), tab->StartTime().date());
    EXPECT_EQ(Child<QTimeEdit>("stopTimeEdit")->time().hour(), tab->EndTime().time().hour());
  }
}

TEST_F(SearchTabTest, TheEditorsKeepTheRangeOrderedAndSwitchToTheUserEntry) {
  const QDate day(2026, 1, 10);
  tab->SetDateTime(QDateTime(day, QTime(10, 0), Qt::UTC), QDateTime(day.addDays(2), QTime(9, 0), Qt::UTC));
  auto* startDate = Child<QDateEdit>("startDateEdit");
  auto* startTime = Child<QTimeEdit>("startTimeEdit");
  auto* endDate = Child<QDateEdit>("stopDateEdit");
  auto* endTime = Child<QTimeEdit>("stopTimeEdit");
  Range()->setCurrentIndex(0);
  // A start later in the day than the end, though on an earlier day: the end time follows.
  startTime->setTime(QTime(11, 0));
  EXPECT_EQ(endTime->time(), QTime(11, 0));
  EXPECT_EQ(Range()->currentIndex(), 3);
  // An end time before the start on another day moves nothing.
  endTime->setTime(QTime(8, 0));
  EXPECT_EQ(startTime->time(), QTime(11, 0));
  // An end date before the start date takes the start date with it.
  endDate->setDate(day.addDays(-1));
  EXPECT_EQ(startDate->date(), day.addDays(-1));
  // On one day an earlier end time takes the start time with it.
  endTime->setTime(QTime(7, 0));
  EXPECT_EQ(startTime->time(), QTime(7, 0));
  EXPECT_EQ(tab->StartTime(), QDateTime(day.addDays(-1), QTime(7, 0), Qt::UTC));
  EXPECT_EQ(tab->EndTime(), QDateTime(day.addDays(-1), QTime(7, 0), Qt::UTC));
}

TEST_F(SearchTabTest, OnlyCamerasTheOperatorMaySearchAreOfferedEqualNamesKeepTheirUdns) {
  QStringList offered;
  for (int i = 2; i < Cameras()->count(); ++i) offered << Cameras()->itemText(i);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gate"), QStringLiteral("Gate")}));
  EXPECT_EQ(tab->DeviceUdns(),
            (QStringList{QStringLiteral("uuid:c3"), QStringLiteral("uuid:c1"), QStringLiteral("uuid:c2")}));
  EXPECT_FALSE(tab->DeviceMap()->contains(QStringLiteral("uuid:vault")));
  EXPECT_FALSE(tab->DeviceMap()->contains(QStringLiteral("uuid:back")));

  Cameras()->setCurrentIndex(0);
  EXPECT_TRUE(tab->CalcDeviceFilters().isEmpty());
  Cameras()->setCurrentIndex(1);
  EXPECT_TRUE(tab->CalcDeviceFilters().isEmpty()) << "nothing ticked";
  tab->DeviceMap()->value(QStringLiteral("uuid:c2"))->search = true;
  EXPECT_EQ(tab->CalcDeviceFilters(), QStringList{QStringLiteral("uuid:c2")});
  Cameras()->setCurrentIndex(3);
  EXPECT_EQ(tab->CalcDeviceFilters(), QStringList{QStringLiteral("uuid:c1")});
}

TEST_F(SearchTabTest, WithoutTheExportRightTheButtonAndItsCaptionAreHiddenAndF1StaysDark) {
  EXPECT_TRUE(Child<QPushButton>("btnExport")->isHidden());
  EXPECT_TRUE(Child<QWidget>("exportLabel")->isHidden());
  tab->UpdateKeyBoardBtns();
  const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:SetLightOn 1000030 "));
  ASSERT_FALSE(lights.isEmpty());
  for (const QString& light : lights) EXPECT_EQ(light, QStringLiteral("hid:SetLightOn 1000030 0"));
}

TEST_F(SearchTabTest, RecordersComeAndGoAndACameraThatGoesLeavesNoObjectBehind) {
  EXPECT_EQ(tab->NVRCount(), 2);
  tab->DeviceOnline(r1);
  EXPECT_EQ(tab->NVRCount(), 2) << "listed once";
  r1->SetState(OFFLINE);
  tab->DeviceModified(r1, MODIFIED_DM);
  EXPECT_EQ(tab->NVRCount(), 1);
  tab->DeviceOffline(r2, false);
  EXPECT_EQ(tab->NVRCount(), 0);
  tab->DeviceOnline(nullptr);

  COnlineDeviceObj* alpha = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c3"));
  tab->DeviceMap()->value(QStringLiteral("uuid:c3"))->search = true;
  CDataStore::Instance()->RemoveOnlineDevice(alpha);
  tab->DeviceOffline(alpha, true);
  GuiTestHost::RunPostedEvents();
  CameraSearchParameter* kept = tab->DeviceMap()->value(QStringLiteral("uuid:c3"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->device, nullptr);
  EXPECT_TRUE(kept->search);
  EXPECT_FALSE(tab->DeviceUdns().contains(QStringLiteral("uuid:c3")));
  Cameras()->setCurrentIndex(1);
  EXPECT_TRUE(tab->CalcDeviceFilters().isEmpty());
}

TEST_F(SearchTabTest, ACameraNoticeFromAnotherThreadReloadsTheListOnTheGuiThread) {
  const QStringList before = tab->DeviceUdns();
  COnlineDeviceObj* alpha = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c3"));
  // Switched off: the reload leaves it out.
  alpha->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  std::thread notice([&] { tab->DeviceModified(alpha, MODIFIED_DM); });
  notice.join();
  EXPECT_EQ(tab->DeviceUdns(), before) << "the list is the GUI thread's";
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->DeviceUdns(), (QStringList{QStringLiteral("uuid:c1"), QStringLiteral("uuid:c2")}));
}

TEST_F(SearchTabTest, EveryTickedCameraAndTypeIsAskedOfEveryRecorderInOrder) {
  tab->SetDateTime(QDateTime(QDate(2026, 6, 1), QTime(10, 0), Qt::UTC),
                   QDateTime(QDate(2026, 6, 2), QTime(10, 0), Qt::UTC));
  const QString range = SentRange();
  for (const char* udn : {"uuid:c1", "uuid:c2", "uuid:c3"})
    tab->DeviceMap()->value(QLatin1String(udn))->search = true;
  Cameras()->setCurrentIndex(1);
  TypeFilter()->setCurrentIndex(1);
  *tab->Types() = TypeSearchParameters{true, true, false, false, false, false, false};
  tab->SearchButtonSlot();
  QStringList expected;
  for (const char* recorder : {"uuid:r1", "uuid:r2"})
    for (const char* camera : {"uuid:c3", "uuid:c1", "uuid:c2"})
      for (const char* urn : {"TimedRecord", "MotionRecord"})
        expected << QStringLiteral("async %1 src=%2 urn=%3 prio=5 %4 out= id= next=0 sink=1 t=300")
                        .arg(QLatin1String(recorder), QLatin1String(camera), QLatin1String(urn), range);
  EXPECT_EQ(Queries(), expected);
  EXPECT_EQ(tab->ActiveSearches(), 12);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // A second press while the answers are outstanding sends nothing.
  tab->SearchButtonSlot();
  EXPECT_TRUE(Queries().isEmpty());
}

TEST_F(SearchTabTest, TheTypeFilterChoosesTheRecordTypesAndTheLockedPriority) {
  const struct {
    int index;
    TypeSearchParameters types;
    QStringList sent;
  } kCases[] = {
      {0, {}, {QStringLiteral("src= urn=AllRecord prio=5")}},
      {2, {}, {QStringLiteral("src= urn= prio=4")}},
      {5, {}, {QStringLiteral("src= urn=AlarmRecord prio=5")}},
      {8, {}, {QStringLiteral("src= urn=AnalyticRecord prio=5")}},
      // "Locked" ticked: the locked priority for every ticked type.
      {1,
       {false, false, false, false, true, true, true},
       {QStringLiteral("src= urn=MarkRecord prio=4"), QStringLiteral("src= urn=AnalyticRecord prio=4")}},
  };
  tab->DeviceOffline(r2, false);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    tab->ShowDlg();
    tab->DeviceOffline(r2, false);
    GuiTestHost::TakeEvents();
    TypeFilter()->setCurrentIndex(c.index);
    *tab->Types() = c.types;
    tab->SearchButtonSlot();
    QStringList sent;
    for (const QString& q : Queries()) sent << q.section(QLatin1Char(' '), 2, 4);
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(SearchTabTest, ASearchThatSendsNothingRestoresTheCursorAndSaysSo) {
  enum What { kOnlyLocked, kFailingAgents, kNotTheAgent, kNoRecorder, kNullRange, kNoTickedCamera };
  const struct {
    What what;
    const char* info;
    const char* box;
  } kCases[] = {
      {kOnlyLocked, "No recorded video was found.", nullptr},
      {kFailingAgents, "No recorded video was found.", nullptr},
      // A plug-in under the agent's name that is not the agent asks no recorder and is given back.
      {kNotTheAgent, "No recorded video was found.", nullptr},
      {kNoRecorder, nullptr, "msgbox:Ostrel|No recorder is available for searching."},
      {kNullRange, "No recorded video was found.", nullptr},
      {kNoTickedCamera, "No camera is selected.", nullptr},
  };
  NotTheAgent other;
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.what));
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    tab->ShowDlg();
    GuiTestHost::TakeEvents();
    FailingRecorders().clear();
    switch (c.what) {
      case kOnlyLocked:
        TypeFilter()->setCurrentIndex(1);
        *tab->Types() = TypeSearchParameters{false, false, false, false, false, true, false};
        break;
      case kFailingAgents:
        FailingRecorders() << QStringLiteral("uuid:r1") << QStringLiteral("uuid:r2");
        break;
      case kNotTheAgent:
        CFactory::Instance()->ShareInstance("GuiVideoOutputAg", &other);
        break;
      case kNoRecorder:
        tab->DeviceOffline(r1, false);
        tab->DeviceOffline(r2, false);
        break;
      case kNullRange: {
        const QDateTime at(QDate(2026, 1, 1), QTime(1, 0), Qt::UTC);
        tab->SetDateTime(at, at);
        break;
      }
      case kNoTickedCamera:
        Cameras()->setCurrentIndex(1);
        break;
    }
    tab->SearchButtonSlot();
    if (c.what == kNotTheAgent) {
      EXPECT_EQ(other.RefCnt(), 1);
      CFactory::Instance()->WithdrawInstance(&other);
    }
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_TRUE(events.filter(QStringLiteral("async ")).isEmpty());
    EXPECT_EQ(tab->ActiveSearches(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.info != nullptr) {
      EXPECT_EQ(Info(), QString::fromLatin1(c.info));
    }
    if (c.box != nullptr) {
      EXPECT_TRUE(events.contains(QString::fromLatin1(c.box)))
          << events.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST_F(SearchTabTest, EitherMenuKeySearchesF4Closes) {
  for (int key : {Qt::Key_F19, Qt::Key_M}) {
    SCOPED_TRACE(key);
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    tab->ShowDlg();
    GuiTestHost::TakeEvents();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    EXPECT_TRUE(tab->eventFilter(Child<QPushButton>("searchButton"), &press));
    EXPECT_EQ(Queries().size(), 2U);
  }
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  EXPECT_TRUE(tab->eventFilter(Child<QPushButton>("searchButton"), &f4));
  EXPECT_FALSE(tab->IsShown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "hiding restores the cursor";
}

TEST_F(SearchTabTest, AFailingRecorderIsLeftOutTheOthersAreAsked) {
  FailingRecorders() << QStringLiteral("uuid:r1");
  tab->SearchButtonSlot();
  const QStringList sent = Queries();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].startsWith(QLatin1String("async uuid:r2 ")));
  EXPECT_EQ(tab->ActiveSearches(), 1);
}

TEST_F(SearchTabTest, PagesAreFollowedOnTheirRecorderForeignAndAudioEntriesDroppedThenTheListIsBuilt) {
  tab->DeviceOffline(r2, false);
  TypeFilter()->setCurrentIndex(1);
  *tab->Types() = TypeSearchParameters{true, true, true, false, false, false, false};
  tab->SearchButtonSlot();
  ASSERT_EQ(Queries().size(), 3);
  Page("uuid:c1", "uuid:r1", 20, 20, 25, "q7");
  Page("uuid:vault", "uuid:r1", 3, 0, 3);
  Page("uuid:c3", "uuid:r1", 2, 0, 2, "q8", "urn:varno-com:serviceId:AudioOutput-1");
  GuiTestHost::RunPostedEvents();
  // The next page asks what its query asked: here the continuous recordings of every camera.
  EXPECT_EQ(Queries(),
            QStringList{QStringLiteral("async uuid:r1 src= urn=TimedRecord prio=5 %1 out=uuid:r1 id=q7 "
                                       "next=20 sink=1 t=300")
                            .arg(SentRange())});
  // The page with more to come did not finish its query; the two others did.
  EXPECT_EQ(tab->ActiveSearches(), 1);
  ASSERT_TRUE(searchtest::Spin([this] { return !tab->Results()->IsRunning(); }, 5));
  EXPECT_EQ(tab->Results()->Count(), 20);
  Page("uuid:c1", "uuid:r1", 5, 0, 25, "q7", "urn:varno-com:serviceId:VideoOutput-1", 2);
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(WaitForRows());
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->ResultList()->topLevelItemCount(), 25);
  EXPECT_EQ(Info(), QStringLiteral("25 recordings were found."));
  EXPECT_EQ(tab->ResultList()->currentItem(), tab->ResultList()->topLevelItem(0));
  searchtest::Picture(tab->Dialog(), "dialog");
  // A late answer with nothing outstanding builds nothing again.
  Page("uuid:c1", "uuid:r1", 0, 0, 0);
  GuiTestHost::RunPostedEvents();
  searchtest::Spin([this] { return !tab->Results()->IsRunning(); }, 5);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->ActiveSearches(), 0);
  EXPECT_EQ(tab->ResultList()->topLevelItemCount(), 25);
}

TEST_F(SearchTabTest, AboveTheLimitTheQueryIsClosedAndTheLimitBoxFollowsTheList) {
  tab->DeviceOffline(r2, false);
  tab->SearchButtonSlot();
  Queries();
  // The count may lag by the stream still being added: one more than the limit is surely above it.
  Page("uuid:c1", "uuid:r1", 1001, 1001, 1500, "q9");
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Queries(),
            QStringList{QStringLiteral("sync uuid:r1 src= urn=AllRecord prio=5 %1 out= id=q9 next=1500 "
                                       "t=300 r=0")
                            .arg(SentRange())});
  EXPECT_TRUE(tab->ALotOfResults());
  ASSERT_TRUE(WaitForRows());
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->ResultList()->topLevelItemCount(), 1001);
  const QStringList boxes = GuiTestHost::TakeEvents().filter(QStringLiteral("lmxbox:"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QLatin1String("|Search|More than 1000"))) << boxes[0].toStdString();
}

TEST_F(SearchTabTest, AFailedQueryAndAnEmptyPageEachFinishTheirQuery) {
  tab->SearchButtonSlot();
  ASSERT_EQ(tab->ActiveSearches(), 2);
  QCoreApplication::postEvent(tab.get(), new CActionFailed(0, QString()));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->ActiveSearches(), 1);
  Page("uuid:c1", "uuid:r2", 0, 0, 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(tab->ActiveSearches(), 0);
  ASSERT_TRUE(WaitForRows());
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Info(), QStringLiteral("No recorded video was found."));
}

// The editors show dates and times as the result list does, in each of the console's formats, and
// the list's start and end columns hold a whole date and time, the half of the day included.
TEST_F(SearchTabTest, TheEditorsAndTheListShareTheConsolesFormatAndShowItWhole) {
  const struct {
    int date;
    int time;
    const char* dateShown;
    const char* timeShown;
  } cases[] = {
      {0, 0, "MM/dd/yyyy", "hh:mm:ss AP"},
      {1, 0, "dd/MM/yyyy", "hh:mm:ss AP"},
      {2, 1, "yyyy/MM/dd", "hh:mm:ss"},
  };
  CDataStore* store = CDataStore::Instance();
  // A font as large as the console's, in which the list's first widths cut the time.
  const QFont font = QApplication::font();
  QFont large = font;
  large.setPointSize(16);
  QApplication::setFont(large);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dateShown);
    tab.reset();
    store->SetDateFormat(c.date);
    store->SetTimeFormat(c.time);
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    ASSERT_NE(tab->Dialog(), nullptr);
    tab->ShowDlg();
    EXPECT_EQ(store->GetDateTimeFormat(),
              QStringLiteral("%1 %2").arg(QLatin1String(c.dateShown), QLatin1String(c.timeShown)));
    for (const char* name : {"startDateEdit", "stopDateEdit"})
      EXPECT_EQ(Child<QDateEdit>(name)->displayFormat(), QLatin1String(c.dateShown)) << name;
    for (const char* name : {"startTimeEdit", "stopTimeEdit"})
      EXPECT_EQ(Child<QTimeEdit>(name)->displayFormat(), QLatin1String(c.timeShown)) << name;
    const QTreeWidget* list = tab->ResultList();
    const int text = list->fontMetrics().horizontalAdvance(
        QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)).toString(store->GetDateTimeFormat()));
    EXPECT_GT(text, 175) << "the font does not show the fault";
    for (int column : {1, 2}) EXPECT_GT(list->columnWidth(column), text) << "column " << column;
  }
  QApplication::setFont(font);
  store->SetDateTimeFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Found rows show their camera and type whole, the dialog widening to the list within the screen,
// in the console's large font too. On a screen too narrow for a long name the times stay whole and
// the camera gives up what is missing; the dialog never runs past the screen.
TEST_F(SearchTabTest, TheCameraAndTypeColumnsShowTheirNamesWholeWithinTheScreen) {
  // Wider than any console's screen.
  const QString longName = QStringLiteral("Camera 1 by the loading bay at the north gate").repeated(5);
  const struct {
    int points;
    QString camera;
    bool cameraWhole;
    bool crowded;
  } cases[] = {
      {0, QStringLiteral("Camera 1 by the loading bay"), true, false},
      {12, QStringLiteral("Camera 1"), true, false},
      // The camera alone gives up what is missing, the type keeps its name.
      {12, longName, false, false},
      // Type so large that the times alone fill the screen (and the dialog's own form runs past it):
      // the camera and the type give up all they can, down to their headings and no further.
      {40, longName, false, true},
  };
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* camera = store->FindOnlineDevice(QStringLiteral("uuid:c1"));
  ASSERT_NE(camera, nullptr);
  const QFont font = QApplication::font();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera.toStdString());
    QFont shown = font;
    if (c.points > 0) shown.setPointSize(c.points);
    QApplication::setFont(shown);
    camera->AddAttribute(QStringLiteral("friendlyName"), c.camera);
    tab.reset();
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    ASSERT_NE(tab->Dialog(), nullptr);
    tab->ShowDlg();
    tab->DeviceOffline(r2, false);
    tab->SearchButtonSlot();
    Queries();
    Page("uuid:c1", "uuid:r1", 3, 0, 3);
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(WaitForRows());
    GuiTestHost::RunPostedEvents();
    const QTreeWidget* list = tab->ResultList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const QFontMetrics metrics = list->fontMetrics();
    // The room a cell's text has, as the style draws it: its column less the text's margins.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const auto whole = [&](int column) {
      const QModelIndex cell = list->model()->index(0, column);
      return metrics.horizontalAdvance(cell.data().toString()) + margins <= list->visualRect(cell).width();
    };
    // The fit follows the rows once the event loop turns.
    searchtest::Spin([&] { return whole(0) && whole(3); }, 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), c.camera);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("Continuous"));
    EXPECT_EQ(whole(0), c.cameraWhole)
        << "camera column " << list->columnWidth(0) << " of a list " << list->width() << " wide";
    for (int column : {0, 3}) {
      EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column))
          << "column " << column << " below its heading";
    }
    if (c.crowded) continue;
    EXPECT_TRUE(whole(3)) << "type column " << list->columnWidth(3);
    EXPECT_TRUE(whole(1) && whole(2))
        << "time columns " << list->columnWidth(1) << ", " << list->columnWidth(2);
    const QRect screen = tab->Dialog()->screen()->availableGeometry();
    const QRect outer = tab->Dialog()->frameGeometry();
    EXPECT_TRUE(screen.contains(outer))
        << "the dialog at " << outer.x() << "," << outer.y() << " " << outer.width()
        << " wide runs past the screen, " << screen.width() << " wide";
    // The list lies inside the dialog, its scroll bar included, not beyond the form's frame.
    const QRect inDialog(list->mapTo(tab->Dialog(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(tab->Dialog()->rect().contains(inDialog))
        << "the list ends at " << inDialog.right() << " in a dialog " << tab->Dialog()->width() << " wide";
    EXPECT_TRUE(list->parentWidget()->rect().contains(list->geometry()))
        << "the list ends at " << list->geometry().right() << " in a frame " << list->parentWidget()->width()
        << " wide";
    // The list holds its columns, the lock icon's included, wherever the screen has room for them.
    if (c.cameraWhole) {
      int columns = 0;
      for (int column = 0; column < 4; ++column) columns += list->columnWidth(column);
      EXPECT_LE(columns + 45, list->viewport()->width());
    }
  }
  QApplication::setFont(font);
  camera->AddAttribute(QStringLiteral("friendlyName"), QStringLiteral("Gate"));
}
