// PairHandlers.cpp: locations between plain folders and check rows, and lists of plain rows.
#include "PairHandlers.h"

#include "ListPairWidget.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QTreeWidget>

namespace listpair {

namespace {
IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return dynamic_cast<IDMAbstract*>(plugin); }
}  // namespace

QString UidOf(QTreeWidgetItem* row) {
  if (const CListViewItem* item = CListViewItem::From(row)) return item->m_strUID;
  if (const CSimpleListViewItemEx* simple = CSimpleListViewItemEx::From(row)) return simple->m_strUID;
  return QString();
}

DeviceManagerRef::DeviceManagerRef() : m_plugin(CFactory::Instance()->GetPlugin("DMAbstract")) {}

DeviceManagerRef::~DeviceManagerRef() {
  if (m_plugin != nullptr) m_plugin->Release(-1);
}

IDMAbstract* DeviceManagerRef::Get() const { return AsDeviceManager(m_plugin); }

}  // namespace listpair

namespace {

bool IsChecked(const QTreeWidgetItem* row) {
  const QVariant state = row->data(0, Qt::CheckStateRole);
  return state.isValid() && state.toInt() == Qt::Checked;
}

QStringList PathOf(QTreeWidgetItem* row) {
  QStringList path;
  for (QTreeWidgetItem* up = row; up != nullptr; up = up->parent()) path.prepend(up->text(0));
  return path;
}

QTreeWidgetItem* FindTopLevel(QTreeWidget* tree, const QString& name) {
  if (tree == nullptr) return nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
  }
  return nullptr;
}

QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& name) {
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == name) return parent->child(i);
  }
  return nullptr;
}

/// A folder row that shows a tick box the operator cannot change; an existing row of that name is kept.
template <typename Parent>
QTreeWidgetItem* ReadOnlyFolder(Parent* parent, const QString& name, QTreeWidgetItem* found) {
  if (parent == nullptr) return nullptr;
  if (found != nullptr) return found;
  auto* row = new CReadOnlyCheckListItem(parent, name);
  row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
  return row;
}

/// A plain location folder of the helper, so that both lists of a pair hold the same kind of rows.
QTreeWidgetItem* LocationFolder(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& name) {
  CListPairWidget* pairs = CListPairWidget::Instance();
  return parent != nullptr ? pairs->InsertListViewFolder(parent, name)
                           : pairs->InsertListViewFolder(tree, name);
}

}  // namespace

QTreeWidgetItem* CCheckBoxListViewPairHndlr::FindCheckFolderItem(QTreeWidget* parent, QString name) {
  return FindTopLevel(parent, name);
}

QTreeWidgetItem* CCheckBoxListViewPairHndlr::FindCheckFolderItem(QTreeWidgetItem* parent, QString name) {
  return FindChild(parent, name);
}

QTreeWidgetItem* CCheckBoxListViewPairHndlr::Insert_ReadOnly_CheckListViewFolder(QTreeWidget* parent,
                                                                                 QString name) {
  return ReadOnlyFolder(parent, name, FindCheckFolderItem(parent, name));
}

QTreeWidgetItem* CCheckBoxListViewPairHndlr::Insert_ReadOnly_CheckListViewFolder(QTreeWidgetItem* parent,
                                                                                 QString name) {
  return ReadOnlyFolder(parent, name, FindCheckFolderItem(parent, name));
}

void CCheckBoxListViewPairHndlr::AddLocationsToListView(QString location, QTreeWidget* tree) {
  QStringList levels;
  try {
    listpair::DeviceManagerRef dm;
    if (dm.Get() != nullptr) levels = dm.Get()->ConvertStringToStringList(location);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    levels.clear();
  }
  QTreeWidgetItem* row = nullptr;
  for (const QString& level : levels) {
    row = row != nullptr ? Insert_ReadOnly_CheckListViewFolder(row, level)
                         : Insert_ReadOnly_CheckListViewFolder(tree, level);
    if (row == nullptr) return;
    row->setExpanded(true);
  }
  if (row == nullptr) return;
  row->setCheckState(0, Qt::Checked);
  // Inside a location chosen whole, the inner one cannot be chosen on its own.
  if (row->parent() != nullptr && IsChecked(row->parent()))
    row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
}

void CCheckBoxListViewPairHndlr::RecurseListViewForLoc(QTreeWidgetItem* first, QStringList* locations) {
  if (locations == nullptr) return;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (IsChecked(row)) locations->append(GetItemFullLocation(row));
    if (row->childCount() > 0) RecurseListViewForLoc(row->child(0), locations);
  }
}

QString CCheckBoxListViewPairHndlr::GetItemFullLocation(QTreeWidgetItem* item) {
  if (item == nullptr) return QString();
  const QStringList path = PathOf(item);
  try {
    listpair::DeviceManagerRef dm;
    return dm.Get() != nullptr ? dm.Get()->ConvertStringListToString(path) : QString();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return QString();
}

void CCheckBoxListViewPairHndlr::RecurseLocItems(QTreeWidgetItem* first, QTreeWidget* tree, bool moveLeft) {
  QTreeWidgetItem* row = first;
  while (row != nullptr) {
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (row->treeWidget() != nullptr && row->isSelected()) {
      AddLocToListView(row, tree, moveLeft);
      delete row;
    } else if (row->childCount() > 0) {
      RecurseLocItems(row->child(0), tree, moveLeft);
    }
    row = next;
  }
}

void CCheckBoxListViewPairHndlr::AddLocToListView(QTreeWidgetItem* folder, QTreeWidget* tree, bool moveLeft) {
  if (folder == nullptr) return;
  QTreeWidgetItem* deepest = MoveParentLocs(PathOf(folder), tree, moveLeft);
  if (deepest == nullptr) return;
  if (!moveLeft) {
    deepest->setCheckState(0, Qt::Checked);
    if (deepest->childCount() > 0) ChildItemsReadOnly(deepest->child(0));
  }
  if (folder->childCount() > 0) RecurseListViewForChildLoc(deepest, folder->child(0), tree, moveLeft);
}

void CCheckBoxListViewPairHndlr::ChildItemsReadOnly(QTreeWidgetItem* first) {
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
    if (row->childCount() > 0) ChildItemsReadOnly(row->child(0));
  }
}

