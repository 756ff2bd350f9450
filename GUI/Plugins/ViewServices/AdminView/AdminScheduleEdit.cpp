// AdminScheduleEdit.cpp: what the recording-schedule tab changes: the check and save of the shown
// schedule through the recording-schedule agent, adding, renaming, copying, pasting and deleting
// schedules, the list's and the add buttons' menus, the entry editors' double-clicks, and the
// recorder-side bookkeeping (entries flagged for deletion, the recorders' read-only schedule names).
#include "AdminScheduleTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "ListViewItem.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ScheduleCameraDlg.h"
#include "System/ScheduleDateTimeDlg.h"
#include "System/ScheduleEventDlg.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleTreeItem.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <set>

namespace {
// Carries out the user's changes to recording schedules. Edits gather in the page's lists and name
// field while the Apply button's enabled state serves as the mark for unsaved changes. Saving
// checks name and entries, moves the lists' content into the current schedule and hands it to the
// recording-schedule agent. Adding, pasting and renaming in the list work on the same schedule
// items, and an empty UID marks an item that was never stored. The add buttons, list menus and
// double-clicks open editor plug-ins, which get the page's lists and the Apply button to work on.
constexpr const char* kScheduleAgent = "GuiRecordingScheduleAg";
constexpr const char* kReadOnlySchedules = "DVR_ReadOnlySchedules";
using admincommon::Caption;
using admincommon::kNo;
using admincommon::kOk;
using admincommon::kYes;
using admincommon::WaitCursor;

// The schedule list menu's entries.
enum MenuId {
  // These ids come back through the menu's activated signal, so the menu's construction and the
  // switch in ScheduleListViewContextMenu must use the same ones.
  kMenuAdd = 2,
  kMenuDelete = 3,
  kMenuRename = 4,
  kMenuCopy = 6,
  kMenuPaste = 7,
  kMenuPasteNew = 8
};

// The entry editors of the add buttons and the lists.
enum Editor { kDateTimeEditor = 0, kEventEditor, kCameraEditor, kCameraGroupEditor };
// Indexed by Editor, so the names must stay in the order of that enum.
const char* const kEditorNames[] = {"ScheduleDateTimeDlg", "ScheduleEventDlg", "ScheduleCameraDlg",
                                    "ScheduleCameraGrpDlg"};
}  // namespace

// The enabled state of the first configuration box stands for the right to change schedules.
// Without that box the answer is yes, so a yes does not prove that the page exists.
bool CAdminScheduleTab::MayChangeSchedules() const {
  return m_pScheduleCfgBox[0] == nullptr || m_pScheduleCfgBox[0]->isEnabled();
}

// Puts the stored name back after a refused one, selected and focused so that typing replaces it.
void CAdminScheduleTab::RestoreNameEdit() {
  if (m_pScheduleNameEdit == nullptr || m_pCurSchedule == nullptr) return;
  m_pScheduleNameEdit->setText(m_pCurSchedule->GetName());
  m_pScheduleNameEdit->selectAll();
  m_pScheduleNameEdit->setFocus(Qt::OtherFocusReason);
}

// True means the caller may go on, either because nothing was waiting to be saved or because the
// save worked. False means the user has to correct something or the save failed, and Apply then
// stays on.
bool CAdminScheduleTab::SaveScheduleProperties() {
  CheckPage();
  Report(QStringLiteral("tab:AdminScheduleDlg:save"));
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurSchedule == nullptr) return true;
  const QString name = m_pScheduleNameEdit != nullptr ? m_pScheduleNameEdit->text().trimmed() : QString();
  if (name.isEmpty()) {
    ZtMessageBox::critical(nullptr, Caption(), TrOnce(m_strEmptyNameTr, "ADMIN_ER_SCHEDULE_NAME"), kOk);
    RestoreNameEdit();
    return false;
  }
  // The current schedule is passed along so that its own unchanged name does not count as a
  // duplicate.
  if (CheckForDuplicateName(name, m_pCurSchedule)) {
    RestoreNameEdit();
    return false;
  }
  if (m_pDTList == nullptr || m_pDTList->topLevelItemCount() == 0) {
    ZtMessageBox::critical(nullptr, Caption(), TrOnce(m_strNoDateTimeTr, "RS_WARN_NO_DT"), kOk);
    if (m_pDTList != nullptr) m_pDTList->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // Despite its name this call does the storing. It must run while Apply is still enabled, because
  // the paths for an already stored schedule refuse to save once the button is off.
  if (!IsNewSchedule()) return false;
  m_pApplyBtn->setEnabled(false);
  // The stored entries now carry their recorder entries: the lists show them as stored.
  if (m_pDTList != nullptr) m_pDTList->clear();
  if (m_pEventList != nullptr) m_pEventList->clear();
  InitAssignedEvents(m_pCurSchedule);
  InitDateTimeEntries(m_pCurSchedule);
  return true;
}

