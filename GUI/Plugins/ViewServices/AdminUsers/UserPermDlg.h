// UserPermDlg.h: the users page's read-only view of the permissions one user holds: a tree of the
// system token sets (over users, roles and scripts) and the device token sets (over devices,
// locations and camera groups) the device manager grants the user, each member with the smallest
// priority number among the permissions naming it. An administrator holds everything and is told
// so instead. Nothing is written to the device manager.
#ifndef ZT_ADMINUSERS_USERPERMDLG_H
#define ZT_ADMINUSERS_USERPERMDLG_H

#include "System/DMAbstractSlots.h"
#include "System/ZtDlgBase.h"

#include <QMap>
#include <QString>

class CSimpleListViewItem;
class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

/// Built on the first run and reused; each run reads users, roles, scripts and permissions afresh
/// (the name caches are emptied after every showing), the translated texts are kept. GUI thread;
/// modal.
class CUserPermDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  /// What the terms of a system token set name.
  enum ROLE_ACTIONS { ACTION_NONE = 0, ACTION_USER = 1, ACTION_ROLE = 2, ACTION_SCRIPT = 3 };

  static constexpr const char* m_strUserPermUI = "LMXUserPermDialog";
  static constexpr const char* m_strUserPermDlg = "UserPermDlg";
  static constexpr const char* m_strUserPermLV = "userPermLV";
  static constexpr const char* m_strUserName = "userName";
  static constexpr const char* m_strTitle = "textLabel";
  static constexpr const char* m_strOKButton = "okButton";
  static constexpr const char* m_strFrame = "frame4";
  static constexpr const char* m_strAdminUser = "ADMIN_USER_PERM_ADMIN";
  static constexpr const char* m_strNoPerm = "ADMIN_USER_PERM_NONE";
  static constexpr const char* m_strSystemPerm = "ADMIN_USER_SYSTEM_PERM";
  static constexpr const char* m_strDevicesPerm = "ADMIN_USER_DEVICE_PERM";
  static constexpr const char* m_strPermLoc = "LOCATIONS";
  static constexpr const char* m_strPermCG = "ADMIN_USER_PERM_CG";
  static constexpr const char* m_strPermDev = "ADMIN_USER_PERM_DEV";
  static constexpr const char* m_strPermExDev = "ADMIN_USER_PERM_EXDEV";
  static constexpr const char* m_strAllDevices = "ADMIN_USER_PERM_ALL_DEV";
  static constexpr const char* m_strAllRoles = "ADMIN_USER_PERM_ALL_ROLES";
  static constexpr const char* m_strAllUsers = "ADMIN_USER_PERM_ALL_USERS";
  static constexpr const char* m_strAllScripts = "ADMIN_USER_PERM_ALL_SCRIPTS";
  static constexpr const char* m_strPermsHeader = "PERMISSIONS_HEADER";
  static constexpr const char* m_strPriorityHeader = "ROLES_PRIORITY";

  CUserPermDlg();
  ~CUserPermDlg() override;
  CUserPermDlg(const CUserPermDlg&) = delete;
  CUserPermDlg& operator=(const CUserPermDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Shows the permissions of user `nUID` (named `strName`) and returns once the dialog or the
  /// message that replaces it was closed. Nothing is shown when the form does not load; the next
  /// call tries again.
  void Initialize(QWidget* pParent, int nUID, QString strName);
  void InitListView(int nUID);
  void GetUserPermFromDM(int nUID);

  /// Id (decimal text) to name; the text itself when the id is unknown.
  QString GetUserName(QString strUID);
  QString GetRoleName(QString strUID);
  QString GetScriptName(QString strUID);
  /// Device UDN to name and icon path; an output for which nothing is found is left as given.
  void GetDeviceInfo(QString strUID, QString& strName, QString& strPixmap);

  bool handleF3Key(QObject* pObject) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  // The expression of one permission as rows below its heading. The expression is only read;
  // operands naming nothing in it are passed over.
  /// The child of `pListViewItem` with identifier `strUID`, made when missing; never null. An
  /// existing row keeps its name and icon and takes the priority only when it is smaller.
  CSimpleListViewItem* SetChildItem(QTreeWidgetItem* pListViewItem, QString strTokenSetName,
                                    QString strPriority, QString strPixmap, QString strUID);
  /// The first child with identifier `strUID` (exact), or null.
  CSimpleListViewItem* FindTokenSet(QTreeWidgetItem* pListViewItem, QString strUID);
  void AddSysExpressionToLV(QTreeWidgetItem* pSysItem, QString strTokenSetName, QString strTokenUID,
                            int nAction, int nPriority, const DMD_ATTR_EXPR* pExpr);
  void AddDevExpressionToLV(QTreeWidgetItem* pDevItem, QString strTokenSetName, QString strTokenUID,
                            int nPriority, const DMD_ATTR_EXPR* pExpr);

  // What the tests look at.
  QTreeWidget* Tree() const { return m_pUserPermLV; }
  QLabel* NameLabel() const { return m_pUserName; }
  QPushButton* OkButton() const { return m_pOKButton; }

 public slots:
  void OKButtonSlot();

 private:
  QString Tr(QString& member, const char* key);
  void ClearCaches();

  QMap<int, QString> m_mapUsers;
  QMap<int, QString> m_mapRoles;
  QMap<int, QString> m_mapScript;
  QDialog* m_pUserPermDlg = nullptr;
  QTreeWidget* m_pUserPermLV = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QLabel* m_pUserName = nullptr;
  QString m_strAdminUserTr;
  QString m_strNoPermTr;
  QString m_strAllDevicesTr;
  QString m_strSystemPermTr;
  QString m_strDevicesPermTr;
  QString m_strPermLocTr;
  QString m_strPermCGTr;
  QString m_strPermDevTr;
  QString m_strPermExDevTr;
  QString m_strAllRolesTr;
  QString m_strAllUsersTr;
  QString m_strAllScriptsTr;
  QLabel* m_pTitle = nullptr;
};

#endif
