// The devices tab's context menus and what they start: the entries and their enabled states, the
// deletion of offline devices from the registry, copy, paste and restore of settings through the
// panels, and the duplicate name and number checks of the save. The device manager, the relay and
// camera agents and the message box are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace paneltest;
using paneltest::named::Add;

namespace {

constexpr const char* kDeleteRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#DeleteDevice";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("menus");
  return dir;
}

// User "op" (id 23): attribute, copy and configuration rights on the "-ok" devices, the delete
// right on "uuid:gone" and "uuid:gone2" only, and no right at all on "uuid:c-none".
bool Start() {
  static bool started = false;
  if (started) return true;
  // The deletions of offline devices are kept with the writes and answered by "delete".
  DmKeepsDeletions() = true;
  std::string s = "credential op secret 23 en\n";
  const std::vector<std::string> tokens = {
      CDataStore::kDeviceAttrToken,
      CDataStore::kDeviceCopyToken,
      "urn:schemas-varno-com#action#Relay#RelayControl#SetConfiguration",
      "urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration",
      "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration",
      "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"};
  for (const char* udn : {"uuid:c1-ok", "uuid:c2-ok", "uuid:r1-ok", "uuid:r2-ok"})
    for (const std::string& token : tokens) s += "grant 23 " + token + " " + udn + "\n";
  for (const char* udn : {"uuid:gone", "uuid:gone2"})
    s += std::string("grant 23 ") + kDeleteRight + " " + udn + "\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  for (const char* kind : {"Camera", "Relay", "Monitor", "Alarm"})
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind + "\" class=\"COnline" +
             kind + "DeviceObj\" file=\"f\" name=\"" + kind + "\"/>\n";
  types += "</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_PANELS_CATALOGUE), types);
  return started;
}

QList<int> Ids(const ZtPopupMenu* menu) {
  QList<int> ids;
  for (int i = 0; i < menu->count(); ++i)
    if (menu->idAt(i) >= 0) ids << menu->idAt(i);
  return ids;
}

class AdminDevicesMenusTest : public DevicesTabTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    DmWrites().clear();
    CDataStore::Instance()->GetPreferences()->SetShowOfflineDevices(true);
    CDataStore::Instance()->GetPreferences()->SetWarningFlag(CPreferences::kWarnCameraNum, true);
    TakeTab();
  }
  void TearDown() override {
    GuiTestHost::SetDMAnswer(1);
    CUtility::SetDMIsAvailable();
    m_tab->CleanUpSelections(true);
    ReleaseTab();
    // A fresh tab for the next case: the page it bound is gone.
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PANELS_CATALOGUE));
    ClearStore();
  }
  void Bind() {
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitDeviceTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tab->ShowDeviceSettings(nullptr, false);
    GuiTestHost::RunPostedEvents();
    ASSERT_NE(m_tab->Tree(), nullptr);
  }
  QTreeWidgetItem* Row(const COnlineDeviceObj* device) {
    return CDataStore::FindDeviceItem(m_tab->Tree()->topLevelItem(0), device);
  }
  // The item becomes the tree's current one and the only selected one.
  void Choose(QTreeWidgetItem* row) {
    m_tab->Tree()->clearSelection();
    m_tab->Tree()->setCurrentItem(row);
    if (row != nullptr) row->setSelected(true);
  }
  void Fill(COnlineDeviceObj* device) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
    m_tab->ShowDeviceSettings(device, false);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
  }
  ZtPopupMenu* RightClick(QTreeWidgetItem* row) {
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "DeviceListViewRClicked",
                                          Q_ARG(QTreeWidgetItem*, row), Q_ARG(QPoint, QPoint(10, 10)),
                                          Q_ARG(int, 0)));
    return row != nullptr && CDataStore::GetItemDevice(row) != nullptr ? m_tab->DevicePopup()
                                                                       : m_tab->OpenAreaPopup();
  }
  // The fixtures' calls since the last ClearEvents that start with prefix.
  QStringList Events(const char* prefix) {
    m_events << GuiTestHost::TakeEvents();
    QStringList out;
    for (const QString& e : m_events)
      if (e.startsWith(QLatin1String(prefix))) out << e;
    return out;
  }
  void ClearEvents() {
    GuiTestHost::TakeEvents();
    m_events.clear();
  }
  bool Invoke(const char* method, QTreeWidgetItem* row) {
    return QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), method, Q_ARG(QTreeWidgetItem*, row));
  }
  bool DuplicateName(const QString& name, const QString& udn) {
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "CheckToDuplicateName",
                                          Q_RETURN_ARG(bool, result), Q_ARG(QString, name),
                                          Q_ARG(QString, udn)));
    return result;
  }
  bool DuplicateNumber(COnlineDeviceObj* device) {
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "CheckToDuplicateNumber",
                                          Q_RETURN_ARG(bool, result), Q_ARG(COnlineDeviceObj*, device),
                                          Q_ARG(QString, device->GetDeviceUDN())));
    return result;
  }
  COnlineDeviceObj* Copied() {
    COnlineDeviceObj* copied = nullptr;
    EXPECT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "CopiedDevice",
                                          Q_RETURN_ARG(COnlineDeviceObj*, copied)));
    return copied;
  }
  // The device menu's entry `id` chosen.
  void Choice(int id) {
    EXPECT_TRUE(
        QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "DeviceListViewContextMenu", Q_ARG(int, id)));
  }
  // Copies the device of `row` as the device menu's Copy entry does.
  void Copy(QTreeWidgetItem* row) {
    Choose(row);
    Choice(6);
  }
  void Picture(QMenu* menu, const char* name) {
    menu->popup(QPoint(20, 20));
    QCoreApplication::processEvents();
    menu->grab().save(QStringLiteral(ZT_PANELS_PNG_DIR "/menus-") + QLatin1String(name) +
                      QStringLiteral(".png"));
    menu->hide();
  }

  QStringList m_events;
};

