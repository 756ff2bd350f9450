// The devices tab's filter box (its stored choice, the tree it shapes, the summary line, the
// admission test) and drops of devices onto the tree's folders, one of them dragged with the
// pointer of an X server. Each case runs in a process of its own, on a display of the pool.
#include "AdminDevicesDrop.h"
#include "AdminDevicesTab.h"
#include "DeviceTreeView.h"
#include "PickerTestHost.h"
#include "TreeViewWidget.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "XDriver/XDriver.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRecursiveMutex>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kAttrToken =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue";

QStringList& DmWrites() {
  static QStringList writes;
  return writes;
}
// The tab whose mutexes each write looks at, and the writes made while another thread could
// not take one of them.
CAdminDevicesTab* g_tab = nullptr;
int g_writesUnderMutex = 0;
bool FreeForOthers(QRecursiveMutex* mutex) {
  bool free = false;
  std::thread probe([&] {
    free = mutex->tryLock();
    if (free) mutex->unlock();
  });
  probe.join();
  return free;
}
// UDNs whose writes the device manager refuses (0) or throws for (-1).
std::map<std::string, int>& Refusals() {
  static std::map<std::string, int> refusals;
  return refusals;
}

// The UDN whose write rebuilds the tree before it returns; empty for none.
std::string& RebuildAtWriteOf() {
  static std::string udn;
  return udn;
}

}  // namespace

// The fixture device manager's writes: each kept, accepted unless its UDN is refused.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  const std::string asked(what);
  if (asked.rfind("setattr:", 0) != 0) return 0;
  DmWrites() << QString::fromUtf8(what + 8);
  if (g_tab != nullptr && (!FreeForOthers(g_tab->ListViewMutex()) ||
                           !FreeForOthers(CDataStore::Instance()->GetDeviceListMutex())))
    ++g_writesUnderMutex;
  const std::string udn = asked.substr(8, asked.find(' ') - 8);
  // A device list refresh that the write's wait lets run: the tree is made anew.
  if (g_tab != nullptr && udn == RebuildAtWriteOf()) {
    RebuildAtWriteOf().clear();
    g_tab->DeviceListUpdated(ZT_ALL_TYPES);
  }
  auto it = Refusals().find(udn);
  return it == Refusals().end() ? 1 : it->second;
}

namespace {

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

COnlineDeviceObj* Camera(const char* udn, const char* name, const char* location, const char* groups = "") {
  auto* camera = pickertest::List<COnlineCameraDeviceObj>(udn, "Camera", name, location);
  camera->SetTypeName(QStringLiteral("c"));
  camera->AddAttribute(QStringLiteral("SYS_Location"), QString::fromUtf8(location));
  camera->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
  if (*groups != '\0') camera->AddAttribute(QStringLiteral("SYS_PERM_Group"), QString::fromUtf8(groups));
  return camera;
}

COnlineDeviceObj* Alarm(const char* udn, const char* name, const char* location) {
  auto* alarm = pickertest::List<COnlineAlarmDeviceObj>(udn, "Alarm", name, location);
  alarm->SetTypeName(QStringLiteral("a"));
  alarm->AddAttribute(QStringLiteral("SYS_Location"), QString::fromUtf8(location));
  return alarm;
}

QTreeWidgetItem* RowOf(QTreeWidget* tree, const char* udn) {
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    COnlineDeviceObj* device = CDataStore::GetItemDevice(*it);
    if (device != nullptr && device->GetUdn() == QLatin1String(udn)) return *it;
  }
  return nullptr;
}

QStringList L(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list;
}

// The folder row of the path, by the folders' plain names.
QTreeWidgetItem* FolderOf(QTreeWidget* tree, const QStringList& path) {
  QTreeWidgetItem* found = nullptr;
  for (const QString& name : path) {
    QTreeWidgetItem* next = nullptr;
    const int count = found != nullptr ? found->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count && next == nullptr; ++i) {
      QTreeWidgetItem* item = found != nullptr ? found->child(i) : tree->topLevelItem(i);
      IZtTreeRow* row = AsTreeRow(item);
      if (row != nullptr && row->GetDevice() == nullptr && row->GetLocName() == name) next = item;
    }
    if (next == nullptr) return nullptr;
    found = next;
  }
  return found;
}
QTreeWidgetItem* FolderOf(QTreeWidget* tree, std::initializer_list<const char*> path) {
  return FolderOf(tree, L(path));
}

