// SearchResultsTest.cpp: the result rows, their sort order, the result builder and the collector's
// two worker threads filling a results list.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "EnhancedSearchResultItem.h"
#include "SearchViewTestHost.h"
#include "System/SearchResultBuilder.h"
#include "System/ZtIsoText.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The installation's DST changes while a case sets them; none otherwise, as without this entry.
std::vector<std::pair<long long, int>> g_transitions;

}  // namespace

// The fixture device manager hands out these transitions.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDstTransition(int index, long long* when,
                                                                              int* offset) {
  // An index past the end answers 0 and leaves both outputs untouched, which ends the caller's
  // enumeration. With no entries that is already so for index 0. The index must not be negative.
  if (index >= static_cast<int>(g_transitions.size())) return 0;
  *when = g_transitions[static_cast<size_t>(index)].first;
  *offset = g_transitions[static_cast<size_t>(index)].second;
  return 1;
}

namespace {

/// Counts the built-list notices it is told of.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override {
    // Other custom events are not counted, so the cases can wait for an exact number of builds.
    if (event->type() == static_cast<QEvent::Type>(ZtSearchView::kResultsBuilt)) ++notices;
  }
  int notices = 0;
};

/// The number of references `p` holds.
int Refs(StreamParameters* p) {
  // Relies on AddRef returning the new count: with one holder it gives 2, and 2 - 1 is the count
  // before the call. The Release below takes the extra reference back, so asking changes nothing.
  // `p` must still have a holder, otherwise that Release would be the last.
  const int n = p->AddRef(1) - 1;
  p->Release(-1);
  return n;
}

// Each test gets a new search list of five columns. As the cases read them, these are camera,
// start, end, type and, without text, the lock.
class SearchResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(searchtest::Start({})) << GuiTestHost::SkipReason().toStdString();
    // Day first: the texts sort differently from the instants.
    CDataStore::Instance()->SetDateTimeFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    list = std::make_unique<CDUIList>(nullptr, CDUIList::SearchVariant{});
    list->setColumnCount(5);
  }
  void TearDown() override {
    // The list goes first and takes its rows with it, so none is left when the devices are
    // cleared. A test's own DUISearchResults, a local that views this list, is already gone by
    // then.
    list.reset();
    searchtest::ClearDevices();
  }
  // Puts one row straight into the list, past the collector. The times are parsed as they stand,
  // without conversion from UTC, so "10:00:00" is shown as 10:00:00.
  LMXEnhancedSearchResultItem* Row(const char* camera, const char* start, const char* end, const char* type,
                                   MEDIA::DELETION_PRIORITY priority = MEDIA::HIGH) {
    StreamParameters* p = searchtest::Found(camera, "uuid:nvr", start, end, type, priority);
    // The list is the row's parent and owns it: the returned pointer is good until the list is
    // cleared or destroyed.
    auto* row =
        new LMXEnhancedSearchResultItem(list.get(), QStringLiteral("uuid:nvr"), p,
                                        QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate),
                                        QDateTime::fromString(QString::fromLatin1(end), Qt::ISODate));
    // Gives back the reference that came with Found. From here on the row has to live on what it
    // holds itself.
    p->Release(-1);
    return row;
  }
  // Reads the rows in their present order from the top, so a call after sortItems shows the sorted
  // order.
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
    return texts;
  }

  std::unique_ptr<CDUIList> list;
};

}  // namespace

