// The devices tab through the factory: the page bound once into the dialog's tab widget, and the
// second stage of its set-up at the page's first showing.
#include "AdminDevicesEvents.h"
#include "AdminDevicesTab.h"
#include "DeviceTreeView.h"
#include "PickerTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/GuiEvents.h"
#include "System/MsgLogger.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

// Counts the set-up requests posted to the tab, and the key presses that reach a widget.
class Recorder : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() >= QEvent::User) types << static_cast<int>(event->type());
    if (static_cast<int>(event->type()) == ZtGuiEvent::kAdminInitTab) ++initRequests;
    if (event->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(event)->key();
    return false;
  }
  int initRequests = 0;
  QList<int> keys;
  QList<int> types;
};

class AdminDevicesTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pickertest::Start({})) << GuiTestHost::SkipReason().toStdString();
    m_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
  }
  void TearDown() override {
    // The page is the plug-in's: it goes before the plug-in is let go.
    m_tabs.reset();
    m_apply.reset();
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }
  static bool Pump(const std::function<bool()>& done) { return GuiTestHost::WaitFor(done, 10); }
  // Binds the tab to a page of its own and shows the tree in the shape of `filter`, the stored
  // filter and offline choice put back afterwards.
  void ShowTreeAs(int filter, bool showOffline = true) {
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitDeviceTab(m_tabs.get(), m_apply.get()), nullptr);
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    prefs->SetAdminFilterType(filter);
    prefs->SetShowOfflineDevices(showOffline);
    m_tab->ShowDeviceSettings(nullptr, false);
    prefs->SetShowOfflineDevices(true);
    prefs->SetAdminFilterType(ZT_FILTER_ALL);
    ASSERT_NE(m_tab->Tree(), nullptr);
  }

  IZtPlugin* m_plugin = nullptr;
  CAdminDevicesTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
};

TEST_F(AdminDevicesTabTest, ThePageIsBoundOnceAndKeepsTheFirstApplyButton) {
  QTabWidget tabs;
  QPushButton first;
  QPushButton second;
  QWidget* page = m_tab->InitDeviceTab(&tabs, &first);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(tabs.count(), 1);
  EXPECT_EQ(tabs.widget(0), page);
  EXPECT_EQ(tabs.tabText(0), page->windowTitle());
  EXPECT_EQ(m_tab->ApplyButton(), &first);
  EXPECT_TRUE(m_tab->DmOnlineAtBind());
  ASSERT_NE(m_tab->TypeStack(), nullptr);
  EXPECT_EQ(m_tab->TypeStack()->count(), 13);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), static_cast<int>(CAdminDevicesTab::NO_TYPE));
  QTreeWidget* tree = m_tab->Tree();
  ASSERT_NE(tree, nullptr);
  // No translation here: the keys come back as the headers.
  EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("DEVICE_HEADER"));
  EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("TYPE_HEADER"));
  EXPECT_TRUE(tree->isSortingEnabled());
  EXPECT_FALSE(tree->rootIsDecorated());
  // The second stage waits for the page's showing.
  EXPECT_FALSE(m_tab->IsInitialised());
  EXPECT_EQ(m_tab->NameEdit(), nullptr);

  EXPECT_EQ(m_tab->InitDeviceTab(&tabs, &second), page);
  EXPECT_EQ(tabs.count(), 1);
  EXPECT_EQ(m_tab->ApplyButton(), &first);
}

TEST_F(AdminDevicesTabTest, TheFirstShowingPostsTheSetUpOnceAndEscapeStaysOnThePage) {
  QTabWidget tabs;
  QPushButton apply;
  QWidget* page = m_tab->InitDeviceTab(&tabs, &apply);
  ASSERT_NE(page, nullptr);
  Recorder recorder;
  static_cast<QObject*>(m_tab)->installEventFilter(&recorder);
  // Older than the tab's filter on the tree, so it sees only what the tab lets through.
  m_tab->Tree()->installEventFilter(&recorder);

  tabs.show();
  ASSERT_TRUE(Pump([&] { return m_tab->IsInitialised(); }));
  EXPECT_EQ(recorder.initRequests, 1);
  ASSERT_NE(m_tab->NameEdit(), nullptr);
  EXPECT_FALSE(m_tab->NameEdit()->isEnabled());
  ASSERT_NE(m_tab->PermissionNotice(), nullptr);
  EXPECT_TRUE(m_tab->PermissionNotice()->isHidden());
  EXPECT_EQ(m_tab->SaveQuestionText(), QStringLiteral("ADMIN_SAVE_DEVICE"));

  // Shown again: set up already, nothing is posted.
  tabs.hide();
  tabs.show();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(recorder.initRequests, 1);

  for (const int key : {static_cast<int>(Qt::Key_Escape), static_cast<int>(Qt::Key_A)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(m_tab->Tree(), &press);
  }
  EXPECT_EQ(recorder.keys, QList<int>{Qt::Key_A}) << "Escape passed the tab's filter";
  static_cast<QObject*>(m_tab)->removeEventFilter(&recorder);
}

TEST_F(AdminDevicesTabTest, ShowingADeviceBeforeThePageRunsTheSetUpItself) {
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(m_tab->InitDeviceTab(&tabs, &apply), nullptr);
  Recorder recorder;
  static_cast<QObject*>(m_tab)->installEventFilter(&recorder);
  m_tab->ShowDeviceSettings(nullptr, true);
  EXPECT_TRUE(m_tab->IsInitialised());
  EXPECT_TRUE(m_tab->ShowsAnalyticsNext());
  EXPECT_NE(m_tab->NameEdit(), nullptr);
  tabs.show();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(recorder.initRequests, 0);
  static_cast<QObject*>(m_tab)->removeEventFilter(&recorder);
}

// Every widget the tab binds by name is in the form, of the class it is bound as.
TEST_F(AdminDevicesTabTest, TheFormHoldsEveryWidgetTheTabBinds) {
  QTabWidget tabs;
  QPushButton apply;
  QWidget* page = m_tab->InitDeviceTab(&tabs, &apply);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("AdminDevicesDlg"));
  const struct {
    const char* name;
    const char* className;
  } kWidgets[] = {{"typeStack", "QStackedWidget"},     {"deviceListView", "QTreeWidget"},
                  {"deviceAttributeBox", "QGroupBox"}, {"deviceAttributeBox2", "QGroupBox"},
                  {"devicePermWarning", "QLabel"},     {"deviceNameEdit", "QLineEdit"},
                  {"mainFilterBox", "QGroupBox"},      {"showFiltersBtn", "QPushButton"},
                  {"filterBox", "QGroupBox"},          {"filtersTypesLV", "QTreeWidget"},
                  {"filterLV", "QTreeWidget"},         {"filter2LV", "QTreeWidget"},
                  {"filterLabel1", "QLabel"},          {"deviceLocationLabel", "QLabel"},
                  {"relayCfgBox", "QGroupBox"},        {"outputLabel", "QLabel"},
                  {"relayMode", "QComboBox"},          {"relayPeriod", "QSpinBox"},
                  {"relayCycle", "QSpinBox"},          {"relayPulse", "QSpinBox"}};
  for (const auto& w : kWidgets) {
    const auto* found = page->findChild<QWidget*>(QString::fromLatin1(w.name));
    ASSERT_NE(found, nullptr) << w.name;
    EXPECT_TRUE(found->inherits(w.className)) << w.name << " is a " << found->metaObject()->className();
  }
  // The identity labels and buttons the tab never binds are not in the form.
  for (const char* never : {"deviceUIDLabel", "deviceTypeLabel", "deviceTypePixmap", "setLocationBtn",
                            "propertiesBtn", "parentTreeBtn"})
    EXPECT_EQ(page->findChild<QWidget*>(QString::fromLatin1(never)), nullptr) << never;
}

