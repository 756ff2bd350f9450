// ListPairTest.cpp: the paired-list helper loaded by name: folders by location, membership, and
// moving rows, folders and groups between two lists with counts, folder reuse and removal.
#include "ListPairWidget.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ListPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_LISTPAIR_CATALOGUE)));
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
    ASSERT_NE(plugin, nullptr);
    m_pairs = AsListViewPairHndlr(plugin);
    m_available = std::make_unique<QTreeWidget>();
    m_selected = std::make_unique<QTreeWidget>();
    m_available->setSelectionMode(QAbstractItemView::MultiSelection);
    m_selected->setSelectionMode(QAbstractItemView::MultiSelection);
  }
  void TearDown() override {
    m_available.reset();
    m_selected.reset();
    if (m_pairs != nullptr) m_pairs->Release(-1);
  }

  /// "a/b/c" as nested folders of `tree`, the device row `uid` (index `index`) in the last.
  CListViewItem* Device(QTreeWidget* tree, const QString& path, const QString& uid, int index = -1) {
    QTreeWidgetItem* folder = m_pairs->InitLocationFolders(tree, path.split(QLatin1Char('/')), nullptr);
    return new CListViewItem(folder, uid, uid, index);
  }
  /// The tree as "text(child,child)" rows, in order.
  static QString Shape(QTreeWidgetItem* row) {
    QString out = row->text(0);
    if (row->childCount() == 0) return out;
    QStringList children;
    for (int i = 0; i < row->childCount(); ++i) children << Shape(row->child(i));
    return out + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  static QString Shape(QTreeWidget* tree) {
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) rows << Shape(tree->topLevelItem(i));
    return rows.join(QLatin1Char(' '));
  }

  CListViewPairHndlr* m_pairs = nullptr;
  std::unique_ptr<QTreeWidget> m_available;
  std::unique_ptr<QTreeWidget> m_selected;
};

// The rows below are made with their tree or folder as parent, which owns and deletes them.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
TEST_F(ListPairTest, FolderPathsFollowTheirEmptyLevelRules) {
  struct Case {
    const char* name;
    std::function<QTreeWidgetItem*(CListViewPairHndlr*, QTreeWidget*, QTreeWidgetItem*)> make;
    const char* shape;
    bool nullResult;
  };
  const Case cases[] = {
      {"levels with an empty middle one",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         return p->InitLocationFolders(t, QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")},
                                       start);
       },
       "Start(A((C)))", false},
      {"no levels, even with a start folder",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         return p->InitLocationFolders(t, QStringList{}, start);
       },
       "Start", true},
      {"a location text with a slash inside a level",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         return p->InitLocationFolders(t, QStringLiteral("Site/Hall&slash;East"), start);
       },
       "Start(Site(Hall/East))", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidget tree;
    auto* start = new CListViewItem(&tree, QStringLiteral("Start"));
    QTreeWidgetItem* deepest = c.make(m_pairs, &tree, start);
    EXPECT_EQ(Shape(&tree), QString::fromUtf8(c.shape));
    EXPECT_EQ(deepest == nullptr, c.nullResult);
    if (deepest != nullptr) {
      EXPECT_EQ(deepest->childCount(), 0);
    }
  }
}

TEST_F(ListPairTest, AFolderRequestMergesIntoTheFirstRowOfThatText) {
  QTreeWidget tree;
  QTreeWidgetItem* a = m_pairs->InsertListViewFolder(&tree, QStringLiteral("A"));
  EXPECT_EQ(m_pairs->InsertListViewFolder(&tree, QStringLiteral("A")), a);
  QTreeWidgetItem* b = m_pairs->InsertListViewFolder(a, QStringLiteral("B"));
  EXPECT_EQ(m_pairs->InsertListViewFolder(a, QStringLiteral("B")), b);
  // Texts compare exactly.
  EXPECT_NE(m_pairs->InsertListViewFolder(&tree, QStringLiteral("a")), a);
  // A device row of the name is returned as the folder.
  auto* device = new CListViewItem(a, QStringLiteral("Cam"), QStringLiteral("uuid:cam"), -1);
  EXPECT_EQ(m_pairs->InsertListViewFolder(a, QStringLiteral("Cam")), device);
  EXPECT_EQ(Shape(&tree), QStringLiteral("A(B,Cam) a"));
  const CListViewItem* folder = CListViewItem::From(b);
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->m_strUID.isEmpty());
  EXPECT_EQ(folder->m_nIndex, -1);
  EXPECT_EQ(CListViewItem::From(a)->m_strLocation, QStringLiteral("A"));
}

