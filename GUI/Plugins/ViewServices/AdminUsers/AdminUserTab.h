// AdminUserTab.h: the users page of the administration dialog, "AdminUserPlugin": one process-wide
// instance that the administration shell creates by name, which builds its page into the shell's
// tab widget, lists the users the operator may see and shows the chosen user's role and settings.
#ifndef ZT_ADMINUSERS_ADMINUSERTAB_H
#define ZT_ADMINUSERS_ADMINUSERTAB_H

#include "AddUserDlg.h"
#include "ChgPasswordDlg.h"
#include "RoleObj.h"
#include "UserTreeItem.h"
#include "UserPermDlg.h"

#include "System/AdminUserTab.h"
#include "System/LanguageSelection.h"
#include "System/ViewServiceHlpr.h"
#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPoint;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class CUserAutoLogin;
class ZtPopupMenu;

class CAdminUserTab;
using CAdminUserTabBase = ZtProcessWidePlugin<CAdminUserTab, IZtViewServiceHlpr, ZtTearDown::AtZero>;

/// GUI thread only. What the page hides for the operator's rights is a display hint: the system
/// manager refuses every write the operator's rights do not allow. A facade or plug-in that fails
/// is logged and the operation goes on without it; nothing is shown to the operator for it.
class CAdminUserTab : public CAdminUserTabBase, public IZtUIBase, public IAdminUserTab {
  Q_OBJECT

 public:
  CAdminUserTab();
  ~CAdminUserTab() override;
  CAdminUserTab(const CAdminUserTab&) = delete;
  CAdminUserTab& operator=(const CAdminUserTab&) = delete;

