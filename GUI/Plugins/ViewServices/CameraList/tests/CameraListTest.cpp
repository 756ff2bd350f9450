// CameraListTest.cpp: the camera list got by name: its dialog from the sample form, its fills from
// the store's devices, the device events, the buttons, keys and jog, choosing and hiding.
#include "CamListView.h"
#include "DUITreeViewList.h"
#include "DeviceTreeTestHost.h"
#include "ViewServiceTestHost.h"

#include "System/DUICamListViewPlugin.h"
#include "System/DataStore.h"
#include "System/DialogAnimator.h"
#include "System/GuiInputEvents.h"
#include "System/OstrelDevice.h"
#include "System/OstrelKeys.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using devicetreetest::DeviceSpec;
using devicetreetest::MakeDevice;

namespace {

std::string L(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list.join(QLatin1Char('|')).toStdString();
}

// Counts the keyboard-reset events the main widget gets.
class ResetSpy : public QObject {
 public:
  int resets = 0;

 protected:
  bool eventFilter(QObject* /*obj*/, QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtCamListEvent::kResetKeyBoard) ++resets;
    return false;
  }
};

class CameraListTest : public ViewServiceTest {
 protected:
  void SetUp() override {
    ViewServiceTest::SetUp();
    if (IsSkipped()) return;
    CopySample("Packages/Views/LMX/fDUI_CameraSearchDlg.ui");
    CopySample("Translations/Resources_en.xml");
    CUtility::SetRunningFlag();
    DialogAnimator::DoAnimations(false);
    m_main = std::make_unique<QWidget>();
    m_main->installEventFilter(&m_resets);
    CUtility::SetMainWidget(m_main.get());
    Add({"uuid:c-1", "Door", "Site/Hall", "Entry"});
    Add({"uuid:c-2", "Yard", "Site/Outside", "Entry"});
    m_offline = Add({"uuid:c-3", "Roof", "Site/Outside", "Top"});
    m_offline->SetState(OFFLINE);
    Add({"uuid:c-4", "Spare", "Site/Hall", "Entry", -1, true, true});
    m_relay = Add({"uuid:r-1", "Bell", "Site/Hall", "Entry", -1, false});
    m_relay->SetState(OFFLINE);
    m_list = Get<CVSrvDUICamListViewPlugin>("VSrvDUICamListViewPlugin");
    ASSERT_NE(m_list, nullptr);
  }
  void TearDown() override {
    if (m_list != nullptr) m_list->Release(-1);
    CDataStore* store = CDataStore::Instance();
    for (COnlineDeviceObj* d : m_listed) store->RemoveOnlineDevice(d);
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString());
    CUtility::SetMainWidget(nullptr);
    m_main.reset();
    ViewServiceTest::TearDown();
  }
  COnlineDeviceObj* Add(const DeviceSpec& spec) {
    COnlineDeviceObj* device = MakeDevice(spec).release();
    CDataStore::Instance()->AddOnlineDevice(1, device);
    m_listed.push_back(device);
    return device;
  }
  // The tab that receives the list's events (the plug-in's own member; only its address is taken).
  QObject* Tab() const { return &static_cast<CCamListView*>(m_list)->Tab(); }
  // The tab behind the interface: the dialog and its tree are found by object name.
  QDialog* Dialog() const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("treeTab")) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  QTreeWidget* Tree() const { return Dialog() != nullptr ? Dialog()->findChild<QTreeWidget*>() : nullptr; }
  QString Text(const char* label) const {
    return Dialog()->findChild<QLabel*>(QString::fromLatin1(label))->text();
  }
  std::string Lines() const {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                     const QString& up) {
      const QString here = up.isEmpty() ? item->text(0) : up + QLatin1Char('/') + item->text(0);
      if (item->childCount() == 0) lines << here;
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), here);
    };
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) walk(Tree()->topLevelItem(i), QString());
    lines.sort();
    return lines.join(QLatin1Char('|')).toStdString();
  }
  void Click(const char* button) { Dialog()->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
  static void Key(QObject* to, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &e);
  }
  QTreeWidgetItem* Row(const QString& text) const {
    const auto found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  CVSrvDUICamListViewPlugin* m_list = nullptr;
  std::unique_ptr<QWidget> m_main;
  ResetSpy m_resets;
  std::vector<COnlineDeviceObj*> m_listed;
  COnlineDeviceObj* m_offline = nullptr;
  COnlineDeviceObj* m_relay = nullptr;
};