// A fill of more than 500 devices shows the progress dialog, of 500 not; pending events run at every
// hundredth device only.
TEST_F(AdminDevicesTabTest, TheProgressDialogAbove500DevicesAndEventsAtEveryHundredth) {
  QTabWidget tabs;
  QPushButton apply;
  QWidget* page = m_tab->InitDeviceTab(&tabs, &apply);
  ASSERT_NE(page, nullptr);
  m_tab->InitProgressBar(500);
  EXPECT_EQ(m_tab->ProgressDialog(), nullptr);
  m_tab->InitProgressBar(501);
  QDialog* dialog = m_tab->ProgressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->objectName(), QStringLiteral("DVRProgressDlg"));
  ASSERT_NE(m_tab->ProgressBar(), nullptr);
  EXPECT_EQ(m_tab->ProgressBar()->maximum(), 501);
  EXPECT_EQ(m_tab->ProgressBar()->value(), 1);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("userMsg"))->text(),
            QStringLiteral("LOADING_DEVICES_WAIT"));

  Recorder recorder;
  QObject receiver;
  receiver.installEventFilter(&recorder);
  QCoreApplication::postEvent(&receiver, new QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminInitTab)));
  m_tab->UpdateProgressBar(99);
  EXPECT_EQ(m_tab->ProgressBar()->value(), 99);
  EXPECT_EQ(recorder.initRequests, 0) << "events ran before the hundredth device";
  m_tab->UpdateProgressBar(100);
  EXPECT_EQ(recorder.initRequests, 1);

  m_tab->HideProgressBar();
  EXPECT_TRUE(dialog->isHidden());
  // Kept for the next long fill, and the page's to delete.
  m_tab->InitProgressBar(600);
  EXPECT_EQ(m_tab->ProgressDialog(), dialog);
  EXPECT_EQ(m_tab->ProgressBar()->maximum(), 600);
  EXPECT_TRUE(dialog->isVisible());
  m_tab->HideProgressBar();
}

// A long fill repaints the bar once per twenty-fifth and at its end, not at every device.
TEST_F(AdminDevicesTabTest, ALongFillStepsTheBarByTwentyFifthsAndEndsFull) {
  constexpr int kDevices = 1000;
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(m_tab->InitDeviceTab(&tabs, &apply), nullptr);
  m_tab->InitProgressBar(kDevices);
  ASSERT_NE(m_tab->ProgressBar(), nullptr);
  QList<int> values;
  QObject::connect(m_tab->ProgressBar(), &QProgressBar::valueChanged,
                   [&values](int value) { values << value; });
  for (int i = 1; i <= kDevices; ++i) m_tab->UpdateProgressBar(i);
  m_tab->HideProgressBar();
  ASSERT_EQ(values.size(), 25);
  for (int i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], (i + 1) * kDevices / 25) << i;
}

// The tree as text: one line per row, indented by its depth; a device row (the one with a type
// column) with its type and, unless left out, a "drag" mark when it can be dragged.
std::string Dump(QTreeWidget* tree, bool dragMarks = true) {
  QString out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    out += QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    if (!item->text(1).isEmpty()) {
      out += QStringLiteral(" | ") + item->text(1);
      if (dragMarks && (item->flags() & Qt::ItemIsDragEnabled) != 0) out += QStringLiteral(" drag");
    }
    out += QLatin1Char('\n');
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return out.toStdString();
}

// Devices of the session store for a tree: listed on construction, taken out again at the end.
class StoreDevices {
 public:
  COnlineDeviceObj* Add(const char* cls, const char* udn, const char* type, const char* typeName,
                        const char* name, const char* location, DEVICE_STATES state = ONLINE,
                        const char* parent = nullptr) {
    const QString parentUdn = parent != nullptr ? QLatin1String(parent) : QString();
    COnlineDeviceObj* d =
        QLatin1String(cls) == QLatin1String("COnlineDeviceObj")
            ? COnlineDeviceObj::CreateBaseDevice(QLatin1String(udn), parentUdn, {}, {})
            : CreateDeviceOfClass(QLatin1String(cls), QLatin1String(udn), parentUdn, {}, {});
    d->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(type));
    d->SetTypeName(QLatin1String(typeName));
    d->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
    if (location != nullptr) d->AddAttribute(QStringLiteral("SYS_Location"), QString::fromUtf8(location));
    d->SetState(state);
    CDataStore::Instance()->AddOnlineDevice(1, d);
    m_devices.push_back(d);
    return d;
  }
  ~StoreDevices() {
    for (COnlineDeviceObj* d : m_devices) CDataStore::Instance()->RemoveOnlineDevice(d);
    GuiTestHost::RunPostedEvents();
  }
  StoreDevices() = default;
  StoreDevices(const StoreDevices&) = delete;
  StoreDevices& operator=(const StoreDevices&) = delete;

 private:
  std::vector<COnlineDeviceObj*> m_devices;
};

// Five devices of the store: a camera and a monitor without a name in Site/Hall, an alarm in
// Site/Yard, an offline encoder without a location, and a relay, a type the installation's list
// leaves out.
void AddTreeDevices(StoreDevices& store) {
  auto* cam = store.Add("COnlineCameraDeviceObj", "uuid:t-cam1", "Camera", "Camera", "Door", "Site/Hall");
  static_cast<COnlineCameraDeviceObj*>(cam)->SetCameraNumber(7);
  store.Add("COnlineMonitorDeviceObj", "uuid:t-mon1", "Monitor", "Monitor", "", "Site/Hall")
      ->AddAttribute(QStringLiteral("MonitorNumber"), QStringLiteral("3"));
  store.Add("COnlineAlarmDeviceObj", "uuid:t-alm1", "Alarm", "Alarm", "Window", "Site/Yard")
      ->AddAttribute(QStringLiteral("SYS_AlarmNumber"), QStringLiteral("12"));
  store.Add("COnlineEncoderDeviceObj", "uuid:t-enc1", "Encoder", "Encoder", "Rack", nullptr, OFFLINE);
  store.Add("COnlineRelayDeviceObj", "uuid:t-rel1", "Relay", "Relay", "Bell", "Site/Hall");
}

