// AdminUserRoles.cpp: the role of the shown user: the role choice, a user's roles as the device
// manager gives them, and a picked role moved into the user's record with its audit message.
#include "AdminUserNeighbours.h"
#include "AdminUserTab.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// Selects the exact entry; a name the entries lack still shows, as edit text or in place of the
// current entry's text.
void MakeCurrent(QComboBox* combo, const QString& name) {
  const int index = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) {
    combo->setCurrentIndex(index);
  } else if (combo->isEditable()) {
    combo->setEditText(name);
  } else {
    combo->setItemText(combo->currentIndex(), name);
  }
}

void LogRoleChange(const QString& user, const QString& oldRole, const QString& newRole) {
  const QByteArray op = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  const QByteArray who = user.toUtf8();
  const QByteArray from = oldRole.toLatin1();
  const QByteArray to = newRole.toLatin1();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_USER_ROLE_CHANGED_4, op.constData(), who.constData(),
                                  from.constData(), to.constData());
  if (text == nullptr) return;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  // An ordinary act of the administrator: information, not an error.
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()), 0);
}

}  // namespace

void CAdminUserTab::InitRoleComboBox() {
  if (m_pRoleComboBox == nullptr) return;
  m_pRoleComboBox->clear();
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (dm) {
    try {
      m_RoleUIDs.clear();
      QStringList names;
      QList<int> priorities;
      dm->GetRoles(&m_RoleUIDs, &names, &priorities);
      for (int i = 0; i < m_RoleUIDs.size(); ++i) m_pRoleComboBox->addItem(names.value(i));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  m_pRoleComboBox->setFont(m_pRoleComboBox->font());
  m_pRoleComboBox->updateGeometry();
}

void CAdminUserTab::AddUserRoles(CUserTreeItem* user) {
  if (user == nullptr || m_pDVRUserRoleCfgBox == nullptr || m_pDVRUserRoleCfgBox->isHidden()) return;
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) return;
  try {
    QMap<int, QString> roles;
    dm->GetUserRoles(user->GetUserUID(), &roles);
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) user->AddRole(it.key(), it.value());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminUserTab::InitRoleListBox() {
  if (m_pRoleComboBox == nullptr) return;
  const int count = m_RoleList.count();
  if (count == 0) {
    m_pRoleComboBox->setCurrentIndex(0);
  } else {
    MakeCurrent(m_pRoleComboBox, m_RoleList.at(0)->GetName());
  }
  // Several roles cannot be edited with one choice: the first is shown as text instead.
  if (count >= 2) {
    if (m_pRoleTx != nullptr) m_pRoleTx->setText(m_RoleList.at(0)->GetName());
    m_pRoleComboBox->hide();
    if (m_pDVRUserRoleCfgBox2 != nullptr) m_pDVRUserRoleCfgBox2->show();
  } else {
    m_pRoleComboBox->show();
    if (m_pDVRUserRoleCfgBox2 != nullptr) m_pDVRUserRoleCfgBox2->hide();
  }
}

void CAdminUserTab::RoleComboBoxSlot() {
  if (m_pRoleComboBox == nullptr) return;
  m_bRoleModified = true;
  UserChged();
}

void CAdminUserTab::CheckForModifiedRoles() {
  CHeldPlugin<CAdminRolesTab> roles("AdminRolePlugin");
  if (!CUtility::DMIsAvailable() || m_pCurUser == nullptr || m_pDVRUserRoleCfgBox == nullptr ||
      !m_pDVRUserRoleCfgBox->isEnabled() || m_pDVRUserRoleCfgBox->isHidden() || m_pRoleComboBox == nullptr ||
      m_pRoleComboBox->isHidden() || !m_bRoleModified) {
    return;
  }
  CUserTreeItem* user = m_pCurUser;
  if (roles) roles->UserUpdated(user, false);
  const int index = m_pRoleComboBox->currentIndex();
  if (index >= 0 && index < m_RoleUIDs.size()) {
    QString oldName;
    const QString newName = m_pRoleComboBox->currentText();
    const bool hadOne = user->NumRoles() == 1;
    int oldId = -1;
    if (hadOne) {
      oldId = user->GetRoleAt(0)->GetUID();
      oldName = user->GetRoleAt(0)->GetName();
      // Saving reads the role being replaced from the front of the working list.
      m_RoleList.remove(0);
      m_RoleList.insert(0, new CRoleObj(oldId, oldName,
                                        false));  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
    }
    user->ClearRoles();
    // A user not stored yet takes its role from the choice when it is created.
    if (user->GetUserUID() != -1) {
      const int picked = m_RoleUIDs.at(index);
      user->AddRole(picked, newName);
      if (!(hadOne && oldId == picked)) LogRoleChange(user->GetUserName(), oldName, newName);
    }
  }
  if (roles) roles->UserUpdated(user, true);
}
