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
  auto* item = new CUserTreeItem(m_pUserListView, strName, nUID, strPassword, strLanguage,
                                 m_listIconHeld ? m_listIcon : CUserTreeItem::UserIcon());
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
    // The icon file once for the list too: a missing one is not remembered by the pixmap cache, and
    // asking the disk for it at every row was a fifth of a large site's load.
    struct HeldIcon {
      explicit HeldIcon(CAdminUserTab* tab) : tab(tab) {
        tab->m_listIcon = CUserTreeItem::UserIcon();
        tab->m_listIconHeld = true;
      }
      ~HeldIcon() {
        tab->m_listIconHeld = false;
        tab->m_listIcon = QIcon();
      }
      HeldIcon(const HeldIcon&) = delete;
      HeldIcon& operator=(const HeldIcon&) = delete;
      CAdminUserTab* tab;
    } icon(this);
    // A user the operator may neither delete, modify nor list is not asked about at all. The three
    // rights are one question per user: asked one by one, an operator who may only list users cost
    // three round trips to the system manager for each.
    const QStringList rights{QString::fromLatin1(UserRights::kDelete),
                             QString::fromLatin1(UserRights::kModify),
                             QString::fromLatin1(UserRights::kGetAll)};
    for (int i = 0; i < count; ++i) {
      const int uid = ids.at(i);
      if (!UserRights::GrantedAnyOver(dm.get(), rights, uid)) continue;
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
  // One look-up per key: a large site's load asks about every key of every user. The keys are
  // literals, not Latin-1 texts that each look-up converted into a new string.
  const auto text = [&](const QString& key) { return attributes.value(key); };
  const auto flag = [&](const QString& key, auto set) {
    const QString v = attributes.value(key);
    if (!v.isEmpty()) set(Number(v));
  };

  const auto language = attributes.constFind(QStringLiteral("language"));
  // No stored password is asked for: the console keeps only what is typed in this run.
  CUserTreeItem* item =
      AddUser(name, uid, QString(), language != attributes.cend() ? *language : QStringLiteral("en"));
  item->SetFirstName(text(QStringLiteral("firstName")));
  item->SetLastName(text(QStringLiteral("lastName")));
  item->SetPhoneNum(text(QStringLiteral("phoneNumber")));
  item->SetEmail(text(QStringLiteral("email")));
  flag(QStringLiteral("TempPswd"), [item](int n) { item->SetTempPswdChange(n != 0); });

  flag(QStringLiteral("dsp_timezone"), [item](int n) { item->SetDsplyTimeZone(n != 0); });
  flag(QStringLiteral("AlarmNotification"), [item](int n) { item->SetAlarmNotification(n != 0); });
  flag(QStringLiteral("AlarmSnooze"), [item](int n) { item->SetAlarmSnoozeTime(n); });
  flag(QStringLiteral("AlarmWarnMinor"), [item](int n) { item->SetAlarmMinorWarning(n != 0); });
  flag(QStringLiteral("AlarmWarnNormal"), [item](int n) { item->SetAlarmNormalWarning(n != 0); });
  flag(QStringLiteral("AlarmWarnMajor"), [item](int n) { item->SetAlarmMajorWarning(n != 0); });
  flag(QStringLiteral("AlarmWarnCritical"), [item](int n) { item->SetAlarmCriticalWarning(n != 0); });
  item->SetUserExportDir(CFileDialogHelper::FormatAsDirectoryName(text(QStringLiteral("ExportDir"))));
  item->SetUserExportFormat(text(QStringLiteral("ExportFormat")));
  item->SetUserExportImageDir(
      CFileDialogHelper::FormatAsDirectoryName(text(QStringLiteral("ExportImageDir"))));
  item->SetUserExportImageFormat(text(QStringLiteral("ExportImageFormat")));
  item->SetOfflineWarnFlag(Number(text(QStringLiteral("WarnOfflineStartup"))) != 0);
  const QString byType = text(QStringLiteral("OfflineByType"));
  if (!byType.isEmpty()) item->SetOfflineType(dm->ConvertStringToStringList(byType));
  const QString byDevice = text(QStringLiteral("OfflineByDevice"));
  if (!byDevice.isEmpty()) item->SetOfflineDevice(dm->ConvertStringToStringList(byDevice));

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
