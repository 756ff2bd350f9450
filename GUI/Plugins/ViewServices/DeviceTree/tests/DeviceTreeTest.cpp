// DeviceTreeTest.cpp: the device tree widget got by name: its rows and folders, and the devices
// of a small installation filed, refreshed and removed in each organisation.
#include "DeviceTreeTestHost.h"
#include "System/DataStore.h"
#include "System/ListViewItem.h"
#include "System/ZtTrans.h"
#include "TreeViewWidget.h"
#include "ViewServiceTestHost.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <syslog.h>

#include <vector>

using devicetreetest::DeviceSpec;
using devicetreetest::MakeDevice;
using devicetreetest::PixmapSpy;

namespace {

// Each test gets its own tree from the widget, files devices into it through the widget's methods
// and reads the outcome back with Lines or TopTexts. The widget is shared and only borrowed, while
// the tree and the devices belong to the fixture. Rows hand out plain device pointers (GetDevice),
// so the rows have to go before the devices. Members are destroyed in reverse order, which would
// take m_devices first; the reset of m_tree in TearDown is what keeps the right order.
class DeviceTreeTest : public ViewServiceTest {
 protected:
  // When the base class has skipped the test, nothing below may run. GoogleTest then leaves out
  // the test body but still calls TearDown, so m_widget and m_tree may be null there.
  void SetUp() override {
    ViewServiceTest::SetUp();
    if (IsSkipped()) return;
    m_widget = Get<IZtTreeViewWidget>("TreeViewWidget");
    ASSERT_NE(m_widget, nullptr);
    // The tree is made without a parent, so the unique_ptr is its one owner and no parent widget
    // deletes it as well.
    m_tree.reset(m_widget->CreateTreeView(nullptr, "tree", DRAG_TREE));
    // An update by location returns false while the closing flag is set, so every test starts from
    // the running state, whatever ran before it.
    CUtility::SetRunningFlag();
  }
  void TearDown() override {
    // The tree and its rows go first, while the devices they refer to and the widget that filled
    // them still exist.
    m_tree.reset();
    if (m_widget != nullptr) m_widget->Release(-1);
    // The preferences come from a shared instance and would carry over into the next test. They
    // are put back here rather than at the end of the test that sets them, so that a failed ASSERT
    // cannot leave a filter behind.
    auto* prefs = CDataStore::Instance()->GetPreferences();
    prefs->SetUseFilters(false);
    prefs->SetShowCameraGrp(false);
    prefs->SetFilterCamGrps({});
    ViewServiceTest::TearDown();
  }
  // The pointer returned is borrowed and stays good for the whole test, even after the tree is
  // cleared: the vector moves only its unique_ptrs when it grows. The same UID may be added twice
  // and gives two separate objects. Specs are filled by position: UID, name, location, camera
  // group, camera number, whether it is a camera, whether it is disabled.
  COnlineDeviceObj* Add(const DeviceSpec& spec) {
    m_devices.push_back(MakeDevice(spec));
    return m_devices.back().get();
  }
  // The folder chain and rows of the tree as "Folder/Sub/row" lines, in row order.
  QStringList Lines() const {
    QStringList lines;
    // The lambda is held in a std::function and captures itself by reference so that it can
    // recurse. With A and B in Site/Building it gives "Site/Building/A" and "Site/Building/B".
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                     const QString& up) {
      const QString here = up.isEmpty() ? item->text(0) : up + QLatin1Char('/') + item->text(0);
      // Whatever has no children counts as a line of its own, so a folder left empty shows up as
      // "Site/Building", and only a tree without rows gives an empty list.
      if (item->childCount() == 0) lines << here;
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), here);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) walk(m_tree->topLevelItem(i), QString());
    return lines;
  }
  QStringList TopTexts() const {
    QStringList texts;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) texts << m_tree->topLevelItem(i)->text(0);
    return texts;
  }
  // Asked of CUtility at each use instead of being written out, so the expectations hold whatever
  // the text is in the current language.
  static QString Unknown() { return CUtility::GetUnknownText(); }

  IZtTreeViewWidget* m_widget = nullptr;
  std::unique_ptr<QTreeWidget> m_tree;
  std::vector<std::unique_ptr<COnlineDeviceObj>> m_devices;
};

}  // namespace