// The location shape: folders named "name (count)" at every level with a count of each device
// below them, number texts for cameras, monitors and alarms (the UDN for an empty name), the type
// column and the drag flag; the unknown text for no location; no row for the left-out type.
TEST_F(AdminDevicesTabTest, TheTreeListsTheDevicesByLocation) {
  StoreDevices store;
  AddTreeDevices(store);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(m_tab->InitDeviceTab(&tabs, &apply), nullptr);
  CDataStore::Instance()->GetPreferences()->SetAdminFilterType(ZT_FILTER_ALL);
  m_tab->ShowDeviceSettings(nullptr, false);  // the second stage and the first fill
  QTreeWidget* tree = m_tab->Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Dump(tree), (QStringLiteral("Site (3)\n"
                                        "  Hall (2)\n"
                                        "    Door (# 7) | Camera drag\n"
                                        "    uuid:t-mon1 (# 3) | Monitor drag\n"
                                        "  Yard (1)\n"
                                        "    Window (# 12) | Alarm drag\n") +
                         CUtility::GetUnknownText() + QStringLiteral(" (1)\n  Rack | Encoder drag\n"))
                            .toStdString());
  EXPECT_EQ(m_tab->TreeItemCount(), 4);
  EXPECT_TRUE(tree->isSortingEnabled());
  EXPECT_TRUE(tree->updatesEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is taken off again";

  // Turned the other way by its header, the tree is filled again in its own order.
  const std::string ascending = Dump(tree);
  tree->sortItems(0, Qt::DescendingOrder);
  ASSERT_NE(Dump(tree), ascending);
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  EXPECT_EQ(Dump(tree), ascending);
  EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(tree->header()->sortIndicatorSection(), 0);
}

// The type shape: one folder per type name, no drag flags; an offline device is left out while
// offline devices are not listed.
TEST_F(AdminDevicesTabTest, TheTreeListsTheDevicesByType) {
  StoreDevices store;
  AddTreeDevices(store);
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_ALL_TYPES, false));
  EXPECT_EQ(Dump(m_tab->Tree()), QStringLiteral("Alarm (1)\n"
                                                "  Window (# 12) | Alarm\n"
                                                "Camera (1)\n"
                                                "  Door (# 7) | Camera\n"
                                                "Monitor (1)\n"
                                                "  uuid:t-mon1 (# 3) | Monitor\n")
                                     .toStdString());
  EXPECT_EQ(m_tab->TreeItemCount(), 3);
}

// The physical-connection shape: the base device under its location folder, each device under the
// one it is connected to, the base's folder counted once; a connection that loops back onto the
// path (the base's own parent hangs below it) ends the walk there instead of recursing for ever.
TEST_F(AdminDevicesTabTest, TheTreeHangsDevicesUnderTheirConnectionsAndEndsALoop) {
  // The base devices' type comes from the installation's type table.
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
  StoreDevices store;
  store.Add("COnlineDeviceObj", "uuid:p-base", "Varno", "Base Device", "Base", "Site", ONLINE, "uuid:p-up");
  store.Add("COnlineEncoderDeviceObj", "uuid:p-enc", "Encoder", "Encoder", "Rack", "Site", ONLINE,
            "uuid:p-base");
  store.Add("COnlineCameraDeviceObj", "uuid:p-cam", "Camera", "Camera", "Door", "Site", ONLINE, "uuid:p-enc");
  // Its UDN is the base's parent: below it the base would come again.
  store.Add("COnlineEncoderDeviceObj", "uuid:p-up", "Encoder", "Encoder", "Uplink", "Site", ONLINE,
            "uuid:p-base");
  // The physical connections start at the base devices of the chosen location.
  CDataStore::Instance()->GetPreferences()->SetAdminFilter1(QStringLiteral("Site"));
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_PHY_CONN));
  EXPECT_EQ(Dump(m_tab->Tree()),
            "Site (1)\n"
            "  Base | Base Device drag\n"
            "    Rack | Encoder drag\n"
            "      Door (# 0) | Camera drag\n"
            "    Uplink | Encoder drag\n");
  EXPECT_EQ(m_tab->TreeItemCount(), 4);
}

// The recorder-association shape: a recorder under its location folder with the cameras it
// records, the folder counting the cameras; a camera without a recorder, a recorder without cameras
// and every other kind are absent. No row can be dragged.
TEST_F(AdminDevicesTabTest, TheTreeShowsRecordersWithTheirCamerasOnly) {
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
  StoreDevices store;
  store.Add("COnlineNVRDeviceObj", "uuid:r-nvr", "NetworkVideoRecorder", "Recorder", "Rec", "Site");
  store.Add("COnlineNVRDeviceObj", "uuid:r-idle", "NetworkVideoRecorder", "Recorder", "Idle", "Site");
  auto* cam1 = store.Add("COnlineCameraDeviceObj", "uuid:r-cam1", "Camera", "Camera", "Gate", "Yard");
  cam1->SetNVRUdn(QStringLiteral("uuid:r-nvr"));
  static_cast<COnlineCameraDeviceObj*>(cam1)->SetCameraNumber(5);
  store.Add("COnlineCameraDeviceObj", "uuid:r-cam2", "Camera", "Camera", "Hall", "Yard")
      ->SetNVRUdn(QStringLiteral("uuid:r-nvr"));
  store.Add("COnlineCameraDeviceObj", "uuid:r-cam3", "Camera", "Camera", "Loose", "Yard");
  store.Add("COnlineMonitorDeviceObj", "uuid:r-mon", "Monitor", "Monitor", "Wall", "Site");
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_NVR_ASSOC));
  EXPECT_EQ(Dump(m_tab->Tree()),
            "Site (2)\n"
            "  Rec | Recorder\n"
            "    Gate (# 5) | Camera\n"
            "    Hall (# 0) | Camera\n");
  EXPECT_EQ(m_tab->TreeItemCount(), 3);
  EXPECT_TRUE(m_tab->Tree()->isSortingEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A reload of one kind places the devices that have no row yet, once each, and only when the
// kind concerns the applied filter; a reload from another thread reaches the tree on the GUI thread.
TEST_F(AdminDevicesTabTest, AReloadOfOneKindAddsTheMissingDevicesOnce) {
  StoreDevices store;
  AddTreeDevices(store);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(m_tab->InitDeviceTab(&tabs, &apply), nullptr);
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetAdminFilterType(ZT_FILTER_ALL);
  m_tab->ShowDeviceSettings(nullptr, false);
  ASSERT_NE(m_tab->Tree(), nullptr);
  const std::string before = Dump(m_tab->Tree());
  store.Add("COnlineMonitorDeviceObj", "uuid:t-mon2", "Monitor", "Monitor", "Wall", "Site/Yard");

  // A type filter on cameras does not hear of monitors.
  m_tab->SetFilterType(ZT_FILTER_TYPE);
  prefs->SetAdminFilter1(QStringLiteral("Camera"));
  m_tab->DeviceListUpdated(ZT_MONITOR_TYPE);
  EXPECT_EQ(Dump(m_tab->Tree()), before);
  prefs->SetAdminFilter1(QString());
  m_tab->SetFilterType(ZT_FILTER_ALL);

  std::thread worker([this] { m_tab->DeviceListUpdated(ZT_MONITOR_TYPE); });
  worker.join();
  ASSERT_TRUE(Pump([this] { return m_tab->TreeItemCount() == 5; }));
  EXPECT_EQ(Dump(m_tab->Tree()),
            "Site (4)\n"
            "  Hall (2)\n"
            "    Door (# 7) | Camera drag\n"
            "    uuid:t-mon1 (# 3) | Monitor drag\n"
            "  Yard (2)\n"
            "    Wall (# 0) | Monitor drag\n"
            "    Window (# 12) | Alarm drag\n" +
                CUtility::GetUnknownText().toStdString() + " (1)\n  Rack | Encoder drag\n");
}

// The same reload in the physical-connection and the recorder-association shapes, told from
// another thread: it leaves the rows as a rebuild of the same devices makes them, each new device
// hanging once where its connection or its recorder puts it, with what a placing brings along (an
// encoder's camera, a recorder's cameras), and every folder counting what a rebuild counts there: the
// chains of connected devices that start in it, or the cameras of its recorders. Only the drag flag
// differs: a device placed on its own below a device shown is not dragged. A second reload changes
// nothing.
struct ReloadShape {
  int filter;
  std::function<void(StoreDevices&)> before;
  std::function<void(StoreDevices&)> added;
  ZT_DEVICE_TYPES kind;
  // The devices the reload places on their own below a device already shown: not dragged, where a
  // rebuild leaves the rows it hangs below a device as the tree makes them.
  QStringList undragged;
};

// The devices of the tree's rows that can be dragged, sorted.
QStringList Dragged(QTreeWidget* tree) {
  QStringList udns;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    const COnlineDeviceObj* d = CDataStore::GetItemDevice(*it);
    if (d != nullptr && ((*it)->flags() & Qt::ItemIsDragEnabled) != 0) udns << d->GetUdn();
  }
  udns.sort();
  return udns;
}