// Returns true when the caller may leave or switch. Answering no also returns true and drops the
// edits: with `reload` set the controls are filled again from the schedule, otherwise that is left
// to the caller. Answering yes passes on the result of the save, so a failed save holds the user
// on the page.
bool CAdminScheduleTab::CheckToSaveScheduleProperties(bool reload) {
  CheckPage();
  // The dialog's question (leaving the page) is noted; the tab's own checks before a reload or a
  // switch of schedule are not.
  if (reload) Report(QStringLiteral("tab:AdminScheduleDlg:check 1"));
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurSchedule == nullptr) return true;
  const QString text = TrOnce(m_strSaveQuesTr, "ADMIN_SAVE_SCHEDULE").arg(m_pCurSchedule->GetName());
  if (ZtMessageBox::question(nullptr, Caption(), text, kYes, kNo) == kYes) return SaveScheduleProperties();
  if (reload) InitControls(m_pCurSchedule, false);
  return true;
}

// Picks the way to store the current schedule, carries it out and returns whether it was saved. An
// empty UID leads to SaveNewSchedule, an unchanged name to SaveSchedule and a changed name to
// RenameSchedule.
bool CAdminScheduleTab::IsNewSchedule() {
  if (m_pCurSchedule == nullptr) return false;
  const QString edit = m_pScheduleNameEdit != nullptr ? m_pScheduleNameEdit->text() : QString();
  if (m_pCurSchedule->GetUID().isEmpty()) {
    // A UID that is not empty marks the schedule as stored, which is what later makes a delete go
    // through the agent.
    m_pCurSchedule->SetUID(QStringLiteral("0"));
    const bool saved = SaveNewSchedule();
    // Unsaved, it is stored as new again at the next attempt.
    if (!saved) m_pCurSchedule->SetUID(QString());
    return saved;
  }
  // The comparison is case-sensitive, so changing "night" to "Night" takes the rename path.
  if (m_pCurSchedule->GetName() == edit)
    return m_pApplyBtn != nullptr && m_pApplyBtn->isEnabled() && SaveSchedule();
  return RenameSchedule();
}