// The device menu's entries in their order, each enabled by the rights and state of the device
// right-clicked; the open-area menu for a folder and for the empty area.
TEST_F(AdminDevicesMenusTest, TheMenusCarryTheirEntriesEnabledByTheDeviceRightClicked) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  auto* other = Add<COnlineCameraDeviceObj>("uuid:c2-ok", "Camera", "Yard");
  auto* barred = Add<COnlineCameraDeviceObj>("uuid:c-none", "Camera", "Vault");
  auto* offline = Add<COnlineRelayDeviceObj>("uuid:gone", "Relay", "Old bell", "Site", OFFLINE);
  auto* offlineBarred = Add<COnlineRelayDeviceObj>("uuid:r-off", "Relay", "Old horn", "Site", OFFLINE);
  ASSERT_NO_FATAL_FAILURE(Bind());

  ZtPopupMenu* menu = RightClick(Row(camera));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("DeviceListViewCM"));
  EXPECT_EQ(Ids(menu), (QList<int>{6, 7, 9, 11, 13, 15, 16, 18}));
  EXPECT_EQ(menu->text(13), QStringLiteral("CM_HIDE_OFFLINE_DEV"));
  Copy(Row(camera));
  ASSERT_EQ(Copied(), camera);

  struct Case {
    const char* what;
    COnlineDeviceObj* device;
    bool copy, paste, del, reset;
  } cases[] = {
      {"online, every right, a device copied", other, true, true, false, true},
      {"online without rights", barred, false, false, false, false},
      {"offline, may be deleted", offline, false, false, true, false},
      {"offline, without the delete right", offlineBarred, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RightClick(Row(c.device)), menu);
    EXPECT_EQ(Ids(menu), (QList<int>{6, 7, 9, 11, 13, 15, 16, 18}));
    EXPECT_EQ(menu->isItemEnabled(6), c.copy);
    EXPECT_EQ(menu->isItemEnabled(7), c.paste);
    EXPECT_EQ(menu->isItemEnabled(9), c.del);
    EXPECT_EQ(menu->isItemEnabled(11), c.reset);
    for (int id : {13, 15, 16, 18}) EXPECT_TRUE(menu->isItemEnabled(id)) << id;
  }
  RightClick(Row(other));
  Picture(menu, "device");

  // Without the device manager nothing can be deleted.
  GuiTestHost::SetDMAnswer(0);
  CUtility::SetDMIsAvailable();
  RightClick(Row(offline));
  EXPECT_FALSE(menu->isItemEnabled(9));
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();

  // A folder and the empty area: the open-area menu, entry 0 not offered.
  ZtPopupMenu* area = RightClick(Row(camera)->parent());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->objectName(), QStringLiteral("OpenListViewCM"));
  EXPECT_EQ(Ids(area), (QList<int>{2, 4, 6, 7}));
  for (int id : {2, 4, 6, 7}) EXPECT_TRUE(area->isItemEnabled(id)) << id;
  EXPECT_EQ(RightClick(nullptr), area);
  EXPECT_EQ(Ids(area), (QList<int>{2, 4, 6, 7}));
  Picture(area, "open-area");

  // The offline switch: entry 2 hides the offline devices and the menus then offer to show them.
  area->activated(2);
  EXPECT_FALSE(CDataStore::Instance()->GetPreferences()->GetShowOfflineDevices());
  EXPECT_EQ(Row(offline), nullptr);
  RightClick(nullptr);
  EXPECT_EQ(area->text(2), QStringLiteral("CM_SHOW_OFFLINE_DEV"));
  RightClick(Row(camera));
  EXPECT_EQ(menu->text(13), QStringLiteral("CM_SHOW_OFFLINE_DEV"));
  // The device menu's entries reach the open area's: collapse, then expand every folder.
  menu->activated(16);
  EXPECT_FALSE(Row(camera)->parent()->isExpanded());
  menu->activated(15);
  EXPECT_TRUE(Row(camera)->parent()->isExpanded());
}