// The device rows as "folder/folder/udn", sorted.
QStringList DeviceRows(QTreeWidget* tree) {
  QStringList rows;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    COnlineDeviceObj* device = CDataStore::GetItemDevice(*it);
    if (device == nullptr) continue;
    QStringList parts{device->GetUdn()};
    for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent())
      parts.prepend(AsTreeRow(p) != nullptr ? AsTreeRow(p)->GetLocName() : p->text(0));
    rows << parts.join(QLatin1Char('/'));
  }
  rows.sort();
  return rows;
}

QTreeWidgetItem* ItemAtPath(QTreeWidget* list, const QString& path) {
  for (QTreeWidgetItemIterator it(list); *it != nullptr; ++it) {
    QStringList parts;
    for (QTreeWidgetItem* p = *it; p != nullptr; p = p->parent()) parts.prepend(p->text(0));
    if (parts.join(QLatin1Char('/')) == path) return *it;
  }
  return nullptr;
}

QString CurrentPath(QTreeWidget* list) {
  if (list == nullptr || list->currentItem() == nullptr || !list->currentItem()->isSelected())
    return QString();
  QStringList parts;
  for (QTreeWidgetItem* p = list->currentItem(); p != nullptr; p = p->parent()) parts.prepend(p->text(0));
  return parts.join(QLatin1Char('/'));
}

bool Exposed(QWidget* w) { return w->windowHandle() != nullptr && w->windowHandle()->isExposed(); }

bool Pump(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Stored {
  int type;
  const char* first;
  const char* second;
};

class AdminDevicesFilterDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string grant = std::string(kAttrToken) + " ";
    ASSERT_TRUE(pickertest::Start(
        {grant + "uuid:c1", grant + "uuid:c2", grant + "uuid:c3", grant + "uuid:c4", grant + "uuid:a1"}))
        << GuiTestHost::SkipReason().toStdString();
    GuiTestHost::SetDMAnswer(1);
    CUtility::SetDMIsAvailable();
    m_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
    g_tab = m_tab;
    DmWrites().clear();
    Refusals().clear();
  }
  void TearDown() override {
    g_tab = nullptr;
    m_tabs.reset();
    m_apply.reset();
    if (m_plugin != nullptr) m_plugin->Release(-1);
    pickertest::ClearDevices();
  }
  // The devices of most cases: two cameras in A/B, one in A/B/Inner, one in C, an alarm in C and
  // a camera without a location.
  static void ListDevices() {
    Camera("uuid:c1", "First", "A/B", "North");
    Camera("uuid:c2", "Second", "A/B", "north");
    Camera("uuid:c4", "Inner", "A/B/Inner");
    Camera("uuid:c3", "Third", "C", "North/South");
    Alarm("uuid:a1", "Door", "C");
    Camera("uuid:c5", "Nowhere", "");
  }
  // Binds the page on a shown window and runs the set-up with `stored` as the stored choice.
  void Open(const Stored& stored, bool boxShown = true) {
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    prefs->SetAdminFilterType(stored.type);
    prefs->SetAdminFilter1(QString::fromUtf8(stored.first));
    prefs->SetAdminFilter2(QString::fromUtf8(stored.second));
    prefs->SetAdminFilterBoxShown(boxShown);
    prefs->SetShowOfflineDevices(true);
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitDeviceTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tabs->setGeometry(10, 10, 900, 760);
    m_tab->SetInitControlsScript([this](COnlineDeviceObj*, bool) { return !m_keepShown; });
    m_tab->ShowDeviceSettings(nullptr, false);
    m_tabs->show();
    ASSERT_TRUE(Pump([&] { return Exposed(m_tabs.get()); }, 20));
    ASSERT_NE(m_tab->Tree(), nullptr);
    m_tab->Tree()->expandAll();
  }
  QTreeWidget* Tree() { return m_tab->Tree(); }
  CDeviceListView* DropView() {
    return static_cast<CDeviceListView*>(Tree()->findChild<QObject*>(QStringLiteral("deviceListViewDrops")));
  }
  bool Check(COnlineDeviceObj* device, bool offline) {
    bool admitted = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "CheckFilters",
                                          Q_RETURN_ARG(bool, admitted), Q_ARG(COnlineDeviceObj*, device),
                                          Q_ARG(bool, offline)));
    return admitted;
  }
  // Selects exactly the rows of `udns`, the first of them as the drag's source.
  void Select(std::initializer_list<const char*> udns) {
    Tree()->clearSelection();
    for (const char* udn : udns) {
      QTreeWidgetItem* row = RowOf(Tree(), udn);
      ASSERT_NE(row, nullptr) << udn;
      row->setSelected(true);
    }
    DropView()->SetDragSourceItem(RowOf(Tree(), *udns.begin()));
  }
  // Qt hands moves and drops only to the widget that took the drag's entry.
  void Enter(QPoint pos) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDevViewDragFormat), QByteArrayLiteral("uuid:c1"));
    QDragEnterEvent enter(pos, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
  }
  // A drop of `format` at `pos` of the tree's viewport, as Qt delivers it.
  bool DropAt(QPoint pos, const char* format = kDevViewDragFormat) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(format), QByteArrayLiteral("uuid:c1"));
    Enter(pos);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree()->viewport(), &drop);
    GuiTestHost::RunPostedEvents();
    return drop.isAccepted();
  }
  QPoint At(QTreeWidgetItem* item) { return Tree()->visualItemRect(item).center(); }
  QString Label() {
    auto* label = m_tab->Page()->findChild<QLabel*>(QStringLiteral("deviceLocationLabel"));
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
  }

  IZtPlugin* m_plugin = nullptr;
  CAdminDevicesTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  bool m_keepShown = false;
};

