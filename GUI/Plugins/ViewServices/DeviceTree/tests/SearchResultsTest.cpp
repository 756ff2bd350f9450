// SearchResultsTest.cpp: result rows made from landed stream parameters: lock state, severity keys
// and icons, their sort order, and the tip's text.
#include "DeviceTreeTestHost.h"
#include "SearchResults.h"
#include "System/MediaQuality.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ViewServiceTestHost.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Stream parameters of a clip from the camera "uuid:gate" (shown as "Gate") to "uuid:nvr", with a
// session of `priority` and, when asked, a media quality.
class Params {
 public:
  // The references made by new are given up once the session and the quality are handed over, so
  // m_params decides how long they live.
  Params(MEDIA::DELETION_PRIORITY priority, bool withSession, bool withQuality, const char* comment = "") {
    m_params = new StreamParameters();
    m_params->SetDisplayName("Gate");
    m_params->SetEventType("AlarmRecord");
    m_params->SetUserComment(comment);
    if (withSession) {
      auto* session = new StreamSession();
      session->SetDeletionPriority(priority);
      session->SetSourceURI("uuid:gate", "urn:video");
      session->SetOutputURI("uuid:nvr", "urn:rec");
      m_params->SetStreamSession(session);
      session->Release(-1);
    }
    if (withQuality) {
      auto* quality = new MediaQuality();
      m_params->SetMediaQuality(quality);
      quality->Release(-1);
    }
  }
  // A copy would release the same single reference a second time.
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;
  ~Params() { m_params->Release(-1); }
  StreamParameters* get() const { return m_params; }

 private:
  StreamParameters* m_params;
};

// Gives each case a results tree whose tips end up in m_tips instead of on the screen. Cases make
// rows with Event and read the order on display with Column.
class SearchResultsTest : public ViewServiceTest {
 protected:
  void SetUp() override {
    ViewServiceTest::SetUp();
    // A skip in the base's SetUp only leaves that function, so this one has to stop by itself
    // before it builds the tree.
    if (IsSkipped()) return;
    // The function captures this fixture, so TearDown has to take it away again.
    CSearchResultTip::SetShowSeam([this](const QString& text) { m_tips << text; });
    m_tree = std::make_unique<CSearchResultsTree>(nullptr, "results", Qt::WindowFlags(), DRAG_SEARCH);
    m_tree->m_pTip = new CSearchResultTip(m_tree->viewport(), m_tree.get());
    // The caller's four columns.
    m_tree->setColumnCount(4);
  }
  void TearDown() override {
    // The tree goes first, while the seam and what the base class set up still stand.
    m_tree.reset();
    CSearchResultTip::SetShowSeam(nullptr);
    ViewServiceTest::TearDown();
  }
  // The tree owns the row, so a case may ignore the returned pointer. The name shows in column 1
  // and the type in column 3; iso is the sort key of column 0 and severity that of column 2.
  CSearchResultsItem* Event(const char* name, const char* iso, int severity, const char* type,
                            StreamParameters* params) {
    return new CSearchResultsItem(m_tree.get(), nullptr, QString::fromUtf8(name), QStringLiteral("start"),
                                  QString::fromLatin1(iso), severity, QString::fromLatin1(type), params,
                                  true);
  }
  // Reads the rows from top to bottom, so the list shows the current sort order.
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) texts << m_tree->topLevelItem(i)->text(column);
    return texts;
  }

  std::unique_ptr<CSearchResultsTree> m_tree;
  QStringList m_tips;
};

}  // namespace

