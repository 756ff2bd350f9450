// AdminUserLoad.cpp: filling the users page's list from the device manager, and the selection of
// a user in it.
#include "AdminUserNeighbours.h"
#include "AdminUserRights.h"
#include "AdminUserTab.h"
#include "ListViewItem.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/FileDialogHelper.h"
#include "System/GuiEvents.h"
#include "System/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// A stored text as a number; text that is none counts 0.
int Number(const QString& text) { return text.toInt(nullptr, 10); }

}  // namespace

CUserTreeItem* CAdminUserTab::AddUser(const QString& strName, int nUID, const QString& strPassword,
                                      const QString& strLanguage) {
  // A row's text, icon and flags as it is made are no rename: the list's change signal would take a
  // stored name that the rename rules trim, cut or refuse for the operator's edit, and write it.
  const QSignalBlocker making(m_pUserListView);
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the list owns its rows
  auto* item = new CUserTreeItem(m_pUserListView, strName, nUID, strPassword, strLanguage);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void CAdminUserTab::LoadUsersSlot() {
  if (!CheckToSaveUserProperties(false)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  InitControls(nullptr, true);
  InitUserListView();
  if (m_pAddUserButton != nullptr) m_pAddUserButton->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void CAdminUserTab::InitUserListView() {
  if (m_pUserListView == nullptr) return;
  if (m_pViewPermButton != nullptr) m_pViewPermButton->setEnabled(false);
  if (m_pDeleteUserButton != nullptr) m_pDeleteUserButton->setEnabled(false);
  m_pUserListView->clear();
  // Each new row marks a sorted list for a full sort, which the progress steps' event runs would
  // make at every user: the list sorts once at the end instead, into the same order.
  const bool sorted = m_pUserListView->isSortingEnabled();
  m_pUserListView->setSortingEnabled(false);
  try {
    CHeldPlugin<IDMAbstract> dm("DMAbstract", true);
    // Without the facade there is nobody to list and nothing to step.
    if (!dm) {
      m_pUserListView->setSortingEnabled(sorted);
      return;
    }
    QMap<int, QString> users;
    dm->GetUsers(&users);
    const QList<int> ids = users.keys();
    const QStringList names = users.values();
    const int count = static_cast<int>(ids.size());
    InitProgressBar(count);
    // The preferences file once for the list, not once per user.
    struct HeldPrefs {
      explicit HeldPrefs(CAdminUserTab* tab) : tab(tab) { tab->HoldListPreferences(true); }
      ~HeldPrefs() { tab->HoldListPreferences(false); }
      HeldPrefs(const HeldPrefs&) = delete;
      HeldPrefs& operator=(const HeldPrefs&) = delete;
      CAdminUserTab* tab;
    } prefs(this);
    for (int i = 0; i < count; ++i) {
      const int uid = ids.at(i);
      // The three rights in this order, stopping at the first: a user the operator may neither
      // delete, modify nor list is not asked about at all.
      if (!UserRights::GrantedOver(UserRights::kDelete, uid) &&
          !UserRights::GrantedOver(UserRights::kModify, uid) &&
          !UserRights::GrantedOver(UserRights::kGetAll, uid))
        continue;
      LoadOneUser(dm.get(), uid, names.at(i));
      UpdateProgressBar(i + 1);
    }
    SetPermUserAddedFlag(true);
  } catch (const CRkException& e) {
    // The rows made so far stay; the list is not taken for complete.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_pUserListView->setSortingEnabled(sorted);
  HideProgressBar();
}

void CAdminUserTab::LoadOneUser(IDMAbstract* dm, int uid, const QString& name) {
  ZtStringMap attributes;
  dm->GetUserAttributes(name, &attributes);
  const auto text = [&](const char* key) { return attributes.value(QString::fromLatin1(key)); };
  const auto has = [&](const char* key) { return attributes.contains(QString::fromLatin1(key)); };
  const auto filled = [&](const char* key) { return !text(key).isEmpty(); };

  const QString language = has("language") ? text("language") : QStringLiteral("en");
  // No stored password is asked for: the console keeps only what is typed in this run.
  CUserTreeItem* item = AddUser(name, uid, QString(), language);
  item->SetFirstName(text("firstName"));
  item->SetLastName(text("lastName"));
  item->SetPhoneNum(text("phoneNumber"));
  item->SetEmail(text("email"));
  if (filled("TempPswd")) item->SetTempPswdChange(Number(text("TempPswd")) != 0);

  if (filled("dsp_timezone")) item->SetDsplyTimeZone(Number(text("dsp_timezone")) != 0);
  if (filled("AlarmNotification")) item->SetAlarmNotification(Number(text("AlarmNotification")) != 0);
  if (filled("AlarmSnooze")) item->SetAlarmSnoozeTime(Number(text("AlarmSnooze")));
  if (filled("AlarmWarnMinor")) item->SetAlarmMinorWarning(Number(text("AlarmWarnMinor")) != 0);
  if (filled("AlarmWarnNormal")) item->SetAlarmNormalWarning(Number(text("AlarmWarnNormal")) != 0);
  if (filled("AlarmWarnMajor")) item->SetAlarmMajorWarning(Number(text("AlarmWarnMajor")) != 0);
  if (filled("AlarmWarnCritical")) item->SetAlarmCriticalWarning(Number(text("AlarmWarnCritical")) != 0);
  item->SetUserExportDir(CFileDialogHelper::FormatAsDirectoryName(text("ExportDir")));
  item->SetUserExportFormat(text("ExportFormat"));
  item->SetUserExportImageDir(CFileDialogHelper::FormatAsDirectoryName(text("ExportImageDir")));
  item->SetUserExportImageFormat(text("ExportImageFormat"));
  item->SetOfflineWarnFlag(Number(text("WarnOfflineStartup")) != 0);
  if (filled("OfflineByType")) item->SetOfflineType(dm->ConvertStringToStringList(text("OfflineByType")));
  if (filled("OfflineByDevice"))
    item->SetOfflineDevice(dm->ConvertStringToStringList(text("OfflineByDevice")));

  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (name == prefs->GetUserName()) {
    item->SetDsplyWarning(prefs->GetWarnFlags());
  } else {
    LoadUserPreferences(item);
  }
  AddUserRoles(item);
}

void CAdminUserTab::UpdateUsers(int nRoleUID, QString strName, bool bDeleted) {
  if (m_pUserListView == nullptr) return;
  InitRoleComboBox();
  for (QTreeWidgetItem* row = m_pUserListView->topLevelItem(0); row != nullptr;
       row = CUtility::GetNextItem(row)) {
    auto* user = static_cast<CUserTreeItem*>(row);
    int found = -1;
    for (int i = 0; i < user->NumRoles(); ++i) {
      if (user->GetRoleAt(i)->GetUID() == nRoleUID) {
        found = i;
        break;
      }
    }
    if (found < 0) continue;
    if (bDeleted) {
      user->RemoveRoleAt(found);
    } else {
      user->GetRoleAt(found)->SetName(strName);
    }
    if (user != m_pCurUser) continue;
    for (int i = 0; i < m_RoleList.count(); ++i) {
      if (m_RoleList.at(i)->GetUID() != nRoleUID) continue;
      if (bDeleted) {
        m_RoleList.remove(i);
      } else {
        m_RoleList.at(i)->SetName(strName);
      }
      break;
    }
    InitRoleListBox();
  }
}

void CAdminUserTab::UserChged() {
  if (m_pCurUser != nullptr && !m_pApplyBtn.isNull() && !m_pApplyBtn->isEnabled())
    m_pApplyBtn->setEnabled(true);
}

void CAdminUserTab::UserListViewCurrentChgd(QTreeWidgetItem* item) {
  if (item != nullptr && (item->flags() & Qt::ItemIsSelectable) != 0) {
    InitControls(static_cast<CUserTreeItem*>(item), true);
    if (m_pChgPasswordBtn != nullptr) {
      CPreferences* prefs = CDataStore::Instance()->GetPreferences();
      m_pChgPasswordBtn->setEnabled(m_bAdminUser && m_pCurUser != nullptr &&
                                    m_pCurUser->GetUserName() != prefs->GetUserName() &&
                                    !prefs->GetPswdChangeLocked());
    }
    if (item == m_pCurUser) {
      if (item->treeWidget() != nullptr) item->setSelected(true);
    } else {
      QCoreApplication::postEvent(this, new CUpdateListViewItem(m_pCurUser));
    }
  }
  EnableDeleteButton(item);
}
