// ListPairTest.cpp: the paired-list helper loaded by name: folders by location, fills from the
// online devices by location and by camera group, membership, moving rows, folders and groups
// between two lists with counts, folder reuse and removal, copies, UIDs, and the check-box and
// plain-row lists it forwards to.
#include "ListPairWidget.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs the paired-list helper against two fresh trees and the process-wide device store. A test
// puts rows straight into a tree with Device, or lists devices in the store with List for the
// helper's fills to find, then calls the helper and compares the resulting trees as texts made by
// Shape. The store outlives a test, so TearDown has to take out what List put in, or the next
// test's fills would list those devices too.
class ListPairTest : public ::testing::Test {
 protected:
  // The order matters: widgets need the application object, and the plugin can be asked for by
  // name only after the catalogue is read. A failed ASSERT returns from here with the later
  // members still null, and TearDown runs all the same.
  void SetUp() override {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_LISTPAIR_CATALOGUE)));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_LISTPAIR_DEVICE_TYPES)));
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
    ASSERT_NE(plugin, nullptr);
    m_pairs = AsListViewPairHndlr(plugin);
    m_available = std::make_unique<QTreeWidget>();
    m_selected = std::make_unique<QTreeWidget>();
    // Several rows must be able to stay selected together: the plain-row test selects A and B and
    // expects one call to move both.
    m_available->setSelectionMode(QAbstractItemView::MultiSelection);
    m_selected->setSelectionMode(QAbstractItemView::MultiSelection);
  }
  // Devices leave the store first, and posted events run while both trees still exist. The trees
  // go before the plugin is released, and the null test covers a SetUp that stopped before it got
  // the helper.
  void TearDown() override {
    for (COnlineDeviceObj* d : m_devices) CDataStore::Instance()->RemoveOnlineDevice(d);
    GuiTestHost::RunPostedEvents();
    m_available.reset();
    m_selected.reset();
    if (m_pairs != nullptr) m_pairs->Release(-1);
  }

  /// "a/b/c" as nested folders of `tree`, the device row `uid` (index `index`) in the last.
  CListViewItem* Device(QTreeWidget* tree, const QString& path, const QString& uid, int index = -1) {
    // The null start folder means the path begins at the top of the tree. Calls with a common
    // beginning share folders, so "Group/Inner" and then "Group" give one Group row. The UID
    // doubles as the row's text, which is why the expected shapes show names such as uuid:1.
    QTreeWidgetItem* folder = m_pairs->InitLocationFolders(tree, path.split(QLatin1Char('/')), nullptr);
    return new CListViewItem(folder, uid, uid, index);
  }
  /// The tree as "text(child,child)" rows, in order.
  static QString Shape(QTreeWidgetItem* row) {
    // Recurses in pre-order: a row without children is its bare text, so an empty folder and a
    // device row read alike. A with children B and C gives "A(B,C)", and a child with an empty
    // text still shows through its brackets, as in "A((C))".
    QString out = row->text(0);
    if (row->childCount() == 0) return out;
    QStringList children;
    for (int i = 0; i < row->childCount(); ++i) children << Shape(row->child(i));
    return out + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  // Top-level rows are joined by a space and an empty tree gives an empty text, which is what a
  // case expecting no folders compares with.
  static QString Shape(QTreeWidget* tree) {
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) rows << Shape(tree->topLevelItem(i));
    return rows.join(QLatin1Char(' '));
  }

  // Tests fill this by position, so the field order is part of its use: to reach `disabled`, a row
  // must write out the empty recorder, redundant and groups texts before it. Fields left off the
  // end keep the defaults given here.
  struct Listed {
    const char* uid;
    const char* kind;  ///< "Camera" or another device type
    const char* name;
    const char* location;
    const char* recorder = "";
    const char* redundant = "";
    const char* groups = "";
    bool disabled = false;
    DEVICE_STATES state = ONLINE;
  };
  /// Lists the device in the session store for the length of the test.
  COnlineDeviceObj* List(const Listed& d) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(d.name));
    // An empty text leaves the attribute out altogether instead of storing an empty value. A
    // device listed with location "" therefore has no location attribute, which is the case the
    // unknown folder is tested with.
    if (*d.location != '\0')
      attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(d.location));
    if (*d.redundant != '\0')
      attributes.insert(QStringLiteral("SYS_NvrAssocRedundant"), QString::fromUtf8(d.redundant));
    if (*d.groups != '\0') attributes.insert(QStringLiteral("SYS_CameraGroups"), QString::fromUtf8(d.groups));
    if (d.disabled) attributes.insert(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    // The kind decides the C++ class as well as the type text below: "Camera" goes through the
    // camera class's own factory function, and another kind becomes a base device.
    const bool camera = QLatin1String(d.kind) == QLatin1String("Camera");
    COnlineDeviceObj* device =
        camera
            ? COnlineCameraDeviceObj::CreateCameraDevice(QString::fromUtf8(d.uid), QString(), attributes, {})
            : COnlineDeviceObj::CreateBaseDevice(QString::fromUtf8(d.uid), QString(), attributes, {});
    // The version the devices announce is not part of the kind.
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(d.kind) +
                          QStringLiteral(":1"));
    // The icon name is built from the kind in lower case, "Camera" giving "camera_on.png"; the
    // device fill test expects that name in the row's m_strPixmap.
    device->SetOnlineBM(QLatin1String(d.kind).toString().toLower() + QStringLiteral("_on.png"));
    device->SetNVRUdn(QString::fromUtf8(d.recorder));
    device->SetState(d.state);
    CDataStore::Instance()->AddOnlineDevice(1, device);
    // TearDown works from this list alone, so a device put in the store without being recorded
    // here would stay there for later tests.
    m_devices.push_back(device);
    return device;
  }
  static CListViewItem* Row(QTreeWidgetItem* item) { return CListViewItem::From(item); }

  CListViewPairHndlr* m_pairs = nullptr;
  std::vector<COnlineDeviceObj*> m_devices;
  std::unique_ptr<QTreeWidget> m_available;
  std::unique_ptr<QTreeWidget> m_selected;
};