TEST_F(DeviceTreeTest, GotByNameAsAHelperWithoutAWindow) {
  EXPECT_EQ(m_widget->GetPluginName(), QStringLiteral("TreeViewWidget"));
  EXPECT_EQ(m_widget->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  EXPECT_TRUE(m_widget->GetPluginSubType().isEmpty());
  // One instance for every request.
  auto* again = Get<IZtTreeViewWidget>("TreeViewWidget");
  EXPECT_EQ(again, m_widget);
  // Every Get is matched by a Release, also when it returns the instance already held; the
  // fixture's own hold is given back in TearDown.
  again->Release(-1);
}

TEST_F(DeviceTreeTest, RowTextsShortenLongNamesShowTheUidAndMarkDisabledCameras) {
  // The mark of a disabled camera's row, from the case's own texts: without it a marked row and an
  // unmarked one read the same.
  WriteFile(QStringLiteral("Translations/Resources_en.xml"),
            "<?xml version=\"1.0\"?><Resources><Labels><DISABLED_LISTVIEWITEM text=' (disabled)'/></Labels>"
            "</Resources>");
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  CZtTrans::Instance()->Flush();
  ASSERT_EQ(CUtility::GetDisabledListViewItemText(), QStringLiteral(" (disabled)"));
  // A name of 50 characters is shown whole. From 51 on, the first 40 and the last 10 stay with
  // "..." between them: 51 characters lose one and read as 53, and 60 lose the ten dashes in the
  // middle.
  struct Case {
    QString name;
    QString shown;
  } cases[] = {
      {QString(50, QLatin1Char('n')), QString(50, QLatin1Char('n'))},
      {QString(40, QLatin1Char('a')) + QString(11, QLatin1Char('b')),
       QString(40, QLatin1Char('a')) + QStringLiteral("...") + QString(10, QLatin1Char('b'))},
      {QString(40, QLatin1Char('x')) + QString(10, QLatin1Char('-')) + QStringLiteral("0123456789"),
       QString(40, QLatin1Char('x')) + QStringLiteral("...0123456789")},
  };
  for (const Case& c : cases) {
    QTreeWidgetItem* folder = m_widget->InsertListViewFolder(m_tree.get(), c.name, QString());
    EXPECT_EQ(folder->text(0), c.shown) << c.name.toStdString();
    // Found again by its full key, not by the text shown.
    EXPECT_EQ(m_widget->InsertListViewFolder(m_tree.get(), c.name, QString()), folder);
    // The device is made without a name, so the text of its row can only come from the attribute
    // added on the next line. Folder rows and device rows are shortened alike.
    auto* device = Add({"uuid:x", ""});
    device->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), c.name);
    EXPECT_EQ(m_widget->InsertListViewItem(folder, device)->text(0), c.shown);
  }
  // With no name to show, the row falls back to the UID.
  EXPECT_EQ(m_widget->CreateTreeViewItem(m_tree.get(), Add({"uuid:noname", ""}), false)->text(0),
            QStringLiteral("uuid:noname"));
  EXPECT_EQ(m_widget->CreateTreeViewItem(m_tree.get(), Add({"uuid:d", "Gate", "", "", -1, true, true}), false)
                ->text(0),
            QStringLiteral("Gate") + CUtility::GetDisabledListViewItemText());
  // A relay is never marked, whatever its attribute says.
  EXPECT_EQ(
      m_widget->CreateTreeViewItem(m_tree.get(), Add({"uuid:r", "Relay", "", "", -1, false, true}), false)
          ->text(0),
      QStringLiteral("Relay"));
  // The switch-off attribute: 1 or true in any case, spaces around it ignored; nothing else.
  const struct {
    const char* value;
    bool marked;
  } switches[] = {{"1", true},  {" 1 ", true}, {"TRUE", true}, {"True", true},
                  {"0", false}, {"", false},   {"11", false},  {"truex", false}};
  // "11" and "truex" begin with an accepted value and still leave the row unmarked, so the whole
  // trimmed value has to match, not its start.
  for (const auto& s : switches) {
    COnlineDeviceObj* camera = Add({"uuid:s", "Gate"});
    camera->AddAttribute(QStringLiteral("SYS_Disabled"), QString::fromLatin1(s.value));
    EXPECT_EQ(
        m_widget->CreateTreeViewItem(m_tree.get(), camera, false)->text(0),
        s.marked ? QStringLiteral("Gate") + CUtility::GetDisabledListViewItemText() : QStringLiteral("Gate"))
        << "'" << s.value << "'";
  }
}

TEST_F(DeviceTreeTest, RowsSortWithoutCase) {
  auto* a = m_widget->CreateTreeViewItem(m_tree.get(), QStringLiteral("abc"), QString());
  auto* b = m_widget->CreateTreeViewItem(m_tree.get(), QStringLiteral("ABC"), QString());
  auto* c = m_widget->CreateTreeViewItem(m_tree.get(), QStringLiteral("Bcd"), QString());
  // Two rows that differ only in case are equal, so neither is less than the other.
  EXPECT_FALSE(*a < *b);
  EXPECT_FALSE(*b < *a);
  EXPECT_TRUE(*a < *c);
  EXPECT_FALSE(*c < *a);
  m_tree->sortItems(0, Qt::AscendingOrder);
  // Only the last place is certain, since "abc" and "ABC" are equal and either may come first. An
  // order that minded case would give "ABC", "Bcd", "abc" and put this row in the middle.
  EXPECT_EQ(m_tree->topLevelItem(2), c);
}

