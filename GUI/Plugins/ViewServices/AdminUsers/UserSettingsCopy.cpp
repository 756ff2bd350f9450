// UserSettingsCopy.cpp: pasting the settings of the copied user onto another user or onto a new
// one, from the user list's context menu.
#include "AdminUserNeighbours.h"
#include "AdminUserTab.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
const QString kCaption = QStringLiteral("RDX2200");

class CPasteCursor {
 public:
  CPasteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CPasteCursor() { QApplication::restoreOverrideCursor(); }
  CPasteCursor(const CPasteCursor&) = delete;
  CPasteCursor& operator=(const CPasteCursor&) = delete;
};

QList<int> RoleIds(const CUserTreeItem* user) {
  QList<int> ids;
  for (int i = 0; i < user->NumRoles(); ++i) ids.append(user->GetRoleAt(i)->GetUID());
  return ids;
}

}  // namespace

void CAdminUserTab::PasteUserSettings(CUserTreeItem* pUser) { PasteOnto(pUser, true, true); }

void CAdminUserTab::ModifiedPasteUserSettings(CUserTreeItem* pUser) { PasteOnto(pUser, false, false); }

CUserTreeItem* CAdminUserTab::NewPasteTarget(CUserTreeItem* source) {
  QString name = m_strCopyOfTr.arg(source->GetUserName());
  try {
    CHeldPlugin<IZtTreeViewWidget> tree("TreeViewWidget", true);
    // A text without its place holder wraps to itself: the loop ends when the name stops changing.
    while (tree && tree->FindFolderItemText(m_pUserListView, name) != nullptr) {
      const QString wrapped = m_strCopyOfTr.arg(name);
      if (wrapped == name) break;
      name = wrapped;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
  // Settings are copied, a password never is: the new user's own is asked here.
  QString typed;
  QString password;
  if (!m_AddUserDlg.Initialize(m_pAddUserButton, typed, password, name)) return nullptr;
  if (!typed.isEmpty()) name = typed;
  if (CheckForDuplicateName(name, nullptr, true)) return nullptr;
  CUserTreeItem* target = AddUser(name, -1, password, source->GetUserLanguage());
  if (!InitControls(target, true)) {
    delete target;  // NOLINT(cppcoreguidelines-owning-memory): the list's row, which leaves the list with it
    return nullptr;
  }
  SelectUser(target);
  return target;
}

bool CAdminUserTab::PasteOnto(CUserTreeItem* target, bool ask, bool save) {
  CUserTreeItem* source = m_pCopiedUser;
  if (source == nullptr || m_pUserListView == nullptr) return false;
  if (target != nullptr) {
    if (ask &&
        ZtMessageBox::question(nullptr, kCaption,
                               m_strPasteSettingsNameTr.arg(source->GetUserName(), target->GetUserName()),
                               kYes, kNo) != kYes) {
      return false;
    }
    // The form is what saving reads (the role choice, the groups the operator may edit): the target
    // is shown first.
    if (target != m_pCurUser) {
      if (!InitControls(target, true)) return false;
      SelectUser(target);
    }
  } else {
    target = NewPasteTarget(source);
    if (target == nullptr) return false;
  }
  bool stored = true;
  {
    const CPasteCursor wait;
    CHeldPlugin<CAdminRolesTab> roles("AdminRolePlugin");
    const QString password = target->GetUserPassword();
    const QList<int> rolesBefore = RoleIds(target);
    QList<QPair<int, QString>> keptRoles;
    for (int i = 0; i < target->NumRoles(); ++i)
      keptRoles.append({target->GetRoleAt(i)->GetUID(), target->GetRoleAt(i)->GetName()});
    if (roles) roles->UserUpdated(target, false);
    target->CopyUserSettings(source);
    target->SetUserPassword(password);
    // The protected user keeps its roles, as its role choice is locked.
    if (target->GetUserUID() == 1) {
      target->ClearRoles();
      for (const auto& role : keptRoles) target->AddRole(role.first, role.second);
    }
    if (roles) roles->UserUpdated(target, true);
    InitControls(target, false);
    if (save) stored = SavePastedUser(target, rolesBefore);
  }
  if (m_pCurUser != nullptr && m_pCurUser == target) {
    InitControls(m_pCurUser, false);
    if (!m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(!save || !stored);
  }
  return stored;
}

bool CAdminUserTab::SavePastedUser(CUserTreeItem* target, const QList<int>& rolesBefore) {
  const int uid = target->GetUserUID();
  QList<QPair<int, QString>> pasted;
  for (int i = 0; i < target->NumRoles(); ++i)
    pasted.append({target->GetRoleAt(i)->GetUID(), target->GetRoleAt(i)->GetName()});
  // A new user's first role comes with its creation, from the shown choice; the record then holds
  // what was stored.
  if (uid == -1) target->ClearRoles();
  if (!SaveUserSettingsToDM(target)) {
    if (target->GetUserUID() == -1) {
      for (const auto& role : pasted) target->AddRole(role.first, role.second);
    }
    return false;
  }
  if (target->GetUserUID() == 1 || !m_bDmOnline) return true;
  const QList<int> rolesAfter = RoleIds(target);
  try {
    CHeldPlugin<IDMAbstract> dm("DMAbstract", true);
    if (!dm) return true;
    if (uid == -1) {
      for (const auto& role : pasted) {
        if (RoleIds(target).contains(role.first)) continue;
        dm->RoleUserAdd(role.first, target->GetUserUID());
        target->AddRole(role.first, role.second);
      }
      return true;
    }
    for (const int role : rolesAfter) {
      if (!rolesBefore.contains(role)) dm->RoleUserAdd(role, uid);
    }
    for (const int role : rolesBefore) {
      if (!rolesAfter.contains(role)) dm->RoleUserDelete(role, uid);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    ReportSaveFailure(QString());
    return false;
  }
  return true;
}