// A lock takes parameters, a session in them and the priority LOCK together; each of the last
// three cases takes away one of these.
TEST_F(SearchResultsTest, AClipIsLockedOnlyWhenItsSessionIsKeptFromDeletion) {
  struct Case {
    const char* what;
    MEDIA::DELETION_PRIORITY priority;
    bool session;
    bool params;
    bool locked;
  } cases[] = {
      {"locked", MEDIA::LOCK, true, true, true},
      {"high", MEDIA::HIGH, true, true, false},
      {"no session", MEDIA::LOCK, false, true, false},
      {"no parameters", MEDIA::LOCK, true, false, false},
  };
  for (const Case& c : cases) {
    Params p(c.priority, c.session, true);
    // Declared after p, so the row goes before the parameters it was given.
    CSearchResultsItem row(QStringLiteral("uuid:nvr"), QStringLiteral("10:00"),
                           QStringLiteral("2026-01-01T10:00"), QStringLiteral("10:05"),
                           QStringLiteral("5 min"), c.params ? p.get() : nullptr);
    EXPECT_EQ(row.IsLocked(), c.locked) << c.what;
    EXPECT_TRUE(row.IsVideoResult());
    EXPECT_TRUE(row.IsSearchDragEnabled());
    ASSERT_TRUE(row.hasDevice());
    // The recorder is expected in each case, also without parameters, so it cannot depend on them.
    EXPECT_EQ(row.GetDevice()->GetClassName(), QStringLiteral("COnlineNVRDeviceObj"));
    EXPECT_EQ(row.GetDevice()->GetState(), ONLINE);
    if (c.params && c.session) {
      EXPECT_EQ(row.text(2), QStringLiteral("Gate")) << c.what;
    }
    if (!c.params) {
      EXPECT_TRUE(row.text(2).isEmpty());
      EXPECT_TRUE(row.text(3).isEmpty());
    }
  }
}

// The sort key follows whatever number is set, 4 and -1 included, while an icon needs a level that
// has a picture.
TEST_F(SearchResultsTest, SeverityKeysAlwaysIconsOnlyForTheFourLevels) {
  // QImage::save makes no folders, so this one has to be there first.
  QDir().mkpath(QStringLiteral("Packages/Resources/Alarms"));
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (const char* f :
       {CSearchResultsItem::m_strAlarmSeverity0Png, CSearchResultsItem::m_strAlarmSeverity3Png}) {
    ASSERT_TRUE(image.save(QString::fromLatin1(f)));
  }
  CSearchResultsItem* row = Event("Door", "2026", 0, "Motion", nullptr);
  EXPECT_EQ(row->GetSortListItem(2), QStringLiteral("0"));
  EXPECT_FALSE(row->icon(2).isNull());
  // Only the key is checked here, because this row had a picture already; the empty icon of level
  // 4 is checked on a row made with it.
  row->SetSeverity(4, 2);
  EXPECT_EQ(row->GetSortListItem(2), QStringLiteral("4"));
  CSearchResultsItem* other = Event("Door", "2026", 4, "Motion", nullptr);
  EXPECT_EQ(other->GetSortListItem(2), QStringLiteral("4"));
  EXPECT_TRUE(other->icon(2).isNull());
  other->SetSeverity(3, 2);
  EXPECT_FALSE(other->icon(2).isNull());
  other->SetSeverity(-1, 2);
  EXPECT_EQ(other->GetSortListItem(2), QStringLiteral("-1"));
}

TEST_F(SearchResultsTest, RowsSortByTheirKeysStrictlyAndElseByText) {
  // The keys "2", "10" and "1" tell text order from number order: as text "1" < "10" < "2" gives
  // gamma, Alpha, beta, while numbers would put beta second. The rows go in unsorted for all three
  // columns checked.
  Event("beta", "2026-01-02", 2, "x", nullptr);
  // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks): the tree owns its rows
  Event("Alpha", "2026-01-01", 10, "z", nullptr);
  Event("gamma", "2026-01-03", 1, "y", nullptr);
  m_tree->setSortingEnabled(true);
  // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
  m_tree->sortItems(2, Qt::AscendingOrder);
  // The severity keys compare as text.
  EXPECT_EQ(Column(1),
            QStringList({QStringLiteral("gamma"), QStringLiteral("Alpha"), QStringLiteral("beta")}));
  m_tree->sortItems(0, Qt::AscendingOrder);
  EXPECT_EQ(Column(1),
            QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
  m_tree->sortItems(3, Qt::AscendingOrder);
  EXPECT_EQ(Column(3), QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));

  // Equal keys: never each before the other; the column's text decides.
  CSearchResultsItem* a = Event("a", "2026-01-05", 1, "x", nullptr);
  CSearchResultsItem* b = Event("b", "2026-01-05", 1, "x", nullptr);
  // A row compares by the sort column of its tree, so column 0 has to be chosen before the direct
  // comparisons. Both keys there are "2026-01-05", which leaves the decision to the texts set
  // next.
  m_tree->sortItems(0, Qt::AscendingOrder);
  a->setText(0, QStringLiteral("10:00"));
  b->setText(0, QStringLiteral("11:00"));
  EXPECT_TRUE(*a < *b);
  EXPECT_FALSE(*b < *a);
  b->setText(0, QStringLiteral("10:00"));
  // With key and text both equal neither row may come first, as a sort needs a strict order.
  EXPECT_FALSE(*a < *b);
  EXPECT_FALSE(*b < *a);
}

