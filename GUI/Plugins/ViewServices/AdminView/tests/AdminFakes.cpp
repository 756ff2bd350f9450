// AdminFakes.cpp: the administration's neighbours in its tests' device directory, one library per
// FAKE_KIND (1 the device manager "DMAbstract", 2 the on-screen keyboard "VirtualKeypadPlugin", 3
// the paired-list helper "ListViewPairHndlr" with nested location folders, 4 the tree helper
// "TreeViewWidget", 5 the schedules' date-time entry editor "ScheduleDateTimeDlg", with plain English names
// and formats). Each reports its calls through the test host's GuiFixtureHook; the device manager's logons
// and rights come from the host's AdminAnswer.
#include "AdminNeighbours.h"

#include "System/DeviceManagerSeam.h"
#include "System/DMAbstractSlots.h"
#include "System/OnlineDeviceObj.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <dlfcn.h>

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

#if FAKE_KIND == 1
// A user logs on with any password when the host lets them; the login id is the user's name.
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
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
};
#elif FAKE_KIND == 2
class FakeKeypad : public ZtProcessWidePlugin<FakeKeypad, VkpPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowKeyboard(QWidget* parent, QWidget* receiver) override {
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
  bool IsDeviceInListViewItems(QTreeWidget* /*tree*/, QString /*uid*/, int /*index*/,
                               int /*motion*/) override {
    return false;
  }
  int MoveListViewItem(QTreeWidget* /*from*/, QTreeWidget* /*to*/, bool /*keep*/) override { return 0; }
};
#elif FAKE_KIND == 5
class FakeDateTime : public ZtProcessWidePlugin<FakeDateTime, CScheduleDateTimeDlg> {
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
};
#else
class FakeTree : public ZtProcessWidePlugin<FakeTree, CTreeViewWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("TreeViewWidget"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QTreeWidgetItem* FindFolderItemText(QTreeWidget* /*tree*/, QString /*text*/) override { return nullptr; }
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
#else
ZT_GUI_PLUGIN_ENTRY(FakeTree)
#endif
