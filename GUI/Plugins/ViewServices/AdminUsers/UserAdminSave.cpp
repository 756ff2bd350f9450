// UserAdminSave.cpp: writing the shown user back: the save question, the name check, the form into
// the user's record, the user, its password, role and attributes into the device manager, and the
// live preferences when the user is the one logged in here.
#include "AdminUserNeighbours.h"
#include "AdminUserTab.h"

#include "System/ConsoleServices.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/FileDialogHelper.h"
#include "System/GuiMessages.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <string>

namespace {

// Takes the shown user from the form into its CUserTreeItem record, from the record into the
// device manager and, when the user is the one logged in, on into the session's preferences.
// SaveUserProperties checks the name and calls SaveCurUserSettings, which fills the record and
// passes it to SaveUserSettingsToDM; that creates or modifies the user and finishes with
// SaveAttribuesToDM. An enabled Apply button stands for unsaved edits, and the user id -1 for a
// user the device manager has not made yet. A failure in a later stage comes back as false and
// leaves Apply on.
constexpr int kOk = 0x400;
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
const QString kCaption = QStringLiteral("RDX2200");

// A null widget counts as disabled, so a group the form lacks is skipped both when the form is
// read and when the attributes are sent.
bool Enabled(const QWidget* widget) { return widget != nullptr && widget->isEnabled(); }

// Attribute values are sent as strings, so a flag travels as "1" or "0".
QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Evaluates the message and decodes the result as UTF-8; null gives an empty string. The text is
// not released here, which is why LogWords does it itself.
QString Words(CRkText* text) {
  std::string words;
  if (text != nullptr) {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  return QString::fromUtf8(words.c_str());
}

// The administrator's acts on users are the installation's ordinary course: information, never
// errors, which the operators' log watchers would report.
void LogWords(CRkText* text) {
  if (text == nullptr) return;
  // The words are copied out first, because the text must not be used after Release.
  const QString words = Words(text);
  text->Release(-1);
  CMsgLogger::Instance()->LogText(words, 0);
}

// The exception's own text for the operator; its code when it carries none.
QString ExceptionText(const CRkException& e) {
  CRkException copy(e);
  QString text = Words(copy.GetText());
  if (text.isEmpty()) text = QString::fromStdString(copy.ToStr(nullptr));
  return text;
}

// Scope guard for the save: Qt stacks override cursors, so each set needs one restore, and the
// destructor gives it on every return path. A copy would restore twice, hence the deleted copying.
class CWaitCursor {
 public:
  CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

// Fetches a text at its first use and keeps it in the member. An empty answer is not remembered,
// so the next call asks again.
QString CAdminUserTab::Lazy(QString& member, const char* key) {
  if (member.isEmpty()) member = Text(key);
  return member;
}

// An empty text selects the general save error; the exception handlers pass the exception's own
// words instead.
void CAdminUserTab::ReportSaveFailure(const QString& text) {
  ZtMessageBox::critical(nullptr, kCaption, text.isEmpty() ? Lazy(m_strSaveErTr, "ADMIN_ER_SAVE_USER") : text,
                         kOk);
}

// Logs the acting operator first and the affected user second. Both byte arrays are locals so that
// the pointers into them stay valid until LogWords has evaluated the message.
void CAdminUserTab::LogUserEvent(unsigned int number, const QString& userName) {
  const QByteArray op = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  const QByteArray who = userName.toUtf8();
  LogWords(CRkText::MfiMsg(kMsgGUIGen, number, op.constData(), who.constData()));
}

// Tells the caller whether it may leave the shown user: true when there is nothing to save or the
// answer is No, otherwise the result of the save, so a refused name or failed write holds the
// operator here.
bool CAdminUserTab::CheckToSaveUserProperties(bool bReload) {
  if (m_pApplyBtn.isNull() || !m_pApplyBtn->isEnabled() || m_pCurUser == nullptr) return true;
  const int answer =
      ZtMessageBox::question(nullptr, kCaption, m_strSaveQuesTr.arg(m_pCurUser->GetUserName()), kYes, kNo);
  if (answer == kYes) return SaveUserProperties();
  // No with bReload fills the form from the record again and drops the typed values; without it
  // the form is left as typed.
  if (bReload) InitControls(m_pCurUser, false);
  return true;
}

// Having nothing to save counts as success. The name is settled before anything is written, so a
// refused name changes neither the record nor the device manager.
bool CAdminUserTab::SaveUserProperties() {
  if (m_pApplyBtn.isNull() || !m_pApplyBtn->isEnabled() || m_pCurUser == nullptr) return true;
  CUserTreeItem* user = m_pCurUser;
  if (m_pUserNameEdit != nullptr) {
    const QString name = m_pUserNameEdit->text().trimmed();
    bool refused = false;
    if (name.isEmpty()) {
      ZtMessageBox::critical(nullptr, kCaption, m_strEmptyNameTr, kOk);
      refused = true;
    } else if (CheckForDuplicateName(name, user, true)) {
      // The check has shown its message already. Passing the user itself skips its own row, so an
      // unchanged name is no duplicate.
      refused = true;
    }
    if (refused) {
      // The form goes back to the name in the record, selected and focused so that the operator
      // can type over it at once.
      m_pUserNameEdit->setText(user->GetUserName());
      m_pUserNameEdit->selectAll();
      m_pUserNameEdit->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  // These notices compare the form with the record, so they must come before SaveCurUserSettings
  // overwrites the record. A user not created yet gets none.
  if (user->GetUserUID() != -1) {
    // A language change is announced only for the user logged in here, while the alarm notice
    // below goes by whichever stored user is shown.
    if (m_LangSelection.ComboBox() != nullptr &&
        m_LangSelection.GetCurrentLanguage() != user->GetUserLanguage() &&
        m_nCurUserID == user->GetUserUID()) {
      ZtMessageBox::information(nullptr, kCaption,
                                Lazy(m_strLangChgTr, "ADMIN_USER_LANGCHG").arg(user->GetUserName()), kOk);
    }
    // A check box the form does not have counts as unchanged.
    const auto differs = [](const QCheckBox* box, bool stored) {
      return box != nullptr && box->isChecked() != stored;
    };
    if (differs(m_pAlarmCritical, user->GetAlarmCriticalWarning()) ||
        differs(m_pAlarmMajorCB, user->GetAlarmMajorWarning()) ||
        differs(m_pAlarmNormalCB, user->GetAlarmNormalWarning()) ||
        differs(m_pAlarmMinorCB, user->GetAlarmMinorWarning())) {
      ZtMessageBox::information(nullptr, kCaption,
                                Lazy(m_strAlarmChgTr, "ADMIN_USER_ALARMCHG").arg(user->GetUserName()), kOk);
    }
  }
  // A failed write leaves Apply on and the shell on the page: nothing the operator typed is lost.
  if (!SaveCurUserSettings()) return false;
  UpdateSysTabUserList();
  // Cleared only after a successful save; the early return above leaves the flag alone when a
  // write fails.
  m_bRoleModified = false;
  if (!m_pApplyBtn.isNull()) m_pApplyBtn->setEnabled(false);
  // A user just created has its real id by now, and Deletable asks for a right over a stored user
  // that it does not ask for id -1.
  EnableDeleteButton(m_pCurUser);
  return true;
}

// Copies the enabled groups of the form into the record and sends the record on. A disabled group
// leaves its part of the record as it was.
bool CAdminUserTab::SaveCurUserSettings() {
  CUserTreeItem* user = m_pCurUser;
  if (user == nullptr) return true;
  CWaitCursor wait;
  // The name checked is the name stored.
  const QString name = m_pUserNameEdit != nullptr ? m_pUserNameEdit->text().trimmed() : user->GetUserName();
  if (Enabled(m_pUserAttrBox)) {
    // Called while the record still carries the old name, so that old and new are both at hand;
    // UserListViewRenamed keeps the same order.
    UpdateAutoLoginUser(user, name);
    // The record first: the list's change signal then finds nothing left to rename.
    user->SetUserName(name);
    user->setData(0, Qt::DisplayRole, name);
    if (m_pUserNameEdit != nullptr && m_pUserNameEdit->text() != name) m_pUserNameEdit->setText(name);
    // Set even for an unchanged name, so a stored user's name is sent with each save that has this
    // group enabled.
    user->SetUserNameModified(true);
    user->SetUserLanguage(m_LangSelection.ComboBox() != nullptr ? m_LangSelection.GetCurrentLanguage()
                                                                : QString());
  }
  if (Enabled(m_pUserAlarmCfgBox)) {
    // A missing check box keeps the stored level.
    const auto checked = [](const QCheckBox* box, bool stored) {
      return box != nullptr ? box->isChecked() : stored;
    };
    // The four levels go into locals first, because the comparison and the log entry below need
    // the record's old values.
    const bool minor = checked(m_pAlarmMinorCB, user->GetAlarmMinorWarning());
    const bool normal = checked(m_pAlarmNormalCB, user->GetAlarmNormalWarning());
    const bool major = checked(m_pAlarmMajorCB, user->GetAlarmMajorWarning());
    const bool critical = checked(m_pAlarmCritical, user->GetAlarmCriticalWarning());
    // One changed level is enough to log the state of all four: turning only critical off writes
    // one entry with minor, normal, major and critical as they are now. A user not created yet has
    // no entry.
    if (user->GetUserUID() != -1 &&
        (minor != user->GetAlarmMinorWarning() || normal != user->GetAlarmNormalWarning() ||
         major != user->GetAlarmMajorWarning() || critical != user->GetAlarmCriticalWarning())) {
      const QByteArray on = Lazy(m_strAlarmStateOnTr, "ALARM_STATE_ON").toLatin1();
      const QByteArray off = Lazy(m_strAlarmStateOffTr, "ALARM_STATE_OFF").toLatin1();
      const auto state = [&](bool level) { return level ? on.constData() : off.constData(); };
      const QByteArray op = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
      const QByteArray who = user->GetUserName().toUtf8();
      LogWords(CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_USER_ALARM_LEVELS_6, op.constData(), who.constData(),
                               state(minor), state(normal), state(major), state(critical)));
    }
    if (m_pAlarmSoundWarning != nullptr) user->SetAlarmNotification(m_pAlarmSoundWarning->isChecked());
    if (m_pAlarmSnoozeSpin != nullptr) user->SetAlarmSnoozeTime(m_pAlarmSnoozeSpin->value());
    user->SetAlarmMinorWarning(minor);
    user->SetAlarmNormalWarning(normal);
    user->SetAlarmMajorWarning(major);
    user->SetAlarmCriticalWarning(critical);
  }
  if (Enabled(m_pExportCfgBox) && m_pExportFormatCB != nullptr && m_pImageFormatCB != nullptr) {
    try {
      // The plug-ins turn the combo box selections into the formats to store. Without a plug-in
      // the record keeps the format it had.
      CHeldPlugin<CSrvVideoExport> video("SrvVideoExport");
      if (video) user->SetUserExportFormat(video->GetComboBoxSelectedFormat(m_pExportFormatCB));
      CHeldPlugin<CVSrvExportImagePlugin> image("VSrvExportImagePlugin");
      if (image) user->SetUserExportImageFormat(image->GetComboBoxSelectedFormat(m_pImageFormatCB));
    } catch (const CRkException& e) {
      // A failure here does not stop the save: a format not yet read stays as stored, and the rest
      // of the record is still sent.
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  CheckForModifiedRoles();
  return SaveUserSettingsToDM(user);
}

// An id of -1 takes the creating branch, any other id the modifying one; both end in
// SaveAttribuesToDM, whose result is returned. An exception from the device manager is logged,
// shown to the operator and returned as false.
bool CAdminUserTab::SaveUserSettingsToDM(CUserTreeItem* user) {
  if (user == nullptr) return true;
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) {
    ReportSaveFailure(QString());
    return false;
  }
  try {
    const QString name = user->GetUserName();
    if (user->GetUserUID() == -1) {
      int role = -1;
      if (m_bDmOnline && m_pDVRUserRoleCfgBox != nullptr && m_pRoleComboBox != nullptr) {
        const int index = m_pRoleComboBox->currentIndex();
        // The rows of the combo box and m_RoleUIDs run in parallel: with the ids 4, 7 and 9, row 1
        // gives role 7. No selection, or a row beyond the list, leaves -1 for no role.
        if (index >= 0 && index < m_RoleUIDs.size()) role = m_RoleUIDs.at(index);
      }
      const QString password = user->GetUserPassword();
      int id = -1;
      const bool created = dm->CreateUser(name, 1, password, role, &id);
      // Nothing more is sent for a user the device manager did not make.
      if (!created || id < 1) {
        ReportSaveFailure(QString());
        return false;
      }
      // Stored at once, so that a retry after a later failure modifies this user instead of
      // creating it a second time.
      user->SetUserUID(id);
      if (role != -1) {
        const QString roleName = m_pRoleComboBox->currentText();
        user->AddRole(role, roleName);
        m_RoleList.append(new CRoleObj(role, roleName,
                                       false));  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
      }
      // CreateUser got the password alone; this call also passes the digit form that
      // PasswordLettersToDigits makes of it.
      dm->ModifyUserPswd(name, 1, password, 2, dm->PasswordLettersToDigits(password));
      const bool attributes = SaveAttribuesToDM(user);
      // Logged even when the attributes failed, because the user exists by now; only the return
      // value tells of that failure.
      LogUserEvent(MSG_INFO_USER_CREATED_2, name);
      SetPermUserAddedFlag(true);
      return attributes;
    }
    if (user->GetUserNameModified()) {
      dm->ModifyUser(user->GetUserUID(), name);
      // Cleared after the call has returned: if ModifyUser throws, the flag stays set and the next
      // save sends the name again.
      user->SetUserNameModified(false);
    }
    // The role is left alone when the device manager is offline, when the role choice is disabled
    // or hidden, or when the role was not modified.
    if (m_bDmOnline && m_pDVRUserRoleCfgBox != nullptr && m_pDVRUserRoleCfgBox->isEnabled() &&
        !m_pDVRUserRoleCfgBox->isHidden() && m_pRoleComboBox != nullptr && !m_pRoleComboBox->isHidden() &&
        m_bRoleModified) {
      const int index = m_pRoleComboBox->currentIndex();
      if (index >= 0 && index < m_RoleUIDs.size()) {
        const int picked = m_RoleUIDs.at(index);
        const CRoleObj* previous = m_RoleList.isEmpty() ? nullptr : m_RoleList.at(0);
        if (previous == nullptr || previous->GetUID() != picked) {
          // The new role is added before the old one is removed, so the user has a role
          // throughout, and an add that throws leaves the old one in place. Going from role 4 to 7
          // adds 7, deletes 4 and puts 7 first in m_RoleList.
          dm->RoleUserAdd(picked, user->GetUserUID());
          if (previous != nullptr) dm->RoleUserDelete(previous->GetUID(), user->GetUserUID());
          // The role replaced next time is the one the user has now.
          if (!m_RoleList.isEmpty()) m_RoleList.remove(0);
          m_RoleList.insert(
              0, new CRoleObj(picked, m_pRoleComboBox->currentText(),
                              false));  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
        }
      }
    }
    const bool attributes = SaveAttribuesToDM(user);
    SetPermUserAddedFlag(true);
    return attributes;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    ReportSaveFailure(ExceptionText(e));
    return false;
  }
}

// Sends the record's values, not the form's, group by group. They are addressed by user name, so
// the creation or the rename must have gone before. An exception ends the sending at that
// attribute and returns before the session's preferences are touched.
bool CAdminUserTab::SaveAttribuesToDM(CUserTreeItem* user) {
  if (user == nullptr) return true;
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) {
    ReportSaveFailure(QString());
    return false;
  }
  // The same tests as in SaveCurUserSettings, so the groups sent are those it has just read from
  // the form.
  const bool attributes = Enabled(m_pUserAttrBox);
  const bool alarm = Enabled(m_pUserAlarmCfgBox);
  const bool exports = Enabled(m_pExportCfgBox);
  try {
    const QString name = user->GetUserName();
    const auto set = [&](const char* key, const QString& value) {
      dm->SetUserAttributeValue(name, QString::fromLatin1(key), value);
    };
    if (attributes) {
      set("language", user->GetUserLanguage());
      set("firstName", user->GetFirstName());
      set("lastName", user->GetLastName());
      set("phoneNumber", user->GetPhoneNum());
      set("email", user->GetEmail());
      set("TempPswd", Flag(user->GetTempPswdChange()));
    }
    if (alarm) {
      set("AlarmNotification", Flag(user->SoundAlarmNotification()));
      set("AlarmSnooze", QString::number(user->GetAlarmSnoozeTime()));
      set("AlarmWarnMinor", Flag(user->GetAlarmMinorWarning()));
      set("AlarmWarnNormal", Flag(user->GetAlarmNormalWarning()));
      set("AlarmWarnMajor", Flag(user->GetAlarmMajorWarning()));
      set("AlarmWarnCritical", Flag(user->GetAlarmCriticalWarning()));
    }
    if (exports) {
      set("ExportDir", user->GetUserExportDir());
      set("ExportFormat", user->GetUserExportFormat());
      set("ExportImageDir", user->GetUserExportImageDir());
      set("ExportImageFormat", user->GetUserExportImageFormat());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    ReportSaveFailure(ExceptionText(e));
    return false;
  }
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The session's user is recognised by name here, which is why a rename of the logged-in user has
  // to reach the preferences too.
  if (user->GetUserName() == prefs->GetUserName()) {
    if (alarm) {
      CPreferences::LiveAlarm live;
      live.notification = user->SoundAlarmNotification();
      live.minor = user->GetAlarmMinorWarning();
      live.normal = user->GetAlarmNormalWarning();
      live.major = user->GetAlarmMajorWarning();
      live.critical = user->GetAlarmCriticalWarning();
      prefs->SetLiveAlarm(live);
      prefs->SetSnoozeMinutes(user->GetAlarmSnoozeTime());
    }
    if (exports) {
      // The preferences get the path in directory form, while the attribute sent above holds the
      // record's text as it is.
      prefs->SetExportDirectory(CFileDialogHelper::FormatAsDirectoryName(user->GetUserExportDir()));
      prefs->SetExportFormat(user->GetUserExportFormat());
      prefs->SetImageExportDirectory(CFileDialogHelper::FormatAsDirectoryName(user->GetUserExportImageDir()));
      prefs->SetImageExportFormat(user->GetUserExportImageFormat());
    }
  }
  return true;
}
