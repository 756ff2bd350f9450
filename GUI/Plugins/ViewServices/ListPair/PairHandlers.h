// PairHandlers.h: the two handlers the paired-list helper makes for one call: locations moved
// between plain folders and a tree of check rows, and lists of plain rows moved by their texts.
#ifndef ZT_LISTPAIR_PAIRHANDLERS_H
#define ZT_LISTPAIR_PAIRHANDLERS_H

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class COnlineDeviceObj;
class IDMAbstract;
class IZtPlugin;
class QTreeWidget;

namespace listpair {

/// The UID a row of the lists carries; empty for a folder and for a row of another kind.
QString UidOf(QTreeWidgetItem* row);

/// A reference to the device manager "DMAbstract", given back on every way out.
class DeviceManagerRef {
 public:
  DeviceManagerRef();
  ~DeviceManagerRef();
  DeviceManagerRef(const DeviceManagerRef&) = delete;
  DeviceManagerRef& operator=(const DeviceManagerRef&) = delete;
  /// Null when the factory had none.
  IDMAbstract* Get() const;

 private:
  IZtPlugin* m_plugin;
};

}  // namespace listpair

/// A check row whose check box the program sets and the operator cannot toggle.
class CReadOnlyCheckListItem : public QTreeWidgetItem {
 public:
  CReadOnlyCheckListItem(QTreeWidget* parent, const QString& name) : QTreeWidgetItem(parent) {
    setText(0, name);
  }
  CReadOnlyCheckListItem(QTreeWidgetItem* parent, const QString& name) : QTreeWidgetItem(parent) {
    setText(0, name);
  }
  virtual void activate() {}
};

/// Whole locations between a tree of plain location folders (the left list) and a tree of check
/// rows (the right list), where a checked row stands for its location with everything below it.
class CCheckBoxListViewPairHndlr {
 public:
  CCheckBoxListViewPairHndlr() = default;
  virtual ~CCheckBoxListViewPairHndlr() = default;
  CCheckBoxListViewPairHndlr(const CCheckBoxListViewPairHndlr&) = delete;
  CCheckBoxListViewPairHndlr& operator=(const CCheckBoxListViewPairHndlr&) = delete;

  /// Moves the selected rows from `first` on (and below unselected ones) into `tree`: left as plain
  /// folders, right as checked rows.
  void RecurseLocItems(QTreeWidgetItem* first, QTreeWidget* tree, bool moveLeft);
  void AddLocToListView(QTreeWidgetItem* folder, QTreeWidget* tree, bool moveLeft);
  /// Takes the selectable flag from `first`, its following siblings and everything below them.
  void ChildItemsReadOnly(QTreeWidgetItem* first);
  QTreeWidgetItem* MoveParentLocs(QStringList levels, QTreeWidget* tree, bool moveLeft);
  void RecurseListViewForChildLoc(QTreeWidgetItem* newItem, QTreeWidgetItem* first, QTreeWidget* tree,
                                  bool moveLeft);
  QTreeWidgetItem* Insert_ReadOnly_CheckListViewFolder(QTreeWidget* parent, QString name);
  QTreeWidgetItem* Insert_ReadOnly_CheckListViewFolder(QTreeWidgetItem* parent, QString name);
  QTreeWidgetItem* FindCheckFolderItem(QTreeWidget* parent, QString name);
  QTreeWidgetItem* FindCheckFolderItem(QTreeWidgetItem* parent, QString name);
  /// Writes the location text as check rows and checks its deepest one.
  void AddLocationsToListView(QString location, QTreeWidget* tree);
  /// The full locations of the checked rows from `first` on, in pre-order.
  void RecurseListViewForLoc(QTreeWidgetItem* first, QStringList* locations);
  /// The location text of the row and its ancestors; empty without the device manager.
  QString GetItemFullLocation(QTreeWidgetItem* item);
  /// The device's location folders in `addTree`, down to the first level checked in `findTree`.
  void CreateLocationFolders(COnlineDeviceObj* device, QTreeWidget* addTree, QTreeWidget* findTree);
  /// The row `location` below `checked` (or at the top of `findTree`); `result` 0 when there is
  /// none, -1 when it is checked, 1 when not.
  QTreeWidgetItem* CheckListView(QTreeWidgetItem* checked, QTreeWidget* findTree, QString location,
                                 int& result);
};

/// Lists of plain rows: the selected top-level rows move by their texts alone.
class CSimpleListViewPairHndlr {
 public:
  CSimpleListViewPairHndlr() = default;
  virtual ~CSimpleListViewPairHndlr() = default;
  CSimpleListViewPairHndlr(const CSimpleListViewPairHndlr&) = delete;
  CSimpleListViewPairHndlr& operator=(const CSimpleListViewPairHndlr&) = delete;

  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* parent, QString name);
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name);
  QTreeWidgetItem* FindFolderItem(QTreeWidget* parent, QString name);
  QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* parent, QString name);
  void MoveItems(QTreeWidget* from, QTreeWidget* to);
  /// Every row's text from `first` on, folders included, in pre-order.
  void RecurseListViewForItems(QTreeWidgetItem* first, QStringList* texts);
  /// The UID of every row without children from `first` on, in pre-order; a plain row gives an
  /// empty one.
  void RecurseListViewForUIDs(QTreeWidgetItem* first, QStringList* uids);
};

#endif
