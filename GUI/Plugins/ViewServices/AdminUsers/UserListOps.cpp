// UserListOps.cpp: what the operator does to the user list: adding, deleting and renaming users,
// the list's context menu, the duplicate-name check and which users may be deleted.
#include "AdminUserNeighbours.h"
#include "AdminUserRights.h"
#include "AdminUserTab.h"
#include "TreeViewWidget.h"
#include "UserAutoLogin.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/LMXStyle.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Carries out the operator's acts on the user list, whose rows are the CUserTreeItem records
// themselves. Buttons and context menu lead to AddUserBtn, DeleteUserBtn or the in-place editor,
// whose result arrives in UserListViewRenamed. Deletable and RenameGranted hold the rules and are
// asked both when entries are enabled and when the act is carried out. A new user exists only as a
// row with id -1 until the page is saved, while renaming or deleting a stored user goes to the
// device manager at once.
constexpr int kOk = 0x400;
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
const QString kCaption = QStringLiteral("RDX2200");

// The ids are given to the menu's entries and come back in UserListViewContextMenu.
enum MenuId {
  kMenuAdd = 2,
  kMenuDelete = 3,
  kMenuRename = 4,
  kMenuCopy = 6,
  kMenuPaste = 7,
  kMenuPasteNew = 8
};

// Null is not selectable, so callers need no null test of their own.
bool Selectable(const QTreeWidgetItem* item) {
  return item != nullptr && (item->flags() & Qt::ItemIsSelectable) != 0;
}

}  // namespace

bool CAdminUserTab::Deletable(CUserTreeItem* user) {
  if (!Selectable(user) || m_pUserListView == nullptr) return false;
  const int uid = user->GetUserUID();
  // User 1, the logged-in user and the last remaining row cannot be deleted, whatever rights are
  // granted: with one row the count is 1, which is below 2.
  if (uid == 1 || uid == m_nCurUserID || m_pUserListView->topLevelItemCount() < 2) return false;
  // Offline too the store decides (it knows the local logon); a user not stored yet has no right
  // to ask about.
  return uid == -1 || UserRights::GrantedOver(UserRights::kDelete, uid);
}

// The right is asked over a stored id; a user with id -1 has none yet and may be renamed freely.
bool CAdminUserTab::RenameGranted(CUserTreeItem* user) {
  return user != nullptr &&
         (user->GetUserUID() == -1 || UserRights::GrantedOver(UserRights::kModify, user->GetUserUID()));
}

void CAdminUserTab::EnableDeleteButton(QTreeWidgetItem* item) {
  auto* user = static_cast<CUserTreeItem*>(item);
  // Without a selectable row the role box keeps its state; for user 1 it is disabled. The cast
  // pointer is used only behind a Selectable test, here directly and below inside Deletable.
  if (Selectable(item) && m_pRoleComboBox != nullptr) m_pRoleComboBox->setEnabled(user->GetUserUID() != 1);
  if (m_pDeleteUserButton != nullptr) m_pDeleteUserButton->setEnabled(Deletable(user));
}

// Compares exactly, case included, and skips the row of `user` itself. A null `user` skips no row,
// which is what adding a new name needs. Without a list there is no duplicate.
bool CAdminUserTab::CheckForDuplicateName(const QString& name, CUserTreeItem* user, bool isPromptMsg) {
  if (m_pUserListView == nullptr) return false;
  for (QTreeWidgetItem* row = m_pUserListView->topLevelItem(0); row != nullptr;
       row = CUtility::GetNextItem(row)) {
    auto* other = static_cast<CUserTreeItem*>(row);
    if (other == user || other->GetUserName() != name) continue;
    if (isPromptMsg) ZtMessageBox::critical(nullptr, kCaption, m_strDuplicateNameTr, kOk);
    return true;
  }
  return false;
}

// Qt keeps selection and current item apart, so both are set; deleting and renaming go by the
// current item.
void CAdminUserTab::SelectUser(CUserTreeItem* user) {
  if (m_pUserListView == nullptr || user == nullptr) return;
  m_pUserListView->clearSelection();
  if (user->treeWidget() != nullptr) user->setSelected(true);
  m_pUserListView->setCurrentItem(user);
}

