// The devices tab over the simulated installation: the console's own "DMAbstract" lists the
// devices in the session store with the operator logged in, the tab comes from the factory by its
// library's name, and the store's notices reach it as the administration shell forwards them.
#include "AdminDevicesTab.h"
#include "AdminRoadParts.h"
#include "GuiAgentRoad.h"
#include "GuiRelayCfgAg.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/DeviceManagerSeam.h"
#include "System/DmdAttr.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtCheckListItem.h"
#include "System/ZtTrans.h"
#include "System/ZtViewService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QThread>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace {

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) { return static_cast<IZtDeviceManagerSeam*>(plugin); }

bool g_ready = false;
std::string g_error;
constexpr const char* kRelayName = "Door relay";

// The default installation with a single relay before its recorder, which stays the last device.
std::vector<siminstall::PlannedDevice> Devices() {
  siminstall::Installation plan;
  std::string error;
  if (!siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error)) return {};
  plan.devices.insert(plan.devices.end() - 1,
                      guiagenttest::Planned(siminstall::PlannedDevice::Kind::Relay, kRelayName));
  return plan.devices;
}

// The device's index in the installation, or its size when none has that kind.
std::size_t IndexOf(siminstall::PlannedDevice::Kind kind) {
  const auto& devices = guiagenttest::Road::Installation()->Devices();
  std::size_t i = 0;
  while (i < devices.size() && devices[i].plan.kind != kind) ++i;
  return i;
}

constexpr int kOperatorsRole = 2;
constexpr int kTextPassword = 1;
constexpr const char* kRelayView = "urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration";

// The user-and-role service defines token sets but not what they hold: that is the installation's
// seed, written here into the system manager's store as its seeding writes it (the sequence tells
// the device managers that the permissions changed).
bool AddToSet(int setId, int tokenId) {
  sqlite3* db = nullptr;
  const std::string path = guiagenttest::Road::Installation()->Sm().Dir("Private/SystemManager.db");
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, 10000);
    const std::string sql =
        "INSERT INTO token_set_members(set_id, token_id) VALUES(" + std::to_string(setId) + ", " +
        std::to_string(tokenId) +
        ");"
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
        " DO UPDATE SET value = CAST(value AS INTEGER) + 1;";
    ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return ok;
}

// Runs the GUI thread's events and timers until the type stack shows `page`, at most 6 s.
bool Shows(CAdminDevicesTab* tab, int page) {
  for (int i = 0; i < 600 && tab->TypeStack()->currentIndex() != page; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return tab->TypeStack()->currentIndex() == page;
}

// Binds the tab's page into `tabs` with `apply`, shows it at `size` and waits for its second stage.
void BindShown(CAdminDevicesTab* tab, QTabWidget* tabs, QPushButton* apply, const QSize& size) {
  ASSERT_NE(tab->InitDeviceTab(tabs, apply), nullptr);
  tabs->resize(size);
  tabs->show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
}

// The administration shell's part: the store's notices handed to the devices tab it holds.
class ShellForwarder : public IZtViewServiceBase {
 public:
  explicit ShellForwarder(CAdminDevicesTab* tab) : m_tab(tab) {}
  void DeviceOnline(COnlineDeviceObj* device) override { m_tab->DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool removed) override {
    m_tab->DeviceOffline(device, removed);
  }
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    m_tab->DeviceModified(device, state);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override {
    ++listUpdates;
    m_tab->DeviceListUpdated(type);
  }
  // The end of the load, which the store hands on on the GUI thread.
  int listUpdates = 0;

 private:
  CAdminDevicesTab* m_tab;
};

// The tree events the tab handles, with the thread each was handled on.
class TreeEvents : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const int type = static_cast<int>(event->type());
    if (type == ZtGuiEvent::kAdminDeviceAddedRemoved || type == ZtDeviceEvent::kDeviceModified ||
        type == ZtGuiEvent::kUpdateListViewPixmap) {
      types << type;
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offGuiThread;
    }
    return false;
  }
  QList<int> types;
  int offGuiThread = 0;
};

