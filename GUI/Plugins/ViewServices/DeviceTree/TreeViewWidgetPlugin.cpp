// TreeViewWidgetPlugin.cpp: rows, folders and the organisations of the device tree widget.
#include "TreeViewWidgetPlugin.h"

#include "DeviceTreeView.h"
#include "SearchResults.h"
#include "System/DataStore.h"
#include "System/ZtOS.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPixmap>

#include <syslog.h>

namespace {

// Makes the rows and folders of the device trees, files devices into them by location, camera
// group, type, number or name, and finds, updates and removes them again. Rows are matched to
// devices by UDN in nearly all look-ups, and folders by the name they were filed under, so adding
// and removing must derive that name in the same way. Adding and removing change the tree at once,
// whereas the update methods only read it and post an event with the new icon and text to a
// receiver. Several adding methods switch sorting off first and leave it off while the tree's
// updates are disabled, so a caller can fill a tree in bulk.
CTreeViewItem* Row(QTreeWidgetItem* item) { return CTreeViewItem::From(item); }

// The device a row holds; null for a folder or a plain row.
COnlineDeviceObj* DeviceOf(QTreeWidgetItem* item) {
  CTreeViewItem* row = Row(item);
  return row != nullptr ? row->GetDevice() : nullptr;
}

// Compares identifiers, not pointers, so a row matches even if it holds another object for the
// same device. Folders hold no device and never match.
bool HoldsUid(QTreeWidgetItem* item, const QString& uid) {
  COnlineDeviceObj* d = DeviceOf(item);
  return d != nullptr && d->GetUdn() == uid;
}

QString LocName(QTreeWidgetItem* item) {
  CTreeViewItem* row = Row(item);
  return row != nullptr ? row->GetLocName() : QString();
}

// An empty name leaves the pixmap null, which clears the row's icon.
void SetIconFrom(QTreeWidgetItem* item, const QString& iconName) {
  QPixmap pixmap;
  if (!iconName.isEmpty()) CUtility::GetCachedPixmapFullPath(iconName, pixmap);
  item->setIcon(0, QIcon(pixmap));
}

// The update names the row's device as well as the row: the row may be freed before the receiver
// handles the event, and a new row made at its address must not take the text.
bool Post(QObject* receiver, QTreeWidgetItem* item, const QString& icon, const QString& text) {
  COnlineDeviceObj* device = DeviceOf(item);
  if (receiver == nullptr || device == nullptr) return false;
  // The event queue takes ownership of the event. True therefore means that the update was queued,
  // not that the row has changed.
  QCoreApplication::postEvent(receiver, new CUpdateListViewPixmap(item, device->GetUdn(), icon, text));
  return true;
}

// The row is detached from its tree first; deleting it also deletes the rows below it.
void RemoveRow(QTreeWidgetItem* item) { delete CUtility::TakeTreeWidgetItem(item); }

// Removes `parent` and its ancestors while each is left without children.
void RemoveEmptyAncestors(QTreeWidgetItem* parent) {
  while (parent != nullptr && parent->childCount() == 0) {
    // The next level up has to be read before the row is freed. With Site > Floor > Room and the
    // last device gone from Room, all three go; if Floor has a second room, the loop stops at
    // Floor.
    QTreeWidgetItem* up = parent->parent();
    RemoveRow(parent);
    parent = up;
  }
}

// The folder names of a device's location: each empty level, and an empty path, named by the
// unknown text. Adding, updating and removing all follow this one rule.
QStringList LocationChain(COnlineDeviceObj* device) {
  // The result has at least one level, so callers may use first() and at(0) without a test. For
  // example, a path of "Site", "", "Room" becomes "Site", the unknown text, "Room".
  QStringList path = devicetree::LocationPath(device);
  if (path.isEmpty()) return {CUtility::GetUnknownText()};
  for (QString& level : path) {
    if (level.isEmpty()) level = CUtility::GetUnknownText();
  }
  return path;
}

// The folder at the end of the device's location chain; null when the chain is not there.
QTreeWidgetItem* FindLocationFolder(QTreeWidget* tree, COnlineDeviceObj* device, bool checkRunning) {
  if (tree == nullptr) return nullptr;
  const QStringList chain = LocationChain(device);
  int level = 0;
  QTreeWidgetItem* row = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
  // For the chain "Site", "Floor", the walk moves along until a row is named "Site", steps to that
  // row's first child, and moves along again until "Floor", the last level, is found. The level
  // only rises, and the return at the last one keeps at(level) in range. With checkRunning set,
  // the search gives up with null once the program stops running.
  while (row != nullptr && (!checkRunning || CUtility::IsRunning())) {
    if (LocName(row) != chain.at(level)) {
      row = CUtility::GetNextItem(row);
      continue;
    }
    if (level == chain.size() - 1) return row;
    ++level;
    row = row->childCount() > 0 ? row->child(0) : nullptr;
  }
  return nullptr;
}

// The update look-ups only read the tree and post their changes, so a tree that sorts is left
// alone: switching its sorting off and on would sort every row for one device's notice. One that
// does not sort is switched on after the look-up.
void SortAfterLookUp(QTreeWidget* tree) {
  if (tree != nullptr && !tree->isSortingEnabled()) tree->setSortingEnabled(true);
}

// Switching sorting off costs as much as a device's whole row, even when it is off already: a
// fill of many devices leaves it off once and adds each row without it.
void SwitchSortingOff(QTreeWidget* tree) {
  if (tree != nullptr && tree->isSortingEnabled()) tree->setSortingEnabled(false);
}

// Switching sorting on sorts the tree at once. A caller that fills many devices disables the
// tree's updates and so avoids a sort per device; it then has to switch sorting on itself.
void SwitchSortingOnIfUpdating(QTreeWidget* tree) {
  if (tree != nullptr && tree->updatesEnabled()) tree->setSortingEnabled(true);
}

}  // namespace

QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidgetItem* parent) {
  // A parent that Row() does not recognise as one of the widget's own rows yields null instead of
  // a new row.
  CTreeViewItem* p = Row(parent);
  if (p != nullptr) return new CTreeViewItem(p);
  return nullptr;
}
QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidgetItem* parent, COnlineDeviceObj* pDevice) {
  CTreeViewItem* p = Row(parent);
  return p != nullptr ? new CTreeViewItem(p, pDevice) : nullptr;
}
QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidget* parent, QString strName, QString strUID) {
  return new CTreeViewItem(parent, strName, strUID);
}
QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidgetItem* parent, QString strName) {
  return new CTreeViewItem(parent, strName);
}
QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice,
                                                     bool bDrag) {
  return new CTreeViewItem(parent, pDevice, bDrag);
}
QTreeWidgetItem* CTreeViewWidget::CreateTreeViewItem(QTreeWidget* parent, QTreeWidgetItem* pAfter,
                                                     COnlineDeviceObj* pDevice) {
  return new CTreeViewItem(parent, pAfter, pDevice);
}

QTreeWidgetItem* CTreeViewWidget::CreateSearchTreeViewItem(QString strNVRUID, QString strStartTime,
                                                           QString strHiddenISODate, QString strStopTime,
                                                           QString duration, StreamParameters* pStreamParam) {
  return new CSearchResultsItem(strNVRUID, strStartTime, strHiddenISODate, strStopTime, duration,
                                pStreamParam);
}
QTreeWidgetItem* CTreeViewWidget::CreateSearchTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice,
                                                           QString strAlarmName, QString strStartTime,
                                                           QString strHiddenISODate, int nSeverity,
                                                           QString strEventType,
                                                           StreamParameters* pStreamParam, bool bHasAccess) {
  return new CSearchResultsItem(parent, pDevice, strAlarmName, strStartTime, strHiddenISODate, nSeverity,
                                strEventType, pStreamParam, bHasAccess);
}
QTreeWidget* CTreeViewWidget::CreateSearchTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) {
  auto* tree = new CSearchResultsTree(parent, name, Qt::WindowFlags(), nDragType);
  // The viewport has to be the tip's parent, since showTip does nothing without a parent widget.
  // The tree keeps the pointer and deletes the tip in its destructor.
  tree->m_pTip = new CSearchResultTip(tree->viewport(), tree);
  return tree;
}

bool CTreeViewWidget::TreeViewItemCanDecode(const QMimeData* e) {
  return e != nullptr && e->hasFormat(QString::fromLatin1(kTreeViewDragFormat));
}