// The rows below are made with their tree or folder as parent, which owns and deletes them.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
TEST_F(ListPairTest, FolderPathsFollowTheirEmptyLevelRules) {
  // `make` is a callable because the rows go through two overloads, one taking levels already
  // split and one taking a location text. `nullResult` tells whether the call should return no
  // folder.
  struct Case {
    const char* name;
    std::function<QTreeWidgetItem*(CListViewPairHndlr*, QTreeWidget*, QTreeWidgetItem*)> make;
    const char* shape;
    bool nullResult;
  };
  const Case cases[] = {
      {"levels with an empty middle one",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         // Levels given as a list are taken as they are: the empty one becomes a folder with an
         // empty text between A and C, hence the double brackets in the expected shape.
         return p->InitLocationFolders(t, QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")},
                                       start);
       },
       "Start(A((C)))", false},
      {"no levels, even with a start folder",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         // Without levels the result is null and not the start folder, so a caller cannot use the
         // returned row as a parent without testing it first.
         return p->InitLocationFolders(t, QStringList{}, start);
       },
       "Start", true},
      {"a location text with a slash inside a level",
       [](CListViewPairHndlr* p, QTreeWidget* t, QTreeWidgetItem* start) {
         // The text is split at "/" before "&slash;" is turned back into a slash, so this gives
         // the two levels Site and "Hall/East" and not three.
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
    // A returned row must be the last level made, so it has no children yet; returning a folder
    // further up would fail here.
    if (deepest != nullptr) {
      EXPECT_EQ(deepest->childCount(), 0);
    }
  }
}

// InsertListViewFolder finds or creates. Comparing pointers, and not texts, proves that the second
// request gave the existing row back, at the top of the tree and below a folder alike.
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
  // The search goes by text alone and ignores what kind of row it meets, so a caller may be handed
  // a device row and hang further folders below it.
  EXPECT_EQ(m_pairs->InsertListViewFolder(a, QStringLiteral("Cam")), device);
  EXPECT_EQ(Shape(&tree), QStringLiteral("A(B,Cam) a"));
  const CListViewItem* folder = CListViewItem::From(b);
  ASSERT_NE(folder, nullptr);
  // An empty UID and index -1 are what a folder row carries, and the empty UID is what tells it
  // from a device row.
  EXPECT_TRUE(folder->m_strUID.isEmpty());
  EXPECT_EQ(folder->m_nIndex, -1);
  EXPECT_EQ(CListViewItem::From(a)->m_strLocation, QStringLiteral("A"));
}

// Here an empty level is dropped, so "Site//Door" gives Site(Door), where InitLocationFolders
// would keep a folder with an empty text. A device without a location gets one folder with the
// unknown text.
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
    // The unknown text comes from the application's texts, so the word in the table is replaced by
    // whatever is in force before comparing, and the test does not depend on a language.
    const QString unknown = CUtility::GetUnknownText();
    EXPECT_EQ(Shape(&tree), QString::fromUtf8(c.shape).replace(QStringLiteral("Unknown"), unknown));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->text(0), QString::fromUtf8(c.deepest).replace(QStringLiteral("Unknown"), unknown));
  }
}