TEST_F(ListPairTest, ADevicesFoldersSkipEmptyLevelsAndNameAMissingLocation) {
  struct Case {
    const char* location;
    bool withStart;
    const char* shape;
    const char* deepest;
  };
  const Case cases[] = {
      {"Site//Door", false, "Site(Door)", "Door"},
      {"", false, "Unknown", "Unknown"},
      {"Site", true, "Start(Site)", "Site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    QTreeWidget tree;
    QTreeWidgetItem* start = c.withStart ? new CListViewItem(&tree, QStringLiteral("Start")) : nullptr;
    ZtStringMap attributes;
    if (*c.location != '\0')
      attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(c.location));
    COnlineDeviceObj device(QStringLiteral("uuid:d"), QString(), attributes, ZtStringMap());
    QTreeWidgetItem* deepest = m_pairs->CreateJustLocationFolders(&device, &tree, start);
    const QString unknown = CUtility::GetUnknownText();
    EXPECT_EQ(Shape(&tree), QString::fromUtf8(c.shape).replace(QStringLiteral("Unknown"), unknown));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->text(0), QString::fromUtf8(c.deepest).replace(QStringLiteral("Unknown"), unknown));
  }
}

TEST_F(ListPairTest, MembershipMatchesUidIndexAndMotionFlagAtAnyDepth) {
  Device(m_selected.get(), QStringLiteral("A/B/C"), QStringLiteral("uuid:deep"), 2);
  CListViewItem* motion = Device(m_selected.get(), QStringLiteral("A"), QStringLiteral("uuid:motion"));
  motion->m_bAlarmMotionService = true;
  // A row of another kind never matches, even with the text of a UID.
  new QTreeWidgetItem(m_selected.get(), QStringList{QStringLiteral("uuid:foreign")});
  struct Case {
    const char* uid;
    int index;
    int motion;
    bool found;
  };
  const Case cases[] = {
      {"uuid:deep", -1, -1, true},   {"uuid:deep", 2, -1, true},      {"uuid:deep", 1, -1, false},
      {"uuid:deep", -1, 0, true},    {"uuid:deep", -1, 1, false},     {"uuid:motion", -1, 1, true},
      {"uuid:motion", -1, 0, false}, {"uuid:foreign", -1, -1, false}, {"", -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uid) + " " + std::to_string(c.index) + " " + std::to_string(c.motion));
    EXPECT_EQ(m_pairs->IsDeviceInListViewItems(m_selected.get(), QString::fromUtf8(c.uid), c.index, c.motion),
              c.found);
  }
  QTreeWidget empty;
  EXPECT_FALSE(m_pairs->IsDeviceInListViewItems(&empty, QString(), -1, -1));
  EXPECT_FALSE(m_pairs->IsDeviceInListViewItems(nullptr, QStringLiteral("uuid:deep"), -1, -1));
}

