// DataStoreTreeTest.cpp: the session store's help for device trees (searches, binding a row to its
// device), which device-list reloads concern a filtered tree, and the devices tab's stored filter.
#include "Fixtures/TestTile.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

namespace {

// A row that can carry a device, as the tree plug-ins' rows do.
class DeviceRow : public QTreeWidgetItem, public CUIDevice {
 public:
  // The QTreeWidgetItem base appends the row to its parent, which then owns it. The CUIDevice base
  // carries the device pointer, and null is accepted for a row that is to be bound later.
  DeviceRow(QTreeWidgetItem* parent, COnlineDeviceObj* device) : QTreeWidgetItem(parent), CUIDevice(device) {}
  DeviceRow(QTreeWidget* parent, COnlineDeviceObj* device) : QTreeWidgetItem(parent), CUIDevice(device) {}
};

// folderA (a1, folderA2 (a2)), folderB (b1 (b1child)), c1 at the top.
struct TreeFixture {
  // Stands before the rows because members are initialised in declaration order and the row
  // initialisers below already use the tree and the devices.
  QTreeWidget tree;
  // Each device but the last gets a row below; that one stands for a device the tree doesn't show.
  TestDevice a1{QStringLiteral("uuid:a1")}, a2{QStringLiteral("uuid:a2")}, b1{QStringLiteral("uuid:b1")},
      b1child{QStringLiteral("uuid:b1child")}, c1{QStringLiteral("uuid:c1")},
      absent{QStringLiteral("uuid:x")};
  // The order of these members is the shape of the tree, since each constructor appends to its
  // parent: the top level becomes folderA, folderB, rowC1, and folderA holds rowA1 before
  // folderA2. Reordering them changes which rows count as later siblings in the searches.
  QTreeWidgetItem* folderA = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("A")});
  QTreeWidgetItem* rowA1 = new DeviceRow(folderA, &a1);
  QTreeWidgetItem* folderA2 = new QTreeWidgetItem(folderA, QStringList{QStringLiteral("A2")});
  QTreeWidgetItem* rowA2 = new DeviceRow(folderA2, &a2);
  QTreeWidgetItem* folderB = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("B")});
  QTreeWidgetItem* rowB1 = new DeviceRow(folderB, &b1);
  QTreeWidgetItem* rowB1Child = new DeviceRow(rowB1, &b1child);
  QTreeWidgetItem* rowC1 = new DeviceRow(&tree, &c1);
};

TEST(DataStoreTreeTest, SearchesCoverTheirStartItsLaterSiblingsAndWhatLiesBelowThem) {
  // Has to come before the fixture, whose QTreeWidget can't be constructed without a QApplication.
  GUI_APP_OR_SKIP();
  TreeFixture f;
  const struct {
    const char* what;
    QTreeWidgetItem* start;
    COnlineDeviceObj* device;
    QTreeWidgetItem* whole;     // FindDeviceItem / FindDeviceItemBelow
    QTreeWidgetItem* children;  // FindDeviceChildItem
  } kCases[] = {
      {"two levels down from the top", f.folderA, &f.a2, f.rowA2, nullptr},
      {"below a later top-level folder", f.folderA, &f.b1child, f.rowB1Child, nullptr},
      {"a later top-level row", f.folderA, &f.c1, f.rowC1, f.rowC1},
      {"the start itself", f.rowA1, &f.a1, f.rowA1, f.rowA1},
      {"a child among children", f.rowA1, &f.a1, f.rowA1, f.rowA1},
      {"a grandchild is no child", f.rowA1, &f.a2, f.rowA2, nullptr},
      {"an earlier sibling is not searched", f.folderA2, &f.a1, nullptr, nullptr},
      {"a sibling's descendants above the start's level are", f.rowB1, &f.b1child, f.rowB1Child, nullptr},
      {"a device without a row", f.folderA, &f.absent, nullptr, nullptr},
      {"no start", nullptr, &f.a1, nullptr, nullptr},
      {"no device", f.folderA, nullptr, nullptr, nullptr},
  };
  // Searches only run forward: from folderA2, a1 isn't found, because rowA1 comes before it under
  // folderA. From rowA1, a2 is found by the whole search, which goes down into the sibling
  // folderA2, while the child search compares just rowA1 and folderA2 and returns null. From
  // folderA, the child search passes folderB and reaches rowC1 on the same level.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CDataStore::FindDeviceItem(c.start, c.device), c.whole);
    EXPECT_EQ(CDataStore::FindDeviceItemBelow(c.start, c.device), c.whole);
    EXPECT_EQ(CDataStore::FindDeviceChildItem(c.start, c.device), c.children);
  }
  // The children of a parent: from its first child on, only that level.
  EXPECT_EQ(CDataStore::FindDeviceChildItem(f.rowB1->child(0), &f.b1child), f.rowB1Child);
  // The first child of folderB is rowB1, and b1child sits one level below it, so a search of that
  // level alone finds nothing.
  EXPECT_EQ(CDataStore::FindDeviceChildItem(f.folderB->child(0), &f.b1child), nullptr);
}