// The tree as text, siblings in the order of their lines: the tree sorts by names only, and the
// installation has a base device and its embedded device of one name.
std::string Dump(QTreeWidget* tree) {
  std::function<QString(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    QString line = QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    if (!item->text(1).isEmpty()) {
      line += QStringLiteral(" | ") + item->text(1);
      if ((item->flags() & Qt::ItemIsDragEnabled) != 0) line += QStringLiteral(" drag");
    }
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i) children << walk(item->child(i), depth + 1);
    children.sort();
    return line + QLatin1Char('\n') + children.join(QString());
  };
  QStringList top;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) top << walk(tree->topLevelItem(i), 0);
  top.sort();
  return top.join(QString()).toStdString();
}

// Whether every device row of `rows` (its lines below the folder line) is in `dump`.
// Whether `dump` holds every row of `rows`; a folder's count is left out, as the load may add the
// system manager's own devices to a folder.
bool HoldsRowsOf(const std::string& dump, const char* rows) {
  auto uncounted = [](const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (!line.contains(QLatin1String(" | ")))
        line.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
      lines << line;
    }
    return lines;
  };
  const QStringList have = uncounted(QString::fromStdString(dump));
  for (const QString& row : uncounted(QString::fromLatin1(rows)))
    if (!have.contains(row)) return false;
  return true;
}

QTreeWidgetItem* RowOf(QTreeWidget* tree, const COnlineDeviceObj* device) {
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    if (CDataStore::GetItemDevice(*it) == device) return *it;
  return nullptr;
}

class AdminDevicesRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start(Devices(), &g_error);
    if (!g_ready) return;
    // The device manager answers: the tab asks it for the operator's rights.
    CUtility::SetDMIsAvailable();
    if (!CUtility::DMIsAvailable()) {
      g_ready = false;
      g_error = "the device manager is not available";
      return;
    }
    // The tab's forms and the installation's list of the kinds the tab shows, in the road's
    // working directory.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QDir().mkpath(QStringLiteral("Packages/Devices"));
    for (const char* form : {"fDUIAdminDeviceTab", "fDVRProgressDlg"}) {
      for (const char* variant : {"", "NTSC", "PAL"}) {
        QFile::copy(
            QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant)));
      }
    }
    // The picker's list leaves relays out; the road lists its relay.
    QFile picker(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"));
    QFile types(QStringLiteral("Packages/Devices/DVR_Types.xml"));
    if (!picker.open(QIODevice::ReadOnly) || !types.open(QIODevice::WriteOnly)) {
      g_ready = false;
      g_error = "no list of the kinds the tab shows";
      return;
    }
    QByteArray list = picker.readAll();
    list.replace("</Devices>",
                 "  <device deviceType=\"urn:schemas-varno-com:device:Relay\"/>\n"
                 "  <device deviceType=\"COnlineRelayDeviceObj\"/>\n</Devices>");
    types.write(list);
  }
  static void TearDownTestSuite() { guiagenttest::Road::Stop(); }
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }
};