// A context-menu event of the tree pops up the menu of the row under the pointer, header counted.
TEST_F(AdminDevicesMenusTest, ARightClickOnTheTreeOpensTheMenuOfTheRowUnderIt) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  ASSERT_NO_FATAL_FAILURE(Bind());
  QTreeWidget* tree = m_tab->Tree();
  tree->expandAll();
  tree->resize(400, 300);
  tree->show();
  QCoreApplication::processEvents();
  QTreeWidgetItem* row = Row(camera);
  ASSERT_NE(row, nullptr);
  QPoint at = tree->visualItemRect(row).center();
  at.ry() += tree->isHeaderHidden() ? 0 : tree->header()->height();
  QContextMenuEvent onRow(QContextMenuEvent::Mouse, at, tree->mapToGlobal(at));
  QCoreApplication::sendEvent(tree, &onRow);
  ASSERT_NE(m_tab->DevicePopup(), nullptr);
  EXPECT_TRUE(m_tab->DevicePopup()->isVisible());
  m_tab->DevicePopup()->hide();
  const QPoint below(20, tree->height() - 5);
  QContextMenuEvent onNothing(QContextMenuEvent::Mouse, below, tree->mapToGlobal(below));
  QCoreApplication::sendEvent(tree, &onNothing);
  ASSERT_NE(m_tab->OpenAreaPopup(), nullptr);
  EXPECT_TRUE(m_tab->OpenAreaPopup()->isVisible());
  m_tab->OpenAreaPopup()->hide();
  tree->hide();
}

// Properties opens the dialog of the device shown, over the page and modal, whatever row was
// right-clicked; without a device shown nothing opens.
TEST_F(AdminDevicesMenusTest, PropertiesShowsTheDeviceShown) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  ClearEvents();
  Choice(18);
  EXPECT_TRUE(Events("properties:").isEmpty());
  Fill(camera);
  RightClick(Row(relay));
  Choice(18);
  EXPECT_EQ(Events("properties:"), QStringList{QStringLiteral("properties:uuid:c1-ok ") +
                                               m_tab->Page()->objectName() + QStringLiteral(" 1")});
}

// Delete removes the selected offline devices the operator may delete from the registry and the
// console; an online one, or one without the right, stays unasked.
TEST_F(AdminDevicesMenusTest, DeleteRemovesTheOfflineDevicesTheOperatorMayDelete) {
  auto* gone = Add<COnlineRelayDeviceObj>("uuid:gone", "Relay", "Old bell", "Site", OFFLINE);
  auto* barred = Add<COnlineRelayDeviceObj>("uuid:r-off", "Relay", "Old horn", "Site", OFFLINE);
  auto* online = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Choose(Row(gone));
  Row(barred)->setSelected(true);
  Row(online)->setSelected(true);
  Answers()["delete"] = 1;
  ClearEvents();
  Choice(9);
  // Two offline devices collected: the question names their count.
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:3|0|RDX2200|ADMIN_DELETE_DEVICES")});
  EXPECT_EQ(DmWrites(), QStringList{QStringLiteral("delete:uuid:gone")});
  GuiTestHost::RunPostedEvents();
  CDataStore* store = CDataStore::Instance();
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:gone")), nullptr);
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:r-off")), barred);
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:r1-ok")), online);
  EXPECT_NE(Row(barred), nullptr);
  for (QTreeWidgetItemIterator it(m_tab->Tree()); *it != nullptr; ++it)
    EXPECT_NE((*it)->text(0), QStringLiteral("Old bell"));
  EXPECT_TRUE(m_tab->SelectedDevices().isEmpty());

  // No: nothing is deleted.
  DmWrites().clear();
  Answers()["box"] = kNo;
  Choose(Row(barred));
  Choice(9);
  EXPECT_TRUE(DmWrites().isEmpty());
}

// Under the physical-connection filter a device's row holds the rows of the devices connected to
// it: those are not collected below a collected one; under the other filters they are.
TEST_F(AdminDevicesMenusTest, UnderThePhysicalConnectionFilterConnectedDevicesAreNotCollected) {
  auto* base = Add<COnlineRelayDeviceObj>("uuid:gone", "Relay", "Old bell", "Site", OFFLINE);
  auto* connected = Add<COnlineRelayDeviceObj>("uuid:gone2", "Relay", "Old horn", "Site", OFFLINE);
  ASSERT_NO_FATAL_FAILURE(Bind());
  QTreeWidgetItem* child = Row(connected);
  ASSERT_NE(child, nullptr);
  child->parent()->removeChild(child);
  Row(base)->addChild(child);
  struct Case {
    int filter;
    const char* question;
  } cases[] = {{ZT_FILTER_PHY_CONN, "box:3|0|RDX2200|ADMIN_DELETE_DEVICE"},
               {ZT_FILTER_ALL, "box:3|0|RDX2200|ADMIN_DELETE_DEVICES"}};
  Answers()["box"] = kNo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    m_tab->SetFilterType(c.filter);
    Choose(Row(base));
    child->setSelected(true);
    ClearEvents();
    Choice(9);
    EXPECT_EQ(Events("box:"), QStringList{QLatin1String(c.question)});
  }
  m_tab->SetFilterType(ZT_FILTER_ALL);
}

// A deletion the registry refuses, or that the device manager cannot perform, is reported and
// leaves the device in place; the copy of it is forgotten all the same.
TEST_F(AdminDevicesMenusTest, ARefusedDeletionIsReportedAndKeepsTheDevice) {
  auto* gone = Add<COnlineRelayDeviceObj>("uuid:gone", "Relay", "Old bell", "Site", OFFLINE);
  auto* gone2 = Add<COnlineRelayDeviceObj>("uuid:gone2", "Relay", "Old horn", "Site", OFFLINE);
  ASSERT_NO_FATAL_FAILURE(Bind());
  CDataStore* store = CDataStore::Instance();
  Copy(Row(gone));
  ASSERT_EQ(Copied(), gone);
  Answers()["delete"] = 0;
  Choice(9);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(DmWrites(), QStringList{QStringLiteral("delete:uuid:gone")});
  EXPECT_TRUE(RingHas(QStringLiteral("Old bell")));
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:gone")), gone);
  EXPECT_NE(Row(gone), nullptr);
  EXPECT_EQ(Copied(), nullptr);

  // The facade says yes without deleting while the device manager is away: no deletion.
  DmWrites().clear();
  Answers()["delete"] = 1;
  GuiTestHost::SetDMAnswer(0);
  Choose(Row(gone2));
  Choice(9);
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_TRUE(RingHas(QStringLiteral("Old horn")));
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:gone2")), gone2);
  EXPECT_NE(Row(gone2), nullptr);
}

// Paste gives the target the "copy of" name and the copied device's place, and its settings go
// out through the target's panel; between classes only name and place go.
TEST_F(AdminDevicesMenusTest, PasteCopiesOneDevicesSettingsOntoAnotherThroughThePanels) {
  auto* source = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell", "Site/Hall");
  auto* target = Add<COnlineRelayDeviceObj>("uuid:r2-ok", "Relay", "Horn", "Yard");
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate", "Yard");
  auto* camera2 = Add<COnlineCameraDeviceObj>("uuid:c2-ok", "Camera", "Door", "Yard");
  ASSERT_NO_FATAL_FAILURE(Bind());
  // The source holds what its relay reported (400 50 3 2); the target was set otherwise.
  ASSERT_TRUE(source->LoadDeviceCfg());
  target->SetConfigRead(true);
  target->SetRelayPeriod(900);
  target->SetRelayMode(1);
  Copy(Row(source));
  // The choice is the current item's at the time of the paste, not the copied one's.
  Choose(Row(target));
  ClearEvents();
  Choice(7);
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:3|0|RDX2200|ADMIN_PASTE_DEVICE")});
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:r2-ok friendlyName=COPY_OF"),
                                     QStringLiteral("uuid:r2-ok SYS_PERM_Location=Site/Hall")}));
  EXPECT_EQ(Events("relay:send"), QStringList{QStringLiteral("relay:send uuid:r2-ok 400 50 3 2")});
  EXPECT_EQ(m_tab->CurrentDevice(), target);
  EXPECT_EQ(target->GetRelayPeriod(), 400U);
  EXPECT_EQ(target->GetDeviceName(), QStringLiteral("COPY_OF"));

  // Camera onto camera: the picture settings reach the target's object and page.
  COnlineCameraDeviceObj::Config config = camera->GetConfig();
  config.filterLevel = 2;
  config.brightnessValue = 77;
  camera->SetConfig(config);
  camera->SetConfigRead(true);
  camera2->SetConfigRead(true);
  Copy(Row(camera));
  Choose(Row(camera2));
  Choice(7);
  EXPECT_EQ(camera2->GetConfig().filterLevel, 2);
  EXPECT_EQ(camera2->GetConfig().brightnessValue, 77U);
  EXPECT_EQ(m_tab->CurrentDevice(), camera2);
  EXPECT_EQ(m_tab->Page()->findChild<QComboBox*>(QStringLiteral("filterLevel"))->currentIndex(), 2);

  // Camera onto relay: name and place only, no relay settings sent.
  DmWrites().clear();
  ClearEvents();
  Choose(Row(source));
  Choice(7);
  EXPECT_TRUE(Events("relay:send").isEmpty());
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:r1-ok friendlyName=COPY_OF"),
                                     QStringLiteral("uuid:r1-ok SYS_PERM_Location=Yard")}));

  // No: nothing written.
  DmWrites().clear();
  Answers()["box"] = kNo;
  Choose(Row(target));
  Choice(7);
  EXPECT_TRUE(DmWrites().isEmpty());
}

// The copy is held by the device's UDN: once the store dropped the device, Paste is off and does
// nothing; a folder copies nothing.
TEST_F(AdminDevicesMenusTest, ADroppedCopiedDeviceDisablesPaste) {
  auto* source = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell");
  auto* target = Add<COnlineRelayDeviceObj>("uuid:r2-ok", "Relay", "Horn");
  ASSERT_NO_FATAL_FAILURE(Bind());
  Copy(Row(source));
  ASSERT_EQ(Copied(), source);
  EXPECT_TRUE(RightClick(Row(target))->isItemEnabled(7));
  Copy(Row(target)->parent());
  EXPECT_EQ(Copied(), nullptr);
  EXPECT_FALSE(RightClick(Row(target))->isItemEnabled(7));

  Copy(Row(source));
  CDataStore::Instance()->RemoveOnlineDevice(source);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Copied(), nullptr);
  EXPECT_FALSE(RightClick(Row(target))->isItemEnabled(7));
  ClearEvents();
  ASSERT_TRUE(Invoke("PasteDeviceSettings", Row(target)));
  EXPECT_TRUE(Events("box:").isEmpty());
  EXPECT_TRUE(DmWrites().isEmpty());
}

