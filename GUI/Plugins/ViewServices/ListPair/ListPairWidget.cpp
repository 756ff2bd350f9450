// ListPairWidget.cpp: the paired-list helper's folders, membership test and move.
#include "ListPairWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

namespace {

__attribute__((no_sanitize("vptr"))) IDMAbstract* AsDeviceManager(IZtPlugin* plugin) {
  return static_cast<IDMAbstract*>(plugin);
}

/// The reference to the device manager, given back on every way out.
class DeviceManagerRef {
 public:
  DeviceManagerRef() : m_plugin(CFactory::Instance()->GetPlugin("DMAbstract")) {}
  ~DeviceManagerRef() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  DeviceManagerRef(const DeviceManagerRef&) = delete;
  DeviceManagerRef& operator=(const DeviceManagerRef&) = delete;
  IDMAbstract* Get() const { return m_plugin != nullptr ? AsDeviceManager(m_plugin) : nullptr; }

 private:
  IZtPlugin* m_plugin;
};

QString UidOf(QTreeWidgetItem* row) {
  if (const CListViewItem* item = CListViewItem::From(row)) return item->m_strUID;
  if (const CSimpleListViewItemEx* simple = CSimpleListViewItemEx::From(row)) return simple->m_strUID;
  return QString();
}

bool IsKnownRow(QTreeWidgetItem* row) {
  return CListViewItem::From(row) != nullptr || CSimpleListViewItemEx::From(row) != nullptr;
}

bool IsSelectedRow(QTreeWidgetItem* row) { return row->treeWidget() != nullptr && row->isSelected(); }

/// A device row under `folder` standing for `source`, with its text, identifier, index and flags.
CListViewItem* CopyDeviceRow(QTreeWidgetItem* folder, QTreeWidgetItem* source) {
  const CListViewItem* item = CListViewItem::From(source);
  auto* row =
      new CListViewItem(folder, source->text(0), UidOf(source), item != nullptr ? item->m_nIndex : -1);
  row->setFlags(source->flags());
  row->setExpanded(true);
  return row;
}

}  // namespace

QTreeWidgetItem* CListPairWidget::FindFolderItem(QTreeWidget* tree, QString name) {
  if (tree == nullptr || tree->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0).isEmpty())
    return nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
  }
  return nullptr;
}

QTreeWidgetItem* CListPairWidget::FindFolderItem(QTreeWidgetItem* parent, QString name) {
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == name) return parent->child(i);
  }
  return nullptr;
}

QTreeWidgetItem* CListPairWidget::InsertListViewFolder(QTreeWidget* tree, QString name) {
  if (tree == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(tree, name)) return found;
  return new CListViewItem(tree, name);
}

QTreeWidgetItem* CListPairWidget::InsertListViewFolder(QTreeWidgetItem* parent, QString name) {
  if (parent == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(parent, name)) return found;
  return new CListViewItem(parent, name, QString(), -1);
}

QTreeWidgetItem* CListPairWidget::InitLocationFolders(QTreeWidget* tree, QString location,
                                                      QTreeWidgetItem* parent) {
  QStringList path;
  {
    DeviceManagerRef dm;
    if (dm.Get() == nullptr) return nullptr;
    path = dm.Get()->ConvertStringToStringList(location);
  }
  return InitLocationFolders(tree, path, parent);
}

QTreeWidgetItem* CListPairWidget::InitLocationFolders(QTreeWidget* tree, QStringList path,
                                                      QTreeWidgetItem* parent) {
  if (path.isEmpty()) return nullptr;
  QTreeWidgetItem* folder = parent;
  for (const QString& name : path) {
    folder = folder != nullptr ? InsertListViewFolder(folder, name) : InsertListViewFolder(tree, name);
    if (folder == nullptr) return nullptr;
  }
  return folder;
}

QTreeWidgetItem* CListPairWidget::CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                                            QTreeWidgetItem* parent) {
  if (device == nullptr) return parent;
  QStringList path = device->GetLocationList();
  if (path.isEmpty()) path.append(CUtility::GetUnknownText());
  QTreeWidgetItem* folder = parent;
  for (const QString& name : path) {
    if (name.isEmpty()) continue;
    folder = folder != nullptr ? InsertListViewFolder(folder, name) : InsertListViewFolder(tree, name);
  }
  return folder;
}

bool CListPairWidget::IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) {
  if (tree == nullptr || tree->topLevelItemCount() == 0) return false;
  return RecurseDevicesInListView(tree->topLevelItem(0), uid, index, motion);
}

bool CListPairWidget::RecurseDevicesInListView(QTreeWidgetItem* first, QString uid, int index, int motion) {
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      if (RecurseDevicesInListView(row->child(0), uid, index, motion)) return true;
      continue;
    }
    // Rows of other kinds carry no device and never match.
    const CListViewItem* item = CListViewItem::From(row);
    if (item == nullptr || item->m_strUID != uid) continue;
    if (index != -1 && index != item->m_nIndex) continue;
    if (motion != -1 && motion != (item->m_bAlarmMotionService ? 1 : 0)) continue;
    return true;
  }
  return false;
}