struct RestoreCase {
  Stored stored;
  const char* main;
  const char* first;
  const char* second;
  std::vector<const char*> rows;  // "<unknown>" stands for the unknown text
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
  *os << c.stored.type << " '" << c.stored.first << "' '" << c.stored.second << "'";
}

class AdminDevicesFilterRestoreTest : public AdminDevicesFilterDropTest,
                                      public ::testing::WithParamInterface<RestoreCase> {};

// Each stored choice comes back into the three lists without being applied again, and the tree
// has its shape: exact folders, exact and case-sensitive names, the unknown text for no location.
// One process per case: the main list is filled once in a tab's life.
TEST_P(AdminDevicesFilterRestoreTest, TheStoredChoiceIsRestoredAndShapesTheTree) {
  const RestoreCase& c = GetParam();
  ListDevices();
  Open(c.stored);
  EXPECT_EQ(CurrentPath(m_tab->FilterTypeList()), QLatin1String(c.main));
  EXPECT_EQ(CurrentPath(m_tab->FilterList()), QLatin1String(c.first));
  EXPECT_EQ(CurrentPath(m_tab->Filter2List()), QLatin1String(c.second));
  QStringList rows;
  for (const char* row : c.rows)
    rows << QString::fromUtf8(row).replace(QStringLiteral("<unknown>"), CUtility::GetUnknownText());
  rows.sort();
  EXPECT_EQ(DeviceRows(Tree()), rows);
  // The replay stored nothing: an empty first value alone becomes the default camera type.
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_EQ(prefs->GetAdminFilterType(), c.stored.type);
  EXPECT_EQ(prefs->GetAdminFilter1(),
            *c.stored.first != '\0' ? QLatin1String(c.stored.first) : QLatin1String("CAMERA_TYPE"));
  EXPECT_EQ(prefs->GetAdminFilter2(), QLatin1String(c.stored.second));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, AdminDevicesFilterRestoreTest,
    ::testing::Values(
        RestoreCase{{ZT_FILTER_TYPE, "c", ""},
                    "FILTER_TYPE",
                    "c",
                    "",
                    {"A/B/Inner/uuid:c4", "A/B/uuid:c1", "A/B/uuid:c2", "C/uuid:c3", "<unknown>/uuid:c5"}},
        RestoreCase{{ZT_FILTER_TYPE, "c", "A/B"}, "FILTER_TYPE", "c", "A/B", {"A/B/uuid:c1", "A/B/uuid:c2"}},
        RestoreCase{{ZT_FILTER_LOCATION, "C", "a"}, "FILTER_LOCATION", "C", "a", {"C/uuid:a1"}},
        RestoreCase{
            {ZT_FILTER_LOCATION, "A/B", ""}, "FILTER_LOCATION", "A/B", "", {"A/B/uuid:c1", "A/B/uuid:c2"}},
        RestoreCase{{ZT_FILTER_TYPE, "", ""}, "FILTER_TYPE", "", "", {}},
        RestoreCase{{ZT_FILTER_CAMERA_GROUP, "North", ""},
                    "FILTER_CAMERAGROUP",
                    "North",
                    "",
                    {"A/B/uuid:c1", "C/uuid:c3"}}));