// Each takeFirst empties the list again, so the next size check counts the tip of one call only.
TEST_F(SearchResultsTest, TheTipsLinesByKind) {
  Params full(MEDIA::HIGH, true, true, "K\xC3\xA4the");
  CSearchResultsItem clip(QStringLiteral("uuid:nvr"), QStringLiteral("10:00"), QStringLiteral("iso"),
                          QStringLiteral("10:05"), QStringLiteral("5 min"), nullptr);
  m_tree->m_pTip->showTip(&clip);
  ASSERT_EQ(m_tips.size(), 1);
  // Labels stay empty here (no translations): camera, recorder, start, end and duration, no comment.
  EXPECT_EQ(m_tips.takeFirst(),
            QStringLiteral("<b>: </b><br><b>: </b><br><b>: </b>10:00<br><b>: </b>10:05<br>"
                           "<b>: </b>5 min<br>"));
  CSearchResultsItem clipWithComment(QStringLiteral("uuid:nvr"), QStringLiteral("10:00"),
                                     QStringLiteral("iso"), QStringLiteral("10:05"), QStringLiteral("5 min"),
                                     full.get());
  m_tree->m_pTip->showTip(&clipWithComment);
  ASSERT_EQ(m_tips.size(), 1);
  EXPECT_TRUE(m_tips.takeFirst().endsWith(QStringLiteral("<b>: </b>5 min<br><b>: </b>K\u00e4the<br>")));

  // The camera line goes when it repeats the event name.
  m_tree->m_pTip->showTip(Event("Gate", "iso", 1, "x", full.get()));
  ASSERT_EQ(m_tips.size(), 1);
  EXPECT_EQ(
      m_tips.takeFirst(),
      QStringLiteral("<b>: </b>Gate<br><b>: </b>uuid:nvr<br><b>: </b>start<br><b>: </b>K\u00e4the<br>"));
  m_tree->m_pTip->showTip(Event("Door", "iso", 1, "x", full.get()));
  ASSERT_EQ(m_tips.size(), 1);
  EXPECT_EQ(m_tips.takeFirst(), QStringLiteral("<b>: </b>Door<br><b>: </b>Gate<br><b>: </b>uuid:nvr<br><b>: "
                                               "</b>start<br><b>: </b>K\u00e4the<br>"));
  // Without parameters at most the device and start lines; all texts empty: no tip.
  m_tree->m_pTip->showTip(Event("Door", "iso", 1, "x", nullptr));
  EXPECT_EQ(m_tips.takeFirst(), QStringLiteral("<b>: </b>Door<br><b>: </b>start<br>"));
  // The empty name and the cleared start text leave no line to show, so the seam must not be
  // called.
  CSearchResultsItem* empty = Event("", "iso", 1, "x", nullptr);
  empty->setText(0, QString());
  m_tree->m_pTip->showTip(empty);
  EXPECT_TRUE(m_tips.isEmpty());
  // Rows of other kinds and no row show nothing.
  m_tree->m_pTip->showTip(nullptr);
  // A plain tree item is no result row, and the tip has to notice that before it reads result data
  // from it.
  QTreeWidgetItem plain;
  m_tree->m_pTip->showTip(&plain);
  EXPECT_TRUE(m_tips.isEmpty());
}