int CListPairWidget::MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool schedule) {
  int moved = 0;
  if (from == nullptr || to == nullptr || from->topLevelItemCount() == 0) return moved;
  RecurseChildItems(nullptr, from->topLevelItem(0), to, from, schedule, moved);
  return moved;
}

void CListPairWidget::RecurseChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                        QTreeWidget* from, bool schedule, int& moved) {
  QTreeWidgetItem* row = first;
  while (row != nullptr) {
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (IsSelectedRow(row) && row->childCount() == 0) {
      if (QTreeWidgetItem* folder = AddParentLocations(row->parent(), to)) {
        CListViewItem* copy = CopyDeviceRow(folder, row);
        if (const CListViewItem* item = CListViewItem::From(row))
          copy->m_bAlarmMotionService = item->m_bAlarmMotionService;
        MoveDeviceProperties(row, copy, schedule);
      } else {
        auto* simple = new CSimpleListViewItemEx(to, row->text(0), UidOf(row));
        simple->setFlags(row->flags());
        const CSimpleListViewItemEx* source = CSimpleListViewItemEx::From(row);
        if (source != nullptr) simple->m_strPixmap = source->m_strPixmap;
        simple->setExpanded(true);
        if (!simple->m_strPixmap.isEmpty() && !row->icon(0).isNull()) simple->setIcon(0, row->icon(0));
      }
      ++moved;
      RemoveChildItem(row);
    } else if (IsSelectedRow(row)) {
      next = AddFolderItems(newFolder, row, to, from, schedule, moved);
    } else {
      if (row->childCount() > 0) RecurseChildItems(newFolder, row->child(0), to, from, schedule, moved);
      // Folders the move emptied, and folders that were empty before, leave the source list.
      if (row->childCount() == 0 && UidOf(row).isEmpty() && IsKnownRow(row)) RemoveChildItem(row);
    }
    row = next;
  }
}

QTreeWidgetItem* CListPairWidget::AddFolderItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* folder,
                                                 QTreeWidget* to, QTreeWidget* from, bool schedule,
                                                 int& moved) {
  QTreeWidgetItem* copy = AddParentLocations(folder, to);
  AddChildItems(copy, folder->child(0), to, from, schedule, moved);
  return RemoveFolderItems(folder, from);
}

QTreeWidgetItem* CListPairWidget::AddParentLocations(QTreeWidgetItem* folder, QTreeWidget* to) {
  if (folder == nullptr) return nullptr;
  QTreeWidgetItem* parentCopy =
      folder->parent() != nullptr ? AddParentLocations(folder->parent(), to) : nullptr;
  QTreeWidgetItem* copy = parentCopy != nullptr ? InsertListViewFolder(parentCopy, folder->text(0))
                                                : InsertListViewFolder(to, folder->text(0));
  if (copy == nullptr) return nullptr;
  copy->setFlags(folder->flags());
  copy->setExpanded(true);
  return copy;
}

void CListPairWidget::AddChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                    QTreeWidget* from, bool schedule, int& moved) {
  QTreeWidgetItem* row = first;
  while (row != nullptr) {
    if (row->childCount() > 0) {
      row = AddFolderItems(newFolder, row, to, from, schedule, moved);
      continue;
    }
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (newFolder != nullptr) {
      CListViewItem* copy = CopyDeviceRow(newFolder, row);
      ++moved;
      MoveDeviceProperties(row, copy, schedule);
    }
    RemoveChildItem(row);
    row = next;
  }
}

QTreeWidgetItem* CListPairWidget::RemoveFolderItems(QTreeWidgetItem* folder, QTreeWidget* /*from*/) {
  return RemoveChildItem(folder);
}

QTreeWidgetItem* CListPairWidget::RemoveChildItem(QTreeWidgetItem* child) {
  if (child == nullptr) return nullptr;
  QTreeWidgetItem* next = CUtility::GetNextItem(child);
  delete child;
  return next;
}

void CListPairWidget::MoveDeviceProperties(QTreeWidgetItem* from, QTreeWidgetItem* to, bool schedule) {
  const CListViewItem* source = CListViewItem::From(from);
  CListViewItem* target = CListViewItem::From(to);
  if (source == nullptr || target == nullptr) return;
  target->m_strPixmap = source->m_strPixmap;
  if (!source->m_strPixmap.isEmpty()) target->setIcon(0, source->icon(0));
  target->m_strAlarmType = source->m_strAlarmType;
  target->m_bAlarmMotionService = source->m_bAlarmMotionService;
  if (!schedule) return;
  target->m_strNVR = source->m_strNVR;
  target->m_strDuration = source->m_strDuration;
  target->m_strScriptID = source->m_strScriptID;
  target->m_strPreAlarmDuration = source->m_strPreAlarmDuration;
}

ZT_GUI_PLUGIN_ENTRY(CListPairWidget)