TEST_F(AdminDevicesRoadTest, TheTreeListsTheInstallationAndFollowsAStoppedDevice) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminDevicesView.so"));
  CAdminDevicesTab* tab = AsTab(plugin);
  // The console's own labels, so that the picture shows what an operator reads.
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(900, 600)));
  QTreeWidget* tree = tab->Tree();
  ASSERT_NE(tree, nullptr);
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetShowOfflineDevices(true);

  // The default installation and a single relay: three cameras, a recorder, an alarm array and the
  // relay, each a base device with its embedded device; the alarm array's is a kind the list leaves
  // out. The device manager gives a base device its embedded device's UDN as its parent, and the
  // embedded device none, so the connection shape holds the base devices alone. The installation
  // places the cameras and the recorder and numbers the cameras; the base devices have no place and
  // sit under the unknown text, which is its key here.
  const char* const kByLocation =
      "Main building (2)\n"
      "  Car park (1)\n"
      "    Camera 2 (# 2) | Camera drag\n"
      "  Lobby (1)\n"
      "    Camera 1 (# 1) | Camera drag\n"
      "Unknown (7)\n"
      "  Alarm array | Base Device drag\n"
      "  Camera 1 | Base Device drag\n"
      "  Camera 2 | Base Device drag\n"
      "  Camera 3 | Base Device drag\n"
      "  Door relay | Base Device drag\n"
      "  Door relay | Relay drag\n"
      "  Recorder | Base Device drag\n"
      "Warehouse (2)\n"
      "  Camera 3 (# 3) | Camera drag\n"
      "  Recorder | Recorder drag\n";
  const struct {
    int shape;
    const char* dump;
  } kShapes[] = {
      {ZT_FILTER_ALL, kByLocation},
      {ZT_FILTER_ALL_TYPES,
       "Base Device (6)\n"
       "  Alarm array | Base Device\n"
       "  Camera 1 | Base Device\n"
       "  Camera 2 | Base Device\n"
       "  Camera 3 | Base Device\n"
       "  Door relay | Base Device\n"
       "  Recorder | Base Device\n"
       "Camera (3)\n"
       "  Camera 1 (# 1) | Camera\n"
       "  Camera 2 (# 2) | Camera\n"
       "  Camera 3 (# 3) | Camera\n"
       "Recorder (1)\n"
       "  Recorder | Recorder\n"
       "Relay (1)\n"
       "  Door relay | Relay\n"},
      {ZT_FILTER_PHY_CONN,
       "Unknown (6)\n"
       "  Alarm array | Base Device drag\n"
       "  Camera 1 | Base Device drag\n"
       "  Camera 2 | Base Device drag\n"
       "  Camera 3 | Base Device drag\n"
       "  Door relay | Base Device drag\n"
       "  Recorder | Base Device drag\n"},
      // Every camera recorded by the recorder: the installation registers each camera's recorder,
      // and Camera 1's is set again as an operator's association makes it.
      {ZT_FILTER_NVR_ASSOC,
       "Warehouse (3)\n"
       "  Recorder | Recorder\n"
       "    Camera 1 (# 1) | Camera\n"
       "    Camera 2 (# 2) | Camera\n"
       "    Camera 3 (# 3) | Camera\n"},
  };
  COnlineDeviceObj* recorder = nullptr;
  COnlineDeviceObj* camera1 = nullptr;
  {
    CDataStore* store = CDataStore::Instance();
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
      if (d->GetClassName() == QLatin1String("COnlineNVRDeviceObj")) recorder = d;
      if (d->GetClassName() == QLatin1String("COnlineCameraDeviceObj") &&
          d->GetDeviceName() == QLatin1String("Camera 1"))
        camera1 = d;
    }
  }
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(camera1, nullptr);
  for (const auto& c : kShapes) {
    if (c.shape == ZT_FILTER_NVR_ASSOC) camera1->SetNVRUdn(recorder->GetUdn());
    // The physical connections start at the base devices of the chosen location.
    if (c.shape == ZT_FILTER_PHY_CONN)
      CDataStore::Instance()->GetPreferences()->SetAdminFilter1(CUtility::GetUnknownText());
    tab->SetFilterType(c.shape);
    tab->DeviceListUpdated(ZT_ALL_TYPES);
    EXPECT_EQ(Dump(tree), c.dump) << "shape " << c.shape;
  }
  camera1->SetNVRUdn(QString());
  tab->SetFilterType(ZT_FILTER_ALL);
  tab->DeviceListUpdated(ZT_ALL_TYPES);
  tree->expandAll();
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-tab.png"));

  // A stopped device turns offline in its row through the tab's events on the GUI thread; the
  // other rows stay as they were, so the tree was not made again.
  // As the console's start does: the registry's list loaded, then its change events taken.
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  ShellForwarder shell(tab);
  CDataStore::Instance()->AddDeviceView(&shell);
  TreeEvents events;
  static_cast<QObject*>(tab)->installEventFilter(&events);
  AsDm(dmPlugin)->LoadDevices();
  AsDm(dmPlugin)->SubscribeToDM();
  // The load reports every device once more, and may add the system manager's own; the tree
  // follows it row by row, and the changes the registry queued meanwhile come after the load's
  // end. The tree holds the installation's rows before the load has read a line, so it has settled
  // only once the load has ended and no tree event came for a while.
  std::string loaded;
  int seen = -1;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        const std::string now = Dump(tree);
        const bool settled = shell.listUpdates > 0 && events.types.size() == seen && now == loaded &&
                             HoldsRowsOf(now, kByLocation);
        loaded = now;
        seen = static_cast<int>(events.types.size());
        QThread::msleep(700);
        return settled;
      },
      60))
      << loaded;
  events.types.clear();
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  const std::size_t last = installation->Devices().size() - 1;
  COnlineDeviceObj* stopped = guiagenttest::Road::Device(last);
  COnlineDeviceObj* other = guiagenttest::Road::Device(0);
  ASSERT_NE(stopped, nullptr);
  ASSERT_NE(other, nullptr);
  QTreeWidgetItem* otherRow = RowOf(tree, other);
  ASSERT_NE(otherRow, nullptr);
  ASSERT_NE(RowOf(tree, stopped), nullptr);
  installation->StopDevice(last);
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return stopped->GetDeviceState() == OFFLINE; }, 120));
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        return events.types.contains(ZtGuiEvent::kAdminDeviceAddedRemoved) ||
               events.types.contains(ZtDeviceEvent::kDeviceModified);
      },
      10));
  GuiTestHost::RunPostedEvents();
  EXPECT_NE(RowOf(tree, stopped), nullptr) << "offline devices are shown";
  EXPECT_EQ(Dump(tree), loaded) << "offline devices stay listed";
  EXPECT_EQ(RowOf(tree, other), otherRow);
  ASSERT_TRUE(installation->RestartDevice(last)) << installation->Error();
  events.types.clear();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return stopped->GetDeviceState() == ONLINE; }, 120));
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !events.types.isEmpty(); }, 10));
  GuiTestHost::RunPostedEvents();
  EXPECT_NE(RowOf(tree, stopped), nullptr);
  EXPECT_EQ(RowOf(tree, other), otherRow);
  EXPECT_EQ(Dump(tree), loaded);
  EXPECT_EQ(events.offGuiThread, 0);
  static_cast<QObject*>(tab)->removeEventFilter(&events);
  CDataStore::Instance()->RemoveDeviceView(&shell);
  GuiTestHost::RunPostedEvents();
  dmPlugin->Release(-1);
  plugin->Release(-1);
}