bool CTreeViewWidget::TreeViewItemDecode(const QMimeData* e, QObject* source, QTreeWidget* pTreeView) {
  // Only a CTreeView, or a tree derived from it such as the search tree, can read the format; any
  // other tree gives false.
  auto* view = dynamic_cast<CTreeView*>(pTreeView);
  if (e == nullptr || view == nullptr) return false;
  const QByteArray bytes = e->data(QString::fromLatin1(kTreeViewDragFormat));
  if (bytes.isEmpty()) return false;
  return view->fromStream(bytes, source);
}

QTreeWidget* CTreeViewWidget::CreateTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) {
  return new CTreeView(parent, name, Qt::WindowFlags(), nDragType);
}

// Acts on the whole level that pItem belongs to, not on pItem alone, and then on each level below.
// That is why passing child(0) is enough to reach all the children, and why passing any top-level
// row covers the entire tree.
void CTreeViewWidget::Expand_Collapse_All(QTreeWidgetItem* pItem, bool bExpand) {
  if (pItem == nullptr) return;
  QList<QTreeWidgetItem*> level;
  if (QTreeWidgetItem* parent = pItem->parent()) {
    for (int i = 0; i < parent->childCount(); ++i) level.append(parent->child(i));
  } else if (QTreeWidget* tree = pItem->treeWidget()) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) level.append(tree->topLevelItem(i));
  } else {
    // A row with no parent and no tree has no siblings to collect, so it stands for its level
    // alone.
    level.append(pItem);
  }
  for (QTreeWidgetItem* row : level) {
    row->setExpanded(bExpand);
    if (row->childCount() > 0) Expand_Collapse_All(row->child(0), bExpand);
  }
}

// Finds or makes one folder per level of the chain and puts the device's row in the last one.
// There is no check for an existing row: adding the same device twice gives two rows.
QTreeWidgetItem* CTreeViewWidget::AddDeviceByLocation(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                                      bool /*bDragEnabled*/) {
  SwitchSortingOff(pTreeView);
  const QStringList chain = LocationChain(pDevice);
  QTreeWidgetItem* folder = InsertListViewFolder(pTreeView, chain.first(), QString());
  for (int i = 1; i < chain.size() && folder != nullptr; ++i)
    folder = InsertListViewFolder(folder, chain.at(i));
  QTreeWidgetItem* row = folder != nullptr ? InsertListViewItem(folder, pDevice) : nullptr;
  SwitchSortingOnIfUpdating(pTreeView);
  return row;
}

// A group passes if filters are not in use or if GetShowCameraGrp() is set; only otherwise must it
// be found among the filtered groups.
bool CTreeViewWidget::CheckCameraGroupFilters(const QString& strCameraGroup) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (!prefs->GetUseFilters() || prefs->GetShowCameraGrp()) return true;
  return prefs->FindFilterCamGrp(strCameraGroup);
}

// A camera gets one row in each of its named groups, so a camera in "Lobby" and "Gate" appears
// twice. The result is true if at least one row was made, and false for a device that is not a
// camera.
bool CTreeViewWidget::AddDeviceByCameraGroup(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                             bool bCheckFilters, bool /*bDragEnabled*/) {
  SwitchSortingOff(pTreeView);
  bool result = false;
  if (devicetree::IsCamera(pDevice)) {
    for (const QString& group : devicetree::CameraGroups(pDevice)) {
      if (group.isEmpty()) continue;
      if (bCheckFilters && !CheckCameraGroupFilters(group)) continue;
      QTreeWidgetItem* folder = InsertListViewFolder(pTreeView, group, QString());
      if (InsertListViewItem(folder, pDevice) != nullptr) result = true;
    }
  }
  SwitchSortingOnIfUpdating(pTreeView);
  return result;
}

// Unlike filing by location or group, this leaves the tree's sorting as it finds it.
QTreeWidgetItem* CTreeViewWidget::AddDeviceByType(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                                  bool /*bDragEnabled*/) {
  QString name = devicetree::TypeDisplayName(pDevice);
  if (name.isEmpty()) name = CUtility::GetUnknownText();
  QTreeWidgetItem* folder = InsertListViewFolder(pTreeView, name, QString());
  return folder != nullptr ? InsertListViewItem(folder, pDevice) : nullptr;
}