TEST_F(DeviceTreeTest, FoldersByKeyCheckListFoldersByTextAndTheFirstRowOfADevice) {
  QTreeWidgetItem* site =
      m_widget->InsertListViewFolder(m_tree.get(), QStringLiteral("Site"), QStringLiteral("svc:1"));
  // The folder is found by its name although another service UID is passed, and it keeps the UID
  // it was made with.
  EXPECT_EQ(m_widget->InsertListViewFolder(m_tree.get(), QStringLiteral("Site"), QStringLiteral("svc:2")),
            site);
  EXPECT_EQ(CTreeViewItem::From(site)->GetServiceUID(), QStringLiteral("svc:1"));
  // The last argument chooses the key: true compares the service UID, false the folder's name. The
  // same string therefore finds the folder in one call and nothing in the next.
  EXPECT_EQ(m_widget->FindFolderItem(m_tree.get(), QStringLiteral("svc:1"), true), site);
  EXPECT_EQ(m_widget->FindFolderItem(m_tree.get(), QStringLiteral("svc:1"), false), nullptr);
  // The cast picks the overload that searches below a row; a bare nullptr would fit the tree
  // overload just as well and not compile.
  EXPECT_EQ(m_widget->FindFolderItem(static_cast<QTreeWidgetItem*>(nullptr), QStringLiteral("Site")),
            nullptr);

  QTreeWidgetItem* check = m_widget->InsertCheckListViewFolder(m_tree.get(), QStringLiteral("Site"));
  EXPECT_EQ(check, site);  // the text shown matches
  // A check list folder made here is an ordinary Qt row and not one of the widget's class, so From
  // gives null for it. It can be found again by its text through the same method, but not through
  // FindFolderItem.
  QTreeWidgetItem* plain = m_widget->InsertCheckListViewFolder(m_tree.get(), QStringLiteral("Plain"));
  EXPECT_NE(plain->type(), CTreeViewItem::kRowType);
  EXPECT_EQ(CTreeViewItem::From(plain), nullptr);
  EXPECT_EQ(m_widget->InsertCheckListViewFolder(m_tree.get(), QStringLiteral("Plain")), plain);
  // A plain row is passed over by the key lookups.
  EXPECT_EQ(m_widget->FindFolderItem(m_tree.get(), QStringLiteral("Plain"), false), nullptr);

  auto* cam = Add({"uuid:c", "Cam", "Site/Hall"});
  QTreeWidgetItem* deep = m_widget->AddDeviceByLocation(m_tree.get(), cam, false);
  // The device now has two rows, one in Site/Hall and one at the top level. FindTreeItem returns a
  // single row, here the one filed by location.
  m_widget->CreateTreeViewItem(m_tree.get(), cam, false);
  EXPECT_EQ(m_widget->FindTreeItem(m_tree.get(), cam), deep);
  EXPECT_EQ(m_widget->FindTreeItem(m_tree.get(), nullptr), nullptr);
  EXPECT_EQ(m_widget->FindTreeItem(nullptr, cam), nullptr);
}

// A row is the widget's by its class, not by its type number: the engine's device-list rows number
// above the widget's and were read as its rows, their fields through the wrong class.
TEST_F(DeviceTreeTest, OnlyTheWidgetsRowsAreTakenForItsRows) {
  auto* cam = Add({"uuid:c", "Cam", "Site"});
  QTreeWidgetItem* folder = m_widget->InsertListViewFolder(m_tree.get(), QStringLiteral("Site"), QString());
  QTreeWidgetItem* row = m_widget->CreateTreeViewItem(m_tree.get(), cam, false);
  QTreeWidgetItem plain;
  // This row carries the widget's type number without being of its class, so a check of the number
  // alone would take it for one.
  QTreeWidgetItem numbered(CTreeViewItem::kRowType);
  CListViewItem listRow(m_tree.get(), QStringLiteral("List"));
  // The device-list case below proves something only while its number is above the widget's,
  // because it stands for a test of the form "type at least kRowType".
  ASSERT_GT(listRow.type(), CTreeViewItem::kRowType);
  const struct {
    const char* name;
    QTreeWidgetItem* item;
    bool isRow;
  } kCases[] = {{"folder", folder, true},
                {"device row", row, true},
                {"plain", &plain, false},
                {"plain of the row number", &numbered, false},
                {"device-list row", &listRow, false},
                {"none", nullptr, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AsTreeRow(c.item) != nullptr, c.isRow);
    EXPECT_EQ(CTreeViewItem::From(c.item) != nullptr, c.isRow);
  }
  // The interface and the class give access to the same row: a count set through one is read back
  // through the other. A folder has a location name and no device, a device row gives back the
  // very object it was made from.
  IZtTreeRow* site = AsTreeRow(folder);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->GetLocName(), QStringLiteral("Site"));
  EXPECT_EQ(site->GetDevice(), nullptr);
  site->SetDeviceCount(3);
  EXPECT_EQ(CTreeViewItem::From(folder)->GetDeviceCount(), 3);
  EXPECT_EQ(AsTreeRow(row)->GetDevice(), cam);
}