TEST(DataStoreTreeTest, ARowIsBoundToItsDeviceAndShowsItsName) {
  GUI_APP_OR_SKIP();
  QTreeWidget tree;
  TestDevice device(QStringLiteral("uuid:d"));
  // Set before the row is bound, as this is where the expected text "Gate" comes from.
  device.AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate"));
  // Starts without a device, so the binding seen further down can only come from
  // InitDeviceTreeItem.
  auto* row = new DeviceRow(&tree, nullptr);
  EXPECT_EQ(CDataStore::GetItemDevice(row), nullptr);
  CDataStore::Instance()->InitDeviceTreeItem(row, &device);
  EXPECT_EQ(CDataStore::GetItemDevice(row), &device);
  EXPECT_EQ(row->text(0), QStringLiteral("Gate"));
  EXPECT_EQ(CDataStore::FindDeviceItem(tree.topLevelItem(0), &device), row);
  // A plain row cannot carry a device and is left as it is.
  auto* plain = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("folder")});
  CDataStore::Instance()->InitDeviceTreeItem(plain, &device);
  // Null is also what a DeviceRow without a device gives, so this result alone doesn't tell the
  // two sorts of row apart.
  EXPECT_EQ(CDataStore::GetItemDevice(plain), nullptr);
  EXPECT_EQ(plain->text(0), QStringLiteral("folder"));
}

TEST(DataStoreTreeTest, AReloadOfOneKindConcernsATreeFilteredByItsTypeOnly) {
  CDataStore* store = CDataStore::Instance();
  // An assertion that ends the test on failure, because the expectations below depend on the type
  // names loaded here.
  ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/DeviceTypes.xml")));
  EXPECT_TRUE(store->GetTypeNamesOfKind(ZT_CAMERA_TYPE).contains(QStringLiteral("Camera")));
  EXPECT_TRUE(store->GetTypeNamesOfKind(ZT_VARNO_BASE_TYPE).contains(QStringLiteral("Base Device")));
  EXPECT_TRUE(store->GetTypeNamesOfKind(ZT_ALL_TYPES).isEmpty());
  const QString camera = QStringLiteral("Camera");
  const QString here = QStringLiteral("Site/Hall");
  const struct {
    ZT_DEVICE_TYPES kind;
    int filter;
    // What the two strings mean depends on the filter: ZT_FILTER_TYPE takes the type name first
    // and the location second, ZT_FILTER_LOCATION the other way round. An empty type name
    // restricts nothing.
    QString first, second;
    bool matches;
  } kCases[] = {
      {ZT_ALL_TYPES, ZT_FILTER_CAMERA_GROUP, QStringLiteral("g"), QString(), true},
      {ZT_MONITOR_TYPE, ZT_FILTER_ALL, QString(), QString(), true},
      {ZT_MONITOR_TYPE, ZT_FILTER_ALL_TYPES, QString(), QString(), true},
      {ZT_MONITOR_TYPE, ZT_FILTER_PHY_CONN, QString(), QString(), true},
      {ZT_CAMERA_TYPE, ZT_FILTER_TYPE, camera, here, true},
      {ZT_MONITOR_TYPE, ZT_FILTER_TYPE, camera, here, false},
      {ZT_MONITOR_TYPE, ZT_FILTER_TYPE, QString(), QString(), true},
      {ZT_MONITOR_TYPE, ZT_FILTER_LOCATION, here, QString(), true},
      {ZT_MONITOR_TYPE, ZT_FILTER_LOCATION, here, camera, false},
      {ZT_CAMERA_TYPE, ZT_FILTER_LOCATION, here, camera, true},
      {ZT_CAMERA_TYPE, ZT_FILTER_CAMERA_GROUP, QStringLiteral("g"), QString(), true},
      {ZT_ALARM_TYPE, ZT_FILTER_CAMERA_GROUP, QStringLiteral("g"), QString(), false},
      {ZT_NVR_TYPE, ZT_FILTER_NVR_ASSOC, QString(), QString(), true},
      {ZT_CAMERA_TYPE, ZT_FILTER_NVR_ASSOC, QString(), QString(), true},
      {ZT_RELAY_TYPE, ZT_FILTER_NVR_ASSOC, QString(), QString(), false},
  };
  // For a monitor reload under a location filter, "Site/Hall" alone matches, but with "Camera" as
  // the second string it doesn't, since the reloaded kind can't hold rows of that type.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " filter " << c.filter);
    EXPECT_EQ(store->DeviceTypeMatchesFilter(c.kind, c.filter, c.first, c.second), c.matches);
  }
}