QTreeWidgetItem* CTreeViewWidget::AddDeviceByCameraNum(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice) {
  // Sorting stays off after this call, because the row's place comes from its number. Sorted as
  // text, "10: " would come before "2: ".
  SwitchSortingOff(pTreeView);
  if (!devicetree::IsCamera(pDevice)) return nullptr;
  const RK_UINT32 n = devicetree::CameraNumber(pDevice);
  QTreeWidgetItem* after = FindCameraNumber(pTreeView, n);
  QTreeWidgetItem* row = CreateTreeViewItem(pTreeView, after, pDevice);
  if (row != nullptr) {
    // Camera 7 with the text "Gate" reads "7: Gate". UpdateListViewItemsByCameraNum builds the
    // same prefix, and the two must stay alike.
    row->setText(0, QString::number(n) + QLatin1String(": ") + row->text(0));
    SetIconFrom(row, devicetree::IconName(pDevice));
  }
  return row;
}

// With bCheckDuplicates, a row that already holds the device is reused and only its icon is set
// again. True means that the device has a row, whether new or found.
bool CTreeViewWidget::AddDeviceByCameraName(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                            bool bCheckDuplicates) {
  if (pTreeView == nullptr || pDevice == nullptr) return false;
  SwitchSortingOff(pTreeView);
  QTreeWidgetItem* row = bCheckDuplicates ? FindTreeItem(pTreeView, pDevice) : nullptr;
  if (row == nullptr) row = CreateTreeViewItem(pTreeView, pDevice, true);
  SetIconFrom(row, devicetree::IconName(pDevice));
  SwitchSortingOnIfUpdating(pTreeView);
  return true;
}

namespace {
// The number of a row's camera; false for a row that holds no camera.
bool CameraNumberOf(QTreeWidgetItem* item, RK_UINT32* number) {
  COnlineDeviceObj* d = DeviceOf(item);
  if (!devicetree::IsCamera(d)) return false;
  *number = devicetree::CameraNumber(d);
  return true;
}
qint64 Distance(RK_UINT32 a, RK_UINT32 b) {
  // The unsigned difference is read as a signed one: 3 - 5 wraps to 4294967294, which is -2 and
  // gives 2. Widening before the negation keeps the lowest 32-bit value from overflowing.
  const auto diff = static_cast<qint32>(a - b);
  return diff < 0 ? -static_cast<qint64>(diff) : static_cast<qint64>(diff);
}
}  // namespace

// Returns the row that a new camera should follow, or null if it belongs before the first row. It
// relies on the top-level rows being in ascending order of number. With 2, 5, 9 in the tree, 6 is
// 3 away from the last and 4 from the first, so the scan runs from the end and returns the row of
// 5.
QTreeWidgetItem* CTreeViewWidget::FindCameraNumber(QTreeWidget* pTreeView, RK_UINT32 nCameraNumber) {
  if (pTreeView == nullptr || pTreeView->topLevelItemCount() == 0) return nullptr;
  const int count = pTreeView->topLevelItemCount();
  QTreeWidgetItem* first = pTreeView->topLevelItem(0);
  QTreeWidgetItem* last = pTreeView->topLevelItem(count - 1);
  // A first or last row that holds no camera keeps the number 0, which then goes into the distance
  // below.
  RK_UINT32 nFirst = 0;
  RK_UINT32 nLast = 0;
  const bool firstIsCamera = CameraNumberOf(first, &nFirst);
  if (firstIsCamera && nFirst >= nCameraNumber) return nullptr;
  const bool lastIsCamera = CameraNumberOf(last, &nLast);
  if (lastIsCamera && nLast <= nCameraNumber) return last;
  if (Distance(nLast, nCameraNumber) < Distance(nFirst, nCameraNumber)) {
    for (int i = count - 1; i >= 0; --i) {
      RK_UINT32 n = 0;
      if (CameraNumberOf(pTreeView->topLevelItem(i), &n) && n <= nCameraNumber)
        return pTreeView->topLevelItem(i);
    }
    return nullptr;
  }
  for (int i = 0; i < count; ++i) {
    RK_UINT32 n = 0;
    // The first number that is not smaller marks the place, and the row before it is returned.
    // With 2, 5, 9 and a new 5, the scan starts at the front and returns the row of 2, so the new
    // row goes ahead of the old 5.
    if (CameraNumberOf(pTreeView->topLevelItem(i), &n) && n >= nCameraNumber) {
      return i > 0 ? pTreeView->topLevelItem(i - 1) : nullptr;
    }
  }
  return last;
}