void CAdminUserTab::UserListViewMouseClicked(int button, QTreeWidgetItem* item, const QPoint& /*pos*/,
                                             int /*column*/) {
  // Only a left click (button 1) on a selectable row shows that user. The Delete button is brought
  // up to date for other clicks too, so a click beside the rows, with a null item, turns it off.
  if (Selectable(item) && button == 1) UserListViewCurrentChgd(item);
  EnableDeleteButton(item);
}

// Lets go of the shown and the copied user before the list is marked for a reload, so that neither
// pointer is left on a row that may be replaced. Nothing happens while there is no Apply button.
void CAdminUserTab::CleanUpSelections() {
  if (m_pApplyBtn.isNull()) return;
  m_pCurUser = nullptr;
  m_pCopiedUser = nullptr;
  InitControls(nullptr, true);
  if (m_pUserListView != nullptr) m_pUserListView->clearSelection();
  m_reloadOnNextShow = true;
}

// Builds the menu at the first right click and afterwards only sets which entries are enabled.
void CAdminUserTab::UserListViewRClicked(QTreeWidgetItem* item, const QPoint& globalPos, int /*column*/) {
  if (m_pUserListView == nullptr) return;
  if (m_pUserPopup == nullptr) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the list owns it
    m_pUserPopup = new ZtPopupMenu(m_pUserListView, "UserListViewCM");
    m_pUserPopup->setObjectName(QStringLiteral("UserListViewCM"));
    LMXStyle::customFont(m_pUserPopup);
    // Whether Add and Delete appear at all is decided once, by the buttons hidden at this moment.
    if (m_pAddUserButton != nullptr && !m_pAddUserButton->isHidden())
      m_pUserPopup->insertItem(Text("CM_ADD"), kMenuAdd);
    if (m_pDeleteUserButton != nullptr && !m_pDeleteUserButton->isHidden())
      m_pUserPopup->insertItem(Text("CM_DELETE"), kMenuDelete);
    m_pUserPopup->insertItem(Text("CM_RENAME"), kMenuRename);
    connect(m_pUserPopup, &ZtPopupMenu::activated, this, &CAdminUserTab::UserListViewContextMenu);
  }
  // On a row the menu offers Delete and Rename as far as they are allowed; beside the rows it
  // offers only Add. A row that cannot be selected opens no menu.
  if (item != nullptr) {
    if (!Selectable(item)) return;
    auto* user = static_cast<CUserTreeItem*>(item);
    m_pUserPopup->setItemEnabled(kMenuAdd, false);
    m_pUserPopup->setItemEnabled(kMenuDelete, Deletable(user));
    m_pUserPopup->setItemEnabled(kMenuRename, RenameGranted(user));
  } else {
    m_pUserPopup->setItemEnabled(kMenuAdd, m_pAddUserButton != nullptr && m_pAddUserButton->isEnabled());
    m_pUserPopup->setItemEnabled(kMenuDelete, false);
    m_pUserPopup->setItemEnabled(kMenuRename, false);
  }
  m_pUserPopup->popup(globalPos);
}

void CAdminUserTab::UserListViewContextMenu(int id) {
  // The entries act on the list's current item, as this slot is given only the menu id.
  QTreeWidgetItem* current = m_pUserListView != nullptr ? m_pUserListView->currentItem() : nullptr;
  switch (id) {
    case kMenuAdd:
      AddUserBtn();
      break;
    case kMenuDelete:
      DeleteUserBtn();
      break;
    case kMenuRename:
      // Only opens the editor in the row; the typed name is checked and stored in
      // UserListViewRenamed.
      if (current != nullptr) m_pUserListView->editItem(current, 0);
      break;
    case kMenuCopy:
      // Only the pointer is kept, so DeleteUser and CleanUpSelections reset it when the row goes.
      m_pCopiedUser = static_cast<CUserTreeItem*>(current);
      break;
    case kMenuPaste:
      if (current != nullptr) PasteUserSettings(static_cast<CUserTreeItem*>(current));
      break;
    case kMenuPasteNew:
      PasteUserSettings(nullptr);
      break;
    default:
      break;
  }
}

void CAdminUserTab::AddUserBtn() {
  QString name;
  QString password;
  if (!RunAddUserDialog(name, password)) return;
  AddNamedUser(name, password);
}