QTreeWidgetItem* CCheckBoxListViewPairHndlr::MoveParentLocs(QStringList levels, QTreeWidget* tree,
                                                            bool moveLeft) {
  QTreeWidgetItem* row = nullptr;
  for (const QString& level : levels) {
    if (moveLeft)
      row = LocationFolder(row, tree, level);
    else
      row = row != nullptr ? Insert_ReadOnly_CheckListViewFolder(row, level)
                           : Insert_ReadOnly_CheckListViewFolder(tree, level);
    if (row == nullptr) return nullptr;
    row->setExpanded(true);
  }
  return row;
}

void CCheckBoxListViewPairHndlr::RecurseListViewForChildLoc(QTreeWidgetItem* newItem, QTreeWidgetItem* first,
                                                            QTreeWidget* tree, bool moveLeft) {
  if (newItem == nullptr) return;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    QTreeWidgetItem* copy = moveLeft ? LocationFolder(newItem, tree, row->text(0))
                                     : Insert_ReadOnly_CheckListViewFolder(newItem, row->text(0));
    if (copy == nullptr) continue;
    copy->setExpanded(true);
    if (!moveLeft) copy->setCheckState(0, Qt::Checked);
    if (row->childCount() > 0) RecurseListViewForChildLoc(copy, row->child(0), tree, moveLeft);
  }
}

QTreeWidgetItem* CCheckBoxListViewPairHndlr::CheckListView(QTreeWidgetItem* checked, QTreeWidget* findTree,
                                                           QString location, int& result) {
  QTreeWidgetItem* row =
      checked != nullptr ? FindCheckFolderItem(checked, location) : FindCheckFolderItem(findTree, location);
  if (row == nullptr) {
    result = 0;
    return nullptr;
  }
  result = IsChecked(row) ? -1 : 1;
  return row;
}

void CCheckBoxListViewPairHndlr::CreateLocationFolders(COnlineDeviceObj* device, QTreeWidget* addTree,
                                                       QTreeWidget* findTree) {
  if (device == nullptr) return;
  int result = 1;
  QTreeWidgetItem* found = nullptr;
  QTreeWidgetItem* folder = nullptr;
  for (const QString& level : device->GetLocationList()) {
    if (level.isEmpty()) continue;
    // Once a level is missing from the find list nothing deeper can be checked there.
    if (result == 1) {
      found = CheckListView(found, findTree, level, result);
      if (result == -1) return;
    }
    folder = LocationFolder(folder, addTree, level);
    if (folder == nullptr) return;
  }
}

QTreeWidgetItem* CSimpleListViewPairHndlr::FindFolderItem(QTreeWidget* parent, QString name) {
  return FindTopLevel(parent, name);
}

QTreeWidgetItem* CSimpleListViewPairHndlr::FindFolderItem(QTreeWidgetItem* parent, QString name) {
  return FindChild(parent, name);
}

QTreeWidgetItem* CSimpleListViewPairHndlr::InsertListViewFolder(QTreeWidget* parent, QString name) {
  if (parent == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(parent, name)) return found;
  auto* row = new QTreeWidgetItem(parent);
  row->setText(0, name);
  return row;
}

QTreeWidgetItem* CSimpleListViewPairHndlr::InsertListViewFolder(QTreeWidgetItem* parent, QString name) {
  if (parent == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(parent, name)) return found;
  auto* row = new QTreeWidgetItem(parent);
  row->setText(0, name);
  return row;
}

void CSimpleListViewPairHndlr::MoveItems(QTreeWidget* from, QTreeWidget* to) {
  if (from == nullptr || to == nullptr || from->topLevelItemCount() == 0) return;
  QTreeWidgetItem* row = from->topLevelItem(0);
  while (row != nullptr) {
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (row->isSelected()) {
      const QString text = row->text(0);
      delete row;
      InsertListViewFolder(to, text);
    }
    row = next;
  }
}

void CSimpleListViewPairHndlr::RecurseListViewForItems(QTreeWidgetItem* first, QStringList* texts) {
  if (texts == nullptr) return;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    texts->append(row->text(0));
    if (row->childCount() > 0) RecurseListViewForItems(row->child(0), texts);
  }
}

void CSimpleListViewPairHndlr::RecurseListViewForUIDs(QTreeWidgetItem* first, QStringList* uids) {
  if (uids == nullptr) return;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      RecurseListViewForUIDs(row->child(0), uids);
      continue;
    }
    // A plain row carries no UID, and an empty entry would stand for no device.
    if (CListViewItem::From(row) != nullptr || CSimpleListViewItemEx::From(row) != nullptr)
      uids->append(listpair::UidOf(row));
  }
}