// Restore puts each selected online device back to its defaults; a name and place the reset
// changed go to the registry, unchanged ones are not written, a failed reset changes nothing.
TEST_F(AdminDevicesMenusTest, RestorePutsTheDefaultsBackAndCarriesNameAndLocation) {
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell", "Site");
  auto* relay2 = Add<COnlineRelayDeviceObj>("uuid:r2-ok", "Relay", "Horn", "Site");
  ASSERT_NO_FATAL_FAILURE(Bind());
  relay->SetConfigRead(true);
  relay->SetRelayPeriod(900);
  Fill(relay);

  Answers()["relay:restore"] = 2;
  Choose(Row(relay));
  ClearEvents();
  Choice(11);
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:3|0|RDX2200|ADMIN_RESTORE_DEVICE_DEFAULTS")});
  EXPECT_EQ(relay->GetRelayPeriod(), 100U);
  EXPECT_EQ(relay->GetRelayPhysicalOutput(), 5);
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:r1-ok friendlyName=Relay default"),
                                     QStringLiteral("uuid:r1-ok SYS_PERM_Location=Default/Hall")}));
  EXPECT_EQ(relay->GetDeviceName(), QStringLiteral("Relay default"));
  // The device shown shows its defaults.
  EXPECT_EQ(m_tab->Page()->findChild<QSpinBox*>(QStringLiteral("relayPeriod"))->value(), 100);
  ASSERT_NE(Row(relay), nullptr);
  ASSERT_NE(Row(relay)->parent(), nullptr);
  EXPECT_TRUE(Row(relay)->parent()->text(0).startsWith(QStringLiteral("Hall")));

  // Two selected: the count is asked; a reset leaving name and place writes nothing.
  DmWrites().clear();
  Answers()["relay:restore"] = 1;
  Choose(Row(relay));
  Row(relay2)->setSelected(true);
  ClearEvents();
  Choice(11);
  EXPECT_EQ(Events("box:"), QStringList{QStringLiteral("box:3|0|RDX2200|ADMIN_RESTORE_DEVICES_DEFAULTS")});
  EXPECT_EQ(Events("relay:restore"), (QStringList{QStringLiteral("relay:restore uuid:r1-ok"),
                                                  QStringLiteral("relay:restore uuid:r2-ok")}));
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_EQ(relay2->GetRelayPeriod(), 100U);

  // A failed reset keeps the device as it was.
  Answers()["relay:restore"] = 0;
  relay2->SetRelayPeriod(300);
  Choose(Row(relay2));
  Choice(11);
  EXPECT_EQ(relay2->GetRelayPeriod(), 300U);
  EXPECT_TRUE(DmWrites().isEmpty());
}

// Monitors and alarms are numbered apart from cameras and from each other: the number on the
// kind's page is refused only when another device of that kind holds it; the save then stops with
// nothing written.
TEST_F(AdminDevicesMenusTest, MonitorAndAlarmNumbersAreCheckedWithinTheirKind) {
  auto* monitor = Add<COnlineMonitorDeviceObj>("uuid:m1-ok", "Monitor", "Wall 1");
  auto* wall = Add<COnlineMonitorDeviceObj>("uuid:m2-ok", "Monitor", "Wall 2");
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c9-ok", "Camera", "Hall");
  auto* alarm = Add<COnlineAlarmDeviceObj>("uuid:a1-ok", "Alarm", "Door");
  auto* gate = Add<COnlineAlarmDeviceObj>("uuid:a2-ok", "Alarm", "Gate");
  monitor->SetDeviceMonitorNum(1);
  wall->SetDeviceMonitorNum(5);
  camera->SetCameraNumber(6);
  for (const auto& [device, n] : {std::pair<COnlineAlarmDeviceObj*, int>{alarm, 2}, {gate, 9}}) {
    COnlineDeviceObj::AlarmInputConfig config = device->GetAlarmInputConfig();
    config.alarmNumber = n;
    device->SetAlarmInputConfig(config);
  }
  ASSERT_NO_FATAL_FAILURE(Bind());
  CDataStore::Instance()->GetPreferences()->SetWarningFlag(CPreferences::kWarnCameraNum, true);
  Answers()["box"] = kNo;
  const struct {
    COnlineDeviceObj* device;
    const char* box;
    int number;
    bool refused;
  } cases[] = {
      {monitor, "monitorNumber", 5, true},  {monitor, "monitorNumber", 6, false},
      {monitor, "monitorNumber", 9, false}, {monitor, "monitorNumber", 1, false},
      {alarm, "alarmNumber", 9, true},      {alarm, "alarmNumber", 5, false},
      {alarm, "alarmNumber", 6, false},     {alarm, "alarmNumber", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.number));
    ASSERT_NO_FATAL_FAILURE(Fill(c.device));
    auto* number = m_tab->Page()->findChild<QSpinBox*>(QLatin1String(c.box));
    ASSERT_NE(number, nullptr);
    number->setValue(c.number);
    EXPECT_EQ(DuplicateNumber(c.device), c.refused);
  }

  ASSERT_NO_FATAL_FAILURE(Fill(monitor));
  auto* number = m_tab->Page()->findChild<QSpinBox*>(QStringLiteral("monitorNumber"));
  number->setValue(5);
  m_tab->NameEdit()->setText(QStringLiteral("Wall 1b"));
  m_apply->setEnabled(true);
  DmWrites().clear();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_TRUE(m_apply->isEnabled());
}