// For index and motion, -1 means "do not compare". For the row with UID uuid:deep and index 2,
// asking for -1 or 2 finds it and 1 does not; motion 0 finds it because its flag is off, and 1
// does not. An empty UID finds nothing, although the folders A, B and C carry an empty UID
// themselves.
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
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  new CListViewItem(m_available.get(), QStringLiteral("Empty"));
  Device(m_selected.get(), QStringLiteral("Site"), QStringLiteral("uuid:3"));
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  moved->m_strPixmap = QStringLiteral("camera.png");
  // The recording fields get values unlike a new row's defaults, 60 against 1200 and 300 against
  // 0, so the checks after the move can tell a copied field from one left alone.
  moved->m_strNVR = QStringLiteral("uuid:nvr");
  moved->m_strDuration = QStringLiteral("60");
  moved->m_strPreAlarmDuration = QStringLiteral("300");
  moved->m_strAlarmType = QStringLiteral("Motion");
  moved->setSelected(true);

  // The result counts device rows, not folders. Hall and then Site go because the move emptied
  // them, and the folder Empty goes although nothing was ever in it; Other keeps its unselected
  // device and stays.
  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 1);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Other(Room(uuid:2))"));
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(uuid:3,Hall(uuid:1))"));
  // Hall was added to the existing Site after uuid:3, so it is the second child. The row is looked
  // up afresh in the target tree because the checks are about what arrived there.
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
  // The first move, made without the schedule flag, dropped the recorder, so it has to be set
  // again before this one can show that the flag carries it over.
  back->m_strNVR = QStringLiteral("uuid:nvr");
  back->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(m_selected.get(), m_available.get(), true), 1);
  // Site stays in this list because uuid:3 is still in it. In the other list Site was removed by
  // the first move, so it is made again and now comes after Other.
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(uuid:3)"));
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Other(Room(uuid:2)) Site(Hall(uuid:1))"));
  EXPECT_EQ(CListViewItem::From(m_available->topLevelItem(1)->child(0)->child(0))->m_strNVR,
            QStringLiteral("uuid:nvr"));
}

TEST_F(ListPairTest, AMovedFolderTakesEveryDeviceBelowItAndNotItsGroupFlag) {
  Device(m_available.get(), QStringLiteral("Group/Inner"), QStringLiteral("uuid:1"));
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  Device(m_available.get(), QStringLiteral("Group"), QStringLiteral("uuid:2"));
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  Device(m_available.get(), QStringLiteral("Kept"), QStringLiteral("uuid:3"));
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  auto* group = CListViewItem::From(m_available->topLevelItem(0));
  group->m_bGroupItem = true;
  // The drag flag and the group flag are both changed from what a new folder has, because they are
  // treated differently: the copied folder is expected to take over its item flags but not
  // m_bGroupItem.
  group->setFlags(group->flags() & ~Qt::ItemIsDragEnabled);
  group->setSelected(true);

  // Only the folder is selected, yet both devices below it move and are counted, one directly in
  // it and one a level deeper. Their order and the Inner folder are kept.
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
  // Door has no children either but stays, since it is a device row and not a folder. Removal is
  // limited to the helper's own empty folders.
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Door Own"));

  simple->setSelected(true);
  EXPECT_EQ(m_pairs->MoveListViewItem(m_available.get(), m_selected.get(), false), 1);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Own"));
  ASSERT_EQ(m_selected->topLevelItemCount(), 1);
  // From gives null for a row of another kind, so this also proves that a top-level simple row
  // arrives as a simple row and is not wrapped in folders.
  const CSimpleListViewItemEx* arrived = CSimpleListViewItemEx::From(m_selected->topLevelItem(0));
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->m_strUID, QStringLiteral("uuid:door"));
  EXPECT_EQ(arrived->m_strName, QStringLiteral("Door"));
  EXPECT_EQ(arrived->m_strPixmap, QStringLiteral("door.png"));

  QTreeWidget empty;
  EXPECT_EQ(m_pairs->MoveListViewItem(&empty, m_selected.get(), false), 0);
  // A missing target must leave the source as it is: the Door row is still there in the count that
  // follows.
  EXPECT_EQ(m_pairs->MoveListViewItem(m_selected.get(), nullptr, false), 0);
  EXPECT_EQ(m_selected->topLevelItemCount(), 1);
}