TEST_F(AdminDevicesFilterDropTest, AChoiceIsAppliedAtTheFirstValueAndRefinedByTheSecond) {
  ListDevices();
  Open({ZT_FILTER_ALL, "c", ""});
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  EXPECT_EQ(DeviceRows(Tree()).size(), 6);

  // The location type alone changes nothing.
  QTreeWidget* types = m_tab->FilterTypeList();
  types->setCurrentItem(ItemAtPath(types, QStringLiteral("FILTER_LOCATION")));
  EXPECT_EQ(prefs->GetAdminFilterType(), ZT_FILTER_ALL);
  EXPECT_EQ(DeviceRows(Tree()).size(), 6);

  QTreeWidgetItem* folder = ItemAtPath(m_tab->FilterList(), QStringLiteral("A/B"));
  ASSERT_NE(folder, nullptr);
  folder->setSelected(true);
  m_tab->FilterList()->setCurrentItem(folder);
  EXPECT_EQ(prefs->GetAdminFilterType(), ZT_FILTER_LOCATION);
  EXPECT_EQ(prefs->GetAdminFilter1(), QStringLiteral("A/B"));
  EXPECT_EQ(prefs->GetAdminFilter2(), QString());
  EXPECT_EQ(DeviceRows(Tree()), (L({"A/B/uuid:c1", "A/B/uuid:c2"}))) << "no sub-folder";
  EXPECT_TRUE(FolderOf(Tree(), {"A", "B"})->isExpanded());

  // The same value again does not rebuild the tree: its rows stay the same objects.
  QTreeWidgetItem* row = RowOf(Tree(), "uuid:c1");
  ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "FilterChanged",
                                        Q_ARG(QTreeWidgetItem*, folder)));
  EXPECT_EQ(RowOf(Tree(), "uuid:c1"), row);

  // The second list, filled with the type names, refines the filter and keeps type and first value.
  QTreeWidgetItem* type = ItemAtPath(m_tab->Filter2List(), QStringLiteral("a"));
  ASSERT_NE(type, nullptr);
  type->setSelected(true);
  m_tab->Filter2List()->setCurrentItem(type);
  EXPECT_EQ(prefs->GetAdminFilterType(), ZT_FILTER_LOCATION);
  EXPECT_EQ(prefs->GetAdminFilter1(), QStringLiteral("A/B"));
  EXPECT_EQ(prefs->GetAdminFilter2(), QStringLiteral("a"));
  EXPECT_TRUE(DeviceRows(Tree()).isEmpty());

  // The type filter for the value the stored first value already holds is still applied.
  prefs->SetAdminFilter1(QStringLiteral("c"));
  prefs->SetAdminFilter2(QString());
  types->setCurrentItem(ItemAtPath(types, QStringLiteral("FILTER_TYPE")));
  QTreeWidgetItem* camera = ItemAtPath(m_tab->FilterList(), QStringLiteral("c"));
  ASSERT_NE(camera, nullptr);
  m_tab->FilterList()->clearSelection();
  camera->setSelected(true);
  m_tab->FilterList()->setCurrentItem(camera);
  EXPECT_EQ(prefs->GetAdminFilterType(), ZT_FILTER_TYPE);
  EXPECT_EQ(DeviceRows(Tree()).size(), 5);

  // All devices: applied at once, both values emptied.
  types->setCurrentItem(ItemAtPath(types, QStringLiteral("FILTER_ALL")));
  EXPECT_EQ(prefs->GetAdminFilterType(), ZT_FILTER_ALL);
  EXPECT_EQ(prefs->GetAdminFilter1(), QString());
  EXPECT_EQ(m_tab->FilterList()->topLevelItemCount(), 0);
  EXPECT_EQ(DeviceRows(Tree()).size(), 6);
}

