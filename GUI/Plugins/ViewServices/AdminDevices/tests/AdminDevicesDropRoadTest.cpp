// A camera dropped onto a folder of the devices tab over the simulated installation: the new
// location reaches the system manager's registry through the console's own "DMAbstract".
#include "AdminDevicesDrop.h"
#include "AdminDevicesTab.h"
#include "AdminRoadParts.h"
#include "DeviceTreeView.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "TreeViewWidget.h"

#include <GuiTesting/GuiTestHost.h>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <string>

namespace {

// The cast is unchecked, so the pointer passed in must come from GetPlugin under the matching
// name, here "DMAbstract".
IZtDeviceManagerSeam* AsDm(IZtPlugin* plugin) { return static_cast<IZtDeviceManagerSeam*>(plugin); }
IZtTreeViewWidget* AsTreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }

using adminroad::AsTab;
using adminroad::RowOf;

// Written once by SetUpTestSuite and read by SetUp before each test. It starts false, so an early
// return during setup leaves the suite marked as not ready.
bool g_ready = false;
std::string g_error;

class AdminDevicesDropRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    g_ready = guiagenttest::Road::Start({}, &g_error);
    if (!g_ready) return;
    CUtility::SetDMIsAvailable();
    if (!CUtility::DMIsAvailable()) {
      g_ready = false;
      g_error = "the device manager is not available";
      return;
    }
    // The tab's forms and the picker's list of the kinds the tab shows, in the road's directory.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QDir().mkpath(QStringLiteral("Packages/Devices"));
    // Two forms times three variants gives six files, and the variants of a form share one source:
    // fDVRProgressDlg.ui is copied to fDVRProgressDlg.ui, fDVRProgressDlgNTSC.ui and
    // fDVRProgressDlgPAL.ui. QFile::copy does not overwrite, so a file already in place stays as
    // it is.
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
  // A fatal failure here makes gtest skip the test body, so a road that did not start is reported
  // with its reason instead of failing later on missing plugins.
  void SetUp() override { ASSERT_TRUE(g_ready) << g_error; }
};

// Sends the tab synthetic drag events, then checks the result in three places: the tree row, the
// device object and the registry string.
TEST_F(AdminDevicesDropRoadTest, ACameraDroppedOnAFolderIsStoredThereInTheRegistry) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(plugin);
  // Set before the tab is built, so the filter is already in force when the tree is first filled.
  CDataStore::Instance()->GetPreferences()->SetAdminFilterType(ZT_FILTER_ALL);
  QTabWidget tabs;
  QPushButton apply;
  ASSERT_NE(tab->InitDeviceTab(&tabs, &apply), nullptr);
  tabs.resize(1000, 680);
  tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
  QTreeWidget* tree = tab->Tree();
  ASSERT_NE(tree, nullptr);

  COnlineDeviceObj* camera = nullptr;
  {
    CDataStore* store = CDataStore::Instance();
    // The lock covers only the search and is released at the end of this block, before the wait
    // below starts.
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count() && camera == nullptr; ++i) {
      COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
      if (d->GetClassName() == QLatin1String("COnlineCameraDeviceObj")) camera = d;
    }
  }
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return RowOf(tree, camera) != nullptr; }, 10));
  // A new folder whose name holds a "/", as the location dialog makes one.
  IZtPlugin* helper = CFactory::Instance()->GetPlugin("TreeViewWidget");
  ASSERT_NE(helper, nullptr);
  QTreeWidgetItem* folder =
      AsTreeHelper(helper)->InsertListViewFolder(tree, QStringLiteral("Yard/East"), QString());
  helper->Release(-1);
  ASSERT_NE(folder, nullptr);
  // visualItemRect gives an empty rectangle for an item under a collapsed parent, and the drop
  // point is computed from the folder's rectangle.
  tree->expandAll();

  tree->clearSelection();
  QTreeWidgetItem* row = RowOf(tree, camera);
  row->setSelected(true);
  auto* drops =
      static_cast<CDeviceListView*>(tree->findChild<QObject*>(QStringLiteral("deviceListViewDrops")));
  ASSERT_NE(drops, nullptr);
  // No real drag is started, so the source row has to be handed over by hand before the events are
  // sent.
  drops->SetDragSourceItem(row);
  const QPoint at = tree->visualItemRect(folder).center();
  QMimeData mime;
  mime.setData(QString::fromLatin1(kDevViewDragFormat), camera->GetUdn().toUtf8());
  // The enter event precedes the drop, as in a real Qt drag. Both go to the viewport because
  // visualItemRect returns viewport coordinates.
  QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &enter);
  QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &drop);
  GuiTestHost::RunPostedEvents();

  // The row is looked up again rather than reusing the earlier pointer, so the check holds even if
  // the drop replaced the item.
  EXPECT_EQ(RowOf(tree, camera)->parent(), folder);
  EXPECT_EQ(camera->GetLocationList(), QStringList{QStringLiteral("Yard/East")});
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  QString stored;
  EXPECT_TRUE(AsDm(dmPlugin)->GetDeviceAttributeValue(camera->GetUdn(), QStringLiteral("SYS_PERM_Location"),
                                                      &stored));
  // The slash belongs to the folder's name, so it is stored escaped. Converting back must give the
  // single entry "Yard/East", not "Yard" and "East".
  EXPECT_EQ(stored, QStringLiteral("Yard&slash;East"));
  EXPECT_EQ(AsDm(dmPlugin)->ConvertStringToStringList(stored), QStringList{QStringLiteral("Yard/East")});
  dmPlugin->Release(-1);
  GuiTestHost::RunPostedEvents();
  plugin->Release(-1);
}

}  // namespace
