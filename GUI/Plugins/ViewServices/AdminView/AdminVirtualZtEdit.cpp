// AdminVirtualZtEdit.cpp: what the virtual-event tab changes: the member alarm trees and their reading
// back, adding, renaming, copying, pasting and deleting events, the list's menu, the cameras of the
// shown event, saving through the virtual-event agent and following the virtual alarm arrays.
#include "AdminVirtualZtTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminVirtualZtHelpers.h"
#include "ListViewItem.h"
#include "TreeViewWidget.h"

#include "GuiVirtualEvAg.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/DMAbstractSlots.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace adminvz;

// ---- Member alarm trees.

void CAdminVirtualZtTab::SetAlarmPixmap(QTreeWidgetItem* row) {
  // Rows of another class are left as they are, since they have no m_strPixmap to fill.
  auto* item = dynamic_cast<CListViewItem*>(row);
  if (item == nullptr) return;
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kAlarmIcon), pixmap);
  item->setIcon(0, QIcon(pixmap));
  // The path is kept beside the icon because RecurseAlarmListItems copies it from the row into the
  // CAlarmEntry it makes.
  item->m_strPixmap = QString::fromLatin1(kAlarmIcon);
}

// Fills the assigned tree from the shown event's entries, under category and location folders, and
// then has AddAlarmsByLocation fill the tree of available alarms. It only adds rows and clears
// neither tree.
void CAdminVirtualZtTab::InitAlarmListViews() {
  WaitCursor cursor;
  Pairs pairs;
  if (!pairs || m_pCurVirtualZtItem == nullptr || m_pNewAlarmListView == nullptr) return;
  try {
    // The folders are made on first need, so a category without members gets none. The positions
    // match the labels: 0 alarm devices, 1 motion alarms, 2 analytic alarms.
    QTreeWidgetItem* folders[3] = {nullptr, nullptr, nullptr};
    const QString labels[3] = {CUtility::GetAlarmDeviceText(), CUtility::GetMotionAlarmsText(),
                               CUtility::GetAnalyticAlarmsText()};
    for (int i = 0; i < m_pCurVirtualZtItem->NumAlarmEntry(); ++i) {
      CAlarmEntry* entry = m_pCurVirtualZtItem->GetAlarmEntry(i);
      if (entry == nullptr) continue;
      const QString location =
          entry->GetLocation().isEmpty() ? CUtility::GetUnknownText() : entry->GetLocation();
      const QString type = entry->GetType();
      // Analytics is what remains: an entry of type kAlarmKind or kAlarmArrayKind goes to 0, a
      // camera motion service to 1, and anything else stays at 2.
      int category = 2;
      if (type == QLatin1String(kAlarmKind) || type == QLatin1String(kAlarmArrayKind)) {
        category = 0;
      } else if (entry->IsCameraMotionService()) {
        category = 1;
      }
      if (folders[category] == nullptr)
        folders[category] = pairs->InsertListViewFolder(m_pNewAlarmListView, labels[category]);
      QTreeWidgetItem* folder = pairs->InitLocationFolders(m_pNewAlarmListView, location, folders[category]);
      if (folder == nullptr) continue;
      // The UID and index identify the member later: AddAlarmsByLocation looks them up to leave
      // assigned alarms out, and saving copies them back into the event's entries.
      auto* row = new CListViewItem(folder, entry->GetName(), entry->GetUID(), entry->GetIndex());
      row->SetAlarmType(type);
      row->SetCameraMotionServiceFlag(entry->IsCameraMotionService());
      SetAlarmPixmap(row);
    }
    // This has to come last: it tests each candidate against the assigned tree, and an alarm not
    // yet in that tree would be offered as available too.
    AddAlarmsByLocation();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Adds one row for a whole device, which is why its index is -1; the inputs of an array get their
// own position instead. The motion flag tells a camera's motion row from its analytics row, as
// both carry the same UDN and class name. AddAlarmsByLocation calls this with the device list
// locked.
void CAdminVirtualZtTab::AddAlarmsToListView(IZtPlugin* plugin, QTreeWidget* tree, QString location,
                                             QTreeWidgetItem* folder, COnlineDeviceObj* device, bool motion) {
  auto* pairs = AdminNeighbour<CListViewPairHndlr>(plugin);
  QTreeWidgetItem* parent = pairs->InitLocationFolders(tree, location, folder);
  if (parent == nullptr) return;
  auto* row = new CListViewItem(parent, DeviceName(device), device->GetUDN(), -1);
  row->SetAlarmType(device->GetClassName());
  row->SetCameraMotionServiceFlag(motion);
  SetAlarmPixmap(row);
}

// Offers the alarms that are not yet members of the shown event: alarm devices, the motion and
// analytics services of other event devices, and the inputs of alarm arrays. The assigned tree
// must already be filled.
void CAdminVirtualZtTab::AddAlarmsByLocation() {
  if (m_pAlarmListView == nullptr) return;
  Pairs pairs;
  if (!pairs) return;
  CDataStore* store = CDataStore::Instance();
  QTreeWidgetItem* folders[3] = {nullptr, nullptr, nullptr};
  // Makes a category's folder when it is first asked for. The calls below ask only after a device
  // has passed its tests, so no empty folder appears.
  auto folder = [&](int category) {
    const QString labels[3] = {CUtility::GetAlarmDeviceText(), CUtility::GetMotionAlarmsText(),
                               CUtility::GetAnalyticAlarmsText()};
    if (folders[category] == nullptr)
      folders[category] = pairs->InsertListViewFolder(m_pAlarmListView, labels[category]);
    return folders[category];
  };
  try {
    // The list lock is held while one device is looked at and its rows made, never across the walk.
    for (int i = 0;; ++i) {
      ZtOnlineListLocker lock(store->GetDeviceListMutex());
      // The count is read again under the lock on each pass, since the list may have changed while
      // it was released.
      if (i >= store->m_onlineDeviceList.count()) break;
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device == nullptr || device->GetDeviceState() == DS_DELETED) continue;
      const QString udn = device->GetUDN();
      const QString className = device->GetClassName();
      if (CUtility::IsDeviceEventType(device)) {
        if (className == QLatin1String(kAlarmKind)) {
          if (!pairs->IsDeviceInListViewItems(m_pNewAlarmListView, udn, -1, -1))
            AddAlarmsToListView(pairs.Plugin(), m_pAlarmListView, DeviceLocation(device), folder(0), device,
                                false);
        } else {
          // The two services are tested independently, so one camera can give a motion row and an
          // analytics row, and assigning one leaves the other on offer. The last argument of the
          // lookup follows the motion flag: 1 here, 0 for analytics.
          if (OffersService(device, "MotionDetection") &&
              !pairs->IsDeviceInListViewItems(m_pNewAlarmListView, udn, -1, 1))
            AddAlarmsToListView(pairs.Plugin(), m_pAlarmListView, DeviceLocation(device), folder(1), device,
                                true);
          if (OffersService(device, "Quellmark") &&
              !pairs->IsDeviceInListViewItems(m_pNewAlarmListView, udn, -1, 0))
            AddAlarmsToListView(pairs.Plugin(), m_pAlarmListView, DeviceLocation(device), folder(2), device,
                                false);
        }
      } else if (className == QLatin1String(kAlarmArrayKind)) {
        // The helper finds the folder the array made, so it is not made twice.
        AddAlarmArraysByLocation(device, folders[0]);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Adds one row per input of the array that the event does not use yet. A null `folder` means the
// alarm device folder has not been made by the caller, and it is then requested at the first row
// that needs it.
void CAdminVirtualZtTab::AddAlarmArraysByLocation(COnlineDeviceObj* array, QTreeWidgetItem* folder) {
  if (array == nullptr || m_pAlarmListView == nullptr) return;
  Pairs pairs;
  if (!pairs) return;
  try {
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = array->GetAlarmObjects();
    for (int i = 0; i < inputs.size(); ++i) {
      // The test is made per input, so an array can have some inputs in the assigned tree and the
      // rest here.
      if (pairs->IsDeviceInListViewItems(m_pNewAlarmListView, array->GetUDN(), i, -1)) continue;
      if (folder == nullptr)
        folder = pairs->InsertListViewFolder(m_pAlarmListView, CUtility::GetAlarmDeviceText());
      // An input may be null. It still gets a row, with its name and location taken from the
      // array.
      const COnlineDeviceObj* input = inputs.at(i).get();
      QString name = input != nullptr ? DeviceName(input) : QString();
      // The name falls back from the input to the array and then to the array's UDN. The number is
      // added only to a fallback name: the input at i = 2 shows number 3, while its row below
      // keeps index 2.
      if (name.isEmpty()) {
        name = DeviceName(array);
        if (name.isEmpty()) name = array->GetUDN();
        // Numbered from 1, as the installation and the other pages count the inputs.
        name = CUtility::AddArrayNumberToStr(name, QString::number(i + 1));
      }
      QString location =
          input != nullptr ? input->GetAttribute(QStringLiteral("SYS_PERM_Location")) : QString();
      if (location.isEmpty()) location = DeviceLocation(array);
      QTreeWidgetItem* parent = pairs->InitLocationFolders(m_pAlarmListView, location, folder);
      if (parent == nullptr) continue;
      auto* row = new CListViewItem(parent, name, array->GetUDN(), i);
      row->SetAlarmType(array->GetClassName());
      SetAlarmPixmap(row);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Rebuilds the event's members from the assigned tree. The old entries go first, so members taken
// out of the tree disappear and the rest are not doubled. The tree must be showing this event.
// With an empty tree the walk starts at null and the event ends up without members.
void CAdminVirtualZtTab::AddVirtualZtEntry(CVirtualZtItem* item) {
  if (item == nullptr || m_pNewAlarmListView == nullptr) return;
  item->ClearAllEntries();
  m_strLocations.clear();
  RecurseAlarmListItems(item, m_pNewAlarmListView->topLevelItem(0));
  m_strLocations.clear();
}

// Walks `first` and its following siblings, going down into folders and making an alarm entry of
// each member row. m_strLocations holds the folder names on the way down, so it must be empty at
// the start, which AddVirtualZtEntry sees to.
void CAdminVirtualZtTab::RecurseAlarmListItems(CVirtualZtItem* item, QTreeWidgetItem* first) {
  const QStringList categories = {CUtility::GetAlarmDeviceText(), CUtility::GetMotionAlarmsText(),
                                  CUtility::GetAnalyticAlarmsText()};
  for (QTreeWidgetItem* row = first; row != nullptr;) {
    if (row->childCount() > 0) {
      // A folder counts as a category only while the path is still empty, and its name is kept out
      // of the location. A member under the motion category, then A, then B gets the location made
      // of A and B.
      const bool category = m_strLocations.isEmpty() && categories.contains(row->text(0));
      if (!category) m_strLocations.append(row->text(0));
      RecurseAlarmListItems(item, row->child(0));
      // Undoes the append above, so the next sibling starts from the same path as this row did.
      if (!category && !m_strLocations.isEmpty()) m_strLocations.removeLast();
    } else if (auto* member = dynamic_cast<CListViewItem*>(row)) {
      const QString location = Facade().Join(m_strLocations);
      // The location is written to the row as well as to the entry, so both agree after the member
      // has been moved between folders.
      member->m_strLocation = location;
      item->AddAlarmEntry(new CAlarmEntry(member->m_strUID, member->text(0), location, member->m_strPixmap,
                                          member->m_strAlarmType, member->m_nIndex,
                                          member->m_bAlarmMotionService));
    }
    // The next row of the same level.
    QTreeWidgetItem* parent = row->parent();
    // A row does not know its next sibling, so its position is looked up in its parent. Top-level
    // rows have no parent item and are looked up in the tree itself.
    if (parent != nullptr) {
      const int at = parent->indexOfChild(row);
      row = at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    } else {
      QTreeWidget* tree = row->treeWidget();
      const int at = tree->indexOfTopLevelItem(row);
      row = at + 1 < tree->topLevelItemCount() ? tree->topLevelItem(at + 1) : nullptr;
    }
  }
}

// Adds the number of childless rows at and below this level to `count`, which the caller must set
// to 0. A null `first`, as an empty tree gives, adds nothing.
void CAdminVirtualZtTab::GetNumEvents(QTreeWidgetItem* first, bool all, int& count) {
  for (QTreeWidgetItem* row = first; row != nullptr;) {
    if (row->childCount() == 0) {
      ++count;
    } else {
      GetNumEvents(row->child(0), all, count);
    }
    // Without `all` the caller only wants to know whether there is more than one, so the walk ends
    // at the second. The same test then ends the outer levels as the recursion returns.
    if (!all && count > 1) return;
    QTreeWidgetItem* parent = row->parent();
    if (parent != nullptr) {
      const int at = parent->indexOfChild(row);
      row = at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    } else {
      QTreeWidget* tree = row->treeWidget();
      const int at = tree->indexOfTopLevelItem(row);
      row = at + 1 < tree->topLevelItemCount() ? tree->topLevelItem(at + 1) : nullptr;
    }
  }
}

// Counts the members and shows the total. SaveVirtualZtProperties reads the number back from the
// label when there is one, so this must run after a change to the assigned tree.
int CAdminVirtualZtTab::SetTotalAssignedEvents() {
  int count = 0;
  if (m_pNewAlarmListView != nullptr) GetNumEvents(m_pNewAlarmListView->topLevelItem(0), true, count);
  if (m_pTotalEvents != nullptr) m_pTotalEvents->setText(QString::number(count));
  return count;
}

// Tells whether the event has at least two members, and shows the error itself when it has not, so
// the caller just gives up the save.
bool CAdminVirtualZtTab::CheckForMultipleEvents() {
  if (m_pNewAlarmListView != nullptr) {
    // Two top-level folders are taken as two members or more without a walk. With one folder its
    // rows are counted, and with none the count stays 0.
    if (m_pNewAlarmListView->topLevelItemCount() >= 2) return true;
    int count = 0;
    GetNumEvents(m_pNewAlarmListView->topLevelItem(0), false, count);
    if (count > 1) return true;
  }
  ZtMessageBox::critical(nullptr, Caption(), TrOnce(m_strMultiEventTr, "ADMIN_ER_MULTIEVENT"), kOk);
  return false;
}

// The critical form goes with a refused save. The warning is for adding, where the user may go on
// and remove members again.
void CAdminVirtualZtTab::ShowLimitWarning(bool critical) {
  const QString text = TrOnce(m_strLimitTr, "ADMIN_VE_LIMIT_REACHED").arg(kMaxMembers) + QLatin1Char('\n') +
                       TrOnce(m_strLimit2Tr, "ADMIN_VE_LIMIT_REACHED2");
  if (critical) {
    ZtMessageBox::critical(nullptr, Caption(), text, kOk);
  } else {
    ZtMessageBox::warning(nullptr, Caption(), text, kOk);
  }
}

void CAdminVirtualZtTab::AddEventButtonSlot() {
  // A disabled configuration box means the members may not be changed, so the slot does nothing.
  if (m_pCfgBox != nullptr && !m_pCfgBox->isEnabled()) return;
  Pairs pairs;
  if (!pairs) return;
  try {
    pairs->MoveListViewItem(m_pAlarmListView, m_pNewAlarmListView, false);
    // Going over the limit here only warns, and the moved rows stay. It is SaveVirtualZtProperties
    // that refuses more than kMaxMembers.
    if (SetTotalAssignedEvents() > kMaxMembers) ShowLimitWarning(false);
    EnableApply(true);
    // Marks the members as changed. Without it a save would send the attributes but would not read
    // the assigned tree back into the event.
    m_bConfigChanged = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminVirtualZtTab::RemoveEventButtonSlot() {
  if (m_pCfgBox != nullptr && !m_pCfgBox->isEnabled()) return;
  Pairs pairs;
  if (!pairs) return;
  pairs->MoveListViewItem(m_pNewAlarmListView, m_pAlarmListView, false);
  // Refreshes the total that the save checks against the limit; a stale number could refuse an
  // event that is small enough again.
  SetTotalAssignedEvents();
  EnableApply(true);
  m_bConfigChanged = true;
}

// ---- Events of the list.

bool CAdminVirtualZtTab::CheckForDuplicateName(QString name, CVirtualZtItem* except) {
  // Compares without regard to case, so "Door" clashes with "door". `except` is the event being
  // renamed or saved, which may keep its own name. The message is shown here, and callers need
  // only stop on true.
  if (m_pVirtualZtListView == nullptr) return false;
  const QString wanted = name.toLower();
  for (int i = 0; i < m_pVirtualZtListView->topLevelItemCount(); ++i) {
    CVirtualZtItem* other = EventOf(m_pVirtualZtListView->topLevelItem(i));
    if (other == nullptr || other == except) continue;
    if (other->GetVirtualZtName().toLower() == wanted) {
      ZtMessageBox::critical(nullptr, Caption(), TrOnce(m_strDuplicateNameTr, "ADMIN_WR_VE_NAME"), kOk);
      return true;
    }
  }
  return false;
}

// Looks for the name among the row texts, silently, unlike CheckForDuplicateName, which compares
// event names and reports a clash. It answers false when the tree plug-in cannot be had.
bool CAdminVirtualZtTab::ListHasRow(const QString& name) {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("TreeViewWidget"), 0);
  if (plugin.IsEmpty() != 0 || m_pVirtualZtListView == nullptr) return false;
  return AdminNeighbour<IZtTreeViewWidget>(&*plugin)->FindFolderItemText(m_pVirtualZtListView, name) !=
         nullptr;
}

void CAdminVirtualZtTab::AddVirtualZtButtonSlot() {
  // The context menu calls this slot too, so the button's state is tested here and not left to the
  // button.
  if (m_pAddBtn != nullptr && (m_pAddBtn->isHidden() || !m_pAddBtn->isEnabled())) return;
  try {
    const QString name = m_AddVirtualZtDlg
                             .Initialize(m_pAddBtn, TrOnce(m_strAddCapTr, "ADMIN_ADD_VE_CAP"),
                                         TrOnce(m_strAddTr, "ADMIN_ADD_VE"), QString())
                             .trimmed();
    if (name.isEmpty() || CheckForDuplicateName(name, nullptr) || ListHasRow(name)) return;
    // The new event belongs to no alarm array yet. As long as its parent UID is empty, renaming
    // and deleting change only the list and do not call the agent.
    auto* item = new CVirtualZtItem(name, QString(), QString(), -1);
    CVirtualZtTreeItem* row = AddVirtualZtFromArbiter(item);
    // Null means that the list did not take the event, so it still belongs to this method and is
    // deleted here.
    if (row == nullptr) {
      delete item;
      return;
    }
    if (InitControls(item, true)) {
      // The controls already show the new event, so the list's signals are held back while its row
      // is selected; otherwise the selection would be handled a second time.
      const QSignalBlocker quiet(m_pVirtualZtListView);
      m_pVirtualZtListView->clearSelection();
      m_pVirtualZtListView->setCurrentItem(row);
      row->setSelected(true);
      m_pCurTreeItem = row;
      EnableDeleteButton(row);
      EnableApply(true);
      EnableAddButton();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Drops the tab's references to an event that is about to go: it empties the controls if the event
// is shown and clears the copy source. It must run before the event's row is deleted, or those
// pointers would outlive it.
void CAdminVirtualZtTab::ForgetEvent(CVirtualZtItem* item) {
  if (item == nullptr) return;
  if (item == m_pCurVirtualZtItem) InitControls(nullptr, true);
  if (item == m_pCopiedVirtualZt) m_pCopiedVirtualZt = nullptr;
}

void CAdminVirtualZtTab::DeleteVirtualZtButtonSlot() {
  if (m_pDeleteBtn != nullptr && m_pDeleteBtn->isHidden()) return;
  QTreeWidgetItem* row = m_pVirtualZtListView != nullptr ? m_pVirtualZtListView->currentItem() : nullptr;
  CVirtualZtItem* item = EventOf(row);
  if (item == nullptr) return;
  const QString text = TrOnce(m_strDelete2Tr, "ADMIN_DELETE_VE2") + QLatin1Char('\n') +
                       TrOnce(m_strDelete3Tr, "ADMIN_DELETE_VE3") + QLatin1Char('\n') +
                       TrOnce(m_strDeleteTr, "ADMIN_DELETE_VE").arg(item->GetVirtualZtName());
  if (ZtMessageBox::warning(nullptr, Caption(), text, kYes, kNo) != kYes) return;
  // An event that belongs to an array is deleted through the agent first. If that fails, the row
  // stays, so the list does not hide an event that is still stored.
  if (!item->GetParentUID().isEmpty()) {
    Agent agent;
    if (!agent) return;
    try {
      if (!agent->DeleteVirtualAAItem(item)) return;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return;
    }
  }
  ForgetEvent(item);
  {
    QMutexLocker lock(&m_ListViewMutex);
    // The current row pointer is cleared before the row is deleted, as saving writes the event's
    // name through it.
    if (row == m_pCurTreeItem) m_pCurTreeItem = nullptr;
    delete row;
  }
  EnableAddButton();
}

// Handles a name typed into the list: it is trimmed and cut to the limit, then checked for a real
// change, the right to rename and duplicates. A stored event is saved at once, and a name that is
// refused or not saved is put back in the row.
void CAdminVirtualZtTab::VirtualZtListViewRenamed(QTreeWidgetItem* row, int column) {
  if (row == nullptr || column != 0) return;
  CVirtualZtItem* item = EventOf(row);
  QString name = row->text(0).trimmed();
  // The list takes the same length as the name field. 32767, the default limit of a QLineEdit,
  // serves when there is no field.
  const int limit = m_pNameEdit != nullptr ? m_pNameEdit->maxLength() : 32767;
  if (name.size() > limit) {
    name = name.left(limit);
    {
      // Setting the text makes the list report a change again. The signal is blocked so that this
      // slot does not handle its own correction as another rename.
      const QSignalBlocker quiet(m_pVirtualZtListView);
      row->setText(0, name);
    }
    ZtMessageBox::information(nullptr, Caption(), CUtility::GetFieldLimitReachedText(), kOk);
  }
  // A change of case or of outer blanks alone is no rename: typing "door" over "Door" saves
  // nothing, and the row goes back to "Door".
  if (item == nullptr || name.compare(item->GetVirtualZtName(), Qt::CaseInsensitive) == 0) {
    if (item != nullptr && row->text(0) != item->GetVirtualZtName()) {
      const QSignalBlocker quiet(m_pVirtualZtListView);
      row->setText(0, item->GetVirtualZtName());
    }
    return;
  }
  auto putBack = [&] {
    const QSignalBlocker quiet(m_pVirtualZtListView);
    row->setText(0, item->GetVirtualZtName());
  };
  // The attributes box is disabled when the user may not change attributes, so the typed name is
  // taken back before anything is stored.
  if (m_pAttrBox != nullptr && !m_pAttrBox->isEnabled()) {
    putBack();
    ZtMessageBox::information(nullptr, Caption(), TrOnce(m_strNoRenamePermTr, "ADMIN_NO_RENAME_VE_PERM"),
                              kOk);
    return;
  }
  if (name.isEmpty() || CheckForDuplicateName(name, item)) {
    putBack();
    // Opens the editor again on the restored name, so the user can try another one straight away.
    m_pVirtualZtListView->editItem(row, 0);
    return;
  }
  const QString oldName = item->GetVirtualZtName();
  // The event takes the new name before the agent is called, because the agent is given the event
  // itself. The old name is kept for a failed save.
  item->SetVirtualZtName(name);
  {
    const QSignalBlocker quiet(m_pVirtualZtListView);
    row->setText(0, name);
  }
  if (!item->GetParentUID().isEmpty()) {
    bool saved = false;
    Agent agent;
    if (agent) {
      try {
        saved = agent->AddVirtualAAItem(item, m_bConfigChanged);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
    // Also reached when the agent is unavailable or throws: event and row both return to the old
    // name.
    if (!saved) {
      item->SetVirtualZtName(oldName);
      putBack();
      return;
    }
  }
  if (item == m_pCurVirtualZtItem) {
    if (m_pNameEdit != nullptr) {
      // The flag keeps the name field's change signal from enabling Apply. Its former value is
      // restored, not simply false, in case a refresh had already set it.
      const bool initializing = m_bInitializing;
      m_bInitializing = true;
      m_pNameEdit->setText(name);
      m_bInitializing = initializing;
    }
    if (!item->GetParentUID().isEmpty()) {
      m_bConfigChanged = false;
      EnableApply(false);
    }
  }
}

// Pastes the copied settings over `target` after a question, or into a new event when `target` is
// null, and saves the result at once.
void CAdminVirtualZtTab::PasteVirtualZtItemSettings(CVirtualZtItem* target) {
  if (m_pCopiedVirtualZt == nullptr || m_pVirtualZtListView == nullptr) return;
  if (m_pCfgBox != nullptr && !m_pCfgBox->isEnabled()) return;
  if (target != nullptr) {
    const QString text = TrOnce(m_strPasteTr, "ADMIN_PASTE_VE")
                             .arg(m_pCopiedVirtualZt->GetVirtualZtName(), target->GetVirtualZtName());
    if (ZtMessageBox::question(nullptr, Caption(), text, kYes, kNo) != kYes) return;
    // Pasting an event onto itself skips the copying and goes straight to the save.
    if (target != m_pCopiedVirtualZt) target->CopyVirtualZtItemSettings(m_pCopiedVirtualZt);
  } else {
    try {
      // The prefix is repeated until no row has the name. If the text is "Copy of %1" and "Copy of
      // A" exists, the next try is "Copy of Copy of A".
      QString name = TrOnce(m_strCopyOfTr, "COPY_OF").arg(m_pCopiedVirtualZt->GetVirtualZtName());
      while (ListHasRow(name)) name = TrOnce(m_strCopyOfTr, "COPY_OF").arg(name);
      QMutexLocker lock(&m_ListViewMutex);
      auto* item = new CVirtualZtItem(name, QString(), QString(), -1);
      if (AddVirtualZtFromArbiter(item) == nullptr) {
        delete item;
        return;
      }
      // The settings are copied only once the list has taken the new event; a refused one has been
      // deleted above.
      item->CopyVirtualZtItemSettings(m_pCopiedVirtualZt);
      target = item;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return;
    }
  }
  bool saved = false;
  {
    WaitCursor cursor;
    Agent agent;
    if (agent) {
      try {
        // True because the members were replaced along with the attributes, whatever
        // m_bConfigChanged says about the shown event.
        saved = agent->AddVirtualAAItem(target, true);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  const bool shown = m_pCurVirtualZtItem != nullptr && target == m_pCurVirtualZtItem;
  // The shown event is recognized by its array and index as well, not only by its pointer. The
  // controls are then loaded again, so they do not keep the values from before the paste.
  if (m_pCurVirtualZtItem != nullptr && target->GetParentUID() == m_pCurVirtualZtItem->GetParentUID() &&
      target->GetAlarmArrayIndex() == m_pCurVirtualZtItem->GetAlarmArrayIndex()) {
    InitControls(m_pCurVirtualZtItem, false);
    EnableApply(true);
  }
  if (!saved) {
    // The shown event's members are not stored yet: the next Apply sends them.
    m_bConfigChanged = shown;
    EnableApply(true);
  }
}

void CAdminVirtualZtTab::VirtualZtListViewRClicked(QTreeWidgetItem* row, const QPoint& global,
                                                   int /*column*/) {
  if (m_pVirtualZtListView == nullptr) return;
  // The menu is built on the first right click and kept. Which entries it has depends on the
  // rights at that moment; later clicks only enable or disable them.
  if (m_pVirtualZtContextMenu == nullptr) {
    WaitCursor cursor;
    auto* menu = new ZtPopupMenu(m_pVirtualZtListView, "VirtualZtCM");
    if (m_pAddBtn != nullptr && !m_pAddBtn->isHidden()) menu->insertItem(Tr("CM_ADD"), kMenuAdd);
    if (m_pDeleteBtn != nullptr && !m_pDeleteBtn->isHidden()) menu->insertItem(Tr("CM_DELETE"), kMenuDelete);
    if (m_pAttrBox == nullptr || m_pAttrBox->isEnabled()) menu->insertItem(Tr("CM_RENAME"), kMenuRename);
    if (m_pCfgBox == nullptr || m_pCfgBox->isEnabled()) {
      menu->insertSeparator();
      menu->insertItem(Tr("CM_COPY"), kMenuCopy);
      menu->insertItem(Tr("CM_PASTE"), kMenuPaste);
      menu->insertItem(Tr("CM_PASTE_NEW"), kMenuPasteNew);
    }
    // Paste entries are not tested because they come with the copy entry. With none of these four
    // the menu would be empty, and it is never popped up.
    m_bDisplayCM = menu->indexOf(kMenuAdd) >= 0 || menu->indexOf(kMenuDelete) >= 0 ||
                   menu->indexOf(kMenuRename) >= 0 || menu->indexOf(kMenuCopy) >= 0;
    connect(menu, &ZtPopupMenu::activated, this, &CAdminVirtualZtTab::VirtualZtListViewContextMenu);
    m_pVirtualZtContextMenu = menu;
  }
  ZtPopupMenu* menu = m_pVirtualZtContextMenu;
  const bool onRow = row != nullptr;
  const bool copied = m_pCopiedVirtualZt != nullptr;
  // Adding is offered on the empty part of the list only, while delete, rename and copy need a
  // row. Paste needs a row and a copied event, and pasting as new needs just the copied event.
  menu->setItemEnabled(kMenuAdd, !onRow && m_pAddBtn != nullptr && m_pAddBtn->isEnabled());
  menu->setItemEnabled(kMenuDelete, onRow);
  menu->setItemEnabled(kMenuRename, onRow);
  menu->setItemEnabled(kMenuCopy, onRow);
  menu->setItemEnabled(kMenuPaste, onRow && copied);
  menu->setItemEnabled(kMenuPasteNew, copied);
  if (m_bDisplayCM) menu->popup(global);
}

void CAdminVirtualZtTab::VirtualZtListViewContextMenu(int id) {
  // The entries act on the list's current row; the row that was clicked is not passed along.
  QTreeWidgetItem* row = m_pVirtualZtListView != nullptr ? m_pVirtualZtListView->currentItem() : nullptr;
  switch (id) {
    case kMenuAdd:
      AddVirtualZtButtonSlot();
      break;
    case kMenuDelete:
      DeleteVirtualZtButtonSlot();
      break;
    case kMenuRename:
      if (row != nullptr && (m_pAttrBox == nullptr || m_pAttrBox->isEnabled()))
        m_pVirtualZtListView->editItem(row, 0);
      break;
    case kMenuCopy:
      // Copying keeps a pointer to the event and no snapshot, so a paste uses the settings the
      // event has by then. ForgetEvent clears the pointer when the event goes.
      if (m_pCfgBox == nullptr || m_pCfgBox->isEnabled()) m_pCopiedVirtualZt = EventOf(row);
      break;
    case kMenuPaste:
      // The test matters because a null target would make the paste create a new event.
      if (EventOf(row) != nullptr) PasteVirtualZtItemSettings(EventOf(row));
      break;
    case kMenuPasteNew:
      PasteVirtualZtItemSettings(nullptr);
      break;
    default:
      break;
  }
}

// ---- Attributes and cameras.

void CAdminVirtualZtTab::VirtualZtAttrChged() {
  // m_bInitializing is set while the tab itself fills the controls, and such changes are no edits
  // by the user. With Apply already enabled there is nothing left to do.
  if (m_pCurVirtualZtItem == nullptr || m_bInitializing || ApplyEnabled()) return;
  EnableApply(true);
}

void CAdminVirtualZtTab::VirtualZtNameTextChged(const QString& text) {
  if (m_pCurVirtualZtItem == nullptr || m_bInitializing || ApplyEnabled()) return;
  // Compared with the event's name, so setting the field to the name it already has does not
  // enable Apply.
  if (text != m_pCurVirtualZtItem->GetVirtualZtName()) EnableApply(true);
}

// Rebuilds the list box from m_CameraAssocList, which holds the order that is saved. Rows and
// selection are lost, so callers that need the selection set it again afterwards.
void CAdminVirtualZtTab::SetCameraListBox() {
  if (m_pCameraListBox == nullptr) return;
  m_pCameraListBox->clear();
  CDataStore* store = CDataStore::Instance();
  for (const QString& udn : m_CameraAssocList) {
    QString text;
    {
      // The device list is locked for one camera at a time and released before the row is made.
      ZtOnlineListLocker lock(store->GetDeviceListMutex());
      const COnlineDeviceObj* device = store->FindOnlineDevice(udn);
      // A camera that is not in the device list gets no row, but its UDN stays in
      // m_CameraAssocList and is saved again. Row numbers can therefore differ from positions in
      // that list.
      if (device == nullptr) continue;
      text = DeviceName(device);
      if (device->GetClassName() == QLatin1String(kCameraKind) && IsDisabled(device))
        text += CUtility::GetDisabledListViewItemText();
    }
    auto* row = new QListWidgetItem(text, m_pCameraListBox);
    row->setData(kUdnRole, udn);
  }
  CameraSelectionChgd();
}

void CAdminVirtualZtTab::CameraSelectionChgd() {
  const bool selected = m_pCameraListBox != nullptr && !m_pCameraListBox->selectedItems().isEmpty();
  if (m_pDeleteCameraBtn != nullptr) m_pDeleteCameraBtn->setEnabled(selected);
  // Moving needs a second row to change places with. The move slots test the same count
  // themselves.
  const bool move = selected && m_pCameraListBox->count() >= 2;
  for (QPushButton* button : {m_pMoveCameraUpBtn, m_pMoveCameraDownBtn}) {
    if (button == nullptr) continue;
    if (!selected) {
      button->setEnabled(false);
    } else if (move) {
      button->setEnabled(true);
    }
  }
}

void CAdminVirtualZtTab::AddCameraBtn() {
  if (m_pAttrBox2 != nullptr && !m_pAttrBox2->isEnabled()) return;
  if (m_pCurVirtualZtItem == nullptr || m_pCameraListBox == nullptr) return;
  // The dialog gets the present cameras to start from. A new choice enters the tab through
  // SetNewCameraAssoc, which replaces the whole list.
  m_SetCameraAssocDlg.Initialize(this, m_pCameraListBox, m_CameraAssocList, false, &m_bInitCameraAssoc);
}

void CAdminVirtualZtTab::SetNewCameraAssoc(QStringList cameras) {
  Report(QStringLiteral("tab:virtual:assoc ") + cameras.join(QLatin1Char(',')));
  m_CameraAssocList = cameras;
  SetCameraListBox();
  VirtualZtAttrChged();
}

// Gives the UDN kept with the first selected row, or an empty string when nothing is selected,
// which the button slots take as nothing to do.
QString CAdminVirtualZtTab::SelectedCamera() const {
  if (m_pCameraListBox == nullptr) return QString();
  const QList<QListWidgetItem*> rows = m_pCameraListBox->selectedItems();
  return rows.isEmpty() ? QString() : rows.first()->data(kUdnRole).toString();
}

// Finds the row by UDN, because SetCameraListBox has replaced the rows and the earlier selection
// with them.
void CAdminVirtualZtTab::SelectCamera(const QString& udn) {
  for (int i = 0; m_pCameraListBox != nullptr && i < m_pCameraListBox->count(); ++i) {
    if (m_pCameraListBox->item(i)->data(kUdnRole).toString() == udn) {
      m_pCameraListBox->setCurrentRow(i);
      m_pCameraListBox->item(i)->setSelected(true);
      return;
    }
  }
}

void CAdminVirtualZtTab::CameraListChanged() {
  if (ApplyEnabled() || m_pCurVirtualZtItem == nullptr) return;
  // The joined list is compared as text with what the event holds, so a different order counts as
  // a change just like a different set.
  if (Facade().Join(m_CameraAssocList) != m_pCurVirtualZtItem->GetVirtualZtCamList()) VirtualZtAttrChged();
}

void CAdminVirtualZtTab::DeleteCameraBtn() {
  if (m_pAttrBox2 != nullptr && !m_pAttrBox2->isEnabled()) return;
  const QString udn = SelectedCamera();
  if (m_pCurVirtualZtItem == nullptr || udn.isEmpty()) return;
  // The row number is read before the rebuild clears it.
  const int at = m_pCameraListBox->currentRow();
  m_CameraAssocList.removeAll(udn);
  SetCameraListBox();
  if (m_pCameraListBox->count() > 0) {
    // Selects the row that moved into the gap, or the last one. With three rows, deleting row 0
    // selects row 0 again, while deleting row 2 leaves two rows and selects row 1.
    const int next = at < m_pCameraListBox->count() ? at : at - 1;
    m_pCameraListBox->setCurrentRow(next < 0 ? 0 : next);
  }
  CameraListChanged();
}

void CAdminVirtualZtTab::MoveCameraUpBtn() {
  if (m_pAttrBox2 != nullptr && !m_pAttrBox2->isEnabled()) return;
  const QString udn = SelectedCamera();
  if (m_pCurVirtualZtItem == nullptr || udn.isEmpty() || m_pCameraListBox->count() < 2) return;
  // The position is looked up by UDN in the saved list, as the row number may differ when a camera
  // has no row.
  const int i = static_cast<int>(m_CameraAssocList.indexOf(udn));
  if (i < 0) return;
  // The first camera wraps round and changes places with the last, the others staying put: moving
  // A up in A, B, C gives C, B, A.
  const int target = i == 0 ? static_cast<int>(m_CameraAssocList.size()) - 1 : i - 1;
  m_CameraAssocList.swapItemsAt(i, target);
  SetCameraListBox();
  SelectCamera(udn);
  CameraListChanged();
}

void CAdminVirtualZtTab::MoveCameraDownBtn() {
  if (m_pAttrBox2 != nullptr && !m_pAttrBox2->isEnabled()) return;
  const QString udn = SelectedCamera();
  if (m_pCurVirtualZtItem == nullptr || udn.isEmpty() || m_pCameraListBox->count() < 2) return;
  const int i = static_cast<int>(m_CameraAssocList.indexOf(udn));
  if (i < 0) return;
  // The last camera wraps to the front by the same exchange: in A, B, C the camera C at i = 2 gets
  // target 0, which gives C, B, A.
  const int target = i == static_cast<int>(m_CameraAssocList.size()) - 1 ? 0 : i + 1;
  m_CameraAssocList.swapItemsAt(i, target);
  SetCameraListBox();
  SelectCamera(udn);
  CameraListChanged();
}

// ---- Saving.

void CAdminVirtualZtTab::RestoreNameEdit() {
  // Puts the event's own name back after a refused one and selects it with the focus set, so that
  // typing replaces it.
  if (m_pNameEdit == nullptr || m_pCurVirtualZtItem == nullptr) return;
  m_pNameEdit->setText(m_pCurVirtualZtItem->GetVirtualZtName());
  m_pNameEdit->selectAll();
  m_pNameEdit->setFocus(Qt::OtherFocusReason);
}

// Asks about unsaved changes before the tab moves on. True means that the caller may go on, also
// when nothing was pending or the user declined; false comes only from a save that failed or was
// refused.
bool CAdminVirtualZtTab::CheckToSaveVirualZtProperties(bool reload) {
  if (!ApplyEnabled() || m_pCurVirtualZtItem == nullptr) return true;
  const QString text = TrOnce(m_strSaveQuesTr, "ADMIN_SAVE_VE").arg(m_pCurVirtualZtItem->GetVirtualZtName());
  if (ZtMessageBox::question(nullptr, Caption(), text, kYes, kNo) == kYes) return SaveVirtualZtProperties();
  // Loads the event into the controls again, which drops the declined edits. Without `reload` the
  // controls are left as they stand.
  if (reload) InitControls(m_pCurVirtualZtItem, false);
  return true;
}

// Checks the shown event and saves it: the name must be given and unique, and the members must
// number from two to kMaxMembers. The checks report their own errors and leave the event
// unchanged. With nothing to save the answer is true.
bool CAdminVirtualZtTab::SaveVirtualZtProperties() {
  if (!ApplyEnabled() || m_pCurVirtualZtItem == nullptr) return true;
  const QString name =
      m_pNameEdit != nullptr ? m_pNameEdit->text().trimmed() : m_pCurVirtualZtItem->GetVirtualZtName();
  if (name.isEmpty()) {
    ZtMessageBox::critical(nullptr, Caption(), TrOnce(m_strEmptyNameTr, "ADMIN_ER_VE_NAME"), kOk);
    RestoreNameEdit();
    return false;
  }
  if (CheckForDuplicateName(name, m_pCurVirtualZtItem)) {
    RestoreNameEdit();
    return false;
  }
  if (!CheckForMultipleEvents()) return false;
  const int members = m_pTotalEvents != nullptr ? m_pTotalEvents->text().toInt() : SetTotalAssignedEvents();
  if (members > kMaxMembers) {
    ShowLimitWarning(true);
    return false;
  }
  if (!SaveVirtualZtToArbiter()) return false;
  // Both are reset only after the agent has taken the event, so a failed save leaves Apply enabled
  // and the members marked for the next try.
  m_bConfigChanged = false;
  EnableApply(false);
  return true;
}

// Copies the controls into the shown event and hands it to the agent. It does no checking, which
// SaveVirtualZtProperties has done before.
bool CAdminVirtualZtTab::SaveVirtualZtToArbiter() {
  CVirtualZtItem* item = m_pCurVirtualZtItem;
  if (item == nullptr) return false;
  Agent agent;
  if (!agent) return false;
  WaitCursor cursor;
  try {
    if (m_pNameEdit != nullptr) item->SetVirtualZtName(m_pNameEdit->text());
    if (m_pSeverityCombo != nullptr) item->SetVirtualZtSev(m_pSeverityCombo->currentIndex());
    if (m_pDescEdit != nullptr) item->SetVirtualZtDesc(m_pDescEdit->toPlainText());
    if (m_pPreAlarmEdit != nullptr) item->SetVirtualZtPreAlarm(Seconds(m_pPreAlarmEdit->time()));
    if (m_pPostAlarmEdit != nullptr) item->SetVirtualZtPostAlarm(Seconds(m_pPostAlarmEdit->time()));
    item->SetVirtualZtCamList(Facade().Join(m_CameraAssocList));
    if (m_pCurTreeItem != nullptr) {
      // Blocked so that the new row text is not taken for a rename in the list, which would save
      // the event a second time.
      const QSignalBlocker quiet(m_pVirtualZtListView);
      m_pCurTreeItem->setText(0, item->GetVirtualZtName());
    }
    // The tree is read back only if members were moved. Otherwise the event keeps its entries, and
    // the same flag tells the agent that only attributes changed.
    if (m_bConfigChanged) AddVirtualZtEntry(item);
    return agent->AddVirtualAAItem(item, m_bConfigChanged);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// ---- Following the virtual alarm arrays.

void CAdminVirtualZtTab::DeviceOnline(COnlineDeviceObj* device) {
  // The call is recorded before the tests below, so the record also shows calls that the tab
  // ignores.
  Report(QStringLiteral("tab:virtual:online ") +
         (device != nullptr ? device->GetUDN() : QStringLiteral("-")));
  if (m_pVirtualZtListView == nullptr || !m_bInit || !CUtility::IsRunning() || !IsArray(device)) return;
  // The work is posted, not done here, so the caller returns at once and the list is changed from
  // the tab's own event loop. True stands for online; DeviceOffline posts false.
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, true));
}

void CAdminVirtualZtTab::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  Report(QStringLiteral("tab:virtual:offline ") +
         (device != nullptr ? device->GetUDN() : QStringLiteral("-")) + QStringLiteral(" ") +
         QString::number(deleted ? 1 : 0));
  // `deleted` goes into the record only: a deleted array and one that is merely offline are posted
  // alike.
  if (m_pVirtualZtListView == nullptr || !m_bInit || !CUtility::IsRunning() || !IsArray(device)) return;
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, false));
}

void CAdminVirtualZtTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  Report(QStringLiteral("tab:virtual:modified ") +
         (device != nullptr ? device->GetUDN() : QStringLiteral("-")) + QStringLiteral(" ") +
         QString::number(static_cast<int>(state)));
  if (m_pVirtualZtListView == nullptr || !m_bInit || !CUtility::IsRunning() || !IsArray(device)) return;
  // Changes marked as made locally are not followed; other states reach the tab as a posted event.
  if (state == MODIFIED_LOCALLY) return;
  QCoreApplication::postEvent(this, new CDeviceModified(device, state));
}

void CAdminVirtualZtTab::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  Report(QStringLiteral("tab:virtual:listupdated ") + QString::number(static_cast<int>(type)));
  if (m_pVirtualZtListView == nullptr || !m_bInit) return;
  // A change of the whole list reloads the events, but only when it concerns virtual alarm arrays
  // or all types.
  if (type == ZT_VIRTUAL_ALARM_ARRAY_TYPE || type == ZT_ALL_TYPES) LoadVirtualZtButtonSlot();
}

// Asks the agent for the events of one array and adds a row for each. Nothing here looks for
// existing rows, so the array must not be in the list yet.
void CAdminVirtualZtTab::AddDeviceToListView(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  Agent agent;
  if (!agent) return;
  try {
    CVirtualZtItemList list;
    if (!agent->QueryVAADevice(device, &list)) return;
    while (!list.isEmpty()) {
      QMutexLocker lock(&m_ListViewMutex);
      // take(0) removes the event from the local list as it passes to the tree, so the loop ends
      // once the list is empty and the two never hold the same event.
      AddVirtualZtFromArbiter(list.take(0));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    qDebug() << "CGuiVirtualZtAg::Query Failed";
  }
}

// Deletes the rows of the array `udn`. The list must exist and m_ListViewMutex be held, as
// RemoveDeviceFromListView arranges.
void CAdminVirtualZtTab::RemoveRowsOf(const QString& udn) {
  // Goes from the last row to the first, so deleting one does not shift the rows still to be
  // visited.
  for (int i = m_pVirtualZtListView->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* row = m_pVirtualZtListView->topLevelItem(i);
    CVirtualZtItem* item = EventOf(row);
    if (item == nullptr || item->GetParentUID() != udn) continue;
    ForgetEvent(item);
    if (row == m_pCurTreeItem) m_pCurTreeItem = nullptr;
    delete row;
  }
}

void CAdminVirtualZtTab::RemoveDeviceFromListView(COnlineDeviceObj* device) {
  if (device == nullptr || m_pVirtualZtListView == nullptr) return;
  QMutexLocker lock(&m_ListViewMutex);
  RemoveRowsOf(device->GetUDN());
}

// Brings the rows of one array, and the controls if they show one of its events, up to date with
// the array's configuration. Events that no longer exist lose their row, and an array without rows
// is added.
void CAdminVirtualZtTab::ModifyDeviceInListView(COnlineDeviceObj* device) {
  if (m_pVirtualZtListView == nullptr || device == nullptr) return;
  Agent agent;
  if (!agent) return;
  WaitCursor cursor;
  // Keeps the control changes below from enabling Apply. The flag is still set on return, so it is
  // set only after the agent has been obtained: an earlier return posts no CRefreshDialog.
  m_bInitializing = true;
  m_bApplyBeforeRefresh = ApplyEnabled();
  m_bShownRefreshed = false;
  try {
    auto* array = dynamic_cast<COnlineVAADeviceObj*>(device);
    // The configuration is fetched through the agent only if the device has not read it yet.
    const bool loaded = device->GetConfigRead() || agent->GetVAAConfiguration(device);
    if (array != nullptr && loaded) {
      // The lists run in parallel, with an event's alarm array index as the position in each of
      // them.
      const QStringList names = array->GetNameList();
      const QStringList severities = array->GetSeverityList();
      const QStringList descriptions = array->GetDescriptionList();
      const QStringList cameras = array->GetCameraAssocList();
      const QStringList pre = array->GetPreAlarmList();
      const QStringList post = array->GetPostAlarmList();
      const QString udn = device->GetUDN();
      bool found = false;
      {
        QMutexLocker lock(&m_ListViewMutex);
        const QSignalBlocker quiet(m_pVirtualZtListView);
        for (int r = m_pVirtualZtListView->topLevelItemCount() - 1; r >= 0; --r) {
          QTreeWidgetItem* row = m_pVirtualZtListView->topLevelItem(r);
          CVirtualZtItem* item = EventOf(row);
          if (item == nullptr || item->GetParentUID() != udn) continue;
          // Set as soon as one row belongs to the array, even if that row is deleted below. Only
          // an array with no row at all is added as new afterwards.
          found = true;
          const int i = item->GetAlarmArrayIndex();
          // An index outside the list or an empty name means that the event is gone. With four
          // names, index 4 is removed, and so is index 2 if its name is empty.
          if (i < 0 || i >= names.size() || names.at(i).isEmpty()) {
            // Noted before ForgetEvent, which takes the event off the controls, so the comparison
            // would come too late after it.
            if (item == m_pCurVirtualZtItem) m_bShownRefreshed = true;
            ForgetEvent(item);
            if (row == m_pCurTreeItem) m_pCurTreeItem = nullptr;
            delete row;
            continue;
          }
          row->setText(0, names.at(i));
          item->SetVirtualZtName(names.at(i));
          // value() gives an empty string past the end of a list, so a list shorter than the names
          // yields 0 or an empty text and does not fail.
          item->SetVirtualZtSev(severities.value(i).toInt());
          item->SetVirtualZtDesc(descriptions.value(i));
          item->SetVirtualZtCamList(cameras.value(i));
          item->SetVirtualZtPreAlarm(pre.value(i).toInt());
          item->SetVirtualZtPostAlarm(post.value(i).toInt());
          if (item != m_pCurVirtualZtItem) continue;
          m_bShownRefreshed = true;
          // The fields are written only when they differ, since setting a text again would move
          // the cursor of a user who is typing there.
          if (m_pNameEdit != nullptr && m_pNameEdit->text() != item->GetVirtualZtName())
            m_pNameEdit->setText(item->GetVirtualZtName());
          if (m_pSeverityCombo != nullptr && m_pSeverityCombo->currentIndex() != item->GetVirtualZtSev())
            m_pSeverityCombo->setCurrentIndex(item->GetVirtualZtSev());
          if (m_pDescEdit != nullptr && m_pDescEdit->toPlainText() != item->GetVirtualZtDesc())
            m_pDescEdit->setPlainText(item->GetVirtualZtDesc());
          if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(Seconds(item->GetVirtualZtPreAlarm()));
          if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(Seconds(item->GetVirtualZtPostAlarm()));
          // The camera list is taken over before the list box is rebuilt from it.
          m_CameraAssocList = Facade().Split(item->GetVirtualZtCamList());
          SetCameraListBox();
        }
      }
      // Adding takes the list lock once per event: it is released above.
      if (!found && device->GetDeviceState() == ONLINE && !names.isEmpty()) AddDeviceToListView(device);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    qDebug() << "CGuiVirtualZtAg::Query Failed";
  }
  // Posted after a caught exception as well, so that the refresh begun above is always followed by
  // its closing event.
  QCoreApplication::postEvent(this, new CRefreshDialog());
}
