// ListViewPairHndlr.h: the tree-folder helper "ListViewPairHndlr" (type "ViewServiceHelper") as the
// selection dialogs call it: location folders made on demand in a tree. Its operations are called
// by position: the order below is the interface (the administration's paired lists use the first
// six in the same order).
#ifndef ZT_GUIENGINE_LISTVIEWPAIRHNDLR_H
#define ZT_GUIENGINE_LISTVIEWPAIRHNDLR_H

#include "System/ZtPlugin.h"

#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class QTreeWidget;
class QTreeWidgetItem;

class CListViewPairHndlr : public IZtPlugin {
 public:
  /// The top-level folder row `name` of `tree`, made when missing.
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) = 0;
  /// The folder chain of a location text (names joined with "/") below `parent`, or the top level.
  virtual QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location,
                                               QTreeWidgetItem* parent) = 0;
  /// The folder chain of `path` (empty names included) below `parent`, or the top level; null for
  /// an empty path.
  virtual QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QStringList path,
                                               QTreeWidgetItem* parent) = 0;
  /// The chain of the device's location list (the unknown text for none), its empty names skipped,
  /// below `parent` or the top level: the last folder; `parent` when no name was used.
  virtual QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                                     QTreeWidgetItem* parent) = 0;
  virtual bool IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) = 0;
  virtual int MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool keep) = 0;
  /// The child folder `name` of `parent`, made when missing.
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) = 0;
};

/// The helper the factory handed out; its type information lives in its own module.
__attribute__((no_sanitize("vptr"))) inline CListViewPairHndlr* AsListViewPairHndlr(IZtPlugin* plugin) {
  return static_cast<CListViewPairHndlr*>(plugin);
}

#endif
