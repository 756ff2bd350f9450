// ListPairWidget.cpp: the paired-list helper's folders, fills from the online devices, membership
// tests, moves and copies, and its forwarding to the check-box and plain-row handlers.
#include "ListPairWidget.h"

#include "PairHandlers.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>

#include <memory>

using listpair::DeviceManagerRef;
using listpair::UidOf;

namespace {

// Fills pairs of tree lists from the online devices and moves or copies rows between them. A fill
// walks the online list one device at a time, leaves out what the other list already holds, and
// builds folders by location or camera group with device rows below. A move makes new rows in the
// target and deletes the old ones, so pointers to moved rows do not survive it. The walks over
// rows recurse into children and go on with the next row, which has to be fetched before the
// current one is deleted. Check-box and plain-row lists are left to handlers.
bool IsKnownRow(QTreeWidgetItem* row) {
  return CListViewItem::From(row) != nullptr || CSimpleListViewItemEx::From(row) != nullptr;
}

// A row that is in no tree counts as not selected.
bool IsSelectedRow(QTreeWidgetItem* row) { return row->treeWidget() != nullptr && row->isSelected(); }

/// A device row under `folder` standing for `source`, with its text, identifier, index and flags.
CListViewItem* CopyDeviceRow(QTreeWidgetItem* folder, QTreeWidgetItem* source) {
  // Only device-list rows have an index; a row of another kind gets -1, the value for no
  // particular input.
  const CListViewItem* item = CListViewItem::From(source);
  auto* row =
      new CListViewItem(folder, source->text(0), UidOf(source), item != nullptr ? item->m_nIndex : -1);
  row->setFlags(source->flags());
  row->setExpanded(true);
  return row;
}

/// The application's wait cursor for the length of a fill, taken off on every way out.
class WaitCursor {
 public:
  // Qt stacks override cursors, so each one set needs exactly one restore. The flag remembers
  // whether this object set one.
  explicit WaitCursor(bool show) : m_shown(show) {
    if (m_shown) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_shown) QApplication::restoreOverrideCursor();
  }
  // A copy would restore a second time and take off a cursor that someone else had set.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_shown;
};

// Decides by the class registered for the device type, with the version cut off, and not by the
// C++ type of the object.
bool IsCamera(const COnlineDeviceObj* device) {
  return CDataStore::Instance()->IsDeviceObjClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                  CUtility::TypeWithoutVersion(device->GetDeviceType()));
}

// Devices that are not cameras are never reported as disabled. A camera object is asked for its
// own flag; a device that has a camera's type but is no such object falls back to the general one.
bool IsDisabledCamera(const COnlineDeviceObj* device) {
  if (!IsCamera(device)) return false;
  if (const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device)) return camera->GetDisabled();
  return device->IsDisabled();
}

/// The recorder that records the camera: its object's, else the registry's association.
QString RecorderOf(const COnlineDeviceObj* camera) {
  const QString udn = camera->GetNVRUdn();
  return udn.isEmpty() ? camera->GetAttribute(QStringLiteral("SYS_NvrAssoc")) : udn;
}

QString RedundantRecorderOf(const COnlineDeviceObj* camera) {
  return camera->GetAttribute(QStringLiteral("SYS_NvrAssocRedundant"));
}

// The groups are stored as one text separated by slashes. Empty parts are kept, so "A//B" gives
// "A", "" and "B", and the caller has to skip the empty one.
QStringList CameraGroupsOf(const COnlineDeviceObj* camera) {
  const QString text = camera->GetAttribute(QStringLiteral("SYS_CameraGroups"));
  QStringList groups;
  // Splitting an empty text would give one empty group instead of none.
  if (text.isEmpty()) return groups;
  // The escaped slash is decoded only after the split; done before, it would act as a separator.
  // "A&slash;B/C" thus gives "A/B" and "C".
  for (QString group : text.split(QLatin1Char('/'))) {
    group.replace(QLatin1String("&slash;"), QLatin1String("/"));
    groups.append(group);
  }
  return groups;
}

QString DeviceRowText(const COnlineDeviceObj* device) {
  QString text = device->GetName();
  if (IsDisabledCamera(device)) text += CUtility::GetDisabledListViewItemText();
  return text;
}