// The admission test: exact and case-sensitive, the offline rule, and the listed types only.
TEST_F(AdminDevicesFilterDropTest, CheckFiltersIsExactAndCaseSensitive) {
  ListDevices();
  COnlineDeviceObj* offline = Camera("uuid:c6", "Off", "C");
  offline->SetState(OFFLINE);
  auto* relay = pickertest::List<COnlineRelayDeviceObj>("uuid:r1", "Relay", "Bell", "C");
  Open({ZT_FILTER_ALL, "", ""});
  CDataStore* store = CDataStore::Instance();
  CPreferences* prefs = store->GetPreferences();
  auto device = [&](const char* udn) { return store->FindOnlineDevice(QLatin1String(udn)); };
  struct Case {
    int type;
    const char* first;
    const char* second;
    const char* udn;
    bool admitted;
  };
  const QByteArray unknown = CUtility::GetUnknownText().toUtf8();
  const Case cases[] = {
      {ZT_FILTER_TYPE, "c", "", "uuid:c1", true},
      {ZT_FILTER_TYPE, "C", "", "uuid:c1", false},
      {ZT_FILTER_TYPE, "c", "A/B", "uuid:c1", true},
      {ZT_FILTER_TYPE, "c", "A/B", "uuid:c4", false},
      {ZT_FILTER_LOCATION, "A/B", "", "uuid:c1", true},
      {ZT_FILTER_LOCATION, "A/B", "", "uuid:c4", false},
      {ZT_FILTER_LOCATION, "a/b", "", "uuid:c1", false},
      {ZT_FILTER_LOCATION, "A", "", "uuid:c1", false},
      {ZT_FILTER_LOCATION, unknown.constData(), "", "uuid:c5", true},
      {ZT_FILTER_LOCATION, "C", "a", "uuid:a1", true},
      {ZT_FILTER_LOCATION, "C", "a", "uuid:c3", false},
      {ZT_FILTER_CAMERA_GROUP, "North", "", "uuid:c1", true},
      {ZT_FILTER_CAMERA_GROUP, "North", "", "uuid:c2", false},
      {ZT_FILTER_CAMERA_GROUP, "North", "", "uuid:c3", true},
      {ZT_FILTER_CAMERA_GROUP, "South", "", "uuid:c3", true},
      {ZT_FILTER_CAMERA_GROUP, "North", "", "uuid:a1", false},
      {ZT_FILTER_NVR_ASSOC, "", "", "uuid:a1", true},
      {ZT_FILTER_ALL, "", "", "uuid:r1", false},
      {ZT_FILTER_ALL_TYPES, "", "", "uuid:c1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.first + " | " + c.second + " " + c.udn);
    m_tab->SetFilterType(c.type);
    prefs->SetAdminFilter1(QString::fromUtf8(c.first));
    prefs->SetAdminFilter2(QString::fromUtf8(c.second));
    EXPECT_EQ(Check(device(c.udn), true), c.admitted);
  }
  m_tab->SetFilterType(ZT_FILTER_ALL);
  EXPECT_TRUE(Check(nullptr, true));
  EXPECT_TRUE(Check(offline, true));
  prefs->SetShowOfflineDevices(false);
  EXPECT_FALSE(Check(offline, true));
  EXPECT_TRUE(Check(offline, false));
  EXPECT_FALSE(Check(relay, false));
}

// The toggle keeps the box's state in the preferences; the summary stands in for the hidden box.
TEST_F(AdminDevicesFilterDropTest, TheToggleHidesTheBoxAndShowsTheSummary) {
  ListDevices();
  Open({ZT_FILTER_TYPE, "c", "A/B"});
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  ASSERT_NE(m_tab->FilterBox(), nullptr);
  ASSERT_NE(m_tab->FilterSummary(), nullptr);
  EXPECT_FALSE(m_tab->FilterBox()->isHidden());
  EXPECT_TRUE(m_tab->FilterSummary()->isHidden());
  pickertest::Picture(m_tab->FilterBox()->parentWidget(), "admindevices-filters");
  // The box alone, beside the pictures of the tab's menus and dialogs.
  const QString png = QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-filter.png");
  EXPECT_TRUE(m_tab->FilterBox()->grab().save(png)) << png.toStdString();

  m_tab->ShowFilterButton()->click();
  EXPECT_FALSE(prefs->GetAdminFilterBoxShown());
  EXPECT_TRUE(m_tab->FilterBox()->isHidden());
  EXPECT_FALSE(m_tab->FilterSummary()->isHidden());
  EXPECT_EQ(m_tab->FilterSummary()->text(), QStringLiteral("DeviceType: c  !  A/B"));
  pickertest::Picture(m_tab->FilterBox()->parentWidget(), "admindevices-filters-hidden");

  prefs->SetAdminFilter2(QString());
  ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "DisplaySelectedFilters"));
  EXPECT_EQ(m_tab->FilterSummary()->text(), QStringLiteral("DeviceType: c"));
  prefs->SetAdminFilter1(QString());
  ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "DisplaySelectedFilters"));
  EXPECT_TRUE(m_tab->FilterSummary()->isHidden());

  m_tab->ShowFilterButton()->click();
  EXPECT_TRUE(prefs->GetAdminFilterBoxShown());
  EXPECT_FALSE(m_tab->FilterBox()->isHidden());
  EXPECT_TRUE(m_tab->FilterSummary()->isHidden());
}

// A filter that admits every device is summed up by its own name, not by the camera kind the
// set-up stores as the first value, so that the summary and the tree's every kind agree.
TEST_F(AdminDevicesFilterDropTest, AFilterOfEveryDeviceIsSummedUpByItsName) {
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""}, false);
  ASSERT_NE(m_tab->FilterSummary(), nullptr);
  EXPECT_FALSE(CDataStore::Instance()->GetPreferences()->GetAdminFilter1().isEmpty())
      << "the set-up stores a kind as the first value";
  const auto* types = m_tab->FilterBox()->window()->findChild<QTreeWidget*>(QStringLiteral("filtersTypesLV"));
  ASSERT_NE(types, nullptr);
  ASSERT_NE(types->currentItem(), nullptr);
  EXPECT_FALSE(m_tab->FilterSummary()->isHidden());
  EXPECT_EQ(m_tab->FilterSummary()->text(), types->currentItem()->text(0));
  EXPECT_FALSE(m_tab->FilterSummary()->text().contains(QLatin1String("DeviceType")));
}