TEST_F(CameraListTest, WithoutMainWidgetNothingIsBuiltAndQueriesAnswerNone) {
  m_list->Initialize(nullptr, nullptr);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(m_list->IsShown());
  EXPECT_FALSE(m_list->SelectDevice(m_listed.front()));
  EXPECT_EQ(m_list->TreeTabSortedByCamGrp(), nullptr);
  m_list->ShowDlg();
  EXPECT_FALSE(m_list->IsShown());
}

// Location files online, enabled cameras only; camera group passes every kept device, a relay
// whatever its state; offline cameras only once shown.
TEST_F(CameraListTest, FillsKeepOfflineDisabledAndOtherDevicesAsTheOrganisationSays) {
  m_list->Initialize(m_main.get(), nullptr);
  ASSERT_NE(Tree(), nullptr);
  EXPECT_TRUE(Dialog()->isHidden());
  EXPECT_EQ(Tree()->columnWidth(0), 480);
  EXPECT_TRUE(Tree()->isHeaderHidden());
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Outside/Yard"}));
  EXPECT_EQ(m_list->TreeTabSortedByCamGrp(), nullptr);
  EXPECT_EQ(Text("sortLabel"), QStringLiteral("Camera Groups"));
  EXPECT_EQ(Text("offlineLabel"), QStringLiteral("Show Offline"));

  Click("buttonSort");
  EXPECT_EQ(m_list->TreeTabSortedByCamGrp(), Tree());
  // The tree widget files only cameras by group, whatever the tab hands it.
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Yard"}));
  EXPECT_EQ(Text("sortLabel"), QStringLiteral("Locations"));

  Click("buttonOffline");
  EXPECT_EQ(Text("offlineLabel"), QStringLiteral("Hide Offline"));
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Yard", "Top/Roof"}));

  Click("buttonSort");
  EXPECT_EQ(m_list->TreeTabSortedByCamGrp(), nullptr);
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Outside/Roof", "Site/Outside/Yard"}));

  m_list->AddTreeItemsByType(true);
  EXPECT_EQ(Lines(), L({"Unknown/Door", "Unknown/Roof", "Unknown/Yard"}));
}

TEST_F(CameraListTest, DeviceEventsFollowTheTreeOnTheGuiThread) {
  m_list->Initialize(m_main.get(), nullptr);
  ASSERT_NE(Tree(), nullptr);
  // A camera without a row: the online event finds none and a second event adds it.
  COnlineDeviceObj* late = Add({"uuid:c-5", "Gate", "Site/Outside", "Entry"});
  m_list->DeviceOnline(late);
  EXPECT_EQ(Row(QStringLiteral("Gate")), nullptr) << "the notice only posts";
  GuiTestHost::RunPostedEvents();
  GuiTestHost::RunPostedEvents();
  EXPECT_NE(Row(QStringLiteral("Gate")), nullptr);

  // A camera disabled meanwhile loses its row on its next online event.
  late->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  m_list->DeviceModified(late, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Row(QStringLiteral("Gate")), nullptr);

  // Only all types and cameras refresh the list.
  m_list->DeviceListUpdated(static_cast<ZT_DEVICE_TYPES>(2));
  m_offline->SetState(DS_DELETED);
  m_list->DeviceListUpdated(ZT_CAMERA_TYPE);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Outside/Yard"}));

  // By camera group the camera's group row comes once it is enabled again, and goes when it is
  // disabled once more.
  Click("buttonSort");
  ASSERT_EQ(m_list->TreeTabSortedByCamGrp(), Tree());
  late->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("0"));
  m_list->DeviceModified(late, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Gate", "Entry/Yard"}));
  late->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  m_list->DeviceModified(late, MODIFIED_DM);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Yard"}));
}

// A removal posted for a device the store has already deleted: the rows go by UDN and the pointer
// is never read (the sanitizers see a read of the freed object).
TEST_F(CameraListTest, RemovalOfADeviceAlreadyGoneLeavesByUdnWithoutReadingIt) {
  m_list->Initialize(m_main.get(), nullptr);
  ASSERT_NE(Row(QStringLiteral("Yard")), nullptr);
  COnlineDeviceObj* yard = m_listed[1];
  m_list->DeviceOffline(yard, true);
  CDataStore::Instance()->RemoveOnlineDevice(yard);
  m_listed.erase(m_listed.begin() + 1);
  // The store's deletion runs before the tab's event.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Row(QStringLiteral("Yard")), nullptr);
  EXPECT_EQ(Lines(), L({"Site/Hall/Door"}));

  // An added device whose pointer is not the one the store lists under its UDN is left out.
  auto stranger = MakeDevice({"uuid:c-1", "Impostor", "Else"});
  QCoreApplication::postEvent(Tab(),
                              new CUpdateViewServices(stranger.get(), QStringLiteral("uuid:c-1"), true));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Row(QStringLiteral("Impostor")), nullptr);
  EXPECT_NE(Row(QStringLiteral("Door")), nullptr);
}

TEST_F(CameraListTest, PixmapUpdatesTouchOnlyRowsOfTheTree) {
  m_list->Initialize(m_main.get(), nullptr);
  QTreeWidgetItem* door = Row(QStringLiteral("Door"));
  ASSERT_NE(door, nullptr);
  QTreeWidget other;
  auto* foreign = new QTreeWidgetItem(&other, QStringList{QStringLiteral("foreign")});
  QCoreApplication::postEvent(Tab(), new CUpdateListViewPixmap(foreign, QStringLiteral("uuid:c-1"), QString(),
                                                               QStringLiteral("changed")));
  QCoreApplication::postEvent(Tab(), new CUpdateListViewPixmap(door, QStringLiteral("uuid:c-1"), QString(),
                                                               QStringLiteral("Door (new)")));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(foreign->text(0), QStringLiteral("foreign"));
  EXPECT_EQ(door->text(0), QStringLiteral("Door (new)"));

  // A row of the tree at the address of the row the update was made for, which is gone: a folder
  // or another device's row keeps its text.
  const struct {
    const char* what;
    QTreeWidgetItem* row;
    const char* udn;
  } kLate[] = {{"a folder", Row(QStringLiteral("Hall")), "uuid:c-1"},
               {"another device's row", Row(QStringLiteral("Yard")), "uuid:c-1"},
               {"a UDN the store does not list", door, "uuid:c-9"}};
  for (const auto& c : kLate) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.row, nullptr);
    const QString text = c.row->text(0);
    QCoreApplication::postEvent(
        Tab(), new CUpdateListViewPixmap(c.row, QLatin1String(c.udn), QString(), QStringLiteral("Late")));
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(c.row->text(0), text);
  }

  // An update posted before the tree is filled anew was for rows that are gone, whatever rows the
  // fill makes in their place (at their addresses, often).
  QCoreApplication::postEvent(
      Tab(), new CUpdateListViewPixmap(Row(QStringLiteral("Yard")), QStringLiteral("uuid:c-2"), QString(),
                                       QStringLiteral("Stale")));
  m_list->AddTreeItemsByLocation(true);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Row(QStringLiteral("Stale")), nullptr);
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Outside/Yard"}));
}

TEST_F(CameraListTest, SelectDeviceFindsTheRowWithoutMovingTheCurrentOne) {
  m_list->Initialize(m_main.get(), nullptr);
  QTreeWidgetItem* yard = Row(QStringLiteral("Yard"));
  Tree()->setCurrentItem(yard);
  EXPECT_TRUE(m_list->SelectDevice(m_listed[0]));
  EXPECT_EQ(Tree()->currentItem(), yard);
  EXPECT_FALSE(m_list->SelectDevice(m_offline));
  EXPECT_FALSE(m_list->SelectDevice(nullptr));
}

// F3 and keypad Enter choose the current row, Return does not; an offline camera only hides the
// dialog; a folder whose cameras are all offline sends nothing and leaves it open.
TEST_F(CameraListTest, ChoosingFromTheKeys) {
  m_list->Initialize(m_main.get(), nullptr);
  Click("buttonOffline");
  m_list->ShowDlg();
  ASSERT_TRUE(m_list->IsShown());
  QTreeWidgetItem* roof = Row(QStringLiteral("Roof"));
  ASSERT_NE(roof, nullptr);
  Tree()->setCurrentItem(roof);
  Key(Tree(), Qt::Key_Return);
  EXPECT_TRUE(m_list->IsShown());
  struct Case {
    int key;
    QObject* to;
  };
  for (const Case& c : {Case{Qt::Key_F3, Dialog()}, Case{Qt::Key_Enter, Dialog()}}) {
    m_list->ShowDlg();
    Tree()->setCurrentItem(roof);
    Key(c.to, c.key);
    EXPECT_TRUE(Pump([&] { return !m_list->IsShown(); }, 5)) << c.key;
  }
  // The tree's own filter finds no button: the key is left for the dialog's.
  Key(Tree(), Qt::Key_F3);

  m_offline->SetState(OFFLINE);
  m_list->ShowDlg();
  Tree()->setCurrentItem(roof->parent());
  // Only the roof is below the folder once the yard is offline too.
  m_listed[1]->SetState(OFFLINE);
  Click("buttonOK");
  EXPECT_TRUE(m_list->IsShown());
}

TEST_F(CameraListTest, JogShuttleAndArrowKeys) {
  m_list->Initialize(m_main.get(), nullptr);
  m_list->ShowDlg();
  QTreeWidget* tree = Tree();
  ASSERT_NE(tree, nullptr);
  struct Case {
    int axis;
    int value;
    int key;  // 0: nothing posted
  } cases[] = {{CKBOneAxisEvent::Jog, 0, 0},
               {CKBOneAxisEvent::Jog, 1, Qt::Key_Down},
               {CKBOneAxisEvent::Jog, -1, Qt::Key_Up},
               {CKBOneAxisEvent::Shuttle, -1, Qt::Key_Left},
               {CKBOneAxisEvent::Twist, 2, Qt::Key_Right}};
  for (const Case& c : cases) {
    struct KeySpy : QObject {
      int key = 0;
      bool eventFilter(QObject* /*o*/, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) key = static_cast<QKeyEvent*>(e)->key();
        return false;
      }
    } spy;
    tree->installEventFilter(&spy);
    CKBOneAxisEvent axis(static_cast<std::int16_t>(c.value), c.axis, 0);
    EXPECT_TRUE(QCoreApplication::sendEvent(tree, &axis)) << "swallowed";
    GuiTestHost::RunPostedEvents();
    tree->removeEventFilter(&spy);
    EXPECT_EQ(spy.key, c.key) << c.axis << " " << c.value;
  }
  // The last row's Down moves on to OK; the buttons' arrows walk the grid.
  Tree()->setCurrentItem(Row(QStringLiteral("Yard")));
  Key(Tree(), Qt::Key_Down);
  auto* ok = Dialog()->findChild<QPushButton*>(QStringLiteral("buttonOK"));
  EXPECT_TRUE(Pump([&] { return QApplication::focusWidget() == ok; }, 5));
  Key(ok, Qt::Key_Right);
  EXPECT_TRUE(Pump(
      [&] {
        return QApplication::focusWidget() ==
               Dialog()->findChild<QPushButton*>(QStringLiteral("buttonCancel"));
      },
      5));
}

TEST_F(CameraListTest, HidingPostsTheKeyboardResetOnlyInTheConsoleStyle) {
  m_list->Initialize(m_main.get(), nullptr);
  for (const char* style : {"Plain", "DUI Style"}) {
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString::fromLatin1(style));
    m_resets.resets = 0;
    m_list->ShowDlg();
    m_list->HideDlg();
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(m_list->IsShown());
    EXPECT_EQ(m_resets.resets, QByteArray(style) == "DUI Style" ? 1 : 0) << style;
  }
}

// A camera's rows stay one per place: notices of a camera that came online after the fill, queued
// together as the store sends them, add it once; a camera that moved to another location or group
// leaves the old one (its emptied folder too) when it is added under the new one.
TEST_F(CameraListTest, ACameraIsShownOnceWhetherItsNoticesQueueOrItMoves) {
  m_list->Initialize(m_main.get(), nullptr);
  ASSERT_NE(Tree(), nullptr);
  const auto notify = [&](COnlineDeviceObj* device, int times) {
    for (int i = 0; i < times; ++i) m_list->DeviceOnline(device);
    GuiTestHost::RunPostedEvents();
    GuiTestHost::RunPostedEvents();
  };
  COnlineDeviceObj* lobby = Add({"uuid:c-6", "Lobby", "", "Entry"});
  notify(lobby, 3);
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Outside/Yard", "Unknown/Lobby"}));
  lobby->AddAttribute(QStringLiteral("SYS_Location"), QStringLiteral("Site/Hall"));
  notify(lobby, 1);
  EXPECT_EQ(Lines(), L({"Site/Hall/Door", "Site/Hall/Lobby", "Site/Outside/Yard"}));

  Click("buttonSort");
  ASSERT_EQ(m_list->TreeTabSortedByCamGrp(), Tree());
  COnlineDeviceObj* gate = Add({"uuid:c-7", "Gate", "Site/Outside", "Top"});
  notify(gate, 3);
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Lobby", "Entry/Yard", "Top/Gate"}));
  gate->AddAttribute(QStringLiteral("SYS_CameraGroups"), QStringLiteral("Entry"));
  notify(gate, 1);
  EXPECT_EQ(Lines(), L({"Entry/Door", "Entry/Gate", "Entry/Lobby", "Entry/Yard"}));
}

// The key lights: set when a hidden list is shown (not again while it shows), and on every status
// update, which lights plus and minus too.
TEST_F(CameraListTest, KeyLightsComeWithShowingAHiddenListAndEveryStatusUpdate) {
  m_list->Initialize(m_main.get(), nullptr);
  const auto light = [](int key, int colour) {
    return QStringLiteral("hid:SetLightOn %1 %2").arg(key, 0, 16).arg(colour);
  };
  const QStringList common{QStringLiteral("hid:SetDeviceBrightness 175 -1"),
                           QStringLiteral("hid:ApplyLightTemplate %1").arg(Ostrel::NumPadOff),
                           QStringLiteral("hid:ApplyLightTemplate %1").arg(Ostrel::JogPadOff),
                           QStringLiteral("hid:ApplyLightTemplate %1").arg(Ostrel::JoyPadOff),
                           light(Ostrel::Key_Camera, 6),
                           light(Ostrel::Key_Aux, 7),
                           light(Ostrel::Key_Help, 4),
                           light(Qt::Key_F1, 6),
                           light(Qt::Key_F2, 3),
                           light(Qt::Key_F3, 2),
                           light(Qt::Key_F4, 1)};
  const QStringList withPlusMinus =
      common + QStringList{light(Ostrel::Key_Plus, 7), light(Ostrel::Key_Minus, 7)};
  // The light sets sent since the last look (each ends with Apply): how many were the list's own,
  // how many the status update's (plus and minus lit too); the focus the list takes updates the
  // status as well.
  struct Sets {
    int shown = 0;
    int status = 0;
    int other = 0;
  };
  const auto sets = [&] {
    Sets counted;
    QStringList group;
    for (const QString& e : GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"))) {
      if (e != QLatin1String("hid:Apply")) {
        group << e;
        continue;
      }
      if (group == common) {
        ++counted.shown;
      } else if (group == withPlusMinus) {
        ++counted.status;
      } else {
        ++counted.other;
      }
      group.clear();
    }
    return counted;
  };
  sets();
  m_list->ShowDlg();
  Sets s = sets();
  EXPECT_EQ(s.shown, 1);
  EXPECT_EQ(s.other, 0);
  m_list->ShowDlg();
  EXPECT_EQ(sets().shown, 0) << "lit again while shown";
  for (int update = 0; update < 2; ++update) {
    m_list->UpdateStatus(nullptr);
    s = sets();
    EXPECT_EQ(s.status, 1) << "update " << update;
    EXPECT_EQ(s.shown + s.other, 0) << "update " << update;
  }
}

// The spare tree of the list's library: frameless, snow-white behind its rows in every colour group,
// and only the parent taken from its Qt 3 style constructor.
TEST_F(CameraListTest, TheSpareTreeIsFramelessAndSnowWhite) {
  QWidget parent;
  CDUITreeViewList tree(&parent, "spareTree", Qt::Window);
  EXPECT_EQ(tree.parentWidget(), &parent);
  EXPECT_FALSE(tree.isWindow());
  EXPECT_TRUE(tree.objectName().isEmpty());
  EXPECT_EQ(tree.frameShape(), QFrame::NoFrame);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    EXPECT_EQ(tree.palette().brush(group, tree.backgroundRole()).color(), QColor(255, 250, 250)) << group;
}

}  // namespace