TEST(DataStoreTreeTest, TheUdnsOfATypeComeInListOrder) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  const QString cameraType = QStringLiteral("urn:schemas-varno-com:device:Camera");
  std::vector<COnlineDeviceObj*> made;
  // The monitor is put between the two cameras, so the result shows both that it is left out and
  // that the cameras keep their order.
  for (const char* udn : {"uuid:t-cam1", "uuid:t-mon", "uuid:t-cam2"}) {
    auto* device = new TestDevice(QString::fromLatin1(udn));
    // The lookup below goes by this full type string, not by a short name such as "Camera".
    device->SetDeviceType(QString::fromLatin1(udn).contains(QLatin1String("cam"))
                              ? cameraType
                              : QStringLiteral("urn:schemas-varno-com:device:Monitor"));
    store->AddOnlineDevice(1, device);
    made.push_back(device);
  }
  EXPECT_EQ(store->GetDeviceUDNsOfType(cameraType),
            QStringList({QStringLiteral("uuid:t-cam1"), QStringLiteral("uuid:t-cam2")}));
  EXPECT_TRUE(store->GetDeviceUDNsOfType(QStringLiteral("urn:none")).isEmpty());
  // The store is shared by the tests, so the devices are taken out again.
  for (COnlineDeviceObj* device : made) store->RemoveOnlineDevice(device);
  // Removal leaves the deletion to a posted event, which is run here; the pointers in the vector
  // must not be used afterwards.
  GuiTestHost::RunPostedEvents();
}

TEST(DataStoreTreeTest, TheDevicesTabsFilterIsKeptAndOfflineDevicesAreListedUntilSwitchedOff) {
  CPreferences prefs;
  // The defaults of a fresh object: no filter, empty strings, the box hidden, but offline devices
  // shown.
  EXPECT_EQ(prefs.GetAdminFilterType(), ZT_FILTER_ALL);
  EXPECT_TRUE(prefs.GetAdminFilter1().isEmpty());
  EXPECT_TRUE(prefs.GetAdminFilter2().isEmpty());
  EXPECT_FALSE(prefs.GetAdminFilterBoxShown());
  EXPECT_TRUE(prefs.GetShowOfflineDevices());
  prefs.SetAdminFilterType(ZT_FILTER_LOCATION);
  prefs.SetAdminFilter1(QStringLiteral("Site/Hall"));
  prefs.SetAdminFilter2(QStringLiteral("Camera"));
  prefs.SetAdminFilterBoxShown(true);
  // Like the other values set here, this differs from its default, so a setter without effect
  // would be noticed.
  prefs.SetShowOfflineDevices(false);
  // Read back only after all five setters have run, which also shows that none overwrites
  // another's value.
  EXPECT_EQ(prefs.GetAdminFilterType(), ZT_FILTER_LOCATION);
  EXPECT_EQ(prefs.GetAdminFilter1(), QStringLiteral("Site/Hall"));
  EXPECT_EQ(prefs.GetAdminFilter2(), QStringLiteral("Camera"));
  EXPECT_TRUE(prefs.GetAdminFilterBoxShown());
  EXPECT_FALSE(prefs.GetShowOfflineDevices());
}

}  // namespace
