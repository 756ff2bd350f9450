// The location dialog and the camera-group dialog over the session store's devices: the folder
// tree and the caller's path, New, Rename, Move and Delete with the re-pathing of the devices
// below, the group list with its checks, a camera's move between groups, OK and Cancel. The
// device manager's writes, the message box and the camera-group editor are fixtures answered by
// this host; modal runs are driven by a queued single shot.
#include "DialogsTestPanel.h"
#include "SetCameraGroupDlg.h"
#include "SetLocationDlg.h"
#include "SimpleListViewItem.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::deque<int>& BoxAnswers() {
  static std::deque<int> answers;
  return answers;
}
QStringList& DmWrites() {
  static QStringList writes;
  return writes;
}
int& WriteAnswer() {
  static int answer = 1;
  return answer;
}

}  // namespace

// The message box's answers, one per box in turn; none left: the first button.
extern "C" __attribute__((visibility("default"))) int DialogAnswer(const char* /*what*/) {
  if (BoxAnswers().empty()) return 0;
  const int answer = BoxAnswers().front();
  BoxAnswers().pop_front();
  return answer;
}

// The fixture device manager's: writes are kept and answered by WriteAnswer (1 accepted, 0 refused).
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  const std::string asked(what);
  if (asked.rfind("setattr:", 0) == 0) {
    DmWrites() << QString::fromUtf8(what + 8);
    return WriteAnswer();
  }
  return 0;
}

namespace {

constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
constexpr const char* kAttrToken =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("dialogs");
  return dir;
}

// User "op" may change the attributes of every device but "uuid:nope".
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 en\n";
  for (const char* udn :
       {"uuid:l1", "uuid:l2", "uuid:l4", "uuid:l5", "uuid:lc", "uuid:g1", "uuid:g2", "uuid:g4"})
    s += std::string("grant 23 ") + kAttrToken + " " + udn + "\n";
  const std::string script = Dir().Write("script", s);
  if (chmod(script.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DIALOGS_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" file=\"f\" "
      "name=\"Camera\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:Relay\" class=\"COnlineRelayDeviceObj\" file=\"f\" "
      "name=\"Relay\"/>\n</DeviceTypes>\n";
  if (!CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(Dir().Write("DeviceTypes.xml", types))))
    return false;
  started = CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"));
  return started;
}

// A device in the store, named and placed as the registry's record and the device manager's
// attributes have it.
template <class Class>
Class* Add(const char* udn, const char* kind, const char* name, const char* location,
           const char* groups = "") {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
  attributes.insert(QStringLiteral("SYS_Location"), QString::fromUtf8(location));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(location));
  if (*groups != '\0') attributes.insert(QStringLiteral("SYS_PERM_Group"), QString::fromUtf8(groups));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

QString Location(const COnlineDeviceObj* device) {
  return device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
}

// The fixtures' reports since the last take of their kind: those starting with `prefix`, the
// prefix cut off; the others wait for their own take.
QStringList Take(const char* prefix) {
  static QStringList pending;
  pending << GuiTestHost::TakeEvents();
  QStringList found;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->startsWith(QLatin1String(prefix))) {
      found << it->mid(static_cast<int>(qstrlen(prefix)));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}
// The boxes shown, as "kind|caption|text".
QStringList Boxes() { return Take("box:"); }

// The tree as "name[*]" lines, indented by level; * marks a deletable folder.
void Dump(QTreeWidgetItem* item, int level, QStringList& out) {
  const auto* folder = dynamic_cast<const CLocationListViewItem*>(item);
  out << QString(level * 2, QLatin1Char(' ')) + item->text(0) +
             (folder != nullptr && folder->IsDeleteAble() ? QStringLiteral("*") : QString());
  for (int i = 0; i < item->childCount(); ++i) Dump(item->child(i), level + 1, out);
}
QStringList Dump(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) Dump(tree->topLevelItem(i), 0, out);
  return out;
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QStringList& path) {
  QTreeWidgetItem* item = nullptr;
  for (const QString& name : path) {
    QTreeWidgetItem* next = nullptr;
    const int count = item == nullptr ? tree->topLevelItemCount() : item->childCount();
    for (int i = 0; i < count && next == nullptr; ++i) {
      QTreeWidgetItem* candidate = item == nullptr ? tree->topLevelItem(i) : item->child(i);
      if (candidate->text(0) == name) next = candidate;
    }
    if (next == nullptr) return nullptr;
    item = next;
  }
  return item;
}

// A drop of `dragged` (none: a drop from elsewhere) on `target` (none: empty space).
void Drop(CDialogDragView* view, QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
  QTreeWidget* tree = view->Tree();
  view->SetDragSource(dragged);
  QPoint at(5, tree->viewport()->height() - 2);
  if (target != nullptr) {
    tree->scrollToItem(target);
    at = tree->visualItemRect(target).center();
  }
  std::unique_ptr<QMimeData> data(view->MakeMimeData());
  QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  // The application hands drops only to the widget a drag of its own is over.
  view->dropEvent(&drop);
}

void Picture(QWidget* window, const char* name) {
  window->show();
  QCoreApplication::processEvents();
  window->grab().save(QStringLiteral(ZT_DIALOGS_PNG_DIR "/dialogs-") + QLatin1String(name) +
                      QStringLiteral(".png"));
}

QDialog* Modal() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

class LocationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    BoxAnswers().clear();
    DmWrites().clear();
    WriteAnswer() = 1;
    Take("");
    m_devices = {
        Add<COnlineCameraDeviceObj>("uuid:l1", "Camera", "Cam A", "Building A/Floor 2"),
        Add<COnlineCameraDeviceObj>("uuid:l2", "Camera", "Cam B", "Building A/Floor 2/Room 1"),
        Add<COnlineCameraDeviceObj>("uuid:nope", "Camera", "Cam C", "Building A/Floor 2"),
        Add<COnlineCameraDeviceObj>("uuid:l4", "Camera", "Cam D", "Yard"),
        Add<COnlineCameraDeviceObj>("uuid:l5", "Camera", "Cam E", "In&slash;Out"),
    };
    m_current = Add<COnlineCameraDeviceObj>("uuid:lc", "Camera", "Cam Own", "Building A/Annex");
    m_parent = std::make_unique<QWidget>();
  }
  void TearDown() override {
    m_dialog.reset();
    m_parent.reset();
    for (COnlineDeviceObj* device : m_devices) CDataStore::Instance()->RemoveOnlineDevice(device);
    CDataStore::Instance()->RemoveOnlineDevice(m_current);
    QCoreApplication::sendPostedEvents();
  }
  // One modal opening, `during` run inside it; `close` then presses OK (or Cancel).
  bool Open(QStringList* path, bool always, const std::function<void(CSetLocationDlg&)>& during,
            bool ok = true) {
    GuiTestHost::Soon([this, during, ok] {
      if (Modal() == nullptr) return;
      if (during) during(*m_dialog);
      if (Modal() == nullptr) return;
      Modal()->findChild<QPushButton*>(QLatin1String(ok ? "okButton" : "cancelButton"))->click();
    });
    return m_dialog->Initialize(m_parent.get(), m_current, always, path, &m_init);
  }
  QTreeWidgetItem* Item(const QStringList& path) { return Find(m_dialog->Tree(), path); }
  void Choose(const QStringList& path) {
    QTreeWidgetItem* item = Item(path);
    ASSERT_NE(item, nullptr) << path.join(QLatin1Char('/')).toStdString();
    m_dialog->Tree()->clearSelection();
    item->setSelected(true);
    m_dialog->LocListViewCurChgd(item);
  }

  std::vector<COnlineDeviceObj*> m_devices;
  COnlineDeviceObj* m_current = nullptr;
  std::unique_ptr<QWidget> m_parent;
  std::unique_ptr<CSetLocationDlg> m_dialog = std::make_unique<CSetLocationDlg>();
  bool m_init = true;
};

TEST_F(LocationDialogTest, BuildsTheTreeAndReturnsOnlyAChangedChoice) {
  const QString unknown = CUtility::GetUnknownText();
  QStringList path{QStringLiteral("Building A"), QStringLiteral("Floor 2")};
  QStringList tree;
  QString label;
  EXPECT_FALSE(Open(&path, false, [&](CSetLocationDlg& d) {
    tree = Dump(d.Tree());
    label = d.Label()->text();
    EXPECT_EQ(d.Tree()->currentItem(), Item(path));
    EXPECT_FALSE(d.DeleteButton()->isEnabled());
    EXPECT_TRUE(d.RenameButton()->isEnabled());
  }));
  // The unknown folder on top; the own device's new folder deletable, the others' not; a name
  // holding "/" is one folder.
  EXPECT_EQ(tree, (QStringList{unknown, QStringLiteral("Building A"), QStringLiteral("  Floor 2"),
                               QStringLiteral("    Room 1"), QStringLiteral("  Annex*"),
                               QStringLiteral("Yard"), QStringLiteral("In/Out")}));
  EXPECT_EQ(label, QStringLiteral("Building A/Floor 2"));
  EXPECT_FALSE(m_init);
  EXPECT_EQ(path, (QStringList{QStringLiteral("Building A"), QStringLiteral("Floor 2")}));

  // Unchanged, but always returned.
  EXPECT_TRUE(Open(&path, true, nullptr));
  EXPECT_EQ(path, (QStringList{QStringLiteral("Building A"), QStringLiteral("Floor 2")}));

  // Another folder chosen; Cancel returns nothing.
  EXPECT_FALSE(Open(
      &path, false, [&](CSetLocationDlg&) { Choose({QStringLiteral("Yard")}); }, false));
  EXPECT_TRUE(Open(&path, false, [&](CSetLocationDlg&) { Choose({QStringLiteral("In/Out")}); }));
  EXPECT_EQ(path, QStringList{QStringLiteral("In/Out")});

  // A path whose lower levels are missing gets them, deletable and chosen; unchanged: nothing.
  path = QStringList{QStringLiteral("Yard"), QStringLiteral("Gate"), QStringLiteral("North")};
  EXPECT_FALSE(Open(&path, false, [&](CSetLocationDlg& d) {
    EXPECT_EQ(d.Tree()->currentItem(), Item(path));
    EXPECT_TRUE(d.DeleteButton()->isEnabled());
    EXPECT_EQ(d.Label()->text(), QStringLiteral("Yard/Gate/North"));
  }));
  // The tree is kept between openings: the new folders are still there.
  EXPECT_TRUE(Open(&path, false, [&](CSetLocationDlg& d) {
    EXPECT_NE(Item(path), nullptr);
    Choose({unknown});
    EXPECT_EQ(d.Label()->text(), unknown);
    EXPECT_FALSE(d.RenameButton()->isEnabled());
  }));
  EXPECT_TRUE(path.isEmpty());

  // No location: nothing current, the unknown text shown; OK returns only when always asked.
  EXPECT_FALSE(Open(&path, false, [&](CSetLocationDlg& d) {
    EXPECT_EQ(d.Tree()->currentItem(), nullptr);
    EXPECT_EQ(d.Label()->text(), unknown);
  }));
  EXPECT_TRUE(Open(&path, true, nullptr));
  EXPECT_TRUE(path.isEmpty());
  EXPECT_TRUE(DmWrites().isEmpty());
  Picture(m_dialog->Dialog(), "location");
}

TEST_F(LocationDialogTest, ConfirmedRenameRepathsThePermittedDevicesBelow) {
  QStringList path{QStringLiteral("Building A")};
  bool done = false;
  Open(&path, false, [&](CSetLocationDlg& d) {
    BoxAnswers() = {kYes};
    Item(path)->setText(0, QStringLiteral("Campus"));
    EXPECT_EQ(d.Label()->text(), QStringLiteral("Campus"));
    done = true;
  });
  ASSERT_TRUE(done);
  // Each device directly in the folder or in a sub-folder, in the store's order; the one the
  // user may not change is left and reported once, by count and name.
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:l1 SYS_PERM_Location=Campus/Floor 2"),
                                     QStringLiteral("uuid:l2 SYS_PERM_Location=Campus/Floor 2/Room 1"),
                                     QStringLiteral("uuid:lc SYS_PERM_Location=Campus/Annex")}));
  EXPECT_EQ(Location(m_devices[0]), QStringLiteral("Campus/Floor 2"));
  EXPECT_EQ(Location(m_devices[1]), QStringLiteral("Campus/Floor 2/Room 1"));
  EXPECT_EQ(Location(m_devices[2]), QStringLiteral("Building A/Floor 2"));
  EXPECT_EQ(Location(m_current), QStringLiteral("Campus/Annex"));
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].contains(QLatin1String("LOCATION_RENAME")));
  EXPECT_TRUE(boxes[1].contains(QLatin1String("ADMIN_NO_DEV_ATTR_PERM")));
  EXPECT_TRUE(boxes[1].contains(QLatin1String("1: Cam C")));
}

TEST_F(LocationDialogTest, RenameOfAFolderHoldingSlashesWritesTheConvertersText) {
  QStringList path{QStringLiteral("In/Out")};
  Open(&path, false, [&](CSetLocationDlg&) {
    BoxAnswers() = {kYes};
    Item(path)->setText(0, QStringLiteral("Gate/West"));
  });
  EXPECT_EQ(DmWrites(), QStringList{QStringLiteral("uuid:l5 SYS_PERM_Location=Gate&slash;West")});
  EXPECT_EQ(m_devices[4]->GetLocationList(), QStringList{QStringLiteral("Gate/West")});
}

TEST_F(LocationDialogTest, RenameRefusalsRestoreTheName) {
  // "Yard" plus "/" and the name: 4 + 1 + 95 characters is the longest path allowed.
  const QString longest(95, QLatin1Char('n'));
  struct Case {
    const char* what;
    QString typed;
    std::vector<int> answers;
    bool kept;
    const char* box;
  } cases[] = {
      {"blank", QStringLiteral("   "), {}, false, nullptr},
      {"unknown text", CUtility::GetUnknownText(), {}, false, nullptr},
      {"answered No", QStringLiteral("Court"), {kNo}, false, "LOCATION_RENAME"},
      {"101 characters", longest + QLatin1Char('x'), {}, false, "FIELD_LIMIT"},
      {"100 characters", longest, {kYes}, true, "LOCATION_RENAME"},
  };
  const QString limitText = CUtility::GetFieldLimitReachedText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DmWrites().clear();
    Boxes();
    QStringList path{QStringLiteral("Yard"), QStringLiteral("Gate")};
    auto dialog = std::make_unique<CSetLocationDlg>();
    m_dialog.swap(dialog);
    m_init = true;
    QString shown;
    QString label;
    Open(&path, false, [&](CSetLocationDlg& d) {
      QTreeWidgetItem* gate = Item(path);
      ASSERT_NE(gate, nullptr);
      BoxAnswers().assign(c.answers.begin(), c.answers.end());
      gate->setText(0, c.typed);
      shown = gate->text(0);
      label = d.Label()->text();
    });
    const QString expected = c.kept ? c.typed : QStringLiteral("Gate");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(label, QStringLiteral("Yard/") + expected);
    // Tree and stored path agree: "Gate" holds no device, so nothing is written.
    EXPECT_TRUE(DmWrites().isEmpty());
    const QStringList boxes = Boxes();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.isEmpty());
    } else {
      ASSERT_EQ(boxes.size(), 1);
      const QString wanted =
          QString::fromLatin1(c.box) == QLatin1String("FIELD_LIMIT") ? limitText : QString::fromLatin1(c.box);
      EXPECT_TRUE(boxes[0].contains(wanted)) << boxes[0].toStdString();
    }
  }
}

TEST_F(LocationDialogTest, RenameAtTheLimitRepathsTheDevice) {
  // "Building A/" is 11 characters: an 89-character name makes a 100-character path.
  QStringList path{QStringLiteral("Building A"), QStringLiteral("Annex")};
  const QString name(89, QLatin1Char('a'));
  Open(&path, false, [&](CSetLocationDlg&) {
    BoxAnswers() = {kYes};
    Item(path)->setText(0, name);
  });
  EXPECT_EQ(DmWrites(), QStringList{QStringLiteral("uuid:lc SYS_PERM_Location=Building A/") + name});
  DmWrites().clear();
  path = QStringList{QStringLiteral("Building A"), name};
  Open(&path, false, [&](CSetLocationDlg&) { Item(path)->setText(0, name + QLatin1Char('b')); });
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_EQ(Location(m_current), QStringLiteral("Building A/") + name);
}

TEST_F(LocationDialogTest, RefusedWritesKeepTheLocationAndTheWalkGoesOn) {
  QStringList path{QStringLiteral("Building A"), QStringLiteral("Floor 2")};
  WriteAnswer() = 0;
  Open(&path, false, [&](CSetLocationDlg&) {
    BoxAnswers() = {kYes};
    Item(path)->setText(0, QStringLiteral("Floor 3"));
  });
  EXPECT_EQ(DmWrites().size(), 2);
  EXPECT_EQ(Location(m_devices[0]), QStringLiteral("Building A/Floor 2"));
  EXPECT_EQ(Location(m_devices[1]), QStringLiteral("Building A/Floor 2/Room 1"));
}

TEST_F(LocationDialogTest, MovesByDropCopyTheSubtreeAndRepath) {
  QStringList path{QStringLiteral("Building A")};
  QStringList tree;
  Open(&path, false, [&](CSetLocationDlg& d) {
    CLocationListView* view = d.View();
    QTreeWidgetItem* floor = Item({QStringLiteral("Building A"), QStringLiteral("Floor 2")});
    // Into its own sub-folder: refused with the two lines.
    Drop(view, Item({QStringLiteral("Building A")}), floor);
    // On itself, the unknown folder dragged, a drag of no row of this tree: nothing.
    Drop(view, floor, floor);
    Drop(view, Item({CUtility::GetUnknownText()}), Item({QStringLiteral("Yard")}));
    Drop(view, nullptr, Item({QStringLiteral("Yard")}));
    EXPECT_TRUE(DmWrites().isEmpty());
    // Answered No: nothing moves.
    BoxAnswers() = {kNo};
    Drop(view, floor, Item({QStringLiteral("Yard")}));
    ASSERT_EQ(Item({QStringLiteral("Building A"), QStringLiteral("Floor 2")}), floor);
    BoxAnswers() = {kYes};
    Drop(view, floor, Item({QStringLiteral("Yard")}));
    tree = Dump(d.Tree());
    EXPECT_EQ(d.Label()->text(), QStringLiteral("Yard/Floor 2"));
    // To the top level over empty space; no same-named folder is merged with.
    BoxAnswers() = {kYes};
    Drop(view, Item({QStringLiteral("Building A"), QStringLiteral("Annex")}), nullptr);
  });
  EXPECT_EQ(tree,
            (QStringList{CUtility::GetUnknownText(), QStringLiteral("Building A"), QStringLiteral("  Annex*"),
                         QStringLiteral("Yard"), QStringLiteral("  Floor 2"), QStringLiteral("    Room 1"),
                         QStringLiteral("In/Out")}));
  const QStringList boxes = Boxes();
  ASSERT_GE(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QLatin1String("1|")));
  EXPECT_TRUE(boxes[0].contains(QLatin1String("LOCATION_MOVE_SUBFOLDER_ER\nLOCATION_MOVE_SUBFOLDER_ER2")));
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:l1 SYS_PERM_Location=Yard/Floor 2"),
                                     QStringLiteral("uuid:l2 SYS_PERM_Location=Yard/Floor 2/Room 1"),
                                     QStringLiteral("uuid:lc SYS_PERM_Location=Annex")}));
  EXPECT_EQ(Location(m_devices[2]), QStringLiteral("Building A/Floor 2"));
}

TEST_F(LocationDialogTest, NewAndDeleteChangeNoDevice) {
  QStringList path{QStringLiteral("Yard")};
  QStringList result = path;
  EXPECT_TRUE(Open(&result, false, [&](CSetLocationDlg& d) {
    // The name prompt of the administration plug-in, answered in its own modal run.
    GuiTestHost::Soon([] {
      QDialog* prompt = Modal();
      if (prompt == nullptr) return;
      prompt->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->insert(QStringLiteral("  Gate 7 "));
      prompt->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    d.NewButtonSlot();
    QTreeWidgetItem* gate = Item({QStringLiteral("Yard"), QStringLiteral("Gate 7")});
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(d.Tree()->currentItem(), gate);
    EXPECT_TRUE(d.DeleteButton()->isEnabled());
    // A folder other devices produce cannot be deleted.
    Choose({QStringLiteral("Building A"), QStringLiteral("Floor 2")});
    EXPECT_FALSE(d.DeleteButton()->isEnabled());
    d.DeleteButtonSlot();
    EXPECT_NE(Item({QStringLiteral("Building A"), QStringLiteral("Floor 2")}), nullptr);
    // The own device's folder can; the parent becomes current.
    Choose({QStringLiteral("Building A"), QStringLiteral("Annex")});
    BoxAnswers() = {kYes};
    d.DeleteButtonSlot();
    EXPECT_EQ(Item({QStringLiteral("Building A"), QStringLiteral("Annex")}), nullptr);
    EXPECT_EQ(d.Label()->text(), QStringLiteral("Building A"));
  }));
  EXPECT_EQ(result, QStringList{QStringLiteral("Building A")});
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QLatin1String("3|RDX2200|LOCATION_DELETE")));
  EXPECT_TRUE(DmWrites().isEmpty());
  EXPECT_EQ(Location(m_current), QStringLiteral("Building A/Annex"));
}

TEST_F(LocationDialogTest, ContextMenuEntriesFollowTheItemHit) {
  QStringList path{QStringLiteral("Building A"), QStringLiteral("Annex")};
  Open(&path, false, [&](CSetLocationDlg& d) {
    d.LocListViewRClicked(Item(path), QPoint(10, 10), 0);
    ZtPopupMenu* menu = d.Popup();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isItemEnabled(0));
    EXPECT_TRUE(menu->isItemEnabled(1));
    EXPECT_TRUE(menu->isItemEnabled(2));
    menu->hide();
    d.LocListViewRClicked(nullptr, QPoint(10, 10), 0);
    EXPECT_TRUE(menu->isItemEnabled(0));
    EXPECT_FALSE(menu->isItemEnabled(1));
    EXPECT_FALSE(menu->isItemEnabled(2));
    menu->hide();
  });
}

class CameraGroupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    BoxAnswers().clear();
    DmWrites().clear();
    WriteAnswer() = 1;
    Take("");
    m_devices = {
        Add<COnlineCameraDeviceObj>("uuid:g1", "Camera", "Cam 1", "", "Lobby/Gates"),
        Add<COnlineCameraDeviceObj>("uuid:g2", "Camera", "Cam 2", "", "Gates"),
        Add<COnlineCameraDeviceObj>("uuid:g3", "Camera", "", "", "Hidden"),
        Add<COnlineRelayDeviceObj>("uuid:g5", "Relay", "Relay 1", "", "Relays"),
        Add<COnlineCameraDeviceObj>("uuid:g4", "Camera", "Cam 4", "", "Lobby/Lobby"),
        Add<COnlineCameraDeviceObj>("uuid:nope", "Camera", "Cam 9", "", "Gates"),
    };
    m_parent = std::make_unique<QWidget>();
  }
  void TearDown() override {
    m_dialog.reset();
    m_parent.reset();
    for (COnlineDeviceObj* device : m_devices) CDataStore::Instance()->RemoveOnlineDevice(device);
    QCoreApplication::sendPostedEvents();
  }
  void Open(const QStringList& groups, const std::function<void(CSetCameraGroupDlg&)>& during,
            bool ok = true) {
    GuiTestHost::Soon([this, during, ok] {
      if (Modal() == nullptr) return;
      if (during) during(*m_dialog);
      if (Modal() == nullptr) return;
      Modal()->findChild<QPushButton*>(QLatin1String(ok ? "okButton" : "cancelButton"))->click();
    });
    m_dialog->Initialize(&m_panel, m_parent.get(), groups, &m_init);
  }
  QTreeWidgetItem* Group(const char* name) { return Find(m_dialog->Tree(), {QString::fromUtf8(name)}); }
  QTreeWidgetItem* Row(const char* group, const char* camera) {
    return Find(m_dialog->Tree(), {QString::fromUtf8(group), QString::fromUtf8(camera)});
  }
  QStringList Lines() {
    QStringList out;
    QTreeWidget* tree = m_dialog->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = tree->topLevelItem(i);
      out << group->text(0) +
                 (group->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
      for (int j = 0; j < group->childCount(); ++j) out << QStringLiteral("  ") + group->child(j)->text(0);
    }
    return out;
  }

  std::vector<COnlineDeviceObj*> m_devices;
  std::unique_ptr<QWidget> m_parent;
  DialogsTestPanel m_panel;
  std::unique_ptr<CSetCameraGroupDlg> m_dialog = std::make_unique<CSetCameraGroupDlg>();
  bool m_init = true;
};