// The single way to the agent for saving. A null item, a missing agent and an exception all come
// back as false, so callers handle one kind of failure. The redundant flag is set before the item
// is handed over, so that the agent has the tab's present recording mode when it saves.
bool CAdminScheduleTab::SaveThroughAgent(CScheduleItem* item) {
  if (item == nullptr) return false;
  CAdminPluginAs<IGuiRecordingScheduleAg> agent;
  agent = AdminGetPlugin(kScheduleAgent);
  if (agent.IsEmpty() != 0) return false;
  try {
    agent->SetRedundantFlag(IsRedundantRecordingSelected());
    return agent->SaveScheduleItem(item);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CAdminScheduleTab::HandOverCurrent() { return SaveThroughAgent(m_pCurSchedule); }

bool CAdminScheduleTab::SaveNewSchedule() {
  // The camera check stands before the marking and the transfer of entries, so a refused schedule
  // is left unchanged.
  if (m_pCurSchedule == nullptr || !ValidateCameraLists()) return false;
  m_pCurSchedule->MarkForSave(true);
  AddScheduleEntry(m_pCurSchedule);
  return HandOverCurrent();
}

bool CAdminScheduleTab::SaveSchedule() {
  if (m_pCurSchedule == nullptr) return false;
  // The camera check comes before the schedule gives up its entries for the lists' ones: refused,
  // it keeps what it holds, which a reload without saving shows again.
  if (!ValidateCameraLists()) return false;
  m_pCurSchedule->MarkForSave(true);
  AddScheduleEntry(m_pCurSchedule);
  const bool saved = HandOverCurrent();
  // Runs whether or not the agent accepted the item; the outcome travels only in the return value.
  m_pCurSchedule->SaveDone();
  return saved;
}

// Stores the current schedule under the name in the edit field. The item takes the new name before
// the save, since the agent is given the item and no separate name. If the save is refused the
// item and its row keep the new name, so the next attempt finds name and field equal and goes
// through SaveSchedule.
bool CAdminScheduleTab::RenameSchedule() {
  if (m_pCurSchedule == nullptr) return false;
  const QString oldName = m_pCurSchedule->GetName();
  const QString newName = m_pScheduleNameEdit != nullptr ? m_pScheduleNameEdit->text() : QString();
  // The index is dropped before the name changes, so that no lookup works from the old name.
  m_nameIndex.clear();
  m_pCurSchedule->SetName(newName);
  bool saved = false;
  if (m_pApplyBtn != nullptr && m_pApplyBtn->isEnabled() && ValidateCameraLists()) {
    m_pCurSchedule->MarkForSave(true);
    AddScheduleEntry(m_pCurSchedule);
    saved = HandOverCurrent();
    m_pCurSchedule->SaveDone();
  }
  RenameScheduleInListView(oldName, newName);
  return saved;
}

// Finds rows by their text, compared exactly, and renames each one that matches.
void CAdminScheduleTab::RenameScheduleInListView(QString oldName, QString newName) {
  if (m_pScheduleListView == nullptr) return;
  // Changing a row's text makes the tree emit itemChanged; blocked, the change is not taken for a
  // rename typed by the user.
  const QSignalBlocker quiet(m_pScheduleListView);
  for (int i = 0; i < m_pScheduleListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pScheduleListView->topLevelItem(i);
    if (row->text(0) == oldName) row->setText(0, newName);
  }
}

// A missing plug-in, a missing list and an exception all read as "no such row", so false does not
// prove that the name is free.
bool CAdminScheduleTab::ListHasRow(const QString& name) {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("TreeViewWidget"), 0);
  if (plugin.IsEmpty() != 0 || m_pScheduleListView == nullptr) return false;
  try {
    QTreeWidgetItem* row =
        AdminNeighbour<IZtTreeViewWidget>(&*plugin)->FindFolderItemText(m_pScheduleListView, name);
    return row != nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Makes an item with an empty UID, known only to the tab until a save succeeds. The returned
// pointer is the same one the item list holds.
CScheduleItem* CAdminScheduleTab::NewSchedule(const QString& name) {
  auto* item = new CScheduleItem(
      name, QString(), IsRedundantRecordingSelected() ? ScheduleEntry::Redundant : ScheduleEntry::Regular);
  m_pScheduleItemList.append(item);
  if (m_pScheduleListView != nullptr) {
    const QSignalBlocker quiet(m_pScheduleListView);
    AddScheduleToListView(item, name);
  }
  return item;
}

void CAdminScheduleTab::AddScheduleButtonSlot() {
  CheckPage();
  // Without the right the button stays hidden, and so does what it does.
  if (m_pAddScheduleBtn == nullptr || m_pAddScheduleBtn->isHidden() || !MayChangeSchedules()) return;
  const QString name =
      m_AddScheduleDlg
          .Initialize(m_pAddScheduleBtn, TrOnce(m_strAddScheduleCapTr, "ADMIN_ADD_SCHEDULE_CAP"),
                      TrOnce(m_strAddScheduleTr, "ADMIN_ADD_SCHEDULE"), QString())
          .trimmed();
  // A cancelled or blank entry ends here without a message. The name is checked both against the
  // schedules and against the rows of the list.
  if (name.isEmpty() || CheckForDuplicateName(name, nullptr) || ListHasRow(name)) return;
  CScheduleItem* item = NewSchedule(name);
  QTreeWidgetItem* row = nullptr;
  // The new row is found by its item pointer, not by its text.
  for (int i = 0; m_pScheduleListView != nullptr && i < m_pScheduleListView->topLevelItemCount(); ++i) {
    auto* listed = dynamic_cast<CScheduleTreeItem*>(m_pScheduleListView->topLevelItem(i));
    if (listed != nullptr && listed->GetScheduleItem() == item) row = listed;
  }
  // The schedule is already in the list by now; if the controls cannot be filled it stays there
  // but is not made current.
  if (!InitControls(item, true) || row == nullptr) return;
  m_pScheduleListView->clearSelection();
  {
    // The current row changes silently because InitControls has already loaded the schedule. For
    // the same reason m_pCurTreeItem is set by hand below. The blocker ends with the braces, so
    // the selection after it is announced normally.
    const QSignalBlocker quiet(m_pScheduleListView);
    m_pScheduleListView->setCurrentItem(row);
  }
  row->setSelected(true);
  m_pCurTreeItem = row;
  EnableDeleteButton(row);
  ScheduleModified();
}

// Also runs from the list's menu, which is why it repeats the button and right checks. For a
// stored schedule the agent must agree first; if it is missing, refuses or throws, the tab keeps
// the schedule and its row.
void CAdminScheduleTab::DeleteScheduleButtonSlot() {
  CheckPage();
  if (m_pDeleteScheduleBtn == nullptr || m_pDeleteScheduleBtn->isHidden() || !MayChangeSchedules()) return;
  CScheduleItem* schedule = GetSelectedScheduleItem(nullptr);
  if (schedule == nullptr) return;
  const QString text = TrOnce(m_strScheduleDeleteTr, "ADMIN_DELETE_SCHEDULE").arg(schedule->GetName());
  if (ZtMessageBox::question(nullptr, Caption(), text, kYes, kNo) != kYes) return;
  // A schedule only the tab knows is forgotten without asking the recorders.
  if (!schedule->GetUID().isEmpty()) {
    CAdminPluginAs<IGuiRecordingScheduleAg> agent;
    agent = AdminGetPlugin(kScheduleAgent);
    if (agent.IsEmpty() != 0) return;
    try {
      agent->SetRedundantFlag(IsRedundantRecordingSelected());
      if (!agent->DeleteScheduleItem(schedule)) return;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return;
    }
  }
  // The page and the copy buffer let go of the schedule before it leaves the item list, because
  // both refer to it by plain pointer.
  if (schedule == m_pCurSchedule) InitControls(nullptr, true);
  if (schedule == m_pCopiedSchedule) m_pCopiedSchedule = nullptr;
  QTreeWidgetItem* row = m_pScheduleListView != nullptr ? m_pScheduleListView->currentItem() : nullptr;
  for (int i = 0; i < m_pScheduleItemList.count(); ++i) {
    if (m_pScheduleItemList.at(i) == schedule) {
      m_nameIndex.clear();
      m_pScheduleItemList.remove(i);
      break;
    }
  }
  // Cleared before the row is deleted, so the pointer does not outlive it. Deleting a tree item
  // also takes it out of its tree, and the tree's new current row then decides about the delete
  // button.
  if (row == m_pCurTreeItem) m_pCurTreeItem = nullptr;
  delete row;
  EnableDeleteButton(m_pScheduleListView != nullptr ? m_pScheduleListView->currentItem() : nullptr);
}

// Handles a name typed directly into the list. Unlike an edit in the name field it is saved at
// once, without waiting for Apply, and a refused name or failed save puts the old one back.
void CAdminScheduleTab::ScheduleListViewRenamed(QTreeWidgetItem* row, int column) {
  if (row == nullptr || column != 0 || m_pScheduleListView == nullptr) return;
  QString text = row->text(0).trimmed();
  // The name field's limit also applies here: with a limit of 32, a name of 40 characters is cut
  // to its first 32. Without the field, 32767 is used, which is the default maximum of a
  // QLineEdit.
  const int limit = m_pScheduleNameEdit != nullptr ? m_pScheduleNameEdit->maxLength() : 32767;
  if (text.length() > limit) {
    text.truncate(limit);
    {
      const QSignalBlocker quiet(m_pScheduleListView);
      row->setText(0, text);
    }
    ZtMessageBox::information(nullptr, Caption(), CUtility::GetFieldLimitReachedText(), kOk);
  }
  CScheduleItem* schedule = GetSelectedScheduleItem(row);
  // Text that differs from the stored name only in case counts as unchanged, so "night" typed over
  // "Night" is not saved.
  if (schedule == nullptr || text.compare(schedule->GetName(), Qt::CaseInsensitive) == 0) return;
  auto writeBack = [this, row](const QString& name) {
    const QSignalBlocker quiet(m_pScheduleListView);
    row->setText(0, name);
  };
  // The enabled state of the attribute box stands for the right to rename.
  if (m_pScheduleAttrBox != nullptr && !m_pScheduleAttrBox->isEnabled()) {
    writeBack(schedule->GetName());
    ZtMessageBox::information(nullptr, Caption(), TrOnce(m_strNoRenamePermTr, "ADMIN_NO_RENAME_RS_PERM"),
                              kOk);
    return;
  }
  if (text.isEmpty() || CheckForDuplicateName(text, schedule)) {
    writeBack(schedule->GetName());
    // The editor opens again on the restored name, so the user can try another one straight away.
    m_pScheduleListView->editItem(row, 0);
    return;
  }
  const QString oldName = schedule->GetName();
  m_nameIndex.clear();
  // The name has to be in the item before the save, as the agent reads it from there; the failure
  // branch therefore sets it back in both the item and the row.
  schedule->SetName(text);
  if (SaveThroughAgent(schedule)) {
    writeBack(text);
    if (schedule == m_pCurSchedule && m_pScheduleNameEdit != nullptr) m_pScheduleNameEdit->setText(text);
  } else {
    schedule->SetName(oldName);
    writeBack(oldName);
  }
}

// Code that fills the field with the schedule's own name does not mark it as modified, provided
// the item got the name first. ScheduleListViewRenamed keeps to that order.
void CAdminScheduleTab::ScheduleNameTextChged(const QString& text) {
  if (m_pCurSchedule != nullptr && m_pCurSchedule->GetName() != text) ScheduleModified();
}

void CAdminScheduleTab::ScheduleListViewRClicked(QTreeWidgetItem* row, QPoint point, int) {
  NoteMenuRequest("scheduleList", row);
  if (m_pScheduleListView == nullptr) return;
  // The menu is built on the first request and kept. Which entries exist is therefore settled by
  // the rights at that moment, while the code after this block sets on each request which of them
  // are enabled.
  if (m_pScheduleContextMenu == nullptr) {
    const WaitCursor wait;
    auto* menu = new ZtPopupMenu(m_pScheduleListView, "ScheduleListCM");
    const bool configurable = m_pScheduleCfgBox[0] != nullptr && m_pScheduleCfgBox[0]->isEnabled();
    if (m_pAddScheduleBtn != nullptr && !m_pAddScheduleBtn->isHidden())
      menu->insertItem(Tr("CM_ADD"), kMenuAdd);
    if (m_pDeleteScheduleBtn != nullptr && !m_pDeleteScheduleBtn->isHidden())
      menu->insertItem(Tr("CM_DELETE"), kMenuDelete);
    if (m_pScheduleAttrBox != nullptr && m_pScheduleAttrBox->isEnabled())
      menu->insertItem(Tr("CM_RENAME"), kMenuRename);
    if (configurable) {
      menu->insertSeparator();
      menu->insertItem(Tr("CM_COPY"), kMenuCopy);
      menu->insertItem(Tr("CM_PASTE"), kMenuPaste);
      menu->insertItem(Tr("CM_PASTE_NEW"), kMenuPasteNew);
    }
    connect(menu, &ZtPopupMenu::activated, this, &CAdminScheduleTab::ScheduleListViewContextMenu);
    m_pScheduleContextMenu = menu;
  }
  ZtPopupMenu* menu = m_pScheduleContextMenu;
  const bool onRow = row != nullptr;
  // Pasting needs a copied schedule, and on a row the shown schedule must not be a recorder's
  // default one.
  const bool pasteable =
      m_pCopiedSchedule != nullptr && (m_pCurSchedule == nullptr || !m_pCurSchedule->IsDVRDefaultSchedule());
  menu->setItemEnabled(kMenuAdd, !onRow && m_pAddScheduleBtn != nullptr && m_pAddScheduleBtn->isEnabled());
  menu->setItemEnabled(kMenuDelete,
                       onRow && m_pDeleteScheduleBtn != nullptr && m_pDeleteScheduleBtn->isEnabled());
  menu->setItemEnabled(kMenuRename, onRow);
  menu->setItemEnabled(kMenuCopy, onRow);
  menu->setItemEnabled(kMenuPaste, onRow && pasteable);
  // On empty space only a copied schedule is needed, since the paste makes a new schedule.
  menu->setItemEnabled(kMenuPasteNew, onRow ? pasteable : m_pCopiedSchedule != nullptr);
  // A user without any of the rights gets no entries, and then no empty popup either.
  if (menu->count() > 0) menu->popup(point);
}

void CAdminScheduleTab::ScheduleListViewContextMenu(int id) {
  switch (id) {
    case kMenuAdd:
      AddScheduleButtonSlot();
      break;
    case kMenuDelete:
      DeleteScheduleButtonSlot();
      break;
    case kMenuRename:
      if (m_pScheduleListView != nullptr && m_pScheduleListView->currentItem() != nullptr)
        m_pScheduleListView->editItem(m_pScheduleListView->currentItem(), 0);
      break;
    case kMenuCopy:
      // Only the pointer is kept, so a later paste takes the settings the source has at that time,
      // not those it had when copied.
      m_pCopiedSchedule = GetSelectedScheduleItem(nullptr);
      break;
    case kMenuPaste:
      PasteScheduleItemSettings(GetSelectedScheduleItem(nullptr));
      break;
    case kMenuPasteNew:
      PasteScheduleItemSettings(nullptr);
      break;
    default:
      break;
  }
}

// Pastes into `target` after a question, or into a newly made schedule when `target` is null. The
// result is saved at once through the agent.
void CAdminScheduleTab::PasteScheduleItemSettings(CScheduleItem* target) {
  if (m_pCopiedSchedule == nullptr || !MayChangeSchedules()) return;
  if (target != nullptr) {
    const QString text = TrOnce(m_strPasteSettingsNameTr, "ADMIN_PASTE_SCHEDULE")
                             .arg(m_pCopiedSchedule->GetName(), target->GetName());
    if (ZtMessageBox::question(nullptr, Caption(), text, kYes, kNo) != kYes) return;
  }
  bool created = false;
  if (target == nullptr) {
    const QString pattern = TrOnce(m_strCopyOfTr, "COPY_OF");
    // With a pattern such as "Copy of %1", pasting "Night" gives "Copy of Night"; if that row
    // exists, the next try is "Copy of Copy of Night".
    QString name = pattern.arg(m_pCopiedSchedule->GetName());
    // Each round nests the pattern once more; a pattern that changes nothing ends the search.
    while (ListHasRow(name)) {
      const QString next = pattern.arg(name);
      if (next == name) break;
      name = next;
    }
    target = NewSchedule(name);
    created = true;
  }
  bool saved = false;
  {
    const WaitCursor wait;
    target->CopySettings(m_pCopiedSchedule, true);
    saved = SaveThroughAgent(target);
    target->SaveDone();
  }
  if (created && !saved) {
    // Not stored: it stays in the tab as a new schedule, shown with Apply on for another attempt.
    ZtMessageBox::critical(nullptr, Caption(), Tr("ADMIN_ER_PASTE_SCHEDULE"), kOk);
    if (InitControls(target, true)) {
      for (int i = 0; m_pScheduleListView != nullptr && i < m_pScheduleListView->topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<CScheduleTreeItem*>(m_pScheduleListView->topLevelItem(i));
        if (row == nullptr || row->GetScheduleItem() != target) continue;
        const QSignalBlocker quiet(m_pScheduleListView);
        m_pScheduleListView->setCurrentItem(row);
        m_pCurTreeItem = row;
      }
      ScheduleModified();
    }
    return;
  }
  // Stored, it is no longer a schedule only the tab knows: a delete must reach its recorders.
  if (created && target->GetUID().isEmpty()) target->SetUID(QStringLiteral("0"));
  if (m_pCurSchedule != nullptr && target->GetUID() == m_pCurSchedule->GetUID()) {
    InitControls(m_pCurSchedule, false);
    ScheduleModified();
  }
}

// The top right corner in screen coordinates: a button 80 wide whose top left is at (100, 200)
// gives (180, 200), so the menu opens beside it. A null button gives (0, 0).
QPoint CAdminScheduleTab::ButtonCorner(QPushButton* button) {
  return button != nullptr ? button->mapToGlobal(QPoint(button->width(), 0)) : QPoint();
}

// One popup serves all four editors. It is emptied, filled by the plug-in belonging to `editor`,
// and shown only if that plug-in reports something to show; a missing plug-in, a wrong type or an
// exception leaves it closed.
void CAdminScheduleTab::ButtonMenu(int editor, QPoint point) {
  CheckPage();
  if (!MayChangeSchedules() || m_pScheduleDlg == nullptr) return;
  if (m_pBtnContextMenu == nullptr) m_pBtnContextMenu = new ZtPopupMenu(m_pScheduleDlg, "BtnCM");
  ZtPopupMenu* menu = m_pBtnContextMenu;
  menu->clear();
  // Each filling may connect its own receiver to the shared menu. Without this, the receiver of an
  // earlier editor would also get the ids chosen in the present one.
  disconnect(menu, &ZtPopupMenu::activated, nullptr, nullptr);
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin(kEditorNames[editor]), 0);
  if (plugin.IsEmpty() != 0) return;
  bool show = false;
  try {
    switch (editor) {
      case kDateTimeEditor:
        if (auto* dates = dynamic_cast<IScheduleDateTimeDlg*>(&*plugin))
          show = dates->FillButtonMenu(m_pScheduleDlg, menu, m_pDTList, true, m_pApplyBtn, 0, 0, 0);
        break;
      case kEventEditor: {
        auto* events = dynamic_cast<IScheduleEventDlg*>(&*plugin);
        if (events == nullptr) break;
        events->SetRedundant(IsRedundantRecordingSelected());
        show = events->FillButtonMenu(m_pScheduleDlg, menu, m_pEventList, m_pApplyBtn, 0, 0);
        break;
      }
      // Both camera editors share one interface and differ only in the plug-in's name and the list
      // they are given.
      default: {
        auto* cameras = dynamic_cast<IScheduleCameraDlg*>(&*plugin);
        if (cameras == nullptr) break;
        cameras->SetRedundant(IsRedundantRecordingSelected());
        show = cameras->FillButtonMenu(
            m_pScheduleDlg, menu, editor == kCameraEditor ? m_pCameraList : m_pCameraGrpList, m_pApplyBtn, 0);
        break;
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    show = false;
  }
  if (show) menu->popup(point);
}

// The row variants serve right-clicks in the lists and note the request; the row itself does not
// affect the menu. The variants without arguments open the same menu at the corner of the add
// button.
void CAdminScheduleTab::DTBtnContextMenu(QTreeWidgetItem* row, QPoint point, int) {
  NoteMenuRequest("assignedDTList", row);
  ButtonMenu(kDateTimeEditor, point);
}
void CAdminScheduleTab::CameraBtnContextMenu(QTreeWidgetItem* row, QPoint point, int) {
  NoteMenuRequest("assignedCameraList", row);
  ButtonMenu(kCameraEditor, point);
}
void CAdminScheduleTab::CameraGrpBtnContextMenu(QTreeWidgetItem* row, QPoint point, int) {
  NoteMenuRequest("assignedCameraGrpList", row);
  ButtonMenu(kCameraGroupEditor, point);
}
void CAdminScheduleTab::EventBtnContextMenu(QTreeWidgetItem* row, QPoint point, int) {
  NoteMenuRequest("assignedEventList", row);
  ButtonMenu(kEventEditor, point);
}
void CAdminScheduleTab::DTBtnContextMenu(QPoint point) { ButtonMenu(kDateTimeEditor, point); }
void CAdminScheduleTab::CameraBtnContextMenu(QPoint point) { ButtonMenu(kCameraEditor, point); }
void CAdminScheduleTab::CameraGrpBtnContextMenu(QPoint point) { ButtonMenu(kCameraGroupEditor, point); }
void CAdminScheduleTab::EventBtnContextMenu(QPoint point) { ButtonMenu(kEventEditor, point); }
void CAdminScheduleTab::DTBtnContextMenu() { DTBtnContextMenu(ButtonCorner(m_pAddDTBtn)); }
void CAdminScheduleTab::CameraBtnContextMenu() { CameraBtnContextMenu(ButtonCorner(m_pAddCameraBtn)); }
void CAdminScheduleTab::CameraGrpBtnContextMenu() {
  CameraGrpBtnContextMenu(ButtonCorner(m_pAddCameraGrpBtn));
}
void CAdminScheduleTab::EventBtnContextMenu() { EventBtnContextMenu(ButtonCorner(m_pAddEventBtn)); }

// Called here for the event editor and the two camera editors; any value other than the event
// editor is treated as a camera editor. Only the event editor receives the clicked row, the camera
// editors get the whole list.
void CAdminScheduleTab::EditorDoubleClick(int editor, QTreeWidgetItem* row) {
  if (!MayChangeSchedules()) return;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin(kEditorNames[editor]), 0);
  if (plugin.IsEmpty() != 0) return;
  try {
    if (editor == kEventEditor) {
      auto* events = dynamic_cast<IScheduleEventDlg*>(&*plugin);
      if (events == nullptr) return;
      events->SetRedundant(IsRedundantRecordingSelected());
      events->EditEntries(row, m_pScheduleDlg, m_pEventList, m_pApplyBtn, 0);
    } else {
      auto* cameras = dynamic_cast<IScheduleCameraDlg*>(&*plugin);
      if (cameras == nullptr) return;
      cameras->SetRedundant(IsRedundantRecordingSelected());
      cameras->EditEntries(m_pScheduleDlg, editor == kCameraEditor ? m_pCameraList : m_pCameraGrpList,
                           m_pApplyBtn, 0);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminScheduleTab::EventListViewDClickSlot(QTreeWidgetItem* row, int) {
  EditorDoubleClick(kEventEditor, row);
}
void CAdminScheduleTab::CameraListViewDClickSlot(QTreeWidgetItem* row, int) {
  EditorDoubleClick(kCameraEditor, row);
}
void CAdminScheduleTab::CameraGrpListViewDClickSlot(QTreeWidgetItem* row, int) {
  EditorDoubleClick(kCameraGroupEditor, row);
}

// Flags the first date-time entry of the shown schedule that matches `entry`, and only that one.
// Entries match when IsSameEntry agrees and their recorder entries are equal in number and, place
// by place, in UID and entry number. Recorder entries (A, 1), (B, 2) thus do not match (B, 2), (A,
// 1).
void CAdminScheduleTab::SetNVREntryDeleteFlag(CScheduleEntry* entry) {
  Report(entry != nullptr ? QStringLiteral("tab:AdminScheduleDlg:deleteflag")
                          : QStringLiteral("tab:AdminScheduleDlg:deleteflag -"));
  if (entry == nullptr || m_pCurSchedule == nullptr) return;
  for (int i = 0; i < m_pCurSchedule->GetNumDateTimeEntries(); ++i) {
    CScheduleEntry* candidate = m_pCurSchedule->GetDateTimeEntry(i);
    const int n = candidate->GetNumNVREntries();
    if (n != entry->GetNumNVREntries() || !entry->IsSameEntry(candidate)) continue;
    // With no recorder entries on either side the loop does not run, and IsSameEntry alone has
    // decided.
    bool same = true;
    for (int k = 0; k < n && same; ++k) {
      const CNVREntry* mine = candidate->GetNVREntry(k);
      const CNVREntry* theirs = entry->GetNVREntry(k);
      same = mine->GetUID() == theirs->GetUID() && mine->GetEntryNum() == theirs->GetEntryNum();
    }
    if (!same) continue;
    candidate->SetDeleteFlag(true);
    return;
  }
}

// Replaces the old name in the read-only schedule list that each recorder of a default schedule
// keeps as a device attribute. The returned string is empty on every path and so says nothing
// about success.
QString CAdminScheduleTab::SaveRenamedDVRDefaultSchedules(CScheduleItem* item, QString newName,
                                                          QString oldName) {
  if (item == nullptr || !item->IsDVRDefaultSchedule()) return QString();
  const WaitCursor wait;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("DMAbstract"), 0);
  if (plugin.IsEmpty() != 0) return QString();
  IDMAbstract* dm = AdminNeighbour<IDMAbstract>(&*plugin);
  const QString attribute = QString::fromLatin1(kReadOnlySchedules);
  std::set<QString> done;
  try {
    for (int i = 0; i < item->GetNumDateTimeEntries(); ++i) {
      const CScheduleEntry* entry = item->GetDateTimeEntry(i);
      for (int k = 0; k < entry->GetNumNVREntries(); ++k) {
        const QString udn = entry->GetNVREntry(k)->GetUID();
        // A recorder usually appears in several entries; one found in three of them is read and
        // written once.
        if (!done.insert(udn).second) continue;
        QString value;
        if (!dm->GetDeviceAttributeValue(udn, attribute, &value) || value.isEmpty()) continue;
        QStringList names = dm->ConvertStringToStringList(value);
        // The name must match exactly. In a list of "Day" and "Night", renaming "Night" replaces
        // the element at index 1 and keeps the order; a recorder without the old name gets no
        // write.
        const auto at = names.indexOf(oldName);
        if (at < 0) continue;
        names[at] = newName;
        dm->SetDeviceAttributeValue(udn, attribute, dm->ConvertStringListToString(names));
      }
    }
  } catch (const CRkException& e) {
    // An exception ends the whole round: recorders already written keep the new name, the
    // remaining ones keep the old.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return QString();
}