TEST_F(DeviceTreeTest, ExpandingASecondLevelRowTouchesItsLevelAndBelowOnly) {
  auto* a = Add({"uuid:a", "A", "Top/Mid1/Low"});
  auto* b = Add({"uuid:b", "B", "Top/Mid2"});
  m_widget->AddDeviceByLocation(m_tree.get(), a, false);
  m_widget->AddDeviceByLocation(m_tree.get(), b, false);
  QTreeWidgetItem* top = m_tree->topLevelItem(0);
  QTreeWidgetItem* mid1 = top->child(0);
  // The call is given one second-level row, yet its sibling is expanded with it, as are the rows
  // below. The parent is left as it was, and a null row is accepted without effect.
  m_widget->Expand_Collapse_All(mid1, true);
  EXPECT_FALSE(top->isExpanded());
  EXPECT_TRUE(mid1->isExpanded());
  EXPECT_TRUE(top->child(1)->isExpanded());
  EXPECT_TRUE(mid1->child(0)->isExpanded());
  m_widget->Expand_Collapse_All(nullptr, true);
}

TEST_F(DeviceTreeTest, ByLocationFoldersAreSharedAndEmptyPartsGoUnderTheUnknownText) {
  auto* a = Add({"uuid:a", "A", "Site/Building"});
  auto* b = Add({"uuid:b", "B", "Site/Building"});
  auto* c = Add({"uuid:c", "C"});
  // The leading slash makes the first part empty, so D lands in a Shed folder below the unknown
  // text, while C, with no location at all, lies directly in the unknown folder.
  auto* d = Add({"uuid:d", "D", "/Shed"});
  for (auto* dev : {a, b, c, d}) ASSERT_NE(m_widget->AddDeviceByLocation(m_tree.get(), dev, false), nullptr);
  m_tree->sortItems(0, Qt::AscendingOrder);
  const QString u = Unknown();
  QStringList expected{QStringLiteral("Site/Building/A"), QStringLiteral("Site/Building/B"),
                       u + QStringLiteral("/C"), u + QStringLiteral("/Shed/D")};
  // Where the unknown text falls among the other names depends on its wording, so both lists are
  // sorted the same way before they are compared.
  expected.sort(Qt::CaseInsensitive);
  QStringList lines = Lines();
  lines.sort(Qt::CaseInsensitive);
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(m_tree->isSortingEnabled());
  // Twice by location gives two rows.
  m_widget->AddDeviceByLocation(m_tree.get(), a, false);
  // Site's only child is Building, which now holds A, B and the second row of A.
  EXPECT_EQ(m_widget->FindFolderItem(m_tree.get(), QStringLiteral("Site"), false)->child(0)->childCount(), 3);

  // The update and the removal follow the same unknown-text rule.
  PixmapSpy spy;
  EXPECT_TRUE(m_widget->UpdateListViewItemsByLocation(&spy, m_tree.get(), d));
  // The update only posts its changes; the spy has them once the posted events have been
  // delivered, so this has to come before spy.changes is read.
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(spy.changes.size(), 1U);
  EXPECT_EQ(spy.changes[0].udn, QStringLiteral("uuid:d")) << "the receiver checks the row against it";
  EXPECT_EQ(spy.changes[0].text, QStringLiteral("D"));
  EXPECT_EQ(spy.changes[0].pixmap, QStringLiteral("cam-uuid:d.png"));
  EXPECT_TRUE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), d));
  EXPECT_TRUE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), c));
  // Only the unknown folder's own chain went; Site stays with its rows.
  EXPECT_EQ(m_widget->FindFolderItem(m_tree.get(), u, false), nullptr);
  EXPECT_TRUE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), b));
  EXPECT_NE(m_widget->FindFolderItem(m_tree.get(), QStringLiteral("Site"), false), nullptr);
  // Each call removes one row. B had a single one, so its second removal finds nothing, whereas A
  // was filed twice and is removed successfully twice below; the last of these empties Site and
  // takes the folders along.
  EXPECT_FALSE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), b));
  EXPECT_FALSE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), nullptr));
  EXPECT_TRUE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), a));
  EXPECT_TRUE(m_widget->RemoveListViewItemsByLocation(m_tree.get(), a));
  EXPECT_EQ(m_tree->topLevelItemCount(), 0);
}