TEST_F(ListPairTest, TheDeviceFillSkipsSelectedAndDeletedDevicesAndMarksOnlyDisabledCameras) {
  // The marker from the case's own texts: without one a marked row and an unmarked one read the same.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("Translations")));
  QFile texts(QStringLiteral("Translations/Resources_en.xml"));
  ASSERT_TRUE(texts.open(QIODevice::WriteOnly | QIODevice::Truncate));
  texts.write(
      "<?xml version=\"1.0\"?><Resources><Labels><DISABLED_LISTVIEWITEM text=' (disabled)'/>"
      "</Labels></Resources>");
  // The file has to be closed before the translator is pointed at the language, so that its whole
  // text is on disk when it is read. The assertion on the marker below stops the test if the text
  // did not arrive.
  texts.close();
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  CZtTrans::Instance()->Flush();
  List({"uuid:cam", "Camera", "Door", "Site/Hall", "uuid:nvr"});
  List({"uuid:off", "Camera", "Gate", "Site//Yard", "uuid:nvr", "", "", true});
  List({"uuid:alarm", "Alarm", "Bell", "", "", "", "", true});
  List({"uuid:gone", "Camera", "Gone", "Site", "", "", "", false, DS_DELETED});
  List({"uuid:chosen", "Camera", "Chosen", "Site"});
  // The chosen device sits in another folder and under another text than its store entry, so only
  // the UID can keep it out of the fill.
  Device(m_selected.get(), QStringLiteral("Elsewhere"), QStringLiteral("uuid:chosen"));

  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  m_pairs->AddDevicesByLocation(m_available.get(), m_selected.get());
  const QString unknown = CUtility::GetUnknownText();
  const QString disabled = CUtility::GetDisabledListViewItemText();
  ASSERT_EQ(disabled, QStringLiteral(" (disabled)"));
  // Door goes to Site/Hall. The empty level in "Site//Yard" becomes an unknown folder here, so
  // Gate ends up three folders deep, with the marker for a disabled camera. Bell has no location
  // and goes to a top-level unknown folder; it is disabled too but gets no marker, being no
  // camera. Gone and Chosen do not appear.
  EXPECT_EQ(
      Shape(m_available.get()).toStdString(),
      QStringLiteral("Site(Hall(Door),%1(Yard(Gate%2))) %1(Bell)").arg(unknown, disabled).toStdString());
  // The override cursor is shared by the whole application, so one left behind by the fill would
  // stay after it; null means each one set was taken back.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A camera row carries its recorder and the fill's recording defaults; another kind keeps a new
  // row's.
  const CListViewItem* door = Row(m_available->topLevelItem(0)->child(0)->child(0));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->m_strUID, QStringLiteral("uuid:cam"));
  EXPECT_EQ(door->m_strPixmap, QStringLiteral("camera_on.png"));
  EXPECT_EQ(door->m_strNVR, QStringLiteral("uuid:nvr"));
  EXPECT_EQ(door->m_strDuration, QStringLiteral("1200"));
  EXPECT_EQ(door->m_strPreAlarmDuration, QString());
  const CListViewItem* bell = Row(m_available->topLevelItem(1)->child(0));
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->m_strPreAlarmDuration, QStringLiteral("0"));
  EXPECT_EQ(bell->m_strPixmap, QStringLiteral("alarm_on.png"));

  // Nothing is filled into a missing list.
  m_pairs->AddDevicesByLocation(nullptr, m_selected.get());
}

// A row whose text cannot be read once armed: a framework exception raised inside the device walk.
class ThrowingRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // QTreeWidgetItem::text reads through this function with the display role, so a folder search
  // that compares texts throws as soon as it meets the armed row. Other roles still work, and the
  // flag lets the test read the tree before and after.
  QVariant data(int column, int role) const override {
    if (armed && role == Qt::DisplayRole) throw CRkException();
    return QTreeWidgetItem::data(column, role);
  }
  bool armed = false;
};

TEST_F(ListPairTest, AnExceptionInTheWalkEndsItWithTheCursorAndTheListLockGivenBack) {
  List({"uuid:1", "Alarm", "One", "Site"});
  List({"uuid:2", "Alarm", "Two", "Site"});
  auto* row = new ThrowingRow(m_available.get(), QStringList{QStringLiteral("Trap")});
  row->armed = true;
  // The test has no handler of its own, so the fill must catch the exception itself. Looking for
  // the top-level folder Site meets the trap row first.
  m_pairs->AddDevicesByLocation(m_available.get(), m_selected.get());
  // The row must be disarmed before Shape reads its text, or the check itself would throw.
  row->armed = false;
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The trap row alone means that neither device left a folder or a row: the walk ended at the
  // first one and did not go on to the second.
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Trap"));
  // Another thread can take the store's list again.
  std::atomic<bool> taken{false};
  // The mutex is recursive, so this thread could lock it again even if the fill had kept it; only
  // another thread can show that it is free. The wait is limited to 2000 ms, so a lock still held
  // gives a failed check and not a hang.
  std::thread other([&] {
    QRecursiveMutex* mutex = CDataStore::Instance()->GetOnlineListMutex();
    if (mutex->tryLock(2000)) {
      taken = true;
      mutex->unlock();
    }
  });
  // The thread uses `taken` by reference, so it must have ended before the flag is read and goes
  // out of scope.
  other.join();
  EXPECT_TRUE(taken);
}

