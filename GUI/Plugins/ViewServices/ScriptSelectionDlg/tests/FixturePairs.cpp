// FixturePairs.cpp: a tree-folder helper "ListViewPairHndlr" with the folder rules the selection
// dialogs rely on, standing in for the shared widget library's.
#include "System/ListViewPairHndlr.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Builds folder paths in a tree by finding before creating. Child compares the text of column 0,
// case included, among the parent's children, or among the top-level rows when the parent is null,
// and appends a row only when none matches. The path methods feed each folder back in as the next
// parent, so asking twice for one path gives the same folder. The tree owns the rows; callers get
// borrowed pointers.
QTreeWidgetItem* Child(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name) {
  const int count = parent != nullptr ? parent->childCount() : tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* row = parent != nullptr ? parent->child(i) : tree->topLevelItem(i);
    if (row->text(0) == name) return row;
  }
  auto* row = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  row->setText(0, name);
  return row;
}

class FixturePairs : public ZtProcessWidePlugin<FixturePairs, CListViewPairHndlr, ZtTearDown::AtZero> {
 public:
  QString GetPluginName() override { return QStringLiteral("ListViewPairHndlr"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) override {
    return tree != nullptr ? Child(tree, nullptr, name) : nullptr;
  }
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) override {
    return parent != nullptr ? Child(parent->treeWidget(), parent, name) : nullptr;
  }
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location,
                                       QTreeWidgetItem* parent) override {
    // "Hall/Door" becomes Hall with Door beneath it. The split keeps empty parts, so an empty
    // location is a path of one empty name and not an empty path.
    return InitLocationFolders(tree, location.split(QLatin1Char('/')), parent);
  }
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QStringList path,
                                       QTreeWidgetItem* parent) override {
    // An empty path gives null even when a parent was passed.
    if (tree == nullptr || path.isEmpty()) return nullptr;
    QTreeWidgetItem* folder = parent;
    for (const QString& name : path) folder = Child(tree, folder, name);
    return folder;
  }
  QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                             QTreeWidgetItem* parent) override {
    if (device == nullptr || tree == nullptr) return nullptr;
    QStringList path = device->GetLocationList();
    // A device without a location goes into the folder for unknown ones, so it still has a place
    // in the tree.
    if (path.isEmpty()) path = QStringList{CUtility::GetUnknownText()};
    QTreeWidgetItem* folder = parent;
    for (const QString& name : path) {
      // Empty levels are skipped: "Hall", "", "Door" ends in Hall/Door. If all names are empty,
      // the result is the given parent, which may be null.
      if (!name.isEmpty()) folder = Child(tree, folder, name);
    }
    return folder;
  }
  bool IsDeviceInListViewItems(QTreeWidget*, QString, int, int) override { return false; }
  int MoveListViewItem(QTreeWidget*, QTreeWidget*, bool) override { return 0; }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FixturePairs)