TEST_F(SearchResultsTest, ARowShowsTheCameraItsTimesAndItsTranslatedType) {
  // Makes "uuid:gate" known under the name "Gate" before a row looks it up.
  searchtest::List<COnlineCameraDeviceObj>("uuid:gate", "Camera", "Gate");
  // The type must match exactly: "markrecord" in lower case is no mark, so it reads "Continuous"
  // and shows its end, as the empty type does. Only "MarkRecord" hides its end.
  const struct {
    const char* camera;
    const char* type;
    const char* name;
    const char* typeText;
    const char* end;
  } kCases[] = {
      {"uuid:gate", "AlarmRecord", "Gate", "Alarm", "05/01/2026 10:10:00"},
      {"uuid:gate", "MotionRecord", "Gate", "Motion", "05/01/2026 10:10:00"},
      {"uuid:gate", "ManualRecord", "Gate", "Manual", "05/01/2026 10:10:00"},
      {"uuid:gate", "AnalyticRecord", "Gate", "Analytics", "05/01/2026 10:10:00"},
      {"uuid:gate", "MarkRecord", "Gate", "Marked", ""},
      {"uuid:gate", "TimedRecord", "Gate", "Continuous", "05/01/2026 10:10:00"},
      {"uuid:gate", "", "Gate", "Continuous", "05/01/2026 10:10:00"},
      {"uuid:gate", "markrecord", "Gate", "Continuous", "05/01/2026 10:10:00"},
      // A camera the store does not know shows its UDN.
      {"uuid:gone", "TimedRecord", "uuid:gone", "Continuous", "05/01/2026 10:10:00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    LMXEnhancedSearchResultItem* row = Row(c.camera, "2026-01-05T10:00:00", "2026-01-05T10:10:00", c.type);
    EXPECT_EQ(row->text(0), QString::fromLatin1(c.name));
    EXPECT_EQ(row->text(1), QStringLiteral("05/01/2026 10:00:00"));
    EXPECT_EQ(row->text(2), QString::fromLatin1(c.end));
    EXPECT_EQ(row->text(3), QString::fromLatin1(c.typeText));
    EXPECT_TRUE(row->text(4).isEmpty());
    // The type is kept as it was given, even where the text shown falls back to "Continuous".
    EXPECT_EQ(row->EventUrn(), QString::fromLatin1(c.type));
    EXPECT_EQ(row->treeWidget(), list.get());
  }
}

/// A recorder's time as a row showed it when it went to local time through ISO texts: the text
/// read field by field, written without milliseconds, converted as a text, read again and formatted
/// by Qt.
QString ThroughTexts(const char* utc, const QString& format) {
  // Yields the date and time as written, with a trailing Z dropped. The result is labelled UTC so
  // that Qt does not shift it by the zone or DST of the machine that runs the test. A text without
  // a T, or with an unreadable part, gives an invalid QDateTime.
  const auto wallOf = [](const QString& text) {
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t < 0) return QDateTime();
    QString timePart = text.mid(t + 1);
    if (timePart.endsWith(QLatin1Char('Z'))) timePart.chop(1);
    const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
    // Tried with a fraction first, then without, so both "04:59:59.750" and "04:59:59" can be
    // read.
    QTime time = QTime::fromString(timePart, Qt::ISODateWithMs);
    if (!time.isValid()) time = QTime::fromString(timePart, Qt::ISODate);
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time, Qt::UTC);
  };
  QString local;
  // Example with a bias of 300 minutes and no DST: "2010-01-01T04:59:59.750" is written as
  // 04:59:59, and five hours less give 23:59:59 on 31 December 2009. An unreadable text would end
  // as an empty string, since an invalid QDateTime formats to nothing.
  CUtility::ConvertFromUTC(ZtIsoText(wallOf(QString::fromLatin1(utc))), &local);
  return wallOf(local).toString(format);
}