  QString GetPluginName() override { return QStringLiteral("AdminUserPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The administration dialog reaches the page through IAdminUserTab.
  void CleanUpSelections() override;
  /// Loads the form by the console's display format and adds it to `tabs` once; later calls return
  /// the same page. Null when the form cannot be loaded.
  QWidget* InitUserTab(QTabWidget* tabs, QPushButton* apply) override;
  /// A role renamed or deleted elsewhere reaches the listed users.
  virtual void UpdateUsers(int nRoleUID, QString strName, bool bDeleted);
  /// False keeps the shown user (its changes were not let go).
  bool CheckToSaveUserProperties(bool bReload) override;
  QString GetTabName() override { return QStringLiteral("AdminUserDlg"); }
  virtual bool GetPermUserAddedFlag() { return m_bPermUserAdded; }
  virtual void SetPermUserAddedFlag(bool added) { m_bPermUserAdded = added; }
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool SaveUserProperties() override;

  // The page's own operations, virtual so that a caller outside this module reaches them; after
  // the shell's, whose places stay as they are.
  /// The second stage of the set-up, at the page's first showing: widgets, texts, rights, roles.
  virtual void InitUserTab();
  /// The progress dialog of a list load: only for two users or more, made once.
  virtual void InitProgressBar(int total);
  /// Steps the bar while the dialog shows, running pending events: only when its twenty-fifth
  /// moves and at the last step.
  virtual void UpdateProgressBar(int done);
  virtual void HideProgressBar();
  /// The user's element among the "User" elements from `*elem` on, by its exact "name"; `*elem`
  /// becomes it. False, `*elem` unchanged, when none carries the name.
  virtual bool FindUserNameTag(QDomElement* elem, const QString& name);

  // The role of a user.
  virtual void InitRoleComboBox();
  virtual void AddUserRoles(CUserTreeItem* user);
  virtual void InitRoleListBox();
  /// Moves the role picked for the shown user into its record, with the audit message.
  virtual void CheckForModifiedRoles();

  // The shown user's settings.
  /// Shows `user` (none clears the form); with `bSave` the changes of the user shown before are
  /// offered for saving first. False when the list is missing or the shown user stays.
  virtual bool InitControls(CUserTreeItem* user, bool bSave);
  virtual void SetDefaultAlarmConfig(CUserTreeItem* user);
  virtual void SetDefaultExportConfig(CUserTreeItem* user);
  virtual void SetDefaultOfflineConfig(CUserTreeItem* user);

  /// A new row of the list for the user, its name editable.
  virtual CUserTreeItem* AddUser(const QString& strName, int nUID, const QString& strPassword,
                                 const QString& strLanguage);
  /// Sets the delete button for the row: enabled only for a user the operator may delete.
  virtual void EnableDeleteButton(QTreeWidgetItem* item);
  /// Decides the user's warning-display flag from the console's preferences file.
  virtual void LoadUserPreferences(CUserTreeItem* user);

  // What the tests look at.
  QWidget* Page() const { return m_pUserDlg; }
  QTreeWidget* UserList() const { return m_pUserListView; }
  QPushButton* ApplyButton() const { return m_pApplyBtn; }
  QPushButton* AddButton() const { return m_pAddUserButton; }
  QPushButton* DeleteButton() const { return m_pDeleteUserButton; }
  QPushButton* ViewPermButton() const { return m_pViewPermButton; }
  QComboBox* RoleCombo() const { return m_pRoleComboBox; }
  QComboBox* ExportFormatCombo() const { return m_pExportFormatCB; }
  QComboBox* ImageFormatCombo() const { return m_pImageFormatCB; }
  QFrame* ExportBox() const { return m_pExportCfgBox; }
  QGroupBox* RoleBox() const { return m_pDVRUserRoleCfgBox; }
  QGroupBox* RoleBox2() const { return m_pDVRUserRoleCfgBox2; }
  QGroupBox* AttributeBox() const { return m_pUserAttrBox; }
  QGroupBox* AlarmBox() const { return m_pUserAlarmCfgBox; }
  QLineEdit* NameEdit() const { return m_pUserNameEdit; }
  QSpinBox* SnoozeSpin() const { return m_pAlarmSnoozeSpin; }
  QCheckBox* SoundCheck() const { return m_pAlarmSoundWarning; }
  QLabel* RoleText() const { return m_pRoleTx; }
  QDialog* ProgressDialog() const { return m_pProgressDlg; }
  QProgressBar* ProgressBar() const { return m_pProgressBar; }
  CLanguageSelection* LanguageSelection() { return &m_LangSelection; }
  CUserTreeItem* CurrentUser() const { return m_pCurUser; }
  const ZtAutoDeletePtrList<CRoleObj>& RoleList() const { return m_RoleList; }
  const QList<int>& RoleUIDs() const { return m_RoleUIDs; }
  bool RoleModified() const { return m_bRoleModified; }
  bool IsInitialised() const { return m_bInit; }
  bool ReloadOnNextShow() const { return m_reloadOnNextShow; }
  int CurrentUserId() const { return m_nCurUserID; }
  bool IsAdminUser() const { return m_bAdminUser; }
  QString SaveQuestionText() const { return m_strSaveQuesTr; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  virtual void LoadUsersSlot();
  virtual void UpdateSysTabUserList();
  /// Rewrites the auto-login record with `newName` when it names `user`.
  virtual void UpdateAutoLoginUser(CUserTreeItem* user, const QString& newName);
  virtual void UserChged();
  virtual void UserListViewCurrentChgd(QTreeWidgetItem* item);
  virtual void UserListViewRenamed(QTreeWidgetItem* item, int column);
  virtual void UserListViewRClicked(QTreeWidgetItem* item, const QPoint& globalPos, int column);
  virtual void AddUserBtn();
  virtual void DeleteUserBtn();
  virtual void ChangePasswordBtn();
  virtual void ViewPermissionBtn();
  virtual void RoleComboBoxSlot();
  virtual void LanguageComboBoxChged(int index);

 private:
  void InitUserListView();
  QString Text(const char* key);
  // A widget of the form by object name; null when the form lacks it.
  template <class T>
  T* Child(const char* name) {
    return qobject_cast<T*>(SlotGetChildObject(m_pUserDlg, QString::fromLatin1(name)));
  }
  void FilterOn(QObject* widget);
  void LoadOneUser(class IDMAbstract* dm, int uid, const QString& name);
  // Reads the preferences file for a list load's users (true), or forgets it (false).
  void HoldListPreferences(bool hold);

  CUserAutoLogin* m_model = nullptr;
  // The preferences file as a list load read it, while that load runs.
  QDomDocument m_listPrefs;
  bool m_listPrefsHeld = false;
  // The user icon as a list load looked it up once for all its rows, while that load runs.
  QIcon m_listIcon;
  bool m_listIconHeld = false;
  bool m_reloadOnNextShow = false;
  int m_nCurUserID = 0;
  bool m_bAdminUser = false;
  bool m_bDmOnline = true;
  bool m_bInit = false;
  CUserTreeItem* m_pCurUser = nullptr;
  CUserTreeItem* m_pCopiedUser = nullptr;
  ZtAutoDeletePtrList<CRoleObj> m_RoleList;
  QList<int> m_RoleUIDs;
  bool m_bRoleModified = false;
  QStringList m_strOfflineDeviceList;
  QStringList m_strOfflineTypeList;
  CLanguageSelection m_LangSelection;
  bool m_bPermUserAdded = true;

  QString m_strSaveQuesTr;
  QString m_strEmptyNameTr;
  QString m_strDuplicateNameTr;
  QString m_strEmptyRolesTr;
  QString m_strPasteSettingsNameTr;
  QString m_strCopyOfTr;
  QString m_strReLoadUserTr;

  // The form and its widgets belong to the shell's tab widget: the page deletes none of them.
  QPointer<QWidget> m_pUserDlg;
  QGroupBox* m_pUserAttrBox = nullptr;
  QTreeWidget* m_pUserListView = nullptr;
  QLineEdit* m_pUserNameEdit = nullptr;
  QPushButton* m_pAddUserButton = nullptr;
  QPushButton* m_pDeleteUserButton = nullptr;
  QPushButton* m_pViewPermButton = nullptr;
  QGroupBox* m_pDVRUserRoleCfgBox = nullptr;
  QGroupBox* m_pDVRUserRoleCfgBox2 = nullptr;
  QComboBox* m_pRoleComboBox = nullptr;
  QLabel* m_pRoleTx = nullptr;
  QLabel* m_pRoleTx2 = nullptr;
  QPointer<QPushButton> m_pApplyBtn;
  QPushButton* m_pChgPasswordBtn = nullptr;
  QGroupBox* m_pUserAlarmCfgBox = nullptr;
  QCheckBox* m_pAlarmSoundWarning = nullptr;
  QSpinBox* m_pAlarmSnoozeSpin = nullptr;
  QCheckBox* m_pAlarmMinorCB = nullptr;
  QCheckBox* m_pAlarmNormalCB = nullptr;
  QCheckBox* m_pAlarmMajorCB = nullptr;
  QCheckBox* m_pAlarmCritical = nullptr;
  QFrame* m_pExportCfgBox = nullptr;
  QComboBox* m_pExportFormatCB = nullptr;
  QComboBox* m_pImageFormatCB = nullptr;
  // Made once, a child of the form.
  QPointer<QDialog> m_pProgressDlg;
  QProgressBar* m_pProgressBar = nullptr;
  // Since the load last ran the events for the bar.
  QElapsedTimer m_barEventsRun;

  // Saving, the warning preferences and the list operations.
 public:
  /// Writes the shown user; false when a facade call failed or no id came back for a new user
  /// (the operator has been told, Apply stays on).
  virtual bool SaveCurUserSettings();
  virtual bool SaveUserSettingsToDM(CUserTreeItem* user);
  virtual bool SaveAttribuesToDM(CUserTreeItem* user);
  /// True when a user other than `user` has exactly `name`; with `isPromptMsg` the operator is told.
  virtual bool CheckForDuplicateName(const QString& name, CUserTreeItem* user, bool isPromptMsg);
  /// The delete of the current user without the questions.
  virtual void ModifiedDeleteUser();
  virtual void SelectUser(CUserTreeItem* user);
  virtual void UserListViewMouseClicked(int button, QTreeWidgetItem* item, const QPoint& pos, int column);
  virtual void UserListViewContextMenu(int id);
  /// The add-user operation once the dialog gave a name and a password.
  virtual void AddNamedUser(QString name, const QString& password);
  /// Runs the add-user dialog at the Add button; false when it was cancelled or cannot be shown.
  virtual bool RunAddUserDialog(QString& name, QString& password);
  ZtPopupMenu* UserPopup() const { return m_pUserPopup; }

 private slots:
  void ReopenNameEditor();

 private:
  bool Deletable(CUserTreeItem* user);
  bool RenameGranted(CUserTreeItem* user);
  /// Deletes the user in the device manager and from the list; false, the user kept, when refused.
  bool DeleteUser(CUserTreeItem* user, bool clearAutoLogin);
  void ReportSaveFailure(const QString& text);
  void LogUserEvent(unsigned int number, const QString& userName);
  QString Lazy(QString& member, const char* key);

  ZtPopupMenu* m_pUserPopup = nullptr;
  // The row whose name editor opens again once the refused edit has closed.
  QTreeWidgetItem* m_pReopenItem = nullptr;
  QString m_strLangChgTr;
  QString m_strAlarmChgTr;
  QString m_strAlarmStateOnTr;
  QString m_strAlarmStateOffTr;
  QString m_strUserDeleteTr;
  QString m_strAutoUserDeleteTr;
  QString m_strDelUserErTr;
  QString m_strNoRenamePermTr;
  QString m_strSaveErTr;
  // The account dialogs, each built at its first run and kept with the page.
  CAddUserDlg m_AddUserDlg;
  CChgPasswordDlg m_PasswordDlg;
  AuthenticateAdminDlg m_AuthAdminDlg;

  // Copying settings and the password change.
 public:
  /// Copies the settings of the copied user onto `pUser` after the operator's Yes, or onto a new user
  /// (none) whose password the add-user dialog asks, and stores them at once.
  virtual void PasteUserSettings(CUserTreeItem* pUser);
  /// The same without the question and without storing.
  virtual void ModifiedPasteUserSettings(CUserTreeItem* pUser);
  QPushButton* ChgPasswordButton() const { return m_pChgPasswordBtn; }
  CUserTreeItem* CopiedUser() const { return m_pCopiedUser; }

 private:
  /// The paste onto `target` (none: a new user), shown in the form; false when nothing was pasted.
  bool PasteOnto(CUserTreeItem* target, bool ask, bool save);
  /// The new row a paste without target fills, shown; null when the operator cancelled.
  CUserTreeItem* NewPasteTarget(CUserTreeItem* source);
  /// Stores a pasted user: created with its shown role, or given the pasted roles over `rolesBefore`.
  bool SavePastedUser(CUserTreeItem* target, const QList<int>& rolesBefore);
  /// Gives an unsaved user the new password; re-creates a stored one under it.
  void RecreateWithPassword(CUserTreeItem* old, const QString& password);
  // The permissions view.
 public:
  CUserPermDlg& PermissionDlg() { return m_PermissionDlg; }

 private:
  CUserPermDlg m_PermissionDlg;
};

#endif