TEST_F(AdminDevicesFilterDropTest, AHiddenBoxShowsTheSummaryFromTheStart) {
  ListDevices();
  Open({ZT_FILTER_LOCATION, "C", "a"}, false);
  EXPECT_TRUE(m_tab->FilterBox()->isHidden());
  EXPECT_FALSE(m_tab->FilterSummary()->isHidden());
  EXPECT_EQ(m_tab->FilterSummary()->text(), QStringLiteral("DeviceType: C  !  a"));
}

// The recorder-association entry is there only while the device manager is.
TEST_F(AdminDevicesFilterDropTest, TheRecorderEntryNeedsTheDeviceManager) {
  GuiTestHost::SetDMAnswer(0);
  CUtility::SetDMIsAvailable();
  ASSERT_FALSE(CUtility::DMIsAvailable());
  Open({ZT_FILTER_ALL, "", ""});
  QTreeWidget* types = m_tab->FilterTypeList();
  EXPECT_EQ(types->topLevelItemCount(), 5);
  EXPECT_EQ(ItemAtPath(types, QStringLiteral("FILTER_NVR_ASSOC")), nullptr);
  EXPECT_NE(ItemAtPath(types, QStringLiteral("FILTER_PHYSICAL")), nullptr);
}

// Two cameras dropped on a camera of another folder move into that folder one after the other:
// each written, its row moved, the last one current, the counts of both folders right.
TEST_F(AdminDevicesFilterDropTest, DroppedCamerasMoveToTheFolderOfTheRowUnderThePointer) {
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""});
  Select({"uuid:c1", "uuid:c2"});
  EXPECT_TRUE(DropAt(At(RowOf(Tree(), "uuid:c3"))));
  EXPECT_EQ(DmWrites(), (L({"uuid:c1 SYS_PERM_Location=C", "uuid:c2 SYS_PERM_Location=C"})));
  EXPECT_EQ(g_writesUnderMutex, 0) << "a write ran while the tree's or the device list's mutex was held";
  const QStringList rows = DeviceRows(Tree());
  EXPECT_TRUE(rows.contains(QStringLiteral("C/uuid:c1")) && rows.contains(QStringLiteral("C/uuid:c2")))
      << rows.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(rows.count(), 6) << "each device keeps one row";
  EXPECT_EQ(FolderOf(Tree(), {"C"})->text(0), QStringLiteral("C (4)"));
  EXPECT_EQ(FolderOf(Tree(), {"A", "B"})->text(0), QStringLiteral("B (1)"));
  EXPECT_EQ(FolderOf(Tree(), {"A"})->text(0), QStringLiteral("A (1)"));
  EXPECT_EQ(Tree()->currentItem(), RowOf(Tree(), "uuid:c2"));
  EXPECT_EQ(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c1"))->GetLocationList(),
            QStringList{QStringLiteral("C")});
  EXPECT_EQ(Label(), QStringLiteral("C"));
  EXPECT_EQ(DropView()->DragSourceItem(), nullptr);
}

// The tree is made anew while the first device's write waits: the folder the drop aimed at is a
// new row then, and both devices still move into it, each with one row.
TEST_F(AdminDevicesFilterDropTest, DroppedCamerasReachTheirFolderWhenTheTreeIsRebuiltMidDrop) {
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""});
  Select({"uuid:c1", "uuid:c2"});
  RebuildAtWriteOf() = "uuid:c1";
  EXPECT_TRUE(DropAt(At(RowOf(Tree(), "uuid:c3"))));
  EXPECT_TRUE(RebuildAtWriteOf().empty()) << "the tree was not rebuilt";
  EXPECT_EQ(DmWrites(), (L({"uuid:c1 SYS_PERM_Location=C", "uuid:c2 SYS_PERM_Location=C"})));
  const QStringList rows = DeviceRows(Tree());
  EXPECT_TRUE(rows.contains(QStringLiteral("C/uuid:c1")) && rows.contains(QStringLiteral("C/uuid:c2")))
      << rows.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(rows.count(), 6) << "each device keeps one row: " << rows.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(FolderOf(Tree(), {"C"})->text(0), QStringLiteral("C (4)"));
}