TEST_F(DeviceTreeTest, TheNameAndPlaceTheAdministrationWroteWinOverTheRegistrysOwn) {
  // As the registry gives them back after a restart: its own attributes and the written ones.
  auto* renamed = Add({"uuid:a", "Camera", "Site/Hall"});
  renamed->AddAttribute(QStringLiteral("friendlyName"), QStringLiteral("Door"));
  renamed->AddAttribute(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Yard/Gate"));
  auto* top = Add({"uuid:b", "Keeps", "Site/Hall"});
  // A place written as empty still counts as written: the device goes under the unknown text and
  // does not fall back to Site/Hall.
  top->AddAttribute(QStringLiteral("SYS_PERM_Location"), QLatin1String(""));
  auto* plain = Add({"uuid:c", "Plain", "Site/Hall"});
  for (auto* dev : {renamed, top, plain})
    ASSERT_NE(m_widget->AddDeviceByLocation(m_tree.get(), dev, false), nullptr);
  QStringList lines = Lines();
  lines.sort(Qt::CaseInsensitive);
  QStringList expected{QStringLiteral("Yard/Gate/Door"), Unknown() + QStringLiteral("/Keeps"),
                       QStringLiteral("Site/Hall/Plain")};
  expected.sort(Qt::CaseInsensitive);
  EXPECT_EQ(lines, expected);
}

TEST_F(DeviceTreeTest, SortingStateAfterEachOperation) {
  auto* a = Add({"uuid:a", "A", "Site", "G", 4});
  // Adding by location, group or name leaves sorting on or off as the tree's updates are, whatever
  // it was before. Adding by number ends with sorting off, because text order would put "10: "
  // before "9: ". The two-level update restores the state it found, and the updates by location
  // and by group end with sorting on even when they find no row.
  struct Case {
    const char* what;
    bool sortingBefore;
    bool updates;
    std::function<void()> op;
    bool sortingAfter;
  } cases[] = {
      {"location add, updates on", false, true,
       [&] { m_widget->AddDeviceByLocation(m_tree.get(), a, false); }, true},
      {"location add, updates off", false, false,
       [&] { m_widget->AddDeviceByLocation(m_tree.get(), a, false); }, false},
      {"group add, updates off", true, false,
       [&] { m_widget->AddDeviceByCameraGroup(m_tree.get(), a, false, false); }, false},
      {"name add, updates on", false, true, [&] { m_widget->AddDeviceByCameraName(m_tree.get(), a, true); },
       true},
      {"number add leaves it off", true, true, [&] { m_widget->AddDeviceByCameraNum(m_tree.get(), a); },
       false},
      {"two-level update restores off", false, true,
       [&] { m_widget->UpdateListViewItems(nullptr, m_tree.get(), a); }, false},
      {"two-level update restores on", true, true,
       [&] { m_widget->UpdateListViewItems(nullptr, m_tree.get(), a); }, true},
      {"location update, not found", false, false,
       [&] { m_widget->UpdateListViewItemsByLocation(nullptr, m_tree.get(), a); }, true},
      {"group update, not found", false, false,
       [&] { m_widget->UpdateListViewItemsByCameraGroup(nullptr, m_tree.get(), a); }, true},
  };
  for (const Case& c : cases) {
    m_tree->clear();
    m_tree->setUpdatesEnabled(c.updates);
    m_tree->setSortingEnabled(c.sortingBefore);
    c.op();
    EXPECT_EQ(m_tree->isSortingEnabled(), c.sortingAfter) << c.what;
  }
  m_tree->setUpdatesEnabled(true);
}

// A device's notice in a tree that sorts finds its row without sorting the tree again.
TEST_F(DeviceTreeTest, AnUpdateLeavesATreeThatSortsUnsorted) {
  auto* a = Add({"uuid:a", "A", "Site", "G", 4});
  struct Case {
    const char* what;
    std::function<void()> fill;
    std::function<void()> update;
  } cases[] = {
      {"by location", [&] { m_widget->AddDeviceByLocation(m_tree.get(), a, false); },
       [&] { m_widget->UpdateListViewItemsByLocation(nullptr, m_tree.get(), a); }},
      {"by camera group", [&] { m_widget->AddDeviceByCameraGroup(m_tree.get(), a, false, false); },
       [&] { m_widget->UpdateListViewItemsByCameraGroup(nullptr, m_tree.get(), a); }},
      {"two levels", [&] { m_widget->AddDeviceByLocation(m_tree.get(), a, false); },
       [&] { m_widget->UpdateListViewItems(nullptr, m_tree.get(), a); }},
  };
  for (const Case& c : cases) {
    m_tree->clear();
    m_tree->setSortingEnabled(true);
    c.fill();
    int sorts = 0;
    // A sort of the tree's model announces itself through layoutChanged, so switching sorting off
    // and on again within the update would be counted too. The connection is made after the fill,
    // which may sort, and cut before the next case, because the lambda refers to a counter that
    // lives for one pass only.
    const QMetaObject::Connection counted =
        QObject::connect(m_tree->model(), &QAbstractItemModel::layoutChanged, [&] { ++sorts; });
    c.update();
    QObject::disconnect(counted);
    EXPECT_EQ(sorts, 0) << c.what;
    EXPECT_TRUE(m_tree->isSortingEnabled()) << c.what;
  }
}

TEST_F(DeviceTreeTest, ByCameraGroupOneRowPerGroupWithAndWithoutTheFilter) {
  auto* cam = Add({"uuid:c", "Cam", "", "A/B"});
  auto* relay = Add({"uuid:r", "Relay", "", "A", -1, false});
  auto* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetUseFilters(true);
  // The filter list holds groups back only when three things come together: the call asks for it
  // with its third argument, filters are in use, and the show-camera-group preference is off. Then
  // a camera in "A/B" gets a row under A alone; if one of the three is missing, it gets one under
  // A and one under B.
  prefs->SetShowCameraGrp(false);
  prefs->SetFilterCamGrps({QStringLiteral("A")});
  EXPECT_TRUE(m_widget->AddDeviceByCameraGroup(m_tree.get(), cam, true, false));
  EXPECT_EQ(Lines(), QStringList({QStringLiteral("A/Cam")}));
  prefs->SetShowCameraGrp(true);
  m_tree->clear();
  EXPECT_TRUE(m_widget->AddDeviceByCameraGroup(m_tree.get(), cam, true, false));
  EXPECT_EQ(m_tree->topLevelItemCount(), 2);
  prefs->SetShowCameraGrp(false);
  // A filter list not in use lets every group through.
  prefs->SetUseFilters(false);
  m_tree->clear();
  EXPECT_TRUE(m_widget->AddDeviceByCameraGroup(m_tree.get(), cam, true, false));
  EXPECT_EQ(m_tree->topLevelItemCount(), 2);
  // Filters are back in use, so it is the false passed in the call that lets group B through. The
  // relay is refused although its group A is in the list.
  prefs->SetUseFilters(true);
  m_tree->clear();
  EXPECT_TRUE(m_widget->AddDeviceByCameraGroup(m_tree.get(), cam, false, false));
  EXPECT_FALSE(m_widget->AddDeviceByCameraGroup(m_tree.get(), relay, false, false));
  m_tree->sortItems(0, Qt::AscendingOrder);
  EXPECT_EQ(Lines(), QStringList({QStringLiteral("A/Cam"), QStringLiteral("B/Cam")}));

  PixmapSpy spy;
  EXPECT_TRUE(m_widget->UpdateListViewItemsByCameraGroup(&spy, m_tree.get(), cam));
  EXPECT_FALSE(m_widget->UpdateListViewItemsByCameraGroup(&spy, m_tree.get(), relay));
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(spy.changes.size(), 2U);
  // The changes come in the order of the folders, which the sort above has fixed as A, then B.
  EXPECT_EQ(spy.changes[0].row->parent()->text(0), QStringLiteral("A"));
  EXPECT_EQ(spy.changes[1].row->parent()->text(0), QStringLiteral("B"));

  // A folder of another device between the two: the walk goes on past each removed folder.
  auto* other = Add({"uuid:o", "Other", "", "AB"});
  m_widget->AddDeviceByCameraGroup(m_tree.get(), other, false, false);
  m_tree->sortItems(0, Qt::AscendingOrder);
  ASSERT_EQ(TopTexts(), QStringList({QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("B")}));
  // One call removes the camera's rows in all its groups, so a second one finds nothing. AB begins
  // with the name of group A and is still left alone.
  EXPECT_TRUE(m_widget->RemoveListViewItemsByCameraGroup(m_tree.get(), cam));
  EXPECT_EQ(Lines(), QStringList({QStringLiteral("AB/Other")}));
  EXPECT_FALSE(m_widget->RemoveListViewItemsByCameraGroup(m_tree.get(), cam));
}

TEST_F(DeviceTreeTest, ByCameraNumberTheNewRowsPlace) {
  struct Case {
    int number;
    // An equal number goes in front of its equal in the middle of the list, but behind it at the
    // end: with rows 1, 5 and 9, a new 5 follows 1, while a new 9 follows 9.
    int after;  // the number of the row it follows; -1 first
  } cases[] = {{7, 5}, {3, 1}, {0, -1}, {9, 9}, {5, 1}, {10, 9}};
  for (const Case& c : cases) {
    m_tree->clear();
    for (int n : {1, 5, 9}) m_widget->AddDeviceByCameraNum(m_tree.get(), Add({"uuid:n", "N", "", "", n}));
    // A relay among them is passed over.
    m_widget->CreateTreeViewItem(m_tree.get(), m_tree->topLevelItem(1),
                                 Add({"uuid:r", "R", "", "", 6, false}));
    QTreeWidgetItem* after = m_widget->FindCameraNumber(m_tree.get(), static_cast<RK_UINT32>(c.number));
    if (c.after < 0) {
      EXPECT_EQ(after, nullptr) << c.number;
    } else {
      ASSERT_NE(after, nullptr) << c.number;
      EXPECT_TRUE(after->text(0).startsWith(QString::number(c.after) + QLatin1String(": "))) << c.number;
    }
  }
  m_tree->clear();
  EXPECT_EQ(m_widget->FindCameraNumber(m_tree.get(), 4), nullptr);
  auto* seven = Add({"uuid:7", "Seven", "", "", 7});
  QTreeWidgetItem* row = m_widget->AddDeviceByCameraNum(m_tree.get(), seven);
  EXPECT_EQ(row->text(0), QStringLiteral("7: Seven"));
  // A relay gets no row in this organisation, and the caller gets null.
  EXPECT_EQ(m_widget->AddDeviceByCameraNum(m_tree.get(), Add({"uuid:r", "R", "", "", 2, false})), nullptr);

  PixmapSpy spy;
  EXPECT_TRUE(m_widget->UpdateListViewItemsByCameraNum(&spy, m_tree.get(), seven));
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(spy.changes.size(), 1U);
  EXPECT_EQ(spy.changes[0].udn, QStringLiteral("uuid:7"));
  EXPECT_EQ(spy.changes[0].text, QStringLiteral("7: Seven"));
  // Another object with the same UID is not the row's device for this removal.
  auto* twin = Add({"uuid:7", "Seven", "", "", 7});
  EXPECT_FALSE(m_widget->RemoveListViewItemsByCameraNum(m_tree.get(), twin));
  EXPECT_TRUE(m_widget->RemoveListViewItemsByCameraNum(m_tree.get(), seven));
  EXPECT_FALSE(m_widget->RemoveListViewItemsByCameraNum(nullptr, seven));
}

TEST_F(DeviceTreeTest, ByUidEveryRowGoesAndEmptiedFoldersWhenAsked) {
  auto* a = Add({"uuid:a", "A", "Site/Building"});
  // A second object with the same UID, filed at the top level. Removal by UID takes both rows,
  // unlike removal by number, which goes by the object.
  auto* twin = Add({"uuid:a", "A again"});
  for (bool deleteParents : {true, false}) {
    m_tree->clear();
    QTreeWidgetItem* row = m_widget->AddDeviceByLocation(m_tree.get(), a, false);
    m_widget->AddDeviceByCameraName(m_tree.get(), twin, false);
    row->setSelected(true);
    // The flag is only ever raised, when a removed row was selected, so the caller has to set it
    // to false before the first removal.
    bool selected = false;
    std::vector<zttest::LogCapture::Line> logged;
    {
      const zttest::LogCapture log;
      // The walk starts at the row given, goes down into it and on to the rows after it, so one
      // call reaches both the row in Site/Building and the one at the top level.
      EXPECT_TRUE(m_widget->RemoveListViewItemsByUID(m_tree->topLevelItem(0), QStringLiteral("uuid:a"),
                                                     selected, deleteParents));
      logged = log.Lines();
    }
    // Each removed row is traced for whoever follows the tree, at debug level through the framework's
    // logger: nothing is printed to the console's output.
    EXPECT_EQ(logged, std::vector<zttest::LogCapture::Line>(
                          {{LOG_DEBUG, "Removing item\tA"}, {LOG_DEBUG, "Removing item\tA again"}}));
    EXPECT_TRUE(selected);
    // When parents are kept, the emptied Building has no children and is itself the one line left.
    EXPECT_EQ(Lines(), deleteParents ? QStringList() : QStringList({QStringLiteral("Site/Building")}));
    // Never cleared by a removal of an unselected row.
    m_widget->AddDeviceByCameraName(m_tree.get(), twin, false);
    EXPECT_TRUE(m_widget->RemoveListViewItemsByUID(m_tree->topLevelItem(0), QStringLiteral("uuid:a"),
                                                   selected, deleteParents));
    EXPECT_TRUE(selected);
  }
}

TEST_F(DeviceTreeTest, ByTypeTheFirstRowOnlyIsRemovedAndEachFolderGetsItsUpdate) {
  auto* cam = Add({"uuid:c", "Cam"});
  cam->SetTypeName(QStringLiteral("Dome"));
  auto* bare = Add({"uuid:b", "Bare"});
  ASSERT_NE(m_widget->AddDeviceByType(m_tree.get(), cam, false), nullptr);
  m_widget->AddDeviceByType(m_tree.get(), bare, false);
  // The same camera gets a second row in a folder made by hand, next to the one filed under its
  // type. The update then posts one change for each of the two.
  QTreeWidgetItem* other = m_widget->InsertListViewFolder(m_tree.get(), QStringLiteral("Other"), QString());
  m_widget->InsertListViewItem(other, cam);
  EXPECT_EQ(TopTexts(), QStringList({QStringLiteral("Dome"), Unknown(), QStringLiteral("Other")}));

  PixmapSpy spy;
  EXPECT_TRUE(m_widget->UpdateListViewItems(&spy, m_tree.get(), cam));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(spy.changes.size(), 2U);
  // Only the first row found goes, and the Dome folder goes with it because it is now empty. The
  // row under Other stays.
  m_widget->RemoveListViewItems(m_tree.get(), QStringLiteral("uuid:c"));
  EXPECT_EQ(TopTexts(), QStringList({Unknown(), QStringLiteral("Other")}));
  EXPECT_EQ(Lines(), QStringList({Unknown() + QStringLiteral("/Bare"), QStringLiteral("Other/Cam")}));
}

TEST_F(DeviceTreeTest, ByNameTheDuplicateCheckKeepsOneRowAndTheUidUpdateFindsItAtAnyDepth) {
  auto* a = Add({"uuid:a", "A", "Deep/Er"});
  EXPECT_FALSE(m_widget->AddDeviceByCameraName(nullptr, a, true));
  EXPECT_FALSE(m_widget->AddDeviceByCameraName(m_tree.get(), nullptr, true));
  EXPECT_TRUE(m_widget->AddDeviceByCameraName(m_tree.get(), a, true));
  // With the duplicate check on, true means that the device has its row, not that one was added;
  // the count stays at 1.
  EXPECT_TRUE(m_widget->AddDeviceByCameraName(m_tree.get(), a, true));
  EXPECT_EQ(m_tree->topLevelItemCount(), 1);
  EXPECT_TRUE(CTreeViewItem::From(m_tree->topLevelItem(0))->IsDragEnabled());
  m_tree->clear();
  m_widget->AddDeviceByLocation(m_tree.get(), a, false);
  PixmapSpy spy;
  // The search starts at the top folder Deep and goes down to the row in Deep/Er. A null starting
  // row gives false.
  EXPECT_TRUE(m_widget->UpdateListViewItemsByUID(&spy, m_tree->topLevelItem(0), a));
  EXPECT_FALSE(m_widget->UpdateListViewItemsByUID(&spy, nullptr, a));
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(spy.changes.size(), 1U);
  EXPECT_EQ(spy.changes[0].row->parent()->text(0), QStringLiteral("Er"));
}

TEST_F(DeviceTreeTest, TheLocationUpdatePostsNothingOnceTheConsoleCloses) {
  auto* a = Add({"uuid:a", "A", "Site"});
  m_widget->AddDeviceByLocation(m_tree.get(), a, false);
  PixmapSpy spy;
  CUtility::SetClosingFlag();
  // The row exists and the same call succeeds once the running flag is back, so the closing flag
  // alone makes the difference.
  EXPECT_FALSE(m_widget->UpdateListViewItemsByLocation(&spy, m_tree.get(), a));
  CUtility::SetRunningFlag();
  EXPECT_TRUE(m_widget->UpdateListViewItemsByLocation(&spy, m_tree.get(), a));
  EXPECT_FALSE(m_widget->UpdateListViewItemsByLocation(&spy, m_tree.get(), nullptr));
}

TEST_F(DeviceTreeTest, TheServiceOrganisationStaysEmpty) {
  m_widget->AddDeviceByService(m_tree.get(), true);
  // Adding a device here is accepted and makes no row, even for one with a UID and a name.
  m_widget->InsertListViewItemsByService(m_tree.get(), Add({"uuid:a", "A"}));
  EXPECT_EQ(m_tree->topLevelItemCount(), 0);
}

TEST_F(DeviceTreeTest, TheItemFormatIsReadOnlyFromThisProcess) {
  auto* a = Add({"uuid:a", "A"});
  QMimeData data;
  EXPECT_FALSE(m_widget->TreeViewItemCanDecode(&data));
  data.setData(QString::fromLatin1(kTreeViewDragFormat), ZtDragPayload(*a, nullptr));
  EXPECT_TRUE(m_widget->TreeViewItemCanDecode(&data));
  QObject source;
  // The format alone satisfies TreeViewItemCanDecode; decoding also wants the source object of the
  // drag, which Qt leaves null when the drag comes from another program.
  EXPECT_FALSE(m_widget->TreeViewItemDecode(&data, nullptr, m_tree.get()));
  ASSERT_TRUE(m_widget->TreeViewItemDecode(&data, &source, m_tree.get()));
  QTreeWidget plain;
  // The same data and source that have just been decoded are refused for a plain QTreeWidget: the
  // destination has to be a tree of the widget's own kind.
  EXPECT_FALSE(m_widget->TreeViewItemDecode(&data, &source, &plain));
}