// Changes this one flag and leaves the row's others as they are.
void SetSelectable(QTreeWidgetItem* row, bool selectable) {
  row->setFlags(selectable ? row->flags() | Qt::ItemIsSelectable : row->flags() & ~Qt::ItemIsSelectable);
}

}  // namespace

// Gives the first top-level row whose text equals the name, case included, or null. Rows are
// matched by text alone, and deeper levels are not searched.
QTreeWidgetItem* CListPairWidget::FindFolderItem(QTreeWidget* tree, QString name) {
  if (tree == nullptr || tree->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0).isEmpty())
    return nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
  }
  return nullptr;
}

// Looks at the direct children only, so that folders of the same name under different parents stay
// apart.
QTreeWidgetItem* CListPairWidget::FindFolderItem(QTreeWidgetItem* parent, QString name) {
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == name) return parent->child(i);
  }
  return nullptr;
}

// Finds or creates: devices that share a location end up in one folder. The tree owns a new row,
// and null comes back only for a null tree.
QTreeWidgetItem* CListPairWidget::InsertListViewFolder(QTreeWidget* tree, QString name) {
  if (tree == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(tree, name)) return found;
  return new CListViewItem(tree, name);
}

QTreeWidgetItem* CListPairWidget::InsertListViewFolder(QTreeWidgetItem* parent, QString name) {
  if (parent == nullptr) return nullptr;
  if (QTreeWidgetItem* found = FindFolderItem(parent, name)) return found;
  // A folder has an empty identifier and no index. RecurseChildItems later tells emptied folders
  // from device rows by that empty identifier.
  return new CListViewItem(parent, name, QString(), -1);
}

// Leaves splitting the text to the device manager, and gives null when there is none. The inner
// scope lets go of the manager before any rows are built.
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

// Each folder becomes the parent of the next name: "Site", "Hall" gives Hall below Site, and Hall
// is returned. The first name goes below `parent`, or to the top of the tree when that is null. An
// empty path gives null, not `parent`.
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

// Makes the folders without a row for the device. Empty levels are skipped, so a path of empty
// names only returns `parent`, which may be null.
QTreeWidgetItem* CListPairWidget::CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                                            QTreeWidgetItem* parent) {
  if (device == nullptr) return parent;
  QStringList path = device->GetLocationList();
  // A device without a location is filed under the text for unknown.
  if (path.isEmpty()) path.append(CUtility::GetUnknownText());
  QTreeWidgetItem* folder = parent;
  for (const QString& name : path) {
    if (name.isEmpty()) continue;
    folder = folder != nullptr ? InsertListViewFolder(folder, name) : InsertListViewFolder(tree, name);
  }
  return folder;
}

// Starts at the top of the tree and returns the deepest folder, or null when there is no name that
// is not empty.
QTreeWidgetItem* CListPairWidget::CreateJustLocationFolders(QStringList levels, QTreeWidget* tree) {
  QTreeWidgetItem* folder = nullptr;
  for (const QString& name : levels) {
    if (name.isEmpty()) continue;
    folder = folder != nullptr ? InsertListViewFolder(folder, name) : InsertListViewFolder(tree, name);
  }
  return folder;
}

// Makes the folders and the device's row, and returns the row. Unlike CreateJustLocationFolders it
// does not skip an empty level but shows it as unknown, so the depth of the path is kept.
QTreeWidgetItem* CListPairWidget::CreateLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                                        bool selectable, QTreeWidgetItem* parent,
                                                        bool setPreAlarm, bool onlyRedundant) {
  if (device == nullptr) return nullptr;
  QStringList path = device->GetLocationList();
  // One empty level makes the loop run once and create the folder for unknown, so that the row
  // below always has a parent.
  if (path.isEmpty()) path.append(QString());
  QTreeWidgetItem* folder = parent;
  for (const QString& level : path) {
    const QString name = level.isEmpty() ? CUtility::GetUnknownText() : level;
    folder = folder != nullptr ? InsertListViewFolder(folder, name) : InsertListViewFolder(tree, name);
    if (folder == nullptr) return nullptr;
    // Applied to folders found as well as to new ones: for a folder that several devices share,
    // the last call decides.
    SetSelectable(folder, selectable);
  }
  auto* row = new CListViewItem(folder, DeviceRowText(device), device->GetUdn(), -1);
  MoveDeviceProperties(device, row, setPreAlarm, onlyRedundant);
  return row;
}