// A folder named with "/" is one level: written with "&slash;", shown plain.
TEST_F(AdminDevicesFilterDropTest, ASlashInsideAFolderNameIsWrittenEscaped) {
  ListDevices();
  Camera("uuid:c7", "Gate", "Out&slash;Side/Gate");
  Open({ZT_FILTER_ALL, "", ""});
  QTreeWidgetItem* folder = FolderOf(Tree(), {"Out/Side", "Gate"});
  ASSERT_NE(folder, nullptr);
  Select({"uuid:c1"});
  DropAt(At(folder));
  EXPECT_EQ(DmWrites(), L({"uuid:c1 SYS_PERM_Location=Out&slash;Side/Gate"}));
  EXPECT_EQ(Label(), QStringLiteral("Out/Side/Gate"));
  EXPECT_EQ(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c1"))->GetLocationList(),
            (L({"Out/Side", "Gate"})));
}

// A device without the right is left alone silently; a refused or failed write is reported for
// that device and the others still move.
TEST_F(AdminDevicesFilterDropTest, RefusedDevicesStayAndTheOthersMove) {
  ListDevices();
  Camera("uuid:c8", "Locked", "A/B");
  Open({ZT_FILTER_ALL, "", ""});
  Refusals()["uuid:c2"] = 0;
  Select({"uuid:c8", "uuid:c2", "uuid:c1"});
  const int before = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  DropAt(At(FolderOf(Tree(), {"C"})));
  EXPECT_EQ(DmWrites(), (L({"uuid:c1 SYS_PERM_Location=C", "uuid:c2 SYS_PERM_Location=C"})));
  EXPECT_EQ(g_writesUnderMutex, 0) << "a write ran while the tree's or the device list's mutex was held";
  const QStringList rows = DeviceRows(Tree());
  EXPECT_TRUE(rows.contains(QStringLiteral("A/B/uuid:c8")));
  EXPECT_TRUE(rows.contains(QStringLiteral("A/B/uuid:c2")));
  EXPECT_TRUE(rows.contains(QStringLiteral("C/uuid:c1")));
  EXPECT_EQ(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c2"))->GetLocationList(),
            (L({"A", "B"})));
  const QStringList ring = CMsgLogger::Instance()->Ring().mid(before);
  EXPECT_EQ(ring.filter(QStringLiteral("Second")).size(), 1) << ring.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(ring.filter(QStringLiteral("Locked")).isEmpty());

  // A write that throws is logged; what was moved before it stays moved.
  DmWrites().clear();
  Refusals()["uuid:c3"] = -1;
  Select({"uuid:c3", "uuid:c4"});
  DropAt(At(FolderOf(Tree(), {"A", "B"})));
  EXPECT_EQ(DmWrites().size(), 2);
  EXPECT_TRUE(DeviceRows(Tree()).contains(QStringLiteral("A/B/uuid:c4")));
  EXPECT_TRUE(DeviceRows(Tree()).contains(QStringLiteral("C/uuid:c3")));
}

// Below the last row: the unknown folder, made when missing, which stands for no location.
TEST_F(AdminDevicesFilterDropTest, ADropOverEmptySpaceGoesToTheUnknownFolder) {
  Camera("uuid:c1", "First", "A/B");
  Camera("uuid:c2", "Second", "C");
  Open({ZT_FILTER_ALL, "", ""});
  const QString unknown = CUtility::GetUnknownText();
  ASSERT_EQ(FolderOf(Tree(), {unknown}), nullptr);
  Select({"uuid:c1"});
  const QPoint below(10, Tree()->viewport()->height() - 5);
  ASSERT_EQ(Tree()->itemAt(below), nullptr);
  DropAt(below);
  EXPECT_EQ(DmWrites(), L({"uuid:c1 SYS_PERM_Location="}));
  EXPECT_TRUE(DeviceRows(Tree()).contains(unknown + QStringLiteral("/uuid:c1")));
  EXPECT_EQ(FolderOf(Tree(), {unknown})->text(0), unknown + QStringLiteral(" (1)"));
  EXPECT_TRUE(
      CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c1"))->GetLocationList().isEmpty());
  EXPECT_EQ(Label(), unknown);

  // Onto the unknown folder itself: the same empty location.
  DmWrites().clear();
  Select({"uuid:c2"});
  DropAt(At(FolderOf(Tree(), {unknown})));
  EXPECT_EQ(DmWrites(), L({"uuid:c2 SYS_PERM_Location="}));
}

// Data of another kind is refused while it moves and dropped harmlessly; so is a drop without a
// drag of this tree, and a folder dropped onto itself.
TEST_F(AdminDevicesFilterDropTest, ForeignDropsChangeNothing) {
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""});
  const QStringList rows = DeviceRows(Tree());
  QTreeWidgetItem* target = FolderOf(Tree(), {"C"});
  {
    Enter(At(target));
    QMimeData mime;
    mime.setData(QStringLiteral("x-UIDevice/x-drag"), QByteArrayLiteral("x"));
    QDragMoveEvent move(At(target), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree()->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    QMimeData ours;
    ours.setData(QString::fromLatin1(kDevViewDragFormat), QByteArrayLiteral("x"));
    QDragMoveEvent ownMove(At(target), Qt::MoveAction | Qt::CopyAction, &ours, Qt::LeftButton,
                           Qt::NoModifier);
    QCoreApplication::sendEvent(Tree()->viewport(), &ownMove);
    EXPECT_TRUE(ownMove.isAccepted());
    EXPECT_EQ(ownMove.dropAction(), Qt::MoveAction);
  }
  Select({"uuid:c1"});
  EXPECT_FALSE(DropAt(At(target), "x-UIDevice/x-drag"));
  EXPECT_EQ(DropView()->DragSourceItem(), nullptr);
  Tree()->clearSelection();
  RowOf(Tree(), "uuid:c1")->setSelected(true);
  EXPECT_FALSE(DropAt(At(target))) << "no drag of this tree";
  // The folder B dragged onto one of its own cameras.
  DropView()->SetDragSourceItem(FolderOf(Tree(), {"A", "B"}));
  DropAt(At(RowOf(Tree(), "uuid:c2")));
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_EQ(DeviceRows(Tree()), rows);
}

