// SearchResultsTest.cpp: the result rows, their sort order, the result builder and the collector's
// two worker threads filling a results list.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "EnhancedSearchResultItem.h"
#include "SearchViewTestHost.h"
#include "System/SearchResultBuilder.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <memory>

namespace {

/// Counts the built-list notices it is told of.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(ZtSearchView::kResultsBuilt)) ++notices;
  }
  int notices = 0;
};

/// The number of references `p` holds.
int Refs(StreamParameters* p) {
  const int n = p->AddRef(1) - 1;
  p->Release(-1);
  return n;
}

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
    list.reset();
    searchtest::ClearDevices();
  }
  LMXEnhancedSearchResultItem* Row(const char* camera, const char* start, const char* end, const char* type,
                                   MEDIA::DELETION_PRIORITY priority = MEDIA::HIGH) {
    StreamParameters* p = searchtest::Found(camera, "uuid:nvr", start, end, type, priority);
    auto* row =
        new LMXEnhancedSearchResultItem(list.get(), QStringLiteral("uuid:nvr"), p,
                                        QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate),
                                        QDateTime::fromString(QString::fromLatin1(end), Qt::ISODate));
    p->Release(-1);
    return row;
  }
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
    return texts;
  }

  std::unique_ptr<CDUIList> list;
};

}  // namespace

TEST_F(SearchResultsTest, ARowShowsTheCameraItsTimesAndItsTranslatedType) {
  searchtest::List<COnlineCameraDeviceObj>("uuid:gate", "Camera", "Gate");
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
    EXPECT_EQ(row->EventUrn(), QString::fromLatin1(c.type));
    EXPECT_EQ(row->treeWidget(), list.get());
  }
}

TEST_F(SearchResultsTest, ColumnsSortByInstantsNotTextsAMarkByItsHiddenEndLockedFirst) {
  // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks): the list owns its rows
  Row("uuid:b", "2026-02-01T08:00:00", "2026-02-01T09:00:00", "TimedRecord");
  Row("uuid:a", "2026-01-02T08:00:00", "2026-03-01T09:00:00", "MarkRecord", MEDIA::LOCK);
  Row("uuid:c", "2026-01-15T08:00:00", "2026-01-16T09:00:00", "AlarmRecord");
  list->sortItems(1, Qt::AscendingOrder);
  // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:a"), QStringLiteral("uuid:c"), QStringLiteral("uuid:b")}));
  list->sortItems(2, Qt::AscendingOrder);
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:c"), QStringLiteral("uuid:b"), QStringLiteral("uuid:a")}));
  list->sortItems(0, Qt::DescendingOrder);
  EXPECT_EQ(Column(0),
            (QStringList{QStringLiteral("uuid:c"), QStringLiteral("uuid:b"), QStringLiteral("uuid:a")}));
  list->sortItems(3, Qt::AscendingOrder);
  EXPECT_EQ(Column(3),
            (QStringList{QStringLiteral("Alarm"), QStringLiteral("Continuous"), QStringLiteral("Marked")}));
  list->sortItems(4, Qt::AscendingOrder);
  EXPECT_EQ(Column(0).first(), QStringLiteral("uuid:a")) << "the locked row first";
}

TEST_F(SearchResultsTest, TheBuilderHoldsItsOwnReferencesKeepsEqualEntriesAndOrdersByStart) {
  SearchResultBuilder builder;
  StreamParameters* late =
      searchtest::Found("uuid:a", "uuid:nvr", "2026-01-02T10:00:00", "2026-01-02T11:00:00");
  StreamParameters* early =
      searchtest::Found("uuid:a", "uuid:nvr", "2026-01-01T10:00:00", "2026-01-01T11:00:00");
  builder.Add(late);
  builder.Add(early);
  builder.Add(late);
  builder.Add(nullptr);
  EXPECT_EQ(builder.Count(), 3);
  EXPECT_EQ(Refs(late), 3);
  ZtPtrList<StreamParameters>* built = builder.Build();
  ASSERT_EQ(built->count(), 3);
  EXPECT_EQ(built->at(0), early);
  EXPECT_EQ(built->at(1), late);
  EXPECT_EQ(built->at(2), late);
  EXPECT_EQ(Refs(late), 5) << "the list holds its own";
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
  list->setEnabled(false);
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
    if (*c.end == '\0' || *c.end == '.') {
      EXPECT_LE(qAbs(row->LocalEnd().secsTo(CUtility::Now())), 5);
    } else {
      EXPECT_EQ(row->LocalStart(), QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    }
  }
}

TEST_F(SearchResultsTest, TheThreadsFillTheListSortedAndTellTheTabAlsoOfAnEmptyBuild) {
  Receiver tab;
  auto results = std::make_unique<DUISearchResults>(&tab);
  results->View(list.get());
  list->header()->setSortIndicator(1, Qt::AscendingOrder);
  const char* starts[] = {"2026-01-03T10:00:00", "2026-01-01T10:00:00", "2026-01-02T10:00:00"};
  for (const char* start : starts) {
    StreamParameters* p = searchtest::Found("uuid:a", "uuid:nvr", start, "2026-01-04T00:00:00");
    results->Add(p);
    // The collector keeps what it needs: the caller's reference goes at once.
    p->Release(-1);
  }
  results->Build();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 1; }, 10));
  EXPECT_EQ(results->Count(), 3);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->sortColumn(), 1);
  EXPECT_TRUE(list->isSortingEnabled());
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_EQ(static_cast<LMXEnhancedSearchResultItem*>(list->currentItem())->LocalStart().date(),
            QDate(2026, 1, 1));
  EXPECT_FALSE(results->IsRunning());

  list->clear();
  results->Clear();
  results->Build();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 2; }, 10));
  EXPECT_EQ(list->topLevelItemCount(), 0);
  // Destroyed while a build runs: it waits for the thread, and its queued list goes with it.
  results->Build();
  results.reset();
  GuiTestHost::RunPostedEvents();
}

TEST_F(SearchResultsTest, AddsQueuedWhileTheThreadRunsAndAfterItEndedAllBecomeRows) {
  Receiver tab;
  auto results = std::make_unique<DUISearchResults>(&tab);
  results->View(list.get());
  list->header()->setSortIndicator(1, Qt::AscendingOrder);
  const auto add = [&](int minute) {
    const QString start = QStringLiteral("2026-01-01T10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
    StreamParameters* p =
        searchtest::Found("uuid:a", "uuid:nvr", start.toLatin1().constData(), "2026-01-04T00:00:00");
    results->Add(p);
    p->Release(-1);
  };
  // A burst that the running thread takes as it comes, then, once that run has ended, more that
  // need a new run.
  for (int i = 0; i < 40; ++i) add(i);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !results->IsRunning(); }, 10));
  EXPECT_EQ(results->Count(), 40);
  for (int i = 40; i < 60; ++i) add(i);
  results->Build();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab.notices == 1; }, 10));
  ASSERT_EQ(list->topLevelItemCount(), 60);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(static_cast<LMXEnhancedSearchResultItem*>(list->topLevelItem(i))->LocalStart().time().minute(),
              i)
        << "row " << i;
  }
}