class AdminDevicesReloadShapeTest : public AdminDevicesTabTest {
 protected:
  void ReloadIn(const ReloadShape& c) {
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
    StoreDevices store;
    c.before(store);
    CDataStore::Instance()->GetPreferences()->SetAdminFilter1(QStringLiteral("Site"));
    ASSERT_NO_FATAL_FAILURE(ShowTreeAs(c.filter));
    // What the first showing posted runs first: the reload is told to a settled tree.
    for (int turn = 0; turn < 5; ++turn) GuiTestHost::RunPostedEvents();
    QTreeWidget* tree = m_tab->Tree();
    const std::string shown = Dump(tree);
    c.added(store);
    std::thread worker([&] { m_tab->DeviceListUpdated(c.kind); });
    worker.join();
    EXPECT_EQ(Dump(tree), shown) << "the tree is the GUI thread's";
    for (int turn = 0; turn < 5; ++turn) GuiTestHost::RunPostedEvents();
    const std::string reloaded = Dump(tree);
    const std::string rows = Dump(tree, false);
    const QStringList dragged = Dragged(tree);
    const int placed = m_tab->TreeItemCount();
    m_tab->DeviceListUpdated(c.kind);
    EXPECT_EQ(Dump(tree), reloaded) << "a second reload";

    m_tab->DeviceListUpdated(ZT_ALL_TYPES);
    EXPECT_EQ(Dump(tree, false), rows) << "a rebuild of the same devices";
    EXPECT_EQ(m_tab->TreeItemCount(), placed);
    QStringList undragged = Dragged(tree);
    for (const QString& udn : dragged) undragged.removeOne(udn);
    EXPECT_EQ(undragged, c.undragged) << "the rows the rebuild lets drag that the reload did not";

    // Placed again, a device with its row in these shapes gets that row back and counts nothing.
    const std::string settled = Dump(tree);
    QList<COnlineDeviceObj*> listed;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
      if (COnlineDeviceObj* d = CDataStore::GetItemDevice(*it)) listed << d;
    for (COnlineDeviceObj* d : listed) {
      SCOPED_TRACE(d->GetUdn().toStdString());
      QTreeWidgetItem* row = nullptr;
      // Through the meta-object: the tab's library exports its entry only.
      ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "InsertDeviceTreeItem",
                                            Q_RETURN_ARG(QTreeWidgetItem*, row), Q_ARG(COnlineDeviceObj*, d),
                                            Q_ARG(bool, true)));
      EXPECT_EQ(CDataStore::GetItemDevice(row), d);
      EXPECT_EQ(Dump(tree), settled);
    }
    CDataStore::Instance()->GetPreferences()->SetAdminFilter1(QString());
  }
};

TEST_F(AdminDevicesReloadShapeTest, AReloadInThePhysicalConnectionShapeLeavesTheTreeAsARebuild) {
  // Each device below the base knows it, as the device manager tells it.
  auto below = [](StoreDevices& store, const char* cls, const char* udn, const char* type, const char* name,
                  const char* parent) {
    store.Add(cls, udn, type, type, name, "Site", ONLINE, parent)
        ->SetVarnoDeviceUdn(QStringLiteral("uuid:p-base"));
  };
  ReloadIn({ZT_FILTER_PHY_CONN,
            [&](StoreDevices& store) {
              // The base hangs below the host it runs on, which the store does not hold.
              store.Add("COnlineDeviceObj", "uuid:p-base", "Varno", "Base Device", "Base", "Site", ONLINE,
                        "uuid:p-host");
              below(store, "COnlineEncoderDeviceObj", "uuid:p-enc", "Encoder", "Rack", "uuid:p-base");
              below(store, "COnlineCameraDeviceObj", "uuid:p-cam", "Camera", "Door", "uuid:p-enc");
            },
            // The new encoder brings its camera along, which comes after it in the list; a second
            // base device of the site starts a chain of its own.
            [&](StoreDevices& store) {
              below(store, "COnlineEncoderDeviceObj", "uuid:p-enc2", "Encoder", "Shed", "uuid:p-base");
              below(store, "COnlineCameraDeviceObj", "uuid:p-cam2", "Camera", "Gate", "uuid:p-enc2");
              below(store, "COnlineCameraDeviceObj", "uuid:p-cam3", "Camera", "Hall", "uuid:p-enc");
              store.Add("COnlineDeviceObj", "uuid:p-base2", "Varno", "Base Device", "Base 2", "Site", ONLINE,
                        "uuid:p-host2");
              store
                  .Add("COnlineEncoderDeviceObj", "uuid:p-enc3", "Encoder", "Encoder", "Loft", "Site", ONLINE,
                       "uuid:p-base2")
                  ->SetVarnoDeviceUdn(QStringLiteral("uuid:p-base2"));
            },
            ZT_CAMERA_TYPE,
            {QStringLiteral("uuid:p-cam3"), QStringLiteral("uuid:p-enc2")}});
}

TEST_F(AdminDevicesReloadShapeTest, AReloadInTheRecorderAssociationShapeLeavesTheTreeAsARebuild) {
  ReloadIn(
      {ZT_FILTER_NVR_ASSOC,
       [](StoreDevices& store) {
         store.Add("COnlineNVRDeviceObj", "uuid:r-nvr", "NetworkVideoRecorder", "Recorder", "Rec", "Site");
         store.Add("COnlineCameraDeviceObj", "uuid:r-cam1", "Camera", "Camera", "Gate", "Yard")
             ->SetNVRUdn(QStringLiteral("uuid:r-nvr"));
       },
       // A new recorder brings its cameras along, which come after it in the list; another camera
       // of the known recorder comes last.
       [](StoreDevices& store) {
         store.Add("COnlineNVRDeviceObj", "uuid:r-nvr2", "NetworkVideoRecorder", "Recorder", "Rec 2", "Site");
         store.Add("COnlineCameraDeviceObj", "uuid:r-cam2", "Camera", "Camera", "Lane", "Yard")
             ->SetNVRUdn(QStringLiteral("uuid:r-nvr2"));
         store.Add("COnlineCameraDeviceObj", "uuid:r-cam3", "Camera", "Camera", "Pier", "Yard")
             ->SetNVRUdn(QStringLiteral("uuid:r-nvr2"));
         store.Add("COnlineCameraDeviceObj", "uuid:r-cam4", "Camera", "Camera", "Hall", "Yard")
             ->SetNVRUdn(QStringLiteral("uuid:r-nvr"));
       },
       ZT_NVR_TYPE,
       {}});
}

// In the recorder-association shape a recorder's row stands for its cameras in its folder's count:
// made again after a change, the recorder leaves the count as it was, and taken out with its cameras,
// it takes them out of the count.
TEST_F(AdminDevicesTabTest, ARecordersRowCountsItsCamerasInAndOut) {
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
  StoreDevices store;
  store.Add("COnlineNVRDeviceObj", "uuid:r-nvr", "NetworkVideoRecorder", "Recorder", "Rec", "Site");
  store.Add("COnlineCameraDeviceObj", "uuid:r-cam1", "Camera", "Camera", "Gate", "Yard")
      ->SetNVRUdn(QStringLiteral("uuid:r-nvr"));
  COnlineDeviceObj* recorder =
      store.Add("COnlineNVRDeviceObj", "uuid:r-nvr2", "NetworkVideoRecorder", "Recorder", "Rec 2", "Site");
  const std::pair<const char*, const char*> kCameras[] = {{"uuid:r-cam2", "Lane"}, {"uuid:r-cam3", "Pier"}};
  for (const auto& [udn, name] : kCameras)
    store.Add("COnlineCameraDeviceObj", udn, "Camera", "Camera", name, "Yard")
        ->SetNVRUdn(QStringLiteral("uuid:r-nvr2"));
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_NVR_ASSOC));
  QTreeWidget* tree = m_tab->Tree();
  const std::string rebuilt = Dump(tree);
  ASSERT_EQ(rebuilt.substr(0, 9), "Site (3)\n");

  m_tab->DeviceModified(recorder, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Dump(tree), rebuilt);

  m_tab->DeviceOffline(recorder, true);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Dump(tree),
            "Site (1)\n"
            "  Rec | Recorder\n"
            "    Gate (# 0) | Camera\n");
}

// The rows of the tree that carry a device, by the device's UDN.
QTreeWidgetItem* RowOf(QTreeWidget* tree, const QString& udn) {
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    COnlineDeviceObj* d = CDataStore::GetItemDevice(*it);
    if (d != nullptr && d->GetUdn() == udn) return *it;
  }
  return nullptr;
}

// The tab with the five devices shown in the location shape, what it posts to itself recorded,
// and the device panels' answer to InitControls scripted.
class AdminDevicesUpdatesTest : public AdminDevicesTabTest {
 protected:
  void SetUp() override {
    AdminDevicesTabTest::SetUp();
    if (HasFatalFailure()) return;
    AddTreeDevices(m_store);
    ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_ALL));
    m_tab->SetInitControlsScript([this](COnlineDeviceObj* d, bool save) {
      m_shown << QStringLiteral("%1 %2 %3")
                     .arg(d != nullptr ? d->GetUdn() : QStringLiteral("none"))
                     .arg(save ? 1 : 0)
                     .arg(m_tab->InitsWholePage() ? QStringLiteral("page") : QStringLiteral("attributes"));
      return m_answer;
    });
    static_cast<QObject*>(m_tab)->installEventFilter(&m_posted);
  }
  void TearDown() override {
    static_cast<QObject*>(m_tab)->removeEventFilter(&m_posted);
    m_tab->SetInitControlsScript({});
    AdminDevicesTabTest::TearDown();
  }
  COnlineDeviceObj* Device(const char* udn) {
    return CDataStore::Instance()->FindOnlineDevice(QLatin1String(udn));
  }
  QTreeWidgetItem* Row(const char* udn) { return RowOf(m_tab->Tree(), QLatin1String(udn)); }
  // Runs what the tab posted to itself; the event types it saw.
  QList<int> Posted() {
    GuiTestHost::RunPostedEvents();
    QList<int> types = m_posted.types;
    m_posted.types.clear();
    return types;
  }
  // Shows the device of the row as the operator's click does.
  void Choose(const char* udn) {
    QTreeWidgetItem* row = Row(udn);
    ASSERT_NE(row, nullptr) << udn;
    m_tab->Tree()->setCurrentItem(row);
    Posted();
  }

  StoreDevices m_store;
  Recorder m_posted;
  QStringList m_shown;
  bool m_answer = true;
};

constexpr int kAddedRemoved = ZtGuiEvent::kAdminDeviceAddedRemoved;
constexpr int kPixmap = ZtGuiEvent::kUpdateListViewPixmap;
constexpr int kModified = ZtDeviceEvent::kDeviceModified;

TEST_F(AdminDevicesTabTest, NoticesBeforeTheFirstShowingChangeNothing) {
  StoreDevices store;
  AddTreeDevices(store);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(m_tab->InitDeviceTab(&tabs, &apply), nullptr);
  Recorder posted;
  static_cast<QObject*>(m_tab)->installEventFilter(&posted);
  COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:t-cam1"));
  m_tab->DeviceOnline(camera);
  m_tab->DeviceOffline(camera, true);
  m_tab->DeviceModified(camera, MODIFIED_DM);
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(posted.types.isEmpty());
  EXPECT_EQ(m_tab->Tree()->topLevelItemCount(), 0);
  static_cast<QObject*>(m_tab)->removeEventFilter(&posted);
  m_tab->ShowDeviceSettings(nullptr, false);
  EXPECT_NE(RowOf(m_tab->Tree(), QStringLiteral("uuid:t-cam1")), nullptr) << "the first fill lists it";
}

// One state change: one search of the tree and at most one event; the tree is never rebuilt for it.
TEST_F(AdminDevicesUpdatesTest, AStateChangeRewritesInsertsOrRemovesOneRow) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  COnlineDeviceObj* camera = Device("uuid:t-cam1");
  QTreeWidgetItem* cameraRow = Row("uuid:t-cam1");
  ASSERT_NE(cameraRow, nullptr);

  // A device with a row: its name, number text and icon rewritten in place.
  camera->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Front"));
  m_tab->DeviceOnline(camera);
  EXPECT_EQ(Posted(), QList<int>{kPixmap});
  EXPECT_EQ(Row("uuid:t-cam1"), cameraRow) << "the row stays";
  EXPECT_EQ(cameraRow->text(0), QStringLiteral("Front (# 7)"));

  // One without a row is placed, its folders counted.
  COnlineDeviceObj* added =
      m_store.Add("COnlineAlarmDeviceObj", "uuid:t-alm2", "Alarm", "Alarm", "Gate", "Site/Yard");
  m_tab->DeviceOnline(added);
  EXPECT_EQ(Posted(), QList<int>{kAddedRemoved});
  ASSERT_NE(Row("uuid:t-alm2"), nullptr);
  EXPECT_EQ(Row("uuid:t-alm2")->parent()->text(0), QStringLiteral("Yard (2)"));
  EXPECT_EQ(Row("uuid:t-alm2")->parent()->parent()->text(0), QStringLiteral("Site (4)"));
  EXPECT_EQ(m_tab->TreeItemCount(), 5);

  // A kind the installation does not list causes nothing, online or offline.
  COnlineDeviceObj* relay = Device("uuid:t-rel1");
  m_tab->DeviceOnline(relay);
  relay->SetState(OFFLINE);
  m_tab->DeviceOffline(relay, false);
  EXPECT_TRUE(Posted().isEmpty());

  // Offline devices shown: the row stays and is refreshed; hidden: it goes, the folders counted down.
  camera->SetState(OFFLINE);
  m_tab->DeviceOffline(camera, false);
  EXPECT_EQ(Posted(), QList<int>{kPixmap});
  EXPECT_EQ(Row("uuid:t-cam1"), cameraRow);
  prefs->SetShowOfflineDevices(false);
  m_tab->DeviceOffline(camera, false);
  EXPECT_EQ(Posted(), QList<int>{kAddedRemoved});
  prefs->SetShowOfflineDevices(true);
  EXPECT_EQ(Row("uuid:t-cam1"), nullptr);
  EXPECT_EQ(Row("uuid:t-mon1")->parent()->text(0), QStringLiteral("Hall (1)"));
  EXPECT_EQ(Row("uuid:t-mon1")->parent()->parent()->text(0), QStringLiteral("Site (3)"));
  EXPECT_EQ(m_tab->TreeItemCount(), 4);

  // Online again: placed again.
  camera->SetState(ONLINE);
  m_tab->DeviceOnline(camera);
  EXPECT_EQ(Posted(), QList<int>{kAddedRemoved});
  EXPECT_NE(Row("uuid:t-cam1"), nullptr);

  // A deleted device goes whatever the filter says; the last device of a folder takes it along.
  m_tab->DeviceOffline(Device("uuid:t-enc1"), true);
  EXPECT_EQ(Posted(), QList<int>{kAddedRemoved});
  EXPECT_EQ(Row("uuid:t-enc1"), nullptr);
  EXPECT_EQ(m_tab->Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(m_tab->TreeItemCount(), 4);
}

// A device that the store lets go before its removal is handled leaves by its pointer alone.
TEST_F(AdminDevicesUpdatesTest, ADeviceGoneFromTheStoreLeavesTheTreeUnread) {
  COnlineDeviceObj* alarm = Device("uuid:t-alm1");
  m_tab->DeviceOffline(alarm, true);
  ASSERT_TRUE(CDataStore::Instance()->RemoveOnlineDevice(alarm));
  EXPECT_EQ(Posted(), QList<int>{kAddedRemoved});
  EXPECT_EQ(Row("uuid:t-alm1"), nullptr);
  EXPECT_EQ(m_tab->Tree()->topLevelItem(0)->text(0).toStdString() + "/" +
                m_tab->Tree()->topLevelItem(0)->child(0)->text(0).toStdString(),
            "Site (2)/Hall (2)")
      << "the empty folder Yard went, Site counted down";
  EXPECT_EQ(m_tab->Tree()->topLevelItem(0)->childCount(), 1);

  // The device manager's way: offline (the row stays, offline devices shown), then taken from the
  // store without a further notice. The row goes with the refresh it was posted for.
  COnlineDeviceObj* monitor = Device("uuid:t-mon1");
  monitor->SetState(OFFLINE);
  m_tab->DeviceOffline(monitor, false);
  ASSERT_TRUE(CDataStore::Instance()->RemoveOnlineDevice(monitor));
  EXPECT_EQ(Posted(), QList<int>{kPixmap});
  EXPECT_EQ(Row("uuid:t-mon1"), nullptr);
  EXPECT_EQ(Row("uuid:t-cam1")->parent()->text(0), QStringLiteral("Hall (1)"));
  EXPECT_EQ(m_tab->TreeItemCount(), 2);
}

TEST_F(AdminDevicesUpdatesTest, AModifiedDeviceIsMadeAgainAndStaysSelected) {
  Choose("uuid:t-cam1");
  ASSERT_EQ(m_tab->CurrentDevice(), Device("uuid:t-cam1"));
  Row("uuid:t-cam1")->setSelected(true);
  m_shown.clear();

  m_tab->DeviceModified(Device("uuid:t-cam1"), MODIFIED_LOCALLY);
  EXPECT_TRUE(Posted().isEmpty()) << "the tab's own change";

  // The device manager moved it: its row is made again under its new folder, still selected and
  // current, and only the page's attributes are read again.
  Device("uuid:t-cam1")->AddAttribute(QStringLiteral("SYS_Location"), QStringLiteral("Site/Yard"));
  m_tab->DeviceModified(Device("uuid:t-cam1"), MODIFIED_DM);
  EXPECT_EQ(Posted(), QList<int>{kModified});
  QTreeWidgetItem* row = Row("uuid:t-cam1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->parent()->text(0), QStringLiteral("Yard (2)"));
  EXPECT_EQ(Row("uuid:t-mon1")->parent()->text(0), QStringLiteral("Hall (1)"));
  EXPECT_EQ(row->parent()->parent()->text(0), QStringLiteral("Site (3)"));
  EXPECT_TRUE(row->isSelected());
  EXPECT_EQ(m_tab->Tree()->currentItem(), row);
  EXPECT_EQ(m_tab->CurrentTreeItem(), row);
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("uuid:t-cam1 0 attributes")}) << "no other device shown";
  EXPECT_TRUE(m_tab->InitsWholePage());
  EXPECT_EQ(m_tab->TreeItemCount(), 4);

  // Its state changed: the whole page.
  m_shown.clear();
  m_tab->DeviceModified(Device("uuid:t-cam1"), MODIFIED_STATE_DM);
  Posted();
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("uuid:t-cam1 0 page")});

  // Another device's change leaves the page alone.
  m_shown.clear();
  m_tab->DeviceModified(Device("uuid:t-alm1"), MODIFIED_DM);
  Posted();
  EXPECT_TRUE(m_shown.isEmpty());
  EXPECT_NE(Row("uuid:t-alm1"), nullptr);
}

TEST_F(AdminDevicesUpdatesTest, ChoosingARowShowsItsDeviceOrSelectsTheShownOneAgain) {
  // A folder shows nothing.
  m_tab->Tree()->setCurrentItem(m_tab->Tree()->topLevelItem(0));
  EXPECT_TRUE(m_shown.isEmpty());
  Choose("uuid:t-cam1");
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("uuid:t-cam1 1 page")});
  EXPECT_EQ(m_tab->CurrentTreeItem(), Row("uuid:t-cam1"));

  // The page keeps its device (the operator kept unsaved changes): its row is selected again,
  // without asking the page a second time.
  m_answer = false;
  m_shown.clear();
  QTreeWidgetItem* other = Row("uuid:t-alm1");
  m_tab->Tree()->setCurrentItem(other);
  EXPECT_EQ(Posted(), QList<int>{ZtGuiEvent::kAdminUpdateListViewItem});
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("uuid:t-alm1 1 page")});
  EXPECT_EQ(m_tab->Tree()->currentItem(), Row("uuid:t-cam1"));
  EXPECT_TRUE(Row("uuid:t-cam1")->isSelected());
  EXPECT_FALSE(other->isSelected());
  EXPECT_EQ(m_tab->CurrentDevice(), Device("uuid:t-cam1"));
}

// The shown device's removal empties the page, and the tree's current-row signal meanwhile shows
// no other device; a picture event refreshes the page only for the device shown.
TEST_F(AdminDevicesUpdatesTest, TheShownDevicesRowEventsReachThePageOnly) {
  Choose("uuid:t-cam1");
  m_shown.clear();
  auto* picture = new CUpdateListViewPixmap(Row("uuid:t-alm1"), QStringLiteral("uuid:t-alm1"), QString(),
                                            QStringLiteral("Window"));
  QCoreApplication::postEvent(static_cast<QObject*>(m_tab), picture);
  Posted();
  EXPECT_TRUE(m_shown.isEmpty());
  EXPECT_EQ(Row("uuid:t-alm1")->text(0), QStringLiteral("Window (# 12)"));
  QCoreApplication::postEvent(static_cast<QObject*>(m_tab),
                              new CUpdateListViewPixmap(Row("uuid:t-cam1"), QStringLiteral("uuid:t-cam1"),
                                                        QString(), QStringLiteral("Door")));
  Posted();
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("uuid:t-cam1 0 page")});

  m_shown.clear();
  m_tab->Tree()->setCurrentItem(Row("uuid:t-cam1"));
  m_shown.clear();
  m_tab->DeviceOffline(Device("uuid:t-cam1"), true);
  Posted();
  EXPECT_EQ(m_shown, QStringList{QStringLiteral("none 0 page")});
  EXPECT_EQ(m_tab->CurrentDevice(), nullptr);
  EXPECT_EQ(m_tab->CurrentTreeItem(), nullptr);
  EXPECT_EQ(Row("uuid:t-cam1"), nullptr);

  // A row a rebuild took since the event was posted is not touched.
  QTreeWidgetItem* stale = Row("uuid:t-alm1");
  QCoreApplication::postEvent(
      static_cast<QObject*>(m_tab),
      new CUpdateListViewPixmap(stale, QStringLiteral("uuid:t-alm1"), QString(), QStringLiteral("Stale")));
  QCoreApplication::postEvent(static_cast<QObject*>(m_tab), new CUpdateListViewItem(stale));
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  Posted();
  EXPECT_EQ(Row("uuid:t-alm1")->text(0), QStringLiteral("Window (# 12)"));
}

// A late update names a row a rebuild freed; the rebuild's new rows may take its address. Handed
// the pointer of such a row, the update changes only a row that holds the device it names.
TEST_F(AdminDevicesUpdatesTest, ALateRowUpdateLeavesARowOfAnotherDeviceOrAFolderAlone) {
  QPixmap mark(4, 4);
  mark.fill(Qt::red);
  const struct {
    const char* what;
    QTreeWidgetItem* row;
    const char* udn;
    bool applied;
  } kCases[] = {
      {"a folder", Row("uuid:t-alm1")->parent(), "uuid:t-alm1", false},
      {"another device's row", Row("uuid:t-cam1"), "uuid:t-alm1", false},
      {"a UDN the store does not list", Row("uuid:t-mon1"), "uuid:none", false},
      {"the row of the device named", Row("uuid:t-alm1"), "uuid:t-alm1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.row, nullptr);
    c.row->setIcon(0, QIcon(mark));
    const QString text = c.row->text(0);
    const qint64 icon = c.row->icon(0).cacheKey();
    QCoreApplication::postEvent(
        static_cast<QObject*>(m_tab),
        new CUpdateListViewPixmap(c.row, QLatin1String(c.udn), QString(), QStringLiteral("Alarm array")));
    EXPECT_EQ(Posted(), QList<int>{kPixmap});
    // The row of a numbered device takes its text from the device: the icon shows the update.
    EXPECT_EQ(c.row->text(0).toStdString(), c.applied ? "Window (# 12)" : text.toStdString());
    EXPECT_EQ(c.row->icon(0).cacheKey() == icon, !c.applied);
  }
  EXPECT_EQ(Row("uuid:t-alm1")->parent()->text(0), QStringLiteral("Yard (1)"));
  EXPECT_EQ(m_tab->TreeItemCount(), 4) << "no row went";
}

// Tree events that arrive while a rebuild runs pending events wait for its end: a placing posted
// before the fill does not list the device twice.
// Posts its event to the tab when its own turn comes: from the rebuild's first run of pending events,
// so that the tab's turn is the run after the tree was cleared.
class Relay : public QObject {
 public:
  Relay(QObject* to, std::function<QEvent*()> make) : m_to(to), m_make(std::move(make)) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    QCoreApplication::postEvent(m_to, m_make());
    return true;
  }

 private:
  QObject* m_to;
  std::function<QEvent*()> m_make;
};

// A placing posted before the fill does not list the device twice, nor does a reload of the whole
// list heard meanwhile start a second fill inside the first.
TEST_F(AdminDevicesUpdatesTest, TreeEventsDuringARebuildWaitForItsEnd) {
  COnlineDeviceObj* alarm = Device("uuid:t-alm1");
  CAdminDevicesTab* tab = m_tab;
  const std::function<QEvent*()> kCases[] = {
      [alarm] { return new CUpdateViewServices(alarm, alarm->GetUdn(), true); },
      [tab] { return new CTabCall([tab] { tab->DeviceListUpdated(ZT_ALL_TYPES); }); },
  };
  for (const auto& make : kCases) {
    Relay relay(static_cast<QObject*>(m_tab), make);
    QCoreApplication::postEvent(&relay, new QEvent(QEvent::User));
    m_tab->DeviceListUpdated(ZT_ALL_TYPES);
    GuiTestHost::RunPostedEvents();
    int rows = 0;
    for (QTreeWidgetItemIterator it(m_tab->Tree()); *it != nullptr; ++it)
      rows += CDataStore::GetItemDevice(*it) == alarm ? 1 : 0;
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(m_tab->TreeItemCount(), 4);
  }
}

// The selected devices in a state: below a collected device only when asked to recurse, below a
// skipped one always.
TEST_F(AdminDevicesTabTest, TheSelectedDevicesOfAStateAreCollected) {
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
  StoreDevices store;
  store.Add("COnlineDeviceObj", "uuid:s-base", "Varno", "Base Device", "Base", "Site", ONLINE, "uuid:s-up");
  store.Add("COnlineEncoderDeviceObj", "uuid:s-enc", "Encoder", "Encoder", "Rack", "Site", OFFLINE,
            "uuid:s-base");
  store.Add("COnlineCameraDeviceObj", "uuid:s-cam", "Camera", "Camera", "Door", "Site", ONLINE, "uuid:s-enc");
  CDataStore::Instance()->GetPreferences()->SetAdminFilter1(QStringLiteral("Site"));
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_PHY_CONN));
  QTreeWidget* tree = m_tab->Tree();
  m_tab->Tree()->setSelectionMode(QAbstractItemView::MultiSelection);
  const struct {
    std::vector<const char*> selected;
    DEVICE_STATES state;
    bool recurse;
    QStringList want;
  } kCases[] = {
      {{"uuid:s-base", "uuid:s-enc", "uuid:s-cam"}, ONLINE, false, {QStringLiteral("uuid:s-base")}},
      {{"uuid:s-base", "uuid:s-enc", "uuid:s-cam"},
       ONLINE,
       true,
       {QStringLiteral("uuid:s-base"), QStringLiteral("uuid:s-cam")}},
      {{"uuid:s-enc", "uuid:s-cam"}, ONLINE, false, {QStringLiteral("uuid:s-cam")}},
      {{"uuid:s-enc", "uuid:s-cam"}, OFFLINE, false, {QStringLiteral("uuid:s-enc")}},
      {{"uuid:s-cam"}, OFFLINE, true, {}},
  };
  for (const auto& c : kCases) {
    tree->clearSelection();
    for (const char* udn : c.selected) RowOf(tree, QLatin1String(udn))->setSelected(true);
    m_tab->ClearSelectedDevices();
    // Through the meta-object: the tab's library exports its entry only.
    ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "FindSelectedDevices",
                                          Q_ARG(QTreeWidgetItem*, tree->topLevelItem(0)),
                                          Q_ARG(DEVICE_STATES, c.state), Q_ARG(bool, c.recurse)));
    QStringList got;
    for (COnlineDeviceObj* d : m_tab->SelectedDevices()) got << d->GetUdn();
    EXPECT_EQ(got, c.want) << c.selected.size() << " selected, state " << c.state << ", recurse "
                           << c.recurse;
  }
  tree->setCurrentItem(RowOf(tree, QStringLiteral("uuid:s-cam")));
  m_tab->ShowDeviceSettings(nullptr, false);
  EXPECT_TRUE(tree->selectedItems().isEmpty());
  EXPECT_EQ(tree->currentItem(), nullptr);
}

// The parent-tree button asks the device tree dialog over the page for the device shown and shows
// the device picked when it is another.
TEST_F(AdminDevicesUpdatesTest, TheDeviceTreeDialogsPickIsShown) {
  const auto parentTree = [this] {
    ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "ParentTreeBtn"));
  };
  parentTree();
  EXPECT_TRUE(m_shown.isEmpty()) << "no device shown, no dialog";
  Choose("uuid:t-cam1");
  COnlineDeviceObj* camera = Device("uuid:t-cam1");
  const struct {
    const char* answer;
    QStringList shown;
  } kCases[] = {
      {"", {}}, {"uuid:t-alm1", {QStringLiteral("uuid:t-alm1 1 page")}}, {"throw", {}}, {"uuid:nobody", {}}};
  for (const auto& c : kCases) {
    m_tab->ShowDeviceSettings(camera, false);
    m_shown.clear();
    camera->AddAttribute(QStringLiteral("TEST_TreeAsked"), QString());
    camera->AddAttribute(QStringLiteral("TEST_TreeAnswer"), QLatin1String(c.answer));
    parentTree();
    EXPECT_EQ(camera->GetAttribute(QStringLiteral("TEST_TreeAsked")), QStringLiteral("AdminDevicesDlg 0"))
        << c.answer;
    EXPECT_EQ(m_shown, c.shown) << c.answer;
  }
}

// Notices from another thread reach the tree on the GUI thread; a worker firing all four while the
// GUI thread rebuilds 2,000 devices leaves the tree as the store lists them, with no complaint
// from Qt's thread checks.
std::atomic<int> g_threadWarnings{0};
QtMessageHandler g_previousHandler = nullptr;
void CountThreadWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("thread"), Qt::CaseInsensitive) || text.contains(QLatin1String("QObject")))
    ++g_threadWarnings;
  if (g_previousHandler != nullptr) g_previousHandler(type, context, text);
}

TEST_F(AdminDevicesTabTest, NoticesFromAnotherThreadReachTheTreeOnTheGuiThread) {
  StoreDevices store;
  std::vector<COnlineDeviceObj*> devices;
  for (int i = 0; i < 2000; ++i) {
    const std::string udn = "uuid:x-" + std::to_string(i);
    const std::string name = "Dev " + std::to_string(i);
    const std::string location = "Site/F" + std::to_string(i % 50);
    devices.push_back(store.Add(i % 2 == 0 ? "COnlineCameraDeviceObj" : "COnlineAlarmDeviceObj", udn.c_str(),
                                i % 2 == 0 ? "Camera" : "Alarm", i % 2 == 0 ? "Camera" : "Alarm",
                                name.c_str(), location.c_str()));
  }
  ASSERT_NO_FATAL_FAILURE(ShowTreeAs(ZT_FILTER_ALL));
  g_threadWarnings = 0;
  g_previousHandler = qInstallMessageHandler(CountThreadWarnings);
  std::atomic<bool> stop{false};
  std::unique_ptr<QThread> worker(QThread::create([&] {
    std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a repeatable order of notices
    for (int round = 0; round < 400 && !stop; ++round) {
      COnlineDeviceObj* d = devices[random() % devices.size()];
      switch (round % 4) {
        case 0:
          m_tab->DeviceOnline(d);
          break;
        case 1:
          m_tab->DeviceOffline(d, false);
          break;
        case 2:
          m_tab->DeviceModified(d, MODIFIED_DM);
          break;
        default:
          m_tab->DeviceListUpdated(ZT_CAMERA_TYPE);
          break;
      }
    }
  }));
  worker->start();
  for (int rebuild = 0; rebuild < 3; ++rebuild) m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  stop = !worker->wait(60000);
  // Each notice may queue a search that posts an event that posts another: a few turns drain them.
  for (int turn = 0; turn < 10; ++turn) GuiTestHost::RunPostedEvents();
  qInstallMessageHandler(g_previousHandler);
  EXPECT_FALSE(stop) << "the worker did not end";
  EXPECT_EQ(g_threadWarnings.load(), 0);
  const std::string after = Dump(m_tab->Tree());
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  EXPECT_EQ(after, Dump(m_tab->Tree())) << "the tree differs from a fresh fill of the store";
  EXPECT_EQ(m_tab->TreeItemCount(), 2000);
}

}  // namespace
