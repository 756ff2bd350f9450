// UserPasswordChange.cpp: the Change-password button. The system manager sets a password only with
// the user's creation, so the user is re-created under the new one: stored first under a temporary
// name, then the old account deleted and the new one given its name. The database id changes.
#include "AdminUserNeighbours.h"
#include "AdminUserTab.h"

#include "System/DataStore.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

/// A user (its name) gave a user (its name) a new password.
constexpr unsigned int kMsgUserPasswordChanged = 0x210138D3;

}  // namespace

void CAdminUserTab::ChangePasswordBtn() {
  CUserTreeItem* user = m_pCurUser;
  if (user == nullptr || m_pUserListView == nullptr) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  const QString op = prefs->GetUserName();
  // The button's rule, held here too; and the account is deleted on the way, so only a user the
  // operator may delete is re-created (never the protected one).
  if (!m_bAdminUser || prefs->GetPswdChangeLocked() || user->GetUserName() == op || !Deletable(user)) return;
  if (!m_AuthAdminDlg.Initialize(m_pChgPasswordBtn, op)) return;
  QString password;
  if (!m_PasswordDlg.Initialize(m_pChgPasswordBtn, user->GetUserName(), user->GetUserUID(), password)) return;
  // The dialogs are modal: the user shown is still the one asked about, unless a list load ran.
  if (m_pCurUser != user) return;
  RecreateWithPassword(user, password);
}

void CAdminUserTab::RecreateWithPassword(CUserTreeItem* old, const QString& password) {
  const QString oldName = old->GetUserName();
  if (old->GetUserUID() == -1) {
    // Not stored yet: its creation takes the new password.
    old->SetUserPassword(password);
    old->SetTempPswdChange(true);
    if (!m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(true);
    return;
  }
  QString temporary = oldName + QLatin1Char('0');
  while (CheckForDuplicateName(temporary, nullptr, false)) temporary += QLatin1Char('0');

  m_pCopiedUser = old;
  CUserTreeItem* fresh =
      AddUser(temporary, -1, password, CDataStore::Instance()->GetPreferences()->GetDefaultLanguage());
  if (!InitControls(fresh, true)) {
    delete fresh;  // NOLINT(cppcoreguidelines-owning-memory): the list's row, which leaves the list with it
    m_pCopiedUser = nullptr;
    return;
  }
  SelectUser(fresh);
  ModifiedPasteUserSettings(fresh);
  m_pCopiedUser = nullptr;
  fresh->SetUserPassword(password);
  fresh->SetTempPswdChange(true);

  // The old account goes only once the new one is stored, and stays if it cannot go.
  if (!SavePastedUser(fresh, QList<int>())) {
    if (DeleteUser(fresh, false)) SelectUser(old);
    return;
  }
  if (!DeleteUser(old, false)) {
    // Refused (the box has told the operator): the new account goes again, the old one stays.
    if (DeleteUser(fresh, false)) SelectUser(old);
    return;
  }
  // The rename handler gives the stored user the old name.
  fresh->setText(0, oldName);
  UpdateAutoLoginUser(fresh, fresh->GetUserName());
  LogUserEvent(kMsgUserPasswordChanged, fresh->GetUserName());
  SelectUser(fresh);
  InitControls(fresh, false);
  UpdateSysTabUserList();
}
