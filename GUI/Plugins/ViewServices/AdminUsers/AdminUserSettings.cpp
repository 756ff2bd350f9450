// AdminUserSettings.cpp: the shown user's settings in the form, the modify right over them, and
// what a new user starts with.
#include "AdminUserNeighbours.h"
#include "AdminUserRights.h"
#include "AdminUserTab.h"

#include "System/ConsoleServices.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/FileDialogHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

void SetEnabled(QWidget* widget, bool on) {
  if (widget != nullptr) widget->setEnabled(on);
}

}  // namespace

bool CAdminUserTab::InitControls(CUserTreeItem* user, bool bSave) {
  if (m_pUserListView == nullptr) return false;
  if (user == nullptr) {
    m_pCurUser = nullptr;
    m_pCopiedUser = nullptr;
    if (m_pUserNameEdit != nullptr) m_pUserNameEdit->setText(QString());
    m_RoleList.clear();
    m_bRoleModified = false;
  } else {
    if (bSave) {
      if (user == m_pCurUser) return true;
      if (!CheckToSaveUserProperties(false)) return false;
    }
    // Offline and for a user not stored yet there is no right to ask.
    const bool editable = !m_bDmOnline || user->GetUserUID() == -1 ||
                          UserRights::GrantedOver(UserRights::kModify, user->GetUserUID());
    for (QWidget* box : std::initializer_list<QWidget*>{m_pUserAttrBox, m_pUserAlarmCfgBox, m_pExportCfgBox,
                                                        m_pDVRUserRoleCfgBox}) {
      SetEnabled(box, editable);
    }
    m_pCurUser = user;
    if (m_pUserNameEdit != nullptr) m_pUserNameEdit->setText(user->GetUserName());
    m_RoleList.clear();
    m_bRoleModified = false;
    for (int i = 0; i < user->NumRoles(); ++i) {
      const CRoleObj* role = user->GetRoleAt(i);
      m_RoleList.append(new CRoleObj(role->GetUID(), role->GetName(),
                                     false));  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
    }
    if (m_pAlarmSoundWarning != nullptr) m_pAlarmSoundWarning->setChecked(user->SoundAlarmNotification());
    if (m_pAlarmSnoozeSpin != nullptr) m_pAlarmSnoozeSpin->setValue(user->GetAlarmSnoozeTime());
    if (m_pAlarmMinorCB != nullptr) m_pAlarmMinorCB->setChecked(user->GetAlarmMinorWarning());
    if (m_pAlarmNormalCB != nullptr) m_pAlarmNormalCB->setChecked(user->GetAlarmNormalWarning());
    if (m_pAlarmMajorCB != nullptr) m_pAlarmMajorCB->setChecked(user->GetAlarmMajorWarning());
    if (m_pAlarmCritical != nullptr) m_pAlarmCritical->setChecked(user->GetAlarmCriticalWarning());
    if (m_pExportFormatCB != nullptr && m_pImageFormatCB != nullptr) {
      try {
        QString video = user->GetUserExportFormat();
        QString image = user->GetUserExportImageFormat();
        CHeldPlugin<CSrvVideoExport> videoExport("SrvVideoExport");
        if (videoExport) videoExport->SetComboBoxSelectedFormat(m_pExportFormatCB, &video);
        CHeldPlugin<CVSrvExportImagePlugin> imageExport("VSrvExportImagePlugin");
        if (imageExport) imageExport->SetComboBoxSelectedFormat(m_pImageFormatCB, &image);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
    InitRoleListBox();
    if (QComboBox* language = m_LangSelection.ComboBox())
      language->setCurrentIndex(m_LangSelection.GetLanguageIndex(user->GetUserLanguage()));
  }

  const bool on = user != nullptr;
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_LangSelection.ComboBox(), m_pUserNameEdit, m_pViewPermButton, m_pChgPasswordBtn, m_pRoleComboBox,
           m_pAlarmSoundWarning, m_pAlarmSnoozeSpin, m_pAlarmMinorCB, m_pAlarmNormalCB, m_pAlarmMajorCB,
           m_pAlarmCritical}) {
    SetEnabled(widget, on);
  }
  EnableDeleteButton(m_pCurUser);
  if (m_pExportFormatCB != nullptr && m_pImageFormatCB != nullptr) {
    m_pExportFormatCB->setEnabled(on);
    m_pImageFormatCB->setEnabled(on);
  }
  // Filling the form fired the change signals: the shown user is unchanged until an edit, unless
  // it is a new one nobody stored yet.
  if (!m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(on && user->GetUserUID() == -1 && bSave);
  return true;
}

void CAdminUserTab::SetDefaultAlarmConfig(CUserTreeItem* user) {
  if (user == nullptr) return;
  const CPreferences::NewUserDefaults d = CDataStore::Instance()->GetPreferences()->GetNewUserDefaults();
  user->SetAlarmNotification(d.alarmNotification);
  user->SetAlarmSnoozeTime(d.alarmSnooze);
  user->SetAlarmMinorWarning(d.alarmMinor);
  user->SetAlarmNormalWarning(d.alarmNormal);
  user->SetAlarmMajorWarning(d.alarmMajor);
  user->SetAlarmCriticalWarning(d.alarmCritical);
}

void CAdminUserTab::SetDefaultExportConfig(CUserTreeItem* user) {
  if (user == nullptr) return;
  const CPreferences::NewUserDefaults d = CDataStore::Instance()->GetPreferences()->GetNewUserDefaults();
  user->SetUserExportDir(CFileDialogHelper::FormatAsDirectoryName(d.exportDir));
  user->SetUserExportFormat(d.exportFormat);
  user->SetUserExportImageDir(CFileDialogHelper::FormatAsDirectoryName(d.imageExportDir));
  user->SetUserExportImageFormat(d.imageExportFormat);
}

void CAdminUserTab::SetDefaultOfflineConfig(CUserTreeItem* user) {
  if (user == nullptr) return;
  const CPreferences::NewUserDefaults d = CDataStore::Instance()->GetPreferences()->GetNewUserDefaults();
  user->SetOfflineWarnFlag(d.warnOffline);
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) return;
  try {
    user->SetOfflineType(dm->ConvertStringToStringList(d.offlineTypes));
    user->SetOfflineDevice(dm->ConvertStringToStringList(d.offlineDevices));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminUserTab::LanguageComboBoxChged(int index) {
  if (m_pCurUser == nullptr || m_pApplyBtn.isNull() || m_pApplyBtn->isEnabled()) return;
  if (m_LangSelection.GetLanguageTr(index) != m_pCurUser->GetUserLanguage()) m_pApplyBtn->setEnabled(true);
}
