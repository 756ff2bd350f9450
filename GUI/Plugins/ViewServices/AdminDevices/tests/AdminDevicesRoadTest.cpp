// The devices tab over the simulated installation: the console's own "DMAbstract" lists the
// devices in the session store with the operator logged in, the tab comes from the factory by its
// library's name, and the store's notices reach it as the administration shell forwards them.
#include "AdminDevicesTab.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/ZtTrans.h"
#include "System/ZtViewService.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

__attribute__((no_sanitize("vptr"))) CAdminDevicesTab* AsTab(IZtPlugin* plugin) {
  return static_cast<CAdminDevicesTab*>(plugin);
}

__attribute__((no_sanitize("vptr"))) IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) {
  return static_cast<IZtDeviceManagerSeam*>(plugin);
}

bool g_ready = false;
std::string g_error;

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
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { m_tab->DeviceListUpdated(type); }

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
bool HoldsRowsOf(const std::string& dump, const char* rows) {
  const QStringList have = QString::fromStdString(dump).split(QLatin1Char('\n'));
  const QStringList want = QString::fromLatin1(rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 1; i < want.size(); ++i)
    if (!have.contains(want.at(i))) return false;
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
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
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
    QFile::copy(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"),
                QStringLiteral("Packages/Devices/DVR_Types.xml"));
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
  ASSERT_NE(tab->InitDeviceTab(&tabs, &apply), nullptr);
  tabs.resize(900, 600);
  tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
  QTreeWidget* tree = tab->Tree();
  ASSERT_NE(tree, nullptr);
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetShowOfflineDevices(true);

  // The default installation: three cameras, a recorder and an alarm array, each a base device with
  // its embedded device; the alarm array's is a kind the list leaves out. The device manager gives a
  // base device its embedded device's UDN as its parent, and the embedded device none, so the
  // connection shape holds the base devices alone. No location is set: all sit under the unknown
  // text, which is its key here.
  const char* const kByLocation =
      "Unknown (9)\n"
      "  Alarm array | Base Device drag\n"
      "  Camera 1 (# 0) | Camera drag\n"
      "  Camera 1 | Base Device drag\n"
      "  Camera 2 (# 0) | Camera drag\n"
      "  Camera 2 | Base Device drag\n"
      "  Camera 3 (# 0) | Camera drag\n"
      "  Camera 3 | Base Device drag\n"
      "  Recorder | Base Device drag\n"
      "  Recorder | Recorder drag\n";
  const struct {
    int shape;
    const char* dump;
  } kShapes[] = {
      {ZT_FILTER_ALL, kByLocation},
      {ZT_FILTER_ALL_TYPES,
       "Base Device (5)\n"
       "  Alarm array | Base Device\n"
       "  Camera 1 | Base Device\n"
       "  Camera 2 | Base Device\n"
       "  Camera 3 | Base Device\n"
       "  Recorder | Base Device\n"
       "Camera (3)\n"
       "  Camera 1 (# 0) | Camera\n"
       "  Camera 2 (# 0) | Camera\n"
       "  Camera 3 (# 0) | Camera\n"
       "Recorder (1)\n"
       "  Recorder | Recorder\n"},
      {ZT_FILTER_PHY_CONN,
       "Unknown (5)\n"
       "  Alarm array | Base Device drag\n"
       "  Camera 1 | Base Device drag\n"
       "  Camera 2 | Base Device drag\n"
       "  Camera 3 | Base Device drag\n"
       "  Recorder | Base Device drag\n"},
      // Camera 1 recorded by the recorder, as an operator's association makes it.
      {ZT_FILTER_NVR_ASSOC,
       "Unknown (1)\n"
       "  Recorder | Recorder\n"
       "    Camera 1 (# 0) | Camera\n"},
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
  // follows it row by row. It has settled when it holds the installation's rows and stays as it is.
  std::string loaded;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        const std::string now = Dump(tree);
        const bool settled = now == loaded && HoldsRowsOf(now, kByLocation);
        loaded = now;
        QThread::msleep(300);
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
  ASSERT_NE(tab->InitDeviceTab(&tabs, &apply), nullptr);
  tabs.resize(1000, 680);
  tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
  COnlineDeviceObj* camera = nullptr;
  {
    CDataStore* store = CDataStore::Instance();
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
      if (d->GetClassName() == QLatin1String("COnlineCameraDeviceObj") &&
          d->GetDeviceName() == QLatin1String("Camera 2"))
        camera = d;
    }
  }
  ASSERT_NE(camera, nullptr);
  guiagenttest::Road::TakeLogLines();
  QTreeWidgetItem* row = RowOf(tab->Tree(), camera);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  EXPECT_EQ(tab->TypeStack()->currentIndex(), CAdminDevicesTab::NO_TYPE)
      << "the page waits for the choice to settle";
  // The fill waits on a timer: the loop runs timers too.
  const auto settled = [&] {
    for (int i = 0; i < 600 && tab->TypeStack()->currentIndex() != CAdminDevicesTab::CAMERA_TYPE; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
    return tab->TypeStack()->currentIndex() == CAdminDevicesTab::CAMERA_TYPE;
  };
  ASSERT_TRUE(settled());
  auto* settings = tab->Page()->findChild<QTabWidget*>(QStringLiteral("cameraSettings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->count(), 3) << "the administrator sees the general, configuration and video tabs";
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

}  // namespace