TEST_F(ListPairTest, MovingADeviceReusesTargetFoldersAndRemovesEmptiedOnes) {
  CListViewItem* moved = Device(m_available.get(), QStringLiteral("Site/Hall"), QStringLiteral("uuid:1"));
  Device(m_available.get(), QStringLiteral("Other/Room"), QStringLiteral("uuid:2"));
  new CListViewItem(m_available.get(), QStringLiteral("Empty"));
  Device(m_selected.get(), QStringLiteral("Site"), QStringLiteral("uuid:3"));
  moved->m_strPixmap = QStringLiteral("camera.png");
  moved->m_strNVR = QStringLiteral("uuid:nvr");
  moved->m_strDuration = QStringLiteral("60");
  moved->m_strPreAlarmDuration = QStringLiteral("300");
  moved->m_strAlarmType = QStringLiteral("Motion");
  moved->setSelected(true);

  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 1);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Other(Room(uuid:2))"));
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(uuid:3,Hall(uuid:1))"));
  const CListViewItem* copy = CListViewItem::From(m_selected->topLevelItem(0)->child(1)->child(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_strUID, QStringLiteral("uuid:1"));
  EXPECT_EQ(copy->m_strPixmap, QStringLiteral("camera.png"));
  EXPECT_EQ(copy->m_strAlarmType, QStringLiteral("Motion"));
  // Without the schedule flag the recording fields keep a new row's defaults.
  EXPECT_EQ(copy->m_strNVR, QString());
  EXPECT_EQ(copy->m_strDuration, QStringLiteral("1200"));
  EXPECT_EQ(copy->m_strPreAlarmDuration, QStringLiteral("0"));

  // Back again with the schedule flag: the fields travel, the folders merge, nothing doubles.
  auto* back = CListViewItem::From(m_selected->topLevelItem(0)->child(1)->child(0));
  back->m_strNVR = QStringLiteral("uuid:nvr");
  back->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(m_selected.get(), m_available.get(), true), 1);
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(uuid:3)"));
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Other(Room(uuid:2)) Site(Hall(uuid:1))"));
  EXPECT_EQ(CListViewItem::From(m_available->topLevelItem(1)->child(0)->child(0))->m_strNVR,
            QStringLiteral("uuid:nvr"));
}

TEST_F(ListPairTest, AMovedFolderTakesEveryDeviceBelowItAndNotItsGroupFlag) {
  Device(m_available.get(), QStringLiteral("Group/Inner"), QStringLiteral("uuid:1"));
  Device(m_available.get(), QStringLiteral("Group"), QStringLiteral("uuid:2"));
  Device(m_available.get(), QStringLiteral("Kept"), QStringLiteral("uuid:3"));
  auto* group = CListViewItem::From(m_available->topLevelItem(0));
  group->m_bGroupItem = true;
  group->setFlags(group->flags() & ~Qt::ItemIsDragEnabled);
  group->setSelected(true);

  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 2);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Kept(uuid:3)"));
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Group(Inner(uuid:1),uuid:2)"));
  const CListViewItem* copy = CListViewItem::From(m_selected->topLevelItem(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->m_bGroupItem);
  EXPECT_FALSE(copy->flags() & Qt::ItemIsDragEnabled);
  EXPECT_TRUE(copy->isExpanded());
  EXPECT_TRUE(m_selected->topLevelItem(0)->child(0)->isExpanded());
}

TEST_F(ListPairTest, ParentlessRowsMoveAsSimpleRowsAndEmptyFoldersGoOnAnyMove) {
  auto* simple =
      new CSimpleListViewItemEx(m_available.get(), QStringLiteral("Door"), QStringLiteral("uuid:door"));
  simple->m_strPixmap = QStringLiteral("door.png");
  new CListViewItem(m_available.get(), QStringLiteral("Empty"));
  // A row of the caller's own kind stays where it is.
  new QTreeWidgetItem(m_available.get(), QStringList{QStringLiteral("Own")});

  // Nothing selected: only the empty folder goes.
  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 0);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Door Own"));

  simple->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 1);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Own"));
  ASSERT_EQ(m_selected->topLevelItemCount(), 1);
  const CSimpleListViewItemEx* arrived = CSimpleListViewItemEx::From(m_selected->topLevelItem(0));
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->m_strUID, QStringLiteral("uuid:door"));
  EXPECT_EQ(arrived->m_strName, QStringLiteral("Door"));
  EXPECT_EQ(arrived->m_strPixmap, QStringLiteral("door.png"));

  QTreeWidget empty;
  EXPECT_EQ(m_pairs->MoveListViewItem(&empty, m_selected.get(), false), 0);
  EXPECT_EQ(m_pairs->MoveListViewItem(m_selected.get(), nullptr, false), 0);
  EXPECT_EQ(m_selected->topLevelItemCount(), 1);
}

// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace
