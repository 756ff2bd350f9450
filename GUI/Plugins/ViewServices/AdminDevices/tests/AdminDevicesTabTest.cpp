// The devices tab through the factory: one instance and its last release, the page bound once
// into the dialog's tab widget, and the second stage of its set-up at the page's first showing.
#include "AdminDevicesTab.h"
#include "PickerTestHost.h"
#include "System/DataStore.h"
#include "System/GuiEvents.h"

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
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

__attribute__((no_sanitize("vptr"))) CAdminDevicesTab* AsTab(IZtPlugin* plugin) {
  return static_cast<CAdminDevicesTab*>(plugin);
}

// Counts the set-up requests posted to the tab, and the key presses that reach a widget.
class Recorder : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (static_cast<int>(event->type()) == ZtGuiEvent::kAdminInitTab) ++initRequests;
    if (event->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(event)->key();
    return false;
  }
  int initRequests = 0;
  QList<int> keys;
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

TEST_F(AdminDevicesTabTest, OneInstanceWhoseEntryAddsNoReferenceAndWhoseLastReleaseUnloadsIt) {
  EXPECT_EQ(m_plugin->GetPluginName(), QStringLiteral("AdminDevicePlugin"));
  EXPECT_EQ(m_plugin->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  EXPECT_EQ(m_plugin->GetPluginSubType(), QString());
  EXPECT_EQ(m_tab->GetTabName(), QStringLiteral("AdminDevicesDlg"));
  EXPECT_EQ(static_cast<QObject*>(m_tab)->objectName(), QStringLiteral("CAdminDevicesTab"));

  void* library = dlopen("libAdminDevicesView.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<ZtGuiNewInstance>(dlsym(library, "NewInstance"));
  ASSERT_NE(entry, nullptr);
  const int count = m_plugin->RefCnt();
  for (int call = 0; call < 2; ++call) {
    IZtPlugin* instance = nullptr;
    QString name;
    QString type;
    EXPECT_EQ(entry(&instance, &name, &type), 1);
    EXPECT_EQ(instance, m_plugin);
    EXPECT_EQ(name, QStringLiteral("AdminDevicePlugin"));
    EXPECT_EQ(type, QStringLiteral("ViewServiceHelper"));
  }
  EXPECT_EQ(m_plugin->RefCnt(), count);
  dlclose(library);

  EXPECT_EQ(m_plugin->Clone(nullptr), m_plugin);
  EXPECT_EQ(m_plugin->RefCnt(), count + 1);
  // Below 0 is clamped; the instance goes and its library is unloaded after the call.
  EXPECT_EQ(m_plugin->Release(-(count + 5)), 0);
  m_plugin = nullptr;
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminDevicesView.so"));
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libAdminDevicesView.so"));
}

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
                  {"filterLabel1", "QLabel"},          {"deviceLocationLabel", "QLabel"}};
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

// The tree as text: one line per row, indented by its depth; a device row (the one with a type
// column) with its type and a "drag" mark when it can be dragged.
std::string Dump(QTreeWidget* tree) {
  QString out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    out += QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    if (!item->text(1).isEmpty()) {
      out += QStringLiteral(" | ") + item->text(1);
      if ((item->flags() & Qt::ItemIsDragEnabled) != 0) out += QStringLiteral(" drag");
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
      ->AddAttribute(QStringLiteral("SYS_MonitorNumber"), QStringLiteral("3"));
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

}  // namespace