// The shown device's row is deleted by the drop: the tab's reference follows it to the new row.
TEST_F(AdminDevicesFilterDropTest, TheShownDevicesRowIsFollowedToItsNewPlace) {
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""});
  Tree()->setCurrentItem(RowOf(Tree(), "uuid:c1"));
  ASSERT_EQ(m_tab->CurrentTreeItem(), RowOf(Tree(), "uuid:c1"));
  m_keepShown = true;  // the page keeps its device, as after an unanswered save question
  Select({"uuid:c1"});
  DropAt(At(FolderOf(Tree(), {"C"})));
  ASSERT_EQ(DmWrites().size(), 1);
  QTreeWidgetItem* moved = RowOf(Tree(), "uuid:c1");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(m_tab->CurrentTreeItem(), moved);
  EXPECT_EQ(moved->parent(), FolderOf(Tree(), {"C"}));
}

// One drag as a person makes it: pressed on a camera, carried by the X server's pointer onto
// another folder and let go there.
TEST_F(AdminDevicesFilterDropTest, ACameraDraggedWithThePointerMovesToTheFolder) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
  zttest::XDriver x;
  ASSERT_TRUE(x.Open(qEnvironmentVariable("DISPLAY").toStdString())) << x.Error();
  ListDevices();
  Open({ZT_FILTER_ALL, "", ""});
  m_tabs->raise();
  m_tabs->activateWindow();
  QTreeWidgetItem* row = RowOf(Tree(), "uuid:c1");
  QTreeWidgetItem* folder = FolderOf(Tree(), {"C"});
  const QPoint from = Tree()->viewport()->mapToGlobal(At(row));
  const QPoint to = Tree()->viewport()->mapToGlobal(At(folder));
  QTimer ticks;
  int tick = 0;
  bool released = false;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    if (released || DropView()->DragSourceItem() == nullptr) return;
    ++tick;
    if (tick <= 10) {
      const QPoint p = from + (to - from) * tick / 10;
      x.MoveTo(p.x(), p.y());
    } else if (tick > 14) {
      x.ButtonUp();
      released = true;
    } else {
      x.MoveTo(to.x() + tick % 2, to.y());
    }
  });
  ticks.start(50);
  x.MoveTo(from.x(), from.y());
  x.ButtonDown(from.x(), from.y());
  ASSERT_TRUE(Pump([&] { return Tree()->currentItem() == row; }, 10));
  const int far = QApplication::startDragDistance() + 10;
  x.MoveTo(from.x(), from.y() + far / 2);
  x.MoveTo(from.x(), from.y() + far);
  const bool dropped = Pump([&] { return !DmWrites().isEmpty(); }, 20);
  ticks.stop();
  if (!released) x.ButtonUp();
  ASSERT_TRUE(dropped) << "ticks: " << tick;
  EXPECT_EQ(DmWrites(), L({"uuid:c1 SYS_PERM_Location=C"}));
  EXPECT_TRUE(DeviceRows(Tree()).contains(QStringLiteral("C/uuid:c1")));
  EXPECT_EQ(DropView()->DragSourceItem(), nullptr);
}

}  // namespace