TEST_F(ListPairTest, ADeviceRowsFoldersTakeTheSelectableFlagAndTheRowKeepsItsOwn) {
  COnlineDeviceObj* device = List({"uuid:cam", "Camera", "Door", "Site/Hall", "uuid:nvr"});
  QTreeWidget tree;
  QTreeWidgetItem* row = m_pairs->CreateLocationFolders(device, &tree, false, nullptr, true, false);
  ASSERT_NE(row, nullptr);
  // The device row stays selectable while both folders above it, Hall and Site, are not, so the
  // flag is applied to the folders only.
  EXPECT_TRUE(row->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(row->parent()->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(tree.topLevelItem(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(Row(row)->m_strPreAlarmDuration, QStringLiteral("300"));
  // A second call makes a second row: the caller tests for presence.
  m_pairs->CreateLocationFolders(device, &tree, true, nullptr, false, false);
  EXPECT_EQ(Shape(&tree), QStringLiteral("Site(Hall(Door,Door))"));
  // Site already existed as an unselectable folder from the first call. It is reused, and the
  // second call's flag replaces the first one's.
  EXPECT_TRUE(tree.topLevelItem(0)->flags() & Qt::ItemIsSelectable);
}

TEST_F(ListPairTest, CameraFillsFollowTheirRecorderRules) {
  List({"uuid:none", "Camera", "NoRecorder", "Site"});
  List({"uuid:main", "Camera", "Main", "Site", "uuid:nvr"});
  List({"uuid:both", "Camera", "Both", "Site", "uuid:nvr", "uuid:spare"});
  List({"uuid:alarm", "Alarm", "Bell", "Site", "uuid:nvr"});
  struct Case {
    bool checkNVR;
    bool onlyRedundant;
    const char* shape;
    const char* bothRecorder;
  };
  // Without checkNVR the recorder does not matter and onlyRedundant has no effect. With it,
  // NoRecorder drops out; with both, only the camera with a redundant recorder is left and its row
  // carries that recorder, uuid:spare, instead of uuid:nvr. The alarm is absent in all four cases
  // although it has a recorder.
  const Case cases[] = {
      {false, false, "Site(NoRecorder,Main,Both)", "uuid:nvr"},
      {false, true, "Site(NoRecorder,Main,Both)", "uuid:nvr"},
      {true, false, "Site(Main,Both)", "uuid:nvr"},
      {true, true, "Site(Both)", "uuid:spare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.checkNVR) + std::to_string(c.onlyRedundant));
    QTreeWidget available;
    m_pairs->AddCamerasByLocation(&available, m_selected.get(), c.checkNVR, false, c.onlyRedundant);
    EXPECT_EQ(Shape(&available), QString::fromUtf8(c.shape));
    QTreeWidgetItem* site = available.topLevelItem(0);
    ASSERT_NE(site, nullptr);
    // Both was listed last among the cameras, so it is the last child in each of the expected
    // shapes, whatever was left out before it.
    const CListViewItem* both = Row(site->child(site->childCount() - 1));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->m_strNVR, QString::fromUtf8(c.bothRecorder));
  }
}

TEST_F(ListPairTest, TheGroupFillListsACameraInEachGroupAndLeavesSelectedGroupsOut) {
  List({"uuid:a", "Camera", "A", "Site", "uuid:nvr", "", "Lobby/Roof"});
  List({"uuid:b", "Camera", "B", "Site", "uuid:nvr", "uuid:spare", "Roof/Chosen"});
  List({"uuid:c", "Camera", "C", "Site", "", "", "Lobby"});
  // The row is an ordinary folder whose group flag is not set, and IsGroupInListViewItems is still
  // expected to find it by its text below.
  auto* chosen = new CListViewItem(m_selected.get(), QStringLiteral("Chosen"));
  new CListViewItem(chosen, QStringLiteral("B"), QStringLiteral("uuid:b"), -1);

  // A belongs to Lobby and Roof and is listed in both. B belongs to Roof and Chosen: the selected
  // list holds the group Chosen, so that group is left out, but B still shows in Roof although its
  // UID is in the selected list. C has no recorder and is left out.
  m_pairs->AddCamerasByCameraGroup(m_available.get(), m_selected.get(), false, false);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Lobby(A) Roof(A,B)"));
  for (int i = 0; i < m_available->topLevelItemCount(); ++i) {
    const CListViewItem* group = Row(m_available->topLevelItem(i));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->m_bGroupItem);
    EXPECT_TRUE(group->flags() & Qt::ItemIsSelectable);
    // The group can be selected and its cameras cannot, so a group is chosen only as a whole.
    EXPECT_FALSE(group->child(0)->flags() & Qt::ItemIsSelectable);
  }
  // Nothing tests for rows already there: a second fill lists the cameras again.
  m_pairs->AddCamerasByCameraGroup(m_available.get(), m_selected.get(), false, true);
  // The second call asks for redundant recorders only, which B alone has, so Roof gains another B
  // and Lobby does not change.
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Lobby(A) Roof(A,B,B)"));

  EXPECT_TRUE(m_pairs->IsGroupInListViewItems(m_selected.get(), QStringLiteral("Chosen")));
  EXPECT_FALSE(m_pairs->IsGroupInListViewItems(m_selected.get(), QStringLiteral("B")));
  EXPECT_FALSE(m_pairs->IsGroupInListViewItems(nullptr, QStringLiteral("Chosen")));
}

TEST_F(ListPairTest, TheFillFromUidsCountsEachListedDeviceOnce) {
  List({"uuid:1", "Camera", "One", "Site"});
  List({"uuid:2", "Alarm", "Two", "Site"});
  List({"uuid:3", "Camera", "Three", "Site"});
  QStringList uids{QStringLiteral("uuid:3"), QStringLiteral("uuid:1"), QStringLiteral("uuid:3"),
                   QStringLiteral("uuid:missing")};
  // uuid:3 is given twice but counted once, and the unknown UID is passed over, which makes two.
  // The rows come out as One, Three, the order of the store and not that of the texts passed in.
  EXPECT_EQ(m_pairs->AddDevicesByLocationFromStringList(&uids, m_selected.get()), 2);
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(One,Three)"));
  QStringList none;
  EXPECT_EQ(m_pairs->AddDevicesByLocationFromStringList(&none, m_selected.get()), 0);
  EXPECT_EQ(m_pairs->AddDevicesByLocationFromStringList(&uids, nullptr), 0);
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(One,Three)"));
}

TEST_F(ListPairTest, LevelsAloneMakeFoldersFromTheTopSkippingEmptyOnes) {
  QTreeWidget tree;
  QTreeWidgetItem* deepest = m_pairs->CreateJustLocationFolders(
      QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")}, &tree);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->text(0), QStringLiteral("C"));
  EXPECT_EQ(Shape(&tree), QStringLiteral("A(C)"));
  // With nothing but empty levels there is no folder to return, so the result is null; no unknown
  // folder is made, unlike for a device without a location.
  EXPECT_EQ(m_pairs->CreateJustLocationFolders(QStringList{QString(), QString()}, &tree), nullptr);
  EXPECT_EQ(m_pairs->CreateJustLocationFolders(QStringList{}, &tree), nullptr);
}

TEST_F(ListPairTest, ACopyTakesFoldersWithTheirPathsAndTheSelectableFlagDecidesTheFields) {
  CListViewItem* deep = Device(m_selected.get(), QStringLiteral("A/B/C"), QStringLiteral("uuid:deep"), 3);
  deep->m_strNVR = QStringLiteral("uuid:nvr");
  deep->m_strPreAlarmDuration = QStringLiteral("300");
  new CListViewItem(m_selected.get(), QStringLiteral("Loose"));
  new CSimpleListViewItemEx(m_selected.get(), QStringLiteral("Simple"), QStringLiteral("uuid:s"));
  new CListViewItem(m_available.get(), QStringLiteral("Old"));

  for (const bool selectable : {false, true}) {
    SCOPED_TRACE(selectable);
    // The list written to comes first and the list read comes second. The target is emptied before
    // the copy: Old is gone after the first pass, and the second pass does not double the rows.
    m_pairs->AddItemsToListView(m_available.get(), m_selected.get(), selectable);
    // Only a folder that leads to a device is copied, so Loose, which is empty, and the simple row
    // are left out.
    EXPECT_EQ(Shape(m_available.get()), QStringLiteral("A(B(C(uuid:deep)))"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const CListViewItem* copy = Row(m_available->topLevelItem(0)->child(0)->child(0)->child(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_strUID, QStringLiteral("uuid:deep"));
    EXPECT_EQ(copy->m_nIndex, 3);
    EXPECT_EQ(static_cast<bool>(copy->flags() & Qt::ItemIsSelectable), selectable);
    // The index and UID are copied either way, but the recorder and the pre-alarm time only when
    // the rows are selectable; otherwise they keep a new row's defaults.
    EXPECT_EQ(copy->m_strNVR, selectable ? QStringLiteral("uuid:nvr") : QString());
    EXPECT_EQ(copy->m_strPreAlarmDuration, selectable ? QStringLiteral("300") : QStringLiteral("0"));
  }
  // The read list is left as it was.
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("A(B(C(uuid:deep))) Loose Simple"));

  QTreeWidget flat;
  new CSimpleListViewItemEx(&flat, QStringLiteral("Door"), QStringLiteral("uuid:door"));
  // A list of simple rows gives nothing to copy, yet the target is still emptied of what the loop
  // left in it.
  m_pairs->AddItemsToListView(m_available.get(), &flat, true);
  EXPECT_EQ(m_available->topLevelItemCount(), 0);
}

TEST_F(ListPairTest, UidsWithIndexesKeepEachIndexOnceInTheOrderMet) {
  Device(m_selected.get(), QStringLiteral("X"), QStringLiteral("A"), 0);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  Device(m_selected.get(), QStringLiteral("X/Y"), QStringLiteral("A"), 1);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  Device(m_selected.get(), QStringLiteral("Z"), QStringLiteral("A"), 0);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  Device(m_selected.get(), QStringLiteral("Z"), QStringLiteral("B"), -1);
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its tree owns it
  QMap<QString, QList<int>> uids;
  // The walk starts at X and goes on to its sibling Z. It meets A with 0, A with 1, A with 0 again
  // and B with -1; the repeated 0 is dropped, so A keeps 0 and 1, and the -1 of a row without an
  // index is kept like another value.
  m_pairs->RecurseListViewForUIDandIndex(m_selected->topLevelItem(0), &uids);
  ASSERT_EQ(uids.size(), 2);
  EXPECT_EQ(uids.value(QStringLiteral("A")), (QList<int>{0, 1}));
  EXPECT_EQ(uids.value(QStringLiteral("B")), (QList<int>{-1}));
  m_pairs->RecurseListViewForUIDandIndex(nullptr, &uids);
  EXPECT_EQ(uids.size(), 2);
}

TEST_F(ListPairTest, ChosenLocationsAreWrittenAndReadAsTexts) {
  m_pairs->AddLocationsToListView(QStringLiteral("Site/Hall&slash;East"), m_selected.get());
  QTreeWidgetItem* site = m_selected->topLevelItem(0);
  ASSERT_NE(site, nullptr);
  QTreeWidgetItem* hall = site->child(0);
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->text(0), QStringLiteral("Hall/East"));
  EXPECT_TRUE(site->isExpanded());
  // Only the deepest row of a written location is checked. Site is just the way there and has no
  // check state at all, which is different from being unchecked.
  EXPECT_FALSE(site->data(0, Qt::CheckStateRole).isValid());
  EXPECT_EQ(hall->checkState(0), Qt::Checked);
  EXPECT_TRUE(hall->flags() & Qt::ItemIsSelectable);
  // The box is shown as checked, but without this flag the operator cannot toggle it.
  EXPECT_FALSE(hall->flags() & Qt::ItemIsUserCheckable);

  // Writing a location whose row exists checks that row in place. It does not touch the rows
  // below, so the hall stays selectable for now.
  m_pairs->AddLocationsToListView(QStringLiteral("Site"), m_selected.get());
  EXPECT_EQ(site->checkState(0), Qt::Checked);
  EXPECT_TRUE(hall->flags() & Qt::ItemIsSelectable);
  m_pairs->AddLocationsToListView(QStringLiteral("Site/Hall&slash;East"), m_selected.get());
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(Hall/East)"));
  // Written again below Site, which is now checked, the hall loses its selectable flag: the
  // checked parent already stands for it.
  EXPECT_FALSE(hall->flags() & Qt::ItemIsSelectable);

  QStringList locations;
  m_pairs->RecurseListViewForLoc(m_selected->topLevelItem(0), &locations);
  // The slash inside the level is written as "&slash;" again, so a text read here splits into the
  // same two levels when it is passed back to AddLocationsToListView.
  EXPECT_EQ(locations, (QStringList{QStringLiteral("Site"), QStringLiteral("Site/Hall&slash;East")}));
}

TEST_F(ListPairTest, LocationsMoveRightAsCheckedRowsAndLeftAsPlainFolders) {
  // The right list already holds Site/Hall with a room below it.
  m_pairs->AddLocationsToListView(QStringLiteral("Site/Hall/Room"), m_selected.get());
  // The pointer is kept across the move and used after it, which also relies on the merge leaving
  // the existing Room row in place and not making it anew.
  QTreeWidgetItem* room = m_selected->topLevelItem(0)->child(0)->child(0);
  m_pairs->InitLocationFolders(m_available.get(), QStringLiteral("Site/Hall/Desk"), nullptr);
  QTreeWidgetItem* hall = m_available->topLevelItem(0)->child(0);
  hall->setSelected(true);

  // Hall is selected and Site is not, so the walk has to go below the unselected row to find it.
  // Hall merges into the Hall on the right, Desk is added after Room, and Site stays on the left
  // though it is now empty, since this move does not clear emptied folders.
  m_pairs->RecurseLocItems(m_available->topLevelItem(0), m_selected.get(), false);
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Site"));
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site(Hall(Room,Desk))"));
  QTreeWidgetItem* newHall = m_selected->topLevelItem(0)->child(0);
  EXPECT_EQ(newHall->checkState(0), Qt::Checked);
  EXPECT_FALSE(room->flags() & Qt::ItemIsSelectable);
  QTreeWidgetItem* desk = newHall->child(1);
  EXPECT_EQ(desk->checkState(0), Qt::Checked);
  EXPECT_TRUE(desk->flags() & Qt::ItemIsSelectable);

  newHall->setSelected(true);
  // Moving left takes the whole of Hall, with the Room that was on the right from the start. The
  // rows become ordinary CListViewItem folders without a check state.
  m_pairs->RecurseLocItems(m_selected->topLevelItem(0), m_available.get(), true);
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("Site"));
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("Site(Hall(Room,Desk))"));
  QTreeWidgetItem* leftDesk = m_available->topLevelItem(0)->child(0)->child(1);
  EXPECT_NE(Row(leftDesk), nullptr);
  EXPECT_FALSE(leftDesk->data(0, Qt::CheckStateRole).isValid());
}

TEST_F(ListPairTest, DeviceFoldersStopAtALocationCheckedInTheFindList) {
  m_pairs->AddLocationsToListView(QStringLiteral("Site"), m_selected.get());
  // This leaves Campus in the find list as an unchecked row with the checked Hall below it, while
  // Site is checked itself.
  m_pairs->AddLocationsToListView(QStringLiteral("Campus/Hall"), m_selected.get());
  struct Case {
    const char* location;
    const char* shape;
  };
  // Folders are made level by level until one is checked in the find list, and that one is not
  // made. Site stops at once; Campus is made and Hall stops it. "Campus//Lab/Room" skips its empty
  // level and meets no checked row, and Other is not in the find list, so both are made in full.
  const Case cases[] = {
      {"Site/Hall", ""},
      {"Campus/Hall/Room", "Campus"},
      {"Campus//Lab/Room", "Campus(Lab(Room))"},
      {"Other/Hall", "Other(Hall)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(c.location));
    COnlineDeviceObj device(QStringLiteral("uuid:d"), QString(), attributes, ZtStringMap());
    QTreeWidget add;
    m_pairs->CreateLocationFolders_BasedOnListView(&device, &add, m_selected.get());
    EXPECT_EQ(Shape(&add), QString::fromUtf8(c.shape));
  }
}

TEST_F(ListPairTest, PlainRowsMoveByTextAndReadBackAsTextsAndUids) {
  QTreeWidgetItem* a = m_pairs->SimpleInsertListViewFolder(m_available.get(), QStringLiteral("A"));
  EXPECT_EQ(m_pairs->SimpleInsertListViewFolder(m_available.get(), QStringLiteral("A")), a);
  QTreeWidgetItem* b = m_pairs->SimpleInsertListViewFolder(m_available.get(), QStringLiteral("B"));
  // B1 is there to show what is lost: the move carries the texts of the selected top-level rows
  // only, so B arrives without its child. The A already in the target is reused and not doubled.
  new QTreeWidgetItem(b, QStringList{QStringLiteral("B1")});
  m_pairs->SimpleInsertListViewFolder(m_available.get(), QStringLiteral("C"));
  m_pairs->SimpleInsertListViewFolder(m_selected.get(), QStringLiteral("A"));
  a->setSelected(true);
  b->setSelected(true);
  m_pairs->SimpleMoveItems(m_available.get(), m_selected.get());
  EXPECT_EQ(Shape(m_available.get()), QStringLiteral("C"));
  EXPECT_EQ(Shape(m_selected.get()), QStringLiteral("A B"));

  QTreeWidget devices;
  auto* folder = new CListViewItem(&devices, QStringLiteral("F"));
  new CListViewItem(folder, QStringLiteral("one"), QStringLiteral("uuid:1"), -1);
  new CListViewItem(folder, QStringLiteral("two"), QStringLiteral("uuid:2"), -1);
  new CSimpleListViewItemEx(&devices, QStringLiteral("three"), QStringLiteral("uuid:1"));
  new QTreeWidgetItem(&devices, QStringList{QStringLiteral("plain")});
  QStringList texts;
  // The walk covers the start row, everything below it and its following siblings, so it reaches
  // the two top-level rows after the folder too.
  m_pairs->RecurseListViewForItems(folder, &texts);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("F"), QStringLiteral("one"), QStringLiteral("two"),
                                QStringLiteral("three"), QStringLiteral("plain")}));
  QStringList uids;
  m_pairs->RecurseListViewForUIDs(folder, &uids);
  // The second uuid:1, from the simple row, is kept: unlike the fill from UIDs and the collection
  // with indexes, this one does not remove duplicates.
  EXPECT_EQ(uids,
            (QStringList{QStringLiteral("uuid:1"), QStringLiteral("uuid:2"), QStringLiteral("uuid:1")}));
}

// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace
