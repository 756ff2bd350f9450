// AdminFakes.cpp: the administration's neighbours in its tests' device directory, one library per
// FAKE_KIND (1 the device manager "DMAbstract", 2 the on-screen keyboard "VirtualKeypadPlugin", 3
// the paired-list helper "ListViewPairHndlr" with nested location folders, 5 the schedules' date-time
// entry editor "ScheduleDateTimeDlg", with plain English names and formats, 6 the message box
// "LMXMessageBox", 7 the event editor "ScheduleEventDlg", 8 and 9 the camera and camera-group editors
// "ScheduleCameraDlg" and "ScheduleCameraGrpDlg", 10 the motion-detection service plug-in, which
// keeps no page: its answers and values come from the host, 11 the workspace plug-in "MediaWorkspace",
// whose workspaces the host fills, 12 the devices tab "AdminDevicePlugin", which binds the tree of
// the first page it builds for its whole life, as the real tab does). The editors' button menus offer "add
// fixed entry" and "delete selected". Each reports its calls through the test host's GuiFixtureHook; the
// device manager's logons and rights and the box's answers come from the host's AdminAnswer.
#include "AdminNeighbours.h"

#include "System/AdminDevicesTab.h"
#include "System/DeviceManagerSeam.h"
#include "System/DMAbstractSlots.h"
#include "System/OnlineDeviceObj.h"
#include "System/MediaWorkspace.h"
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/ScheduleCameraDlg.h"
#include "System/ScheduleDateTimeDlg.h"
#include "System/ScheduleEventDlg.h"
#include "System/ScheduleItem.h"
#include "System/SrvMotionDevicePlugin.h"
#include "System/ViewServiceHlpr.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtVirtualKeypad.h"

#include "AdminPlugin.h"
#include "ListViewItem.h"

#include "System/Factory.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>

#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTreeWidgetItem>
#include <QWidget>

#include <dlfcn.h>

#include <functional>
#include <map>

namespace {

[[maybe_unused]] void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

[[maybe_unused]] int Answer(const QString& question) {
  using AnswerFn = int (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "AdminAnswer"));
  return fn != nullptr ? fn(question.toUtf8().constData()) : 0;
}

// The editors' button menu: "add fixed entry" (id 1) appends what `add` makes to `list`, "delete
// selected" (id 2) hands its current row to `removing` and deletes it; either turns Apply on.
[[maybe_unused]] bool FillFixedMenu(const char* editor, ZtPopupMenu* menu, QTreeWidget* list,
                                    QPushButton* apply, const std::function<void(QTreeWidget*)>& add,
                                    const std::function<void(QTreeWidgetItem*)>& removing = {}) {
  Hook(QStringLiteral("%1:menu %2")
           .arg(QLatin1String(editor), list != nullptr ? list->objectName() : QStringLiteral("-")));
  if (menu == nullptr || list == nullptr) return false;
  menu->insertItem(QStringLiteral("add fixed entry"), 1);
  menu->insertItem(QStringLiteral("delete selected"), 2);
  QObject::connect(menu, &ZtPopupMenu::activated, list, [list, apply, add, removing](int id) {
    if (id == 1) add(list);
    if (id == 2 && list->currentItem() != nullptr) {
      if (removing) removing(list->currentItem());
      delete list->currentItem();
    }
    if (apply != nullptr) apply->setEnabled(true);
  });
  return true;
}

#if FAKE_KIND == 1
// A user logs on with any password when the host lets them; the login id is the user's name.
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // The host may take the system manager away ("dm offline").
  bool DMIsAvailable() override { return Answer(QStringLiteral("dm offline")) <= 0; }
  // The logged-in user's database id and roles come from the host ("userid", "admin <id>").
  int GetUserDbID() override { return Answer(QStringLiteral("userid")); }
  bool UserIsAdmin(int userId) override {
    return Answer(QStringLiteral("admin ") + QString::number(userId)) > 0;
  }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return Answer(QStringLiteral("logon ") + user) > 0 ? user : QString();
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& loginId, const QString& token, const QString& /*name*/,
                   const QString& /*value*/) override {
    return Answer(QStringLiteral("grant ") + loginId + QLatin1Char(' ') + token) > 0;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString ConvertStringListToString(const QStringList& list) override {
    QStringList names;
    for (QString name : list) names.append(name.replace(QStringLiteral("/"), QStringLiteral("&slash;")));
    return names.join(QLatin1Char('/'));
  }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  QStringList ConvertStringToStringList(const QString& text) override {
    QStringList names;
    for (QString name : text.split(QLatin1Char('/')))
      names.append(name.replace(QStringLiteral("&slash;"), QStringLiteral("/")));
    return names;
  }
  // Device attributes live here; the host sets them through this plug-in too.
  bool GetDeviceAttributeValue(const QString& udn, const QString& name, QString* value) override {
    const auto it = m_attributes.find(udn + QLatin1Char(' ') + name);
    if (it == m_attributes.end() || value == nullptr) return false;
    *value = it->second;
    return true;
  }
  bool SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) override {
    // The host refuses an attribute's writes ("refuse <name>") or fails on them ("throw <name>").
    if (Answer(QStringLiteral("throw ") + name) > 0) {
      Hook(QStringLiteral("dm:threw %1 %2 %3").arg(udn, name, value));
      throw CRkException();
    }
    if (Answer(QStringLiteral("refuse ") + name) > 0) {
      Hook(QStringLiteral("dm:refused %1 %2 %3").arg(udn, name, value));
      return false;
    }
    Hook(QStringLiteral("dm:set %1 %2 %3").arg(udn, name, value));
    m_attributes[udn + QLatin1Char(' ') + name] = value;
    return true;
  }
  // The zone's changes come from the host's "AdminDstTransition" (entry i: 1 and its fields, 0 after
  // the last); a host without it has none.
  bool GetDstTransitionSync(std::string /*start*/, std::string /*end*/,
                            QList<CRkDstTransition*>* list) override {
    using EntryFn = int (*)(int, long long*, int*);
    auto fn = reinterpret_cast<EntryFn>(dlsym(RTLD_DEFAULT, "AdminDstTransition"));
    if (fn == nullptr || list == nullptr) return false;
    long long when = 0;
    int offset = 0;
    for (int i = 0; fn(i, &when, &offset) == 1; ++i) {
      auto* change = new CRkDstTransition();  // NOLINT(cppcoreguidelines-owning-memory): the list holds it
      change->SetDstChangeTime(when);
      change->SetDstOffset(offset);
      list->append(change);
    }
    return true;
  }

 private:
  std::map<QString, QString> m_attributes;
};
#elif FAKE_KIND == 2
class FakeKeypad : public ZtProcessWidePlugin<FakeKeypad, IZtVirtualKeypad> {
 public:
  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  RK_INT32 ShowKeypad(QWidget* /*parent*/, QLineEdit* /*receiver*/) override { return 0; }
  RK_INT32 ShowKeyboard(QWidget* parent, QWidget* receiver) override {
    Hook(QStringLiteral("vkp:%1 %2")
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"),
                  receiver != nullptr ? receiver->objectName() : QStringLiteral("-")));
    return qobject_cast<QLineEdit*>(receiver) != nullptr ? 1 : 0;
  }
};
#elif FAKE_KIND == 3
// Folders by the location attribute's text, one level.
class FakePairs : public ZtProcessWidePlugin<FakePairs, CListViewPairHndlr> {
 public:
  QString GetPluginName() override { return QStringLiteral("ListViewPairHndlr"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) override {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
    }
    auto* folder = new QTreeWidgetItem(tree);
    folder->setText(0, name);
    return folder;
  }
  // Nested folders of a location text ("a/b"; "&slash;" a "/" inside a name), made when missing.
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location,
                                       QTreeWidgetItem* parent) override {
    QTreeWidgetItem* folder = parent;
    for (QString name : location.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      name.replace(QStringLiteral("&slash;"), QStringLiteral("/"));
      QTreeWidgetItem* next = nullptr;
      const int count = folder != nullptr ? folder->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < count && next == nullptr; ++i) {
        QTreeWidgetItem* row = folder != nullptr ? folder->child(i) : tree->topLevelItem(i);
        if (row->text(0) == name) next = row;
      }
      if (next == nullptr) {
        next = folder != nullptr ? new QTreeWidgetItem(folder) : new QTreeWidgetItem(tree);
        next->setText(0, name);
      }
      folder = next;
    }
    return folder;
  }
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* /*tree*/, QStringList /*path*/,
                                       QTreeWidgetItem* /*parent*/) override {
    return nullptr;
  }
  QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                             QTreeWidgetItem* /*parent*/) override {
    return InsertListViewFolder(tree, device->GetAttribute(QStringLiteral("SYS_PERM_Location")));
  }
  // A leaf of `tree` for the device `uid`, its input `index` (-1 any) and, for `motion` 0 or 1, the
  // camera alarm of that kind (-1 any).
  bool IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) override {
    if (tree == nullptr) return false;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it != nullptr; ++it) {
      auto* row = dynamic_cast<CListViewItem*>(*it);
      if (row == nullptr || row->m_strUID != uid) continue;
      if (index >= 0 && row->m_nIndex != index) continue;
      if (motion >= 0 && row->m_bAlarmMotionService != (motion == 1)) continue;
      return true;
    }
    return false;
  }
  // The selected leaves of `from` move into `to` under folders of the same texts; emptied folders go.
  int MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool /*keep*/) override {
    if (from == nullptr || to == nullptr) return 0;
    QList<QTreeWidgetItem*> moving;
    for (QTreeWidgetItemIterator it(from, QTreeWidgetItemIterator::NoChildren); *it != nullptr; ++it) {
      if ((*it)->isSelected() && (*it)->parent() != nullptr) moving.append(*it);
    }
    for (QTreeWidgetItem* row : moving) {
      QStringList path;
      for (QTreeWidgetItem* up = row->parent(); up != nullptr; up = up->parent()) path.prepend(up->text(0));
      QTreeWidgetItem* folder = InsertListViewFolder(to, path.takeFirst());
      for (const QString& name : path) {
        QString escaped = name;
        folder =
            InitLocationFolders(to, escaped.replace(QStringLiteral("/"), QStringLiteral("&slash;")), folder);
      }
      QTreeWidgetItem* parent = row->parent();
      parent->removeChild(row);
      row->setSelected(false);
      folder->addChild(row);
      while (parent != nullptr && parent->childCount() == 0) {
        QTreeWidgetItem* up = parent->parent();
        delete parent;
        parent = up;
      }
    }
    return static_cast<int>(moving.size());
  }
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) override {
    return InitLocationFolders(parent->treeWidget(),
                               name.replace(QStringLiteral("/"), QStringLiteral("&slash;")), parent);
  }
  // The administration does not call the rest of the helper.
  void AddItemsToListView(QTreeWidget* /*to*/, QTreeWidget* /*from*/, bool /*selectable*/) override {}
  void RecurseListViewItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* /*folder*/, QTreeWidget* /*to*/,
                            QTreeWidget* /*from*/, bool /*selectable*/) override {}
  void AddCamerasByLocation(QTreeWidget* /*available*/, QTreeWidget* /*selected*/, bool /*checkNVR*/,
                            bool /*setPreAlarm*/, bool /*onlyRedundant*/) override {}
  void AddDevicesByLocation(QTreeWidget* /*available*/, QTreeWidget* /*selected*/) override {}
  QTreeWidgetItem* CreateLocationFolders(COnlineDeviceObj* /*device*/, QTreeWidget* /*tree*/,
                                         bool /*selectable*/, QTreeWidgetItem* /*parent*/,
                                         bool /*setPreAlarm*/, bool /*onlyRedundant*/) override {
    return nullptr;
  }
  bool RecurseDevicesInListView(QTreeWidgetItem* /*first*/, QString /*uid*/, int /*index*/,
                                int /*motion*/) override {
    return false;
  }
  void AddCamerasByCameraGroup(QTreeWidget* /*available*/, QTreeWidget* /*selected*/, bool /*setPreAlarm*/,
                               bool /*onlyRedundant*/) override {}
  bool IsGroupInListViewItems(QTreeWidget* /*tree*/, QString /*name*/) override { return false; }
  void RecurseChildItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* /*first*/, QTreeWidget* /*to*/,
                         QTreeWidget* /*from*/, bool /*schedule*/, int& /*moved*/) override {}
  QTreeWidgetItem* AddFolderItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* /*folder*/,
                                  QTreeWidget* /*to*/, QTreeWidget* /*from*/, bool /*schedule*/,
                                  int& /*moved*/) override {
    return nullptr;
  }
  QTreeWidgetItem* AddParentLocations(QTreeWidgetItem* /*folder*/, QTreeWidget* /*to*/) override {
    return nullptr;
  }
  void AddChildItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* /*first*/, QTreeWidget* /*to*/,
                     QTreeWidget* /*from*/, bool /*schedule*/, int& /*moved*/) override {}
  QTreeWidgetItem* RemoveFolderItems(QTreeWidgetItem* /*folder*/, QTreeWidget* /*from*/) override {
    return nullptr;
  }
  QTreeWidgetItem* RemoveChildItem(QTreeWidgetItem* /*child*/) override { return nullptr; }
  void MoveDeviceProperties(COnlineDeviceObj* /*device*/, QTreeWidgetItem* /*row*/, bool /*setPreAlarm*/,
                            bool /*onlyRedundant*/) override {}
  void MoveDeviceProperties(QTreeWidgetItem* /*from*/, QTreeWidgetItem* /*to*/, bool /*schedule*/) override {}
  QTreeWidgetItem* FindFolderItem(QTreeWidget* /*tree*/, QString /*name*/) override { return nullptr; }
  QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* /*parent*/, QString /*name*/) override { return nullptr; }
  int AddDevicesByLocationFromStringList(QStringList* /*uids*/, QTreeWidget* /*tree*/) override { return 0; }
  QTreeWidgetItem* CreateJustLocationFolders(QStringList /*levels*/, QTreeWidget* /*tree*/) override {
    return nullptr;
  }
  void RecurseLocItems(QTreeWidgetItem* /*first*/, QTreeWidget* /*tree*/, bool /*moveLeft*/) override {}
  void AddLocationsToListView(QString /*location*/, QTreeWidget* /*tree*/) override {}
  void RecurseListViewForLoc(QTreeWidgetItem* /*first*/, QStringList* /*locations*/) override {}
  void CreateLocationFolders_BasedOnListView(COnlineDeviceObj* /*device*/, QTreeWidget* /*addTree*/,
                                             QTreeWidget* /*findTree*/) override {}
  QTreeWidgetItem* SimpleInsertListViewFolder(QTreeWidget* /*tree*/, QString /*name*/) override {
    return nullptr;
  }
  void SimpleMoveItems(QTreeWidget* /*from*/, QTreeWidget* /*to*/) override {}
  void RecurseListViewForItems(QTreeWidgetItem* /*first*/, QStringList* /*texts*/) override {}
  void RecurseListViewForUIDs(QTreeWidgetItem* /*first*/, QStringList* /*uids*/) override {}
  void RecurseListViewForUIDandIndex(QTreeWidgetItem* /*first*/,
                                     QMap<QString, QList<int>>* /*uids*/) override {}
};
#elif FAKE_KIND == 5
class FakeDateTime : public ZtProcessWidePlugin<FakeDateTime, IZtPlugin>, public IScheduleDateTimeDlg {
 public:
  QString GetPluginName() override { return QStringLiteral("ScheduleDateTimeDlg"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* /*applyButton*/,
                   int a, int b, int c) override {
    Hook(QStringLiteral("datetime:edit %1 %2 %3 %4%5%6")
             .arg(row != nullptr ? row->text(0) : QStringLiteral("-"),
                  parent != nullptr ? parent->objectName() : QStringLiteral("-"),
                  list != nullptr ? list->objectName() : QStringLiteral("-"))
             .arg(a)
             .arg(b)
             .arg(c));
  }
  QString GetSundayTr() override { return QStringLiteral("Sunday"); }
  QString GetMondayTr() override { return QStringLiteral("Monday"); }
  QString GetTuesdayTr() override { return QStringLiteral("Tuesday"); }
  QString GetWednesdayTr() override { return QStringLiteral("Wednesday"); }
  QString GetThursdayTr() override { return QStringLiteral("Thursday"); }
  QString GetFridayTr() override { return QStringLiteral("Friday"); }
  QString GetSaturdayTr() override { return QStringLiteral("Saturday"); }
  QString GetMonthTr(QString month) override { return QStringLiteral("month ") + month; }
  QString GetMonthlyFormatTr() override { return QStringLiteral("day %1 every %2 months"); }
  QString GetYearlyFormatTr() override { return QStringLiteral("every %1 on day %2"); }
  // The fixed entry: Mondays from 2026-03-02, 06:00 to 07:00.
  bool FillButtonMenu(QWidget* /*parent*/, ZtPopupMenu* menu, QTreeWidget* list, bool /*schedules*/,
                      QPushButton* applyButton, int /*a*/, int /*b*/, int /*c*/) override {
    return FillFixedMenu(
        "datetime", menu, list, applyButton,
        [](QTreeWidget* to) {
          auto* entry = new CScheduleEntry();
          entry->SetStartDate(QStringLiteral("2026-03-02"));
          entry->SetStartTime(QStringLiteral("06:00:00"));
          entry->SetStopTime(QStringLiteral("07:00:00"));
          entry->AddDayOfWeek(QStringLiteral("Monday"));
          auto* row = new CDTListViewItem(to, entry);
          row->setText(0, QStringLiteral("fixed"));
        },
        [](QTreeWidgetItem* row) {
          // A stored entry is flagged for its recorders to delete it at the next save.
          auto* dt = dynamic_cast<CDTListViewItem*>(row);
          IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
          IZtAdminPlugin* admin = AsAdminPlugin(plugin);
          if (dt != nullptr && admin != nullptr) admin->SetNVREntryDeleteFlag(dt->GetScheduleEntry());
          if (plugin != nullptr) plugin->Release(-1);
        });
  }
};
#elif FAKE_KIND == 6
// Answers what the host's AdminAnswer gives for "box <text>", else its first button (Ok for the forms
// with texts).
class FakeBox : public ZtPerRequestPlugin<FakeBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    Hook(QStringLiteral("lmxbox:%1|%2|%3|%4|%5,%6,%7")
             .arg(kind)
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"), caption, text)
             .arg(button0, 0, 16)
             .arg(button1, 0, 16)
             .arg(button2, 0, 16));
    const int answer = Answer(QStringLiteral("box ") + text);
    return answer > 0 ? answer : button0;
  }
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text, const QString& t0,
                const QString& t1, const QString& t2, int def, int esc) override {
    Hook(QStringLiteral("lmxbox:%1|%2|%3|%4|[%5][%6][%7] %8 %9")
             .arg(kind)
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"), caption, text, t0, t1, t2)
             .arg(def)
             .arg(esc));
    const int answer = Answer(QStringLiteral("box ") + text);
    return answer > 0 ? answer : 0x400;
  }
  int ShowTextBox(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                  int button2) override {
    Hook(QStringLiteral("lmxbox:textbox|%1|%2|%3|%4,%5,%6")
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"), caption, text)
             .arg(button0)
             .arg(button1)
             .arg(button2));
    return Answer(QStringLiteral("box ") + text);
  }
};
#elif FAKE_KIND == 7
class FakeEventEditor : public ZtProcessWidePlugin<FakeEventEditor, IZtPlugin>, public IScheduleEventDlg {
 public:
  QString GetPluginName() override { return QStringLiteral("ScheduleEventDlg"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void SetRedundant(bool redundant) override {
    Hook(QStringLiteral("event:redundant %1").arg(redundant ? 1 : 0));
  }
  // The fixed entry: the door input 1 of "uuid:alarms".
  bool FillButtonMenu(QWidget* /*parent*/, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                      int /*a*/, int /*b*/) override {
    return FillFixedMenu("event", menu, list, applyButton, [](QTreeWidget* to) {
      auto* row = new CListViewItem(to, QStringLiteral("Door"));
      row->AddAlarmUID(QStringLiteral("uuid:alarms"));
      row->AddAlarmName(QStringLiteral("Door"));
      row->AddAlarmLocation(QString());
      row->AddAlarmType(QStringLiteral("ALARM"));
      row->AddAlarmIndex(1);
      row->AddCameraMotionServiceFlag(false);
    });
  }
  void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* /*applyButton*/,
                   int a) override {
    Hook(QStringLiteral("event:edit %1 %2 %3 %4")
             .arg(row != nullptr ? row->text(0) : QStringLiteral("-"),
                  parent != nullptr ? parent->objectName() : QStringLiteral("-"),
                  list != nullptr ? list->objectName() : QStringLiteral("-"))
             .arg(a));
  }
};
#elif FAKE_KIND == 8 || FAKE_KIND == 9
#if FAKE_KIND == 8
constexpr const char* kEditorName = "ScheduleCameraDlg";
constexpr const char* kEditorTag = "camera";
#else
constexpr const char* kEditorName = "ScheduleCameraGrpDlg";
constexpr const char* kEditorTag = "cameragroup";
#endif
class FakeCameraEditor : public ZtProcessWidePlugin<FakeCameraEditor, IZtPlugin>, public IScheduleCameraDlg {
 public:
  QString GetPluginName() override { return QLatin1String(kEditorName); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void SetRedundant(bool redundant) override {
    Hook(QStringLiteral("%1:redundant %2").arg(QLatin1String(kEditorTag)).arg(redundant ? 1 : 0));
  }
  // The fixed entry: camera "uuid:cam-fixed" in a folder "Fixed".
  bool FillButtonMenu(QWidget* /*parent*/, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                      int /*a*/) override {
    return FillFixedMenu(kEditorTag, menu, list, applyButton, [](QTreeWidget* to) {
      auto* folder = new QTreeWidgetItem(to, QStringList{QStringLiteral("Fixed")});
      new CListViewItem(folder, QStringLiteral("Fixed camera"), QStringLiteral("uuid:cam-fixed"), -1);
    });
  }
  void EditEntries(QWidget* parent, QTreeWidget* list, QPushButton* /*applyButton*/, int a) override {
    Hook(QStringLiteral("%1:edit %2 %3 %4")
             .arg(QLatin1String(kEditorTag), parent != nullptr ? parent->objectName() : QStringLiteral("-"),
                  list != nullptr ? list->objectName() : QStringLiteral("-"))
             .arg(a));
  }
};
#elif FAKE_KIND == 10
// Reports every call as "motion:<operation> ..."; answers "motion <name>" of the host: "add" (the
// page is placed), "throw add" (the placing raises), "cb modified", "changed", and the values
// "show", "pre", "post" (seconds), "number", "severity", "comment" (its number in the text).
class FakeMotion : public ZtProcessWidePlugin<FakeMotion, CSrvMotionDevicePlugin> {
 public:
  QString GetPluginName() override {
    return QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1");
  }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  bool AddTab(COnlineDeviceObj* camera, QTabWidget* tabs, QObject* notify) override {
    Hook(
        QStringLiteral("motion:add %1 %2 %3")
            .arg(Udn(camera), tabs != nullptr ? tabs->objectName() : QStringLiteral("-"),
                 notify != nullptr ? QLatin1String(notify->metaObject()->className()) : QStringLiteral("-")));
    if (Ask("throw add") > 0) throw CRkException();
    return Ask("add") > 0;
  }
  void RemoveTab() override { Hook(QStringLiteral("motion:remove")); }
  bool ApplyChanges() override {
    Hook(QStringLiteral("motion:apply"));
    return true;
  }
  void CancelChanges() override { Hook(QStringLiteral("motion:cancel")); }
  void SetMotionServiceCB(bool enabled, COnlineDeviceObj* camera) override {
    Hook(QStringLiteral("motion:cb %1 %2").arg(enabled ? 1 : 0).arg(Udn(camera)));
  }
  void SaveMotionServiceCB(COnlineDeviceObj* camera) override {
    Hook(QStringLiteral("motion:save cb %1").arg(Udn(camera)));
  }
  bool IsMotionServiceCBModified(COnlineDeviceObj* /*camera*/) override { return Ask("cb modified") > 0; }
  bool AttributeHasChanged() override { return Ask("changed") > 0; }
  QString GetMotionDetectionComment() override { return QStringLiteral("comment %1").arg(Ask("comment")); }
  bool GetShowMotionFlag() override { return Ask("show") > 0; }
  int GetMotionDetectionSeverity() override { return Ask("severity"); }
  int GetMotionDetectionNumber() override { return Ask("number"); }
  QTime GetMotionPreAlarm() override { return QTime(0, 0).addSecs(Ask("pre")); }
  QTime GetMotionPostAlarm() override { return QTime(0, 0).addSecs(Ask("post")); }

 private:
  static int Ask(const char* name) { return Answer(QStringLiteral("motion ") + QLatin1String(name)); }
  static QString Udn(COnlineDeviceObj* device) {
    return device != nullptr ? device->GetUDN() : QStringLiteral("-");
  }
};
#elif FAKE_KIND == 11
class FakeWorkspace : public ZtProcessWidePlugin<FakeWorkspace, CMediaWorkspace> {
 public:
  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
};
#elif FAKE_KIND == 12
class FakeDevicesTab : public ZtProcessWidePlugin<FakeDevicesTab, IZtViewServiceHlpr>,
                       public IAdminDevicesTab {
 public:
  FakeDevicesTab() { Hook(QStringLiteral("devices:new")); }
  ~FakeDevicesTab() override { Hook(QStringLiteral("devices:gone")); }
  FakeDevicesTab(const FakeDevicesTab&) = delete;
  FakeDevicesTab& operator=(const FakeDevicesTab&) = delete;
  QString GetPluginName() override { return QStringLiteral("AdminDevicePlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void CleanUpSelections(bool flag) override { Hook(QStringLiteral("devices:cleanup %1").arg(flag ? 1 : 0)); }
  QWidget* InitDeviceTab(QTabWidget* tabs, QPushButton* /*applyButton*/) override {
    if (!m_page.isNull()) return m_page;
    if (tabs == nullptr) return nullptr;
    m_page = new QWidget(tabs);
    m_page->setObjectName(GetTabName());
    auto* tree = new QTreeWidget(m_page);
    if (m_tree == nullptr) m_tree = tree;
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the tree's parent, the page, owns it
    tabs->addTab(m_page, QStringLiteral("Devices"));
    Hook(QStringLiteral("devices:init"));
    return m_page;
  }
  void DeviceOnline(COnlineDeviceObj* /*device*/) override { Hook(QStringLiteral("devices:online")); }
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {
    Hook(QStringLiteral("devices:offline"));
  }
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {
    Hook(QStringLiteral("devices:modified"));
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override { Hook(QStringLiteral("devices:list")); }
  bool CheckToSaveDeviceProperties(bool reload) override {
    Hook(QStringLiteral("devices:check %1").arg(reload ? 1 : 0));
    return true;
  }
  QString GetTabName() override { return QStringLiteral("AdminDevicesDlg"); }
  void CfgChanged() override {}
  // Whether the tree it works on is the one on the page it shows: compared by address only.
  bool SaveDeviceProperties() override {
    const bool bound = !m_page.isNull() && m_page->findChildren<QTreeWidget*>().contains(m_tree);
    Hook(QStringLiteral("devices:save ") + (bound ? QStringLiteral("bound") : QStringLiteral("stale")));
    return Answer(QStringLiteral("devices save")) == 0;
  }
  void CancelSelections() override { Hook(QStringLiteral("devices:cancel")); }

 private:
  QPointer<QWidget> m_page;
  QTreeWidget* m_tree = nullptr;
};
#elif FAKE_KIND == 13
// A plug-in under an agent's name that is not the agent: its callers are to take it as missing,
// never call it through the agent's table. FAKE_NAME is the name it answers for.
class FakeNotTheAgent : public ZtProcessWidePlugin<FakeNotTheAgent, IZtPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral(FAKE_NAME); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
#endif

}  // namespace

#if FAKE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(FakeDM)
#elif FAKE_KIND == 2
ZT_GUI_PLUGIN_ENTRY(FakeKeypad)
#elif FAKE_KIND == 3
ZT_GUI_PLUGIN_ENTRY(FakePairs)
#elif FAKE_KIND == 5
ZT_GUI_PLUGIN_ENTRY(FakeDateTime)
#elif FAKE_KIND == 6
ZT_GUI_PLUGIN_ENTRY(FakeBox)
#elif FAKE_KIND == 7
ZT_GUI_PLUGIN_ENTRY(FakeEventEditor)
#elif FAKE_KIND == 8 || FAKE_KIND == 9
ZT_GUI_PLUGIN_ENTRY(FakeCameraEditor)
#elif FAKE_KIND == 10
ZT_GUI_PLUGIN_ENTRY(FakeMotion)
#elif FAKE_KIND == 11
ZT_GUI_PLUGIN_ENTRY(FakeWorkspace)
#elif FAKE_KIND == 12
ZT_GUI_PLUGIN_ENTRY(FakeDevicesTab)
#elif FAKE_KIND == 13
ZT_GUI_PLUGIN_ENTRY(FakeNotTheAgent)
#endif