// Gives the row its icon and, for a camera, the recording values a schedule starts from. It does
// nothing when the row is not a device-list row.
void CListPairWidget::MoveDeviceProperties(COnlineDeviceObj* device, QTreeWidgetItem* row, bool setPreAlarm,
                                           bool onlyRedundant) {
  CListViewItem* item = CListViewItem::From(row);
  if (device == nullptr || item == nullptr) return;
  item->m_strPixmap = device->GetOnlineBM();
  QPixmap pixmap;
  // A missing file leaves the spacer icon, so that the texts stay aligned.
  if (CUtility::GetCachedPixmapFullPath(item->m_strPixmap, pixmap)) item->setIcon(0, QIcon(pixmap));
  if (!IsCamera(device)) return;
  // The row names a single recorder: with `onlyRedundant` the redundant one, otherwise the one
  // that normally records the camera.
  item->m_strNVR = onlyRedundant ? RedundantRecorderOf(device) : RecorderOf(device);
  item->m_strDuration = QStringLiteral("1200");
  item->m_strScriptID = QString();
  // An empty text stands for no pre-alarm, as distinct from a duration.
  item->m_strPreAlarmDuration = setPreAlarm ? QStringLiteral("300") : QString();
}

// Calls `take` for the online devices that are not marked as deleted. The list's mutex is held
// during the call, so `take` may use the device but should not keep the pointer. An exception of
// the application's own type ends the walk and is logged; rows made before it stay.
void CListPairWidget::WalkOnlineDevices(bool waitCursor, const std::function<void(COnlineDeviceObj*)>& take) {
  WaitCursor cursor(waitCursor);
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    // The iterator is created under the mutex because it reads the shared list; for the same
    // reason it is destroyed under it at the end.
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  try {
    for (;;) {
      // One device at a time under the mutex: the device manager may change the list between.
      ZtOnlineListLocker lock(mutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      // A deleted device is only passed over; the iterator has to advance in either case, or the
      // loop would not end.
      if (device->GetState() != DS_DELETED) take(device);
      ++*it;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The lock taken inside the loop ended with its scope, so the mutex has to be taken anew for the
  // reset.
  ZtOnlineListLocker lock(mutex);
  it.reset();
}

// Offers devices of every kind that are not yet in `selected`. A null `selected` excludes nothing.
// Rows already in `available` are not cleared, so filling it twice would list devices twice.
void CListPairWidget::AddDevicesByLocation(QTreeWidget* available, QTreeWidget* selected) {
  if (available == nullptr) return;
  WalkOnlineDevices(true, [&](COnlineDeviceObj* device) {
    if (!IsDeviceInListViewItems(selected, device->GetUdn(), -1, -1))
      CreateLocationFolders(device, available, true, nullptr, false, false);
  });
}

// Returns how many devices got a row, which is less than the number of identifiers when some of
// them are not online.
int CListPairWidget::AddDevicesByLocationFromStringList(QStringList* uids, QTreeWidget* tree) {
  if (tree == nullptr || uids == nullptr || uids->isEmpty()) return 0;
  int made = 0;
  WalkOnlineDevices(false, [&](COnlineDeviceObj* device) {
    if (!uids->contains(device->GetUdn())) return;
    CreateLocationFolders(device, tree, true, nullptr, false, false);
    ++made;
  });
  return made;
}

// With `checkNVR` only cameras that have a recorder are listed. `onlyRedundant` takes effect only
// together with it: on its own it filters nothing, and the rows name the normal recorder.
void CListPairWidget::AddCamerasByLocation(QTreeWidget* available, QTreeWidget* selected, bool checkNVR,
                                           bool setPreAlarm, bool onlyRedundant) {
  if (available == nullptr) return;
  WalkOnlineDevices(true, [&](COnlineDeviceObj* device) {
    if (!IsCamera(device)) return;
    if (checkNVR) {
      if (RecorderOf(device).isEmpty()) return;
      if (onlyRedundant && RedundantRecorderOf(device).isEmpty()) return;
    }
    if (IsDeviceInListViewItems(selected, device->GetUdn(), -1, -1)) return;
    CreateLocationFolders(device, available, true, nullptr, setPreAlarm, checkNVR && onlyRedundant);
  });
}

// A camera gets one row in each of its groups that `selected` does not hold yet, so a camera of
// groups "A/B" appears twice. Cameras without a recorder are left out.
void CListPairWidget::AddCamerasByCameraGroup(QTreeWidget* available, QTreeWidget* selected, bool setPreAlarm,
                                              bool onlyRedundant) {
  if (available == nullptr) return;
  WalkOnlineDevices(true, [&](COnlineDeviceObj* device) {
    if (!IsCamera(device) || RecorderOf(device).isEmpty()) return;
    if (onlyRedundant && RedundantRecorderOf(device).isEmpty()) return;
    for (const QString& group : CameraGroupsOf(device)) {
      if (group.isEmpty() || IsGroupInListViewItems(selected, group)) continue;
      QTreeWidgetItem* folder = InsertListViewFolder(available, group);
      // Marks the folder as a group, which its text alone would not tell from a location.
      if (CListViewItem* item = CListViewItem::From(folder)) item->m_bGroupItem = true;
      auto* row = new CListViewItem(folder, DeviceRowText(device), device->GetUdn(), -1);
      MoveDeviceProperties(device, row, setPreAlarm, onlyRedundant);
      // The single camera cannot be selected, so the user picks the group as a whole.
      SetSelectable(row, false);
    }
  });
}

// Compares the location kept in the top-level rows, not their displayed text. A null tree contains
// no group.
bool CListPairWidget::IsGroupInListViewItems(QTreeWidget* tree, QString name) {
  if (tree == nullptr) return false;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const CListViewItem* item = CListViewItem::From(tree->topLevelItem(i));
    if (item != nullptr && item->m_strLocation == name) return true;
  }
  return false;
}

// Tells whether a row for the device exists anywhere in the tree. For `index` and `motion` -1
// means any value; otherwise `motion` is 0 or 1. Index 2 with motion -1 finds the row of input 2
// whether or not it is a motion service.
bool CListPairWidget::IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) {
  if (tree == nullptr || tree->topLevelItemCount() == 0) return false;
  return RecurseDevicesInListView(tree->topLevelItem(0), uid, index, motion);
}

// Searches depth first from `first` through the rows after it. A row with children counts as a
// folder and is never compared itself.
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

// Moves the selected rows and returns how many rows without children were moved. Folders carried
// along are not counted, and a null or empty list gives 0.
int CListPairWidget::MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool schedule) {
  int moved = 0;
  if (from == nullptr || to == nullptr || from->topLevelItemCount() == 0) return moved;
  RecurseChildItems(nullptr, from->topLevelItem(0), to, from, schedule, moved);
  return moved;
}

// Treats each row in one of three ways: a selected row without children is moved by itself, a
// selected folder goes with everything below it, and an unselected folder is searched for selected
// rows inside.
void CListPairWidget::RecurseChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                        QTreeWidget* from, bool schedule, int& moved) {
  QTreeWidgetItem* row = first;
  while (row != nullptr) {
    // Fetched first, because the row may be deleted before the loop goes on.
    QTreeWidgetItem* next = CUtility::GetNextItem(row);
    if (IsSelectedRow(row) && row->childCount() == 0) {
      // The folders above the row are rebuilt in the target, so a device keeps its location. A
      // top-level row has no parent, gets null here and becomes a plain row in the other branch.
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
      // The folder is deleted by this call, children included, whether or not they were selected;
      // the loop goes on with the row it returns.
      next = AddFolderItems(newFolder, row, to, from, schedule, moved);
    } else {
      // The recursion comes before the test for emptiness, since it may take the last child out of
      // this folder.
      if (row->childCount() > 0) RecurseChildItems(newFolder, row->child(0), to, from, schedule, moved);
      // Folders the move emptied, and folders that were empty before, leave the source list.
      if (row->childCount() == 0 && UidOf(row).isEmpty() && IsKnownRow(row)) RemoveChildItem(row);
    }
    row = next;
  }
}

// Copies first and deletes last: the folder's chain is made in the target, the children are moved
// into it, and only then the source folder goes. Returns the row that followed it. The callers
// pass only folders that have children.
QTreeWidgetItem* CListPairWidget::AddFolderItems(QTreeWidgetItem* /*newFolder*/, QTreeWidgetItem* folder,
                                                 QTreeWidget* to, QTreeWidget* from, bool schedule,
                                                 int& moved) {
  QTreeWidgetItem* copy = AddParentLocations(folder, to);
  AddChildItems(copy, folder->child(0), to, from, schedule, moved);
  return RemoveFolderItems(folder, from);
}

// Climbs to the top first and creates on the way back, so Hall below Site makes Site and then Hall
// in the target. Folders already there are reused, which merges moved rows with earlier ones. Null
// ends the climb.
QTreeWidgetItem* CListPairWidget::AddParentLocations(QTreeWidgetItem* folder, QTreeWidget* to) {
  if (folder == nullptr) return nullptr;
  QTreeWidgetItem* parentCopy =
      folder->parent() != nullptr ? AddParentLocations(folder->parent(), to) : nullptr;
  QTreeWidgetItem* copy = parentCopy != nullptr ? InsertListViewFolder(parentCopy, folder->text(0))
                                                : InsertListViewFolder(to, folder->text(0));
  if (copy == nullptr) return nullptr;
  // Also overwrites the flags of a folder that was already in the target.
  copy->setFlags(folder->flags());
  copy->setExpanded(true);
  return copy;
}

// Empties a folder row by row into its copy. Only the device rows add to `moved`, at whatever
// depth they are.
void CListPairWidget::AddChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                    QTreeWidget* from, bool schedule, int& moved) {
  QTreeWidgetItem* row = first;
  while (row != nullptr) {
    if (row->childCount() > 0) {
      // A nested folder builds its own chain in the target from the top. The row is gone
      // afterwards, so the returned one replaces it.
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

// Deletes the row together with its children, which also takes it out of its tree, and returns the
// row after it. That row has to be found beforehand, while the deleted one still has its place.
QTreeWidgetItem* CListPairWidget::RemoveChildItem(QTreeWidgetItem* child) {
  if (child == nullptr) return nullptr;
  QTreeWidgetItem* next = CUtility::GetNextItem(child);
  delete child;
  return next;
}

// Copies the values from row to row, provided both are device-list rows. Icon, alarm type and
// motion flag always go along.
void CListPairWidget::MoveDeviceProperties(QTreeWidgetItem* from, QTreeWidgetItem* to, bool schedule) {
  const CListViewItem* source = CListViewItem::From(from);
  CListViewItem* target = CListViewItem::From(to);
  if (source == nullptr || target == nullptr) return;
  target->m_strPixmap = source->m_strPixmap;
  if (!source->m_strPixmap.isEmpty()) target->setIcon(0, source->icon(0));
  target->m_strAlarmType = source->m_strAlarmType;
  target->m_bAlarmMotionService = source->m_bAlarmMotionService;
  // Recorder, durations and script belong to schedules; without `schedule` the target keeps the
  // values it has.
  if (!schedule) return;
  target->m_strNVR = source->m_strNVR;
  target->m_strDuration = source->m_strDuration;
  target->m_strScriptID = source->m_strScriptID;
  target->m_strPreAlarmDuration = source->m_strPreAlarmDuration;
}

// Makes `to` a copy of `from`, which keeps its rows. The target is cleared first, even when the
// source is empty, so the two must be different trees.
void CListPairWidget::AddItemsToListView(QTreeWidget* to, QTreeWidget* from, bool selectable) {
  if (to == nullptr || from == nullptr) return;
  to->clear();
  WaitCursor cursor(true);
  if (from->topLevelItemCount() > 0)
    RecurseListViewItems(nullptr, from->topLevelItem(0), to, from, selectable);
}

// Copies folders with their device rows. The top-level call walks all top-level rows, and each
// nested call handles just the one folder it was given. A top-level row without children is not
// copied.
void CListPairWidget::RecurseListViewItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder,
                                           QTreeWidget* to, QTreeWidget* from, bool selectable) {
  for (QTreeWidgetItem* row = folder; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      QTreeWidgetItem* copy = newFolder != nullptr ? InsertListViewFolder(newFolder, row->text(0))
                                                   : InsertListViewFolder(to, row->text(0));
      if (copy == nullptr) return;
      for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        if (child->childCount() > 0) {
          RecurseListViewItems(copy, child, to, from, selectable);
          continue;
        }
        const CListViewItem* item = CListViewItem::From(child);
        auto* device =
            new CListViewItem(copy, child->text(0), UidOf(child), item != nullptr ? item->m_nIndex : -1);
        // `selectable` also decides here whether the schedule values are copied: a list that
        // cannot be selected from gets only icon, alarm type and motion flag.
        MoveDeviceProperties(child, device, selectable);
        SetSelectable(device, selectable);
      }
    }
    // A folder below the top is copied by its parent's loop; only the top level goes on.
    if (row->parent() != nullptr) return;
    // Reached only at the top level, where the next folder again belongs at the top of the target.
    newFolder = nullptr;
  }
}

// Collects the inputs in use for each device, added to what the map already holds. Rows with
// indexes 0, 1 and 0 of one device give the list 0, 1: duplicates are dropped and the order of the
// rows is kept.
void CListPairWidget::RecurseListViewForUIDandIndex(QTreeWidgetItem* first, QMap<QString, QList<int>>* uids) {
  if (uids == nullptr) return;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      RecurseListViewForUIDandIndex(row->child(0), uids);
      continue;
    }
    // Only device-list rows carry an index; other rows stand for no input of a device.
    const CListViewItem* item = CListViewItem::From(row);
    if (item == nullptr) continue;
    QList<int>& indexes = (*uids)[item->m_strUID];
    if (!indexes.contains(item->m_nIndex)) indexes.append(item->m_nIndex);
  }
}

// This and the following methods pass their arguments on to a handler made for the one call, so
// nothing is remembered in a handler between calls.
void CListPairWidget::RecurseLocItems(QTreeWidgetItem* first, QTreeWidget* tree, bool moveLeft) {
  CCheckBoxListViewPairHndlr handler;
  handler.RecurseLocItems(first, tree, moveLeft);
}

void CListPairWidget::AddLocationsToListView(QString location, QTreeWidget* tree) {
  CCheckBoxListViewPairHndlr handler;
  handler.AddLocationsToListView(location, tree);
}

void CListPairWidget::RecurseListViewForLoc(QTreeWidgetItem* first, QStringList* locations) {
  CCheckBoxListViewPairHndlr handler;
  handler.RecurseListViewForLoc(first, locations);
}

// Runs the check-box handler's CreateLocationFolders, which takes a second tree to search, and not
// the method of that name in this class.
void CListPairWidget::CreateLocationFolders_BasedOnListView(COnlineDeviceObj* device, QTreeWidget* addTree,
                                                            QTreeWidget* findTree) {
  CCheckBoxListViewPairHndlr handler;
  handler.CreateLocationFolders(device, addTree, findTree);
}

// Uses the plain-row handler's own insertion, not InsertListViewFolder above, which makes
// device-list rows.
QTreeWidgetItem* CListPairWidget::SimpleInsertListViewFolder(QTreeWidget* tree, QString name) {
  CSimpleListViewPairHndlr handler;
  return handler.InsertListViewFolder(tree, name);
}

// Gives no count of the moved rows, unlike MoveListViewItem.
void CListPairWidget::SimpleMoveItems(QTreeWidget* from, QTreeWidget* to) {
  CSimpleListViewPairHndlr handler;
  handler.MoveItems(from, to);
}

void CListPairWidget::RecurseListViewForItems(QTreeWidgetItem* first, QStringList* texts) {
  CSimpleListViewPairHndlr handler;
  handler.RecurseListViewForItems(first, texts);
}

void CListPairWidget::RecurseListViewForUIDs(QTreeWidgetItem* first, QStringList* uids) {
  CSimpleListViewPairHndlr handler;
  handler.RecurseListViewForUIDs(first, uids);
}

ZT_GUI_PLUGIN_ENTRY(CListPairWidget)