// The name check is exact and skips the device itself; the number check compares cameras' numbers
// and asks only while the warning is on; each answer No blocks the save.
// An in-place rename in other letters only is no rename: nothing is written and nothing asked, not even
// the refusal of a device the operator may not rename. Another name is written.
TEST_F(AdminDevicesMenusTest, AnInPlaceRenameInOtherLettersOnlyIsNoRename) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  auto* barred = Add<COnlineCameraDeviceObj>("uuid:c-none", "Camera", "Vault");
  ASSERT_NO_FATAL_FAILURE(Bind());
  const auto rename = [&](COnlineDeviceObj* device, const char* typed) {
    QTreeWidgetItem* row = Row(device);
    ASSERT_NE(row, nullptr);
    {
      const QSignalBlocker quiet(m_tab->Tree());
      row->setText(0, QLatin1String(typed));
    }
    ASSERT_TRUE(QMetaObject::invokeMethod(static_cast<QObject*>(m_tab), "DeviceListViewRenamed",
                                          Q_ARG(QTreeWidgetItem*, row), Q_ARG(int, 0)));
  };
  ClearEvents();
  rename(camera, "GATE");
  rename(barred, "vAULT");
  EXPECT_TRUE(DmWrites().isEmpty()) << DmWrites().join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(Events("box:").isEmpty());
  EXPECT_EQ(camera->GetDeviceName(), QStringLiteral("Gate"));
  rename(camera, "Gate 2");
  EXPECT_FALSE(DmWrites().filter(QStringLiteral("uuid:c1-ok friendlyName=Gate 2")).isEmpty())
      << DmWrites().join(QLatin1Char(',')).toStdString();
}

TEST_F(AdminDevicesMenusTest, TheDuplicateChecksAskAndTheSaveStopsOnNo) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  auto* other = Add<COnlineCameraDeviceObj>("uuid:c2-ok", "Camera", "Yard");
  auto* relay = Add<COnlineRelayDeviceObj>("uuid:r1-ok", "Relay", "Bell");
  camera->SetCameraNumber(4);
  other->SetCameraNumber(7);
  ASSERT_NO_FATAL_FAILURE(Bind());

  struct NameCase {
    const char* name;
    const char* udn;
    int answer;
    bool refused, asked;
  } names[] = {
      {"Yard", "uuid:c1-ok", kNo, true, true},    {"Yard", "uuid:c1-ok", kYes, false, true},
      {"yard", "uuid:c1-ok", kNo, false, false},  {"Yard", "uuid:c2-ok", kNo, false, false},
      {"Yard ", "uuid:c1-ok", kNo, false, false},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(std::string(c.name) + " " + c.udn);
    Answers()["box"] = c.answer;
    ClearEvents();
    EXPECT_EQ(DuplicateName(QLatin1String(c.name), QLatin1String(c.udn)), c.refused);
    EXPECT_EQ(Events("box:2").size(), c.asked ? 1 : 0);
  }
  // A deleted device's name is free.
  other->SetState(DS_DELETED);
  Answers()["box"] = kNo;
  EXPECT_FALSE(DuplicateName(QStringLiteral("Yard"), QStringLiteral("uuid:c1-ok")));
  other->SetState(ONLINE);

  Fill(camera);
  auto* number = m_tab->Page()->findChild<QSpinBox*>(QStringLiteral("cameraNumber"));
  ASSERT_NE(number, nullptr);
  CPreferences* preferences = CDataStore::Instance()->GetPreferences();
  struct NumberCase {
    int number;
    bool warn;
    int answer;
    bool refused;
  } numbers[] = {{7, true, kNo, true}, {7, true, kYes, false}, {7, false, kNo, false}, {8, true, kNo, false}};
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.number);
    number->setValue(c.number);
    preferences->SetWarningFlag(CPreferences::kWarnCameraNum, c.warn);
    Answers()["box"] = c.answer;
    EXPECT_EQ(DuplicateNumber(camera), c.refused);
  }
  // Relays carry no number.
  preferences->SetWarningFlag(CPreferences::kWarnCameraNum, true);
  EXPECT_FALSE(DuplicateNumber(relay));

  // The save runs both checks before it writes anything.
  Answers()["box"] = kNo;
  number->setValue(4);
  m_tab->NameEdit()->setText(QStringLiteral("Yard"));
  m_apply->setEnabled(true);
  DmWrites().clear();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_TRUE(m_apply->isEnabled());
  m_tab->NameEdit()->setText(QStringLiteral("Gate 2"));
  number->setValue(7);
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(DmWrites().isEmpty());
  number->setValue(5);
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  // The camera page's attributes, then the name.
  EXPECT_TRUE(DmWrites().contains(QStringLiteral("uuid:c1-ok CameraNumber=5")))
      << DmWrites().join(QLatin1Char('|')).toStdString();
  ASSERT_FALSE(DmWrites().isEmpty());
  EXPECT_EQ(DmWrites().last(), QStringLiteral("uuid:c1-ok friendlyName=Gate 2"));
}