QTreeWidgetItem* CTreeViewWidget::InsertListViewItem(QTreeWidgetItem* pParent, COnlineDeviceObj* pDevice) {
  QTreeWidgetItem* row = CreateTreeViewItem(pParent, pDevice);
  if (row != nullptr) SetIconFrom(row, devicetree::IconName(pDevice));
  return row;
}

// Keeps folder names unique at the top level by returning a folder that already has this name. In
// that case strUID is not used, and the folder keeps the one it has.
QTreeWidgetItem* CTreeViewWidget::InsertListViewFolder(QTreeWidget* pParent, QString strName,
                                                       QString strUID) {
  if (QTreeWidgetItem* found = FindFolderItem(pParent, strName, false)) return found;
  return CreateTreeViewItem(pParent, strName, strUID);
}

// Searches the top level only and returns the first match, by service identifier or by filed name.
// The filed name carries no device count, so a count shown in the row's text does not hide the
// folder.
QTreeWidgetItem* CTreeViewWidget::FindFolderItem(QTreeWidget* pParent, QString strName, bool bUID) {
  if (pParent == nullptr) return nullptr;
  for (int i = 0; i < pParent->topLevelItemCount(); ++i) {
    CTreeViewItem* row = Row(pParent->topLevelItem(i));
    if (row == nullptr) continue;
    if ((bUID ? row->GetServiceUID() : row->GetLocName()) == strName) return row;
  }
  return nullptr;
}

// Makes a plain QTreeWidgetItem, which has no filed name. The look-up therefore goes by the text
// shown in column 0, and changing that text makes the next call add another folder.
QTreeWidgetItem* CTreeViewWidget::InsertCheckListViewFolder(QTreeWidget* pParent, QString strName) {
  if (QTreeWidgetItem* found = FindFolderItemText(pParent, strName)) return found;
  return new QTreeWidgetItem(pParent, QStringList{strName});
}

QTreeWidgetItem* CTreeViewWidget::FindFolderItemText(QTreeWidget* pParent, QString strName) {
  if (pParent == nullptr) return nullptr;
  for (int i = 0; i < pParent->topLevelItemCount(); ++i) {
    if (pParent->topLevelItem(i)->text(0) == strName) return pParent->topLevelItem(i);
  }
  return nullptr;
}

QTreeWidgetItem* CTreeViewWidget::InsertListViewFolder(QTreeWidgetItem* pParent, QString strName) {
  if (QTreeWidgetItem* found = FindFolderItem(pParent, strName)) return found;
  return pParent != nullptr ? CreateTreeViewItem(pParent, strName) : nullptr;
}

QTreeWidgetItem* CTreeViewWidget::FindFolderItem(QTreeWidgetItem* pParent, QString strName) {
  if (pParent == nullptr) return nullptr;
  for (int i = 0; i < pParent->childCount(); ++i) {
    // LocName() returns an empty string for a plain row too, so without the Row() test an empty
    // strName would match such a row.
    if (Row(pParent->child(i)) != nullptr && LocName(pParent->child(i)) == strName) return pParent->child(i);
  }
  return nullptr;
}

namespace {
// Tests the row before its children, so the match nearest the top of a branch wins.
QTreeWidgetItem* FindInPreOrder(QTreeWidgetItem* item, const QString& uid) {
  if (HoldsUid(item, uid)) return item;
  for (int i = 0; i < item->childCount(); ++i) {
    if (QTreeWidgetItem* found = FindInPreOrder(item->child(i), uid)) return found;
  }
  return nullptr;
}
}  // namespace

QTreeWidgetItem* CTreeViewWidget::FindTreeItem(QTreeWidget* pParent, COnlineDeviceObj* pDevice) {
  if (pParent == nullptr || pDevice == nullptr) return nullptr;
  const QString uid = pDevice->GetUdn();
  for (int i = 0; i < pParent->topLevelItemCount(); ++i) {
    if (QTreeWidgetItem* found = FindInPreOrder(pParent->topLevelItem(i), uid)) return found;
  }
  return nullptr;
}

// Looks only at rows directly below a top-level folder and removes the first match, with its
// folder if that is left empty.
void CTreeViewWidget::RemoveListViewItems(QTreeWidget* pListView, const QString& strUID) {
  if (pListView == nullptr) return;
  for (int i = 0; i < pListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* folder = pListView->topLevelItem(i);
    for (int j = 0; j < folder->childCount(); ++j) {
      if (!HoldsUid(folder->child(j), strUID)) continue;
      RemoveRow(folder->child(j));
      if (folder->childCount() == 0) RemoveRow(folder);
      // Both loops must end here: the folder may just have been freed, and the indexes have
      // shifted.
      return;
    }
  }
}

bool CTreeViewWidget::RemoveListViewItemsByLocation(QTreeWidget* pListView, COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return false;
  // False lets the removal go ahead even when the program is no longer running.
  QTreeWidgetItem* folder = FindLocationFolder(pListView, pDevice, false);
  if (folder == nullptr) return false;
  for (int i = 0; i < folder->childCount(); ++i) {
    if (!HoldsUid(folder->child(i), pDevice->GetUdn())) continue;
    RemoveRow(folder->child(i));
    // May free the folder itself, so nothing may use it afterwards.
    RemoveEmptyAncestors(folder);
    return true;
  }
  return false;
}

bool CTreeViewWidget::RemoveListViewItemsByCameraGroup(QTreeWidget* pListView, COnlineDeviceObj* pDevice) {
  if (pListView == nullptr || !devicetree::IsCamera(pDevice)) return false;
  const QStringList groups = devicetree::CameraGroups(pDevice);
  // Counts the group folders still to be met, which lets the walk end early. For a camera in two
  // groups, it stops after the second matching folder and leaves the rest of the tree unread.
  int remaining = static_cast<int>(groups.size());
  bool result = false;
  QTreeWidgetItem* row = pListView->topLevelItemCount() > 0 ? pListView->topLevelItem(0) : nullptr;
  while (row != nullptr && remaining > 0) {
    // Fetched first, because the row may be deleted below.
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (groups.contains(LocName(row))) {
      --remaining;
      for (int i = 0; i < row->childCount(); ++i) {
        if (!HoldsUid(row->child(i), pDevice->GetUdn())) continue;
        RemoveRow(row->child(i));
        result = true;
        break;
      }
      // A matching folder without children goes even if this device was not in it; the result
      // reports only device rows that were removed.
      if (row->childCount() == 0) RemoveRow(row);
    }
    row = next;
  }
  return result;
}

bool CTreeViewWidget::RemoveListViewItemsByCameraNum(QTreeWidget* pListView, COnlineDeviceObj* pDevice) {
  if (pListView == nullptr) return false;
  for (int i = 0; i < pListView->topLevelItemCount(); ++i) {
    // Compares the pointer, so only the row holding this very object goes. The null test matters
    // because DeviceOf() is null for folders, which would otherwise match a null pDevice.
    if (DeviceOf(pListView->topLevelItem(i)) == pDevice && pDevice != nullptr) {
      RemoveRow(pListView->topLevelItem(i));
      return true;
    }
  }
  return false;
}

bool CTreeViewWidget::UpdateListViewItemsByLocation(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                                    COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return false;
  bool result = false;
  QTreeWidgetItem* folder = FindLocationFolder(pListView, pDevice, true);
  for (int i = 0; folder != nullptr && i < folder->childCount() && CUtility::IsRunning(); ++i) {
    if (!HoldsUid(folder->child(i), pDevice->GetUdn())) continue;
    // Icon and name come from pDevice, the object passed in, and not from the one the row holds.
    result = Post(pMsgHandlerObj, folder->child(i), devicetree::IconName(pDevice),
                  devicetree::DisplayName(pDevice));
    break;
  }
  SortAfterLookUp(pListView);
  return result;
}

// Posts an update for one row in each top-level folder that holds the device, since a device may
// be filed in several. Icon and name come from the row's own device, so that object has to be
// current before the call.
bool CTreeViewWidget::UpdateListViewItems(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                          COnlineDeviceObj* pDevice) {
  if (pListView == nullptr || pDevice == nullptr) return false;
  bool result = false;
  for (int i = 0; i < pListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* folder = pListView->topLevelItem(i);
    for (int j = 0; j < folder->childCount(); ++j) {
      QTreeWidgetItem* child = folder->child(j);
      if (!HoldsUid(child, pDevice->GetUdn())) continue;
      COnlineDeviceObj* d = DeviceOf(child);
      if (Post(pMsgHandlerObj, child, devicetree::IconName(d), devicetree::DisplayName(d))) result = true;
      break;
    }
  }
  return result;
}