TEST_F(CameraGroupDialogTest, ListsTheCamerasGroupsAndHandsTheCheckedOnes) {
  QStringList lines;
  Open({QStringLiteral("Lobby"), QStringLiteral("Nowhere")}, [&](CSetCameraGroupDlg& d) {
    lines = Lines();
    Picture(d.Dialog(), "camera-groups");
    Group("Gates")->setCheckState(0, Qt::Checked);
  });
  // Cameras with a name only; a camera naming a group twice is listed twice; rows sort by name.
  EXPECT_EQ(lines,
            (QStringList{QStringLiteral("Gates [ ]"), QStringLiteral("  Cam 1"), QStringLiteral("  Cam 2"),
                         QStringLiteral("  Cam 9"), QStringLiteral("Lobby [x]"), QStringLiteral("  Cam 1"),
                         QStringLiteral("  Cam 4"), QStringLiteral("  Cam 4")}));
  EXPECT_FALSE(m_init);
  ASSERT_EQ(m_panel.handed.size(), 1);
  EXPECT_EQ(m_panel.handed[0], (QStringList{QStringLiteral("Gates"), QStringLiteral("Lobby")}));
  // Cancel hands nothing; the checks follow the caller's groups at each opening.
  Open(
      {}, [&](CSetCameraGroupDlg&) { lines = Lines(); }, false);
  EXPECT_EQ(m_panel.handed.size(), 1);
  EXPECT_TRUE(m_dialog->WasCanceled());
  EXPECT_EQ(lines[0], QStringLiteral("Gates [ ]"));
  Open({}, nullptr);
  ASSERT_EQ(m_panel.handed.size(), 2);
  EXPECT_TRUE(m_panel.handed[1].isEmpty());
}

TEST_F(CameraGroupDialogTest, DragBetweenGroupsWritesTheListAndAFailedWriteIsUndone) {
  Open({}, [&](CSetCameraGroupDlg& d) {
    CCameraGroupListView* view = d.View();
    // Already in the target group, or onto a row of its own group: refused with the quoted name.
    Drop(view, Row("Gates", "Cam 1"), Group("Lobby"));
    Drop(view, Row("Gates", "Cam 2"), Row("Gates", "Cam 1"));
    // Without the right on the camera.
    Drop(view, Row("Gates", "Cam 9"), Group("Lobby"));
    EXPECT_TRUE(DmWrites().isEmpty());
    // Refused by the device manager: the old list and the row come back.
    WriteAnswer() = 0;
    Drop(view, Row("Gates", "Cam 2"), Group("Lobby"));
    EXPECT_EQ(m_devices[1]->GetAttribute(QStringLiteral("SYS_PERM_Group")), QStringLiteral("Gates"));
    EXPECT_NE(Row("Gates", "Cam 2"), nullptr);
    EXPECT_EQ(Group("Lobby")->childCount(), 3);
    // Written: the row moves.
    WriteAnswer() = 1;
    Drop(view, Row("Gates", "Cam 2"), Row("Lobby", "Cam 4"));
    EXPECT_EQ(Row("Gates", "Cam 2"), nullptr);
    EXPECT_NE(Row("Lobby", "Cam 2"), nullptr);
    // Over empty space: the group of the last row shown, here Lobby's.
    Drop(view, Row("Gates", "Cam 1"), nullptr);
  });
  EXPECT_EQ(DmWrites(), (QStringList{QStringLiteral("uuid:g2 SYS_PERM_Group=Lobby"),
                                     QStringLiteral("uuid:g2 SYS_PERM_Group=Lobby")}));
  EXPECT_EQ(m_devices[1]->GetAttribute(QStringLiteral("SYS_PERM_Group")), QStringLiteral("Lobby"));
  const QStringList boxes = Boxes();
  ASSERT_GE(boxes.size(), 4);
  EXPECT_EQ(boxes[0], QStringLiteral("1|RDX2200|CAMERA_GROUP_MOVE\"Lobby\"."));
  EXPECT_EQ(boxes[1], QStringLiteral("1|RDX2200|CAMERA_GROUP_MOVE\"Gates\"."));
  EXPECT_EQ(boxes[2], QStringLiteral("1|RDX2200|ADMIN_NO_DEV_ATTR_PERM"));
  EXPECT_EQ(boxes[3], QStringLiteral("1|RDX2200|CAMERA_GROUP_MOVE\"Lobby\"."));
}

TEST_F(CameraGroupDialogTest, RenameAndDeleteGoToTheGroupEditor) {
  Open({}, [&](CSetCameraGroupDlg& d) {
    QTreeWidgetItem* gates = Group("Gates");
    d.Tree()->setCurrentItem(gates);
    gates->setSelected(true);
    d.CGListViewCurChgd(gates);
    EXPECT_TRUE(d.RenameButton()->isEnabled());
    gates->setText(0, QStringLiteral("  "));
    EXPECT_EQ(gates->text(0), QStringLiteral("Gates"));
    // 100 characters are kept as typed; 101 are cut to 100 with the notice first.
    Boxes();
    BoxAnswers() = {kYes};
    gates->setText(0, QString(100, QLatin1Char('h')));
    EXPECT_EQ(gates->text(0), QString(100, QLatin1Char('h')));
    EXPECT_EQ(Boxes().size(), 1);
    BoxAnswers() = {0, kYes};
    gates->setText(0, QString(101, QLatin1Char('g')));
    EXPECT_EQ(gates->text(0), QString(100, QLatin1Char('g')));
    EXPECT_EQ(Boxes().size(), 2);
    // Answered No: the name comes back.
    BoxAnswers() = {kNo};
    gates->setText(0, QStringLiteral("Doors"));
    EXPECT_EQ(gates->text(0), QString(100, QLatin1Char('g')));
    // A camera row gets no menu and disables the group buttons.
    d.CGListViewCurChgd(Row("Lobby", "Cam 1"));
    EXPECT_FALSE(d.DeleteButton()->isEnabled());
    d.CGListViewRClicked(Row("Lobby", "Cam 1"), QPoint(5, 5), 0);
    EXPECT_EQ(d.Popup(), nullptr);
    d.Tree()->setCurrentItem(Group("Lobby"));
    BoxAnswers() = {kYes};
    d.DeleteButtonSlot();
    EXPECT_EQ(Group("Lobby"), nullptr);
  });
  const QStringList events = Take("group:");
  EXPECT_EQ(
      events,
      (QStringList{QStringLiteral("rename Gates>") + QString(100, QLatin1Char('h')) + QStringLiteral(" 0"),
                   QStringLiteral("rename ") + QString(100, QLatin1Char('h')) + QStringLiteral(">") +
                       QString(100, QLatin1Char('g')) + QStringLiteral(" 0"),
                   QStringLiteral("delete Lobby")}));
  EXPECT_TRUE(DmWrites().isEmpty());
}

}  // namespace