// The rows convert and format their times without texts between; what they show is what they
// showed through the texts, in each of the operator's formats, at the DST changes of the installation
// (New York's 2010 ones), at midnight and noon of a 12-hour clock, across a year's end and outside
// the converted years.
TEST_F(SearchResultsTest, ARowShowsTheTimesItShowedThroughIsoTextsAcrossTheDstChanges) {
  // Transitions, bias and DST offset are global. Resetting them in a destructor covers the early
  // return of a failed ASSERT too, so later tests do not run in this zone.
  struct Zone {
    Zone() {
      // Pairs of a UTC instant in seconds and the DST minutes that hold from then on. The first is
      // 2010-03-14 07:00:00, the second 2010-11-07 06:00:00.
      g_transitions = {{1268550000, 60}, {1289109600, 0}, {1299999600, 60}};
      CUtility::CleanUpStrings();
      CDataStore::Instance()->SetBias(300);
      CDataStore::Instance()->SetDstOffset(60);
    }
    ~Zone() {
      g_transitions.clear();
      CUtility::CleanUpStrings();
      CDataStore::Instance()->SetBias(0);
      CDataStore::Instance()->SetDstOffset(0);
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;
  } zone;
  Receiver tab;
  DUISearchResults results(&tab);
  results.View(list.get());
  // In spring 06:59:59 less 300 minutes is 01:59:59, and one second later 300 - 60 = 240 minutes
  // give 03:00:00, so the hour from two is skipped. In autumn 05:59:59 less 240 is 01:59:59, and
  // 06:00:00 less 300 is 01:00:00, so the hour from one is shown twice. The 1965 and 2040 times
  // are not shifted at all.
  const struct {
    const char* utc;
    const char* shown;  // in "MM/dd/yyyy hh:mm:ss AP"
  } kCases[] = {
      {"2010-03-14T06:59:59", "03/14/2010 01:59:59 AM"},
      {"2010-03-14T07:00:00", "03/14/2010 03:00:00 AM"},
      {"2010-11-07T05:59:59", "11/07/2010 01:59:59 AM"},
      {"2010-11-07T06:00:00", "11/07/2010 01:00:00 AM"},
      {"2010-11-07T06:59:59Z", "11/07/2010 01:59:59 AM"},
      {"2010-11-07T07:00:00", "11/07/2010 02:00:00 AM"},
      {"2010-01-01T04:59:59.750", "12/31/2009 11:59:59 PM"},
      {"2010-06-01T04:00:00Z", "06/01/2010 12:00:00 AM"},
      {"2010-06-01T16:00:00", "06/01/2010 12:00:00 PM"},
      {"2010-06-01T17:30:05", "06/01/2010 01:30:05 PM"},
      {"2012-02-29T12:00:00", "02/29/2012 07:00:00 AM"},
      {"1965-05-05T10:00:00", "05/05/1965 10:00:00 AM"},
      {"2040-01-01T00:00:00", "01/01/2040 12:00:00 AM"},
  };
  // Three date forms by two time forms make six formats, and each runs through all the cases.
  for (int date = 0; date < 3; ++date) {
    for (int time = 0; time < 2; ++time) {
      const QString format =
          CDataStore::DateDisplayFormat(date) + QLatin1Char(' ') + CDataStore::TimeDisplayFormat(time);
      // Set before the row is made, as the row is to be written in this format.
      CDataStore::Instance()->SetDateTimeFormat(format);
      for (const auto& c : kCases) {
        SCOPED_TRACE(format.toStdString() + " " + c.utc);
        list->clear();
        StreamParameters* p = searchtest::Found("uuid:a", "uuid:nvr", c.utc, c.utc, "TimedRecord");
        // Insert makes the row at once on this thread, so it can be checked without Build or a
        // wait. Start and end are the same text, which still counts as ordered, and both columns
        // must show it alike.
        results.Insert(p);
        p->Release(-1);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = list->topLevelItem(0);
        EXPECT_EQ(row->text(LMXEnhancedSearchResultItem::StartColumn), ThroughTexts(c.utc, format));
        EXPECT_EQ(row->text(LMXEnhancedSearchResultItem::EndColumn), ThroughTexts(c.utc, format));
        // The fixed texts are written in the first date and time form only. They tie the
        // comparison to known values: an error shared by the row and ThroughTexts would pass the
        // two checks above.
        if (date == 0 && time == 0) {
          EXPECT_EQ(row->text(LMXEnhancedSearchResultItem::StartColumn), QString::fromLatin1(c.shown));
        }
      }
    }
  }
}

TEST_F(SearchResultsTest, ColumnsSortByInstantsNotTextsAMarkByItsHiddenEndLockedFirst) {
  // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks): the list owns its rows
  Row("uuid:b", "2026-02-01T08:00:00", "2026-02-01T09:00:00", "TimedRecord");
  // This mark starts first, on 2 January, but ends last, on 1 March, and its end is not shown. It
  // is also the only locked row.
  Row("uuid:a", "2026-01-02T08:00:00", "2026-03-01T09:00:00", "MarkRecord", MEDIA::LOCK);
  Row("uuid:c", "2026-01-15T08:00:00", "2026-01-16T09:00:00", "AlarmRecord");
  list->sortItems(1, Qt::AscendingOrder);
  // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:a"), QStringLiteral("uuid:c"), QStringLiteral("uuid:b")}));
  // The ends run 16 January, 1 February, 1 March. Sorted by text, the mark's empty cell would come
  // first; it comes last because the hidden instant counts. The start column above differs as
  // well: as texts, 01/02 would precede 02/01 and 15/01.
  list->sortItems(2, Qt::AscendingOrder);
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:c"), QStringLiteral("uuid:b"), QStringLiteral("uuid:a")}));
  list->sortItems(0, Qt::DescendingOrder);
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:c"), QStringLiteral("uuid:b"), QStringLiteral("uuid:a")}));
  list->sortItems(3, Qt::AscendingOrder);
  EXPECT_EQ(Column(3),
            (QStringList{QStringLiteral("Alarm"), QStringLiteral("Continuous"), QStringLiteral("Marked")}));
  // Only the first row is checked: the other two are equal in this column, so their order says
  // nothing.
  list->sortItems(4, Qt::AscendingOrder);
  EXPECT_EQ(Column(0).first(), QStringLiteral("uuid:a")) << "the locked row first";
}

TEST_F(SearchResultsTest, TheBuilderHoldsItsOwnReferencesKeepsEqualEntriesAndOrdersByStart) {
  SearchResultBuilder builder;
  StreamParameters* late =
      searchtest::Found("uuid:a", "uuid:nvr", "2026-01-02T10:00:00", "2026-01-02T11:00:00");
  StreamParameters* early =
      searchtest::Found("uuid:a", "uuid:nvr", "2026-01-01T10:00:00", "2026-01-01T11:00:00");
  // Adding the same stream twice makes two entries with a reference each: 1 of the test + 2 = 3.
  // The null added below is ignored, so Count stays at 3.
  builder.Add(late);
  builder.Add(early);
  builder.Add(late);
  builder.Add(nullptr);
  EXPECT_EQ(builder.Count(), 3);
  EXPECT_EQ(Refs(late), 3);
  // Build leaves the builder's entries in place and takes further references for the list: 3 + 2 =
  // 5 for `late`. The list is ordered by start, and both entries of `late` survive.
  ZtPtrList<StreamParameters>* built = builder.Build();
  ASSERT_EQ(built->count(), 3);
  EXPECT_EQ(built->at(0), early);
  EXPECT_EQ(built->at(1), late);
  EXPECT_EQ(built->at(2), late);
  EXPECT_EQ(Refs(late), 5) << "the list holds its own";
  // Each holder gives back its own: the list's two bring `late` from 5 to 3, the builder's two
  // from 3 to 1. That last one is the test's and is released at the end.
  SearchResultBuilder::ReleaseList(built);
  builder.Clear();
  EXPECT_EQ(builder.Count(), 0);
  EXPECT_EQ(Refs(late), 1);
  EXPECT_EQ(Refs(early), 1);
  late->Release(-1);
  early->Release(-1);
}

TEST_F(SearchResultsTest, AStreamBecomesARowOnlyWithReadableOrderedTimesAnOpenEndIsNow) {
  Receiver tab;
  DUISearchResults results(&tab);
  results.View(list.get());
  // Disabled on purpose, so that the check below shows that inserting a row enables the list.
  list->setEnabled(false);
  // An end equal to the start is accepted, one a second earlier is not. An unreadable start or end
  // gives no row, but an empty end or ".000T.000" means a recording still open.
  const struct {
    const char* start;
    const char* end;
    bool row;
  } kCases[] = {
      {"2026-01-05T10:00:00", "2026-01-05T10:10:00", true},
      {"2026-01-05T10:00:00Z", "2026-01-05T10:10:00.250", true},
      {"2026-01-05T10:00:00", "2026-01-05T10:00:00", true},
      {"2026-01-05T10:00:00", "2026-01-05T09:59:59", false},
      {"garbled", "2026-01-05T10:10:00", false},
      {"2026-01-05T10:00:00", "garbled", false},
      {"2026-01-05T10:00:00", ".000T.000", true},
      {"2026-01-05T10:00:00", "", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    list->clear();
    StreamParameters* p = searchtest::Found("uuid:a", "uuid:nvr", c.start, c.end, "TimedRecord", MEDIA::LOCK);
    results.Insert(p);
    p->Release(-1);
    ASSERT_EQ(list->topLevelItemCount(), c.row ? 1 : 0);
    if (!c.row) continue;
    EXPECT_TRUE(list->isEnabled());
    auto* row = static_cast<LMXEnhancedSearchResultItem*>(list->topLevelItem(0));
    EXPECT_TRUE(row->IsLocked());
    ASSERT_TRUE(row->GetDevice() != nullptr);
    // These first characters pick out the two open ends of the table. Now is read again here,
    // later than at the insert, so a few seconds of difference are allowed.
    if (*c.end == '\0' || *c.end == '.') {
      EXPECT_LE(qAbs(row->LocalEnd().secsTo(CUtility::Now())), 5);
    } else {
      EXPECT_EQ(row->LocalStart(), QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    }
  }
}

TEST_F(SearchResultsTest, TheThreadsFillTheListSortedAndTellTheTabAlsoOfAnEmptyBuild) {
  Receiver tab;
  // Held by pointer because the case destroys it while a build may still be running, with the tab
  // and the list still alive.
  auto results = std::make_unique<DUISearchResults>(&tab);
  results->View(list.get());
  // The order is set on the header beforehand; the finished build is expected to follow it.
  list->header()->setSortIndicator(1, Qt::AscendingOrder);
  const char* starts[] = {"2026-01-03T10:00:00", "2026-01-01T10:00:00", "2026-01-02T10:00:00"};
  for (const char* start : starts) {
    StreamParameters* p = searchtest::Found("uuid:a", "uuid:nvr", start, "2026-01-04T00:00:00");
    results->Add(p);
    // The collector keeps what it needs: the caller's reference goes at once.
    p->Release(-1);
  }
  results->Build();
  // Build only starts the work. The notice comes as an event, so the rows may be checked only
  // after waiting for it.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 1; }, 10));
  // The collected streams stay after the build; they go with Clear.
  EXPECT_EQ(results->Count(), 3);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->sortColumn(), 1);
  EXPECT_TRUE(list->isSortingEnabled());
  // The first row after sorting becomes the current one, here 1 January, although 3 January was
  // added first.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_EQ(static_cast<LMXEnhancedSearchResultItem*>(list->currentItem())->LocalStart().date(),
            QDate(2026, 1, 1));
  EXPECT_FALSE(results->IsRunning());

  list->clear();
  // Separate from clearing the list: that removes the rows, this the collected streams. Without it
  // the next build would bring the three rows back.
  results->Clear();
  results->Build();
  // Nothing was collected, yet the notice must come: it is how the tab learns that a build has
  // ended.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 2; }, 10));
  EXPECT_EQ(list->topLevelItemCount(), 0);
  // Destroyed while a build runs: it waits for the thread, and its queued list goes with it.
  results->Build();
  results.reset();
  // Delivers what may still be queued while the tab and the list exist, so that a leftover from
  // the destroyed collector would show here.
  GuiTestHost::RunPostedEvents();
}

TEST_F(SearchResultsTest, AddsQueuedWhileTheThreadRunsAndAfterItEndedAllBecomeRows) {
  Receiver tab;
  auto results = std::make_unique<DUISearchResults>(&tab);
  results->View(list.get());
  list->header()->setSortIndicator(1, Qt::AscendingOrder);
  // The minute doubles as the expected row number, so it must stay below 60. It is padded to two
  // digits: 5 becomes "10:05:00".
  const auto add = [&](int minute) {
    const QString start = QStringLiteral("2026-01-01T10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
    // The Latin-1 bytes are a temporary that lasts until the end of this statement, long enough
    // for Found but not to be kept.
    StreamParameters* p =
        searchtest::Found("uuid:a", "uuid:nvr", start.toLatin1().constData(), "2026-01-04T00:00:00");
    results->Add(p);
    p->Release(-1);
  };
  // A burst that the running thread takes as it comes, then, once that run has ended, more that
  // need a new run.
  for (int i = 0; i < 40; ++i) add(i);
  // No Build has been asked for yet: adding alone starts the thread, and it ends by itself once
  // its queue is taken.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !results->IsRunning(); }, 10));
  EXPECT_EQ(results->Count(), 40);
  for (int i = 40; i < 60; ++i) add(i);
  results->Build();
  // One Build gives one notice, although the streams came in two bursts and through more than one
  // run.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 1; }, 10));
  ASSERT_EQ(list->topLevelItemCount(), 60);
  for (int i = 0; i < 60; ++i) {
    // Row i must hold minute i: a lost, doubled or misplaced stream from either burst would shift
    // the rows after it.
    EXPECT_EQ(static_cast<LMXEnhancedSearchResultItem*>(list->topLevelItem(i))->LocalStart().time().minute(),
              i)
        << "row " << i;
  }
}