// A camera chosen in the tree gets its page filled from the camera through the console's camera
// agent; a new name goes through the console's device manager to the system manager's registry,
// and the rename is logged.
TEST_F(AdminDevicesRoadTest, ACameraIsShownAndItsNewNameReachesTheRegistry) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(1000, 680)));
  COnlineDeviceObj* camera = adminroad::OnlineCamera("Camera 2");
  ASSERT_NE(camera, nullptr);
  // The simulated cameras carry no numbers, and two cameras sharing 0 would make the save ask
  // about a duplicate number (the menus' cases ask it): this one gets a number of its own.
  auto* numbered = dynamic_cast<COnlineCameraDeviceObj*>(camera);
  ASSERT_NE(numbered, nullptr);
  numbered->SetCameraNumber(2);
  guiagenttest::Road::TakeLogLines();
  QTreeWidgetItem* row = RowOf(tab->Tree(), camera);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  EXPECT_EQ(tab->TypeStack()->currentIndex(), CAdminDevicesTab::NO_TYPE)
      << "the page waits for the choice to settle";
  ASSERT_TRUE(Shows(tab, CAdminDevicesTab::CAMERA_TYPE));
  auto* settings = tab->Page()->findChild<QTabWidget*>(QStringLiteral("cameraSettings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->count(), 3) << "the administrator sees the general, configuration and video tabs";
  // The console's texts, not their keys.
  EXPECT_EQ(settings->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(settings->tabText(1), QStringLiteral("Configuration"));
  EXPECT_EQ(settings->tabText(2), QStringLiteral("Video"));
  EXPECT_TRUE(tab->Page()->findChild<QWidget*>(QStringLiteral("cameraCfgBox"))->isEnabled());
  EXPECT_FALSE(apply.isEnabled());
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-camera.png"));

  tab->NameEdit()->setText(QStringLiteral("Gate camera"));
  EXPECT_TRUE(apply.isEnabled());
  EXPECT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(apply.isEnabled());
  EXPECT_EQ(camera->GetDeviceName(), QStringLiteral("Gate camera"));
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  QString stored;
  EXPECT_TRUE(
      AsDm(dmPlugin)->GetDeviceAttributeValue(camera->GetUdn(), QStringLiteral("friendlyName"), &stored));
  EXPECT_EQ(stored, QStringLiteral("Gate camera"));
  EXPECT_TRUE(
      guiagenttest::Road::TakeLogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Gate camera")));
  dmPlugin->Release(-1);
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

// A camera renamed on its page: the registry stores the name, and the system manager's list hands
// the camera back with its description's name beside the new one, a change of the device. Through
// the shell's notices the tree makes the camera's row again and the page fills again: both, and the
// camera itself, keep the new name.
TEST_F(AdminDevicesRoadTest, ARenamedCameraKeepsItsNewNameWhenTheRegistryHandsItBack) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(1000, 680)));
  ShellForwarder shell(tab);
  CDataStore::Instance()->AddDeviceView(&shell);
  COnlineDeviceObj* camera = adminroad::OnlineCamera("Camera 3");
  ASSERT_NE(camera, nullptr);
  QTreeWidgetItem* row = RowOf(tab->Tree(), camera);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  ASSERT_TRUE(Shows(tab, CAdminDevicesTab::CAMERA_TYPE));
  ASSERT_EQ(tab->NameEdit()->text(), QStringLiteral("Camera 3"));

  tab->NameEdit()->setText(QStringLiteral("Yard camera"));
  ASSERT_TRUE(tab->SaveDeviceProperties());
  // The system manager's list of the camera, as the console reads it after the registry's change
  // event: its record replaces the camera's, the description's name again beside the one given.
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  EXPECT_TRUE(AsDm(dmPlugin)->GetDevicesSync(QStringList{camera->GetUdn()}));
  dmPlugin->Release(-1);
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        return camera->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")) == QLatin1String("Camera 3");
      },
      30))
      << "the registry did not hand the camera back";
  EXPECT_EQ(camera->GetAttribute(QStringLiteral("friendlyName")), QStringLiteral("Yard camera"));
  // The row made again and the page filled again from the camera.
  GuiTestHost::RunPostedEvents();
  const auto rowText = [&] {
    QTreeWidgetItem* now = RowOf(tab->Tree(), camera);
    return now != nullptr ? now->text(0) : QString();
  };
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return rowText().startsWith(QLatin1String("Yard camera")); }, 10))
      << rowText().toStdString();
  EXPECT_TRUE(Shows(tab, CAdminDevicesTab::CAMERA_TYPE));
  EXPECT_EQ(tab->NameEdit()->text(), QStringLiteral("Yard camera"));
  EXPECT_EQ(camera->GetDeviceName(), QStringLiteral("Yard camera"));
  CDataStore::Instance()->RemoveDeviceView(&shell);
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