bool CTreeViewWidget::UpdateListViewItemsByCameraGroup(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                                       COnlineDeviceObj* pDevice) {
  if (!devicetree::IsCamera(pDevice)) return false;
  const QStringList groups = devicetree::CameraGroups(pDevice);
  // Counts down as in the removal by group. No row is deleted here, so the walk can step on from
  // the current row.
  int remaining = static_cast<int>(groups.size());
  bool result = false;
  QTreeWidgetItem* row =
      pListView != nullptr && pListView->topLevelItemCount() > 0 ? pListView->topLevelItem(0) : nullptr;
  for (; row != nullptr && remaining > 0; row = CUtility::GetNextItem(row)) {
    if (!groups.contains(LocName(row))) continue;
    --remaining;
    for (int i = 0; i < row->childCount(); ++i) {
      if (!HoldsUid(row->child(i), pDevice->GetUdn())) continue;
      if (Post(pMsgHandlerObj, row->child(i), devicetree::IconName(pDevice),
               devicetree::DisplayName(pDevice))) {
        result = true;
      }
      break;
    }
  }
  SortAfterLookUp(pListView);
  return result;
}

bool CTreeViewWidget::UpdateListViewItemsByCameraNum(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                                     COnlineDeviceObj* pDevice) {
  if (pListView == nullptr || pDevice == nullptr) return false;
  for (int i = 0; i < pListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = pListView->topLevelItem(i);
    if (!HoldsUid(row, pDevice->GetUdn())) continue;
    COnlineDeviceObj* d = DeviceOf(row);
    // A device that is not a camera is shown with the number 0, as in "0: Gate".
    const RK_UINT32 n = devicetree::IsCamera(d) ? devicetree::CameraNumber(d) : 0U;
    return Post(pMsgHandlerObj, row, devicetree::IconName(d),
                QString::number(n) + QLatin1String(": ") + devicetree::DisplayName(d));
  }
  return false;
}

// Stops at the first match, looking below each row before it moves to the next. If the post fails
// because there is no receiver, the result is false and an outer call goes on searching.
bool CTreeViewWidget::UpdateListViewItemsByUID(QObject* pMsgHandlerObj, QTreeWidgetItem* pItem,
                                               COnlineDeviceObj* pDevice) {
  if (pItem == nullptr || pDevice == nullptr) return false;
  for (QTreeWidgetItem* row = pItem; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (HoldsUid(row, pDevice->GetUdn())) {
      COnlineDeviceObj* d = DeviceOf(row);
      return Post(pMsgHandlerObj, row, devicetree::IconName(d), devicetree::DisplayName(d));
    }
    if (row->childCount() > 0 && UpdateListViewItemsByUID(pMsgHandlerObj, row->child(0), pDevice))
      return true;
  }
  return false;
}

// Removes all matches it reaches, not just the first. bSelected is only ever set to true, so the
// caller must set it to false beforehand to learn whether a selected row went.
bool CTreeViewWidget::RemoveListViewItemsByUID(QTreeWidgetItem* pListViewItem, const QString& strUID,
                                               bool& bSelected, bool bDeleteParent) {
  bool result = false;
  QTreeWidgetItem* row = pListViewItem;
  while (row != nullptr) {
    // Has to be read before anything is removed: the row can go here, or in the recursive call
    // when its last child goes and bDeleteParent is set.
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (HoldsUid(row, strUID)) {
      ZtOS::ZtWriteLog(LOG_DEBUG, "Removing item\t%s", row->text(0).toUtf8().constData());
      // The parent and the selection can be read only while the row still exists.
      QTreeWidgetItem* parent = row->parent();
      if (row->isSelected()) bSelected = true;
      RemoveRow(row);
      if (bDeleteParent) RemoveEmptyAncestors(parent);
      result = true;
    } else if (row->childCount() > 0 &&
               RemoveListViewItemsByUID(row->child(0), strUID, bSelected, bDeleteParent)) {
      result = true;
      // The row itself may have gone with its last child.
    }
    row = next;
  }
  return result;
}