// A device `udn` embedded in `parent` of the description whose base device is `base`, named as
// descriptions name every device of a unit.
COnlineDeviceObj* AddPart(const char* udn, const char* parent, const char* base, const char* name) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
  auto* device =
      new COnlineDeviceObj(QString::fromLatin1(udn), QString::fromLatin1(parent), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Varno"));
  device->SetVarnoDeviceUdn(QString::fromLatin1(base));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

// The base device and the parts of a unit carry the unit's name: applying any of them with that
// name asks nothing, while a device of another unit, or a sibling channel of the same box, of the
// name is still a second device.
TEST_F(AdminDevicesMenusTest, TheDevicesOfOneUnitShareTheirNameWithoutAQuestion) {
  auto* camera = Add<COnlineCameraDeviceObj>("uuid:c1-ok", "Camera", "Gate");
  camera->SetVarnoDeviceUdn(QStringLiteral("uuid:c1-base"));
  camera->SetCameraNumber(4);
  AddPart("uuid:c1-base", "uuid:c1-ok", "", "Gate");
  Add<COnlineCameraDeviceObj>("uuid:c2-ok", "Camera", "Yard")
      ->SetVarnoDeviceUdn(QStringLiteral("uuid:c2-base"));
  AddPart("uuid:c2-base", "uuid:c2-ok", "", "Yard");
  // A camera renamed on its page: its base keeps the description's name.
  Add<COnlineCameraDeviceObj>("uuid:c3", "Camera", "Lobby")
      ->SetVarnoDeviceUdn(QStringLiteral("uuid:c3-base"));
  AddPart("uuid:c3-base", "uuid:c3", "", "Hall");
  // An alarm array with its base and its relay array, all named as the array.
  AddPart("uuid:arr", "", "uuid:arr-base", "Doors");
  AddPart("uuid:arr-base", "uuid:arr", "", "Doors");
  AddPart("uuid:arr-relays", "uuid:arr", "uuid:arr-base", "Doors");
  // A box of two channels named alike, one with a part of its own named as the box.
  AddPart("uuid:box", "", "uuid:box-base", "Box");
  AddPart("uuid:box-base", "uuid:box", "", "Box");
  AddPart("uuid:ch1", "uuid:box", "uuid:box-base", "Door");
  AddPart("uuid:ch2", "uuid:box", "uuid:box-base", "Door");
  AddPart("uuid:ch1-lens", "uuid:ch1", "uuid:box-base", "Box");
  // Two records that name each other as parent, and a device of their name elsewhere.
  AddPart("uuid:loop1", "uuid:loop2", "", "Ring");
  AddPart("uuid:loop2", "uuid:loop1", "", "Ring");
  AddPart("uuid:ring", "", "", "Ring");
  ASSERT_NO_FATAL_FAILURE(Bind());

  struct NameCase {
    const char* name;
    const char* udn;
    bool asked;
  } names[] = {
      {"Gate", "uuid:c1-ok", false},       {"Gate", "uuid:c1-base", false},   {"Doors", "uuid:arr", false},
      {"Doors", "uuid:arr-relays", false}, {"Doors", "uuid:arr-base", false}, {"Box", "uuid:ch1-lens", false},
      {"Yard", "uuid:c1-ok", true},        {"Hall", "uuid:c1-ok", true},      {"Door", "uuid:ch1", true},
      {"Door", "uuid:ch1-lens", true},     {"Ring", "uuid:loop1", true},
  };
  Answers()["box"] = kNo;
  for (const NameCase& c : names) {
    SCOPED_TRACE(std::string(c.name) + " " + c.udn);
    ClearEvents();
    EXPECT_EQ(DuplicateName(QLatin1String(c.name), QLatin1String(c.udn)), c.asked);
    EXPECT_EQ(Events("box:2").size(), c.asked ? 1 : 0);
  }

  // Apply on the camera with its name unchanged saves without a question.
  Fill(camera);
  m_apply->setEnabled(true);
  DmWrites().clear();
  ClearEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(Events("box:").isEmpty()) << Events("box:").join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(m_apply->isEnabled());
}

}  // namespace