// Makes the row and fills the form, but sends nothing to the device manager: the id -1 makes the
// later save create the user. The name is taken by value because it is trimmed here.
void CAdminUserTab::AddNamedUser(QString name, const QString& password) {
  if (m_pUserListView == nullptr) return;
  name = name.trimmed();
  if (CheckForDuplicateName(name, nullptr, true)) return;
  try {
    CHeldPlugin<IZtTreeViewWidget> tree("TreeViewWidget");
    // A match found by the tree plug-in ends the adding without a message; without the plug-in
    // this check is skipped.
    if (tree && tree->FindFolderItemText(m_pUserListView, name) != nullptr) return;
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    const CPreferences::NewUserDefaults defaults = prefs->GetNewUserDefaults();
    CUserTreeItem* user = AddUser(name, -1, password, prefs->GetDefaultLanguage());
    // The defaults go into the record before InitControls, which is given that record to show.
    user->SetDsplyTimeZone(defaults.displayTimeZone != 0);
    user->SetDsplyWarning(defaults.displayWarnings != 0);
    SetDefaultAlarmConfig(user);
    SetDefaultExportConfig(user);
    SetDefaultOfflineConfig(user);
    if (InitControls(user, true)) {
      m_pUserListView->clearSelection();
      SelectUser(m_pCurUser);
      // Enabled last, once the form is filled, because the new user still has to be saved.
      if (!m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(true);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Asks everything before changing anything: a No to either question leaves the user and the
// automatic login as they were.
void CAdminUserTab::DeleteUserBtn() {
  if (m_pUserListView == nullptr) return;
  auto* user = static_cast<CUserTreeItem*>(m_pUserListView->currentItem());
  // The button and the menu entry follow this rule; a call that reaches here otherwise is refused.
  if (!Deletable(user)) return;
  if (ZtMessageBox::question(nullptr, kCaption,
                             Lazy(m_strUserDeleteTr, "ADMIN_DELETE_USER").arg(user->GetUserName()), kYes,
                             kNo) != kYes) {
    return;
  }
  bool clearAutoLogin = false;
  if (m_model != nullptr) {
    // Starting values for the case that the record cannot be read: autoUser then stays empty and
    // the second question is not asked.
    int enabled = 0;
    QString autoUser;
    int timeout = 0;
    m_model->CurrentAutologinInfor(enabled, autoUser, timeout);
    if (user->GetUserName() == autoUser) {
      if (ZtMessageBox::question(nullptr, kCaption,
                                 Lazy(m_strAutoUserDeleteTr, "ADMIN_DELETE_AUTOUSER").arg(autoUser, autoUser),
                                 kYes, kNo) != kYes) {
        return;
      }
      clearAutoLogin = true;
    }
  }
  DeleteUser(user, clearAutoLogin);
}

// Deletes the current user without a question and leaves the automatic login record alone.
void CAdminUserTab::ModifiedDeleteUser() {
  if (m_pUserListView == nullptr) return;
  auto* user = static_cast<CUserTreeItem*>(m_pUserListView->currentItem());
  if (!Selectable(user)) return;
  DeleteUser(user, false);
}

// The device manager comes first and the row last, so a refused deletion keeps the row. A refusal
// is shown to the operator, an exception is only logged; both return false.
bool CAdminUserTab::DeleteUser(CUserTreeItem* user, bool clearAutoLogin) {
  try {
    // Copied because the log entry needs it, and `stored` noted because a user with id -1 needs
    // neither a device manager call nor a log entry.
    const QString name = user->GetUserName();
    const bool stored = user->GetUserUID() != -1;
    if (stored) {
      CHeldPlugin<IDMAbstract> dm("DMAbstract", true);
      if (!dm || !dm->DeleteUser(user->GetUserUID())) {
        ZtMessageBox::critical(nullptr, kCaption, Lazy(m_strDelUserErTr, "ADMIN_USER_DEL_ER"), kOk);
        return false;
      }
    }
    // Only once the user is gone: a refused deletion keeps the auto-login as it was.
    if (clearAutoLogin && m_model != nullptr) m_model->SaveAutoLoginInfo(QStringLiteral("NULL"), false, 15);
    SetPermUserAddedFlag(true);
    UpdateSysTabUserList();
    if (stored) LogUserEvent(MSG_INFO_USER_DELETED_2, name);
    // The form and the copy pointer must let go of the row before it is deleted, or they would
    // point to freed memory.
    if (user == m_pCurUser) InitControls(nullptr, true);
    if (user == m_pCopiedUser) m_pCopiedUser = nullptr;
    delete user;  // NOLINT(cppcoreguidelines-owning-memory): the list's row, which leaves the list with it
    // Removing the row can make another one current, so the button is set for that one.
    EnableDeleteButton(m_pUserListView->currentItem());
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Runs at each change of a row's text, also when code sets it, so each setText below enters it
// again. Such a nested call ends early once row and record agree, which is why the record is
// changed before the row's text.
void CAdminUserTab::UserListViewRenamed(QTreeWidgetItem* item, int column) {
  if (item == nullptr || column != 0) return;
  auto* user = static_cast<CUserTreeItem*>(item);
  QString text = item->text(0).trimmed();
  if (m_pUserNameEdit != nullptr && text.length() > m_pUserNameEdit->maxLength()) {
    // With a limit of 8, "administrator" becomes "administ".
    text = text.left(m_pUserNameEdit->maxLength());
    // Writing the cut name runs this handler again, which carries the rename (or its refusal) out.
    item->setText(0, text);
    ZtMessageBox::information(nullptr, kCaption, CUtility::GetFieldLimitReachedText(), kOk);
    return;
  }
  // A change of case alone is no rename: with "Bob" stored, typing "BOB" brings "Bob" back.
  // Restoring the stored name further down also ends here in the nested call.
  if (text.toLower() == user->GetUserName().toLower()) {
    // The list shows the stored name, not a variant of it.
    if (item->text(0) != user->GetUserName()) item->setText(0, user->GetUserName());
    return;
  }
  // Asked only after unchanged names are dealt with, so closing the editor without a change brings
  // no message about rights.
  if (!RenameGranted(user)) {
    item->setText(0, user->GetUserName());
    ZtMessageBox::information(nullptr, kCaption, Lazy(m_strNoRenamePermTr, "ADMIN_NO_RENAME_USER_PERM"), kOk);
    return;
  }
  // A duplicate has been reported by the check itself; an empty name is put back without a
  // message.
  if (text.isEmpty() || CheckForDuplicateName(text, user, true)) {
    item->setText(0, user->GetUserName());
    // Qt refuses an editor opened from inside the change signal of the closing one.
    m_pReopenItem = item;
    QMetaObject::invokeMethod(this, "ReopenNameEditor", Qt::QueuedConnection);
    return;
  }
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // Must run while the record still holds the old name, by which the logged-in user is recognised.
  // Afterwards session and record agree again, as SaveAttribuesToDM needs.
  if (user->GetUserName() == prefs->GetUserName()) prefs->SetUserName(text);
  UpdateAutoLoginUser(user, text);
  user->SetUserName(text);
  // Stays set after the call below, so the next save sends the name again, also when ModifyUser
  // threw here.
  user->SetUserNameModified(true);
  // Shows the trimmed name: " ann " becomes "ann".
  if (item->text(0) != text) item->setText(0, text);
  // A user not stored yet takes its name with its creation.
  if (user->GetUserUID() != -1) {
    try {
      CHeldPlugin<IDMAbstract> dm("DMAbstract", true);
      if (dm) dm->ModifyUser(user->GetUserUID(), text);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  SetPermUserAddedFlag(true);
  if (user == m_pCurUser && m_pUserNameEdit != nullptr) {
    // The rename is stored already: showing it must neither turn Apply on nor drop other edits.
    const bool applyOn = !m_pApplyBtn.isNull() && m_pApplyBtn->isEnabled();
    m_pUserNameEdit->setText(text);
    if (user->GetUserUID() != -1 && !m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(applyOn);
  }
  UpdateSysTabUserList();
}

void CAdminUserTab::ReopenNameEditor() {
  // Taken and reset first, so one request opens one editor. The pointer may be stale by now, so it
  // is only looked up in the list and not dereferenced.
  QTreeWidgetItem* item = m_pReopenItem;
  m_pReopenItem = nullptr;
  // The row may have gone meanwhile: only a row still in the list is edited.
  if (item != nullptr && m_pUserListView != nullptr && m_pUserListView->indexOfTopLevelItem(item) >= 0)
    m_pUserListView->editItem(item, 0);
}