// The relay chosen in the tree: the empty page at once, the relay's page filled from the simulated
// relay after the choice settles. Apply sends the new settings through the console's relay agent to
// the relay, and the new name and location through the console's device manager to the registry;
// the rename is logged with who made it.
TEST_F(AdminDevicesRoadTest, ARelaysNewSettingsReachTheRelayAndItsNameAndPlaceTheRegistry) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(900, 600)));
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  const std::size_t index = IndexOf(siminstall::PlannedDevice::Kind::Relay);
  ASSERT_LT(index, installation->Devices().size());
  const QString udn = QString::fromStdString(installation->Devices()[index].udn);
  COnlineDeviceObj* device = guiagenttest::Road::Device(index);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->GetClassName(), QStringLiteral("COnlineRelayDeviceObj"));
  auto* relay = static_cast<COnlineRelayDeviceObj*>(device);
  EXPECT_EQ(installation->Control(index, "relayconfig?"), "none") << installation->Error();

  QTreeWidgetItem* row = RowOf(tab->Tree(), relay);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  EXPECT_EQ(tab->TypeStack()->currentIndex(), CAdminDevicesTab::NO_TYPE);
  // Well inside the wait, the page is still the empty one.
  QElapsedTimer since;
  since.start();
  while (since.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(tab->TypeStack()->currentIndex(), CAdminDevicesTab::NO_TYPE) << "the fill waits for 250 ms";
  ASSERT_TRUE(Shows(tab, CAdminDevicesTab::RELAY_TYPE));
  EXPECT_GE(since.elapsed(), 200);
  auto* box = tab->Page()->findChild<QGroupBox*>(QStringLiteral("relayCfgBox"));
  auto* period = tab->Page()->findChild<QSpinBox*>(QStringLiteral("relayPeriod"));
  auto* cycles = tab->Page()->findChild<QSpinBox*>(QStringLiteral("relayCycle"));
  auto* pulses = tab->Page()->findChild<QSpinBox*>(QStringLiteral("relayPulse"));
  auto* mode = tab->Page()->findChild<QComboBox*>(QStringLiteral("relayMode"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(period, nullptr);
  ASSERT_NE(cycles, nullptr);
  ASSERT_NE(pulses, nullptr);
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(relay->IsDeviceCfgLoaded()) << "the page was filled from the relay";
  EXPECT_FALSE(box->isHidden());
  EXPECT_TRUE(box->isEnabled());
  EXPECT_FALSE(apply.isEnabled()) << "the fill is no change";
  EXPECT_EQ(tab->NameEdit()->text(), QString::fromLatin1(kRelayName));
  // The simulated relay has no physical output: the console's text for that, not its key.
  auto* output = tab->Page()->findChild<QLabel*>(QStringLiteral("outputLabel"));
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->text(), QStringLiteral("Software relay"));
  tab->Page()->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-relay.png"));

  period->setValue(1500);
  EXPECT_TRUE(apply.isEnabled()) << "a new period switches Apply on";
  cycles->setValue(30);
  pulses->setValue(5);
  mode->setCurrentIndex(2);
  tab->NameEdit()->setText(QStringLiteral("Front door relay"));
  tab->SetEditedLocation({QStringLiteral("Site"), QStringLiteral("Front")});
  guiagenttest::Road::TakeLogLines();
  ASSERT_TRUE(tab->SaveDeviceProperties());
  EXPECT_FALSE(apply.isEnabled());
  EXPECT_EQ(installation->Control(index, "relayconfig?"), "period=1500 cycles=30 pulses=5 mode=2")
      << installation->Error();
  EXPECT_EQ(relay->GetRelayPeriod(), 1500U);
  EXPECT_EQ(relay->GetRelayMode(), 2U);

  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  QString stored;
  EXPECT_TRUE(AsDm(dmPlugin)->GetDeviceAttributeValue(udn, QStringLiteral("friendlyName"), &stored));
  EXPECT_EQ(stored, QStringLiteral("Front door relay"));
  stored.clear();
  EXPECT_TRUE(AsDm(dmPlugin)->GetDeviceAttributeValue(udn, QStringLiteral("SYS_PERM_Location"), &stored));
  EXPECT_EQ(stored, QStringLiteral("Site/Front"));
  const QString logged = guiagenttest::Road::TakeLogLines().join(QLatin1Char('\n'));
  // The logger keeps the message by its number and its texts.
  EXPECT_TRUE(logged.contains(
      QStringLiteral("msgId(%1) P1(\"%2\") P2(\"%3\") P3(\"%4\") P4(\"Front door relay\")")
          .arg(QString::number(MSG_INFO_DEVICE_RENAMED_4), QString::fromStdString(installation->AdminUser()),
               udn, QString::fromLatin1(kRelayName))))
      << logged.toStdString();
  dmPlugin->Release(-1);
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

// The operator ticks an association of the relay in the lists the tab fills through the console's
// relay agent; the tab's save sends it to the relay, whose lists read it back ticked.
TEST_F(AdminDevicesRoadTest, AnAssociationTickedOnTheRelayIsSavedOnTheRelay) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  auto* tabObject = static_cast<QObject*>(tab);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(900, 600)));
  COnlineDeviceObj* relay = guiagenttest::Road::Device(IndexOf(siminstall::PlannedDevice::Kind::Relay));
  ASSERT_NE(relay, nullptr);
  QTreeWidgetItem* row = RowOf(tab->Tree(), relay);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  ASSERT_TRUE(Shows(tab, CAdminDevicesTab::RELAY_TYPE));
  ASSERT_EQ(tab->CurrentDevice(), relay);

  // The two lists of an association box as a page holds them, each click handed to the tab.
  struct Lists {
    QWidget window;
    QGroupBox* box = new QGroupBox(&window);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
    QTreeWidget* alarms = new QTreeWidget(box);  // NOLINT(cppcoreguidelines-owning-memory): as above
    QTreeWidget* relays = new QTreeWidget(box);  // NOLINT(cppcoreguidelines-owning-memory): as above
  };
  auto fill = [&](Lists& lists) {
    int left = 0;
    for (QTreeWidget* list : {lists.alarms, lists.relays}) {
      list->setColumnCount(2);
      list->setRootIsDecorated(false);
      list->setGeometry(left, 0, 300, 200);
      left += 300;
      QObject::connect(list, SIGNAL(itemClicked(QTreeWidgetItem*, int)), tabObject,
                       SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*)));
    }
    lists.window.resize(600, 200);
    lists.box->resize(600, 200);
    bool filled = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(
        tabObject, "InitAlarmRelayListViews", Q_RETURN_ARG(bool, filled), Q_ARG(QGroupBox*, lists.box),
        Q_ARG(bool, true), Q_ARG(QTreeWidget*, lists.alarms), Q_ARG(QTreeWidget*, lists.relays)));
    return filled;
  };
  auto rows = [](QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->text(0) + QLatin1Char(':') + list->topLevelItem(i)->text(1) +
                 QLatin1Char(':') + QString::number(list->topLevelItem(i)->checkState(0));
    return out;
  };

  // The relay starts with no association: both lists are empty.
  {
    Lists none;
    ASSERT_TRUE(fill(none));
    EXPECT_TRUE(rows(none.alarms).isEmpty());
    EXPECT_TRUE(rows(none.relays).isEmpty());
  }
  // Its associations as another console wrote them: the door alarm ticked, the siren not.
  {
    QTreeWidget alarms;
    QTreeWidget relays;
    alarms.setColumnCount(2);
    relays.setColumnCount(2);
    auto* door = new CZtCheckListItem(&alarms, QStringLiteral("Door"), QStringLiteral("1"));
    door->setCheckState(0, Qt::Checked);
    auto* siren = new CZtCheckListItem(&relays, QStringLiteral("Siren"), QStringLiteral("0"));
    siren->setCheckState(0, Qt::Unchecked);
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT), 0);
    ASSERT_EQ(agent.IsEmpty(), 0);
    ASSERT_TRUE(AsRelayCfgAgentAdmin(&*agent)->SaveAlarmRelayListViews(relay, &alarms, &relays));
  }
  Lists lists;
  ASSERT_TRUE(fill(lists));
  EXPECT_EQ(rows(lists.alarms), QStringList{QStringLiteral("Door:1:2")});
  ASSERT_EQ(rows(lists.relays), QStringList{QStringLiteral("Siren:0:0")});
  EXPECT_FALSE(apply.isEnabled());

  // A left click on the siren's check box.
  lists.window.show();
  QCoreApplication::processEvents();
  QTreeWidgetItem* siren = lists.relays->topLevelItem(0);
  QStyleOptionViewItem option;
  option.initFrom(lists.relays->viewport());
  option.rect = lists.relays->visualItemRect(siren);
  option.rect.setWidth(lists.relays->columnWidth(0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = siren->text(0);
  const QPoint at = lists.relays->style()
                        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, lists.relays)
                        .center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(at), QPointF(lists.relays->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(lists.relays->viewport(), &event);
  }
  ASSERT_EQ(siren->checkState(0), Qt::Checked);
  EXPECT_TRUE(apply.isEnabled());
  EXPECT_TRUE(tab->AlarmRelayChanged());
  lists.window.grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/admin-devices-associations.png"));

  bool saved = false;
  ASSERT_TRUE(QMetaObject::invokeMethod(
      tabObject, "SaveAlarmRelayListViews", Q_RETURN_ARG(bool, saved), Q_ARG(COnlineDeviceObj*, relay),
      Q_ARG(QGroupBox*, lists.box), Q_ARG(QTreeWidget*, lists.alarms), Q_ARG(QTreeWidget*, lists.relays)));
  EXPECT_TRUE(saved);
  Lists again;
  ASSERT_TRUE(fill(again));
  EXPECT_EQ(rows(again.alarms), QStringList{QStringLiteral("Door:1:2")});
  EXPECT_EQ(rows(again.relays), QStringList{QStringLiteral("Siren:0:2")}) << "the relay holds the tick";
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

// Operators of lesser rights: one whose only role holds the relay's view right sees the relay's
// page and its name and place disabled; one without it sees no configuration box, only the notice.
TEST_F(AdminDevicesRoadTest, TheRelaysPageFollowsTheOperatorsRightsOnTheRelay) {
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  IZtDeviceManagerSeam* dm = AsDm(dmPlugin);
  int tokenId = 0;
  int setId = 0;
  int roleId = 0;
  int permId = 0;
  int viewerId = 0;
  int plainId = 0;
  DMD_ATTR_EXPR always;
  ASSERT_TRUE(dm->CreatePermToken(QString::fromLatin1(kRelayView), &tokenId));
  ASSERT_TRUE(dm->CreatePermTokenSet(QStringLiteral("Relay viewing"), &setId));
  ASSERT_TRUE(AddToSet(setId, tokenId));
  ASSERT_TRUE(dm->CreateRole(QStringLiteral("Relay viewers"), 20, &roleId));
  ASSERT_TRUE(dm->DefineTokenSetPermission(roleId, setId, 20, &always, &permId));
  ASSERT_TRUE(dm->CreateUser(QStringLiteral("viewer"), kTextPassword, QStringLiteral("view-pw"),
                             kOperatorsRole, &viewerId));
  ASSERT_TRUE(dm->RoleUserAdd(roleId, viewerId));
  ASSERT_TRUE(dm->CreateUser(QStringLiteral("plain"), kTextPassword, QStringLiteral("plain-pw"),
                             kOperatorsRole, &plainId));

  COnlineDeviceObj* relay = guiagenttest::Road::Device(IndexOf(siminstall::PlannedDevice::Kind::Relay));
  COnlineDeviceObj* camera = guiagenttest::Road::Device(0);
  ASSERT_TRUE(relay != nullptr && camera != nullptr);
  // The tab is bound once per process: each operator logs on beside it, and another device is
  // chosen first so that the relay's page is made again for that operator.
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  QTabWidget tabs;
  QPushButton apply;
  const struct {
    const char* user;
    const char* password;
    bool shown;
  } cases[] = {{"viewer", "view-pw", true}, {"plain", "plain-pw", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(
        CDataStore::Instance()->LogonUser(QString::fromLatin1(c.user), QString::fromLatin1(c.password)));
    if (!tab->IsInitialised()) {
      ASSERT_NO_FATAL_FAILURE(BindShown(tab, &tabs, &apply, QSize(900, 600)));
    }
    for (COnlineDeviceObj* chosen : {camera, relay}) {
      QTreeWidgetItem* row = RowOf(tab->Tree(), chosen);
      ASSERT_NE(row, nullptr);
      tab->Tree()->setCurrentItem(row);
      // Well past the wait: what the page shows then stays.
      QElapsedTimer since;
      since.start();
      while (since.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(!tab->TypeStack()->isHidden(), c.shown);
    if (c.shown) {
      EXPECT_EQ(tab->TypeStack()->currentIndex(), CAdminDevicesTab::RELAY_TYPE);
    }
    auto* box = tab->Page()->findChild<QGroupBox*>(QStringLiteral("relayCfgBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(!box->isHidden(), c.shown);
    EXPECT_EQ(!tab->AttributeBox()->isHidden(), c.shown);
    EXPECT_EQ(tab->PermissionNotice()->isHidden(), c.shown);
    if (c.shown) {
      EXPECT_FALSE(box->isEnabled()) << "the view right shows the settings, never lets them change";
      EXPECT_FALSE(tab->AttributeBox()->isEnabled());
    }
    EXPECT_FALSE(apply.isEnabled());
  }
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
  dmPlugin->Release(-1);
}

}  // namespace
